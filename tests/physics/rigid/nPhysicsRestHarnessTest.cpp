// One thread runs what a step runs for one body, prepared by hand: gravity,
// the world shapes, the static-contact stage, the narrow phase, the contact
// kernels and the integrator. A box dropped onto the floor mesh must come to
// rest on it without sinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PhysicsFloorScene.h"
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

namespace {

// The row-vector frame of a pose: p' = p R + T.
KxMatrix44 harnessFrame(const SolverBody& body) {
    const KxVector4& q = body.mOrientation;
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m.m[0][1] = 2.0f * (q.x * q.y + q.z * q.w);
    m.m[0][2] = 2.0f * (q.x * q.z - q.y * q.w);
    m.m[1][0] = 2.0f * (q.x * q.y - q.z * q.w);
    m.m[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m.m[1][2] = 2.0f * (q.y * q.z + q.x * q.w);
    m.m[2][0] = 2.0f * (q.x * q.z + q.y * q.w);
    m.m[2][1] = 2.0f * (q.y * q.z - q.x * q.w);
    m.m[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    m.m[3][0] = body.mPosition.x;
    m.m[3][1] = body.mPosition.y;
    m.m[3][2] = body.mPosition.z;
    return m;
}

struct RestHarness {
    static constexpr u32 kBody = 0;

    RestHarness() : mWorldSlot(mScene.system().bodyMax()) {
        System& system = mScene.system();
        KxOBB box;
        box.coord = KxMatrix44::identity();
        box.extent = {2.0f, 2.0f, 2.0f, 0.0f};
        mLocal.mShapeNum = 1;
        mLocal.mTypeMask = BodyShapeList::RESET_TYPE_MASK;
        mLocal.mAttributeMask = BodyShapeList::RESET_ATTRIBUTE_MASK;
        mLocal.mShapes[0].setBox(box);
        // A cube of side 4 and unit mass, its bottom 1 unit above the floor.
        SolverBody& body = mBodies[0];
        body.mPosition = {4.3f, 3.0f, 4.6f, 0.0f};
        body.mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
        body.setLevel(0);
        body.mMaterial = {1.0f, 0.5f, 0.3f, 1.0f};
        for (u32 row = 0; row < 3; ++row) {
            body.mInvInertia[row] = {row == 0 ? 0.375f : 0.0f, row == 1 ? 0.375f : 0.0f, row == 2 ? 0.375f : 0.0f,
                                 0.0f};
        }
        mBodies[1] = system.solverBody(mWorldSlot);
        mMotion.mMotionLimits = {100.0f, 1.0f, 1.0f, 1.0f};
        const System::Tuning& tuning = system.tuning();
        mIntegration.mSlow = {tuning.mSlowLinearDamping, tuning.mSlowLinearSpeedSquared, tuning.mSlowAngularDamping,
                              tuning.mSlowAngularSpeedSquared};
        mIntegration.mRest = {tuning.mRestLimits[0], tuning.mRestLimits[1], tuning.mRestLimits[2],
                              tuning.mRestLimits[3]};
        mParam.mLevelMassScale = tuning.mLevelMassScale;
        mParam.mFrictionCurve = tuning.mFrictionCurve;
        mStates.resize(system.slotNum());
        mManifolds.resize(1);
        system.flags(kBody).mFlags = 0;
    }

    u32& flags() { return mScene.system().flags(kBody).mFlags; }

    void step() {
        System& system = mScene.system();
        SolverBody& body = mBodies[0];
        const KxVector4& gravity = system.tuning().mGravityPerStep;
        body.mLinearVelocity = {body.mLinearVelocity.x + gravity.x, body.mLinearVelocity.y + gravity.y,
                                body.mLinearVelocity.z + gravity.z, body.mLinearVelocity.w};
        mLocal.toWorld(system.worldShapes(kBody), harnessFrame(body));

        const BoxRecord box = mScene.boxOf(kBody, flags());
        Pair emitted;
        u32 touched = 0;
        StaticContactJobRecord staticRecord;
        staticRecord.mpBoxes = &box;
        staticRecord.mBoxNum = 1;
        staticRecord.mpPairs = &emitted;
        staticRecord.mSlotNum = mWorldSlot;
        staticRecord.mpTouchedBodies = &touched;
        system.staticContactStage(mScene.mSets.data(), &staticRecord, 1);

        VelocityDelta deltas[2];
        if (staticRecord.mPairNum == 1) {
            emitted.mManifoldIndex = mPair.mManifoldIndex;
            emitted.mPointNum = mPair.mPointNum;
            mStates[kBody] = {body.mPosition, body.mOrientation, body.mLinearVelocity, body.mAngularVelocity};
            const u32 freed = 0;
            NarrowPhaseJobRecord narrow;
            narrow.mpManifolds = mManifolds.data();
            narrow.mManifoldNum = u32(mManifolds.size());
            narrow.mPairNum = 1;
            narrow.mpInput = &emitted;
            narrow.mpOutput = &mPair;
            narrow.mpFreedManifolds = &freed;
            narrow.mFreedManifoldNum = 1;
            narrow.mpStaticContacts = mScene.mSets.data();
            narrow.mpShapeLists = &system.worldShapes(0);
            narrow.mpStates = mStates.data();
            narrow.mSlotNum = mWorldSlot;
            narrow.mSettings = {system.tuning().mSeparationLimit, system.tuning().mDriftLimitSquared,
                                system.tuning().mMergeDistanceSquared, 0.0f};
            system.setJobContext(&narrow);
            System::narrowPhaseJob(system, 0);
            system.setJobContext(nullptr);

            SolverJob job;
            job.mpBodies = mBodies;
            job.mpDeltas = deltas;
            job.mpManifolds = mManifolds.data();
            job.mParam = mParam;
            const BatchEntry entry{mPair.mManifoldIndex, 0, 1};
            prepareContactBatch(&entry, 1, job);
            for (u32 i = 0; i < system.tuning().mSolverIterations; ++i) solveContactBatch(&entry, 1, job);
            const ContactManifold& manifold = mManifolds[mPair.mManifoldIndex];
            for (u32 i = 0; i < manifold.pointNum(); ++i) mDeepest = std::min(mDeepest, manifold.depth(i));
        } else {
            mPair = Pair{};
        }
        body.integrate(deltas[0], mMotion, flags(), mIntegration);
    }

    PhysicsFloorScene mScene{1};
    u32 mWorldSlot;
    BodyShapeList mLocal;
    SolverBody mBodies[2];
    MotionRecord mMotion;
    IntegrationParam mIntegration;
    SolverParam mParam;
    std::vector<PoseState> mStates;
    std::vector<ContactManifold> mManifolds;
    Pair mPair;
    f32 mDeepest = 0.0f;
};

TEST(nPhysicsRestHarness, ABoxDroppedOnTheFloorComesToRest) {
    RestHarness harness;
    std::vector<u32> restCounts;
    for (u32 step = 0; step < 240; ++step) {
        harness.step();
        restCounts.push_back(harness.mMotion.restCount());
    }
    const SolverBody& body = harness.mBodies[0];
    // The allowed penetration 0.5 and the portals' 0.1, with room.
    EXPECT_GE(harness.mDeepest, -1.0f);
    EXPECT_NEAR(body.mPosition.y, 2.0f, 1.0f) << "on the floor, not through it";
    EXPECT_GT(restCounts.back(), restCounts[restCounts.size() - 60]) << "the rest count rises";
    EXPECT_NE(harness.flags() & nBodyFlag::AT_REST, 0u);
    EXPECT_NE(harness.flags() & nBodyFlag::TOUCHED_STATIC, 0u);
    EXPECT_GT(harness.mManifolds[0].pointNum(), 0u);
}

}  // namespace

}  // namespace nPhysics
