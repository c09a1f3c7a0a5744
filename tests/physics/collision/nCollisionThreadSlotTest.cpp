// Thread slots: the game thread, registered threads and the rest; and the
// box tree's queries with slot -1 once the collision manager exists.
#include "physics/collision/nCollisionThreadSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "app/main/sMain.h"
#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/sCollision.h"
#include "platform/os/Thread.h"

TEST(jobThreadSlotOf, RegisteredThreadsTakeTheirTableSlotsOthersTheLast) {
    u32 slots[3] = {};
    std::thread worker([&] {
        slots[0] = jobThreadSlotOf();
        const u32 self = nOs::threadId();
        slots[1] = nCollision::registerThreadSlot(self);
        EXPECT_EQ(nCollision::registerThreadSlot(self), slots[1]) << "registering twice keeps the slot";
        EXPECT_EQ(jobThreadSlotOf(), slots[1]);
        nCollision::unregisterThreadSlot(self);
        slots[2] = jobThreadSlotOf();
    });
    worker.join();
    EXPECT_EQ(slots[0], 40u);
    EXPECT_GE(slots[1], 24u);
    EXPECT_LT(slots[1], 40u);
    EXPECT_EQ(slots[2], 40u);

    // Sixteen ids take the sixteen slots; the seventeenth is recorded but
    // gets the shared slot, and keeps its position while it stays.
    for (u32 id = 1000; id < 1016; ++id) EXPECT_LT(nCollision::registerThreadSlot(id), 40u);
    EXPECT_EQ(nCollision::registerThreadSlot(1016), 40u);
    EXPECT_EQ(sMain::findRegisteredThread(1016), 16);
    for (u32 id = 1000; id < 1016; ++id) nCollision::unregisterThreadSlot(id);
    EXPECT_EQ(nCollision::registerThreadSlot(1016), 40u);
    nCollision::unregisterThreadSlot(1016);
    EXPECT_LT(nCollision::registerThreadSlot(1016), 40u) << "a freed position goes to the next registration";
    nCollision::unregisterThreadSlot(1016);
}

TEST(jobThreadSlotOf, TheTableHoldsTwoHundredFiftySixIdsAndRecordsNoMore) {
    for (u32 id = 2000; id < 2256; ++id) EXPECT_EQ(sMain::registerThread(id), s32(id - 2000));
    EXPECT_EQ(sMain::registerThread(2256), -1);
    EXPECT_EQ(sMain::findRegisteredThread(2256), -1) << "not recorded";
    EXPECT_EQ(sMain::findRegisteredThread(2255), 255);
    EXPECT_EQ(sMain::registerThread(0), -1) << "id 0 marks a free entry";
    for (u32 id = 2000; id < 2256; ++id) sMain::unregisterThread(id);
    EXPECT_EQ(sMain::findRegisteredThread(2000), -1);
}

// Each job records its delay-thread number and slot, and holds its thread
// until all eight have started, so that every delay thread runs one.
struct DelaySlotLog {
    sMain* mpMain = nullptr;
    std::latch mAllStarted{sMain::MAX_DELAY_THREADS};
    std::atomic<s32> mSlotOfDelay[sMain::MAX_DELAY_THREADS];
};

TEST(jobThreadSlotOf, MainDelayRegisteredAndOtherThreadsTakeTheirSlots) {
    FakeMachine machine(8);
    TestedMainPtr main = makeTestedMain();
    ASSERT_EQ(main->getDelayJobThreadNum(), sMain::MAX_DELAY_THREADS);
    EXPECT_EQ(jobThreadSlotOf(), 0u) << "the main thread";

    DelaySlotLog log;
    log.mpMain = main.get();
    for (std::atomic<s32>& slot : log.mSlotOfDelay) slot = -1;
    u64 tickets[sMain::MAX_DELAY_THREADS] = {};
    for (u64& ticket : tickets) {
        ticket = main->addDelayJob(
            &log,
            [](void* user, u32) {
                auto* delays = static_cast<DelaySlotLog*>(user);
                delays->mAllStarted.arrive_and_wait();
                const s32 number = delays->mpMain->getDelayJobThreadNo();
                if (number >= 0 && u32(number) < sMain::MAX_DELAY_THREADS)
                    delays->mSlotOfDelay[number] = s32(jobThreadSlotOf());
            },
            0);
    }
    for (u64 ticket : tickets) main->waitDelayJob(ticket);
    for (u32 n = 0; n < sMain::MAX_DELAY_THREADS; ++n) EXPECT_EQ(log.mSlotOfDelay[n].load(), s32(16 + n));
    EXPECT_EQ(log.mSlotOfDelay[7].load(), 23);

    // Fifteen ids stand before the test thread, which becomes the sixteenth.
    for (u32 id = 3000; id < 3015; ++id) sMain::registerThread(id);
    u32 sixteenth = 0;
    u32 unregistered = 0;
    std::thread registered([&] {
        sMain::registerThread(nOs::threadId());
        sixteenth = jobThreadSlotOf();
        sMain::unregisterThread(nOs::threadId());
        unregistered = jobThreadSlotOf();
    });
    registered.join();
    for (u32 id = 3000; id < 3015; ++id) sMain::unregisterThread(id);
    EXPECT_EQ(sixteenth, 39u);
    EXPECT_EQ(unregistered, 40u);
}

TEST(jobThreadSlotOf, TreeQueriesLookTheSlotUpThroughTheManager) {
    sCollision collision;
    cDynamicBVHCollision::clearTraverseWork();
    cDynamicBVHCollision tree;
    int payload = 0;
    tree.insert({{0, 0, 0, 0}, {1, 1, 1, 0}}, &payload);
    KxGeomAABB query;
    query.mAABB = {{0, 0, 0, 0}, {2, 2, 2, 0}};
    auto one = [](void*, const KxGeometry*, void*, void*) -> s32 { return 1; };
    const u32 slot = jobThreadSlotOf();
    EXPECT_EQ(tree.traverse(&query, nullptr, one, nullptr, false), 1u);
    EXPECT_EQ(cDynamicBVHCollision::getTraverseWorkCapacity(slot, 0), 2u) << "the looked-up slot's stack served";
}
