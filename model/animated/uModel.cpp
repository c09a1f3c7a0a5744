#include "model/animated/uModel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS(uModel, uBaseModel, 0);

namespace {

// The joint-number map of a model without a model resource: no number names
// a joint. A constant, complete before any code runs.
constexpr std::array<u8, rModel::JOINT_MAP_SIZE> kNoJointMap = [] {
    std::array<u8, rModel::JOINT_MAP_SIZE> map{};
    map.fill(uModel::NO_JOINT);
    return map;
}();

// The draw layer's codes of the skin-update textures.
constexpr u32 SKIN_TEXTURE_FORMAT = 1;
constexpr u32 SKIN_WORK_FORMAT = 2;

KxAllocator* classAllocator() { return kxAllocatorOf(&uModel::DTI); }

void* allocZeroed(KxAllocator* allocator, u64 size) {
    void* block = allocator != nullptr ? allocator->allocTagged(size, 16, uModel::DTI.getId()) : nullptr;
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

void freeBlock(KxAllocator* allocator, void* block) {
    if (block != nullptr && allocator != nullptr) allocator->free(block);
}

template <class T>
void releaseAndClear(T*& resource) {
    if (resource != nullptr) resource->release();
    resource = nullptr;
}

// A texture with its device object, or null.
nDraw::Texture* madeOrNull(nDraw::Texture* texture) {
    if (texture != nullptr && texture->getHandle() == nullptr) releaseAndClear(texture);
    return texture;
}

nDraw::Texture* makeSkinTexture(u32 width, u32 height) {
    return madeOrNull(nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, SKIN_TEXTURE_FORMAT,
                                                      u32{nDraw::kUsageRenderTarget}, 0u,
                                                      static_cast<nDraw::Texture*>(nullptr),
                                                      static_cast<const void*>(nullptr)));
}

}  // namespace

uModel::uModel() : mpJointMap(kNoJointMap.data()) {
    setDrawMode(DRAW_MODE);
    // The ground plane's distance: minus the normal's dot product with the origin.
    mBasePlane.w = -(mBasePlane.x * 0.0f + mBasePlane.y * 0.0f + mBasePlane.z * 0.0f);
}

uModel::~uModel() {
    releaseSkinTargets();
    for (nDraw::Texture*& texture : mpJointAttrTextures) releaseAndClear(texture);
    releaseJoints();
    sResource* manager = sResource::getInstance();
    for (rMotionList*& list : mpMotionList) {
        if (list != nullptr && manager != nullptr) manager->release(list);
        list = nullptr;
    }
    freeBlock(classAllocator(), mMotion[0].mpKeyFrameWork);
    for (Motion& layer : mMotion) layer.mpKeyFrameWork = nullptr;
    // The eight layers are destroyed after this body, last first, each
    // freeing its joint work array.
}

// ---- Properties ----

KxObject* uModel::getJointValue(u32 index) { return index < mJointNum ? &mJoint[index] : nullptr; }

