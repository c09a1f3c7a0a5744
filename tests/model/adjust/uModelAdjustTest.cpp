// The joint adjustment pass: the waist step, the types that call no solver,
// the parent-rotation blend and the matrix-to-joint write.
#include "model/adjust/AdjustTestSupport.h"

namespace {

using Joint = uModel::Joint;

class JointAdjustTest : public AdjustTest {
protected:
    void SetUp() override {
        AdjustTest::SetUp();
        mpUnit = limb({{0, 1, 0}, {0, 0.5f, 0}}, {});
        ASSERT_NE(mpUnit, nullptr);
        mpUnit->move();
    }
    uModel* mpUnit = nullptr;
};

TEST_F(JointAdjustTest, WaistEasesTowardTheTiltTargetByAFixedStep) {
    struct Case {
        KxVector4 plane;
        f32 factor, offset, speed, start;
        f32 after[2];  // mWaistAdjust after one and two passes
    };
    const Case cases[] = {
        // Level ground: the target is -mWaistOffset.
        {{0, 1, 0, 0}, 1.0f, 0.5f, 2.0f, 0.0f, {-0.5f, -0.5f}},
        // A normal longer than 1 counts as level.
        {{0, 1.5f, 0, 0}, 1.0f, 0.0f, 2.0f, 0.3f, {0.0f, 0.0f}},
        // Tilt 1 - 0.8 = 0.2 on the straight default curve, times the factor 2.
        {{0, 0.8f, 0.6f, 0}, 2.0f, 0.0f, 0.25f, 0.0f, {0.25f, 0.4f}},
        {{0, 0.8f, 0.6f, 0}, 2.0f, 0.0f, 0.0f, 0.1f, {0.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        mpUnit->mBasePlane = c.plane;
        mpUnit->mWaistAdjustFactor = c.factor;
        mpUnit->mWaistOffset = c.offset;
        mpUnit->mWaistAdjustSpeed = c.speed;
        mpUnit->mWaistAdjust = c.start;
        for (f32 expected : c.after) {
            const f32 rootY = mpUnit->getJoint(0)->mTrans.y;
            mpUnit->adjustJoints();
            EXPECT_NEAR(mpUnit->mWaistAdjust, expected, 2e-4f);
            // The root joint is lowered by the new value on every pass.
            EXPECT_NEAR(mpUnit->getJoint(0)->mTrans.y, rootY - mpUnit->mWaistAdjust, 1e-6f);
        }
    }
}

TEST_F(JointAdjustTest, TypesWithoutSolverOnlyBlend) {
    Joint& child = *mpUnit->findJoint(2);
    mpUnit->findJoint(1)->mQuat = {0, 0.3827f, 0, 0.9239f};  // 45 degrees about Y
    for (u32 type : {0u, 1u, 2u, 19u, 20u, 52u, 128u, 255u}) {
        SCOPED_TRACE(type);
        child.mType = u8(type);
        child.mTrans = vec(0.2f, 0.5f, 0);
        child.mQuat = {0, 0, 0, 2};
        child.mAttr = 0;
        mpUnit->adjustJoints();
        EXPECT_TRUE(nearQuat(child.mQuat, {0, 0, 0, 2}, 0.0f));
        EXPECT_TRUE(near3(child.mTrans, vec(0.2f, 0.5f, 0), 0.0f));
        child.mAttr = Joint::ATTR_INVERSE_BLEND;
        mpUnit->adjustJoints();
        EXPECT_TRUE(nearQuat(child.mQuat, {0, -0.3827f, 0, 0.9239f}, 1e-4f));
    }
}

TEST_F(JointAdjustTest, ParentRotationBlendByWeight) {
    Joint& parent = *mpUnit->findJoint(1);
    Joint& child = *mpUnit->findJoint(2);
    child.mAttr = Joint::ATTR_INVERSE_BLEND;
    struct Case {
        KxQuaternion parent, child;
        f32 weight;
        KxQuaternion expected;
    };
    const Case cases[] = {
        // Weight 0 only normalises.
        {{0, 0.3827f, 0, 0.9239f}, {0, 0, 0, 3}, 0.0f, {0, 0, 0, 1}},
        // An identity parent leaves the rotation.
        {{0, 0, 0, 1}, {0.6f, 0, 0, 0.8f}, 1.0f, {0.6f, 0, 0, 0.8f}},
        // Opposite hemispheres: the short way.
        {{0, 0, 0, -1}, {0, 0, 0.6f, 0.8f}, 0.5f, {0, 0, 0.6f, 0.8f}},
        // Half of a parent's quarter turn about Y is cancelled.
        {{0, 0.7071f, 0, 0.7071f}, {0, 0, 0, 1}, 0.5f, {0, -0.3827f, 0, 0.9239f}},
        // A zero parent has no inverse: the blend is skipped.
        {{0, 0, 0, 0}, {0, 0, 0, 2}, 1.0f, {0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        parent.mQuat = c.parent;
        child.mQuat = c.child;
        mpUnit->mRotInverseWeight = c.weight;
        mpUnit->adjustJoints();
        EXPECT_TRUE(nearQuat(child.mQuat, c.expected, 1e-4f));
    }
    // A root is skipped, and so is a blend of zero length.
    Joint& root = *mpUnit->getJoint(0);
    root.mAttr = Joint::ATTR_INVERSE_BLEND;
    root.mQuat = {0, 0, 0, 2};
    parent.mQuat = {0, 0, 0, 1};
    child.mQuat = {0, 0, 0, 0};
    mpUnit->mRotInverseWeight = 1.0f;
    mpUnit->adjustJoints();
    EXPECT_TRUE(nearQuat(root.mQuat, {0, 0, 0, 2}, 0.0f));
    EXPECT_TRUE(nearQuat(child.mQuat, {0, 0, 0, 0}, 0.0f));
}

TEST_F(JointAdjustTest, SetFromMatrixTakesBothBranches) {
    Joint& joint = *mpUnit->findJoint(1);
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = 1;
    m.m[3][1] = 2;
    m.m[3][2] = 3;
    joint.setFromMatrix(m);
    EXPECT_TRUE(nearQuat(joint.mQuat, {0, 0, 0, 1}, 0.0f));
    EXPECT_TRUE(near3(joint.mTrans, vec(1, 2, 3), 0.0f));
    EXPECT_EQ(joint.mTrans.w, 0.0f);
    m.m[1][1] = -1;
    m.m[2][2] = -1;
    joint.setFromMatrix(m);
    EXPECT_TRUE(nearQuat(joint.mQuat, {1, 0, 0, 0}, 0.0f));
}

}  // namespace
