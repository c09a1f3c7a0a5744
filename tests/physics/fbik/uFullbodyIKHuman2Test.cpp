// The full-body IK unit on the generated human figure: binding through the
// parameter file, the rig on the FBIK skeleton, the node set-up from the
// figure's pose, the result copied back, and what the unit refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "FbikUnitTestSupport.h"
#include "core/property/KxPropertyList.h"
#include "physics/fbik/FbikNodeSetup.h"
#include "physics/fbik/FbikUpVector.h"

namespace {

f32 rowLength(const KxMatrix44& m, int r) {
    return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2] + m.m[r][3] * m.m[r][3]);
}

KxQuaternion turn(f32 x, f32 y, f32 z, f32 angle) {
    const f32 s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// The figure's joint numbers by bone (see the fixture's table).
constexpr u32 FIGURE_SPINE0 = 103, FIGURE_RIGHT_SHOULDER = 110, FIGURE_RIGHT_HAND = 112, FIGURE_NECK = 117,
              FIGURE_RIGHT_KNEE = 120;

}  // namespace

TEST_F(FbikUnitTest, ConstructionLeavesTheNodeTableUnbound) {
    uFullbodyIKHuman2* unit = makeIK();
    for (u32 i = 0; i < FBIK_NODE_COUNT; ++i) {
        SCOPED_TRACE(i);
        const uFullbodyIKHuman2::Node& node = unit->getNode(i);
        EXPECT_EQ(node.mFBIKJntNo, fbikJointOfNode(i));
        EXPECT_EQ(unit->mFBIKMatrix[i].mFBIKJntNo, fbikJointOfNode(i));
        EXPECT_FALSE(node.mAssigned);
        EXPECT_EQ(node.mJntNo, 255u);
        EXPECT_EQ(node.mBlend, 1.0f);
        EXPECT_FALSE(unit->mFBIKMatrix[i].isHooked());
    }
    EXPECT_EQ(unit->getNode(26).mFBIKJntNo, 255u);
    EXPECT_EQ(unit->mPri, 10000u);
    EXPECT_EQ(unit->mIteration, 30u);
    EXPECT_EQ(unit->getTargetModel(), nullptr);
    EXPECT_EQ(unit->getResource(), nullptr);
    EXPECT_EQ(unit->getModel(), nullptr);  // the rig waits for the first update

    const u32 effectorNodes[] = {3, 6, 9, 12, 0, 25};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(unit->getEffectorJoint(i), &unit->getNode(effectorNodes[i])) << i;
    EXPECT_EQ(unit->getEffectorJoint(6), nullptr);
    EXPECT_EQ(unit->getJointAssign(23), &unit->getNode(23));
    EXPECT_EQ(unit->getJointAssign(24), nullptr);
}

