// The broad phase inside System::step: stages on 1, 2 and 4 workers, the
// pair list that persists between steps, phantoms and their requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/system/KxErrorReporter.h"
#include "physics/rigid/PhysicsStageWorld.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsContact.h"
#include "physics/rigid/nPhysicsPairMerge.h"

using nPhysics::System;

namespace {

constexpr KxVector4 kStageUnitLo{0.0f, 0.0f, 0.0f, 0.0f};
constexpr KxVector4 kStageUnitHi{1.0f, 1.0f, 1.0f, 0.0f};

KxVector4 stageShifted(const KxVector4& v, f32 x) { return {v.x + x, v.y, v.z, 0.0f}; }

// Boxes ten units long, so that a row's neighbours touch after quantisation
// and the next but one stay apart.
KxVector4 stageRowLo(u32 i) { return {10.0f * f32(i), 0.0f, 0.0f, 0.0f}; }
KxVector4 stageRowHi(u32 i) { return {10.0f * f32(i + 1), 1.0f, 1.0f, 0.0f}; }

// The position of the pair of two slots in the persistent list; the count when absent.
u32 stagePairIndex(System& system, u32 a, u32 b) {
    const u32 key = nPhysics::pairKey(std::min(a, b), std::max(a, b));
    for (u32 i = 0; i < system.persistentPairNum(); ++i) {
        if (system.persistentPairs()[i].mKey == key) return i;
    }
    return system.persistentPairNum();
}

void printFatalStageMessage(const char* message, void*) { std::fputs(message, stderr); }

}  // namespace

TEST(nPhysicsBroadPhaseStages, StepsPairTouchingBodiesOnEveryMachine) {
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsStageWorld world(machine.mProcessors);
        const u32 a = world.addBox(kStageUnitLo, kStageUnitHi);
        world.step();
        EXPECT_EQ(world.system().pairNum(), 0u) << "one body makes no pair";
        EXPECT_EQ(world.system().sweepNum(), 1u) << "the sweep still runs";
        const u32 b = world.addBox(stageShifted(kStageUnitLo, 1.0f), stageShifted(kStageUnitHi, 1.0f));
        world.addBox(stageShifted(kStageUnitLo, 5.0f), stageShifted(kStageUnitHi, 5.0f));
        world.step();
        ASSERT_EQ(world.system().pairNum(), 1u) << machine.mProcessors;
        const nPhysics::Pair& pair = world.system().persistentPairs()[0];
        EXPECT_EQ(pair.mBodyA, a);
        EXPECT_EQ(pair.mBodyB, b);
        EXPECT_EQ(pair.mKey, nPhysics::pairKey(a, b));
        EXPECT_EQ(world.system().sweepAxis(), 0u) << "the boxes spread along x";
        EXPECT_EQ(world.system().sweepNum(), 3u);
        const u32 depth = world.system().arena().depth();
        world.step();
        EXPECT_EQ(world.system().arena().depth(), depth) << "a step gives back what it takes";
    }
}

TEST(nPhysicsBroadPhaseStages, BodiesOutOfTheWorldBoxStopAndTakeNoPart) {
    const f32 nan = std::nanf("");
    struct OutCase {
        const char* mName;
        KxVector4 mLo;
        KxVector4 mHi;
        bool mOut;
    };
    const OutCase cases[] = {
        {"maximum exactly on the world box", {39999.0f, 0, 0, 0}, {40000.0f, 1, 1, 0}, false},
        {"half a unit past it", {39999.0f, 0, 0, 0}, {40000.5f, 1, 1, 0}, true},
        {"not finite", {nan, 0, 0, 0}, {40000.0f, 1, 1, 0}, true},
    };
    for (const OutCase& c : cases) {
        PhysicsStageWorld world(2);
        System& system = world.system();
        const u32 probe = world.addBox(c.mLo, c.mHi);
        world.addBox({39999.5f, 0, 0, 0}, {39999.8f, 1, 1, 0});
        system.solverBody(probe).mLinearVelocity = {1.0f, 2.0f, 3.0f, 0.0f};
        system.solverBody(probe).mAngularVelocity = {4.0f, 5.0f, 6.0f, 0.0f};
        world.step();
        const bool stopped = system.solverBody(probe).mLinearVelocity.x == 0.0f &&
                             system.solverBody(probe).mAngularVelocity.z == 0.0f;
        EXPECT_EQ(stopped, c.mOut) << c.mName;
        EXPECT_EQ((system.flags(probe).mFlags & nPhysics::nBodyFlag::LEFT_WORLD) != 0, c.mOut) << c.mName;
        EXPECT_EQ(system.pairNum(), c.mOut ? 0u : 1u) << c.mName;
        EXPECT_EQ(system.sweepNum(), c.mOut ? 1u : 2u) << c.mName;
    }
}

