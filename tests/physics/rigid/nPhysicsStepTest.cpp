// The step's stages run whole: their slicing, free fall, the exclusion of
// bodies gone non-finite, the interpolated game pose, islands, levels and
// batches, sleep and wake, contact notifications and step tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "PhysicsSceneRunner.h"
#include "physics/rigid/nPhysicsSystem.h"

using nPhysics::System;

namespace {

struct SliceCase {
    u32 mProcessors;
    std::vector<u32> mPrepare;
    std::vector<u32> mStatic;
};

std::vector<u32> stageSlices(const System& system, System::Stage stage) {
    std::vector<u32> lengths;
    for (u32 k = 0; k < system.stageJobNum(stage); ++k) lengths.push_back(system.stageSliceLength(stage, k));
    return lengths;
}

}  // namespace

TEST(nPhysicsStep, StagesCutTheirSlicesByTheWorkersInUse) {
    const std::vector<u32> thirteen = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4};
    const SliceCase cases[] = {
        {16, {32, 32, 32, 4}, thirteen},
        {1, {100}, {100}},
    };
    for (const SliceCase& c : cases) {
        PhysicsWorld world(c.mProcessors);
        System& system = world.system();
        for (u32 i = 0; i < 100; ++i) {
            nPhysics::RigidBody& body = *system.acquireBody();
            body.setRequestedPosition({f32(i) * 300.0f - 15000.0f, 0.0f, 0.0f, 0.0f});
        }
        world.frame();
        world.frame();
        EXPECT_EQ(stageSlices(system, System::Stage::prepare), c.mPrepare) << c.mProcessors;
        EXPECT_EQ(stageSlices(system, System::Stage::staticContacts), c.mStatic) << c.mProcessors;
        EXPECT_EQ(stageSlices(system, System::Stage::interpolate), c.mStatic) << c.mProcessors;
        EXPECT_EQ(system.stageJobNum(System::Stage::solve), system.workersInUse());
    }
}

TEST(nPhysicsStep, ABodyWithoutShapesFallsUnderGravityAndSlowDamping) {
    PhysicsWorld world(1);
    nPhysics::RigidBody& body = world.activeBody();
    for (u32 i = 0; i < 60; ++i) world.frame();
    EXPECT_EQ(world.system().stepsRun(), 60u);
    EXPECT_NEAR(body.mpSolverBody->mPosition.y, -486.31f, 0.05f);
    EXPECT_NEAR(body.mpSolverBody->mLinearVelocity.y, -16.0045f, 1e-3f);
    EXPECT_EQ(body.mpSolverBody->mPosition.x, 0.0f);
}

