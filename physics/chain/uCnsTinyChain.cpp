#include "physics/chain/uCnsTinyChain.h"

#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/uCoord.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uCnsTinyChain, uCnsGroup, 0);

namespace {

// Parent links followed for the accumulated scale; a longer chain is a loop.
constexpr u32 TINY_CHAIN_PARENT_LIMIT = 64;

}  // namespace

// ---- Construction and properties ----

uCnsTinyChain::uCnsTinyChain() = default;

uCnsTinyChain::~uCnsTinyChain() {
    cResource* chain = mpChainResource;
    cResource* shapes = mpModelColRes;
    rebind(chain, nullptr);
    rebind(shapes, nullptr);
    mpChainResource = nullptr;
    mpModelColRes = nullptr;
    releaseDependencies();
}

void uCnsTinyChain::buildPropertyList(KxPropertyList& list) {
    uCnsGroup::buildPropertyList(list);
    using T = uCnsTinyChain;
    list.add(KxProperty::field(this, "mAttr", KX_PROP_TYPE_U32, &mAttr));
    list.add(KxProperty::field(this, "mGravityScaling", KX_PROP_TYPE_F32, &mGravityScaling));
    list.add(KxProperty::field(this, "mGlobalDamping", KX_PROP_TYPE_F32, &mGlobalDamping));
    list.add(KxProperty::field(this, "mGlobalTransForceCoef", KX_PROP_TYPE_F32, &mGlobalTransForceCoef));
    list.add(KxProperty::field(this, "mSpringScaling", KX_PROP_TYPE_F32, &mSpringScaling));
    list.add(KxProperty::field(this, "mWindScaling", KX_PROP_TYPE_F32, &mWindScaling));
    list.add(KxProperty::field(this, "mReflectScaling", KX_PROP_TYPE_F32, &mReflectScaling));
    list.add(KxProperty::field(this, "mGroundLevel", KX_PROP_TYPE_F32, &mGroundLevel));
    list.add(KxProperty::event<&T::restartEvent>(this, "Restart"));
    list.add(KxProperty::event<&T::warpEvent>(this, "Warp"));
    list.add(KxProperty::event<&T::resetParamEvent>(this, "Reset Param"));
    list.add(KxProperty::field(this, "mStabilizeNum", KX_PROP_TYPE_U32, &mStabilizeNum));
    list.add(KxProperty::field(this, "mStepTime", KX_PROP_TYPE_F32, &mStepTime));
    list.add(KxProperty::field(this, "mSolveStrNum", KX_PROP_TYPE_U8, &mSolveStrNum));
    list.add(KxProperty::field(this, "mSolveAngNum", KX_PROP_TYPE_U8, &mSolveAngNum));
    list.add(KxProperty::field(this, "mSolveSelColNum", KX_PROP_TYPE_U8, &mSolveSelColNum));
    list.add(KxProperty::field(this, "mSolveChnColNum", KX_PROP_TYPE_U8, &mSolveChnColNum));
    list.add(KxProperty::field(this, "mSolveMdlColNum", KX_PROP_TYPE_U8, &mSolveMdlColNum));
    list.add(KxProperty::field(this, "mSolveScrColNum", KX_PROP_TYPE_U8, &mSolveScrColNum));
    list.add(KxProperty::event<&T::resetDependEvent>(this, "Reset Depned"));
    list.add(KxProperty::accessor<&T::getModelColValue, &T::setModelCol>(this, "mpModelCol", KX_PROP_TYPE_CLASSREF,
                                                                         KX_PROP_REFERENCE));
    KxProperty shapes;
    list.add(KxProperty::initCustom<&T::getModelColResValue, &T::setModelColRes>(shapes, this, "mpModelColRes",
                                                                                 "resource", 0));
    list.add(KxProperty::accessor<&T::getTransParentValue, &T::setTransParent>(this, "mpTransParent",
                                                                               KX_PROP_TYPE_CLASSREF,
                                                                               KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mTransParentMat", KX_PROP_TYPE_MATRIX44, &mTransParentMat));
    list.add(KxProperty::field(this, "mTransParentBlend", KX_PROP_TYPE_F32, &mTransParentBlend));
    list.add(KxProperty::field(this, "mLocalWind", KX_PROP_TYPE_VECTOR3, &mLocalWind));
    list.add(KxProperty::field(this, "mWindNum", KX_PROP_TYPE_U32, &mWindNum));
    list.add(KxProperty::fieldArray(this, "mWindCycle", KX_PROP_TYPE_U32, mWindCycle, WIND_CAPACITY));
    list.add(KxProperty::fieldArray(this, "mWindAmp", KX_PROP_TYPE_VECTOR3, mWindAmp, WIND_CAPACITY));
}

// ---- Held units and resources ----

void uCnsTinyChain::rebind(cResource*& held, cResource* next) {
    if (held == next) return;
    sResource* manager = sResource::getInstance();
    if (next != nullptr && manager != nullptr) manager->addRef(next);
    if (held != nullptr && manager != nullptr) manager->release(held);
    held = next;
}

uModel* uCnsTinyChain::getModelCol() const { return static_cast<uModel*>(mModelCol.get()); }

uCoord* uCnsTinyChain::getTransParent() const { return static_cast<uCoord*>(mTransParent.get()); }

KxObject* uCnsTinyChain::getModelColValue() const { return mModelCol.get(); }

KxObject* uCnsTinyChain::getTransParentValue() const { return mTransParent.get(); }

void uCnsTinyChain::setModelCol(KxObject* unit) {
    // A data file can name any object: only a model is taken.
    uModel* model = kxCast<uModel>(unit);
    mModelCol.set(model);
    mModelColScale = model != nullptr ? model->mScale.y : 1.0f;
}

void uCnsTinyChain::setModelColRes(cResource* resource) {
    cResource* held = mpModelColRes;
    rebind(held, resource != nullptr && resource->isKindOf(&rChainCollision::DTI) ? resource : nullptr);
    mpModelColRes = static_cast<rChainCollision*>(held);
}

void uCnsTinyChain::setTransParent(KxObject* unit) {
    uCoord* coord = kxCast<uCoord>(unit);
    if (coord == mTransParent.get()) return;
    mTransParent.set(coord);
    if (coord != nullptr) mPrevTransParentMat = coord->worldMatrix();
}

// ---- Groups and the resource ----

uCnsGroup::cGroup* uCnsTinyChain::createGroup(u32 index) {
    auto* group = static_cast<cChainGroup*>(cChainGroup::DTI.newInstance());
    if (group != nullptr) group->bindUnit(this, index);
    return group;
}

const uModel::Joint* uCnsTinyChain::findModelJoint(u32 jointNo) const {
    const uModel* model = getModel();
    return model != nullptr && jointNo < JOINT_MAP_SIZE ? model->findJoint(jointNo) : nullptr;
}

void uCnsTinyChain::setResourceParams(cResource* resource) {
    if (resource != nullptr && resource->isKindOf(&rCnsTinyChain::DTI)) {
        applyResource(static_cast<rCnsTinyChain*>(resource));
        return;
    }
    cResource* held = mpChainResource;
    rebind(held, nullptr);
    mpChainResource = nullptr;
}

void uCnsTinyChain::applyResource(rCnsTinyChain* resource) {
    if (resource == mpChainResource) return;
    cResource* held = mpChainResource;
    rebind(held, resource);
    mpChainResource = resource;
    if (resource == nullptr) return;
    uConstraint::setResourceParams(resource);
    const rCnsTinyChain::Header& header = resource->getHeader();
    mAttr = header.mAttr;
    mStepTime = header.mStepTime;
    mGravityScaling = header.mGravityScaling;
    mGlobalDamping = header.mGlobalDamping;
    mGlobalTransForceCoef = header.mGlobalTransForceCoef;
    mSpringScaling = header.mSpringScaling;
    mWindScaling = header.mWindScaling;
    mSolveStrNum = header.mSolveStrNum;
    mSolveAngNum = header.mSolveAngNum;
    mSolveMdlColNum = header.mSolveMdlColNum;
    mSolveSelColNum = header.mSolveSelColNum;
    mSolveScrColNum = header.mSolveScrColNum;
    mSolveChnColNum = header.mSolveChnColNum;
    setGroupNum(header.mGroupNum);
    // One run of node records across the groups; a group whose nodes could
    // not all be made still consumes its records.
    u64 cursor = 0;
    for (u32 g = 0; g < mGroupNum && g < header.mGroupNum; ++g) {
        const rCnsTinyChain::GroupRecord& record = resource->getGroups()[g];
        cChainGroup& group = *getChainGroup(g);
        group.setNodeNum(record.mNodeNum);
        applyGroupRecord(group, record);
        for (u32 i = 0; i < group.getNodeNum() && cursor + i < header.mNodeNum; ++i)
            applyNodeRecord(*group.getChainNode(i), resource->getNodes()[cursor + i]);
        cursor += record.mNodeNum;
    }
}

void uCnsTinyChain::applyGroupRecord(cChainGroup& group, const rCnsTinyChain::GroupRecord& record) {
    group.mGroupAttr = record.mAttr;
    group.mColAttribute = record.mColAttribute;
    group.mColGroup = record.mColGroup;
    group.mColType = record.mColType;
    group.mGravity = {record.mGravity[0], record.mGravity[1], record.mGravity[2], 0.0f};
    group.mDamping = record.mDamping;
    group.mTransForceCoef = record.mTransForceCoef;
    group.mSpringCoef = record.mSpringCoef;
    group.mWindCoef = record.mWindCoef;
    group.mLimitForce = record.mLimitForce;
    group.mFrictionCoef = record.mFrictionCoef;
    group.mReflectCoef = record.mReflectCoef;
}

void uCnsTinyChain::applyNodeRecord(cChainNode& node, const rCnsTinyChain::NodeRecord& record) {
    node.mJointNo = record.mJointNo;
    node.mAttr = record.mAttr;
    node.mAttach = record.mAttach;
    node.mRotMode = record.mRotMode;
    node.mAngleMode = (record.mAttr & 0x2) != 0 ? 0 : record.mAngleMode;
    node.mRefJntNo = record.mRefJntNo;
    node.ShapeObject = record.mShapeObject;
    node.ShapeScroll = record.mShapeScroll;
    node.mR = record.mR * mModelScale;
    std::memcpy(node.mAngleAxis.m, record.mAngleAxis, sizeof(record.mAngleAxis));
    node.setAngleLimitRadians(record.mAngleLimit);
    node.mMass = record.mMass;
    node.mElasticCoef = record.mElasticCoef;
}

// ---- Model scale ----

bool uCnsTinyChain::updateModelScale() {
    mScaled = 0;
    mNonUniformScale = 0;
    uModel* model = getModel();
    if (model == nullptr) return false;
    KxVector3 scale = model->mScale;
    u32 depth = 0;
    for (const uCoord* parent = model->getParent(); parent != nullptr && depth < TINY_CHAIN_PARENT_LIMIT;
         parent = parent->getParent(), ++depth) {
        scale = {scale.x * parent->mScale.x, scale.y * parent->mScale.y, scale.z * parent->mScale.z, 0.0f};
    }
    if (scale.x == scale.y && scale.y == scale.z) {
        mModelScale = scale.x;
        mScaled = scale.x != 1.0f ? 1 : 0;
    } else {
        mModelScale = std::max(scale.x, std::max(scale.y, scale.z));
        mScaled = 1;
        mNonUniformScale = 1;
    }
    if (mModelScale == 0.0f) return false;
    mModelMat = model->worldMatrix();
    return true;
}

// ---- Frames ----

void uCnsTinyChain::move() {
    if ((mAttr & ATTR_OFF) != 0) return;
    uCnsGroup::move();
    // A unit that died or was deleted is dropped, with its scale.
    if (mModelCol.get() == nullptr || !mModelCol.get()->isAlive()) setModelCol(nullptr);
    if (mTransParent.get() != nullptr && !mTransParent.get()->isAlive()) mTransParent.set(nullptr);
    if (mRestartState == RESTART_REQUESTED) {
        setEnable(false);
        mRestartState = RESTART_RUNNING;
    } else if (mRestartState == RESTART_RUNNING) {
        setEnable(true);
        mRestartState = RESTART_IDLE;
    }
    registCollisionNodes();
}

void uCnsTinyChain::update() {
    uModel* model = getModel();
    if (model == nullptr || (mAttr & ATTR_LATE_UPDATE) == 0) return;
    mLateUpdate = 1;
    model->updateWorldMatrix();
    mLateUpdate = 0;
}

void uCnsTinyChain::setEnable(bool enable) {
    mEnable = enable;
    resetParam();
}

void uCnsTinyChain::resetParam() {
    for (u32 g = 0; g < mGroupNum; ++g) getChainGroup(g)->resetParam();
    if (uModel* model = getModel()) mModelMat = model->worldMatrix();
}

void uCnsTinyChain::addPosition(const KxVector3& offset, const KxVector3&) {
    for (u32 g = 0; g < mGroupNum; ++g) {
        cChainGroup& group = *getChainGroup(g);
        for (u32 i = 0; i < group.getNodeNum(); ++i) {
            cChainNode& node = *group.getChainNode(i);
            for (int c = 0; c < 3; ++c) node.mMat.m[3][c] += (&offset.x)[c];
            node.mPrevPos = {node.mPrevPos.x + offset.x, node.mPrevPos.y + offset.y, node.mPrevPos.z + offset.z, 0.0f};
        }
    }
    for (int c = 0; c < 3; ++c) mTransParentMat.m[3][c] += (&offset.x)[c];
}

// ---- Dependencies ----

uModel::Joint* uCnsTinyChain::getDependJoint(u32 index) {
    uModel* model = getModel();
    if (model == nullptr || index >= mDependJointNum || mpDependJoints[index] == uModel::NO_JOINT) return nullptr;
    return model->getJoint(mpDependJoints[index]);
}

void uCnsTinyChain::releaseDependencies() {
    if (mpDependJoints != nullptr) kxAllocatorOf(&DTI)->free(mpDependJoints);
    mpDependJoints = nullptr;
    mDependJointNum = 0;
}

void uCnsTinyChain::markJointNo(u8* marks, u32 jointNo) const {
    const uModel* model = getModel();
    if (jointNo >= JOINT_MAP_SIZE) return;
    const u32 index = model->getJointMap()[jointNo];
    if (index < model->getJointNum() && index < JOINT_MAP_SIZE) marks[index] = 1;
}

void uCnsTinyChain::markDependencies(u8* marks) const {
    for (u32 g = 0; g < mGroupNum; ++g) {
        const cChainGroup& group = *getChainGroup(g);
        if (group.getNodeNum() == 0) continue;
        const uModel::Joint* top = findModelJoint(group.getChainNode(0)->mJointNo);
        if (top != nullptr && top->getParent() != nullptr) marks[top->mParent] = 1;
        for (u32 i = 0; i < group.getNodeNum(); ++i) {
            const cChainNode& node = *group.getChainNode(i);
            if (node.mAttach == 3 && findModelJoint(node.mJointNo) != nullptr) markJointNo(marks, node.mRefJntNo);
        }
    }
    if (mpModelColRes == nullptr) return;
    for (u32 s = 0; s < mpModelColRes->getShapeNum(); ++s) {
        const rChainCollision::Shape& shape = mpModelColRes->getShapes()[s];
        markJointNo(marks, shape.mJointNo);
        if (shape.mKind == rChainCollision::KIND_CAPSULE && shape.hasSecondJoint()) markJointNo(marks, shape.mJointNo2);
    }
}

void uCnsTinyChain::storeDependencies(const u8* marks) {
    releaseDependencies();
    u32 count = 0;
    for (u32 i = 0; i < JOINT_MAP_SIZE; ++i) count += marks[i];
    if (count == 0) return;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    mpDependJoints = static_cast<u8*>(allocator != nullptr ? allocator->alloc(count, 16) : nullptr);
    if (mpDependJoints == nullptr) return;
    for (u32 i = 0; i < JOINT_MAP_SIZE; ++i)
        if (marks[i] != 0) mpDependJoints[mDependJointNum++] = u8(i);
}

void uCnsTinyChain::resetDepend() {
    uModel* model = getModel();
    if (model == nullptr) return;
    model->requestJointDependencyUpdate();
    for (u32 g = 0; g < mGroupNum; ++g) {
        const cChainGroup& group = *getChainGroup(g);
        u32 last = group.getNodeNum();
        while (last > 0 && group.getChainNode(last - 1)->mAttach != 1) --last;
        for (u32 i = 0; i < last; ++i) group.getChainNode(i)->mFollow = 1;
    }
    u8 marks[JOINT_MAP_SIZE] = {};
    markDependencies(marks);
    storeDependencies(marks);
}
