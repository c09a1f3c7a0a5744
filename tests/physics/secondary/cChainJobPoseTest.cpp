// The chain job's angle limits and write-back on hand-built buffers.
#include "physics/MatrixCompare.h"
#include "physics/secondary/ChainJobTestSupport.h"
#include "physics/secondary/ChainRotation.h"

namespace {

constexpr f32 QUARTER = 1.5707964f;

// Node 1 free with angle limits, its parent node 0 at the origin through a
// bend link whose rest direction from node 1 toward node 0 is +Y.
ChainRig limitedPair(const KxVector3& at, f32 limit) {
    ChainRig rig(2, CHAIN_TYPE_SPRING);
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.place(1, at);
    rig.info(1).mAngleLimit = 1;
    for (int a = 0; a < 3; ++a) {
        rig.info(1).mAngleMin[a] = -limit;
        rig.info(1).mAngleMax[a] = limit;
    }
    rig.link(1, 0, CHAIN_LINK_BEND, 1.0f, chainVec(0.0f, 1.0f, 0.0f));
    return rig;
}

TEST(ChainLimitAngle, ZeroLimitsPutTheNodeOnItsRestDirectionInTheParentsFrame) {
    // The parent frame is a quarter turn about Z: the rest direction +Y is -X
    // in the world, so the node goes to the parent's +X side at its distance.
    struct Case {
        const char* name;
        u8 parentFlag;
        u32 parentKind;
        bool motionFrame;  // the frame comes from the parent's animated joint
    };
    const Case cases[] = {
        {"simulated frame", 0, CHAIN_KIND_INNER, false},
        {"root parent", 0, CHAIN_KIND_ROOT, true},
        {"position-only parent", CHAIN_NODE_POSITION_ONLY, CHAIN_KIND_INNER, true},
    };
    for (const Case& test : cases) {
        ChainRig rig = limitedPair(chainVec(1.0f, -1.0f, 0.0f), 0.0f);
        rig.info(0).mFlag |= test.parentFlag;
        rig.work(0).mKind = test.parentKind;
        KxMatrix44& frame = test.motionFrame ? rig.mMotion[0].mMatrix : rig.work(0).mMatrix;
        frame = KxMatrix44::rotationZ(QUARTER);
        rig.work(1).mForce = chainVec(0.0f, 3.0f, 0.0f);
        rig.mJob.limitAngle();
        const f32 len = std::sqrt(2.0f);
        EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(len, 0.0f, 0.0f))) << test.name;
        EXPECT_EQ(rig.work(1).mPos.w, 0.0f);
        // The frame is the parent's (no correction left), at the new position.
        KxMatrix44 expected = KxMatrix44::rotationZ(QUARTER);
        expected.m[3][0] = len;
        EXPECT_TRUE(sameMatrix(rig.work(1).mMatrix, expected, 1e-5f)) << test.name;
        // The force part against the correction is gone.
        const KxVector3 moved = chainVec(len - 1.0f, 1.0f, 0.0f);
        EXPECT_GE(rig.work(1).mForce.dot(moved), -1e-5f) << test.name;
    }
}

TEST(ChainLimitAngle, ADirectionWithinTheLimitsKeepsThePositionAndTakesTheParentFrameTurned) {
    ChainRig rig = limitedPair(chainVec(0.2f, -2.0f, 0.0f), 0.5f);
    rig.work(1).mForce = chainVec(1.0f, 2.0f, 3.0f);
    rig.mJob.limitAngle();
    EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(0.2f, -2.0f, 0.0f)));
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(1.0f, 2.0f, 3.0f), 0.0f));
    // The frame turns the rest direction onto the actual one.
    const KxVector3 toParent = chainRotateVector(chainVec(0.0f, 1.0f, 0.0f), rig.work(1).mMatrix);
    EXPECT_TRUE(near3(toParent, chainVec(-0.2f, 2.0f, 0.0f) * (1.0f / std::sqrt(4.04f))));
    EXPECT_EQ(rig.work(1).mMatrix.m[3][1], rig.work(1).mPos.y);
}

TEST(ChainLimitAngle, ALargeCorrectionEndsWithinTheLimitsMeasuredAgain) {
    // Far outside small limits in three dimensions: the clamped direction's
    // shortest arc alone would measure up to a tenth past them.
    for (const KxVector3& at : {chainVec(1.0f, 0.0f, 0.4f), chainVec(-0.7f, 0.2f, -0.9f), chainVec(0.3f, 1.0f, 0.3f)}) {
        ChainRig rig = limitedPair(at, 0.1f);
        rig.mJob.limitAngle();
        const KxVector3 a = limitAnglesOf(rig, 1);
        for (f32 angle : {a.x, a.y, a.z}) EXPECT_LE(std::fabs(angle), 0.1f + 1e-5f) << at.x;
        // The distance to the parent stays.
        EXPECT_NEAR(rig.work(1).mPos.length(), at.length(), 1e-5f);
    }
}

