// The full-body IK solver on the generated human figure: the effector blend,
// the reach of a limb, the trunk corrections step by step, the waist floor,
// the spread of the upper-body turn over the spine and the guards against
// bad data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "FbikUnitTestSupport.h"
#include "physics/secondary/ChainRotation.h"
#include "physics/support/HeapCount.h"

namespace {

constexpr u32 FIGURE_RIGHT_ELBOW = 111;

// The turn about Y of a matrix's rotation rows, from its X row.
f32 turnAboutY(const KxMatrix44& m) { return std::atan2(-m.m[0][2], m.m[0][0]); }

}  // namespace

class FbikSolveTest : public FbikUnitTest {
protected:
    void SetUp() override {
        FbikUnitTest::SetUp();
        mpUnit = boundIK();
        ASSERT_TRUE(mpUnit->isRigReady());
    }
    // Set-up of this frame, `before` and the animated nodes taken, then the solve.
    void solve() {
        mpUnit->setupNodes();
        for (u32 n = 0; n < FBIK_NODE_COUNT; ++n) mBefore[n] = mpUnit->getNode(n).mWMat;
        mpUnit->solve();
    }
    uFullbodyIKHuman2::Node& node(u32 n) { return mpUnit->getNode(n); }
    // Node n made active with the given effector.
    void aim(u32 n, const KxMatrix44& effector, f32 blend = 1.0f) {
        node(n).mActive = true;
        node(n).mEff = effector;
        node(n).mBlend = blend;
    }

    uFullbodyIKHuman2* mpUnit = nullptr;
    KxMatrix44 mBefore[FBIK_NODE_COUNT];
};

// Effectors equal to the pose leave every node where it was, however many
// steps run; only the collars' translation rows are not part of the result.
TEST_F(FbikSolveTest, NothingActiveLeavesThePose) {
    for (u32 iterations : {0u, 1u, 30u}) {
        SCOPED_TRACE(iterations);
        mpUnit->mIteration = iterations;
        solve();
        EXPECT_EQ(mpUnit->mState, 0u);
        for (u32 n = 0; n < FBIK_NODE_COUNT; ++n) {
            KxMatrix44 expected = mBefore[n];
            if (n == 15 || n == 16) {
                for (int c = 0; c < 4; ++c) expected.m[3][c] = node(n).mWMat.m[3][c];
            }
            EXPECT_TRUE(sameMatrix(node(n).mWMat, expected, 1e-3f)) << n;
        }
    }
}

