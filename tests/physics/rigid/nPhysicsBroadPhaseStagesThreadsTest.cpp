// The broad phase's jobs on four workers, step after step, while bodies move
// and a phantom counts down: every job writes only its own records and area.
// Runs in the ThreadSanitizer build too.
#include <gtest/gtest.h>

#include "physics/rigid/PhysicsStageWorld.h"

TEST(nPhysicsBroadPhaseStagesThreads, StepsOnFourWorkersFindWhatAScanFinds) {
    nPhysics::System::InitParam param;
    param.mBodyMax = 600;
    param.mPairMax = 8000;
    PhysicsStageWorld world(6, param);
    nPhysics::System& system = world.system();
    ASSERT_EQ(system.threadCount(), 4u);
    addPhysicsStageField(world, 600, 5);
    nPhysics::Phantom phantom;
    phantom.mEnabled = 1;
    phantom.mFlags = nPhysics::Phantom::COUNTDOWN_RUNS;
    phantom.mCountdown = 3;
    phantom.mFilter.mGroups[2] = phantom.mFilter.mGroups[3] = phantom.mFilter.mMasks[2] = phantom.mFilter.mMasks[3] = 1;
    phantom.mShape.setSphere(KxSphere{{0.0f, 0.0f, 0.0f}, 30.0f});
    ASSERT_TRUE(system.addPhantom(phantom));
    for (u32 round = 0; round < 6; ++round) {
        // Every step some bodies move, so pairs end and start.
        for (u32 slot = round; slot < 600; slot += 7) {
            const nPhysics::BodyShapeList& shapes = system.worldShapes(slot);
            const KxVector4 step{3.0f, 0.0f, -2.0f, 0.0f};
            world.setBox(slot, shapes.mBoundsMin + step, shapes.mBoundsMax + step);
        }
        world.step();
        ASSERT_EQ(system.workersInUse(), 4u);
        ASSERT_GT(system.pairNum(), 100u);
        EXPECT_EQ(world.pairKeys(), world.scannedPairKeys(600)) << "round " << round;
        EXPECT_EQ(system.phantomPairNum() > 0, round < 4) << "round " << round;
    }
    system.removePhantom(phantom);
    system.applyRequests();
}