TEST(ChainLimitAngle, NodesWithoutLimitsOrADefinedDirectionAreLeftAlone) {
    struct Case {
        const char* name;
        void (*setUp)(ChainRig&);
    };
    const Case cases[] = {
        {"fixed", [](ChainRig& r) { r.info(1).mFlag = CHAIN_NODE_FIXED; }},
        {"position only", [](ChainRig& r) { r.info(1).mFlag = CHAIN_NODE_POSITION_ONLY; }},
        {"no limits", [](ChainRig& r) { r.info(1).mAngleLimit = 0; }},
        {"first link not toward the parent", [](ChainRig& r) { r.work(1).mLinkType[0] = CHAIN_LINK_PLAIN; }},
        {"parent outside the chain", [](ChainRig& r) { r.work(1).mLinkNode[0] = 9; }},
        {"zero rest direction", [](ChainRig& r) { r.work(1).mLinkDir[0] = {}; }},
        {"at the parent", [](ChainRig& r) { r.place(1, {}); }},
        {"parent frame of zero size", [](ChainRig& r) { r.work(0).mMatrix = KxMatrix44{}; }},
        {"root parent without a joint",
         [](ChainRig& r) {
             r.work(0).mKind = CHAIN_KIND_ROOT;
             r.mMap[0] = uJointAnimator::NO_JOINT;
         }},
    };
    for (const Case& test : cases) {
        ChainRig rig = limitedPair(chainVec(1.0f, -1.0f, 0.0f), 0.0f);
        test.setUp(rig);
        const ChainNodeWork before = rig.work(1);
        rig.mJob.limitAngle();
        EXPECT_TRUE(near3(rig.work(1).mPos, before.mPos, 0.0f)) << test.name;
        EXPECT_TRUE(sameMatrix(rig.work(1).mMatrix, before.mMatrix, 0.0f)) << test.name;
    }
}

// ---- Write-back ----

// Node 0 the root on joint 0 at the origin, node 1 the tip on joint 1 at
// (1, -1, 0), a bend link from 1 to 0 with rest direction +Y and length 1.
ChainRig hangingPair(f32 blend) {
    ChainRig rig(2, CHAIN_TYPE_SPRING);
    rig.mParam.mMotionBlendRatio = blend;
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.work(0).mKind = CHAIN_KIND_ROOT;
    rig.work(1).mKind = CHAIN_KIND_TIP;
    rig.place(1, chainVec(1.0f, -1.0f, 0.0f));
    rig.link(1, 0, CHAIN_LINK_BEND, 1.0f, chainVec(0.0f, 1.0f, 0.0f));
    rig.mResult[0].mMatrix = KxMatrix44::rotationX(0.4f);
    rig.mResult[1].mMatrix = KxMatrix44::rotationX(0.4f);
    rig.mResult[1].mMatrix.m[3][1] = -1.0f;
    rig.mMotion[0].mMatrix.m[3][0] = 5.0f;
    rig.mMotion[0].mMatrix.m[3][2] = -5.0f;
    return rig;
}

TEST(ChainWriteBack, WithoutBlendTheParentTurnsTowardItsChildAndTakesTheSimulatedPositions) {
    ChainRig rig = hangingPair(0.0f);
    const KxMatrix44 tipBefore = rig.mResult[1].mMatrix;
    rig.mJob.writeBack();
    // Joint 0 now carries the rest direction onto the direction to the child.
    const KxVector3 rest = chainRotateVector(chainVec(0.0f, 1.0f, 0.0f), rig.mResult[0].mMatrix);
    EXPECT_TRUE(near3(rest, chainVec(-1.0f, 1.0f, 0.0f) * (1.0f / std::sqrt(2.0f))));
    EXPECT_EQ(rig.mResult[0].mMatrix.m[3][0], 0.0f);
    EXPECT_EQ(rig.mResult[0].mMatrix.m[3][3], 1.0f);
    EXPECT_TRUE(sameMatrix(rig.work(0).mMatrix, rig.mResult[0].mMatrix, 0.0f));
    // The tip turns by the same correction and sits at its node.
    const KxMatrix44 turn = chainQuatMatrix(rig.work(0).mQuat);
    KxMatrix44 tip = chainRotateRows(tipBefore, turn, 3);
    tip.m[3][0] = 1.0f;
    tip.m[3][1] = -1.0f;
    EXPECT_TRUE(sameMatrix(rig.mResult[1].mMatrix, tip, 1e-6f));
    EXPECT_TRUE(sameMatrix(rig.work(1).mMatrix, tip, 1e-6f));
    EXPECT_TRUE(near3(rig.work(1).mPrevPos, chainVec(1.0f, -1.0f, 0.0f), 0.0f));
}