TEST_F(FbikUnitTest, BindsTheFigureAndHooksTheRigOnTheSkeleton) {
    uFullbodyIKHuman2* unit = boundIK();
    ASSERT_TRUE(unit->isRigReady());
    ASSERT_EQ(unit->getTargetModel(), mpFigure);
    EXPECT_EQ(unit->getResource(), mpParam);
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) {
        SCOPED_TRACE(n);
        const uFullbodyIKHuman2::Node& node = unit->getNode(n);
        EXPECT_TRUE(node.mAssigned);
        EXPECT_EQ(node.mJntNo, u32(nModelFixture::fbikHumanParam().entries[n].jointNo));
        uFullbodyIKHuman2::uCnsFBIKMatrix& constraint = unit->mFBIKMatrix[n];
        ASSERT_TRUE(constraint.isHooked());
        EXPECT_EQ(constraint.getParentJoint(), figureJoint(n));
        EXPECT_EQ(constraint.getModel(), mpFigure);
        EXPECT_EQ(constraint.mpOwner, unit);
        EXPECT_FALSE(constraint.mEnable);
        EXPECT_EQ(constraint.getPriority(), 10000u);
    }
    EXPECT_FALSE(unit->getNode(24).mAssigned);
    EXPECT_EQ(unit->getNode(25).mJntNo, 0xFFFFFFFFu);
    EXPECT_EQ(unit->getNode(9).mEffOffset.y, 10.0f);
    EXPECT_TRUE(unit->getNode(9).mRotate);
    EXPECT_FALSE(unit->getNode(1).mRotate);

    // The rig on the unit's own skeleton.
    const uCnsIK* limbs[] = {&unit->mRArm, &unit->mLArm, &unit->mRLeg, &unit->mLLeg};
    const u32 limbJoints[4][3] = {{11, 12, 13}, {21, 22, 23}, {30, 31, 32}, {40, 41, 42}};
    const s32 codes[4][2] = {{3, 5}, {0, 5}, {4, 2}, {4, 2}};
    for (u32 limb = 0; limb < 4; ++limb) {
        SCOPED_TRACE(limb);
        uCnsIK& ik = *const_cast<uCnsIK*>(limbs[limb]);
        EXPECT_EQ(ik.getModel(), unit);
        EXPECT_EQ(ik.mJointNum, 3);
        EXPECT_EQ(ik.getParentJoint(), unit->findJoint(limbJoints[limb][0]));
        EXPECT_EQ(ik.getJointInfo(1).mCnsJoint.getParentJoint(), unit->findJoint(limbJoints[limb][1]));
        EXPECT_EQ(ik.getJointInfo(2).mCnsJoint.getParentJoint(), unit->findJoint(limbJoints[limb][2]));
        EXPECT_EQ(ik.mDir, codes[limb][0]);
        EXPECT_EQ(ik.mUp, codes[limb][1]);
        EXPECT_EQ(ik.getPriority(), 1000u);
        uFullbodyIKHuman2::uCnsUpVectorCalc& up = unit->mUpVector[limb];
        EXPECT_EQ(up.getParentJoint(), unit->findJoint(limbJoints[limb][0]));
        EXPECT_EQ(up.getPriority(), 800u);
        EXPECT_EQ(up.mpLimbIK, &ik);
        EXPECT_EQ(up.mLimb, s32(limb));
        // The up vector runs before the IK it feeds, and the joint it reads comes first.
        EXPECT_EQ(up.getNextConstraint(), &ik);
        EXPECT_EQ(up.getDependJoint(0), unit->findJoint(limb < 2 ? 2 : 3));
    }
    struct MatrixRow {
        u32 joint, priority;
        bool translation;
    };
    const MatrixRow matrices[15] = {{2, 1000, true},   {0, 1000, true},   {1, 1000, true},   {3, 1000, true},
                                    {60, 1000, true},  {61, 1000, true},  {62, 1000, true},  {63, 1000, true},
                                    {64, 1000, true},  {13, 1200, false}, {23, 1200, false}, {32, 1200, false},
                                    {42, 1200, false}, {10, 1000, false}, {20, 1000, false}};
    for (u32 i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        uCnsMatrix& matrix = unit->mMatrix[i];
        EXPECT_EQ(matrix.getParentJoint(), unit->findJoint(matrices[i].joint));
        EXPECT_EQ(matrix.getPriority(), matrices[i].priority);
        EXPECT_EQ(matrix.mUseTrans, matrices[i].translation);
        EXPECT_TRUE(matrix.mUseRot);
    }
    EXPECT_EQ(unit->mLookAt.getParentJoint(), unit->findJoint(51));
    EXPECT_EQ(unit->mLookAt.getDir(), 2u);
    EXPECT_EQ(unit->mLookAt.getUp(), 1u);
    EXPECT_EQ(unit->mLookAt.getTargetModel(), nullptr);
}

