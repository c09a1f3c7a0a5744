#include "core/container/KxMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/container/KxArray.h"
#include "core/math/KxCrc32.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"

namespace {

// A slot no part of the engine uses.
constexpr u32 kArraySlot = 43;

// Map entries come from a recording allocator in the KxArray record's slot.
class KxMapTest : public ::testing::Test {
protected:
    cRecordingAllocator mEntries;
    cSlotOverride mSlot{kArraySlot, &mEntries};
    cRecordSlotOverride mRecordSlot{KxArray::DTI, kArraySlot};
    // Values the maps point at; a map never deletes them.
    KxObject mValues[8];
};

template <class Map>
std::vector<KxObject*> valuesByIndex(const Map& map) {
    std::vector<KxObject*> values;
    for (u32 n = 0; n < map.getKeyCount(); ++n) {
        values.push_back(map.getByIndex(n));
    }
    return values;
}

using Values = std::vector<KxObject*>;

// The key whose hash is `hash`. The hash of four bytes is an affine map of
// the key's 32 bits, so it can be inverted by Gaussian elimination.
u32 keyWithHash(u32 hash) {
    const u32 offset = kxMapKeyHash(0);
    u32 images[32];
    u32 keys[32];
    for (u32 bit = 0; bit < 32; ++bit) {
        images[bit] = kxMapKeyHash(1u << bit) ^ offset;
        keys[bit] = 1u << bit;
    }
    // Reduce until image r is the single bit r.
    for (u32 r = 0; r < 32; ++r) {
        u32 pivot = r;
        while ((images[pivot] >> r & 1) == 0) {
            ++pivot;
        }
        std::swap(images[r], images[pivot]);
        std::swap(keys[r], keys[pivot]);
        for (u32 other = 0; other < 32; ++other) {
            if (other != r && (images[other] >> r & 1) != 0) {
                images[other] ^= images[r];
                keys[other] ^= keys[r];
            }
        }
    }
    u32 key = 0;
    for (u32 bit = 0; bit < 32; ++bit) {
        if (((hash ^ offset) >> bit & 1) != 0) {
            key ^= keys[bit];
        }
    }
    return key;
}

}  // namespace

TEST(KxMapHash, HashesTheFourKeyBytesAndNamesByTheirLength) {
    EXPECT_EQ(kxMapKeyHash(0), 0xDEBB20E3u);
    EXPECT_EQ(kxMapKeyHash(1), 0x66074786u);
    EXPECT_EQ(kxMapKeyHash(0) & 0xFF, 0xE3u);
    EXPECT_EQ(kxMapKeyHash(1) & 0xFF, 0x86u);
    // Lowest byte first: the four bytes 0x01 0x00 0x00 0x00 differ from 0x00 0x00 0x00 0x01.
    EXPECT_NE(kxMapKeyHash(1), kxMapKeyHash(0x01000000));

    EXPECT_EQ(kxMapNameHash(KxString()), 0u);
    EXPECT_EQ(kxMapNameHash(KxString("abc")), kxCrc32("abc", 3));
}

TEST_F(KxMapTest, AddingAPresentKeyIsRefusedAndKeepsTheFirstValue) {
    KxMap map;
    EXPECT_TRUE(map.add(7, &mValues[0]));
    EXPECT_FALSE(map.add(7, &mValues[1]));
    EXPECT_EQ(map.find(7), &mValues[0]);
    EXPECT_EQ(map.find(8), nullptr);
    EXPECT_EQ(map.getKeyCount(), 1u);
    EXPECT_EQ(map.getEntryCount(), 1u);
    EXPECT_EQ(mEntries.mAllocs, 1u);
    EXPECT_EQ(mEntries.mLastAlignment, 16u);

    // Keys sharing a bucket chain stay apart.
    u32 sameBucket = 8;
    while ((kxMapKeyHash(sameBucket) & 0xFF) != (kxMapKeyHash(7) & 0xFF)) {
        ++sameBucket;
    }
    EXPECT_TRUE(map.add(sameBucket, &mValues[2]));
    EXPECT_EQ(map.find(sameBucket), &mValues[2]);
    EXPECT_EQ(map.find(7), &mValues[0]);

    mEntries.mRefuse = true;
    EXPECT_FALSE(map.add(9, &mValues[3]));
    EXPECT_EQ(map.getKeyCount(), 2u);
}

TEST_F(KxMapTest, TheKeyIndexKeepsInsertionOrderOrSortedOrder) {
    KxMap inserted;
    KxMap sorted;
    sorted.setSorted(true);
    for (u32 key = 0; key < 5; ++key) {
        inserted.add(key, &mValues[key]);
        sorted.add(key, &mValues[key]);
    }
    EXPECT_EQ(valuesByIndex(inserted), (Values{&mValues[0], &mValues[1], &mValues[2], &mValues[3], &mValues[4]}));
    EXPECT_EQ(inserted.getKeyByIndex(0), kxMapKeyHash(0));
    EXPECT_EQ(inserted.getByIndex(5), nullptr);
    EXPECT_EQ(inserted.getKeyByIndex(5), 0u);

    // In ascending order of the hashes.
    std::vector<std::pair<u32, KxObject*>> byHash;
    for (u32 key = 0; key < 5; ++key) {
        byHash.emplace_back(kxMapKeyHash(key), &mValues[key]);
    }
    std::sort(byHash.begin(), byHash.end());
    for (u32 n = 0; n < 5; ++n) {
        EXPECT_EQ(sorted.getKeyByIndex(n), byHash[n].first);
        EXPECT_EQ(sorted.getByIndex(n), byHash[n].second);
    }

    // Set late, the flag sorts the whole index at the next add.
    inserted.setSorted(true);
    inserted.add(5, &mValues[5]);
    for (u32 n = 1; n < inserted.getKeyCount(); ++n) {
        EXPECT_LT(inserted.getKeyByIndex(n - 1), inserted.getKeyByIndex(n));
    }
}