TEST_F(FbikSolveTest, EffectorBlendTurnsAndMovesPartWay) {
    mpUnit->mIteration = 0;
    mpUnit->setupNodes();
    const KxMatrix44 hand = node(3).mWMat;
    KxMatrix44 effector = KxMatrix44::rotationZ(kQuarterTurn) * hand;
    effector.m[3][0] = hand.m[3][0] + 4.0f;
    effector.m[3][2] = hand.m[3][2] + 8.0f;
    struct Case {
        KxVector3 offset;
        f32 blend, angle;
        KxVector3 expected;  // position
    };
    // The effector's frame is turned a quarter about Z: its X is world Y, its Y world -X.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.5f, 0.25f * 3.1415927f, {-68.0f, 140.0f, 4.0f, 0.0f}},
        {{2, 3, 4, 0}, 1.0f, 0.5f * 3.1415927f, {-66.0f + 3.0f, 140.0f - 2.0f, 8.0f - 4.0f, 0.0f}},
        // Not clamped: twice the blend overshoots by the same amount again.
        {{0, 0, 0, 0}, 2.0f, 3.1415927f, {-62.0f, 140.0f, 16.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        aim(3, effector, c.blend);
        node(3).mEffOffset = c.offset;
        solve();
        EXPECT_TRUE(sameVector(positionOf(node(3).mWMat), c.expected, 1e-3f));
        if (c.blend < 2.0f) {
            EXPECT_NEAR(std::atan2(node(3).mWMat.m[0][1], node(3).mWMat.m[0][0]), c.angle, 1e-4f);
        }
    }
}

// A bent arm's animated reach is shorter than its length: with mResist 1 a
// target between the two is out of reach, with 0 it is not.
TEST_F(FbikSolveTest, ResistKeepsTheAnimatedReach) {
    mpFigure->findJoint(FIGURE_RIGHT_ELBOW)->mQuat = turnZ(-1.0f);
    mpFigure->updateWorldMatrix();
    mpUnit->mRCollarRotBlend = 0.0f;
    for (f32 resist : {0.0f, 1.0f}) {
        SCOPED_TRACE(resist);
        mpUnit->setupNodes();
        const KxVector3 root = positionOf(node(1).mOrgMat);
        const f32 animated = (positionOf(node(3).mOrgMat) - root).length();
        ASSERT_LT(animated, 45.0f);
        aim(3, fbikPlacedAt(root + KxVector3{-48.0f, 0.0f, 0.0f, 0.0f}));
        node(3).mResist = resist;
        solve();
        EXPECT_EQ(mpUnit->mState, resist == 1.0f ? 0x1u : 0u);
    }
}

// The root effector pulls the pivot by its share of the distance left at the
// start of each step.
TEST_F(FbikSolveTest, RootEffectorClosesTheDistanceGeometrically) {
    const KxVector3 root{0.0f, 95.0f, 0.0f, 0.0f};
    const f32 moved[] = {1.0f, 1.9f, 2.71f};
    for (u32 steps = 1; steps <= 3; ++steps) {
        SCOPED_TRACE(steps);
        mpUnit->mIteration = steps;
        aim(0, fbikPlacedAt(root + KxVector3{10.0f, 0.0f, 0.0f, 0.0f}));
        solve();
        EXPECT_TRUE(sameVector(positionOf(node(0).mWMat), root + KxVector3{moved[steps - 1], 0, 0, 0}, 1e-4f));
        EXPECT_TRUE(sameVector(positionOf(mpUnit->mBodyMat), positionOf(node(0).mWMat), 1e-5f));
        EXPECT_EQ(mpUnit->mState, 0u);
    }
}

// From step 1 a hand twice its reach away moves the pivot by half the way
// times the translation rate; step 0 lets the hands correct nothing; a hand
// in reach never corrects.
TEST_F(FbikSolveTest, HandBeyondReachMovesTheTrunkFromTheSecondStep) {
    mpUnit->mRCollarRotBlend = 0.0f;
    struct Case {
        f32 targetX;
        u32 steps;
        f32 pivotX;
        u32 state;
    };
    const Case cases[] = {{-120.0f, 1, 0.0f, 0}, {-120.0f, 2, -15.0f, 0x1}, {-60.0f, 30, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        mpUnit->mIteration = c.steps;
        aim(3, fbikPlacedAt({c.targetX, 140.0f, 0.0f, 0.0f}));
        solve();
        EXPECT_EQ(mpUnit->mState, c.state);
        EXPECT_TRUE(sameVector(positionOf(node(0).mWMat), {c.pivotX, 95.0f, 0.0f, 0.0f}, 1e-3f));
    }
}

// The floor is the limit above the mean height of the foot targets (feet at
// 10, pelvis at 95); it acts only in the iterations.
TEST_F(FbikSolveTest, WaistFloorLiftsThePelvis) {
    struct Case {
        f32 limit;
        u32 steps;
        f32 pelvisY;
        u32 state;
    };
    const Case cases[] = {{30.0f, 30, 95.0f, 0}, {100.0f, 30, 110.0f, 0x10}, {100.0f, 0, 95.0f, 0},
                          {-1.0f, 30, 95.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        mpUnit->mWaistHeightLimit = c.limit;
        mpUnit->mIteration = c.steps;
        solve();
        EXPECT_EQ(mpUnit->mState, c.state);
        EXPECT_NEAR(positionOf(node(0).mWMat).y, c.pelvisY, 1e-3f);
        EXPECT_NEAR(positionOf(mpUnit->mPelvisRefMat).y, c.pelvisY, 1e-3f);
        EXPECT_NEAR(positionOf(node(23).mWMat).y - positionOf(mBefore[23]).y, c.pelvisY - 95.0f, 1e-3f);
    }
}

// A gaze to the side turns the upper body about the vertical; the spine
// weights spread that turn over the spine joints.
TEST_F(FbikSolveTest, UpperBodyTurnSpreadsOverTheSpine) {
    struct Case {
        const char* name;
        bool spineMode;
        f32 spine1Rate;
        bool node18Bound;
        bool allZero;
        f32 share[5];  // of the chest's turn
    };
    const Case cases[] = {
        {"defaults", true, 3.0f, true, false, {0.4f, 0.7f, 0.9f, 1.0f, 1.0f}},
        {"spine 1 unbound", true, 3.0f, false, false, {4.0f / 7.0f, 4.0f / 7.0f, 6.0f / 7.0f, 1.0f, 1.0f}},
        {"rigid", false, 3.0f, true, false, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpUnit->mUseSpineRot = c.spineMode;
        mpUnit->mSpine1RotRate = c.spine1Rate;
        mpUnit->mUpperBodyLookAtRate = 0.02f;
        mpUnit->mLowerBodyLookAtRate = 0.0f;
        aim(FBIK_NODE_LOOK_AT, fbikPlacedAt({100.0f, 155.0f, 0.0f, 0.0f}));
        mpUnit->setupNodes();
        node(18).mAssigned = c.node18Bound;
        mpUnit->solve();
        node(18).mAssigned = true;
        const f32 chest = turnAboutY(node(FBIK_NODE_CHEST).mWMat);
        ASSERT_GT(std::fabs(chest), 0.1f);
        for (u32 k = 0; k < 5; ++k) {
            EXPECT_NEAR(turnAboutY(node(17 + k).mWMat) / chest, c.share[k], 2e-3f) << k;
            // Turned, never scaled.
            EXPECT_NEAR(chainRowLength(node(17 + k).mWMat, 0), 1.0f, 1e-5f) << k;
        }
        EXPECT_NEAR(turnAboutY(mpUnit->mBodyMat) / chest, c.spineMode ? 0.0f : 1.0f, 2e-3f);
        EXPECT_NEAR(turnAboutY(node(22).mWMat) / chest, c.spineMode ? 0.0f : 1.0f, 2e-3f);
        EXPECT_NEAR(turnAboutY(node(15).mWMat), chest, 2e-3f);
        EXPECT_NEAR(turnAboutY(node(23).mWMat), 0.0f, 1e-5f);
    }
    // No rate counts: the turn is dropped and nothing above the pelvis turns.
    mpUnit->mUseSpineRot = true;
    mpUnit->mSpineUpperRotRate = mpUnit->mSpine0RotRate = mpUnit->mSpine1RotRate = 0.0f;
    mpUnit->mSpine2RotRate = mpUnit->mSpine3RotRate = mpUnit->mSpine4RotRate = 0.0f;
    solve();
    for (u32 n : {15u, 17u, 19u, 21u, FBIK_NODE_CHEST}) EXPECT_NEAR(turnAboutY(node(n).mWMat), 0.0f, 1e-6f) << n;
}

// A count from data far beyond the bound takes the bounded number of steps:
// at a rate of 0.001 the pivot covers 1 - 0.999^1000 of the way.
TEST_F(FbikSolveTest, IterationCountIsBounded) {
    const KxVector3 root{0.0f, 95.0f, 0.0f, 0.0f};
    mpUnit->mLowerBodyTransRate = 0.001f;
    KxMatrix44 result[2];
    const u32 counts[2] = {uFullbodyIKHuman2::MAX_ITERATIONS, 0xFFFFFFFFu};
    for (u32 i = 0; i < 2; ++i) {
        mpUnit->mIteration = counts[i];
        aim(0, fbikPlacedAt(root + KxVector3{10.0f, 0.0f, 0.0f, 0.0f}));
        solve();
        result[i] = node(0).mWMat;
    }
    EXPECT_EQ(std::memcmp(&result[0], &result[1], sizeof(KxMatrix44)), 0);
    EXPECT_NEAR(result[1].m[3][0], 10.0f * (1.0f - std::pow(0.999f, 1000.0f)), 0.02f);
}

// A target from game code that is not a number is left out for the frame.
TEST_F(FbikSolveTest, NonFiniteEffectorIsLeftOut) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    aim(3, fbikPlacedAt({nan, 140.0f, 0.0f, 0.0f}));
    aim(9, fbikPlacedAt({-10.0f, std::numeric_limits<f32>::infinity(), 0.0f, 0.0f}));
    solve();
    EXPECT_EQ(mpUnit->mState, 0u);
    EXPECT_EQ(mpUnit->mIgnoredEffectors, (1u << 3) | (1u << 9));
    for (u32 n = 0; n < FBIK_NODE_COUNT; ++n) {
        if (n == 15 || n == 16) continue;
        EXPECT_TRUE(sameMatrix(node(n).mWMat, mBefore[n], 1e-3f)) << n;
    }
}

// Every solver value lives on the stack: with all six effectors active and
// targets out of reach, a solve allocates nothing.
TEST_F(FbikSolveTest, SolveAllocatesNothing) {
    const KxVector3 targets[6] = {{-150, 140, 30, 0}, {150, 150, 0, 0}, {-10, -20, 0, 0},
                                  {10, 30, 10, 0},    {3, 93, 2, 0},     {60, 175, 120, 0}};
    for (u32 i = 0; i < 6; ++i) aim(mpUnit->getEffectorJoint(i) - &node(0), fbikPlacedAt(targets[i]));
    mpUnit->setupNodes();
    nHeapCount::beginThisThread();
    mpUnit->solve();
    EXPECT_EQ(nHeapCount::end(), 0u);
    EXPECT_EQ(mpUnit->mState & 0x7, 0x7u);
}

// In step 0 the collar leans by its rotation blend of the turn from the
// animated hand direction to the target's, scaled by the up/down or
// front/back blend by the turn's axis; a diagonal target mixes the two.
TEST_F(FbikSolveTest, CollarLeansTowardTheHandTarget) {
    mpUnit->mIteration = 1;
    mpUnit->mRCollarRotBlend = 0.5f;
    mpUnit->mRCollarUpBlend = 0.6f;
    mpUnit->mRCollarFrontBlend = 0.4f;
    const KxVector3 shoulder{-20.0f, 140.0f, 0.0f, 0.0f};
    const f32 r = 50.0f, d = 50.0f * 0.70710678f;
    struct Case {
        const char* name;
        KxVector3 offset;
        f32 blend;
    };
    const Case cases[] = {{"up", {0, r, 0, 0}, 0.6f}, {"front", {0, 0, r, 0}, 0.4f}, {"diagonal", {0, d, d, 0}, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aim(3, fbikPlacedAt(shoulder + c.offset));
        solve();
        const KxMatrix44& collar = node(15).mWMat;
        const f32 angle = std::acos(std::fmin((collar.m[0][0] + collar.m[1][1] + collar.m[2][2] - 1.0f) * 0.5f, 1.0f));
        EXPECT_NEAR(angle, c.blend * 0.5f * kQuarterTurn, 2e-3f);
        EXPECT_EQ(mpUnit->mState, 0u);
    }
}
