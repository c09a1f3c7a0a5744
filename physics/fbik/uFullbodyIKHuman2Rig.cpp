// The full-body IK unit's rig on its skeleton, and the binding of the
// target's joints through the parameter resource.
#include "app/resource/sResource.h"
#include "model/resource/rModel.h"
#include "model/units/HeldResource.h"
#include "physics/fbik/FbikSkeleton.h"
#include "physics/fbik/rFullbodyIKParam.h"
#include "physics/fbik/uFullbodyIKHuman2.h"

namespace {

constexpr u32 LIMB_PRIORITY = 1000;
constexpr u32 UP_VECTOR_PRIORITY = 800;
constexpr u32 BIND_PRIORITY = 1000;
// Node 25 is never bound: its joint number names nothing.
constexpr u32 LOOK_AT_JOINT_NO = 0xFFFFFFFF;

struct LimbRig {
    u32 joints[3];
    s32 dir, up;
};
constexpr LimbRig LIMB_RIGS[uFullbodyIKHuman2::LIMB_COUNT] = {
    {{11, 12, 13}, 3, 5}, {{21, 22, 23}, 0, 5}, {{30, 31, 32}, 4, 2}, {{40, 41, 42}, 4, 2}};

struct MatrixRig {
    u32 index, joint, priority;
    bool translation;
};
// In set-up order; the hands, feet and collars keep their translation.
constexpr MatrixRig MATRIX_RIGS[uFullbodyIKHuman2::RIG_MATRIX_COUNT] = {
    {0, 2, 1000, true},   {2, 1, 1000, true},   {3, 3, 1000, true},   {1, 0, 1000, true},   {4, 60, 1000, true},
    {5, 61, 1000, true},  {6, 62, 1000, true},  {7, 63, 1000, true},  {8, 64, 1000, true},  {9, 13, 1200, false},
    {10, 23, 1200, false}, {11, 32, 1200, false}, {12, 42, 1200, false}, {13, 10, 1000, false}, {14, 20, 1000, false}};

}  // namespace

bool uFullbodyIKHuman2::isLowerLine(const cUnit* target) const {
    return target != nullptr && target->getMoveLine() < getMoveLine();
}

bool uFullbodyIKHuman2::loadSkeleton() {
    sResource* manager = sResource::getInstance();
    cResource* resource =
        manager != nullptr ? manager->getResource(&rModel::DTI, SKELETON_PATH, sResource::OPTION_SYNC) : nullptr;
    if (resource != nullptr && (resource->getState() & cResource::STATE_FAILED) == 0) {
        setModel(static_cast<rModel*>(resource));
    }
    if (resource != nullptr) manager->release(resource);
    if (fbikSkeletonIsComplete(this)) return true;
    // Nothing may hang on a skeleton the set-up cannot fill.
    setModel(nullptr);
    return false;
}

void uFullbodyIKHuman2::buildLimbs() {
    uCnsIK* limbs[LIMB_COUNT] = {&mRArm, &mLArm, &mRLeg, &mLLeg};
    for (u32 limb = 0; limb < LIMB_COUNT; ++limb) {
        uCnsIK& ik = *limbs[limb];
        const LimbRig& rig = LIMB_RIGS[limb];
        ik.setup(this, nullptr);
        for (u32 j = 0; j < 3; ++j) ik.getJointInfo(j).setJointNo(s32(rig.joints[j]));
        ik.mDir = rig.dir;
        ik.mUp = rig.up;
        ik.setPriority(LIMB_PRIORITY);
        mUpVector[limb].setup(this, rig.joints[0], &ik, s32(limb), UP_VECTOR_PRIORITY);
    }
}

void uFullbodyIKHuman2::buildMatrixConstraints() {
    for (const MatrixRig& rig : MATRIX_RIGS) {
        uCnsMatrix& constraint = mMatrix[rig.index];
        constraint.setup(this, rig.joint, rig.priority);
        if (!rig.translation) constraint.mUseTrans = false;
    }
    mLookAt.setup(this, nullptr, nullptr);
    mLookAt.setJointNo(51);
    mLookAt.setDir(uCnsLookAt::POS_Z);
    mLookAt.setUp(uCnsLookAt::POS_Y);
}

