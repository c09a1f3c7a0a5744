#include "physics/secondary/uJointAnimator.h"

#include <cmath>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "physics/secondary/ChainRotation.h"

KX_DEFINE_CLASS_NO_CREATE(uJointAnimator, cUnit, KxDTI::ABSTRACT);

uJointAnimator::uJointAnimator()
    : mpTargetModel(nullptr),
      mpPrevTargetModel(nullptr),
      mBlendRatio(1.0f),
      mpMotionJoint(nullptr),
      mpResultJoint(nullptr),
      mJointNum(0),
      mpJointNoMap(nullptr),
      mpBindLocalMatrix(nullptr),
      mpBindInvMatrix(nullptr),
      mValid(false),
      mForcedInvalid(false) {}

uJointAnimator::~uJointAnimator() { releaseJointBuffer(); }

void uJointAnimator::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBlendRatio", KX_PROP_TYPE_F32, &mBlendRatio));
}

void* uJointAnimator::allocate(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    return allocator != nullptr ? allocator->alloc(size, 16) : nullptr;
}

void uJointAnimator::release(void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&DTI)) allocator->free(block);
}

void uJointAnimator::releaseJointBuffer() {
    release(mpMotionJoint);
    release(mpResultJoint);
    release(mpJointNoMap);
    release(mpBindLocalMatrix);
    release(mpBindInvMatrix);
    mpMotionJoint = nullptr;
    mpResultJoint = nullptr;
    mpJointNoMap = nullptr;
    mpBindLocalMatrix = nullptr;
    mpBindInvMatrix = nullptr;
}

void uJointAnimator::setTargetModel(uModel* model) {
    mpTargetModel = model;
    releaseJointBuffer();
    if (model == nullptr) {
        mJointNum = 0;
        return;
    }
    mJointNum = model->getJointNum();
    const u64 poses = u64(mJointNum) * sizeof(JointPose);
    const u64 matrices = u64(mJointNum) * sizeof(KxMatrix44);
    // An empty model still gets blocks, so that a null pointer always means
    // a failed allocation.
    mpMotionJoint = static_cast<JointPose*>(allocate(poses > 0 ? poses : 16));
    mpResultJoint = static_cast<JointPose*>(allocate(poses > 0 ? poses : 16));
    mpBindLocalMatrix = static_cast<KxMatrix44*>(allocate(matrices > 0 ? matrices : 16));
    mpBindInvMatrix = static_cast<KxMatrix44*>(allocate(matrices > 0 ? matrices : 16));
    mpJointNoMap = static_cast<u8*>(allocate(JOINT_MAP_SIZE));
    if (mpMotionJoint == nullptr || mpResultJoint == nullptr || mpBindLocalMatrix == nullptr ||
        mpBindInvMatrix == nullptr || mpJointNoMap == nullptr) {
        mForcedInvalid = true;
        return;
    }
    const JointPose empty{};
    for (u32 i = 0; i < mJointNum; ++i) {
        mpMotionJoint[i] = empty;
        mpResultJoint[i] = empty;
    }
    if (const u8* map = model->getJointMap()) {
        std::memcpy(mpJointNoMap, map, JOINT_MAP_SIZE);
    } else {
        std::memset(mpJointNoMap, NO_JOINT, JOINT_MAP_SIZE);
    }
    copyBindMatrices();
}

void uJointAnimator::copyBindMatrices() {
    const rModel* resource = mpTargetModel->getModel();
    for (u32 k = 0; k < mJointNum; ++k) {
        // A joint the resource does not describe keeps the identity.
        const bool described = resource != nullptr && k < resource->mJointNum;
        mpBindLocalMatrix[k] = described && resource->mpLocalMatrix != nullptr ? resource->mpLocalMatrix[k]
                                                                                : KxMatrix44::identity();
        mpBindInvMatrix[k] = described && resource->mpInverseMatrix != nullptr ? resource->mpInverseMatrix[k]
                                                                                : KxMatrix44::identity();
    }
}

