// Thread slots: the game thread, registered threads and the rest; and the
// box tree's queries with slot -1 once the collision manager exists.
#include "physics/collision/nCollisionThreadSlot.h"

#include <gtest/gtest.h>

#include <thread>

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

    // Sixteen ids fill the table; the seventeenth gets the shared slot.
    for (u32 id = 1000; id < 1016; ++id) EXPECT_LT(nCollision::registerThreadSlot(id), 40u);
    EXPECT_EQ(nCollision::registerThreadSlot(1016), 40u);
    for (u32 id = 1000; id < 1016; ++id) nCollision::unregisterThreadSlot(id);
    EXPECT_LT(nCollision::registerThreadSlot(1016), 40u);
    nCollision::unregisterThreadSlot(1016);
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
