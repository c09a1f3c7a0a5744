#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/KxRandom.h"
#include "physics/rigid/nPhysicsJointBuilders.h"
#include "physics/rigid/nPhysicsJointKernels.h"
#include "physics/rigid/nPhysicsJointMath.h"

namespace nPhysics {

namespace {

constexpr f32 kRowsDegree = 0.017453292f;
constexpr f32 kRowsMax = JOINT_UNBOUNDED;

KxVector4 rowsTurn(const KxVector4& axis, f32 angle) {
    const f32 s = std::sin(0.5f * angle);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}

const KxVector4 kRowsX{1.0f, 0.0f, 0.0f, 0.0f};
const KxVector4 kRowsZ{0.0f, 0.0f, 1.0f, 0.0f};
const KxVector4 kRowsIdentity{0.0f, 0.0f, 0.0f, 1.0f};

SolverBody rowsBody(const KxVector4& position = {}, const KxVector4& orientation = kRowsIdentity) {
    SolverBody body;
    body.mPosition = position;
    body.mOrientation = orientation;
    body.setLevel(SOLVER_NO_LEVEL);
    body.mMaterial.w = 1.0f;
    for (u32 row = 0; row < 3; ++row) body.mInvInertia[row] = {row == 0 ? 1.0f : 0.0f, row == 1 ? 1.0f : 0.0f,
                                                               row == 2 ? 1.0f : 0.0f, 0.0f};
    return body;
}

JointRows rowsBlock(u32 kind, u32 rows = 3) {
    JointRows block;
    block.setKind(kind);
    setJointRowCount(block, rows);
    block.mPositionFactor = 0.2f;
    return block;
}

struct BuiltRows {
    f32 mPositionError[4] = {};
    f32 mVelocityError[4] = {};
};

BuiltRows rowsBuild(JointRows& block, const SolverBody& a, const SolverBody& b) {
    BuiltRows built;
    jointRowBuilder(block.kind())(block, a, b, built.mPositionError, built.mVelocityError);
    return built;
}

void expectNear3(const KxVector4& actual, const KxVector4& expected, f32 tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

TEST(nPhysicsJointMath, OrthonormalBasisOfTheAxes) {
    const struct {
        KxVector4 mN, mP, mQ;
    } cases[] = {
        {{0, 0, 1, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        const OrthonormalBasis basis = orthonormalBasis(c.mN);
        expectNear3(basis.mP, c.mP, 1e-6f, "p");
        expectNear3(basis.mQ, c.mQ, 1e-6f, "q");
    }
}

TEST(nPhysicsJointMath, OrthonormalBasisIsOrthonormalForAnyUnitVector) {
    KxRandom random(173);
    for (u32 i = 0; i < 200; ++i) {
        const f32 x = KxRandom::toSigned(random.next());
        const f32 y = KxRandom::toSigned(random.next());
        const KxVector4 n = nJointMath::normalise3(nJointMath::vec(x, y, KxRandom::toSigned(random.next())));
        const OrthonormalBasis basis = orthonormalBasis(n);
        EXPECT_NEAR(nJointMath::dot3(basis.mP, basis.mP), 1.0f, 1e-5f);
        EXPECT_NEAR(nJointMath::dot3(basis.mQ, basis.mQ), 1.0f, 1e-5f);
        EXPECT_NEAR(nJointMath::dot3(basis.mP, n), 0.0f, 1e-5f);
        EXPECT_NEAR(nJointMath::dot3(basis.mQ, n), 0.0f, 1e-5f);
        EXPECT_NEAR(nJointMath::dot3(basis.mP, basis.mQ), 0.0f, 1e-5f);
    }
}

TEST(nPhysicsJointMath, AcosApproxFollowsTheArcCosine) {
    for (f32 x = -1.0f; x <= 1.0f; x += 1.0f / 64) EXPECT_NEAR(acosApprox(x), std::acos(x), 2.5e-3f) << x;
    EXPECT_EQ(rotationAngle(kRowsIdentity), 0.0f);
    EXPECT_NEAR(rotationAngle(rowsTurn(kRowsZ, 1.0f)), 1.0f, 5e-3f);
}

// Cone 30 degrees, friction 0.5, twist limits 0.3 either way.
TEST(nPhysicsJointRows, ConeTwistLimits) {
    const struct {
        KxVector4 mTurnAxis;
        f32 mAngle;
        u32 mRow;
        f32 mLower, mUpper, mError;
    } cases[] = {
        {kRowsX, 20 * kRowsDegree, 0, -0.5f, 0.5f, 0.0f},
        {kRowsX, 31 * kRowsDegree, 0, -kRowsMax, 0.0f, 0.0f},
        {kRowsX, 34 * kRowsDegree, 0, -kRowsMax, 0.0f, 0.016f},
        {kRowsZ, 0.2f, 1, -0.5f, 0.5f, 0.0f},
        {kRowsZ, 0.5f, 1, -0.5f, kRowsMax, -(0.5f - 0.3f - 3 * kRowsDegree)},
        {kRowsZ, -0.5f, 1, -kRowsMax, 0.5f, 0.5f - 0.3f - 3 * kRowsDegree},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(2);
        block.mJointParam0 = block.mJointParam1 = kRowsIdentity;
        block.jointParam2() = {30 * kRowsDegree, 0.5f, 0.3f, 0.3f};
        const BuiltRows built = rowsBuild(block, rowsBody(), rowsBody({}, rowsTurn(c.mTurnAxis, c.mAngle)));
        ASSERT_EQ(block.rowCount(), 3u);
        EXPECT_EQ(block.mRows[c.mRow].mLowerBound, c.mLower) << c.mAngle;
        EXPECT_EQ(block.mRows[c.mRow].mUpperBound, c.mUpper) << c.mAngle;
        EXPECT_NEAR(built.mPositionError[c.mRow], c.mError, 3e-3f) << c.mAngle;
    }
}

TEST(nPhysicsJointRows, HingeLimits) {
    const struct {
        f32 mAngle, mLower, mUpper;
        f32 mBoundLower, mBoundUpper, mError;
    } cases[] = {
        {20 * kRowsDegree, 1.0f, 0.0f, -0.5f, kRowsMax, -0.293f},
        {-20 * kRowsDegree, 0.0f, 1.0f, -kRowsMax, 0.5f, 0.293f},
        {2 * kRowsDegree, 1.0f, 0.0f, -0.5f, kRowsMax, 0.0f},
        {10 * kRowsDegree, 1.0f, 1.0f, -0.5f, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(3);
        block.mJointParam0 = block.mJointParam1 = kRowsZ;
        block.jointParam2() = {0.0f, 0.5f, c.mLower, c.mUpper};
        const BuiltRows built = rowsBuild(block, rowsBody(), rowsBody({}, rowsTurn(kRowsZ, c.mAngle)));
        ASSERT_EQ(block.rowCount(), 3u);
        EXPECT_EQ(block.mRows[2].mLowerBound, c.mBoundLower) << c.mAngle;
        EXPECT_EQ(block.mRows[2].mUpperBound, c.mBoundUpper) << c.mAngle;
        EXPECT_NEAR(built.mPositionError[2], c.mError, 5e-3f) << c.mAngle;
        EXPECT_NEAR(built.mPositionError[0], 0.0f, 1e-6f) << "aligned axes";
        EXPECT_NEAR(built.mPositionError[1], 0.0f, 1e-6f);
    }
}

// Limits 0 .. 5 along X; B's anchor sits at minus the slide position.
TEST(nPhysicsJointRows, SliderLimits) {
    const struct {
        f32 mSlide, mLower, mUpper, mError;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {-1.5f, 0.0f, kRowsMax, -0.5f},
        {-0.5f, 0.0f, kRowsMax, 0.0f},
        {2.0f, 0.0f, 0.0f, 0.0f},
        {5.5f, -kRowsMax, 0.0f, 0.0f},
        {7.0f, -kRowsMax, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(1);
        block.mJointParam5 = kRowsX;
        block.mJointParam6 = {0.0f, 1.0f, 0.0f, 0.0f};
        block.mJointParam4 = {0.0f, 0.0f, -0.0f, -5.0f};
        const BuiltRows built = rowsBuild(block, rowsBody(), rowsBody({-c.mSlide, 0.0f, 0.0f, 0.0f}));
        ASSERT_EQ(block.rowCount(), 3u);
        EXPECT_EQ(block.mRows[0].mLowerBound, c.mLower) << c.mSlide;
        EXPECT_EQ(block.mRows[0].mUpperBound, c.mUpper) << c.mSlide;
        EXPECT_NEAR(built.mPositionError[0], c.mError, 1e-6f) << c.mSlide;
    }
}

TEST(nPhysicsJointRows, SliderSpringRowOnlyWithFourRows) {
    for (const u32 rows : {3u, 4u}) {
        JointRows block = rowsBlock(1, rows);
        block.mJointParam5 = kRowsX;
        block.mJointParam6 = {0.0f, 1.0f, 0.0f, 0.0f};
        block.mJointParam4 = {2.0f, 0.25f, 10.0f, -10.0f};
        block.mJointParam5.w = 0.5f;
        block.mRows[3].mLowerBound = block.mRows[3].mUpperBound = 9.0f;
        const BuiltRows built = rowsBuild(block, rowsBody(), rowsBody({-1.0f, 0.0f, 0.0f, 0.0f}));
        if (rows == 3) {
            EXPECT_EQ(block.mJointParam4.y, 0.25f) << "previous slide position kept";
            EXPECT_EQ(block.mRows[3].mLowerBound, 9.0f);
            EXPECT_EQ(block.mRows[3].mUpperBound, 9.0f);
            continue;
        }
        // Slide 1 past rest: spring -2 - 0.5 below; moved 0.75 at slow damping 0.
        EXPECT_EQ(block.mJointParam4.y, 1.0f);
        EXPECT_EQ(block.mRows[3].mLowerBound, -2.5f);
        EXPECT_EQ(block.mRows[3].mUpperBound, 0.0f);
        EXPECT_EQ(built.mPositionError[3], 1.0f);
        EXPECT_EQ(built.mVelocityError[3], 0.75f);
    }
}

TEST(nPhysicsJointRows, MuscleAtItsTargetKeepsItsSwingRows) {
    JointRows block = rowsBlock(5);
    const KxVector4 target = rowsTurn(kRowsX, 0.4f);
    block.mJointParam0 = block.mJointParam1 = kRowsIdentity;
    block.jointParam2() = target;
    block.jointParam3() = {1.0f, 1.0f, 1.0f, 0.0f};
    block.mRows[0].mDirection = {0.0f, 1.0f, 0.0f, 0.0f};
    block.mRows[1].mDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    const BuiltRows built = rowsBuild(block, rowsBody(), rowsBody({}, target));
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(built.mPositionError[i], 0.0f) << i;
    expectNear3(block.mRows[0].mDirection, {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, "row 0 kept");
    expectNear3(block.mRows[1].mDirection, {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, "row 1 kept");

    const BuiltRows swung = rowsBuild(block, rowsBody(), rowsBody());
    EXPECT_NEAR(swung.mPositionError[0], 0.4f - 3 * kRowsDegree, 1e-4f) << "swung back from the target";
}

TEST(nPhysicsJointRows, MotorDriveRow) {
    JointRows block = rowsBlock(6);
    block.mJointParam0 = block.mJointParam1 = kRowsZ;
    block.jointParam2() = {2.0f, -3.0f, 0.25f, 0.0f};
    const BuiltRows built = rowsBuild(block, rowsBody(), rowsBody({}, rowsTurn(kRowsX, 0.1f)));
    EXPECT_EQ(block.mRows[2].mLowerBound, -2.0f);
    EXPECT_EQ(block.mRows[2].mUpperBound, 3.0f);
    EXPECT_EQ(built.mPositionError[2], 0.25f);
    expectNear3(block.jointParam3(), kRowsZ, 1e-6f, "A's world axis");
    EXPECT_NEAR(block.mJointParam4.y, -std::sin(0.1f), 1e-5f) << "B's world axis";
    EXPECT_NEAR(std::hypot(built.mPositionError[0], built.mPositionError[1]), std::sin(0.1f), 1e-5f);
}

// Every kind's degenerate inputs give a block of zero rows, not undefined rows.
TEST(nPhysicsJointRows, DegenerateInputsGiveNoRows) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct {
        u32 mKind;
        KxVector4 JointRows::*mParam;
        KxVector4 mValue;
    } cases[] = {
        {1, &JointRows::mJointParam5, {}},  {1, &JointRows::mJointParam6, {}},
        {2, &JointRows::mJointParam0, {}},  {2, &JointRows::mJointParam1, {}},
        {3, &JointRows::mJointParam0, {}},  {3, &JointRows::mJointParam1, {}},
        {5, &JointRows::mJointParam0, {}},  {5, &JointRows::mJointParam1, {}},
        {6, &JointRows::mJointParam0, {}},  {6, &JointRows::mJointParam1, {}},
        {0, &JointRows::mJointParam0, {nan, 0.0f, 0.0f, 0.0f}},
        {2, &JointRows::mJointParam7, {0.0f, nan, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(c.mKind);
        block.mJointParam0 = block.mJointParam1 = kRowsZ;
        block.mJointParam0.w = block.mJointParam1.w = 1.0f;
        block.jointParam2() = kRowsIdentity;
        block.mJointParam5 = kRowsX;
        block.mJointParam6 = {0.0f, 1.0f, 0.0f, 0.0f};
        block.mRows[0].mDirection.w = 4.0f;
        block.*c.mParam = c.mValue;
        rowsBuild(block, rowsBody(), rowsBody());
        EXPECT_EQ(block.rowCount(), 0u) << "kind " << c.mKind;
        EXPECT_EQ(block.mRows[0].mDirection.w, 0.0f) << "impulse dropped, kind " << c.mKind;
    }
}

TEST(nPhysicsJointRows, NotFiniteBodyStateGivesNoRows) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    for (const u32 kind : {0u, 1u, 2u, 3u, 5u, 6u}) {
        for (const f32 bad : {nan, inf}) {
            JointRows block = rowsBlock(kind);
            block.mJointParam0 = block.mJointParam1 = {0.0f, 0.0f, 1.0f, 1.0f};
            block.jointParam2() = kRowsIdentity;
            block.mJointParam5 = kRowsX;
            block.mJointParam6 = {0.0f, 1.0f, 0.0f, 0.0f};
            SolverBody a = rowsBody();
            a.mAngularVelocity.y = bad;
            SolverBody b = rowsBody();
            VelocityDelta slotA, slotB;
            prepareJointAngular(block, a, b, slotA, slotB, SolverParam{});
            EXPECT_EQ(block.rowCount(), 0u) << "kind " << kind;
            solveJointAngular(block, slotA, slotB, SolverParam{});
            EXPECT_TRUE(nJointMath::finite3(slotA.mAngular) && nJointMath::finite3(slotB.mAngular)) << kind;
        }
    }
}

// ---- Kernels ----

namespace {

// One angular row along X between two unit bodies, its target asking for 1.
JointRows kernelRowBlock(f32 lower, f32 upper) {
    JointRows block;
    block.setKind(3);
    block.mRowInfo = u16((block.mRowInfo & ~JointRows::ROW_COUNT_MASK) | 1);
    block.mRows[0].mDirection = kRowsX;
    block.mRows[0].mTarget = 1.0f;
    block.mRows[0].mEffectiveMass = 0.5f;
    block.mRows[0].mLowerBound = lower;
    block.mRows[0].mUpperBound = upper;
    for (u32 row = 0; row < 3; ++row) block.mInvInertiaA[row] = block.mInvInertiaB[row] = rowsBody().mInvInertia[row];
    return block;
}

}  // namespace

TEST(nPhysicsJointKernels, TheClampTakesTheUpperBoundFirst) {
    const struct {
        f32 mLower, mUpper, mImpulse;
    } cases[] = {
        {0.3f, 0.3f, 0.3f},
        {0.5f, 0.2f, 0.5f},
        {-10.0f, 10.0f, 1.0f},
        {-10.0f, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        JointRows block = kernelRowBlock(c.mLower, c.mUpper);
        VelocityDelta slotA, slotB;
        for (u32 iteration = 0; iteration < 3; ++iteration) {
            solveJointAngular(block, slotA, slotB, SolverParam{});
            if (c.mLower >= c.mUpper) {
                EXPECT_EQ(block.mRows[0].mDirection.w, c.mImpulse) << "pinned";
            }
        }
        if (c.mLower < c.mUpper && c.mUpper < 1.0f) {
            EXPECT_EQ(block.mRows[0].mDirection.w, c.mImpulse);
        }
        EXPECT_NEAR(slotA.mAngular.x - slotB.mAngular.x, 2.0f * block.mRows[0].mDirection.w, 1e-6f);
    }
    JointRows free = kernelRowBlock(-10.0f, 10.0f);
    VelocityDelta slotA, slotB;
    for (u32 iteration = 0; iteration < 8; ++iteration) solveJointAngular(free, slotA, slotB, SolverParam{});
    EXPECT_NEAR(free.mRows[0].mDirection.w, 1.0f, 1e-5f) << "the free row converges on its target";
}

// A ball joint 1 apart along X pulls its bodies together by the position
// factor; a fixed partner leaves the movable body all of it.
TEST(nPhysicsJointKernels, BallJointMeetsItsTarget) {
    using Prepare = JointPrepareKernel;
    using Solve = JointSolveKernel;
    const struct {
        Prepare mPrepare;
        Solve mSolve;
        f32 mChangeA, mChangeB;
    } cases[] = {
        {prepareJointLinear, solveJointLinear, -0.1f, 0.1f},
        {prepareJointLinearFixedB, solveJointLinearFixedB, -0.2f, 0.0f},
        {prepareJointLinearFixedA, solveJointLinearFixedA, 0.0f, 0.2f},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(0);
        for (u32 i = 0; i < 3; ++i) {
            block.mRows[i].mDirection = {i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 0.0f};
        }
        const SolverBody a = rowsBody({1.0f, 0.0f, 0.0f, 0.0f});
        const SolverBody b = rowsBody();
        VelocityDelta slotA, slotB;
        c.mPrepare(block, a, b, slotA, slotB, SolverParam{});
        for (u32 iteration = 0; iteration < 10; ++iteration) c.mSolve(block, slotA, slotB, SolverParam{});
        EXPECT_NEAR(slotA.mLinear.x, c.mChangeA, 1e-4f);
        EXPECT_NEAR(slotB.mLinear.x, c.mChangeB, 1e-4f);
        EXPECT_NEAR(slotA.mLinear.y, 0.0f, 1e-6f);
        EXPECT_NEAR(slotA.mAngular.z, 0.0f, 1e-6f) << "anchors at the centres turn nothing";
    }
}

TEST(nPhysicsJointKernels, AFixedPartnerAddsNothingToTheEffectiveMass) {
    const struct {
        JointPrepareKernel mPrepare;
        bool mPoint;
    } cases[] = {
        {prepareJointLinearFixedB, true}, {prepareJointLinearFixedA, true},
        {prepareJointAngularFixedB, false}, {prepareJointAngularFixedA, false},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(c.mPoint ? 0 : 3);
        block.mJointParam0 = block.mJointParam1 = c.mPoint ? KxVector4{0.0f, 1.0f, 0.0f, 0.0f} : kRowsZ;
        block.mRows[0].mDirection = kRowsX;
        SolverBody heavy = rowsBody();
        heavy.mMaterial.w = 100.0f;
        for (KxVector4& row : heavy.mInvInertia) row = row * 100.0f;
        const bool fixedB = c.mPrepare == prepareJointLinearFixedB || c.mPrepare == prepareJointAngularFixedB;
        VelocityDelta slotA, slotB;
        c.mPrepare(block, fixedB ? rowsBody() : heavy, fixedB ? heavy : rowsBody(), slotA, slotB, SolverParam{});
        // Unit mass and inertia on an arm of 1 across X: 1 + 1 for points, 1 for turns.
        const f32 expected = c.mPoint ? 0.5f : 1.0f;
        const u32 row = c.mPoint ? 0 : 2;
        EXPECT_NEAR(block.mRows[row].mEffectiveMass, expected, 1e-6f);
    }
}

// Against a fixed partner, with no position term, each kind stops the motion
// it forbids and leaves the rest: the hinge's spin less its friction 0.1, the
// motor's spin as far as its bounds of 0.1 reach.
TEST(nPhysicsJointKernels, JointsStopTheMotionTheyForbid) {
    const struct {
        u32 mKind;
        KxVector4 mLinear, mAngular;
        KxVector4 mFinalLinear, mFinalAngular;
        KxVector4 mParam2;
    } cases[] = {
        {0, {1, 2, 0, 0}, {}, {}, {}, {}},
        {1, {1, 2, 3, 0}, {}, {1, 0, 0, 0}, {}, {}},
        {3, {}, {0.3f, -0.2f, 0.5f, 0}, {}, {0, 0, 0.4f, 0}, {0, 0.1f, 1, 1}},
        {5, {}, {0.3f, 0.2f, 0.1f, 0}, {}, {}, kRowsIdentity},
        {6, {}, {0.3f, 0, 0.5f, 0}, {}, {0, 0, 0.4f, 0}, {0.1f, -0.1f, 0, 0}},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(c.mKind);
        block.mPositionFactor = 0.0f;
        block.mRows[0].mDirection = kRowsX;
        block.mRows[1].mDirection = {0.0f, 1.0f, 0.0f, 0.0f};
        block.mRows[2].mDirection = kRowsZ;
        block.mJointParam0 = block.mJointParam1 = c.mKind == 5 ? kRowsIdentity : kRowsZ;
        block.jointParam2() = c.mParam2;
        block.jointParam3() = {10.0f, 10.0f, 10.0f, 0.0f};
        block.mJointParam4 = {0.0f, 0.0f, 10.0f, -10.0f};
        block.mJointParam5 = kRowsX;
        block.mJointParam6 = {0.0f, 1.0f, 0.0f, 0.0f};
        if (c.mKind == 0 || c.mKind == 1) block.mJointParam0 = block.mJointParam1 = {};
        SolverBody a = rowsBody();
        a.mLinearVelocity = {c.mLinear.x, c.mLinear.y, c.mLinear.z, a.mLinearVelocity.w};
        a.mAngularVelocity = c.mAngular;
        const bool point = c.mKind <= 1;
        VelocityDelta slotA, slotB;
        (point ? prepareJointLinearFixedB : prepareJointAngularFixedB)(block, a, rowsBody(), slotA, slotB, {});
        for (u32 iteration = 0; iteration < 8; ++iteration) {
            (point ? solveJointLinearFixedB : solveJointAngularFixedB)(block, slotA, slotB, {});
        }
        ASSERT_EQ(block.rowCount(), 3u) << c.mKind;
        expectNear3(nJointMath::add3(c.mLinear, slotA.mLinear), c.mFinalLinear, 1e-4f, "linear");
        expectNear3(nJointMath::add3(c.mAngular, slotA.mAngular), c.mFinalAngular, 1e-4f, "angular");
        EXPECT_EQ(slotB.mLinear.x, 0.0f) << "the fixed partner's slot is left alone";
    }
}

// B swung 40 degrees about X out of a 30-degree cone: turning A to open the
// swing further is stopped, turning it back is free.
TEST(nPhysicsJointKernels, ConeTwistPastItsConeOnlyStopsOpening) {
    const struct {
        f32 mSpinA, mFinalSpinA;
    } cases[] = {{-0.2f, 0.0f}, {0.2f, 0.2f}};
    for (const auto& c : cases) {
        JointRows block = rowsBlock(2);
        block.mPositionFactor = 0.0f;
        block.mJointParam0 = block.mJointParam1 = kRowsIdentity;
        block.jointParam2() = {30 * kRowsDegree, 0.0f, 1.0f, 1.0f};
        SolverBody a = rowsBody();
        a.mAngularVelocity = {c.mSpinA, 0.0f, 0.0f, 0.0f};
        VelocityDelta slotA, slotB;
        prepareJointAngularFixedB(block, a, rowsBody({}, rowsTurn(kRowsX, 40 * kRowsDegree)), slotA, slotB, {});
        for (u32 iteration = 0; iteration < 4; ++iteration) solveJointAngularFixedB(block, slotA, slotB, {});
        EXPECT_EQ(block.mRows[0].mUpperBound, 0.0f);
        EXPECT_NEAR(c.mSpinA + slotA.mAngular.x, c.mFinalSpinA, 1e-5f) << c.mSpinA;
    }
}

// Levels 3 and 5 leave a joint's masses as they are (contacts alone scale
// by level); a fixed partner's mass is zero.
TEST(nPhysicsJointKernels, JointRowsKeepTrueMassesAcrossLevels) {
    SolverBody low = rowsBody();
    SolverBody high = rowsBody();
    low.setLevel(3);
    high.setLevel(5);
    SolverParam param;
    param.mLevelMassScale = 0.5f;
    JointRows block = rowsBlock(0);
    VelocityDelta slotA, slotB;
    prepareJointLinear(block, low, high, slotA, slotB, param);
    EXPECT_EQ(block.mInvInertiaA[0].w, 1.0f);
    EXPECT_EQ(block.mInvInertiaA[1].y, 1.0f);
    EXPECT_EQ(block.mInvInertiaB[0].w, 1.0f);
    prepareJointLinearFixedB(block, low, high, slotA, slotB, param);
    EXPECT_EQ(block.mInvInertiaA[0].w, 1.0f);
    EXPECT_EQ(block.mInvInertiaB[0].w, 0.0f);
    EXPECT_EQ(block.mInvInertiaB[1].y, 0.0f);
}

TEST(nPhysicsJointKernels, ABlockOfZeroRowsStoresItsMassesAndAppliesNothing) {
    JointRows block = rowsBlock(6);  // zero-length axes
    block.mRows[0].mDirection = {1.0f, 0.0f, 0.0f, 3.0f};
    SolverBody a = rowsBody();
    a.mMaterial.w = 0.5f;
    VelocityDelta slotA, slotB;
    prepareJointLinear(block, a, rowsBody(), slotA, slotB, SolverParam{});
    EXPECT_EQ(block.rowCount(), 0u);
    EXPECT_EQ(block.mInvInertiaA[0].w, 0.5f);
    EXPECT_EQ(block.mInvInertiaA[1].y, 1.0f);
    solveJointLinear(block, slotA, slotB, SolverParam{});
    EXPECT_EQ(slotA.mLinear.x, 0.0f);
    EXPECT_EQ(slotA.mAngular.x, 0.0f);
}

TEST(nPhysicsJointKernels, KindsWithoutRowsAreDispatchedToNothing) {
    installJointKernels();
    SolverBody bodies[2] = {rowsBody({1.0f, 0.0f, 0.0f, 0.0f}), rowsBody()};
    VelocityDelta deltas[2];
    const auto dispatchOne = [&](JointRows& block) {
        SolverJob job;
        job.mpBodies = bodies;
        job.mpDeltas = deltas;
        job.mpJointRows = &block;
        const BatchEntry entry{0, 0, 1};
        prepareJointBatch(&entry, 1, job);
        solveJointBatch(&entry, 1, job);
    };
    for (const u32 kind : {4u, 7u, 15u}) {
        JointRows block = rowsBlock(0);
        block.mRows[0].mDirection = {1.0f, 0.0f, 0.0f, 2.0f};
        block.setKind(kind);
        dispatchOne(block);
        EXPECT_EQ(deltas[0].mLinear.x, 0.0f) << kind;
        EXPECT_EQ(block.mRows[0].mDirection.w, 2.0f) << kind;
    }
    JointRows ball = rowsBlock(0);
    ball.mRows[0].mDirection = kRowsX;
    dispatchOne(ball);
    EXPECT_LT(deltas[0].mLinear.x, 0.0f) << "a ball joint reaches its kernels";
}

// The position pass closes a ball joint's gap by moving and turning the
// bodies the kernel index and the held bits leave free; a body kept still
// keeps its pose exactly, and two free unit bodies keep their mean position.
TEST(nPhysicsJointKernels, ThePositionPassClosesABallJointsGap) {
    const struct {
        u32 mKind, mRows, mKernelIndex, mHeld;
        bool mStillA, mStillB;
    } cases[] = {
        {0, 3, 0, 0, false, false}, {0, 3, 1, 0, false, true}, {0, 3, 2, 0, true, false},
        {0, 3, 0, 1, false, true},  {0, 3, 0, 2, true, false}, {0, 3, 3, 0, true, true},
        {0, 0, 0, 0, true, true},   {3, 3, 12, 0, true, true},
    };
    for (const auto& c : cases) {
        JointRows block = rowsBlock(c.mKind, c.mRows);
        block.setKernelIndex(c.mKernelIndex);
        block.mJointParam0 = {-1.0f, 0.0f, 0.0f, 0.0f};
        block.mJointParam1 = {1.0f, 0.0f, 0.0f, 0.0f};
        for (u32 row = 0; row < 3; ++row) block.mInvInertiaA[row] = block.mInvInertiaB[row] = rowsBody().mInvInertia[row];
        block.mInvInertiaA[0].w = block.mInvInertiaB[0].w = 1.0f;
        SolverBody a = rowsBody({3.0f, 0.5f, 0.0f, 0.0f});
        SolverBody b = rowsBody({0.0f, 0.0f, 0.2f, 0.0f}, rowsTurn(kRowsZ, 0.3f));
        const SolverBody startA = a, startB = b;
        // The turn is taken to first order: a second sweep closes what it leaves.
        for (u32 sweep = 0; sweep < 2; ++sweep) correctJointPosition(block, a, b, c.mHeld);
        const auto moved = [](const SolverBody& now, const SolverBody& start) {
            return now.mPosition.x != start.mPosition.x || now.mPosition.y != start.mPosition.y ||
                   now.mPosition.z != start.mPosition.z || now.mOrientation.z != start.mOrientation.z;
        };
        const u32 at = u32(&c - cases);
        EXPECT_EQ(moved(a, startA), !c.mStillA) << at;
        EXPECT_EQ(moved(b, startB), !c.mStillB) << at;
        if (c.mStillA && c.mStillB) continue;
        using namespace nJointMath;
        const KxVector4 gap = sub3(add3(a.mPosition, rotate(a.mOrientation, block.mJointParam0)),
                                   add3(b.mPosition, rotate(b.mOrientation, block.mJointParam1)));
        EXPECT_LT(std::sqrt(dot3(gap, gap)), 1e-3f) << at;
        if (!c.mStillA && !c.mStillB) {
            expectNear3(add3(a.mPosition, b.mPosition), add3(startA.mPosition, startB.mPosition), 1e-5f, "mean");
        }
    }
}

}  // namespace nPhysics
