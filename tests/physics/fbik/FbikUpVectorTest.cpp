#include "physics/fbik/FbikUpVector.h"

#include <gtest/gtest.h>

namespace {

KxMatrix44 at(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

void expectNear(const KxVector3& v, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_NEAR(v.z, z, 1e-3f);
}

// The standing figure's right arm along -X from (-20, 140, 0) to (-70, 140,
// 0) under the chest frame at (0, 140, 0); nothing moved yet.
FbikUpVectorInput rightArm() {
    FbikUpVectorInput in;
    in.mReferenceOrg = at(0, 140, 0);
    in.mReferenceNow = at(0, 140, 0);
    in.mRootOrg = at(-20, 140, 0);
    in.mEndOrg = {-70, 140, 0};
    in.mEndSolved = {-70, 140, 0};
    in.mEndBlend = 1.0f;
    in.mJoint = {-20, 140, 0};
    return in;
}

}  // namespace

TEST(FbikUpVectorTest, LimbRowsNameTheirNodesAndJoints) {
    EXPECT_EQ(fbikLimbRow(FBIK_RIGHT_ARM).mJoint, 11u);
    EXPECT_EQ(fbikLimbRow(FBIK_LEFT_ARM).mEndNode, 6u);
    EXPECT_EQ(fbikLimbRow(FBIK_RIGHT_LEG).mReferenceJoint, 3u);
    EXPECT_EQ(fbikLimbRow(FBIK_LEFT_LEG).mReferenceNode, 23u);
    EXPECT_EQ(fbikLimbRow(FBIK_LEFT_LEG).mRootNode, 10u);
}

TEST(FbikUpVectorTest, EffectorBlendsFromTheCarriedAnimatedEnd) {
    FbikUpVectorInput in = rightArm();
    // The chest has moved up 5 since the animation: the animated hand goes with
    // it.
    in.mReferenceNow = at(0, 145, 0);
    in.mEndSolved = {-70, 125, 0};
    in.mEndBlend = 0.0f;
    FbikUpVectorResult out = fbikUpVector(FBIK_RIGHT_ARM, in);
    expectNear(out.mEffector, -70, 145, 0);
    EXPECT_FLOAT_EQ(out.mFollow, 1.0f);
    // With the full weight the solved end, 20 from the carried one.
    in.mEndBlend = 1.0f;
    out = fbikUpVector(FBIK_RIGHT_ARM, in);
    expectNear(out.mEffector, -70, 125, 0);
    EXPECT_NEAR(out.mFollow, 0.6f, 1e-6f);
}

TEST(FbikUpVectorTest, BendFollowsTheAnimationNearAndThePoleFar) {
    // At rest the elbow points 50 behind the arm's middle, the knee 50 ahead.
    expectNear(fbikUpVector(FBIK_RIGHT_ARM, rightArm()).mUp, -45, 140, -50);
    FbikUpVectorInput leg;
    leg.mReferenceOrg = at(0, 95, 0);
    leg.mReferenceNow = at(0, 95, 0);
    leg.mRootOrg = at(10, 90, 0);
    leg.mEndOrg = {10, 10, 0};
    leg.mEndSolved = {10, 10, 0};
    leg.mEndBlend = 1.0f;
    leg.mJoint = {10, 90, 0};
    expectNear(fbikUpVector(FBIK_LEFT_LEG, leg).mUp, 10, 50, 50);

    // A hand reaching 60 out in front: the fallback pole 100 behind the
    // chest, turned with the arm, so the up point stays 100 from the shoulder
    // and square to the reach.
    FbikUpVectorInput in = rightArm();
    in.mEndSolved = {-70, 140, 60};
    const FbikUpVectorResult out = fbikUpVector(FBIK_RIGHT_ARM, in);
    EXPECT_EQ(out.mFollow, 0.0f);
    const KxVector3 up = out.mUp - in.mJoint, reach = out.mEffector - in.mJoint;
    EXPECT_NEAR(up.length(), 100.0f, 1e-3f);
    EXPECT_NEAR(up.dot(reach), 0.0f, 1e-2f);
    EXPECT_LT(up.z, 0.0f);
}
