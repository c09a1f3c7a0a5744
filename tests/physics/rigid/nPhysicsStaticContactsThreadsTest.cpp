// The static-contact stage on four workers while another thread files moves
// of a static body: the stage's queries hold the collision manager's lock
// and read the trees, the filing thread only appends to its own request
// list. Runs in the ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PhysicsFloorScene.h"

namespace {

TEST(nPhysicsStaticContactsThreads, TheStaticStageRunsWhileMovesAreFiled) {
    PhysicsFloorScene scene(6);
    nPhysics::System& system = scene.system();
    ASSERT_EQ(system.threadCount(), 4u);
    system.setWorkersInUse(4);
    SbcOwned<rCollision> wall = makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(2)));
    const s32 moved = s32(scene.mCollision->registSbc(wall.get(), -1, 0, true, false));
    scene.mCollision->update();

    constexpr u32 kBodies = 16;
    std::vector<nPhysics::BoxRecord> boxes;
    for (u32 slot = 0; slot < kBodies; ++slot) {
        scene.placeSphere(slot, 0.5f + 0.45f * f32(slot), slot % 2 == 0 ? 0.5f : 3.0f, 6.0f, 1.0f);
        boxes.push_back(scene.boxOf(slot, 0));
    }
    std::atomic<bool> stop{false};
    std::atomic<u32> filed{0};
    std::thread filer([&] {
        KxMatrix44 matrix = KxMatrix44::identity();
        for (u32 i = 0; i < 2000 && !stop.load(); ++i) {
            matrix.m[3][1] = 20.0f + f32(i % 7);
            if (scene.mCollision->reserveMoveBody(moved, matrix, false)) filed.fetch_add(1);
        }
    });
    for (u32 round = 0; round < 20; ++round) {
        std::vector<nPhysics::StaticContactJobRecord> records(4);
        std::vector<nPhysics::Pair> pairs(kBodies);
        for (u32 w = 0; w < 4; ++w) {
            nPhysics::StaticContactJobRecord& record = records[w];
            record.mpBoxes = boxes.data() + w * 4;
            record.mBoxNum = 4;
            record.mpPairs = pairs.data() + w * 4;
            record.mSlotNum = system.bodyMax();
        }
        system.staticContactStage(scene.mSets.data(), records.data(), 4);
        u32 found = 0;
        for (const nPhysics::StaticContactJobRecord& record : records) found += record.mPairNum;
        EXPECT_EQ(found, kBodies / 2) << "round " << round;
    }
    stop.store(true);
    filer.join();
    scene.mCollision->update();
    EXPECT_GT(filed.load(), 0u);
}

}  // namespace
