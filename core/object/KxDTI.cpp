#include "core/object/KxDTI.h"

#include <cstdlib>
#include <cstring>

constinit KxDTI kxClassRoot;
constinit KxDTI* kxClassIdTable[KxDTI::ID_CHAIN_COUNT] = {};
constinit KxClassEntryHandler kxClassEntryHandler = nullptr;

namespace {

// Only the hidden root has no name; compare it as the empty text.
const char* textOf(const char* name) { return name != nullptr ? name : ""; }

bool sameName(const KxDTI* record, const char* name) {
    return std::strcmp(textOf(record->getName()), name) == 0;
}

// strcmp compares as unsigned bytes, a prefix sorting first.
bool nameBefore(const KxDTI* a, const KxDTI* b) {
    return std::strcmp(textOf(a->getName()), textOf(b->getName())) < 0;
}

// Registered records whose id is not the one their name gives: a name
// look-up cannot find them through the id table, so it also looks here.
// Should more ever be registered than fit, look-ups walk the tree instead.
constexpr u32 kOwnIdCapacity = 32;
constinit KxDTI* gOwnIdRecords[kOwnIdCapacity] = {};
constinit u32 gOwnIdCount = 0;
constinit bool gOwnIdOverflow = false;

bool hasOwnId(const KxDTI& record) { return record.getId() != KxDTI::idFromName(textOf(record.getName())); }

void noteOwnId(KxDTI& record) {
    if (!hasOwnId(record)) {
        return;
    }
    if (gOwnIdCount < kOwnIdCapacity) {
        gOwnIdRecords[gOwnIdCount++] = &record;
    } else {
        gOwnIdOverflow = true;
    }
}

void forgetOwnId(const KxDTI& record) {
    for (u32 i = 0; i < gOwnIdCount; ++i) {
        if (gOwnIdRecords[i] == &record) {
            gOwnIdRecords[i] = gOwnIdRecords[--gOwnIdCount];
            return;
        }
    }
}

u32 depthOf(const KxDTI* record) {
    u32 depth = 0;
    for (; record->getParent() != nullptr; record = record->getParent()) {
        ++depth;
    }
    return depth;
}

// Whether `a` comes before `b` in a pre-order walk of the tree that holds
// both: an ancestor comes first, otherwise the order of the two siblings
// below their lowest common ancestor decides.
bool comesFirst(const KxDTI* a, const KxDTI* b) {
    u32 depthA = depthOf(a);
    u32 depthB = depthOf(b);
    for (; depthA > depthB; --depthA) {
        if ((a = a->getParent()) == b) {
            return false;
        }
    }
    for (; depthB > depthA; --depthB) {
        if ((b = b->getParent()) == a) {
            return true;
        }
    }
    while (a->getParent() != b->getParent()) {
        a = a->getParent();
        b = b->getParent();
    }
    for (const KxDTI* sibling = a; sibling != nullptr; sibling = sibling->getNextSibling()) {
        if (sibling == b) {
            return true;
        }
    }
    return false;
}

void resetAllRecords() {
    for (KxDTI* head : kxClassIdTable) {
        for (KxDTI* record = head; record != nullptr; record = record->getIdLink()) {
            record->resetCreate();
        }
    }
}

}  // namespace

void KxDTI::registerClass() {
    if (mpParent == nullptr) {
        mpParent = &kxClassRoot;
    }
    // Walking to the end of each list is needed to append anyway; meeting the
    // record on the way means it is registered already.
    KxDTI** link = &mpParent->mpFirstChild;
    for (; *link != nullptr; link = &(*link)->mpNextSibling) {
        if (*link == this) {
            return;
        }
    }
    *link = this;
    mpNextSibling = nullptr;

    link = &kxClassIdTable[mId & 0xFF];
    while (*link != nullptr) {
        link = &(*link)->mpIdLink;
    }
    *link = this;
    mpIdLink = nullptr;
    mRegistered = true;
    noteOwnId(*this);

    // One exit action resets every record, after the static objects made
    // since the first registration are gone.
    static const bool resetAtExit = std::atexit(resetAllRecords) == 0;
    (void)resetAtExit;
}

KxClassRegistrar::KxClassRegistrar(KxDTI& record) {
    if (kxClassEntryHandler != nullptr) {
        kxClassEntryHandler(record);
    } else {
        record.registerClass();
    }
}

