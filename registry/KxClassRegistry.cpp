#include "registry/KxClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/system/KxStartupOrder.h"

bool kxClassTreeReady = false;

namespace {

// Stand-ins start all zero, like any record before its registration.
constinit KxDTI gStandIns[kxClassTableCount];
// The record standing at each entry.
constinit KxDTI* gRecords[kxClassTableCount] = {};
// The parent a class's own record named when it registered; null while the
// stand-in stands.
constinit KxDTI* gDeclaredParents[kxClassTableCount] = {};
// The record that has claimed a VX set's entry ahead of its registration.
constinit KxDTI* gVxClaims[kxClassTableCount] = {};

enum class Unplaced : u8 { NotInTree, PlaceTaken, OwnId };

struct UnplacedRecord {
    KxDTI* mpRecord;
    Unplaced mWhy;
};

// More records than this out of place is a broken build already; the count
// still tells how many there were.
constexpr u32 UNPLACED_CAPACITY = 64;
constinit UnplacedRecord gUnplaced[UNPLACED_CAPACITY] = {};
constinit u32 gUnplacedCount = 0;

bool isStandIn(const KxDTI* record) {
    return record >= gStandIns && record < gStandIns + kxClassTableCount;
}

u32 entryOf(const KxDTI* standIn) { return static_cast<u32>(standIn - gStandIns); }

bool named(const KxDTI* record, const char* name) {
    return record->getName() != nullptr && std::strcmp(record->getName(), name) == 0;
}

// The stand-in that `record` replaces, of those with its name still in place:
// the VX set's one that it has claimed, or else the other (a name has one
// place besides the VX set's).
KxDTI* standInFor(const KxDTI& record) {
    const char* name = record.getName();
    KxDTI* unclaimed = nullptr;
    for (KxDTI* it = kxClassIdTable[KxDTI::idFromName(name) & 0xFF]; it != nullptr; it = it->getIdLink()) {
        if (!isStandIn(it) || !named(it, name)) {
            continue;
        }
        const u32 entry = entryOf(it);
        if (kxClassTable[entry].mSet != KxClassSet::VX) {
            unclaimed = unclaimed != nullptr ? unclaimed : it;
        } else if (gVxClaims[entry] == &record) {
            return it;
        }
    }
    return unclaimed;
}

bool inTree(const char* name) {
    for (const KxClassTableEntry& entry : kxClassTable) {
        if (std::strcmp(entry.mpName, name) == 0) {
            return true;
        }
    }
    return false;
}

void registerUnplaced(KxDTI& record, Unplaced why) {
    if (gUnplacedCount < UNPLACED_CAPACITY) {
        gUnplaced[gUnplacedCount] = {&record, why};
    }
    ++gUnplacedCount;
    record.registerClass();
}

// The entry handler of every class's registrar. Entering a record again
// changes nothing.
void enterClassRecord(KxDTI& record) {
    if (record.isRegistered()) {
        return;
    }
    KxDTI* standIn = record.getName() != nullptr ? standInFor(record) : nullptr;
    if (standIn == nullptr) {
        const bool known = record.getName() != nullptr && inTree(record.getName());
        registerUnplaced(record, known ? Unplaced::PlaceTaken : Unplaced::NotInTree);
        return;
    }
    if (standIn->getId() != record.getId()) {
        registerUnplaced(record, Unplaced::OwnId);
        return;
    }
    const u32 entry = entryOf(standIn);
    gDeclaredParents[entry] = record.getParent() != nullptr ? record.getParent() : &kxClassRoot;
    record.takePlaceOf(*standIn);
    gRecords[entry] = &record;
}

// Registers one stand-in per entry, in table order, and routes every later
// registration to enterClassRecord.
struct ClassTreeBuilder {
    ClassTreeBuilder() {
        for (u32 i = 0; i < kxClassTableCount; ++i) {
            const KxClassTableEntry& entry = kxClassTable[i];
            KxDTI* parent = entry.mParent >= 0 ? gRecords[entry.mParent] : nullptr;
            KxDTI* standIn = ::new (&gStandIns[i]) KxDTI(entry.mpName, parent, 0, 0, entry.mFlags, 0);
            standIn->registerClass();
            gRecords[i] = standIn;
        }
        kxClassEntryHandler = enterClassRecord;
        kxClassTreeReady = true;
    }
};

KX_STARTUP_CLASS_TREE ClassTreeBuilder gClassTreeBuilder;

// Formats one difference and hands it on.
template <class... Args>
void report(KxClassCheckReport sink, void* user, const char* format, Args... args) {
    char message[512];
    std::snprintf(message, sizeof message, format, args...);
    sink(message, user);
}

const char* nameOf(const KxDTI* record) {
    return record != nullptr && record->getName() != nullptr ? record->getName() : "(the hidden root)";
}

const char* setSuffix(u32 entry) {
    switch (kxClassTable[entry].mSet) {
        case KxClassSet::QK: return " (QK set)";
        case KxClassSet::VX: return " (VX set)";
        case KxClassSet::None: break;
    }
    return "";
}

u32 checkDefined(u32 entry, KxClassCheckReport sink, void* user) {
    const KxClassTableEntry& wanted = kxClassTable[entry];
    const KxDTI& record = *gRecords[entry];
    const KxDTI* parent = wanted.mParent >= 0 ? gRecords[wanted.mParent] : &kxClassRoot;
    u32 differences = 0;
    if (gDeclaredParents[entry] != parent) {
        report(sink, user, "class '%s'%s names the parent '%s'; the class tree has '%s'", wanted.mpName,
               setSuffix(entry), nameOf(gDeclaredParents[entry]), nameOf(parent));
        ++differences;
    }
    const u32 flags = (record.isAbstract() ? KxDTI::ABSTRACT : 0) | (record.isHidden() ? KxDTI::HIDDEN : 0);
    if (flags != wanted.mFlags) {
        report(sink, user, "class '%s'%s has flags %u; the class tree has %u", wanted.mpName, setSuffix(entry),
               flags, u32(wanted.mFlags));
        ++differences;
    }
    return differences;
}

void reportUnplaced(const UnplacedRecord& unplaced, KxClassCheckReport sink, void* user) {
    const char* name = nameOf(unplaced.mpRecord);
    switch (unplaced.mWhy) {
        case Unplaced::NotInTree:
            report(sink, user, "class '%s' is not in the class tree", name);
            break;
        case Unplaced::PlaceTaken:
            report(sink, user, "class '%s' is defined twice", name);
            break;
        case Unplaced::OwnId:
            report(sink, user, "class '%s' has an id of its own, not the one of its name", name);
            break;
    }
}

}  // namespace

