#include "core/container/KxMap.h"

#include <algorithm>
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/container/KxArray.h"
#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxMap, KxObject, 0);
KX_DEFINE_CLASS(KxMapEx, KxObject, 0);

namespace {

constexpr u32 kEntryAlignment = 16;

}  // namespace

u32 kxMapKeyHash(u32 key) {
    u32 crc = 0xFFFFFFFF;
    for (u32 byte = 0; byte < 4; ++byte) {
        crc = kxCrc32Table[(crc ^ (key >> (8 * byte))) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

u32 kxMapNameHash(const KxString& name) { return kxCrc32(name.text(), name.length()); }

template <u32 KeyCapacity>
KxMapTable<KeyCapacity>::~KxMapTable() {
    clear();
}

template <u32 KeyCapacity>
typename KxMapTable<KeyCapacity>::Entry* KxMapTable<KeyCapacity>::findEntry(u32 hash) const {
    for (Entry* entry = mpBuckets[bucketOf(hash)]; entry != nullptr; entry = entry->mpNext) {
        if (entry->mHash == hash) {
            return entry;
        }
    }
    return nullptr;
}

template <u32 KeyCapacity>
bool KxMapTable<KeyCapacity>::add(u32 key, KxObject* value) {
    const u32 hash = kxMapKeyHash(key);
    Entry** tail = &mpBuckets[bucketOf(hash)];
    for (; *tail != nullptr; tail = &(*tail)->mpNext) {
        if ((*tail)->mHash == hash) {
            return false;
        }
    }
    if (mKeyCount == KeyCapacity) {
        return false;
    }
    KxAllocator* allocator = kxAllocatorOf(&KxArray::DTI);
    void* block = allocator != nullptr ? allocator->alloc(sizeof(Entry), kEntryAlignment) : nullptr;
    if (block == nullptr) {
        return false;
    }
    *tail = ::new (block) Entry{hash, value, nullptr};
    ++mEntryCount;
    mKeys[mKeyCount++] = hash;
    if (mSorted && mKeyCount > 1) {
        std::sort(mKeys, mKeys + mKeyCount);
    }
    return true;
}

template <u32 KeyCapacity>
KxObject* KxMapTable<KeyCapacity>::find(u32 key) const {
    const Entry* entry = findEntry(kxMapKeyHash(key));
    return entry != nullptr ? entry->mpValue : nullptr;
}

template <u32 KeyCapacity>
KxObject* KxMapTable<KeyCapacity>::getByIndex(u32 n) const {
    const Entry* entry = n < mKeyCount ? findEntry(mKeys[n]) : nullptr;
    return entry != nullptr ? entry->mpValue : nullptr;
}

template <u32 KeyCapacity>
u32 KxMapTable<KeyCapacity>::getKeyByIndex(u32 n) const {
    return n < mKeyCount && findEntry(mKeys[n]) != nullptr ? mKeys[n] : 0;
}

template <u32 KeyCapacity>
void KxMapTable<KeyCapacity>::removeHash(u32 hash) {
    for (Entry** link = &mpBuckets[bucketOf(hash)]; *link != nullptr; link = &(*link)->mpNext) {
        Entry* entry = *link;
        if (entry->mHash == hash) {
            *link = entry->mpNext;
            kxArrayFree(entry);
            --mEntryCount;
            break;
        }
    }
    u32* end = mKeys + mKeyCount;
    u32* position = std::find(mKeys, end, hash);
    if (position != end) {
        std::copy(position + 1, end, position);
        mKeys[--mKeyCount] = 0;
    }
}

template <u32 KeyCapacity>
void KxMapTable<KeyCapacity>::removeByIndex(u32 n) {
    if (n < mKeyCount) {
        removeHash(mKeys[n]);
    }
}

template <u32 KeyCapacity>
void KxMapTable<KeyCapacity>::removeByName(KxString name) {
    removeHash(kxMapNameHash(name));
}

template <u32 KeyCapacity>
void KxMapTable<KeyCapacity>::clear() {
    for (Entry*& head : mpBuckets) {
        while (head != nullptr) {
            Entry* entry = head;
            head = entry->mpNext;
            kxArrayFree(entry);
            --mEntryCount;
        }
    }
    std::fill(mKeys, mKeys + mKeyCount, 0);
    mKeyCount = 0;
}

template <u32 KeyCapacity>
KxObject* KxMapTable<KeyCapacity>::getVisibleValue(u32 i) const {
    if (i >= mKeyCount) {
        return nullptr;
    }
    u32 seen = 0;
    for (const Entry* head : mpBuckets) {
        for (const Entry* entry = head; entry != nullptr; entry = entry->mpNext) {
            if (entry->mpValue != nullptr && seen++ == i) {
                return entry->mpValue;
            }
        }
    }
    return nullptr;
}

template <u32 KeyCapacity>
void KxMapTable<KeyCapacity>::addValuesProperty(KxPropertyList& list, const char* name) {
    KxProperty values = KxProperty::arrayAccessor<&KxMapTable::getVisibleValue, nullptr, &KxMapTable::getKeyCount>(
        this, name, KX_PROP_TYPE_CLASSREF);
    // Read-only, yet callers that set or resize find a function that does nothing.
    values.mSetter = kxDoNothing;
    values.mResize = kxDoNothing;
    list.add(values);
}

template class KxMapTable<4096>;
template class KxMapTable<8192>;

void KxMap::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    addValuesProperty(list, "mpMap");
}

void KxMapEx::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    addValuesProperty(list, "mpMapEx");
}
