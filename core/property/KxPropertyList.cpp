#include "core/property/KxPropertyList.h"

#include <cstring>
#include <new>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyPool.h"

KX_DEFINE_CLASS(KxPropertyList, KxObject, 0);

namespace {

bool hasName(const KxProperty* entry, const char* name) {
    // The first characters tell most names apart without a call.
    return name != nullptr && entry->mName != nullptr && entry->mName[0] == name[0] &&
           std::strcmp(entry->mName, name) == 0;
}

}  // namespace

KxPropertyList::~KxPropertyList() { clear(); }

KxProperty* KxPropertyList::insertCopy(const KxProperty& descriptor, KxProperty* position) {
    if (position == nullptr) {
        KxProperty* head = first();
        if (head == nullptr) {
            return add(descriptor);
        }
        KxProperty* entry = takeCopy(descriptor);
        if (entry != nullptr) {
            entry->mNext = head;
            head->mPrev = entry;
            ++mCount;
        }
        return entry;
    }
    KxProperty* entry = takeCopy(descriptor);
    if (entry == nullptr) {
        return nullptr;
    }
    entry->mPrev = position;
    entry->mNext = position->mNext;
    if (position->mNext != nullptr) {
        position->mNext->mPrev = entry;
    } else {
        mpLast = entry;
    }
    position->mNext = entry;
    ++mCount;
    return entry;
}

KxProperty* KxPropertyList::insertListCopy(const KxPropertyList& other, KxProperty* position) {
    for (const KxProperty* entry = other.first(); entry != nullptr; entry = entry->mNext) {
        KxProperty* copy = insertCopy(*entry, position);
        if (copy == nullptr) {
            break;
        }
        position = copy;
    }
    return position;
}

void KxPropertyList::clear() {
    kxPropertyPoolRelease(mpLast, mCount);
    mpLast = nullptr;
    mCount = 0;
}

KxProperty* KxPropertyList::first() const {
    KxProperty* entry = mpLast;
    while (entry != nullptr && entry->mPrev != nullptr) {
        entry = entry->mPrev;
    }
    return entry;
}

KxProperty* KxPropertyList::get(s32 index) const {
    if (index < 0) {
        return nullptr;
    }
    KxProperty* entry = first();
    for (; entry != nullptr && index > 0; --index) {
        entry = entry->mNext;
    }
    return entry;
}

KxProperty* KxPropertyList::find(u16 type, const char* name) const {
    for (KxProperty* entry = mpLast; entry != nullptr; entry = entry->mPrev) {
        if (entry->getType() == type && hasName(entry, name)) {
            return entry;
        }
    }
    return nullptr;
}

KxProperty* KxPropertyList::findByName(const char* name) const {
    for (KxProperty* entry = mpLast; entry != nullptr; entry = entry->mPrev) {
        if (hasName(entry, name)) {
            return entry;
        }
    }
    return nullptr;
}