KxDTI& kxClassTreeRecord(u32 entry) { return *gRecords[entry]; }

bool kxClassTreeIsDefined(u32 entry) { return gDeclaredParents[entry] != nullptr; }

KxClassVxCopyMark::KxClassVxCopyMark(KxDTI& record) {
    const char* name = record.getName();
    for (u32 i = 0; i < kxClassTableCount; ++i) {
        if (kxClassTable[i].mSet == KxClassSet::VX && std::strcmp(kxClassTable[i].mpName, name) == 0) {
            gVxClaims[i] = &record;
        }
    }
}

u32 kxCheckClassRecords(KxClassCheckReport sink, void* user) {
    u32 differences = 0;
    for (u32 entry = 0; entry < kxClassTableCount; ++entry) {
        if (kxClassTreeIsDefined(entry)) {
            differences += checkDefined(entry, sink, user);
        }
    }
    const u32 listed = gUnplacedCount < UNPLACED_CAPACITY ? gUnplacedCount : UNPLACED_CAPACITY;
    for (u32 i = 0; i < listed; ++i) {
        reportUnplaced(gUnplaced[i], sink, user);
    }
    if (gUnplacedCount > listed) {
        report(sink, user, "%u more classes are out of place", gUnplacedCount - listed);
    }
    return differences + gUnplacedCount;
}