// The whole figure: posed, read into the nodes and the skeleton, and a pose
// set on the skeleton copied back into its joints.
TEST_F(FbikUnitTest, NodesTakeTheFiguresPoseAndTheResultGoesBack) {
    uFullbodyIKHuman2* unit = boundIK();
    ASSERT_TRUE(unit->isRigReady());
    mpFigure->findJoint(FIGURE_RIGHT_SHOULDER)->mQuat = turn(0, 0, 1, -0.5f);
    mpFigure->findJoint(FIGURE_SPINE0)->mQuat = turn(0, 1, 0, 0.3f);
    mpFigure->findJoint(FIGURE_RIGHT_KNEE)->mQuat = turn(1, 0, 0, 0.6f);
    mpFigure->findJoint(FIGURE_RIGHT_HAND)->mScale = {2.0f, 1.0f, 1.0f, 0.0f};
    mpFigure->mPos = {5.0f, 0.0f, -3.0f, 0.0f};
    mpFigure->mQuat = turn(0, 1, 0, 0.4f);
    mpFigure->updateLocalMatrix();
    mpFigure->updateWorldMatrix();
    ASSERT_NEAR(rowLength(figureJoint(3)->mWorldMatrix, 0), 2.0f, 1e-4f);

    unit->setupNodes();
    KxMatrix44 animated[FBIK_BOUND_NODE_COUNT];
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) {
        SCOPED_TRACE(n);
        animated[n] = figureJoint(n)->mWorldMatrix;
        const uFullbodyIKHuman2::Node& node = unit->getNode(n);
        EXPECT_TRUE(sameMatrix(node.mOrgMat, fbikNormalizedRows(animated[n]), 1e-5f));
        EXPECT_TRUE(sameMatrix(node.mWMat, node.mOrgMat, 0.0f));
        EXPECT_TRUE(sameMatrix(unit->findJoint(node.mFBIKJntNo)->mWorldMatrix, node.mOrgMat, 1e-5f));
    }
    EXPECT_NEAR(rowLength(unit->getNode(3).mOrgMat, 0), 1.0f, 1e-6f);
    EXPECT_TRUE(sameMatrix(unit->getNode(26).mOrgMat, mpFigure->worldMatrix(), 0.0f));
    EXPECT_TRUE(sameMatrix(unit->worldMatrix(), mpFigure->worldMatrix(), 0.0f));
    EXPECT_EQ(unit->mPos.x, 5.0f);

    // The skeleton's locals reproduce the pose it was given.
    KxMatrix44 given[FBIK_BOUND_NODE_COUNT];
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) given[n] = unit->getNode(n).mOrgMat;
    const KxMatrix44 chest = unit->findJoint(2)->mWorldMatrix;
    unit->updateLocalMatrix();
    unit->updateWorldMatrixWithFlags(uModel::UPDATE_NO_CONSTRAINTS);
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) {
        EXPECT_TRUE(sameMatrix(unit->findJoint(unit->getNode(n).mFBIKJntNo)->mWorldMatrix, given[n], 1e-3f)) << n;
    }
    EXPECT_TRUE(sameMatrix(unit->findJoint(2)->mWorldMatrix, chest, 1e-3f));

    // A pose set on the skeleton: nothing is copied while the constraints are
    // disabled, then every bound joint takes it with its own axis lengths.
    KxMatrix44 pose[FBIK_BOUND_NODE_COUNT];
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) {
        pose[n] = turnedAt(0.1f * f32(n), {f32(n), 2.0f * f32(n), -3.0f * f32(n), 0.0f});
        unit->findJoint(unit->getNode(n).mFBIKJntNo)->mWorldMatrix = pose[n];
    }
    mpFigure->updateWorldMatrix();
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) {
        EXPECT_TRUE(sameMatrix(figureJoint(n)->mWorldMatrix, animated[n], 1e-4f)) << n;
    }
    for (uFullbodyIKHuman2::uCnsFBIKMatrix& constraint : unit->mFBIKMatrix) constraint.mEnable = true;
    mpFigure->updateWorldMatrix();
    for (u32 n = 0; n < FBIK_BOUND_NODE_COUNT; ++n) {
        SCOPED_TRACE(n);
        KxMatrix44 expected = pose[n];
        if (n == 3) {
            for (int c = 0; c < 4; ++c) expected.m[0][c] *= 2.0f;
        }
        EXPECT_TRUE(sameMatrix(figureJoint(n)->mWorldMatrix, expected, 1e-4f));
    }
}