TEST_F(KxMapTest, RemovalMovesTheLaterPositionsDown) {
    KxMap map;
    for (u32 key = 0; key < 4; ++key) {
        map.add(key, &mValues[key]);
    }
    map.removeByIndex(0);
    EXPECT_EQ(valuesByIndex(map), (Values{&mValues[1], &mValues[2], &mValues[3]}));
    EXPECT_EQ(map.find(0), nullptr);
    EXPECT_EQ(map.getEntryCount(), 3u);
    EXPECT_EQ(mEntries.mFrees, 1u);
    map.removeByIndex(3);  // past the key count
    EXPECT_EQ(map.getKeyCount(), 3u);

    // A name removes the entry of the name's hash; other names change nothing.
    const KxString name("remote");
    const u32 key = keyWithHash(kxMapNameHash(name));
    ASSERT_EQ(kxMapKeyHash(key), kxMapNameHash(name));
    ASSERT_TRUE(map.add(key, &mValues[4]));
    map.removeByName(KxString("absent"));
    map.removeByName(KxString());
    EXPECT_EQ(map.getKeyCount(), 4u);
    map.removeByName(name);
    EXPECT_EQ(map.find(key), nullptr);
    EXPECT_EQ(valuesByIndex(map), (Values{&mValues[1], &mValues[2], &mValues[3]}));

    map.clear();
    EXPECT_EQ(map.getKeyCount(), 0u);
    EXPECT_EQ(map.getEntryCount(), 0u);
    EXPECT_EQ(map.getByIndex(0), nullptr);
    EXPECT_EQ(mEntries.mFrees, mEntries.mAllocs);
    EXPECT_TRUE(map.add(0, &mValues[0]));  // usable again
}

TEST_F(KxMapTest, AFullKeyIndexRefusesTheAdd) {
    KxMap* map = kxNew<KxMap>();
    ASSERT_NE(map, nullptr);
    for (u32 key = 0; key < KxMap::KEY_CAPACITY; ++key) {
        ASSERT_TRUE(map->add(key, nullptr)) << key;
    }
    EXPECT_FALSE(map->add(KxMap::KEY_CAPACITY, &mValues[0]));
    EXPECT_EQ(map->getKeyCount(), KxMap::KEY_CAPACITY);
    EXPECT_EQ(map->getEntryCount(), KxMap::KEY_CAPACITY);
    EXPECT_EQ(map->find(KxMap::KEY_CAPACITY), nullptr);
    map->removeByIndex(0);
    EXPECT_TRUE(map->add(KxMap::KEY_CAPACITY, &mValues[0]));
    delete map;
    EXPECT_EQ(mEntries.mFrees, mEntries.mAllocs);

    KxMapEx* large = kxNew<KxMapEx>();
    ASSERT_NE(large, nullptr);
    for (u32 key = 0; key < KxMapEx::KEY_CAPACITY; ++key) {
        ASSERT_TRUE(large->add(key, nullptr)) << key;
    }
    EXPECT_FALSE(large->add(KxMapEx::KEY_CAPACITY, nullptr));
    delete large;
}

TEST_F(KxMapTest, DestroyingAMapLeavesTheValuesAlive) {
    KxObject* value = kxNew<KxObject>();
    ASSERT_NE(value, nullptr);
    {
        KxMapEx map;
        map.add(1, value);
        EXPECT_EQ(map.getByIndex(0), value);
        EXPECT_EQ(map.getKeyByIndex(0), kxMapKeyHash(1));
    }
    EXPECT_EQ(mEntries.mFrees, 1u);
    EXPECT_TRUE(value->isAlive());
    delete value;
}

TEST_F(KxMapTest, TheValuesPropertyCountsKeysAndSkipsNullValues) {
    KxMap map;
    map.add(0, &mValues[0]);  // bucket 0xE3
    map.add(1, nullptr);      // bucket 0x86
    map.add(2, &mValues[2]);
    KxPropertyList list;
    map.buildPropertyList(list);
    ASSERT_EQ(list.count(), 1u);
    KxProperty* values = list.first();
    EXPECT_STREQ(values->mName, "mpMap");
    EXPECT_EQ(values->mAttr, KX_PROP_TYPE_CLASSREF | KX_PROP_ACCESSOR | KX_PROP_ARRAY);
    EXPECT_EQ(values->mCountGetter(&map), 3u);

    // Through the buckets in order: the non-null values only.
    std::vector<std::pair<u32, KxObject*>> byBucket = {{kxMapKeyHash(0) & 0xFF, &mValues[0]},
                                                       {kxMapKeyHash(2) & 0xFF, &mValues[2]}};
    std::sort(byBucket.begin(), byBucket.end());
    for (u32 i = 0; i < 3; ++i) {
        KxObject* got = &mValues[7];
        values->mIndex = i;
        values->callGetter(&got, sizeof(got));
        EXPECT_EQ(got, i < 2 ? byBucket[i].second : nullptr) << i;
    }

    // Setting and resizing do nothing.
    KxObject* other = &mValues[5];
    values->mIndex = 0;
    values->callSetter(&other, sizeof(other));
    values->mResize(&map, 0);
    EXPECT_EQ(map.getKeyCount(), 3u);
    EXPECT_EQ(map.find(0), &mValues[0]);

    KxMapEx large;
    KxPropertyList largeList;
    large.buildPropertyList(largeList);
    EXPECT_STREQ(largeList.first()->mName, "mpMapEx");
    EXPECT_EQ(largeList.first()->mCountGetter(&large), 0u);
}
