#pragma once
// KxMap and KxMapEx: fixed-size hash maps from 32-bit keys to object
// pointers, with 256 buckets and a key index that keeps the keys in insertion
// order (or sorted, on request) so that entries can be visited by position.
// The two differ only in the size of the key index: 4,096 keys or 8,192.
//
// A map stores the hash of a key, never the key: two keys of equal hash are
// the same key. It never owns its values. Entries come from the allocator of
// the KxArray record. The key index is part of the object, so maps are large
// (18 KB and 34 KB) and meant as long-lived tables. A map belongs to one
// thread at a time.
#include "core/object/KxObject.h"
#include "core/text/KxString.h"
#include "platform/types.h"

inline constexpr u32 KX_MAP_BUCKET_COUNT = 256;

// The hash of a key: its four bytes, lowest first, through the CRC-32 table
// from 0xFFFFFFFF without final inversion (zero bytes count like any other).
u32 kxMapKeyHash(u32 key);
// The hash of a name key: kxCrc32 of its text from its length (0 for the
// empty string).
u32 kxMapNameHash(const KxString& name);

// The layout and operations both maps share.
template <u32 KeyCapacity>
class KxMapTable : public KxObject {
public:
    static constexpr u32 KEY_CAPACITY = KeyCapacity;

    KxMapTable() = default;
    // Frees every entry; the values stay alive.
    ~KxMapTable() override;
    KxMapTable(const KxMapTable&) = delete;
    KxMapTable& operator=(const KxMapTable&) = delete;

    // Adds `value` under `key` and answers true; false, changing nothing,
    // when the key's hash is present, the key index is full or there is no
    // memory for the entry. With the sorted flag set the key index is sorted
    // afterwards.
    bool add(u32 key, KxObject* value);
    // The value stored under the key's hash, or null.
    KxObject* find(u32 key) const;
    // The value whose hash stands at position n of the key index; null past
    // the key count.
    KxObject* getByIndex(u32 n) const;
    // The hash at position n of the key index when its entry exists, else 0.
    u32 getKeyByIndex(u32 n) const;
    // Removes the entry whose hash stands at position n; the later positions
    // move down by one. Nothing past the key count.
    void removeByIndex(u32 n);
    // Removes the entry of the name's hash (kxMapNameHash), if any.
    void removeByName(KxString name);
    // Frees every entry and empties the key index; the values stay alive.
    void clear();

    u32 getKeyCount() const { return mKeyCount; }
    u32 getEntryCount() const { return mEntryCount; }
    bool isSorted() const { return mSorted; }
    // Set before the first add it keeps the index sorted from the start; set
    // later, the index is sorted at the next add.
    void setSorted(bool sorted) { mSorted = sorted; }

protected:
    // The read-only element property of the map's values, under `name`.
    void addValuesProperty(KxPropertyList& list, const char* name);

private:
    struct Entry {
        u32 mHash;
        KxObject* mpValue;
        Entry* mpNext;  // the next entry of the same bucket
    };

    static u32 bucketOf(u32 hash) { return hash & (KX_MAP_BUCKET_COUNT - 1); }
    Entry* findEntry(u32 hash) const;
    // Unlinks and frees the entry of `hash` and takes the hash out of the key index.
    void removeHash(u32 hash);
    // The i-th non-null value, counting through the buckets in order and each
    // chain from its head; null when i is not below the key count or there is
    // no such value.
    KxObject* getVisibleValue(u32 i) const;

    Entry* mpBuckets[KX_MAP_BUCKET_COUNT] = {};
    u32 mKeys[KeyCapacity] = {};
    u32 mKeyCount = 0;
    u32 mEntryCount = 0;
    bool mSorted = false;
};

extern template class KxMapTable<4096>;
extern template class KxMapTable<8192>;

class KxMap : public KxMapTable<4096> {
    KX_DECLARE_CLASS(KxMap)

public:
    // "mpMap": the values, read-only.
    void buildPropertyList(KxPropertyList& list) override;
};

class KxMapEx : public KxMapTable<8192> {
    KX_DECLARE_CLASS(KxMapEx)

public:
    // "mpMapEx": the values, read-only.
    void buildPropertyList(KxPropertyList& list) override;
};
