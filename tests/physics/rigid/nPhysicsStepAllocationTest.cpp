// A physics step takes every temporary from its arena: counted heap
// allocations stay at zero through 600 steps of a box stack, and a step
// whose pairs overflow the pair capacity still lists every body that
// touched the static world.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsSceneRunner.h"
#include "physics/support/HeapCount.h"
#include "physics/rigid/nPhysicsSystem.h"

TEST(nPhysicsStepAllocation, SixHundredStepsOfABoxStackAllocateNothing) {
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsSceneRunner scene(machine.mProcessors, {}, &floor);
        for (u32 i = 0; i < 10; ++i) scene.addBox({0.0f, 49.9f + f32(i) * 99.9f, 0.0f, 0.0f}, 50.0f, 10.0f);
        scene.frame();
        // The collision manager's walk stacks grow to their depth on a
        // thread's first queries; steps run on this thread from here.
        for (u32 step = 0; step < 60; ++step) scene.system().advance(1.0f / 60.0f);
        nHeapCount::begin();
        for (u32 step = 0; step < 600; ++step) scene.system().advance(1.0f / 60.0f);
        EXPECT_EQ(nHeapCount::end(), 0u) << machine.mThreads;
        EXPECT_EQ(scene.system().stepsRun(), 661u);
    }
}

TEST(nPhysicsStepAllocation, PairsPastTheCapacityAreCutAndTheStaticListStaysWhole) {
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    nPhysics::System::InitParam param;
    param.mPairMax = 16;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsSceneRunner scene(machine.mProcessors, param, &floor);
        // A heap of overlapping spheres on the floor: far more pairs than 16.
        for (u32 i = 0; i < 24; ++i) scene.addSphere({f32(i % 6) * 15.0f, 19.0f, f32(i / 6) * 15.0f, 0.0f}, 20.0f, 5.0f);
        scene.frames(2);
        nPhysics::System& system = scene.system();
        EXPECT_EQ(system.persistentPairNum(), 16u) << machine.mThreads;
        EXPECT_GT(system.lostPairNum(), 0u);
        EXPECT_EQ(system.staticPairNum(), 24u) << machine.mThreads;
        std::vector<u32> listed(system.staticPairs(), system.staticPairs() + system.staticPairNum());
        std::sort(listed.begin(), listed.end());
        for (u32 i = 0; i < scene.bodies().size(); ++i) EXPECT_EQ(listed[i], scene.bodies()[i]->mHandle);
    }
}
