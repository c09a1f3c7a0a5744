// The hit-block pool: runs taken, split, merged and grown in place.
#include <gtest/gtest.h>

#include <cstring>

#include "core/support/RecordingAllocator.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/static/SbcScene.h"

namespace nHitBlockPoolTest {

using Pool = sCollision::cHitBlockPool;

struct PoolFixture : ::testing::Test {
    PoolFixture() { EXPECT_TRUE(pool.create(&kxStaticDefaultAllocator)); }
    u32 blockOf(const void* p) const { return u32(pool.blockOf(p)); }
    Pool pool;
};

TEST_F(PoolFixture, ARequestTakesOneBlockMoreThanItsWholeBlocks) {
    struct Case {
        u32 bytes;
        u32 blocks;
        u32 spare;
    };
    const Case cases[] = {{0, 1, 1152}, {72, 1, 1080}, {1151, 1, 1}, {1152, 2, 1152}, {1153, 2, 1151},
                          {130175, 113, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        void* run = pool.alloc(c.bytes);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run, pool.getBase()) << "the whole pool is free again each time";
        EXPECT_EQ(pool.getRuns()[0].mLength, c.blocks);
        EXPECT_EQ(pool.getRuns()[0].mInUse, 1u);
        EXPECT_EQ(pool.getRuns()[0].mSpare, c.spare);
        pool.free(run);
    }
    EXPECT_EQ(pool.alloc(130176), nullptr) << "114 blocks do not exist";
    EXPECT_EQ(pool.getRuns()[0].mLength, 113u);
    EXPECT_EQ(pool.getRuns()[0].mInUse, 0u);
}

TEST_F(PoolFixture, FreeMergesForwardAndLaterWalksMergeTheRest) {
    void* a = pool.alloc(0);
    void* b = pool.alloc(0);
    void* c = pool.alloc(0);
    EXPECT_EQ(blockOf(c), 2u);
    pool.free(b);
    EXPECT_EQ(pool.getRuns()[1].mLength, 1u) << "c still follows";
    pool.free(c);
    EXPECT_EQ(pool.getRuns()[2].mLength, 111u) << "c merged with the free tail";
    EXPECT_EQ(pool.getRuns()[1].mLength, 1u) << "runs before are merged only by a walk";
    pool.free(a);
    EXPECT_EQ(pool.getRuns()[0].mLength, 2u);
    // A request of the whole pool walks the three free runs into one.
    void* all = pool.alloc(130175);
    EXPECT_EQ(all, pool.getBase());
    EXPECT_EQ(pool.getRuns()[0].mLength, 113u);
    pool.free(all);
    pool.free(nullptr);
    int outside = 0;
    pool.free(&outside);
    EXPECT_EQ(pool.getRuns()[0].mInUse, 0u);
}

TEST_F(PoolFixture, GrowingUsesSpareBytesThenExtendsInPlaceOrMoves) {
    cCollisionHitBuffer buffer;
    for (u32 records = 0; records < 15; ++records) ASSERT_TRUE(pool.grow(&buffer, records * 72, 72));
    void* first = buffer.mpData;
    EXPECT_EQ(pool.getRuns()[0].mLength, 1u) << "15 records fit one block";
    ASSERT_TRUE(pool.grow(&buffer, 15 * 72, 72));
    EXPECT_EQ(buffer.mpData, first) << "the run was the last handed out, followed by free blocks";
    EXPECT_EQ(pool.getRuns()[0].mLength, 2u) << "16 records need 1,152 bytes: two blocks";
    EXPECT_EQ(pool.getRuns()[0].mSpare, 1152u);
    EXPECT_EQ(pool.getRuns()[2].mLength, 111u) << "the rest is one free run";
    EXPECT_EQ(pool.getRuns()[2].mInUse, 0u);

    // A run with a neighbour in use moves, its bytes with it.
    std::memset(buffer.mpData, 0x5A, 2304);
    void* blocker = pool.alloc(0);
    EXPECT_EQ(blockOf(blocker), 2u);
    ASSERT_TRUE(pool.grow(&buffer, 2304, 1152));
    EXPECT_EQ(blockOf(buffer.mpData), 3u);
    EXPECT_EQ(static_cast<u8*>(buffer.mpData)[2303], 0x5A);
    EXPECT_EQ(pool.getRuns()[0].mInUse, 0u) << "the old run is free";

    int outside = 0;
    cCollisionHitBuffer foreign;
    foreign.mpData = &outside;
    EXPECT_FALSE(pool.grow(&foreign, 0, 72));
    EXPECT_FALSE(pool.grow(nullptr, 0, 72));
    EXPECT_FALSE(pool.grow(&buffer, 0, 130176)) << "no stretch is long enough";
    pool.free(buffer.mpData);
    pool.free(blocker);
}

TEST_F(PoolFixture, AFullPoolRefusesAndKeepsItsRuns) {
    void* all = pool.alloc(130175);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(pool.alloc(0), nullptr);
    cCollisionHitBuffer buffer;
    EXPECT_FALSE(pool.grow(&buffer, 0, 72));
    EXPECT_EQ(buffer.mpData, nullptr);
    pool.free(all);
}

// Refuses the pool's memory and table, grants everything else.
class cPoolRefusingAllocator : public cRecordingAllocator {
public:
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        mRefuse = size == 130176;
        return cRecordingAllocator::allocEx(size, alignment, tag, info);
    }
};

TEST(sCollisionHitBlockPool, APoolThatCouldNotBeMadeRefusesEveryRequest) {
    cPoolRefusingAllocator allocator;
    cSlotOverride slot(40, &allocator);
    cRecordSlotOverride record(sCollision::DTI, 40);
    const sCollision::cSystemInitializeParam param;
    SbcOwned<sCollision> collision(new (16u) sCollision(&param));
    Pool& pool = collision->getHitBlockPool();
    EXPECT_TRUE(pool.isEmpty());
    EXPECT_EQ(pool.alloc(0), nullptr);
    cCollisionHitBuffer buffer;
    EXPECT_FALSE(pool.grow(&buffer, 0, 72));
    EXPECT_EQ(buffer.mpData, nullptr);
    pool.free(&buffer);
    EXPECT_EQ(pool.getRuns(), nullptr);
}

}  // namespace nHitBlockPoolTest