void KxDTI::takePlaceOf(KxDTI& standIn) {
    KxDTI** link = &standIn.mpParent->mpFirstChild;
    while (*link != &standIn) {
        link = &(*link)->mpNextSibling;
    }
    *link = this;
    link = &kxClassIdTable[standIn.mId & 0xFF];
    while (*link != &standIn) {
        link = &(*link)->mpIdLink;
    }
    *link = this;

    mpParent = standIn.mpParent;
    mpNextSibling = standIn.mpNextSibling;
    mpIdLink = standIn.mpIdLink;
    // Children that this record already had follow the adopted ones.
    KxDTI* ownChildren = mpFirstChild;
    mpFirstChild = standIn.mpFirstChild;
    link = &mpFirstChild;
    for (; *link != nullptr; link = &(*link)->mpNextSibling) {
        (*link)->mpParent = this;
    }
    *link = ownChildren;
    standIn.mpParent = nullptr;
    standIn.mpNextSibling = nullptr;
    standIn.mpIdLink = nullptr;
    standIn.mpFirstChild = nullptr;
    forgetOwnId(standIn);
    standIn.mRegistered = false;
    mRegistered = true;
    noteOwnId(*this);
}

KxDTI* KxDTI::findById(u32 id) {
    for (KxDTI* record = kxClassIdTable[id & 0xFF]; record != nullptr; record = record->mpIdLink) {
        if (record->mId == id) {
            return record;
        }
    }
    return nullptr;
}

KxDTI* KxDTI::findByName(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (mpName != nullptr && std::strcmp(mpName, name) == 0) {
        return this;
    }
    return findInChildren(name);
}

KxDTI* KxDTI::findInChildren(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    return gOwnIdOverflow ? walkChildren(name) : findBelow(name);
}

// A registered record is in its parent's child list, so it is reachable
// from `ancestor` when every record between them is registered too.
bool KxDTI::isBelow(const KxDTI* ancestor) const {
    for (const KxDTI* record = mpParent; record != nullptr; record = record->mpParent) {
        if (record == ancestor) {
            return true;
        }
        if (!record->mRegistered) {
            return false;
        }
    }
    return false;
}

// The records named `name` are those of its id's chain that carry that id,
// and those registered with an id of their own; of the ones below this
// record, the first in pre-order is the one the walk would meet.
KxDTI* KxDTI::findBelow(const char* name) {
    KxDTI* found = nullptr;
    const auto consider = [&](KxDTI* record) {
        if (record != this && sameName(record, name) && record->isBelow(this) &&
            (found == nullptr || comesFirst(record, found))) {
            found = record;
        }
    };
    const u32 id = idFromName(name);
    for (KxDTI* record = kxClassIdTable[id & 0xFF]; record != nullptr; record = record->mpIdLink) {
        if (record->mId == id) {
            consider(record);
        }
    }
    for (u32 i = 0; i < gOwnIdCount; ++i) {
        consider(gOwnIdRecords[i]);
    }
    return found;
}

// The plain depth-first walk.
KxDTI* KxDTI::walkChildren(const char* name) {
    for (KxDTI* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        if (sameName(child, name)) {
            return child;
        }
        if (KxDTI* found = child->walkChildren(name)) {
            return found;
        }
    }
    return nullptr;
}

// Merges two sorted sibling chains; on equal names the first chain's record
// comes first, which keeps the sort stable.
KxDTI* KxDTI::mergeSiblings(KxDTI* a, KxDTI* b) {
    KxDTI* head = nullptr;
    KxDTI** tail = &head;
    while (a != nullptr && b != nullptr) {
        KxDTI*& from = nameBefore(b, a) ? b : a;
        *tail = from;
        tail = &from->mpNextSibling;
        from = from->mpNextSibling;
    }
    *tail = a != nullptr ? a : b;
    return head;
}

// A stable merge sort of a sibling chain: the same order as repeatedly taking
// the first child of smallest name, in n log n steps.
KxDTI* KxDTI::sortSiblings(KxDTI* head) {
    if (head == nullptr || head->mpNextSibling == nullptr) {
        return head;
    }
    KxDTI* middle = head;
    for (KxDTI* fast = head->mpNextSibling; fast != nullptr && fast->mpNextSibling != nullptr;
         fast = fast->mpNextSibling->mpNextSibling) {
        middle = middle->mpNextSibling;
    }
    KxDTI* second = middle->mpNextSibling;
    middle->mpNextSibling = nullptr;
    return mergeSiblings(sortSiblings(head), sortSiblings(second));
}

void KxDTI::sortChildren() {
    mpFirstChild = sortSiblings(mpFirstChild);
    for (KxDTI* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->sortChildren();
    }
}

void KxDTI::propagateAllocator() {
    for (KxDTI* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->setAllocatorSlot(getAllocatorSlot());
        child->propagateAllocator();
    }
}

void kxSortClassTree() { kxClassRoot.sortChildren(); }