TEST(nPhysicsBroadPhaseStages, PairsKeepTheirManifoldsFromStepToStep) {
    PhysicsStageWorld world(6);
    System& system = world.system();
    for (u32 i = 0; i < 6; ++i) world.addBox(kStageUnitLo, kStageUnitHi);
    world.step();
    ASSERT_EQ(system.persistentPairNum(), 15u) << "six boxes on one spot";
    system.clearWorld();
    std::vector<u32> slots;
    for (u32 i = 0; i < 6; ++i) {
        slots.push_back(world.addBox(stageRowLo(i), stageRowHi(i)));
    }
    world.step();
    ASSERT_EQ(system.persistentPairNum(), 5u) << "a row of six touching boxes";
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(system.persistentPairs()[i].mManifoldIndex, i) << "after clearWorld, in list order";
    }
    const u32 middle = stagePairIndex(system, slots[2], slots[3]);
    ASSERT_LT(middle, 5u);
    const u32 manifold = system.persistentPairs()[middle].mManifoldIndex;
    system.persistentPairs()[middle].mReportNum = 7;
    system.flags(slots[3]).mFlags |= 0x40;
    world.step();
    ASSERT_EQ(system.persistentPairNum(), 5u);
    EXPECT_EQ(system.endedPairNum(), 0u);
    EXPECT_EQ(system.firstTimePairNum(), 0u);
    const nPhysics::Pair& lasting = system.persistentPairs()[stagePairIndex(system, slots[2], slots[3])];
    EXPECT_EQ(lasting.mManifoldIndex, manifold);
    EXPECT_EQ(lasting.mReportNum, 7u) << "even when a body's flags changed";
    EXPECT_EQ((slots[2] < slots[3] ? lasting.mFlagsB : lasting.mFlagsA) & 0x40u, 0x40u) << "the flags are this step's";

    // The first box leaves the row and lands on the last: one pair ends, one starts.
    world.setBox(slots[0], stageRowLo(6), stageRowHi(6));
    world.step();
    ASSERT_EQ(system.persistentPairNum(), 5u);
    EXPECT_EQ(system.endedPairNum(), 1u);
    EXPECT_EQ(system.firstTimePairNum(), 1u);
    std::set<u32> manifolds;
    for (u32 i = 0; i < 5; ++i) manifolds.insert(system.persistentPairs()[i].mManifoldIndex);
    EXPECT_EQ(manifolds, (std::set<u32>{0, 1, 2, 3, 4})) << "the ended pair's manifold went to the new one";
    const std::vector<u32> keys = world.pairKeys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(nPhysicsBroadPhaseStages, AStepWithoutBodiesEndsEveryPair) {
    System::InitParam twoBodies;
    twoBodies.mBodyMax = 2;  // the new bodies take the old slots
    PhysicsStageWorld world(2, twoBodies);
    System& system = world.system();
    const u32 first[] = {world.addBox(kStageUnitLo, kStageUnitHi), world.addBox(kStageUnitLo, kStageUnitHi)};
    world.step();
    ASSERT_EQ(system.persistentPairNum(), 1u);
    system.persistentPairs()[0].mReportNum = 7;
    for (const u32 slot : first) ASSERT_TRUE(system.body(slot).requestRemove());
    world.step();
    EXPECT_EQ(system.persistentPairNum(), 0u);

    const u32 again[] = {world.addBox(kStageUnitLo, kStageUnitHi), world.addBox(kStageUnitLo, kStageUnitHi)};
    ASSERT_EQ(std::set<u32>(std::begin(again), std::end(again)), std::set<u32>(std::begin(first), std::end(first)));
    world.step();
    ASSERT_EQ(system.persistentPairNum(), 1u);
    EXPECT_EQ(system.firstTimePairNum(), 1u) << "the new bodies' pair starts afresh";
    EXPECT_EQ(system.persistentPairs()[0].mReportNum, 0u);
}