void uJointAnimator::update() {
    mValid = false;
    uModel* model = mpTargetModel;
    if (mForcedInvalid || model == nullptr || mpMotionJoint == nullptr) return;
    u32 attributes = 0;
    const u32 layers = model->getBlendNum() < uModel::LAYER_NUM ? model->getBlendNum() : uModel::LAYER_NUM;
    for (u32 layer = 0; layer < layers; ++layer) attributes |= model->getMotionLayer(layer).mAttr;
    const u32 state = model->getBeFlag();
    if (state != cUnit::BE_NEW && state != cUnit::BE_ALIVE) return;
    // The model may have dropped joints since the set-up.
    if (model->getJointNum() < mJointNum) return;
    const bool keepScale = (attributes & LAYER_ATTR_SCALE) != 0;
    for (u32 i = 0; i < mJointNum; ++i) {
        const uModel::Joint* joint = model->getJoint(i);
        const KxMatrix44& world = joint->mWorldMatrix;
        JointPose& motion = mpMotionJoint[i];
        mpResultJoint[i].mMatrix = world;
        motion.mMatrix = world;
        if (keepScale) {
            motion.mScale = {chainRowLength(world, 0), chainRowLength(world, 1), chainRowLength(world, 2), 0.0f};
        } else {
            motion.mScale = {1.0f, 1.0f, 1.0f, 0.0f};
        }
        motion.mQuat = joint->mQuat;
        motion.mPos = chainTranslation(world);
    }
    mValid = true;
}

void uJointAnimator::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpTargetModel == nullptr || mpMotionJoint == nullptr || mpResultJoint == nullptr) return;
    for (u32 i = 0; i < mJointNum; ++i) {
        for (JointPose* set : {mpMotionJoint, mpResultJoint}) {
            JointPose& pose = set[i];
            pose.mMatrix.m[3][0] += offset.x;
            pose.mMatrix.m[3][1] += offset.y;
            pose.mMatrix.m[3][2] += offset.z;
            pose.mPos = pose.mPos + offset;
        }
    }
}

void uJointAnimator::calcJointRotation() {
    if (!mValid) return;
    for (u32 i = 0; i < mJointNum; ++i) {
        KxMatrix44 scaled = mpBindInvMatrix[i];
        const f32 scale[3] = {mpMotionJoint[i].mScale.x, mpMotionJoint[i].mScale.y, mpMotionJoint[i].mScale.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) scaled.m[r][c] *= scale[r];
        mpResultJoint[i].mQuat = uModel::Joint::quaternionOf(scaled * mpResultJoint[i].mMatrix);
    }
    blendJoint();
}

void uJointAnimator::blendJoint() {
    if (!mValid) return;
    const KxQuaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    for (u32 i = 0; i < mJointNum; ++i) {
        JointPose& result = mpResultJoint[i];
        const JointPose& motion = mpMotionJoint[i];
        const KxQuaternion q = chainSlerp(result.mQuat, identity, mBlendRatio);
        const KxQuaternion& a = motion.mQuat;
        result.mQuat = {q.w * a.x + q.x * a.w + q.y * a.z - q.z * a.y, q.w * a.y + q.y * a.w + q.z * a.x - q.x * a.z,
                        q.w * a.z + q.z * a.w + q.x * a.y - q.y * a.x, q.w * a.w - q.x * a.x - q.y * a.y - q.z * a.z};
        result.mMatrix = chainRotateRows(motion.mMatrix, chainQuatMatrix(q), 4);
    }
}

void uJointAnimator::applyJoint() {
    if (!mValid || mpTargetModel == nullptr || mpTargetModel->getJointNum() < mJointNum) return;
    for (u32 i = 0; i < mJointNum; ++i) mpTargetModel->getJoint(i)->mWorldMatrix = mpResultJoint[i].mMatrix;
}