TEST(ChainWriteBack, FullBlendKeepsTheParentsRotationAndMovesItToTheMotionPose) {
    ChainRig rig = hangingPair(1.0f);
    rig.mJob.writeBack();
    KxMatrix44 expected = KxMatrix44::rotationX(0.4f);
    expected.m[3][0] = 5.0f;
    expected.m[3][2] = -5.0f;
    EXPECT_TRUE(sameMatrix(rig.mResult[0].mMatrix, expected, 1e-6f));
    // The tip's joint sits at its rest offset from the parent's joint.
    const KxVector3 offset = chainRotateVector(chainVec(0.0f, -1.0f, 0.0f), expected);
    EXPECT_TRUE(near3(chainVec(rig.mResult[1].mMatrix.m[3][0], rig.mResult[1].mMatrix.m[3][1],
                               rig.mResult[1].mMatrix.m[3][2]),
                      chainVec(5.0f, 0.0f, -5.0f) + offset, 1e-5f));
}

TEST(ChainWriteBack, PositionOnlyNodesKeepTheirRotationAndARootNeverWritesItself) {
    // A position-only parent and tip: only the positions change.
    ChainRig rig = hangingPair(0.0f);
    rig.info(0).mFlag |= CHAIN_NODE_POSITION_ONLY;
    rig.info(1).mFlag |= CHAIN_NODE_POSITION_ONLY;
    rig.mJob.writeBack();
    EXPECT_TRUE(sameMatrix(rig.mResult[0].mMatrix, KxMatrix44::rotationX(0.4f), 0.0f));
    KxMatrix44 tip = KxMatrix44::rotationX(0.4f);
    tip.m[3][0] = 1.0f;
    tip.m[3][1] = -1.0f;
    EXPECT_TRUE(sameMatrix(rig.mResult[1].mMatrix, tip, 0.0f));

    // A lone root: its own iteration writes nothing, not even its previous position.
    ChainRig lone(1, CHAIN_TYPE_SPRING);
    lone.work(0).mKind = CHAIN_KIND_ROOT;
    lone.place(0, chainVec(3.0f, 0.0f, 0.0f));
    lone.mResult[0].mMatrix = KxMatrix44::rotationY(0.2f);
    lone.mJob.writeBack();
    EXPECT_TRUE(sameMatrix(lone.mResult[0].mMatrix, KxMatrix44::rotationY(0.2f), 0.0f));
    EXPECT_TRUE(near3(lone.work(0).mPrevPos, chainVec(0.0f, 0.0f, 0.0f), 0.0f));
}

TEST(ChainWriteBack, DegenerateDirectionsNeitherTurnNorPoison) {
    // The child on its parent: the stored rest direction stands in, so the
    // parent keeps its rotation.
    ChainRig same = hangingPair(0.0f);
    same.place(1, chainVec(0.0f, 0.0f, 0.0f));
    same.mResult[0].mMatrix = KxMatrix44::identity();
    same.mJob.writeBack();
    EXPECT_TRUE(sameMatrix(same.mResult[0].mMatrix, KxMatrix44::identity(), 1e-6f));

    // A zero rest direction, or a parent joint that maps it to nothing,
    // leaves the parent's joint as it was; no NaN anywhere.
    for (int variant = 0; variant < 2; ++variant) {
        ChainRig rig = hangingPair(0.0f);
        if (variant == 0) rig.work(1).mLinkDir[0] = {};
        if (variant == 1) rig.mResult[0].mMatrix = KxMatrix44{};
        const KxMatrix44 before = rig.mResult[0].mMatrix;
        rig.mJob.writeBack();
        EXPECT_TRUE(sameMatrix(rig.mResult[0].mMatrix, before, 0.0f)) << variant;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(rig.mResult[1].mMatrix.m[r][c])) << variant;
    }

    // A joint number without a joint: that node is skipped.
    ChainRig unmapped = hangingPair(0.0f);
    unmapped.mMap[0] = uJointAnimator::NO_JOINT;
    unmapped.mJob.writeBack();
    EXPECT_TRUE(sameMatrix(unmapped.mResult[0].mMatrix, KxMatrix44::rotationX(0.4f), 0.0f));
}

}  // namespace
