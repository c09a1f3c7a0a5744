#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "physics/rigid/nPhysicsContactKernels.h"
#include "physics/rigid/nPhysicsJointMath.h"

namespace nPhysics {

namespace {

SolverBody kernelBody(f32 restitution = 0.0f, f32 sticking = 0.5f, f32 sliding = 0.25f, f32 inverseMass = 1.0f) {
    SolverBody body;
    body.mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
    body.setLevel(SOLVER_NO_LEVEL);
    body.mMaterial = {1.0f + restitution, sticking, sliding, inverseMass};
    for (u32 row = 0; row < 3; ++row) {
        body.mInvInertia[row] = {row == 0 ? 1.0f : 0.0f, row == 1 ? 1.0f : 0.0f, row == 2 ? 1.0f : 0.0f, 0.0f};
    }
    return body;
}

SolverBody fixedKernelBody(f32 restitution = 0.0f) {
    SolverBody body = kernelBody(restitution, 0.5f, 0.25f, 0.0f);
    for (KxVector4& row : body.mInvInertia) row = {};
    body.setSolverFlags(SOLVER_FLAG_FIXED);
    return body;
}

// One point at A's centre (no lever arms), normal up from B toward A.
ContactManifold kernelManifold(u32 points = 1, f32 depth = 0.0f) {
    ContactManifold manifold;
    manifold.setPointNum(points);
    for (u32 i = 0; i < points; ++i) {
        manifold.depth(i) = depth;
        manifold.row(i, 0).mDirection = {0.0f, 1.0f, 0.0f, 0.0f};
        manifold.row(i, 1).mDirection = {1.0f, 0.0f, 0.0f, 0.0f};
        manifold.row(i, 2).mDirection = {0.0f, 0.0f, -1.0f, 0.0f};
    }
    return manifold;
}

SolverParam kernelParam() {
    SolverParam param;
    const f32 keys[] = {0.0f, 0.15f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const f32 values[] = {0.5f, 0.65f, 0.35f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < KxHermiteCurve::KEY_COUNT; ++i) {
        param.mFrictionCurve.key[i] = keys[i];
        param.mFrictionCurve.value[i] = values[i];
    }
    return param;
}

void solveKernelRounds(ContactSolveKernel solve, ContactManifold& manifold, VelocityDelta& slotA,
                       VelocityDelta& slotB, u32 rounds = 20) {
    for (u32 i = 0; i < rounds; ++i) solve(manifold, slotA, slotB, kernelParam());
}

TEST(nPhysicsContactKernels, RestitutionSetsTheNormalFactorAndTheOutgoingSpeed) {
    struct Case {
        f32 mRestitutionA, mRestitutionB;
        f32 mFactor;        // combined 1 + restitution
        f32 mNormalSpeed;   // A's after the rows converge, coming in at 2 per step
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},
        {1.0f, 1.0f, 2.0f, 2.0f},
        {0.0f, 1.0f, 1.4142136f, 0.8284271f},
    };
    for (const Case& c : cases) {
        for (const bool fixedB : {false, true}) {
            SolverBody a = kernelBody(c.mRestitutionA);
            SolverBody b = fixedB ? fixedKernelBody(c.mRestitutionB) : kernelBody(c.mRestitutionB);
            a.mLinearVelocity.y = -2.0f;
            ContactManifold manifold = kernelManifold();
            VelocityDelta slotA, slotB;
            (fixedB ? prepareContactFixedB : prepareContact)(manifold, a, b, slotA, slotB, kernelParam());
            const f32 mass = fixedB ? 1.0f : 0.5f;  // 1 / (mA + mB)
            EXPECT_NEAR(manifold.row(0, 0).mAngularA.w, c.mFactor * 2.0f * mass, 1e-3f) << c.mFactor;
            solveKernelRounds(fixedB ? solveContactFixedB : solveContact, manifold, slotA, slotB);
            const f32 moved = fixedB ? 1.0f : 0.5f;  // both bodies share the change
            EXPECT_NEAR(-2.0f + slotA.mLinear.y - slotB.mLinear.y, -2.0f + (c.mNormalSpeed + 2.0f), 2e-3f)
                << c.mFactor << " fixed B " << fixedB;
            EXPECT_NEAR(slotA.mLinear.y, moved * (c.mNormalSpeed + 2.0f), 2e-3f) << c.mFactor;
            if (fixedB) {
                EXPECT_EQ(slotB.mLinear.y, 0.0f);
            }
        }
    }
}

TEST(nPhysicsContactKernels, OnlyPenetrationPastTheAllowanceGetsABias) {
    const f32 depths[][2] = {{0.0f, 0.0f}, {-0.5f, 0.0f}, {-1.5f, 0.3f}, {-2.5f, 0.6f}, {1.0f, 0.0f}};
    for (const auto& [depth, bias] : depths) {
        ContactManifold manifold = kernelManifold(1, depth);
        VelocityDelta slotA, slotB;
        prepareContactFixedB(manifold, kernelBody(), fixedKernelBody(), slotA, slotB, kernelParam());
        EXPECT_NEAR(manifold.row(0, 0).mAngularA.w, bias, 1e-6f) << depth;  // effective mass 1
        EXPECT_EQ(manifold.row(0, 1).mAngularA.w, 0.0f) << "tangent rows get no bias";
    }
}

TEST(nPhysicsContactKernels, AManifoldWithoutPointsStillGetsItsFrictionAndMasses) {
    struct Case {
        const char* mWhat;
        ContactPrepareKernel mPrepare;
        ContactSolveKernel mSolve;
        bool mSliding;
        KxVector4 mBound;
        bool mSlideAfter;
    };
    const Case cases[] = {
        {"plain, sticking", prepareContact, solveContact, false, {0.5f, -0.5f, 0.5f, -0.5f}, false},
        {"plain, sliding", prepareContact, solveContact, true, {0.25f, -0.25f, 0.25f, -0.25f}, false},
        {"curve", prepareContactCurve, solveContactCurve, true, {0.5f, 0.5f, 0.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        ContactManifold manifold = kernelManifold(0);
        manifold.mSlideAndMasses.x = std::bit_cast<f32>(c.mSliding ? 0xFFFFFFFFu : 0u);
        SolverBody a = kernelBody(0.0f, 0.5f, 0.25f, 2.0f);
        SolverBody b = kernelBody(0.0f, 0.5f, 0.25f, 0.5f);
        VelocityDelta slotA, slotB;
        c.mPrepare(manifold, a, b, slotA, slotB, kernelParam());
        EXPECT_FLOAT_EQ(manifold.mFrictionBound.x, c.mBound.x) << c.mWhat;
        EXPECT_FLOAT_EQ(manifold.mFrictionBound.y, c.mBound.y) << c.mWhat;
        EXPECT_EQ(manifold.mSlideAndMasses.z, 2.0f) << c.mWhat;
        EXPECT_EQ(manifold.mSlideAndMasses.w, 0.5f) << c.mWhat;
        c.mSolve(manifold, slotA, slotB, kernelParam());
        EXPECT_EQ(manifold.slideMask() != 0, c.mSlideAfter) << c.mWhat;
        EXPECT_EQ(slotA.mLinear.x, 0.0f) << c.mWhat;
    }
}

TEST(nPhysicsContactKernels, TheLighterLevelIsScaledOnlyBetweenTwoMovableBodies) {
    struct Case {
        s32 mLevelA, mLevelB;
        bool mFixedB;
        f32 mInvMassA, mInvMassB;
    };
    const Case cases[] = {
        {3, 5, false, 5.0f / 7.0f, 1.0f},
        {5, 3, false, 1.0f, 5.0f / 7.0f},
        {4, 4, false, 1.0f, 1.0f},
        {3, 5, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SolverBody a = kernelBody();
        SolverBody b = c.mFixedB ? fixedKernelBody() : kernelBody();
        a.setLevel(c.mLevelA);
        b.setLevel(c.mLevelB);
        ContactManifold manifold = kernelManifold();
        VelocityDelta slotA, slotB;
        (c.mFixedB ? prepareContactFixedB : prepareContact)(manifold, a, b, slotA, slotB, kernelParam());
        EXPECT_FLOAT_EQ(manifold.mSlideAndMasses.z, c.mInvMassA) << c.mLevelA << " " << c.mLevelB;
        EXPECT_FLOAT_EQ(manifold.mSlideAndMasses.w, c.mInvMassB) << c.mLevelA << " " << c.mLevelB;
    }
}

TEST(nPhysicsContactKernels, WithoutANormalImpulseFrictionIsZeroAndThePairSlides) {
    SolverBody a = kernelBody();
    a.mLinearVelocity = {3.0f, 1.0f, 0.0f, a.mLinearVelocity.w};  // moving apart, sliding along x
    ContactManifold manifold = kernelManifold();
    manifold.row(0, 1).mDirection.w = 0.7f;  // a stale friction impulse
    VelocityDelta slotA, slotB;
    prepareContactFixedB(manifold, a, fixedKernelBody(), slotA, slotB, kernelParam());
    EXPECT_NEAR(manifold.row(0, 1).mAngularA.w, -3.0f, 1e-3f) << "the tangent target is -c0 times its speed";
    solveContactFixedB(manifold, slotA, slotB, kernelParam());
    EXPECT_EQ(manifold.row(0, 0).mDirection.w, 0.0f);
    EXPECT_EQ(manifold.row(0, 1).mDirection.w, 0.0f);
    EXPECT_NE(manifold.slideMask(), 0u);
    EXPECT_NEAR(slotA.mLinear.x, 0.0f, 1e-6f) << "the warm start is taken back";
}

// The curve multiplier: 2 x curve(slide ratio); at most 1.0 of squared
// sliding speed leaves the sticking coefficient as it is.
TEST(nPhysicsContactKernels, CurveFrictionFollowsHowMuchThePairSlides) {
    struct Case {
        const char* mWhat;
        ContactPrepareKernel mPrepare;
        KxVector4 mLinearA, mAngularA;
        f32 mMultiplier;
    };
    const Case cases[] = {
        {"slow, movable", prepareContactCurve, {0.9f, 0.0f, 0.4f, 0.0f}, {}, 1.0f},
        {"slow, fixed", prepareContactCurveFixedB, {1.0f, 0.0f, 0.0f, 0.0f}, {}, 1.0f},
        {"all sliding, movable", prepareContactCurve, {3.0f, 0.0f, 0.0f, 0.0f}, {}, 0.4f},
        {"all sliding, fixed", prepareContactCurveFixedB, {3.0f, 0.0f, 0.0f, 0.0f}, {}, 1.0f},
        // Rolling: the point slides at 1.5 while the bodies part at 10.
        {"rolling, movable", prepareContactCurve, {10.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -8.5f, 0.0f}, 1.3f},
    };
    for (const Case& c : cases) {
        SolverBody a = kernelBody();
        a.mLinearVelocity = {c.mLinearA.x, c.mLinearA.y, c.mLinearA.z, a.mLinearVelocity.w};
        a.mAngularVelocity = {c.mAngularA.x, c.mAngularA.y, c.mAngularA.z, a.mAngularVelocity.w};
        const bool fixedB = c.mPrepare == prepareContactCurveFixedB;
        ContactManifold manifold = kernelManifold();
        manifold.mOffsetA[0] = {0.0f, -1.0f, 0.0f, 0.0f};
        VelocityDelta slotA, slotB;
        c.mPrepare(manifold, a, fixedB ? fixedKernelBody() : kernelBody(), slotA, slotB, kernelParam());
        EXPECT_NEAR(manifold.mFrictionBound.y, 0.5f * c.mMultiplier, 1e-4f) << c.mWhat;
        EXPECT_EQ(manifold.mFrictionBound.x, manifold.mFrictionBound.w) << c.mWhat;
    }
}

TEST(nPhysicsContactKernels, CurveSolveClampsBothFrictionRowsToACircle) {
    SolverBody a = kernelBody();
    a.mLinearVelocity = {4.0f, -1.0f, -3.0f, a.mLinearVelocity.w};
    ContactManifold manifold = kernelManifold();
    VelocityDelta slotA, slotB;
    prepareContactCurveFixedB(manifold, a, fixedKernelBody(), slotA, slotB, kernelParam());
    solveContactCurveFixedB(manifold, slotA, slotB, kernelParam());
    const f32 normal = manifold.row(0, 0).mDirection.w;
    const f32 t1 = manifold.row(0, 1).mDirection.w, t2 = manifold.row(0, 2).mDirection.w;
    ASSERT_GT(normal, 0.0f);
    EXPECT_NEAR(std::sqrt(t1 * t1 + t2 * t2), manifold.mFrictionBound.y * normal, 2e-3f);
    EXPECT_NEAR(t1 / t2, (-4.0f) / (-3.0f), 1e-4f) << "the circle keeps the direction";
}

TEST(nPhysicsContactKernels, LeverArmsTurnTheBodiesAndEnterTheEffectiveMass) {
    SolverBody a = kernelBody();
    a.mLinearVelocity.y = -1.0f;
    ContactManifold manifold = kernelManifold();
    manifold.mOffsetA[0] = {1.0f, -1.0f, 0.0f, 0.0f};
    VelocityDelta slotA, slotB;
    prepareContactFixedB(manifold, a, fixedKernelBody(), slotA, slotB, kernelParam());
    // rA x n = (0, 0, 1): k = 1, m = 1 / (1 + 1).
    EXPECT_NEAR(manifold.row(0, 0).mAngularB.w, 0.5f, 1e-3f);
    EXPECT_EQ(manifold.row(0, 0).mAngularA.z, 1.0f);
    EXPECT_EQ(manifold.row(0, 0).mAngularB.z, 0.0f) << "a fixed B's angular term is not written";
    solveKernelRounds(solveContactFixedB, manifold, slotA, slotB);
    const KxVector4 pointChange =
        nJointMath::add3(slotA.mLinear, nJointMath::cross3(slotA.mAngular, manifold.mOffsetA[0]));
    EXPECT_NEAR(pointChange.y, 1.0f, 2e-3f) << "the point stops";
    EXPECT_GT(slotA.mAngular.z, 0.0f);
}

TEST(nPhysicsContactKernels, TheDispatcherReachesEveryInstalledKernel) {
    installContactKernels();
    struct Case {
        bool mFixedA, mFixedB, mCurve;
        bool mMoved;
    };
    const Case cases[] = {
        {false, false, false, true}, {false, true, false, true}, {true, false, false, true},
        {true, true, false, false},  {false, false, true, true}, {false, true, true, true},
        {true, false, true, true},   {true, true, true, false},
    };
    for (const Case& c : cases) {
        SolverBody bodies[2] = {c.mFixedA ? fixedKernelBody() : kernelBody(),
                                c.mFixedB ? fixedKernelBody() : kernelBody()};
        bodies[0].mLinearVelocity.y = -1.0f;
        if (c.mCurve) bodies[1].setSolverFlags(bodies[1].solverFlags() | SOLVER_FLAG_CURVE_FRICTION);
        VelocityDelta deltas[2];
        ContactManifold manifold = kernelManifold();
        SolverJob job;
        job.mpBodies = bodies;
        job.mpDeltas = deltas;
        job.mpManifolds = &manifold;
        job.mParam = kernelParam();
        const BatchEntry entry{0, 0, 1};
        prepareContactBatch(&entry, 1, job);
        solveContactBatch(&entry, 1, job);
        const bool moved = deltas[0].mLinear.y != 0.0f || deltas[1].mLinear.y != 0.0f;
        EXPECT_EQ(moved, c.mMoved) << c.mFixedA << c.mFixedB << c.mCurve;
        EXPECT_EQ(manifold.row(0, 0).mDirection.w > 0.0f, c.mMoved) << c.mFixedA << c.mFixedB << c.mCurve;
    }
}

}  // namespace

}  // namespace nPhysics