TEST(nPhysicsStep, ABodyGoneNonFiniteIsExcludedAndItsNeighbourStaysFinite) {
    PhysicsSceneRunner scene(2);
    nPhysics::RigidBody& broken = scene.addBox({0.0f, 0.0f, 0.0f, 0.0f}, 50.0f, 10.0f);
    nPhysics::RigidBody& neighbour = scene.addBox({0.0f, 90.0f, 0.0f, 0.0f}, 50.0f, 10.0f);
    scene.frame();
    broken.setRequestedLinearVelocity({std::numeric_limits<f32>::quiet_NaN(), 0.0f, 0.0f, 0.0f});
    scene.frames(10);
    EXPECT_NE(broken.mpFlags->mFlags & nPhysics::nBodyFlag::EXCLUDED, 0u);
    EXPECT_EQ(scene.system().excludedBodyNum(), 1u);
    const nPhysics::SolverBody& state = *neighbour.mpSolverBody;
    for (f32 value : {state.mPosition.x, state.mPosition.y, state.mLinearVelocity.y, state.mAngularVelocity.x}) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(nPhysicsStep, TheGamePoseBlendsTheLastTwoStepsAlongTheShorterArc) {
    const f32 root = std::sqrt(0.5f);
    const KxVector4 identity{0.0f, 0.0f, 0.0f, 1.0f};
    const KxVector4 quarter{0.0f, root, 0.0f, root};
    const KxVector4 negatedQuarter{0.0f, -root, 0.0f, -root};
    struct Case {
        KxVector4 mPrevious;
        KxVector4 mCurrent;
        f32 mFraction;
        KxVector4 mExpected;
    };
    const f32 eighth = std::sin(0.3926991f);
    const f32 eighthW = std::cos(0.3926991f);
    const Case cases[] = {
        {identity, quarter, 0.0f, identity},
        {identity, quarter, 1.0f, quarter},
        {identity, quarter, 0.5f, {0.0f, eighth, 0.0f, eighthW}},
        // Against -q the blend takes the short way: half way is -(eighth turn).
        {identity, negatedQuarter, 0.5f, {0.0f, -eighth, 0.0f, -eighthW}},
        // Nearly equal orientations give the current one.
        {identity, {0.0f, 1e-4f, 0.0f, 1.0f}, 0.25f, {0.0f, 1e-4f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const KxVector4 out = nPhysics::blendOrientation(c.mPrevious, c.mCurrent, c.mFraction);
        EXPECT_NEAR(out.x, c.mExpected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.mExpected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.mExpected.z, 1e-5f);
        EXPECT_NEAR(std::fabs(out.w), std::fabs(c.mExpected.w), 1e-5f);
        EXPECT_GE(out.x * c.mExpected.x + out.y * c.mExpected.y + out.w * c.mExpected.w, 0.0f);
    }
}

TEST(nPhysicsStep, TheGameReadsThePoseAtTheFrameFractionOfAStep) {
    PhysicsWorld world(1);
    world.main().mFps = 120.0f;  // half a step a frame
    nPhysics::RigidBody& body = world.activeBody();
    body.mpFlags->mFlags |= nPhysics::nBodyFlag::NO_GRAVITY;
    body.setRequestedLinearVelocity({10.0f, 0.0f, 0.0f, 0.0f});
    for (u32 i = 0; i < 7; ++i) world.frame();
    const System& system = world.system();
    world.system().applyRequests();
    const f32 fraction = system.interpolationFactor();
    const f32 end = body.mpSolverBody->mPosition.x;
    const f32 start = body.mpPoseStart->mPosition.x;
    EXPECT_GT(fraction, 0.0f);
    EXPECT_LT(fraction, 1.0f);
    EXPECT_NEAR(system.gamePose(body.mHandle).mPosition.x, start + (end - start) * fraction, 1e-3f);
    world.system().wakeThread();
    world.system().waitThread();
}

// ---- Islands ----

namespace {

nPhysics::Pair makePair(u32 a, u32 b, u32 points, u32 manifold) {
    nPhysics::Pair pair;
    pair.mBodyA = a;
    pair.mBodyB = b;
    pair.mPointNum = points;
    pair.mManifoldIndex = manifold;
    return pair;
}

nPhysics::JointEntry makeJoint(u32 a, u32 b, u32 handle) {
    nPhysics::JointEntry joint;
    joint.mSlotA = u16(a);
    joint.mSlotB = u16(b);
    joint.mFlags = 1;
    joint.mHandle = handle;
    return joint;
}

// Runs the island builder over `pairs` for the step's bodies 0 .. listNum-1.
struct IslandBench {
    explicit IslandBench(System& system) : mSystem(system) {}
    u32 build(const std::vector<nPhysics::Pair>& pairs, u32 listNum) {
        nPhysics::IslandBuildRecord& record = mSystem.islandBuild();
        const u32 previous = record.mIslandNum;
        mList.resize(listNum);
        for (u32 i = 0; i < listNum; ++i) mList[i] = i;
        mPairs = pairs;
        record = nPhysics::IslandBuildRecord{};
        record.mpPairs = mPairs.data();
        record.mPairNum = u32(mPairs.size());
        record.mBodyNum = mSystem.bodyMax();
        record.mFixedNum = mSystem.fixedMax();
        record.mpBodies = mList.data();
        record.mListNum = listNum;
        mIndices.assign(mSystem.slotNum() + 4, 0);
        record.mpIslandIndices = mIndices.data();
        record.mpIslands = &mSystem.island(0);
        record.mPreviousNum = previous;
        mPrevious.resize(256);
        for (u32 i = 0; i < 256; ++i) mPrevious[i] = mSystem.island(i);
        mScratch.assign(3 * 256, 0);
        record.mpPrevious = mPrevious.data();
        record.mpMatch = mScratch.data();
        record.mpLeaderMap = mScratch.data() + 256;
        record.mpHashes = mScratch.data() + 512;
        System::buildIslandsJob(mSystem, 0);
        return record.mIslandNum;
    }
    System& mSystem;
    std::vector<u32> mList;
    std::vector<nPhysics::Pair> mPairs;
    std::vector<u32> mIndices;
    std::vector<nPhysics::Island> mPrevious;
    std::vector<u32> mScratch;
};

}  // namespace

TEST(nPhysicsStep, IslandsGroupTouchingBodiesAndCarryTheirRecordsOver) {
    PhysicsWorld world(1);
    System& system = world.system();
    IslandBench bench(system);
    const u32 world0 = system.bodyMax();
    // 0 and 1 touch only the static world; 2-3 touch with no point; 4 is alone.
    const std::vector<nPhysics::Pair> pairs = {makePair(0, world0, 1, 0), makePair(1, world0, 1, 1),
                                               makePair(2, 3, 0, 2)};
    ASSERT_EQ(bench.build(pairs, 5), 1u);
    EXPECT_EQ(bench.mIndices[0], System::NO_ISLAND);
    EXPECT_EQ(bench.mIndices[1], System::NO_ISLAND);
    EXPECT_EQ(bench.mIndices[2], 0u);
    EXPECT_EQ(bench.mIndices[3], 0u);
    EXPECT_EQ(bench.mIndices[4], System::NO_ISLAND);
    EXPECT_EQ(system.island(0).mFlags, 1u);
    EXPECT_EQ(system.island(0).mMemberHash, (3u + 4u) * 2741u);
    system.island(0).mCalmSteps = 7;

    ASSERT_EQ(bench.build(pairs, 5), 1u);
    EXPECT_EQ(system.island(0).mAge, 1u);
    EXPECT_EQ(system.island(0).mFlags, 5u);
    EXPECT_EQ(system.island(0).mCalmSteps, 7u);

    // A body more: a new record, however much of the island stayed.
    std::vector<nPhysics::Pair> grown = pairs;
    grown.push_back(makePair(3, 4, 1, 3));
    ASSERT_EQ(bench.build(grown, 5), 1u);
    EXPECT_EQ(system.island(0).mAge, 0u);
    EXPECT_EQ(system.island(0).mFlags, 1u);
    EXPECT_EQ(system.island(0).mCalmSteps, 0u);
}

// ---- Levels and batches ----

namespace {

struct BatchBench {
    explicit BatchBench(System& system) : mSystem(system) {}
    void build(std::vector<nPhysics::Pair> pairs, std::vector<nPhysics::JointEntry> joints, std::vector<u32> touched,
               u32 workers) {
        mPairs = std::move(pairs);
        mJoints = std::move(joints);
        mStatic = std::move(touched);
        const u32 n = mSystem.slotNum();
        mNeighbours.assign(n, nPhysics::NeighbourRecord{});
        mCounts.assign(n, 0);
        mLevels.assign(n, 0);
        mContactEntries.assign(2 * mSystem.initParam().mPairMax + 64, nPhysics::BatchEntry{});
        mJointEntries.assign(2 * mSystem.initParam().mJointMax + 64, nPhysics::BatchEntry{});
        mContactCounts.assign(System::BATCH_COUNT_MAX, 0xFFFFFFFF);
        mJointCounts.assign(System::BATCH_COUNT_MAX, 0xFFFFFFFF);
        mGroups.assign(System::GROUP_MAX, 0);
        nPhysics::BatchBuildRecord& r = mSystem.batchBuild();
        r = nPhysics::BatchBuildRecord{};
        r.mpNeighbours = mNeighbours.data();
        r.mpNeighbourCounts = mCounts.data();
        r.mpPairs = mPairs.data();
        r.mPairNum = u32(mPairs.size());
        r.mpJoints = mJoints.data();
        r.mJointNum = u32(mJoints.size());
        r.mpStaticPairs = mStatic.data();
        r.mStaticPairNum = u32(mStatic.size());
        r.mpLevels = mLevels.data();
        r.mWorkerNum = workers;
        r.mBodyNum = mSystem.bodyMax();
        r.mFixedNum = mSystem.fixedMax();
        r.mManifoldNum = mSystem.initParam().mPairMax;
        r.mpContactEntries = mContactEntries.data();
        r.mContactEntryMax = u32(mContactEntries.size());
        r.mpContactCounts = mContactCounts.data();
        r.mpJointEntries = mJointEntries.data();
        r.mJointEntryMax = u32(mJointEntries.size());
        r.mpJointCounts = mJointCounts.data();
        r.mCountMax = System::BATCH_COUNT_MAX;
        r.mpGroupBatchCounts = mGroups.data();
        System::buildBatchesJob(mSystem, 0);
    }
    const nPhysics::BatchBuildRecord& record() { return mSystem.batchBuild(); }
    // The count lists' length: up to the first untouched word.
    u32 countListLength(const std::vector<u32>& counts) const {
        u32 length = 0;
        while (length < counts.size() && counts[length] != 0xFFFFFFFF) ++length;
        return length;
    }

    System& mSystem;
    std::vector<nPhysics::Pair> mPairs;
    std::vector<nPhysics::JointEntry> mJoints;
    std::vector<u32> mStatic;
    std::vector<nPhysics::NeighbourRecord> mNeighbours;
    std::vector<u8> mCounts;
    std::vector<s8> mLevels;
    std::vector<nPhysics::BatchEntry> mContactEntries;
    std::vector<nPhysics::BatchEntry> mJointEntries;
    std::vector<u32> mContactCounts;
    std::vector<u32> mJointCounts;
    std::vector<u32> mGroups;
};

}  // namespace

TEST(nPhysicsStep, LevelsCountJointsFromTheWorldAndContactsFromTheGround) {
    PhysicsWorld world(1);
    System& system = world.system();
    const u32 world0 = system.bodyMax();
    BatchBench bench(system);
    // A chain hung from the static world, and a stack of boxes on the ground.
    bench.build({makePair(10, world0, 1, 0), makePair(10, 11, 1, 1), makePair(11, 12, 1, 2)},
                {makeJoint(0, world0, 0), makeJoint(1, 0, 1), makeJoint(2, 1, 2)}, {10}, 1);
    const std::vector<s8> chain = {bench.mLevels[0], bench.mLevels[1], bench.mLevels[2]};
    EXPECT_EQ(chain, (std::vector<s8>{-128, -127, -126}));
    const std::vector<s8> stack = {bench.mLevels[10], bench.mLevels[11], bench.mLevels[12]};
    EXPECT_EQ(stack, (std::vector<s8>{0, 1, 2}));
    EXPECT_EQ(bench.mLevels[20], 127);
    // One worker: every constraint of the first group in one batch each list.
    EXPECT_EQ(bench.record().mGroupNum, 1u);
    EXPECT_EQ(bench.mGroups[0], 1u);
    EXPECT_EQ(bench.mContactCounts[0], 3u);
    EXPECT_EQ(bench.mJointCounts[0], 3u);
}

TEST(nPhysicsStep, BatchesShareNoMovableBodyAndStayWithinTheirTarget) {
    struct Case {
        u32 mWorkers;
        u32 mBodies;
    };
    for (const Case c : {Case{1, 60}, Case{2, 60}, Case{4, 90}, Case{4, 8}}) {
        PhysicsWorld world(1);
        System& system = world.system();
        const u32 world0 = system.bodyMax();
        std::vector<nPhysics::Pair> pairs;
        std::vector<u32> touched;
        // A row of bodies, each touching its neighbour, every third the ground;
        // one pair without points and one between two sleeping bodies.
        for (u32 i = 0; i + 1 < c.mBodies; ++i) pairs.push_back(makePair(i, i + 1, 1, u32(pairs.size())));
        for (u32 i = 0; i < c.mBodies; i += 3) {
            pairs.push_back(makePair(i, world0, 2, u32(pairs.size())));
            touched.push_back(i);
        }
        pairs.push_back(makePair(0, 2, 0, u32(pairs.size())));
        nPhysics::Pair sleeping = makePair(1, 3, 1, u32(pairs.size()));
        sleeping.mFlagsA = sleeping.mFlagsB = nPhysics::nBodyFlag::ASLEEP;
        pairs.push_back(sleeping);
        std::vector<nPhysics::JointEntry> joints;
        for (u32 i = 0; i + 2 < c.mBodies; i += 2) joints.push_back(makeJoint(i, i + 2, u32(joints.size())));
        BatchBench bench(system);
        bench.build(pairs, joints, touched, c.mWorkers);
        const nPhysics::BatchBuildRecord& r = bench.record();
        const u32 d = c.mWorkers == 1 ? 1 : 3 * c.mWorkers / 2;
        const u32 tc = std::max<u32>(u32(pairs.size()) / d, 8);
        const u32 tj = std::max<u32>(u32(joints.size()) / d, 8);
        const u32 length = bench.countListLength(bench.mContactCounts);
        ASSERT_EQ(length, bench.countListLength(bench.mJointCounts)) << c.mWorkers;
        ASSERT_EQ(length, r.mBatchNum);
        u32 batch = 0, contactAt = 0, jointAt = 0, solvedContacts = 0;
        for (u32 g = 0; g < r.mGroupNum; ++g) {
            std::vector<u32> owner(system.slotNum(), 0xFFFFFFFF);
            for (u32 k = 0; k < bench.mGroups[g]; ++k, ++batch) {
                EXPECT_LE(bench.mContactCounts[batch], tc + 1);
                EXPECT_LE(bench.mJointCounts[batch], tj + 1);
                auto claim = [&](const nPhysics::BatchEntry& entry) {
                    for (u32 body : {u32(entry.mBodyA), u32(entry.mBodyB)}) {
                        if (body >= system.bodyMax()) continue;
                        EXPECT_TRUE(owner[body] == 0xFFFFFFFF || owner[body] == k)
                            << "body " << body << " in two batches of group " << g;
                        owner[body] = k;
                    }
                };
                for (u32 i = 0; i < bench.mContactCounts[batch]; ++i) claim(bench.mContactEntries[contactAt + i]);
                for (u32 i = 0; i < bench.mJointCounts[batch]; ++i) claim(bench.mJointEntries[jointAt + i]);
                contactAt += bench.mContactCounts[batch];
                jointAt += bench.mJointCounts[batch];
                solvedContacts += bench.mContactCounts[batch];
            }
        }
        // Every pair with points and an awake body is solved exactly once.
        EXPECT_EQ(solvedContacts, u32(pairs.size()) - 2) << c.mWorkers;
        EXPECT_EQ(jointAt, u32(joints.size()));
    }
}

// ---- Sleep, wake, notifications and tasks ----

namespace {

struct CountingListener : nPhysics::RigidBody::ContactListener, nPhysics::RigidBody::StateListener {
    std::atomic<u32> mBegun{0};
    std::atomic<u32> mLasting{0};
    std::atomic<u32> mEnded{0};
    std::atomic<u32> mStaticBegun{0};
    std::atomic<u32> mWakes{0};
    void onContactBegin(nPhysics::ContactReport& report) override {
        ++mBegun;
        if (report.mpBodyB == nullptr) ++mStaticBegun;
    }
    void onContactPersist(nPhysics::ContactReport&) override { ++mLasting; }
    void onContactEnd(nPhysics::RigidBody::ContactEnd&) override { ++mEnded; }
    void onSleep(nPhysics::RigidBody&) override {}
    void onWake(nPhysics::RigidBody&) override { ++mWakes; }
};

void countCallback(void* user, void*) { ++*static_cast<std::atomic<u32>*>(user); }

}  // namespace

TEST(nPhysicsStep, APairOfOneStepBeginsAndEndsOnceAndAStaticPairHasNoBodyB) {
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
        PhysicsSceneRunner scene(machine.mProcessors, {}, &floor);
        nPhysics::RigidBody& a = scene.addSphere({0.0f, 500.0f, 0.0f, 0.0f}, 20.0f, 5.0f);
        nPhysics::RigidBody& b = scene.addSphere({30.0f, 500.0f, 0.0f, 0.0f}, 20.0f, 5.0f);
        nPhysics::RigidBody& resting = scene.addSphere({-200.0f, 19.9f, 0.0f, 0.0f}, 20.0f, 5.0f);
        CountingListener listenerA, listenerB, listenerRest;
        std::atomic<u32> callbacks{0};
        a.mpContactListener = &listenerA;
        b.mpContactListener = &listenerB;
        resting.mpContactListener = &listenerRest;
        a.mContactUserData = &callbacks;
        a.mOnContactBegin = a.mOnContactEnd = countCallback;
        for (nPhysics::RigidBody* body : {&a, &b}) body->mpFlags->mFlags |= nPhysics::nBodyFlag::NO_GRAVITY;
        scene.frame();
        b.setRequestedPosition({3000.0f, 500.0f, 0.0f, 0.0f});
        scene.frames(5);
        for (CountingListener* listener : {&listenerA, &listenerB}) {
            EXPECT_EQ(listener->mBegun.load(), 1u) << machine.mThreads;
            EXPECT_EQ(listener->mLasting.load(), 0u) << machine.mThreads;
            EXPECT_EQ(listener->mEnded.load(), 1u) << machine.mThreads;
        }
        EXPECT_EQ(callbacks.load(), 2u);
        EXPECT_EQ(listenerRest.mStaticBegun.load(), 1u) << machine.mThreads;
        EXPECT_GE(listenerRest.mLasting.load(), 4u) << machine.mThreads;
    }
}

TEST(nPhysicsStep, CalmBodiesSleepAndAWakeRequestWakesTheirIsland) {
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    PhysicsSceneRunner scene(2, {}, &floor);
    System& system = scene.system();
    nPhysics::RigidBody& lone = scene.addBox({-250.0f, 49.9f, 0.0f, 0.0f}, 50.0f, 10.0f);
    nPhysics::RigidBody& bottom = scene.addBox({150.0f, 49.9f, 0.0f, 0.0f}, 50.0f, 10.0f);
    nPhysics::RigidBody& top = scene.addBox({150.0f, 149.8f, 0.0f, 0.0f}, 50.0f, 10.0f);
    CountingListener listenerBottom, listenerTop;
    bottom.setStateListener(&listenerBottom);
    top.setStateListener(&listenerTop);
    bool loneSlept = false, stackSlept = false;
    for (u32 frame = 0; frame < 600 && !(loneSlept && stackSlept); ++frame) {
        scene.frame();
        if (!loneSlept && (lone.mpFlags->mFlags & nPhysics::nBodyFlag::ASLEEP) != 0) {
            loneSlept = true;
            // A body in no island sleeps on the step its rest count reaches 120.
            EXPECT_EQ(system.islandIndex(lone.mHandle), System::NO_ISLAND);
            EXPECT_EQ(lone.mpMotion->restCount(), 120u);
        }
        if (!stackSlept && (top.mpFlags->mFlags & nPhysics::nBodyFlag::ASLEEP) != 0) {
            stackSlept = true;
            const nPhysics::Island& island = system.island(system.islandIndex(top.mHandle));
            EXPECT_NE(system.islandIndex(top.mHandle), System::NO_ISLAND);
            EXPECT_EQ(system.islandIndex(top.mHandle), system.islandIndex(bottom.mHandle));
            EXPECT_EQ(island.mCalmSteps, 120u);
            EXPECT_NE(island.mFlags & 0x2, 0u);
            EXPECT_NE(bottom.mpFlags->mFlags & nPhysics::nBodyFlag::ASLEEP, 0u) << "the island sleeps as one";
        }
    }
    ASSERT_TRUE(loneSlept && stackSlept);
    const u32 wakesBefore = listenerTop.mWakes.load();
    top.setPendingFlags(0, nPhysics::nBodyFlag::ASLEEP);
    system.applyRequests();
    EXPECT_EQ(top.mpFlags->mFlags & nPhysics::nBodyFlag::ASLEEP, 0u);
    EXPECT_EQ(bottom.mpFlags->mFlags & nPhysics::nBodyFlag::ASLEEP, 0u);
    EXPECT_EQ(listenerBottom.mWakes.load(), 1u);
    EXPECT_EQ(listenerTop.mWakes.load(), wakesBefore) << "the requester changed its own flags";
    EXPECT_NE(lone.mpFlags->mFlags & nPhysics::nBodyFlag::ASLEEP, 0u);
    EXPECT_EQ(system.island(system.islandIndex(top.mHandle)).mCalmSteps, 0u);
    system.wakeThread();
    system.waitThread();
}

TEST(nPhysicsStep, StepTasksRunOnceAfterEveryStep) {
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        System& system = world.system();
        world.activeBody();
        std::atomic<u32> runs[3] = {};
        for (std::atomic<u32>& counter : runs) {
            ASSERT_TRUE(system.addStepTask([](void* counter) { ++*static_cast<std::atomic<u32>*>(counter); }, &counter));
        }
        for (u32 i = 0; i < 5; ++i) world.frame();
        for (std::atomic<u32>& counter : runs) EXPECT_EQ(counter.load(), 5u) << machine.mThreads;
        system.clearStepTasks();
        world.frame();
        for (std::atomic<u32>& counter : runs) EXPECT_EQ(counter.load(), 5u);
    }
}
