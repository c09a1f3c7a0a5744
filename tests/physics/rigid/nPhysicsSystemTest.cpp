#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "core/object/KxDefineClass.h"
#include "physics/rigid/PhysicsWorld.h"

using nPhysics::System;

// An owned object as the system deletes it: its link node inside its block.
class nPhysicsSystemTestObject : public KxObject {
    KX_DECLARE_CLASS(nPhysicsSystemTestObject)

public:
    nPhysics::LinkNode mNode{this};
};
KX_DEFINE_CLASS(nPhysicsSystemTestObject, KxObject, 0);

TEST(nPhysicsSystem, ThreadCountsFollowTheProcessors) {
    const struct {
        u32 processors;
        u32 threads;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 3}, {16, 14}, {20, 14}};
    for (const auto& c : cases) EXPECT_EQ(System::threadCountFor(c.processors), c.threads) << c.processors;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        EXPECT_EQ(world.system().threadCount(), machine.mThreads) << machine.mProcessors;
        EXPECT_EQ(world.system().workersInUse(), machine.mThreads);
    }
}

TEST(nPhysicsSystem, DefaultsSizeTheArenaAndTheSlots) {
    EXPECT_EQ(System::stageArenaBytesFor({}), 2384544u);
    PhysicsWorld world;
    System& system = world.system();
    EXPECT_EQ(System::getInstance(), &system);
    EXPECT_GE(system.arena().capacity(), 2384544u);
    EXPECT_EQ(system.slotNum(), 132u);
    EXPECT_EQ(system.bodyPool().capacity(), 100u);
    EXPECT_EQ(system.jointPool().capacity(), 100u);
    EXPECT_NEAR(system.tuning().mGravityPerStep.y, -980.0f / 3600.0f, 1e-6f);
    EXPECT_NEAR(system.tuning().mSlowLinearDamping, std::pow(0.9f, 1.0f / 60.0f), 1e-6f);
    EXPECT_EQ(system.jointRows(57).mHandle, 57u);
    EXPECT_EQ(system.persistentPairs()[1999].mManifoldIndex, 1999u);
    for (u32 slot = 100; slot < 132; ++slot) {
        EXPECT_EQ(system.flags(slot).mFlags, 0x18001u);
        const nPhysics::SolverBody& row = system.solverBody(slot);
        EXPECT_TRUE(row.isFixed());
        EXPECT_EQ(row.mOrientation.w, 1.0f);
        EXPECT_EQ(row.mMaterial.x, 1.0f);
        EXPECT_EQ(row.mMaterial.y, 2.0f);
        EXPECT_FLOAT_EQ(row.mMaterial.z, 1.4f);
        EXPECT_EQ(row.mMaterial.w, 0.0f);
    }
}

TEST(nPhysicsSystem, CapacitiesAreCutOrRefused) {
    const struct {
        System::InitParam param;
        bool made;
        u32 bodies;
        u32 fixed;
    } cases[] = {
        {{.mBodyMax = 5000}, true, 4096, 32},
        {{.mFixedMax = 0}, true, 100, 1},
        {{.mFixedMax = 1}, true, 100, 1},
        {{.mPairMax = 0x7FFFFFFF}, false, 0, 0},
        {{.mJointMax = 0x40000000}, false, 0, 0},
    };
    for (const auto& c : cases) {
        PhysicsWorld world(2, c.param);
        if (!c.made) {
            EXPECT_EQ(world.get(), nullptr);
            EXPECT_EQ(System::getInstance(), nullptr);
            continue;
        }
        ASSERT_NE(world.get(), nullptr);
        EXPECT_EQ(world.system().bodyMax(), c.bodies);
        EXPECT_EQ(world.system().fixedMax(), c.fixed);
    }
}