TEST(nPhysicsBroadPhaseStages, AFieldGivesTheSamePairListOnEveryMachineAndRun) {
    System::InitParam param;
    param.mBodyMax = 1000;
    param.mPairMax = 20000;
    std::vector<u8> first;
    for (int run = 0; run < 2; ++run) {
        for (const PhysicsMachine& machine : kPhysicsMachines) {
            PhysicsStageWorld world(machine.mProcessors, param);
            addPhysicsStageField(world, 1000, 41);
            world.step();
            ASSERT_EQ(world.system().lostPairNum(), 0u);
            const std::vector<u8> bytes = world.pairBytes();
            if (first.empty()) {
                first = bytes;
                const std::vector<u32> expected = world.scannedPairKeys(1000);
                EXPECT_GT(expected.size(), 1000u);
                EXPECT_EQ(world.pairKeys(), expected) << "what a scan of every pair finds";
            }
            EXPECT_EQ(bytes, first) << "run " << run << ", " << machine.mThreads << " workers";
        }
    }
}

TEST(nPhysicsBroadPhaseStages, PairsPastTheirAreaOrThePairCapacityAreCounted) {
    struct CapCase {
        u32 mProcessors;
        u32 mPairMax;
    };
    for (const CapCase& c : {CapCase{1, 4}, CapCase{6, 4}, CapCase{2, 0}}) {
        System::InitParam param;
        param.mPairMax = c.mPairMax;
        PhysicsStageWorld world(c.mProcessors, param);
        for (u32 i = 0; i < 12; ++i) world.addBox(kStageUnitLo, kStageUnitHi);
        // A phantom of kind 0 sits at the origin, on all twelve; its job's area holds 8.
        nPhysics::Phantom phantom;
        phantom.mEnabled = 1;
        phantom.mFilter.mGroups[2] = phantom.mFilter.mGroups[3] = phantom.mFilter.mMasks[2] = phantom.mFilter.mMasks[3] = 1;
        ASSERT_TRUE(world.system().addPhantom(phantom));
        world.step();
        EXPECT_EQ(world.system().pairNum(), c.mPairMax) << c.mProcessors << " " << c.mPairMax;
        EXPECT_EQ(world.system().phantomPairNum(), 8u) << c.mProcessors << " " << c.mPairMax;
        EXPECT_EQ(world.system().pairNum() + world.system().lostPairNum(), 66u + 4u) << "12 boxes on one spot";
        world.system().removePhantom(phantom);
        world.system().applyRequests();
        const std::vector<u32> keys = world.pairKeys();
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
}

namespace {

struct StagePhantomLog {
    u32 mPreSteps = 0;
    u32 mContacts = 0;
    u32 mPostSteps = 0;
    u32 mLastBody = 0xFFFF;
};

void stagePhantomPreStep(void* user, void* again) {
    EXPECT_EQ(user, again);
    ++static_cast<StagePhantomLog*>(user)->mPreSteps;
}

void stagePhantomContact(void* user, nPhysics::RigidBody& body, const void* contact) {
    auto* log = static_cast<StagePhantomLog*>(user);
    ++log->mContacts;
    log->mLastBody = body.mHandle;
    EXPECT_LT(static_cast<const nPhysics::Contact*>(contact)->separation(), 0.0f);
}

void stagePhantomPostStep(void* user) { ++static_cast<StagePhantomLog*>(user)->mPostSteps; }

bool stageOverlappingSpheres(const nPhysics::ShapeSlot&, const nPhysics::ShapeSlot& b, nPhysics::Contact& out) {
    out.mPointA.w = b.mData[0].x < 10.0f ? -0.5f : 0.5f;
    return true;
}

void stagePhantomSetUp(nPhysics::Phantom& phantom, StagePhantomLog& log) {
    phantom.mFilter.mGroups[2] = phantom.mFilter.mGroups[3] = phantom.mFilter.mMasks[2] = phantom.mFilter.mMasks[3] = 1;
    phantom.mpUserData = &log;
    phantom.mOnPreStep = stagePhantomPreStep;
    phantom.mOnContact = stagePhantomContact;
    phantom.mOnPostStep = stagePhantomPostStep;
    phantom.mEnabled = 1;
}

// Gives the sphere pair back its shipped routine even when a check fails early.
struct StageSphereRoutineGuard {
    StageSphereRoutineGuard() {
        nPhysics::setShapePairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE,
                                      stageOverlappingSpheres);
    }
    ~StageSphereRoutineGuard() {
        nPhysics::setShapePairRoutine(nPhysics::nShapeKind::SPHERE, nPhysics::nShapeKind::SPHERE,
                                      nPhysics::collideSphereSphere);
    }
};

}  // namespace