// A bound joint whose copy has no skeleton joint to read keeps the figure's
// own evaluation, on its parent's written matrix, rather than the matrix
// left from the figure's last update.
TEST_F(FbikUnitTest, ACopyWithoutItsSkeletonJointLeavesTheJointEvaluated) {
    uFullbodyIKHuman2* unit = boundIK();
    ASSERT_TRUE(unit->isRigReady());
    mpFigure->updateWorldMatrix();
    unit->mFBIKMatrix[3].mFBIKJntNo = 99;  // the right hand's copy reads nothing
    const KxMatrix44 elbow = turnedAt(0.5f, {3.0f, 120.0f, 4.0f, 0.0f});
    unit->findJoint(unit->getNode(2).mFBIKJntNo)->mWorldMatrix = elbow;
    for (uFullbodyIKHuman2::uCnsFBIKMatrix& constraint : unit->mFBIKMatrix) constraint.mEnable = true;
    mpFigure->updateWorldMatrix();
    ASSERT_TRUE(sameMatrix(figureJoint(2)->mWorldMatrix, elbow, 1e-4f));
    // The hand lies 25 along -X from the elbow in the bind pose.
    const KxVector3 hand{elbow.m[3][0] - 25.0f * elbow.m[0][0], elbow.m[3][1] - 25.0f * elbow.m[0][1],
                         elbow.m[3][2] - 25.0f * elbow.m[0][2], 0.0f};
    EXPECT_TRUE(sameVector(positionOf(figureJoint(3)->mWorldMatrix), hand));
}