void uModel::buildPropertyList(KxPropertyList& list) {
    uBaseModel::buildPropertyList(list);
    using T = uModel;
    using namespace nKxPropertyThunk;
    // The first four go in front of the base's properties.
    KxPropertyList front;
    KxProperty custom;
    front.add(KxProperty::initCustom(custom, this, "mpMotionList", "resource", get<T, &T::getMotionListValue>,
                                     set<T, &T::setMotionListValue>, KX_PROP_ARRAY >> 16,
                                     count<T, &T::getMotionListCount>, nullptr));
    front.add(KxProperty::field(this, "mMotionBlurDist", KX_PROP_TYPE_F32, &mMotionBlurDist));
    front.add(KxProperty::field(this, "mMotionBlurLimite", KX_PROP_TYPE_F32, &mMotionBlurLimite));
    front.add(KxProperty::field(this, "mUpdateNormal", KX_PROP_TYPE_BOOL, &mUpdateNormal));
    list.insertListCopy(front, nullptr);

    constexpr u32 readOnly = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::field(this, "mModelStatus", KX_PROP_TYPE_U32, &mModelStatus, readOnly));
    list.add(KxProperty::field(this, "mIsRCNEnable", KX_PROP_TYPE_BOOL, &mIsRCNEnable));
    list.add(KxProperty::field(this, "mIsFromTextureCalcTangent", KX_PROP_TYPE_BOOL, &mIsFromTextureCalcTangent));
    list.add(KxProperty::arrayAccessor<&T::getMotionValue, nullptr, &T::getLayerCount>(this, "mMotion",
                                                                                      KX_PROP_TYPE_CLASS));
    list.add(KxProperty::accessor<&T::getKeyFrameNum>(this, "KeyFrameNum", KX_PROP_TYPE_U32, readOnly));
    list.add(KxProperty::field(this, "mNullTransScale", KX_PROP_TYPE_VECTOR3, &mNullTransScale));
    list.add(KxProperty::field(this, "mDeltaPos", KX_PROP_TYPE_VECTOR3, &mDeltaPos));
    list.add(KxProperty::field(this, "mDeltaQuat", KX_PROP_TYPE_QUATERNION, &mDeltaQuat));
    list.add(KxProperty::accessor<&T::getBlendNum, &T::setBlendNum>(this, "mBlendNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mMotionCalcFlag", KX_PROP_TYPE_U32, &mMotionCalcFlag));
    list.add(KxProperty::field(this, "mWaistOffset", KX_PROP_TYPE_F32, &mWaistOffset));
    list.add(KxProperty::field(this, "mWaistAdjustCurve", KX_PROP_TYPE_EASECURVE, &mWaistAdjustCurve));
    list.add(KxProperty::field(this, "mWaistAdjustFactor", KX_PROP_TYPE_F32, &mWaistAdjustFactor));
    list.add(KxProperty::field(this, "mWaistAdjustSpeed", KX_PROP_TYPE_F32, &mWaistAdjustSpeed));
    list.add(KxProperty::field(this, "mWaistAdjust", KX_PROP_TYPE_F32, &mWaistAdjust, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mHeelHeight", KX_PROP_TYPE_F32, &mHeelHeight));
    list.add(KxProperty::field(this, "mAnkleAdjust", KX_PROP_TYPE_BOOL, &mAnkleAdjust));
    list.add(KxProperty::field(this, "mFootAdjust", KX_PROP_TYPE_BOOL, &mFootAdjust));
    list.add(KxProperty::field(this, "mRotInverseWeight", KX_PROP_TYPE_F32, &mRotInverseWeight));
    list.add(KxProperty::field(this, "mBasePlane", KX_PROP_TYPE_VECTOR4, &mBasePlane, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mFootAdjustType", KX_PROP_TYPE_U32, &mFootAdjustType));
    list.add(KxProperty::field(this, "mFootAdjustFilter", KX_PROP_TYPE_U32, &mFootAdjustFilter));
    list.add(KxProperty::field(this, "mFootAdjustGroupBit", KX_PROP_TYPE_U32, &mFootAdjustGroupBit));
    list.add(KxProperty::fieldArray(this, "mMorphWeight", KX_PROP_TYPE_F32, mMorphWeight, 4));
    list.add(KxProperty::event<&T::requestJointDependencyUpdate>(this, "Update Joint Dependency"));
    list.add(KxProperty::field(this, "mShowJointNo", KX_PROP_TYPE_BOOL, &mShowJointNo));
    list.add(KxProperty::arrayAccessor<&T::getJointValue, nullptr, &T::getJointNum>(this, "mJoint",
                                                                                   KX_PROP_TYPE_CLASS, readOnly));
}

// ---- Joint access ----

uModel::Joint* uModel::getJoint(u32 index) const { return index < mJointNum ? &mJoint[index] : nullptr; }

uModel::Joint* uModel::findJoint(u32 jointNo) const {
    return jointNo < rModel::JOINT_MAP_SIZE ? getJoint(mpJointMap[jointNo]) : nullptr;
}

const KxMatrix44* uModel::getJointMatrix(s32 jointNo) {
    if (jointNo >= 0) {
        if (Joint* joint = findJoint(u32(jointNo) & 0xFF)) return &joint->mWorldMatrix;
    }
    return uCoord::getWorldMatrix(-1);
}

void uModel::addPosition(const KxVector3& offset, const KxVector3& second) {
    uCoord::addPosition(offset, second);
    for (u32 i = 0; i < mJointNum; ++i) {
        KxMatrix44& world = mJoint[i].mWorldMatrix;
        world.m[3][0] += offset.x;
        world.m[3][1] += offset.y;
        world.m[3][2] += offset.z;
    }
}

void uModel::setMotionList(rMotionList* list, u32 slot) {
    if (slot >= MOTION_LIST_NUM || mpMotionList[slot] == list) return;
    sResource* manager = sResource::getInstance();
    if (list != nullptr && manager != nullptr) manager->addRef(list);
    if (mpMotionList[slot] != nullptr && manager != nullptr) manager->release(mpMotionList[slot]);
    mpMotionList[slot] = list;
    // The active layers playing from this slot bind again at the next update.
    for (u32 i = 0; i < mBlendNum; ++i) {
        if ((mMotion[i].mMotionNo >> 8 & 0xF) == slot) mMotion[i].mState = Motion::STATE_REBIND;
    }
}

// ---- The model setter ----

void uModel::setModel(rModel* model) {
    if (model == getModel()) return;
    if (!allocateKeyFrameWork()) return;
    mModelStatus = 0;
    bool refill = true;
    if (model != nullptr && model->mJointNum == mJointNum) {
        refill = getModel() == nullptr || !jointRecordsMatch(model);
    } else {
        releaseJoints();
    }
    uBaseModel::setModel(model);
    if (getModel() == nullptr) {
        mpJointMap = kNoJointMap.data();
    } else {
        mpJointMap = model->mJointMap;
        if (mJoint == nullptr && model->mJointNum > 0 && !buildJoints(model)) {
            dropModel();
            return;
        }
        if (refill) {
            fillBindPose(model);
            countChildren();
            initJointDepths();
        }
    }
    createSkinTargets();
}

bool uModel::allocateKeyFrameWork() {
    if (mKeyFrameNum == 0 || mBlendNum == 0 || mMotion[0].mpKeyFrameWork != nullptr) return true;
    const u64 perLayer = u64(mKeyFrameNum);
    auto* block = static_cast<Motion::KeyFrameWork*>(
        allocZeroed(classAllocator(), u64(mBlendNum) * perLayer * sizeof(Motion::KeyFrameWork)));
    if (block == nullptr) return false;
    for (u32 i = 0; i < mBlendNum; ++i) mMotion[i].mpKeyFrameWork = block + i * perLayer;
    return true;
}

bool uModel::jointRecordsMatch(const rModel* model) const {
    const rModel* current = getModel();
    if (mJointNum == 0) return true;
    if (current->mpJointInfo == nullptr || model->mpJointInfo == nullptr) return false;
    return std::memcmp(current->mpJointInfo, model->mpJointInfo, mJointNum * sizeof(rModel::JointInfo)) == 0;
}

bool uModel::allocateLayerJointWork(u32 layer) {
    const u32 n = mJointNum;
    auto* work = static_cast<Motion::JointWork*>(allocZeroed(classAllocator(), u64(n) * sizeof(Motion::JointWork)));
    if (work != nullptr) {
        for (u32 j = 0; j < n; ++j) ::new (&work[j]) Motion::JointWork{};
    }
    mMotion[layer].mpJointWork = work;
    mMotion[layer].mState |= Motion::STATE_REBIND;
    return work != nullptr;
}

void uModel::setBlendNum(u32 count) {
    const u32 layers = std::min(count, LAYER_NUM);
    if (layers == mBlendNum) return;
    if (getModel() == nullptr || mJointNum == 0) {
        mBlendNum = layers;
        return;
    }
    freeJointWork();
    freeBlock(classAllocator(), mMotion[0].mpKeyFrameWork);
    for (Motion& layer : mMotion) layer.mpKeyFrameWork = nullptr;
    mBlendNum = layers;
    bool complete = true;
    for (u32 i = 0; i < layers && complete; ++i) complete = allocateLayerJointWork(i);
    // A refused block drops the model, as a refused joint array does.
    if (!complete || (layers > 0 && !allocateKeyFrameWork())) dropModel();
}

void uModel::freeJointWork() {
    for (u32 i = 0; i < mBlendNum; ++i) mMotion[i].freeJointWork();
}

void uModel::releaseJoints() {
    if (sScene* scene = sScene::getInstance(); scene != nullptr && mPaletteHandle != -1) {
        scene->freeJointBlocks(u32(mPaletteHandle));
    }
    mPaletteHandle = -1;
    freeJointWork();
    if (mJoint != nullptr) {
        ++mJointGeneration;
        // Last record first, then the array's memory.
        for (u32 i = mJointNum; i > 0; --i) mJoint[i - 1].~Joint();
        kxAllocatorOf(&Joint::DTI)->free(mJoint);
        mJoint = nullptr;
    }
    freeBlock(classAllocator(), mpCalcOrder);
    mpCalcOrder = nullptr;
    mJointNum = 0;
    freeBlock(classAllocator(), mpJointBlendSources);
    mpJointBlendSources = nullptr;
}

bool uModel::buildJoints(rModel* model) {
    const u32 n = model->mJointNum;
    KxAllocator* jointAllocator = kxAllocatorOf(&Joint::DTI);
    void* joints = jointAllocator != nullptr ? jointAllocator->allocTagged(u64(n) * sizeof(Joint), 16, Joint::DTI.getId())
                                              : nullptr;
    if (joints == nullptr) return false;
    mJoint = static_cast<Joint*>(joints);
    for (u32 i = 0; i < n; ++i) ::new (&mJoint[i]) Joint();
    mJointNum = n % 256;
    // Every other block is needed as much as the joints: a failure of any of
    // them drops the model like a failed joint array.
    mpCalcOrder = static_cast<u8*>(allocZeroed(classAllocator(), n));
    mpJointBlendSources =
        static_cast<JointBlendSource*>(allocZeroed(classAllocator(), u64(n) * sizeof(JointBlendSource)));
    bool complete = mpCalcOrder != nullptr && mpJointBlendSources != nullptr;
    for (u32 i = 0; i < mBlendNum && complete; ++i) complete = allocateLayerJointWork(i);
    if (!complete) return false;
    for (u32 i = 0; i < n; ++i) mpJointBlendSources[i].mOwner = -1;
    sScene* scene = sScene::getInstance();
    mPaletteHandle = scene != nullptr ? s32(scene->allocJointBlocks(n)) : -1;
    return true;
}

void uModel::dropModel() {
    releaseJoints();
    uBaseModel::setModel(nullptr);
    mpJointMap = kNoJointMap.data();
}

void uModel::fillBindPose(const rModel* model) {
    // The hooks are cleared below: constraints on the old records must see it.
    ++mJointGeneration;
    for (u32 i = 0; i < mJointNum; ++i) {
        const rModel::JointInfo& info = model->mpJointInfo[i];
        Joint& joint = mJoint[i];
        joint.mAttr = 0;
        joint.mParent = info.mParent;
        joint.mType = 0;
        joint.mNo = info.mNo;
        joint.mSymmetry = info.mSymmetry;
        joint.mOffset = KxVector3{info.mOffset[0], info.mOffset[1], info.mOffset[2], 0.0f};
        joint.mLength = info.mLength;
        joint.mWorldMatrix = model->mpLocalMatrix[i];
        joint.mpConstraint = nullptr;
        joint.mTrans = joint.mOffset;
        joint.mQuat = Joint::quaternionOf(model->mpLocalMatrix[i]);
        joint.mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
        joint.setMark(Joint::MARK_CONSTRAINT_PATH, false);
        joint.mDepth = 0;
        joint.mpOwner = this;
    }
}

void uModel::countChildren() {
    u8 children[rModel::JOINT_MAP_SIZE] = {};
    for (u32 i = mJointNum; i > 0; --i) {
        const u8 parent = mJoint[i - 1].mParent;
        if (parent != NO_JOINT) ++children[parent];
    }
    for (u32 i = 0; i < mJointNum; ++i) mJoint[i].mChildNum = children[i];
}

// ---- Depths and the calculation order ----

void uModel::initJointDepths() {
    for (u32 i = 0; i < mJointNum; ++i) {
        Joint& joint = mJoint[i];
        // Parent chains have no loops (the model file and the property
        // setters refuse them); the count is bounded all the same.
        u32 depth = 0;
        for (const Joint* at = joint.getParent(); at != nullptr && depth < mJointNum; at = at->getParent()) ++depth;
        joint.mDepth = depth;
        joint.setMark(Joint::MARK_CONSTRAINT_PATH, false);
    }
    for (u32 i = 0; i < mJointNum; ++i) {
        Joint& joint = mJoint[i];
        if (joint.mpConstraint == nullptr || joint.mpOwner != this) continue;
        u32 steps = 0;
        for (Joint* at = &joint; at != nullptr && steps <= mJointNum; at = at->getParent(), ++steps) {
            at->setMark(Joint::MARK_CONSTRAINT_PATH, true);
        }
    }
    buildCalcOrder();
}

void uModel::buildCalcOrder() {
    if (mpCalcOrder == nullptr) return;
    const u32 n = mJointNum;
    for (u32 i = 0; i < n; ++i) mpCalcOrder[i] = u8(i);
    for (u32 p = 0; p + 1 < n; ++p) {
        for (u32 q = p + 1; q < n; ++q) {
            if (mJoint[mpCalcOrder[q]].mDepth < mJoint[mpCalcOrder[p]].mDepth) std::swap(mpCalcOrder[p], mpCalcOrder[q]);
        }
    }
}

// ---- Skin-update targets ----

void uModel::releaseSkinTargets() {
    for (nDraw::Texture*& texture : mpSkinTextures) releaseAndClear(texture);
}

void uModel::createSkinTargets() {
    releaseSkinTargets();
    const rModel* model = getModel();
    if (model == nullptr || model->mpExtraOffsets == nullptr) return;
    setDrawView(getDrawView() | SKIN_UPDATE_VIEW);
    const u32 width = model->getUpdateWidth();
    const u32 height = model->getUpdateHeight();
    // In this order: position, shared work, normal, second position pass.
    mpSkinTextures[SKIN_POSITION] = makeSkinTexture(width, height);
    mpSkinTextures[SKIN_WORK] = madeOrNull(nDraw::Texture::constructShared(
        "uModel", "tt1", width, height, 1, 1, SKIN_WORK_FORMAT, nDraw::kUsageRenderTarget, 0));
    mpSkinTextures[SKIN_NORMAL] = makeSkinTexture(width, height);
    mpSkinTextures[SKIN_POSITION2] = makeSkinTexture(width, height);
}