TEST(nPhysicsBroadPhaseStages, PhantomsComeThroughRequestsAndReportWhatTheyTouch) {
    const StageSphereRoutineGuard routines;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsStageWorld world(machine.mProcessors);
        System& system = world.system();
        const u32 near = world.addBox(kStageUnitLo, kStageUnitHi);
        const u32 far = world.addBox({20, 0, 0, 0}, {21, 1, 1, 0});
        world.addBox({60, 0, 0, 0}, {61, 1, 1, 0});
        for (u32 slot : {near, far}) {
            nPhysics::BodyShapeList& shapes = system.worldShapes(slot);
            shapes.mShapeNum = 1;
            shapes.mShapes[0].setSphere(KxSphere{{slot == near ? 0.5f : 20.5f, 0.5f, 0.5f}, 0.5f});
        }
        StagePhantomLog log;
        nPhysics::Phantom phantom;
        stagePhantomSetUp(phantom, log);
        nPhysics::ShapeSlot shape;
        shape.setSphere(KxSphere{{10.0f, 0.5f, 0.5f}, 11.0f});
        phantom.setPendingShape(shape);
        ASSERT_TRUE(system.addPhantom(phantom));
        EXPECT_FALSE(system.addPhantom(phantom)) << "queued once";
        world.step();
        EXPECT_EQ(system.phantomNum(), 1u);
        EXPECT_EQ(phantom.mShape.mKind, nPhysics::nShapeKind::SPHERE) << "the pending shape is taken";
        EXPECT_EQ(log.mPreSteps, 1u);
        EXPECT_EQ(system.phantomPairNum(), 2u) << "both boxes under the sphere's bounds";
        EXPECT_EQ(log.mContacts, 1u) << "only the contact below 0 is told";
        EXPECT_EQ(log.mLastBody, near);
        EXPECT_EQ(log.mPostSteps, 1u);

        phantom.mFilter.mGroups[3] = phantom.mFilter.mMasks[3] = 0;
        world.step();
        EXPECT_EQ(system.phantomPairNum(), 0u) << "a failing filter pairs nothing";
        EXPECT_EQ(log.mPostSteps, 2u);

        ASSERT_TRUE(system.removePhantom(phantom));
        world.step();
        EXPECT_EQ(system.phantomNum(), 0u);
        EXPECT_FALSE(system.holdsPhantom(phantom));
        EXPECT_EQ(log.mPreSteps, 2u) << "a removed phantom is left out";
    }
}

