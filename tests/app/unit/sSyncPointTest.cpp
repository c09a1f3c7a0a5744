#include "app/unit/sSyncPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/unit/cUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

class uSyncUnit : public cUnit {
    KX_DECLARE_CLASS(uSyncUnit)
};

KX_DEFINE_CLASS(uSyncUnit, cUnit, 0);

namespace {

std::vector<u64> gCalls;

void recordPlain(u64 argument) { gCalls.push_back(argument); }
void recordObject(KxObject*, u64 argument) { gCalls.push_back(1000 + argument); }

class sSyncPointTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    sSyncPoint mSync;
};

TEST_F(sSyncPointTest, ThePoolIsAPowerOfTwoSharedOutAmongTheRings) {
    struct Case {
        u32 bytes;
        bool ok;
        u32 pool, ring;
    };
    const Case cases[] = {
        {24576, true, 1024, 170}, {24575, true, 512, 85}, {192, true, 8, 1}, {191, false, 0, 0},
        {144, false, 0, 0},       {0, false, 0, 0},       {24, false, 0, 0},
    };
    for (const Case& c : cases) {
        sSyncPoint sync;
        ASSERT_EQ(sync.allocatePool(c.bytes), c.ok) << c.bytes;
        if (!c.ok) {
            EXPECT_EQ(sync.getRingSize(), 0u);
            sync.runRing(0);  // a ring without entries runs nothing
            EXPECT_FALSE(sync.add(0, &recordPlain, 1));
            continue;
        }
        EXPECT_EQ(sSyncPoint::getPoolSize(), c.pool) << c.bytes;
        EXPECT_EQ(sync.getRingSize(), c.ring);
        for (u32 r = 0; r < sSyncPoint::RING_COUNT; ++r) {
            EXPECT_EQ(sync.getRing(r).mCallbackWPtr, c.ring - 1);
            EXPECT_EQ(sync.getRing(r).mCallbackRPtr, 0u);
            // Each ring has its own run of the pool.
            if (r > 0) {
                EXPECT_EQ(sync.getRing(r).mpBuffer - sync.getRing(r - 1).mpBuffer, std::ptrdiff_t(c.ring));
            }
        }
        EXPECT_EQ(sync.getRunningRing(), -1);
    }
}

TEST_F(sSyncPointTest, ThePropertiesShowThePoolAndTheRings) {
    ASSERT_TRUE(mSync.allocatePool(sSyncPoint::DEFAULT_POOL_BYTES));
    KxPropertyList list;
    mSync.buildPropertyList(list);
    KxProperty* pool = list.findByName("Pool size");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->mAttr, 0x30006u);
    EXPECT_EQ(pool->getU32(), 1024u);
    KxProperty* rings = list.findByName("mCallbackInfo");
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->mAttr, 0x230001u);
    EXPECT_EQ(rings->mCount, 6u);
    KxPropertyList ringList;
    sSyncPoint::syncPointElement element;
    element.buildPropertyList(ringList);
    EXPECT_EQ(ringList.findByName("mCallbackWPtr")->mAttr, 0x6u);
    EXPECT_EQ(ringList.findByName("mCallbackRPtr")->mAttr, 0x6u);
}

TEST_F(sSyncPointTest, ARingRunsInOrderWrapsAndSkipsObjectsThatAreNoLongerAlive) {
    ASSERT_TRUE(mSync.allocatePool(192));  // one entry a ring is too few to wrap
    ASSERT_TRUE(mSync.allocatePool(24 * 64));  // 64 entries: 10 a ring
    EXPECT_EQ(mSync.getRingSize(), 10u);
    uSyncUnit alive;
    uSyncUnit leaving;
    leaving.requestDelete();

    // An empty ring calls nothing and keeps its read position.
    mSync.runRing(2);
    EXPECT_EQ(mSync.getRing(2).mCallbackRPtr, 0u);
    EXPECT_EQ(mSync.getRunningRing(), 2);

    // Fill past the end of the ring so the entries wrap.
    for (u64 round = 0; round < 2; ++round) {
        for (u64 i = 0; i < 7; ++i) ASSERT_TRUE(mSync.add(3, &recordPlain, round * 10 + i + 1));
        mSync.runRing(3);
    }
    EXPECT_EQ(gCalls, (std::vector<u64>{1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(mSync.getRing(3).mCallbackRPtr, 4u);  // 14 entries from 0, modulo 10

    gCalls.clear();
    ASSERT_TRUE(mSync.add(1, &alive, &recordObject, 1));
    ASSERT_TRUE(mSync.add(1, &leaving, &recordObject, 2));
    ASSERT_TRUE(mSync.add(1, &recordPlain, 3));
    mSync.runRing(1);
    EXPECT_EQ(gCalls, (std::vector<u64>{1001, 3}));
    // The skipped entry was cleared too: nothing runs a second time.
    gCalls.clear();
    mSync.runRing(1);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(mSync.getRing(1).mCallbackRPtr, 3u);
}

TEST_F(sSyncPointTest, AFullRingRefusesMoreAndUnknownRingsAreIgnored) {
    ASSERT_TRUE(mSync.allocatePool(24 * 64));
    for (u64 i = 0; i < 10; ++i) ASSERT_TRUE(mSync.add(0, &recordPlain, i + 1));
    EXPECT_FALSE(mSync.add(0, &recordPlain, 99));
    EXPECT_FALSE(mSync.add(0, static_cast<sSyncPoint::PlainCallback>(nullptr), 5));
    EXPECT_FALSE(mSync.add(6, &recordPlain, 1));
    mSync.runRing(6);
    mSync.runRing(0);
    EXPECT_EQ(gCalls.size(), 10u);
    EXPECT_EQ(gCalls.back(), 10u);
    EXPECT_TRUE(mSync.add(0, &recordPlain, 11));
}

TEST_F(sSyncPointTest, TheInstanceIsTheLiveSystem) {
    EXPECT_EQ(sSyncPoint::getInstance(), &mSync);
    {
        sSyncPoint other;
        EXPECT_EQ(sSyncPoint::getInstance(), &other);
    }
    EXPECT_EQ(sSyncPoint::getInstance(), nullptr);
}

}  // namespace
