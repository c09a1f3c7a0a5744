#include "physics/fbik/FbikNodeSetup.h"

#include <gtest/gtest.h>

#include "physics/fbik/FbikNodeTable.h"
#include "tests/physics/MatrixCompare.h"

namespace {

KxMatrix44 translated(const KxMatrix44& m, f32 x, f32 y, f32 z) {
    KxMatrix44 out = m;
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    out.m[3][3] = 1.0f;
    return out;
}

}  // namespace

TEST(FbikNodeTableTest, JointsAndNodesMapBothWays) {
    for (u32 node = 0; node < FBIK_NODE_TARGET_FRAME; ++node) {
        EXPECT_EQ(fbikNodeOfJoint(fbikJointOfNode(node)), node) << node;
    }
    EXPECT_EQ(fbikJointOfNode(13), 51u);
    EXPECT_EQ(fbikJointOfNode(24), 2u);
    EXPECT_EQ(fbikJointOfNode(25), 70u);
    for (u32 node : {26u, 27u, 1000u}) EXPECT_EQ(fbikJointOfNode(node), 255u);
    for (u32 joint : {4u, 255u, 256u, 0xffffffffu}) EXPECT_EQ(fbikNodeOfJoint(joint), 26u);
    // Every required joint is a node's, and the copy order names each bound
    // node once.
    for (u8 joint : FBIK_REQUIRED_JOINTS) EXPECT_LT(fbikNodeOfJoint(joint), FBIK_BOUND_NODE_COUNT + 1) << int(joint);
    bool seen[FBIK_BOUND_NODE_COUNT] = {};
    for (const FbikCopyStep& step : FBIK_COPY_ORDER) {
        ASSERT_LT(step.mNode, FBIK_BOUND_NODE_COUNT);
        EXPECT_FALSE(seen[step.mNode]);
        seen[step.mNode] = true;
        // The fallback is copied before the node (or is the target frame).
        EXPECT_TRUE(step.mFallback == FBIK_NODE_TARGET_FRAME || seen[step.mFallback]) << int(step.mNode);
    }
}

TEST(FbikNodeSetupTest, LookAtTargetLiesAheadOfTheHead) {
    KxMatrix44 head = translated(KxMatrix44::rotationY(1.5707964f), 1, 160, 2);
    head.m[2][0] *= 2.0f;  // an unnormalised head axis stays as it is
    const KxMatrix44 t = fbikLookAtTarget(head);
    EXPECT_NEAR(t.m[3][0], 1 + 200.0f, 1e-3f);
    EXPECT_NEAR(t.m[3][1], 160.0f, 1e-3f);
    EXPECT_NEAR(t.m[3][2], 2.0f, 1e-3f);
    EXPECT_EQ(t.m[3][3], 1.0f);
    EXPECT_EQ(t.m[2][0], head.m[2][0]);
}

TEST(FbikNodeSetupTest, EffectorOffsetFollowsTheNodeFrame) {
    // A foot turned a quarter about Z: its own Y axis points along -X.
    const KxMatrix44 foot = translated(KxMatrix44::rotationZ(1.5707964f), 5, 8, -3);
    KxMatrix44 e = KxMatrix44::rotationX(0.3f);
    const KxMatrix44 rows = e;
    fbikPlaceEffectorOffset(e, {0, 10, 0}, foot);
    EXPECT_NEAR(e.m[3][0], 5 - 10.0f, 1e-4f);
    EXPECT_NEAR(e.m[3][1], 8.0f, 1e-4f);
    EXPECT_NEAR(e.m[3][2], -3.0f, 1e-4f);
    EXPECT_EQ(e.m[3][3], 1.0f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(e.m[r][c], rows.m[r][c]);
    }
    // A zero divisor puts the point at the origin rather than at infinity.
    KxMatrix44 flat = foot;
    flat.m[3][3] = 0.0f;
    fbikPlaceEffectorOffset(e, {0, 10, 0}, flat);
    EXPECT_EQ(e.m[3][0], 0.0f);
    EXPECT_EQ(e.m[3][1], 0.0f);
    EXPECT_EQ(e.m[3][2], 0.0f);
}