TEST(nPhysicsBroadPhaseStages, APhantomCountingDownIsDisabledTheStepAfterItReachesZero) {
    PhysicsStageWorld world(2);
    System& system = world.system();
    world.addBox(kStageUnitLo, kStageUnitHi);
    StagePhantomLog log;
    nPhysics::Phantom phantom;
    stagePhantomSetUp(phantom, log);
    phantom.mShape.setSphere(KxSphere{{0.5f, 0.5f, 0.5f}, 1.0f});
    phantom.mFlags = nPhysics::Phantom::COUNTDOWN_RUNS;
    phantom.mCountdown = 1;
    ASSERT_TRUE(system.addPhantom(phantom));
    const struct {
        u32 mCountdown;
        u8 mEnabled;
        u32 mPostSteps;
        u32 mPairs;
    } steps[] = {{0, 1, 1, 1}, {0, 0, 2, 1}, {0, 0, 2, 0}};
    for (const auto& expected : steps) {
        world.step();
        EXPECT_EQ(phantom.mCountdown, expected.mCountdown);
        EXPECT_EQ(phantom.mEnabled, expected.mEnabled);
        EXPECT_EQ(log.mPostSteps, expected.mPostSteps) << "the callback runs on the disabling step too";
        EXPECT_EQ(system.phantomPairNum(), expected.mPairs);
    }
    ASSERT_TRUE(system.removePhantom(phantom));
    system.applyRequests();
}

TEST(nPhysicsBroadPhaseStages, AStepTakesAtMostItsPhantomCapacity) {
    PhysicsStageWorld world(2);
    System& system = world.system();
    world.addBox(kStageUnitLo, kStageUnitHi);
    std::vector<nPhysics::Phantom> phantoms(System::PHANTOM_MAX + 3);
    for (nPhysics::Phantom& phantom : phantoms) {
        phantom.mEnabled = 1;
        phantom.mFilter.mGroups[2] = phantom.mFilter.mGroups[3] = 1;
        phantom.mFilter.mMasks[2] = phantom.mFilter.mMasks[3] = 1;
        ASSERT_TRUE(system.addPhantom(phantom));
    }
    world.step();
    EXPECT_EQ(system.phantomNum(), System::PHANTOM_MAX + 3);
    EXPECT_EQ(system.skippedPhantomNum(), 3u);
    EXPECT_EQ(system.phantomPairNum(), System::PHANTOM_MAX) << "kind 0 sits at the origin, on the box";
    for (nPhysics::Phantom& phantom : phantoms) system.removePhantom(phantom);
    system.applyRequests();
    EXPECT_EQ(system.phantomNum(), 0u);
}

TEST(nPhysicsBroadPhaseStagesDeathTest, AJobWithAWrongAxisEndsTheProgram) {
    kxSetFatalErrorCallback(printFatalStageMessage, nullptr);
    PhysicsWorld world(1);
    System& system = world.system();
    nPhysics::BodyPairJob pairs[1];
    pairs[0].mAxis = 3;
    nPhysics::PhantomPairJob phantoms[1];
    phantoms[0].mAxis = 3;
    nPhysics::QuantizeRecord quantise[1];
    quantise[0].mAxis = 3;
    const struct {
        void* mpRecords;
        System::Job mJob;
        const char* mMessage;
    } cases[] = {
        {quantise, System::quantizeJob, "quantize aabb function variance error = 3\\."},
        {pairs, System::detectPairJob, "detect pair function variance error = 3\\."},
        {phantoms, System::detectPhantomPairJob, "detect phantom pair function variance error = 3\\."},
    };
    for (const auto& c : cases) {
        system.setJobContext(c.mpRecords);
        EXPECT_DEATH(c.mJob(system, 0), c.mMessage);
    }
    system.setJobContext(nullptr);
}
