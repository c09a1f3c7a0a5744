#pragma once
// KxPropertyList: the descriptors of an object, in registration order. A list
// is built on the caller's stack for one operation (the object's
// buildPropertyList fills it) and destroyed at once; its entries come from the
// process-wide descriptor pool and go back to it. Names are compared byte for
// byte; lookups walk from the newest entry, so among equal names the one
// registered last is found.
#include <cstring>
#include <new>

#include "core/object/KxObject.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyPool.h"
#include "platform/types.h"

class KxPropertyList : public KxObject {
    KX_DECLARE_CLASS(KxPropertyList)

public:
    KxPropertyList() = default;
    // Returns every entry to the pool.
    ~KxPropertyList() override;
    KxPropertyList(const KxPropertyList&) = delete;
    KxPropertyList& operator=(const KxPropertyList&) = delete;

    // Appends a copy of the descriptor as the newest entry and returns it; null
    // (nothing appended) when the pool cannot grow.
    KxProperty* add(const KxProperty& descriptor);
    // Links a copy right after `position`, or before the first entry when
    // `position` is null; the copy, or null when the pool cannot grow.
    KxProperty* insertCopy(const KxProperty& descriptor, KxProperty* position);
    // Copies every entry of `other` in its order, the first after `position` as
    // insertCopy does, each further one after the previous copy; the last copy,
    // or `position` when `other` is empty.
    KxProperty* insertListCopy(const KxPropertyList& other, KxProperty* position);
    // Returns every entry to the pool; the list is empty.
    void clear();

    // The first registered entry, or null.
    KxProperty* first() const;
    // The newest entry, or null.
    KxProperty* last() const { return mpLast; }
    // The index-th entry in registration order, from 0; null past the end.
    KxProperty* get(s32 index) const;
    u32 count() const { return mCount; }
    // The newest entry with this type code and name, or null.
    KxProperty* find(u16 type, const char* name) const;
    // The newest entry with this name, or null.
    KxProperty* findByName(const char* name) const;

private:
    KxProperty* takeCopy(const KxProperty& descriptor);

    KxProperty* mpLast = nullptr;
    u32 mCount = 0;  // the entries linked from mpLast
};

// In line: every buildPropertyList calls add once per descriptor, and the
// copy is then made straight into the entry.
inline KxProperty* KxPropertyList::takeCopy(const KxProperty& descriptor) {
    KxProperty* entry = kxPropertyPoolTake();
    if (entry == nullptr) {
        return nullptr;
    }
    // Member by member: the descriptor was usually built just before, and
    // whole-block copies of it would wait for its stores to land.
    entry = ::new (entry) KxProperty;
    entry->mName = descriptor.mName;
    entry->mAttr = descriptor.mAttr;
    entry->mOwner = descriptor.mOwner;
    std::memcpy(&entry->mTarget, &descriptor.mTarget, sizeof(entry->mTarget));
    std::memcpy(&entry->mCount, &descriptor.mCount, sizeof(entry->mCount));
    entry->mSetter = descriptor.mSetter;
    entry->mResize = descriptor.mResize;
    entry->mIndex = descriptor.mIndex;
    return entry;
}

inline KxProperty* KxPropertyList::add(const KxProperty& descriptor) {
    KxProperty* entry = takeCopy(descriptor);
    if (entry == nullptr) {
        return nullptr;
    }
    entry->mPrev = mpLast;
    if (mpLast != nullptr) {
        mpLast->mNext = entry;
    }
    mpLast = entry;
    ++mCount;
    return entry;
}
