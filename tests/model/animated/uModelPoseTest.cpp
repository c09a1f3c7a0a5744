// The pose of the generated figure: one layer and its bind-pose fill, the
// blending of a second layer (weighted, override, additive), mirroring, scale
// tracks, joint types, the cross-fades of a motion change and of removing the
// last motion, and the joint matrices they give, read by joint number.
#include <gtest/gtest.h>

#include "model/animated/FigureTestSupport.h"

namespace {

using Motion = uModel::Motion;

f32 angleOf(const KxQuaternion& q) { return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))); }

}  // namespace

TEST_F(FigureTest, OneLayerPosesItsJointsAndTheBindPoseFillsTheRest) {
    joint(HIPS).mAttr = uModel::Joint::ATTR_NOT_ANIMATED;
    joint(HIPS).mTrans = KxVector3{0, 2, 0, 0};
    ASSERT_TRUE(mpUnit->playMotion(POSE, 0.0f, 0.0f, 1.0f, 0));
    mpUnit->move();
    EXPECT_TRUE(sameRotation(joint(LEFT_ARM).mQuat, aboutZ(kQuarter)));
    EXPECT_TRUE(sameVector(joint(LEFT_ARM).mTrans, {0.5f, 0.25f, 0, 0}));
    EXPECT_TRUE(sameRotation(joint(HEAD).mQuat, aboutY(kQuarter)));
    EXPECT_TRUE(sameRotation(joint(LEFT_HAND).mQuat, {0, 0, 0, 1}));
    EXPECT_TRUE(sameVector(joint(LEFT_HAND).mTrans, {0.5f, 0, 0, 0}));
    EXPECT_TRUE(sameVector(joint(HIPS).mTrans, {0, 2, 0, 0}));  // not animated: left alone
    EXPECT_EQ(mpUnit->mMotionCalcFlag & uModel::CALC_HAS_MOTION, uModel::CALC_HAS_MOTION);
    // Hips at (0, 2, 0), spine 0.5 above, the arm turned a quarter about z.
    EXPECT_TRUE(sameVector(positionOf(*mpUnit->getJointMatrix(LEFT_HAND)), {0.5f, 3.25f, 0, 0}));
    EXPECT_TRUE(sameVector(positionOf(*mpUnit->getJointMatrix(RIGHT_ARM)), {-0.5f, 2.5f, 0, 0}));
    EXPECT_EQ(mpUnit->mModelStatus & uModel::STATUS_JOINTS_EVALUATED, 1u);
}