void uFullbodyIKHuman2::setupRig(uModel* target, cResource* resource) {
    mRigReady = loadSkeleton();
    mPos = {0.0f, 0.0f, 0.0f, 0.0f};
    mQuat = {0.0f, 0.0f, 0.0f, 1.0f};
    if (mRigReady) {
        buildLimbs();
        buildMatrixConstraints();
    }
    for (Node& node : mNode) node.mAssigned = false;
    if (isLowerLine(target)) {
        mTargetModel.set(target);
        if (mpResource != nullptr) setResource(mpResource);
    }
    setResource(resource);
}

void uFullbodyIKHuman2::setTargetModel(uModel* target) {
    if (!isLowerLine(target)) return;
    // The constraints on the previous target would keep writing into a model
    // this unit no longer poses.
    if (target != getTargetModel()) detachTargetConstraints();
    mTargetModel.set(target);
    if (mpResource != nullptr) setResource(mpResource);
}

void uFullbodyIKHuman2::setResource(cResource* resource) {
    // Only a parameter resource is read as parameters.
    if (resource != nullptr && !resource->isKindOf(&rFullbodyIKParam::DTI)) return;
    uModel* target = getTargetModel();
    if (target != nullptr && !isLowerLine(target)) return;
    if (resource != mpResource) exchangeHeldResource(mpResource, resource);
    if (mpResource == nullptr) return;
    const auto& param = *static_cast<const rFullbodyIKParam*>(mpResource);
    copyParameters(param);
    bindEntries(param, target);
    mNode[FBIK_NODE_LOOK_AT].mJntNo = LOOK_AT_JOINT_NO;
}

void uFullbodyIKHuman2::copyParameters(const rFullbodyIKParam& p) {
    mIteration = p.mIteration;
    mUpperBodyRotRate = p.mUpperBodyRotRate;
    mUpperBodyTransRate = p.mUpperBodyTransRate;
    mUpperBodySyncRate = p.mUpperBodySyncRate;
    mLowerBodyRotRate = p.mLowerBodyRotRate;
    mLowerBodyTransRate = p.mLowerBodyTransRate;
    mLowerBodySyncRate = p.mLowerBodySyncRate;
    mHeadLookAtRate = p.mHeadLookAtRate;
    mUpperBodyLookAtRate = p.mUpperBodyLookAtRate;
    mLowerBodyLookAtRate = p.mLowerBodyLookAtRate;
    mWaistHeightLimit = p.mWaistHeightLimit;
    f32* collars[10] = {&mRCollarRotBlend,   &mLCollarRotBlend,  &mRCollarUpBlend,   &mRCollarDownBlend,
                        &mRCollarFrontBlend, &mRCollarBackBlend, &mLCollarUpBlend,   &mLCollarDownBlend,
                        &mLCollarFrontBlend, &mLCollarBackBlend};
    for (u32 i = 0; i < 10; ++i) *collars[i] = p.mCollarBlend[i];
    f32* spine[6] = {&mSpineUpperRotRate, &mSpine0RotRate, &mSpine1RotRate,
                     &mSpine2RotRate,     &mSpine3RotRate, &mSpine4RotRate};
    for (u32 i = 0; i < 6; ++i) *spine[i] = p.mSpineRotRate[i];
}

void uFullbodyIKHuman2::bindEntries(const rFullbodyIKParam& param, uModel* target) {
    for (u32 i = 0; i < rFullbodyIKParam::ENTRY_COUNT; ++i) {
        const rFullbodyIKParam::Entry& entry = param.mEntry[i];
        if (entry.mFBIKJntNo == FBIK_NO_JOINT || entry.mJntNo == FBIK_NO_JOINT) continue;
        // An unusable skeleton binds nothing: no hook is made that could not be fed.
        if (mRigReady && target != nullptr && target->findJoint(entry.mJntNo) != nullptr) {
            const u32 n = fbikNodeOfJoint(entry.mFBIKJntNo);
            mNode[n].mJntNo = entry.mJntNo;
            mNode[n].mAssigned = true;
            uCnsFBIKMatrix& constraint = mFBIKMatrix[n];
            constraint.setModel(target);
            constraint.mpOwner = this;
            constraint.mFBIKJntNo = entry.mFBIKJntNo;
            constraint.setPriority(BIND_PRIORITY);
            constraint.mJoint = entry.mJntNo;
            constraint.relink();
            constraint.mEnable = false;
            constraint.setPriority(mPri);
        }
        mNode[i].mEffOffset = {entry.mEffOffset.x, entry.mEffOffset.y, entry.mEffOffset.z, 0.0f};
        mNode[i].mRotate = entry.mRotate;
    }
}