TEST(FbikNodeSetupTest, BodyFrameFromShouldersAndThighs) {
    KxMatrix44 body;
    const FbikTrunkPoints trunk{{-20, 140, 0}, {20, 140, 0}, {-10, 90, 0}, {10, 90, 0}, {0, 95, 0}};
    const KxVector3 chest = fbikUpdateBodyFrame(body, trunk);
    EXPECT_TRUE(sameMatrix(body, translated(KxMatrix44::identity(), 0, 95, 0), 1e-6f));
    EXPECT_FLOAT_EQ(chest.x, 0.0f);
    EXPECT_FLOAT_EQ(chest.y, 140.0f);
    EXPECT_FLOAT_EQ(chest.z, 0.0f);

    // A trunk leaning forward turns the frame; its rows stay orthonormal.
    const FbikTrunkPoints lean{{-20, 140, 30}, {20, 140, 30}, {-10, 90, 0}, {10, 90, 0}, {0, 95, 5}};
    fbikUpdateBodyFrame(body, lean);
    const KxMatrix44 rows = body;
    EXPECT_NEAR(rows.m[1][2], 30.0f / std::sqrt(50.0f * 50.0f + 30.0f * 30.0f), 1e-5f);
    EXPECT_NEAR(rows.m[0][0], 1.0f, 1e-6f);

    // Shoulders on top of each other, or in line with the thighs: last
    // frame's rotation rows stay, the origin moves to the root.
    const FbikTrunkPoints degenerate[] = {
        {{0, 140, 0}, {0, 140, 0}, {-10, 90, 0}, {10, 90, 0}, {1, 96, 2}},
        {{0, 140, 0}, {0, 150, 0}, {0, 80, 0}, {0, 90, 0}, {1, 96, 2}},
    };
    for (const FbikTrunkPoints& d : degenerate) {
        fbikUpdateBodyFrame(body, d);
        EXPECT_TRUE(sameMatrix(body, translated(rows, 1, 96, 2), 0.0f));
    }
}

TEST(FbikNodeSetupTest, MatricesInAFrame) {
    const KxMatrix44 frame = translated(KxMatrix44::rotationY(0.7f), 3, 4, 5);
    const KxMatrix44 node = translated(KxMatrix44::rotationX(0.2f), -1, 2, 8);
    const KxMatrix44 local = fbikInFrame(node, frame);
    // Back through the frame gives the node again.
    EXPECT_TRUE(sameMatrix(local * frame, node, 1e-5f));
    EXPECT_TRUE(sameMatrix(frame * fbikRigidInverse(frame), KxMatrix44::identity(), 1e-6f));
    // The node's own fourth column is kept.
    KxMatrix44 odd = node;
    odd.m[0][3] = 0.5f;
    EXPECT_EQ(fbikInFrame(odd, frame).m[0][3], 0.5f);
}

TEST(FbikNodeSetupTest, NormalizedRowsKeepTheTranslation) {
    KxMatrix44 m = translated(KxMatrix44::identity(), 7, 8, 9);
    m.m[0][0] = 2.0f;
    m.m[1][1] = 3.0f;
    m.m[2][2] = 0.5f;
    EXPECT_TRUE(sameMatrix(fbikNormalizedRows(m), translated(KxMatrix44::identity(), 7, 8, 9), 0.0f));
}

TEST(FbikNodeSetupTest, CopyKeepsTheTargetAxisLengths) {
    // A target joint scaled 2 along X (and 3 along Z) takes the source's
    // turn and place but keeps its scale.
    KxMatrix44 target = translated(KxMatrix44::identity(), 1, 2, 3);
    target.m[0][0] = 2.0f;
    target.m[2][2] = 3.0f;
    const KxMatrix44 source = translated(KxMatrix44::rotationY(0.5f), -4, 5, 6);
    fbikCopyKeepingScale(target, source);
    KxMatrix44 expected = source;
    for (int c = 0; c < 4; ++c) {
        expected.m[0][c] *= 2.0f;
        expected.m[2][c] *= 3.0f;
    }
    EXPECT_TRUE(sameMatrix(target, expected, 1e-6f));
}

TEST(FbikNodeSetupTest, ActiveEffectorFollowsItsTarget) {
    // The target unit's frame: turned, scaled 3 and placed.
    KxMatrix44 target = translated(KxMatrix44::rotationY(0.4f), 30, 0, -12);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) target.m[r][c] *= 3.0f;
    }
    const KxMatrix44 start = translated(KxMatrix44::rotationX(0.2f), 1, 2, 3);
    KxMatrix44 e = start;
    fbikFollowTarget(e, target, false);
    EXPECT_TRUE(sameMatrix(e, translated(start, 30, 0, -12), 0.0f));
    fbikFollowTarget(e, target, true);
    EXPECT_TRUE(sameMatrix(e, translated(KxMatrix44::rotationY(0.4f), 30, 0, -12), 1e-6f));
}