TEST_F(FbikUnitTest, StandingFigureGivesTheUprightBodyFrame) {
    uFullbodyIKHuman2* unit = boundIK();
    unit->setupNodes();
    KxMatrix44 upright = KxMatrix44::identity();
    upright.m[3][1] = 95.0f;
    EXPECT_TRUE(sameMatrix(unit->mBodyMat, upright, 1e-5f));
    EXPECT_TRUE(sameVector(positionOf(unit->getNode(24).mOrgMat), {0.0f, 140.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(positionOf(unit->findJoint(2)->mWorldMatrix), {0.0f, 140.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(positionOf(unit->mChestLocal), {0.0f, 45.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(positionOf(unit->mSpineLocal[4]), {0.0f, 35.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameMatrix(unit->mRootOrgMat, unit->getNode(0).mOrgMat, 0.0f));
    EXPECT_TRUE(sameVector(positionOf(unit->mPelvisRefMat), {0.0f, 95.0f, 0.0f, 0.0f}));

    // Shoulders on top of each other keep the previous rotation rows.
    KxMatrix44 previous = KxMatrix44::rotationY(0.5f);
    previous.m[3][1] = 95.0f;
    unit->mBodyMat = previous;
    figureJoint(4)->mWorldMatrix = figureJoint(1)->mWorldMatrix;
    unit->setupNodes();
    EXPECT_TRUE(sameMatrix(unit->mBodyMat, previous, 1e-6f));
}

TEST_F(FbikUnitTest, EffectorsFollowAnimationOffsetsAndTargets) {
    uFullbodyIKHuman2* unit = boundIK();
    mpFigure->findJoint(FIGURE_NECK)->mQuat = turn(0, 1, 0, 0.7f);
    mpFigure->findJoint(FIGURE_RIGHT_KNEE)->mQuat = turn(1, 0, 0, 0.6f);
    mpFigure->updateWorldMatrix();
    unit->setupNodes();

    // The look-at target, 100 units along the head's Z axis.
    const KxMatrix44& head = figureJoint(13)->mWorldMatrix;
    const KxVector3 headPos = positionOf(head), headZ = matrixRow(head, 2);
    EXPECT_TRUE(sameVector(positionOf(unit->getNode(25).mEff), headPos + headZ * 100.0f));
    EXPECT_GT(std::fabs(headZ.x), 0.5f);  // the turned head looks aside
    // An inactive foot's offset (0, 10, 0) along its own Y axis.
    const KxMatrix44 foot = fbikNormalizedRows(figureJoint(9)->mWorldMatrix);
    EXPECT_TRUE(sameVector(positionOf(unit->getNode(9).mEff), positionOf(foot) + matrixRow(foot, 1) * 10.0f));
    EXPECT_GT(std::fabs(foot.m[1][2]), 0.3f);
    // An inactive hand without offset rests on the animated hand.
    EXPECT_TRUE(sameMatrix(unit->getNode(3).mEff, unit->getNode(3).mOrgMat, 1e-5f));

    // An active hand follows the target unit's origin, with alignment its
    // rotation, and a joint of it with its rows normalised.
    mpModelUnit->mPos = {30.0f, 40.0f, 50.0f, 0.0f};
    mpModelUnit->mQuat = turn(0, 0, 1, 0.9f);
    mpModelUnit->updateLocalMatrix();
    mpModelUnit->updateWorldMatrix();
    uFullbodyIKHuman2::Node& hand = unit->getNode(3);
    hand.mActive = true;
    hand.setEffTgtModel(mpModelUnit);
    const KxMatrix44 before = hand.mEff;
    unit->setupNodes();
    EXPECT_TRUE(sameVector(positionOf(hand.mEff), {30.0f, 40.0f, 50.0f, 0.0f}));
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(sameVector(matrixRow(hand.mEff, r), matrixRow(before, r))) << r;
    hand.mEffTgtAlign = true;
    unit->setupNodes();
    EXPECT_TRUE(sameMatrix(hand.mEff, mpModelUnit->worldMatrix(), 1e-5f));

    uModel::Joint* treeJoint = mpModelUnit->findJoint(3);
    ASSERT_NE(treeJoint, nullptr);
    treeJoint->mWorldMatrix = turnedAt(0.4f, {1.0f, 2.0f, 3.0f, 0.0f}, 2.0f);
    hand.mEffTgtJntNo = 3;
    unit->setupNodes();
    EXPECT_TRUE(sameMatrix(hand.mEff, turnedAt(0.4f, {1.0f, 2.0f, 3.0f, 0.0f}), 1e-5f));

    // A joint the target lacks, or a target that is gone, keeps the effector.
    const KxMatrix44 kept = hand.mEff;
    hand.mEffTgtJntNo = 200;
    unit->setupNodes();
    EXPECT_TRUE(sameMatrix(hand.mEff, kept, 0.0f));
    hand.mEffTgtJntNo = 3;
    deleteUnit(mpModelUnit);
    mpModelUnit = nullptr;
    EXPECT_EQ(hand.getEffTgtModel(), nullptr);
    unit->setupNodes();
    EXPECT_TRUE(sameMatrix(hand.mEff, kept, 0.0f));
}

TEST_F(FbikUnitTest, UnboundNodesBorrowTheirNeighbours) {
    // The left collar and spine 2 left out of the file.
    nModelFixture::FbikParamSpec spec = nModelFixture::fbikHumanParam();
    spec.entries[16].jointNo = 255;
    spec.entries[19].fbikJointNo = 255;
    rFullbodyIKParam* param = loadParam("fbik\\partial", spec);
    ASSERT_NE(param, nullptr);
    uFullbodyIKHuman2* unit = makeIK();
    unit->setupRig(mpFigure, param);
    ASSERT_FALSE(unit->getNode(16).mAssigned);
    ASSERT_FALSE(unit->getNode(19).mAssigned);
    EXPECT_FALSE(unit->mFBIKMatrix[16].isHooked());
    mpFigure->findJoint(FIGURE_SPINE0)->mQuat = turn(0, 1, 0, 0.3f);
    mpFigure->updateWorldMatrix();
    unit->setupNodes();

    // The collar takes the left arm root's animated matrix, spine 2 spine 1's;
    // their effectors go with them rather than resting at the origin.
    EXPECT_TRUE(sameMatrix(unit->getNode(16).mOrgMat, unit->getNode(4).mWMat, 0.0f));
    EXPECT_TRUE(sameMatrix(unit->getNode(19).mOrgMat, unit->getNode(18).mWMat, 0.0f));
    EXPECT_TRUE(sameMatrix(unit->getNode(16).mEff, unit->getNode(4).mWMat, 0.0f));
    EXPECT_TRUE(sameMatrix(unit->getNode(19).mEff, unit->getNode(18).mWMat, 0.0f));
    EXPECT_TRUE(sameMatrix(unit->findJoint(20)->mWorldMatrix, unit->getNode(4).mWMat, 0.0f));
}

TEST_F(FbikUnitTest, AMissingHeadEndsTheSetUpAfterTheCopies) {
    nModelFixture::FbikParamSpec spec = nModelFixture::fbikHumanParam();
    spec.entries[13].jointNo = 255;
    rFullbodyIKParam* param = loadParam("fbik\\headless", spec);
    ASSERT_NE(param, nullptr);
    uFullbodyIKHuman2* unit = makeIK();
    unit->setupRig(mpFigure, param);
    const KxMatrix44 frame = unit->getNode(26).mWMat, placement = unit->worldMatrix();
    mpFigure->mPos = {10.0f, 0.0f, 0.0f, 0.0f};
    mpFigure->updateLocalMatrix();
    mpFigure->updateWorldMatrix();
    unit->setupNodes();
    // The copies ran; the target frame and the unit's placement did not move.
    EXPECT_TRUE(sameMatrix(unit->getNode(0).mOrgMat, fbikNormalizedRows(figureJoint(0)->mWorldMatrix), 1e-5f));
    EXPECT_TRUE(sameMatrix(unit->getNode(26).mWMat, frame, 0.0f));
    EXPECT_TRUE(sameMatrix(unit->worldMatrix(), placement, 0.0f));
}

TEST_F(FbikUnitTest, TargetMustStandOnALowerMoveLine) {
    uFullbodyIKHuman2* unit = makeIK(2);
    mpModelUnit->setMoveLine(2);
    unit->setTargetModel(mpModelUnit);
    EXPECT_EQ(unit->getTargetModel(), nullptr);
    unit->setTargetModel(mpFigure);
    EXPECT_EQ(unit->getTargetModel(), mpFigure);
    unit->setTargetModel(nullptr);
    EXPECT_EQ(unit->getTargetModel(), mpFigure);
    unit->setupRig(mpModelUnit, mpParam);  // refused again, the figure stays
    EXPECT_EQ(unit->getTargetModel(), mpFigure);
    EXPECT_TRUE(unit->getNode(0).mAssigned);

    // A changed priority acts at the next binding.
    unit->mPri = 500;
    EXPECT_EQ(unit->mFBIKMatrix[0].getPriority(), 10000u);
    unit->setResource(mpParam);
    EXPECT_EQ(unit->mFBIKMatrix[0].getPriority(), 500u);

    // A held target that ends up on the unit's own line freezes the binding.
    mpFigure->setMoveLine(2);
    unit->setResource(nullptr);
    EXPECT_EQ(unit->getResource(), mpParam);
}

// Through the properties, as data sets them.
TEST_F(FbikUnitTest, OnlyAParameterResourceIsRead) {
    uFullbodyIKHuman2* unit = makeIK();
    KxPropertyList list;
    unit->buildPropertyList(list);
    const char* leading[] = {"mpTargetModel", "mpResource", "mPri", "mIteration", "mUpperBodyRotRate"};
    s32 at = 0;
    while (list.get(at) != nullptr && std::strcmp(list.get(at)->mName, leading[0]) != 0) ++at;
    for (u32 i = 0; i < std::size(leading); ++i) {
        ASSERT_NE(list.get(at + s32(i)), nullptr);
        EXPECT_STREQ(list.get(at + s32(i))->mName, leading[i]);
    }
    KxProperty* target = list.findByName("mpTargetModel");
    KxProperty* resource = list.findByName("mpResource");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(resource, nullptr);
    const auto set = [](KxProperty* property, KxObject* value) { property->callSetter(&value, sizeof(value)); };

    set(target, mpParam);  // not a model
    EXPECT_EQ(unit->getTargetModel(), nullptr);
    set(target, mpFigure);
    EXPECT_EQ(unit->getTargetModel(), mpFigure);
    set(resource, mpTree);  // a model resource, not parameters
    EXPECT_EQ(unit->getResource(), nullptr);
    unit->init();
    EXPECT_FALSE(unit->getNode(0).mAssigned);
    EXPECT_EQ(unit->mIteration, 30u);

    set(resource, mpParam);
    ASSERT_EQ(unit->getResource(), mpParam);
    EXPECT_TRUE(unit->getNode(0).mAssigned);
    set(resource, mpTree);
    EXPECT_EQ(unit->getResource(), mpParam);
    set(resource, nullptr);
    EXPECT_EQ(unit->getResource(), nullptr);

    KxProperty* effectors = list.findByName("EffectorJoint");
    ASSERT_NE(effectors, nullptr);
    effectors->mIndex = 5;
    KxObject* node = nullptr;
    effectors->callGetter(&node, sizeof(node));
    EXPECT_EQ(node, &unit->getNode(25));
    EXPECT_NE(list.findByName("JointAssign")->mAttr & KX_PROP_READONLY, 0u);
}

TEST_F(FbikUnitTest, AnIncompleteSkeletonLeavesTheUnitIdle) {
    nModelFixture::Model broken = nModelFixture::fbikSkeleton();
    for (nModelFixture::Joint& joint : broken.joints) {
        if (joint.no == 64) joint.no = 65;
    }
    writeSkeleton(broken);
    uFullbodyIKHuman2* unit = boundIK();
    EXPECT_FALSE(unit->isRigReady());
    EXPECT_EQ(unit->getJointNum(), 0u);
    for (u32 n = 0; n < FBIK_NODE_COUNT; ++n) {
        EXPECT_FALSE(unit->getNode(n).mAssigned) << n;
        EXPECT_FALSE(unit->mFBIKMatrix[n].isHooked()) << n;
    }
    for (u32 i = 0; i < mpFigure->getJointNum(); ++i) EXPECT_EQ(mpFigure->getJoint(i)->mpConstraint, nullptr) << i;
    // Its nodes borrow the target frame; nothing is read from the figure's joints.
    unit->setupNodes();
    EXPECT_TRUE(sameMatrix(unit->getNode(3).mOrgMat, KxMatrix44::identity(), 0.0f));
}

TEST_F(FbikUnitTest, UpVectorConstraintFeedsItsLimbIK) {
    uFullbodyIKHuman2* unit = boundIK();
    unit->setupNodes();
    uFullbodyIKHuman2::uCnsUpVectorCalc& up = unit->mUpVector[0];
    uModel::Joint* shoulder = unit->findJoint(11);
    uFullbodyIKHuman2::Node& hand = unit->getNode(3);
    const KxVector3 animatedHand = positionOf(hand.mOrgMat);
    hand.mWMat.m[3][1] += 20.0f;

    // Weight 0: the animated hand carried by the chest frame (not moved here).
    hand.mBlend = 0.0f;
    unit->mRArm.mManipulateUpVector = false;
    up.updateJoint(shoulder, unit);
    EXPECT_TRUE(sameVector(unit->mRArm.mEffectorPos, animatedHand));
    EXPECT_TRUE(unit->mRArm.mManipulateEffectorPos);
    EXPECT_TRUE(unit->mRArm.mManipulateUpVector);

    // Weight 1: the solved hand, with the up vector of the same calculation.
    hand.mBlend = 1.0f;
    up.updateJoint(shoulder, unit);
    EXPECT_TRUE(sameVector(unit->mRArm.mEffectorPos, positionOf(hand.mWMat)));
    FbikUpVectorInput in;
    in.mReferenceOrg = unit->getNode(24).mOrgMat;
    in.mReferenceNow = unit->findJoint(2)->mWorldMatrix;
    in.mRootOrg = unit->getNode(1).mOrgMat;
    in.mEndOrg = animatedHand;
    in.mEndSolved = positionOf(hand.mWMat);
    in.mEndBlend = 1.0f;
    in.mJoint = positionOf(shoulder->mWorldMatrix);
    EXPECT_TRUE(sameVector(unit->mRArm.mUpVectorPos, fbikUpVector(0, in).mUp));

    // Disabled, it hands nothing over.
    up.mEnable = false;
    hand.mWMat.m[3][1] += 20.0f;
    up.updateJoint(shoulder, unit);
    EXPECT_FALSE(sameVector(unit->mRArm.mEffectorPos, positionOf(hand.mWMat)));
}

TEST_F(FbikUnitTest, NothingStaysHookedOnATargetThatGoes) {
    // A deletion request takes the constraints off the figure.
    uFullbodyIKHuman2* unit = boundIK();
    unit->requestDelete();
    for (u32 i = 0; i < mpFigure->getJointNum(); ++i) EXPECT_EQ(mpFigure->getJoint(i)->mpConstraint, nullptr) << i;
    EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));

    // A unit destroyed first leaves the figure's joints clean.
    uFullbodyIKHuman2* second = boundIK();
    ASSERT_NE(figureJoint(0)->mpConstraint, nullptr);
    std::erase(mIK, second);
    kxDelete(second);
    for (u32 i = 0; i < mpFigure->getJointNum(); ++i) EXPECT_EQ(mpFigure->getJoint(i)->mpConstraint, nullptr) << i;
    mpFigure->updateWorldMatrix();

    // A figure whose joints are rebuilt, then a figure deleted first: the
    // unit's constraints drop their hooks and its destruction touches nothing freed.
    uFullbodyIKHuman2* third = boundIK();
    ASSERT_TRUE(third->mFBIKMatrix[0].isHooked());
    mpFigure->setModel(mpTree);
    EXPECT_FALSE(third->mFBIKMatrix[0].isHooked());
    third->setupNodes();  // the bound numbers name no joint of the tree
    uFullbodyIKHuman2* fourth = makeIK();
    uModel* figure = loadFigure();
    fourth->setupRig(figure, mpParam);
    ASSERT_TRUE(fourth->mFBIKMatrix[5].isHooked());
    deleteUnit(figure);
    EXPECT_EQ(fourth->getTargetModel(), nullptr);
    EXPECT_FALSE(fourth->mFBIKMatrix[5].isHooked());
}

TEST_F(FbikUnitTest, AddPositionMovesTheEffectorsWithTheUnit) {
    uFullbodyIKHuman2* unit = boundIK();
    unit->setupNodes();
    const KxMatrix44 eff = unit->getNode(3).mEff, shoulder = unit->findJoint(11)->mWorldMatrix;
    const KxVector3 offset{1.0f, -2.0f, 3.0f, 0.0f};
    unit->addPosition(offset, offset);
    EXPECT_TRUE(sameVector(positionOf(unit->getNode(3).mEff), positionOf(eff) + offset, 0.0f));
    EXPECT_TRUE(sameVector(positionOf(unit->worldMatrix()), offset, 0.0f));
    EXPECT_TRUE(sameVector(unit->mPos, offset, 0.0f));
    EXPECT_TRUE(sameMatrix(unit->findJoint(11)->mWorldMatrix, shoulder, 0.0f));
}