TEST_F(FigureTest, ASecondLayerBlendsOverridesOrAddsItsChannels) {
    struct Case {
        const char* name;
        u32 attr;
        f32 blend;
        KxQuaternion arm;
        KxVector3 armTrans;
        KxVector3 spineTrans;
    } cases[] = {
        // The lift's arm rotation has weight 0.5: half-way from a quarter to a half turn.
        {"blended", 0, 1.0f, aboutZ(1.5f * kQuarter), {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"override", Motion::ATTR_OVERRIDE, 1.0f, aboutZ(2 * kQuarter), {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"additive", Motion::ATTR_ADDITIVE, 1.0f, aboutZ(2 * kQuarter), {1.5f, 0.25f, 0, 0}, {0, 1.5f, 0, 0}},
        {"additive of weight 0", Motion::ATTR_ADDITIVE, 0.0f, aboutZ(kQuarter), {0.5f, 0.25f, 0, 0},
         {0, 0.5f, 0, 0}},
        {"weight 0", 0, 0.0f, aboutZ(kQuarter), {0.5f, 0.25f, 0, 0}, {0, 0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpUnit = makeFigure();
        ASSERT_TRUE(mpUnit->playMotionLayer(0, POSE, 0.0f, 0.0f, 1.0f, 0));
        ASSERT_TRUE(mpUnit->playMotionLayer(1, LIFT, 0.0f, 0.0f, 1.0f, c.attr));
        layer(1).mBlend = c.blend;
        mpUnit->move();
        EXPECT_TRUE(sameRotation(joint(LEFT_ARM).mQuat, c.arm));
        EXPECT_TRUE(sameVector(joint(LEFT_ARM).mTrans, c.armTrans));
        EXPECT_TRUE(sameVector(joint(SPINE).mTrans, c.spineTrans));
        // The lift does not animate the head: layer 0's pose stays.
        EXPECT_TRUE(sameRotation(joint(HEAD).mQuat, aboutY(kQuarter)));
    }
}

TEST_F(FigureTest, AMirroredLayerPlaysTheSymmetricJointsChannels) {
    ASSERT_TRUE(mpUnit->playMotion(POSE, 0.0f, 0.0f, 1.0f, Motion::ATTR_MIRROR));
    mpUnit->move();
    EXPECT_NE(mpUnit->mMotionCalcFlag & Motion::ATTR_MIRROR, 0u);
    // The left arm's pose, mirrored onto the right arm; the left arm takes the
    // right arm's bind pose, mirrored.
    EXPECT_TRUE(sameRotation(joint(RIGHT_ARM).mQuat, aboutZ(-kQuarter)));
    EXPECT_TRUE(sameVector(joint(RIGHT_ARM).mTrans, {-0.5f, 0.25f, 0, 0}));
    EXPECT_TRUE(sameRotation(joint(LEFT_ARM).mQuat, {0, 0, 0, 1}));
    EXPECT_TRUE(sameVector(joint(LEFT_ARM).mTrans, {0.5f, 0, 0, 0}));
    // The head has no symmetric joint: its own tracks, unmirrored.
    EXPECT_TRUE(sameRotation(joint(HEAD).mQuat, aboutY(kQuarter)));
    // The right hand lands where the unmirrored left hand would, mirrored.
    EXPECT_TRUE(sameVector(positionOf(*mpUnit->getJointMatrix(5)), {-0.5f, 2.25f, 0, 0}));
}

TEST_F(FigureTest, ScaleTracksSelectTheScaleAwareEvaluation) {
    ASSERT_TRUE(mpUnit->playMotion(STRETCH, 0.0f, 0.0f, 1.0f, 0));
    mpUnit->move();
    EXPECT_NE(layer(0).mAttr & Motion::ATTR_SCALE_TRACKS, 0u);
    EXPECT_NE(mpUnit->mMotionCalcFlag & uModel::CALC_SCALE_TRACKS, 0u);
    EXPECT_TRUE(sameVector(joint(SPINE).mScale, {2, 2, 2, 0}));
    EXPECT_TRUE(sameVector(joint(HEAD).mScale, {1, 1, 1, 0}));
    // The spine's scale moves the head and, along the head's own axes, scales it.
    EXPECT_TRUE(sameVector(positionOf(joint(HEAD).mWorldMatrix), {0, 2.5f, 0, 0}));
    EXPECT_NEAR(joint(HEAD).mWorldMatrix.m[1][1], 2.0f, 1e-5f);
    EXPECT_NE(mpUnit->getFlagB() & uBaseModel::FLAG_B_SCALED, 0u);
}

TEST_F(FigureTest, JointTypesLinkTheirNeighboursAndAimTheirTargets) {
    ASSERT_TRUE(mpUnit->playMotion(AIM, 0.0f, 0.0f, 1.0f, 0));
    // The pose as the layers leave it, before the joint adjustment solves the limb.
    mpUnit->updateMotion();
    EXPECT_EQ(joint(SPINE).mType, 5);
    EXPECT_EQ(joint(LEFT_ARM).mType, 2);
    EXPECT_EQ(joint(RIGHT_ARM).mType, 20);
    EXPECT_TRUE(mpUnit->mHasAdjustJoint);
    EXPECT_NE(mpUnit->mMotionCalcFlag & uModel::CALC_JOINT_TYPES, 0u);
    const Motion::JointWork& linked = layer(0).mpJointWork[RIGHT_ARM];
    EXPECT_NE(linked.mFlags & Motion::WORK_LINKED, 0u);
    EXPECT_EQ(linked.mRotation.getWeight(), 1.0f);
    EXPECT_EQ(linked.mTranslation.getWeight(), 1.0f);
    // The type-20 joint's translation becomes the direction from the spine's
    // parent (the hips, at (0, 1, 0)) to its own bind offset (-0.5, 0, 0).
    const f32 length = std::sqrt(1.25f);
    EXPECT_TRUE(sameVector(joint(RIGHT_ARM).mTrans, {-0.5f / length, -1.0f / length, 0, 0}));
    EXPECT_NEAR(joint(RIGHT_ARM).mLength, length, 1e-5f);
}

TEST_F(FigureTest, AMotionChangeCrossFadesFromThePoseShownLast) {
    ASSERT_TRUE(mpUnit->playMotion(POSE, 0.0f, 0.0f, 1.0f, 0));
    mpUnit->move();
    ASSERT_TRUE(mpUnit->playMotion(LIFT, 10.0f, 0.0f, 1.0f, 0));
    f32 headAngle = kQuarter;
    for (u32 frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        mpUnit->move();
        const uModel::JointBlendSource* sources = mpUnit->getJointBlendSources();
        if (frame < 10) {
            // The head is faded out of the pose of the last motion (x^3 of the frames left).
            const f32 left = f32(10 - frame) / 10.0f;
            EXPECT_NEAR(layer(0).mInterWeight, left * left * left, 1e-5f);
            const f32 angle = angleOf(joint(HEAD).mQuat);
            EXPECT_LT(angle, headAngle);
            EXPECT_GT(angle, 0.0f);
            headAngle = angle;
            EXPECT_EQ(sources[HEAD].mOwner, 0);
            EXPECT_EQ(sources[SPINE].mOwner, 0);
        } else {
            EXPECT_EQ(sources[HEAD].mOwner, -1);
            EXPECT_EQ(layer(0).mState & Motion::STATE_CROSS_FADE, 0);
        }
        // Joints neither motion animates are not captured.
        EXPECT_EQ(sources[LEFT_HAND].mOwner, -1);
    }
    EXPECT_TRUE(sameRotation(joint(HEAD).mQuat, {0, 0, 0, 1}));
    EXPECT_TRUE(sameRotation(joint(LEFT_ARM).mQuat, aboutZ(2 * kQuarter)));
    EXPECT_TRUE(sameVector(joint(SPINE).mTrans, {0, 1, 0, 0}));
}

TEST_F(FigureTest, JointsAHigherLayerCoversCompletelyAreNotCaptured) {
    // Layer 1 covers the arm's rotation and translation at full weight;
    // layer 0's motion animates only the arm's rotation.
    for (const f32 blend : {1.0f, 0.5f}) {
        SCOPED_TRACE(blend);
        mpUnit = makeFigure();
        ASSERT_TRUE(mpUnit->playMotionLayer(0, WALK, 0.0f, 0.0f, 1.0f, 0));
        ASSERT_TRUE(mpUnit->playMotionLayer(1, POSE, 0.0f, 0.0f, 1.0f, 0));
        mpUnit->move();
        layer(1).mBlend = blend;
        ASSERT_TRUE(mpUnit->playMotionLayer(0, HOLD, 10.0f, 0.0f, 1.0f, 0));
        mpUnit->move();
        EXPECT_EQ(mpUnit->getJointBlendSources()[LEFT_ARM].mOwner, blend == 1.0f ? -1 : 0);
        EXPECT_EQ(mpUnit->getJointBlendSources()[HEAD].mOwner, -1);
    }
}

TEST_F(FigureTest, RemovingTheLastMotionFadesIntoTheBindPose) {
    joint(LEFT_HAND).mAttr = uModel::Joint::ATTR_NO_CROSS_FADE;
    ASSERT_TRUE(mpUnit->playMotion(POSE, 0.0f, 0.0f, 1.0f, 0));
    mpUnit->move();
    joint(LEFT_HAND).mTrans = KxVector3{3, 0, 0, 0};
    EXPECT_FALSE(mpUnit->playMotion(Motion::NO_MOTION, 10.0f, 0.0f, 1.0f, 0));
    f32 armAngle = kQuarter;
    for (u32 frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        mpUnit->move();
        EXPECT_EQ(mpUnit->mMotionCalcFlag & uModel::CALC_HAS_MOTION, 0u);
        const f32 angle = angleOf(joint(LEFT_ARM).mQuat);
        if (frame < 10) {
            EXPECT_LT(angle, armAngle);
            EXPECT_GT(angle, 0.0f);
        }
        armAngle = angle;
        // A joint that takes no cross-fade is at its bind pose at once.
        EXPECT_TRUE(sameVector(joint(LEFT_HAND).mTrans, {0.5f, 0, 0, 0}));
    }
    EXPECT_TRUE(sameRotation(joint(LEFT_ARM).mQuat, {0, 0, 0, 1}));
    EXPECT_TRUE(sameVector(joint(LEFT_ARM).mTrans, {0.5f, 0, 0, 0}));
    EXPECT_TRUE(sameRotation(joint(HEAD).mQuat, {0, 0, 0, 1}));
    EXPECT_EQ(mpUnit->mPersistentCalcFlag, 0u);
}

TEST_F(FigureTest, MirroringThroughBindRotationsOfASymmetricRigIsThePlainMirror) {
    // The arms' inverse bind matrices turn a quarter about z, each the mirror
    // image of the other, with rows twice as long (normalised away).
    nModelFixture::Model bent = nModelFixture::figure();
    bent.joints[LEFT_ARM].inverse = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    bent.joints[RIGHT_ARM].inverse = {0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    writeNative("model\\bent", "mod", nModelFixture::writeModel(bent));
    rModel* model = request("model\\bent");
    ASSERT_NE(model, nullptr);
    uModel* unit = kxNew<uModel>();
    mUnits.push_back(unit);
    unit->setModel(model);
    struct Case {
        u32 joint;
        KxQuaternion rotation;
        KxVector3 translation;
    } cases[] = {
        {LEFT_ARM, aboutY(kQuarter / 3), {1, 2, 3, 0}},
        {RIGHT_ARM, aboutZ(0.4f), {-0.5f, 0, 0.25f, 0}},
        // A joint whose number the map does not know, without symmetric joint:
        // the identity stands in for every bind rotation.
        {HEAD, aboutY(-0.7f), {0, 0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joint);
        KxQuaternion rotation = c.rotation;
        KxVector3 translation = c.translation;
        uModel::Joint* joint = unit->getJoint(c.joint);
        if (c.joint == HEAD) joint->mNo = 200;
        unit->mirrorJointPose(joint, rotation, translation);
        EXPECT_TRUE(sameRotation(rotation, {c.rotation.x, -c.rotation.y, -c.rotation.z, c.rotation.w}));
        EXPECT_TRUE(sameVector(translation, {-c.translation.x, c.translation.y, c.translation.z, 0}));
    }
    mpManager->release(model);
}
