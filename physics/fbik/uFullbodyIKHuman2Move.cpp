// The full-body IK unit's frame: the driver, the solved nodes handed to the
// rig and read back from the posed skeleton, and the result written into the
// target.
#include "physics/fbik/uFullbodyIKHuman2.h"

namespace {

constexpr u32 DRIVER_REQUIRED_NODES = 13;
// The matrix constraints fed from the trunk nodes: constraint, node.
constexpr u32 TRUNK_FEEDS[][2] = {{0, FBIK_NODE_CHEST}, {1, 0},  {2, 22}, {3, 23}, {4, 17},
                                  {5, 18},              {6, 19}, {7, 20}, {8, 21}, {13, 15}, {14, 16}};
constexpr u32 LIMB_END_NODES[uFullbodyIKHuman2::LIMB_COUNT] = {3, 6, 9, 12};
constexpr u32 FIRST_LIMB_END_MATRIX = 9;

}  // namespace

void uFullbodyIKHuman2::move() {
    uModel* target = getTargetModel();
    if (!mRigReady || target == nullptr || !target->isAlive()) return;
    for (u32 n = 0; n < DRIVER_REQUIRED_NODES; ++n) {
        if (!mNode[n].mAssigned) return;
    }
    // The blend weights, in the rig's order; the others keep their weight.
    uConstraint* stepped[] = {&mMatrix[2], &mMatrix[3],  &mMatrix[1],  &mRArm,   &mLArm,      &mRLeg,      &mLLeg,
                              &mMatrix[9], &mMatrix[10], &mMatrix[11], &mMatrix[12], &mLookAt, &mMatrix[13], &mMatrix[14]};
    for (uConstraint* constraint : stepped) constraint->move();
    setupNodes();
    solve();
    writeBack();
    applyToTarget(mUpdateTargetModel);
}

void uFullbodyIKHuman2::writeBack() {
    for (const auto& feed : TRUNK_FEEDS) mMatrix[feed[0]].mMat = mNode[feed[1]].mWMat;
    uCnsIK* limbs[LIMB_COUNT] = {&mRArm, &mLArm, &mRLeg, &mLLeg};
    for (uCnsIK* limb : limbs) limb->mEnable = true;
    for (u32 i = 0; i < LIMB_COUNT; ++i) {
        const Node& end = mNode[LIMB_END_NODES[i]];
        uCnsMatrix& constraint = mMatrix[FIRST_LIMB_END_MATRIX + i];
        constraint.mMat = end.mWMat;
        constraint.mUseRot = end.mRotate;
        constraint.mBlend = end.mBlend;
        constraint.mBlendSpeed = 1.0f;
        constraint.mEnable = true;
    }
    const Node& gaze = mNode[FBIK_NODE_LOOK_AT];
    const bool looking = gaze.mActive && (mIgnoredEffectors & (1u << FBIK_NODE_LOOK_AT)) == 0;
    if (looking) {
        mLookAt.setTargetWorldPos({gaze.mWMat.m[3][0], gaze.mWMat.m[3][1], gaze.mWMat.m[3][2], 0.0f});
        mLookAt.mBlend = mHeadLookAtRate;
        mLookAt.mBlendSpeed = 1.0f;
    }
    mLookAt.mEnable = looking;
    updateLocalMatrix();
    // The skeleton is never drawn: its bounds are not worth computing.
    updateWorldMatrixWithFlags(UPDATE_NO_BOUNDS);
    for (u32 n = 0; n < FBIK_NODE_COUNT; ++n) {
        if (n == FBIK_NODE_LOOK_AT) continue;
        if (const Joint* joint = skeletonJointOf(n)) mNode[n].mWMat = joint->mWorldMatrix;
    }
}

void uFullbodyIKHuman2::applyToTarget(bool update) {
    uModel* target = getTargetModel();
    if (update && target != nullptr) {
        for (uCnsFBIKMatrix& constraint : mFBIKMatrix) constraint.mEnable = true;
        target->updateWorldMatrix();
    }
    for (uCnsFBIKMatrix& constraint : mFBIKMatrix) constraint.mEnable = false;
}