TEST(nPhysicsSystem, TheClockRunsFixedSteps) {
    PhysicsWorld world;
    world.main().mFps = 30.0f;
    world.system().applyRequests();
    System& system = world.system();
    for (int frame = 0; frame < 300; ++frame) {
        const u32 before = system.stepsRun();
        system.advance(1.0f / 30.0f);
        ASSERT_EQ(system.stepsRun() - before, 2u) << "frame " << frame;
    }
    const u32 before = system.stepsRun();
    system.advance(1.0f);
    EXPECT_EQ(system.stepsRun() - before, 6u) << "at 30 frames a second a frame is cut to 0.1 s";

    // The step taken from 100.5 s leaves the previous step time past 100.
    system.setClocks(100.51, 100.5, 100.49);
    system.advance(0.0f);
    EXPECT_NEAR(system.wallClock(), 0.51, 1e-6);
    EXPECT_NEAR(system.simulatedClock(), 0.5 + 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(system.previousStepClock(), 0.5, 1e-6);
    EXPECT_NEAR(system.interpolationFactor(), 0.6f, 1e-3f);
}

TEST(nPhysicsSystem, StepsWithoutBodiesReturnAtOnceAndTheCounterWraps) {
    PhysicsWorld world;
    System& system = world.system();
    system.step();
    EXPECT_EQ(system.stepCounter(), 0u) << "nothing active, nothing counted";
    world.activeBody();
    const u32 carved = system.arena().depth();
    system.setStepCounter(0xFFFFE);
    system.step();
    EXPECT_EQ(system.stepCounter(), 0xFFFFFu);
    system.step();
    EXPECT_EQ(system.stepCounter(), 0u);
    EXPECT_EQ(system.arena().depth(), carved) << "a step frees what it pushed";
}

TEST(nPhysicsSystem, TheFrameProtocolRunsOnThePhysicsThread) {
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        world.main().mFps = 30.0f;
        world.main().setFixedStep(true);
        for (int frame = 0; frame < 60; ++frame) world.frame();
        EXPECT_TRUE(world.system().runsThisFrame());
        EXPECT_NEAR(world.system().simulatedClock(), 2.0, 1e-6) << machine.mProcessors;
        EXPECT_EQ(world.system().stepsRun(), 120u);
    }
}

TEST(nPhysicsSystem, RunParallelUsesNoMoreJobsThanWorkers) {
    static std::atomic<u32> ranMask;
    const System::Job mark = [](System&, u32 worker) { ranMask.fetch_or(1u << worker); };
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        System& system = world.system();
        const u32 all = (1u << machine.mThreads) - 1;
        const struct {
            u32 jobs;
            u32 mask;
        } cases[] = {{0, 0}, {1, 1}, {2, machine.mThreads >= 2 ? 3u : 1u}, {9, all}};
        for (const auto& c : cases) {
            ranMask = 0;
            system.runParallel(mark, c.jobs);
            EXPECT_EQ(ranMask.load(), c.mask) << machine.mProcessors << " processors, " << c.jobs << " jobs";
        }
        // A list longer than the workers runs whole on the caller, in order.
        static u32 order[8];
        static u32 orderNum;
        orderNum = 0;
        const System::Job listed = [](System&, u32 worker) { order[orderNum++] = worker; };
        const System::Job jobs[5] = {listed, listed, listed, listed, listed};
        system.runParallelList(jobs, 5);
        ASSERT_EQ(orderNum, 5u);
        for (u32 i = 0; i < 5; ++i) EXPECT_EQ(order[i], i);
    }
}

TEST(nPhysicsSystem, TheBarrierHoldsEveryWorkerUntilAllArrive) {
    static std::atomic<u32> arrivals;
    static std::atomic<u32> early;
    PhysicsWorld world(6);
    System& system = world.system();
    system.barrier().setCount(system.workersInUse());
    arrivals = 0;
    early = 0;
    system.runParallel(
        [](System& self, u32) {
            for (u32 cycle = 1; cycle <= 20; ++cycle) {
                arrivals.fetch_add(1);
                self.barrier().wait();
                if (arrivals.load() < cycle * self.workersInUse()) early.fetch_add(1);
                self.barrier().wait();
            }
        },
        system.workersInUse());
    EXPECT_EQ(arrivals.load(), 20 * system.workersInUse());
    EXPECT_EQ(early.load(), 0u);
}

