#include <gtest/gtest.h>

#include "physics/rigid/nPhysicsSlotPool.h"

namespace {

struct SlotPoolFixture {
    explicit SlotPoolFixture(u32 capacity) : storage(new u32[3 * capacity]) { pool.init(capacity, storage); }
    ~SlotPoolFixture() { delete[] storage; }
    u32* storage;
    nPhysics::SlotPool pool;
};

}  // namespace

TEST(nPhysicsSlotPool, HandsOutEveryHandleOnceThenNone) {
    SlotPoolFixture fixture(3);
    nPhysics::SlotPool& pool = fixture.pool;
    EXPECT_EQ(pool.acquire(), 0);
    EXPECT_EQ(pool.acquire(), 1);
    EXPECT_EQ(pool.acquire(), 2);
    EXPECT_EQ(pool.acquire(), -1);
    pool.release(1);
    EXPECT_EQ(pool.acquire(), 1);
    EXPECT_EQ(pool.activeNum(), 3u);
}

TEST(nPhysicsSlotPool, ParkedHandlesAreNeverHandedOutAgain) {
    SlotPoolFixture fixture(3);
    nPhysics::SlotPool& pool = fixture.pool;
    for (int i = 0; i < 3; ++i) pool.acquire();
    pool.park(0);
    pool.park(1);
    EXPECT_EQ(pool.acquire(), -1) << "two parked and one active leave nothing free";
    pool.release(2);
    EXPECT_EQ(pool.acquire(), 2);
    EXPECT_EQ(pool.acquire(), -1);
    EXPECT_EQ(pool.freeNum(), 0u);
}

TEST(nPhysicsSlotPool, ParkingTheOnlyActiveHandleMovesItToTheLastSlot) {
    SlotPoolFixture fixture(4);
    nPhysics::SlotPool& pool = fixture.pool;
    pool.acquire();
    pool.park(0);
    EXPECT_EQ(pool.activeNum(), 0u);
    EXPECT_EQ(pool.parkedNum(), 1u);
    EXPECT_EQ(pool.slot(3), 0u);
    EXPECT_TRUE(pool.isParked(0));
}

TEST(nPhysicsSlotPool, ActiveAndParkedPartsStayDenseThroughMoves) {
    SlotPoolFixture fixture(5);
    nPhysics::SlotPool& pool = fixture.pool;
    for (int i = 0; i < 5; ++i) pool.acquire();
    pool.park(1);
    pool.park(3);
    pool.release(0);   // active: the last active handle fills its slot
    pool.release(1);   // parked: the parked part's first handle fills its slot
    pool.activate(3);  // back to the end of the active part
    EXPECT_EQ(pool.activeNum(), 3u);
    EXPECT_EQ(pool.parkedNum(), 0u);
    for (u32 handle : {2u, 3u, 4u}) {
        EXPECT_TRUE(pool.isActive(handle)) << handle;
        EXPECT_EQ(pool.slot(pool.positionOf(handle)), handle);
    }
    EXPECT_FALSE(pool.isActive(0));
    EXPECT_FALSE(pool.isActive(1));
    // Moves asked of handles in the wrong state change nothing.
    pool.activate(2);
    pool.park(0);
    pool.release(1);
    EXPECT_EQ(pool.activeNum(), 3u);
    EXPECT_EQ(pool.freeNum(), 2u);
}

TEST(nPhysicsSlotPool, ResetFreesEveryHandleInOrder) {
    SlotPoolFixture fixture(2);
    nPhysics::SlotPool& pool = fixture.pool;
    pool.acquire();
    pool.acquire();
    pool.release(0);
    pool.reset();
    EXPECT_EQ(pool.acquire(), 0);
    EXPECT_EQ(pool.acquire(), 1);
    EXPECT_EQ(pool.acquire(), -1);
}
