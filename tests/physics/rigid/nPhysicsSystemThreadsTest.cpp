// The physics thread and its workers against the game thread: the frame
// protocol, stages on the workers with barrier passes, and a command ring
// that overflows while the physics thread steps. Runs in the
// ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "physics/rigid/PhysicsWorld.h"

using nPhysics::System;

namespace {

// Each worker fills its own quarter, then after the barrier sums the others'.
std::vector<u32> gThreadsCells;
std::vector<u32> gThreadsSums;

void fillThenSum(System& system, u32 worker) {
    const u32 workers = system.workersInUse();
    const u32 share = u32(gThreadsCells.size()) / workers;
    for (u32 i = worker * share; i < (worker + 1) * share; ++i) gThreadsCells[i] = worker + 1;
    system.barrier().wait();
    u32 sum = 0;
    for (u32 cell : gThreadsCells) sum += cell;
    gThreadsSums[worker] = sum;
    system.barrier().wait();
}

}  // namespace

TEST(nPhysicsSystemThreads, StagesMeetAtTheBarrierOnEveryMachine) {
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        System& system = world.system();
        system.applyRequests();
        const u32 workers = system.workersInUse();
        gThreadsCells.assign(64 * workers, 0);
        gThreadsSums.assign(workers, 0);
        u32 expected = 0;
        for (u32 w = 0; w < workers; ++w) expected += 64 * (w + 1);
        for (int round = 0; round < 30; ++round) {
            system.runParallel(fillThenSum, workers);
            for (u32 w = 0; w < workers; ++w) ASSERT_EQ(gThreadsSums[w], expected) << machine.mProcessors;
        }
    }
}

// Two crowds on their own barriers at once, with more threads than the
// machine has cores: the events of both share one lock, so the thread that
// completes a cycle is often held half way through it while the others pass
// on. Each round every thread writes its cell, meets its crowd, reads the
// crowd's cells, and meets it again before the next write.
TEST(nPhysicsSystemThreads, NoThreadLeavesTheBarrierBeforeItsCycleCompletes) {
    constexpr u32 kCrowdNum = 2;
    constexpr u32 kCrowdThreadNum = 12;
    constexpr u32 kCrowdRoundNum = 1500;
    struct Crowd {
        nPhysics::Barrier mBarrier;
        std::vector<u32> mCells = std::vector<u32>(kCrowdThreadNum, 0);
        std::vector<u32> mStale = std::vector<u32>(kCrowdThreadNum, 0);
    };
    Crowd crowds[kCrowdNum];
    for (Crowd& crowd : crowds) {
        ASSERT_TRUE(crowd.mBarrier.init());
        crowd.mBarrier.setCount(kCrowdThreadNum);
    }
    const auto meet = [](Crowd& crowd, u32 thread) {
        for (u32 round = 1; round <= kCrowdRoundNum; ++round) {
            crowd.mCells[thread] = round;
            crowd.mBarrier.wait();
            for (u32 cell : crowd.mCells) crowd.mStale[thread] += cell != round ? 1 : 0;
            crowd.mBarrier.wait();
        }
    };
    std::vector<std::thread> threads;
    for (Crowd& crowd : crowds) {
        for (u32 thread = 0; thread < kCrowdThreadNum; ++thread) threads.emplace_back(meet, std::ref(crowd), thread);
    }
    for (std::thread& thread : threads) thread.join();
    for (u32 c = 0; c < kCrowdNum; ++c) {
        crowds[c].mBarrier.close();
        for (u32 thread = 0; thread < kCrowdThreadNum; ++thread) {
            EXPECT_EQ(crowds[c].mStale[thread], 0u) << "crowd " << c << ", thread " << thread;
        }
    }
}

TEST(nPhysicsSystemThreads, TheGameThreadAndThePhysicsThreadTakeTurns) {
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        System& system = world.system();
        world.main().mFps = 30.0f;
        nPhysics::RigidBody& body = world.activeBody();
        nPhysics::JointRows* joint = system.acquireJoint();
        ASSERT_NE(joint, nullptr);
        for (int frame = 0; frame < 100; ++frame) {
            body.setRequestedPosition({f32(frame), 0.0f, 0.0f, 0.0f});
            // Excluded on odd frames (body preparation clears 0x20 itself).
            body.mpFlags->mFlags = (frame & 1) != 0 ? 0x800000u : 0u;
            system.applyRequests();
            system.wakeThread();
            system.waitThread();
            ASSERT_EQ(body.mpSolverBody->mPosition.x, f32(frame));
            ASSERT_EQ((joint->mJointFlags & 4) != 0, (frame & 1) != 0) << "stepped with this frame's flags";
        }
        EXPECT_EQ(system.stepsRun(), 200u);
    }
}

TEST(nPhysicsSystemThreads, AnOverflowingPushWaitsForTheRunningSteps) {
    PhysicsWorld world(6);
    System& system = world.system();
    nPhysics::RigidBody& body = world.activeBody();
    for (int frame = 0; frame < 20; ++frame) {
        system.applyRequests();
        system.wakeThread();
        for (int i = 0; i < 600; ++i) body.pushForce({1.0f, 0.0f, 0.0f, 0.0f});
        system.waitThread();
    }
    EXPECT_EQ(system.droppedCommandNum(), 0u);
    // Steps take the forces: the pushes still in the ring arrive now.
    system.applyRequests();
    EXPECT_EQ(body.mpForceSlots->mForces[0].x, 1.0f);
}

TEST(nPhysicsSystemThreads, TwoThreadsQueuingOneBodyQueueItOnce) {
    constexpr u32 kRaceNodeNum = 256;
    std::vector<nPhysics::LinkNode> nodes(kRaceNodeNum);
    nPhysics::RequestList lists[2] = {nPhysics::RequestList(nPhysics::LinkNode::ACTIVATE),
                                      nPhysics::RequestList(nPhysics::LinkNode::ACTIVATE)};
    const auto queueAll = [&nodes](nPhysics::RequestList& list) {
        for (nPhysics::LinkNode& node : nodes) list.append(node);
    };
    std::thread other(queueAll, std::ref(lists[1]));
    queueAll(lists[0]);
    other.join();
    EXPECT_EQ(lists[0].count() + lists[1].count(), kRaceNodeNum);
}