TEST(nPhysicsSystem, JointsComeFromAPoolOfFixedSize) {
    PhysicsWorld world(2, {.mJointMax = 3});
    System& system = world.system();
    nPhysics::JointRows* blocks[3];
    for (nPhysics::JointRows*& block : blocks) block = system.acquireJoint();
    EXPECT_EQ(system.acquireJoint(), nullptr);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(system.jointEntry(i).mHandle, blocks[i]->mHandle);
    system.releaseJoint(blocks[0]);
    // Entries and pool slots stay parallel.
    for (u32 i = 0; i < system.jointPool().activeNum(); ++i) {
        EXPECT_EQ(system.jointEntry(i).mHandle, system.jointPool().slot(i));
    }
    EXPECT_EQ(system.acquireJoint(), blocks[0]);
}

TEST(nPhysicsSystem, JointsBetweenRestingOrLostBodiesAreOffForTheStep) {
    const struct {
        u32 flagsA;
        u32 flagsB;
        bool off;
    } cases[] = {{0, 0, false},       {0x20, 0, true},      {0, 0x800000, true}, {0x10, 0x10, true},
                 {0x10, 0, false},    {0x8000, 0x4000, true}, {0x40, 0x80, false}};
    PhysicsWorld world;
    System& system = world.system();
    world.activeBody();
    nPhysics::JointRows* block = system.acquireJoint();
    nPhysics::JointEntry& entry = system.jointEntry(0);
    entry.mSlotA = 1;
    entry.mSlotB = 2;
    system.applyRequests();
    for (const auto& c : cases) {
        system.flags(1).mFlags = c.flagsA;
        system.flags(2).mFlags = c.flagsB;
        system.step();
        EXPECT_EQ((entry.mFlags & 4) != 0, c.off) << std::hex << c.flagsA << " " << c.flagsB;
        EXPECT_EQ((block->mJointFlags & 4) != 0, c.off);
    }
}

TEST(nPhysicsSystem, ClearWorldFreesEverySlot) {
    PhysicsWorld world;
    System& system = world.system();
    world.activeBody();
    system.acquireJoint();
    system.clearWorld();
    EXPECT_EQ(system.bodyPool().activeNum(), 0u);
    EXPECT_EQ(system.jointPool().activeNum(), 0u);
    EXPECT_EQ(system.bodyList().count(), 0u);
    EXPECT_EQ(system.acquireBody(), &system.body(0));
}

TEST(nPhysicsSystem, APairListHasRoomForTheMergeEndKeyPastAFullList) {
    for (u32 pairMax : {0u, 512u, 700u}) {
        PhysicsWorld world(2, {.mPairMax = pairMax});
        System& system = world.system();
        const u32 full = (pairMax + 511) / 512 * 512;
        EXPECT_GT(system.newPairs() - system.persistentPairs(), std::ptrdiff_t(full)) << pairMax;
    }
}

TEST(nPhysicsSystem, ClearWorldDeletesObjectsStillQueuedForDeletion) {
    PhysicsWorld world;
    System& system = world.system();
    auto* queued = kxNew<nPhysicsSystemTestObject>();
    auto* kept = kxNew<nPhysicsSystemTestObject>();
    system.adoptObject(queued->mNode);
    system.adoptObject(kept->mNode);
    ASSERT_TRUE(system.queueDelete(queued->mNode));
    // Both are freed once: the address sanitizer checks that neither the
    // clear nor the next deletions touch a freed node.
    system.clearWorld();
    system.applyRequests();
    EXPECT_EQ(system.bodyList().count(), 0u);
}

TEST(nPhysicsSystem, APausedMainSystemRunsOnlyItsSingleSteps) {
    PhysicsWorld world;
    System& system = world.system();
    world.main().mFps = 30.0f;
    world.main().setFixedStep(true);
    world.main().mPause = true;
    const struct {
        bool singleStep;
        bool runs;
    } frames[] = {{false, false}, {true, true}, {false, false}};
    for (const auto& f : frames) {
        if (f.singleStep) world.main().step();
        world.main().frameStep();
        const u32 before = system.stepsRun();
        world.frame();
        EXPECT_EQ(system.runsThisFrame(), f.runs);
        EXPECT_EQ(system.stepsRun() - before, f.runs ? 2u : 0u);
    }
}
