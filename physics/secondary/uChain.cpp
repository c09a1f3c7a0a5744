#include "physics/secondary/uChain.h"

#include <cstring>
#include <utility>

#include "app/unit/uCoord.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "physics/secondary/ChainRotation.h"

KX_DEFINE_CLASS(uChain, uJointAnimator, 0);

// ---- Construction and properties ----

uChain::uChain() {
    mCP.mGravity = 0.98f;
    mCP.mSolve = 2;
    mCP.mTransApplyWorld = 1;
    mCP.mRandomDumpingFlag = 1;
    mCP.mTimeScale = 1.0f;
    mCP.mLooseRange = 0.2f;
    mCP.mRandomForceStep = 10.0f;
    mCP.mOwnerRot = KxMatrix44::identity();
    mBounds.mAABB = {};
    mChainJob.setBehavior(1);
    setDrawMode(1);
}

uChain::~uChain() {
    setChain(nullptr);
    setCollision(nullptr);
    deleteColliderNode();
    mHitBuffer.release();
}

void uChain::buildPropertyList(KxPropertyList& list) {
    uJointAnimator::buildPropertyList(list);
    using T = uChain;
    constexpr u32 status = KX_PROP_READONLY;
    list.add(KxProperty::field(this, "mForcedInvalid", KX_PROP_TYPE_BOOL, &mForcedInvalid, status));
    list.add(KxProperty::accessor<&T::getTargetValue, &T::setTargetValue>(this, "mpTargetModel",
                                                                          KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mCP.mGravity", KX_PROP_TYPE_F32, &mCP.mGravity));
    list.add(KxProperty::field(this, "mCP.mSpeedDump", KX_PROP_TYPE_F32, &mCP.mSpeedDump));
    KxProperty chain;
    list.add(KxProperty::initCustom<&T::getChainValue, &T::setChainValue>(chain, this, "mpChain", "resource", 0));
    list.add(KxProperty::field(this, "mCP.mChainInfoNum", KX_PROP_TYPE_U32, &mCP.mChainInfoNum, status));
    list.add(KxProperty::event<&T::restartEvent>(this, "Restart"));
    list.add(KxProperty::event<&T::stabilize>(this, "Stabilize", STABILIZE_STEPS));
    list.add(KxProperty::event<&T::stabilizeForDemo>(this, "StabilizeForDemo", STABILIZE_DEMO_STEPS));
    list.add(KxProperty::field(this, "mCP.mTransApplyWorld", KX_PROP_TYPE_BOOL, &mCP.mTransApplyWorld));
    list.add(KxProperty::field(this, "mCP.mExforceFlag", KX_PROP_TYPE_BOOL, &mCP.mExforceFlag));
    list.add(KxProperty::field(this, "mCP.mExforceApplyWorld", KX_PROP_TYPE_BOOL, &mCP.mExforceApplyWorld));
    list.add(KxProperty::field(this, "mCP.mRandomDumpingFlag", KX_PROP_TYPE_BOOL, &mCP.mRandomDumpingFlag));
    list.add(KxProperty::field(this, "mCP.mSolve", KX_PROP_TYPE_U32, &mCP.mSolve));
    list.add(KxProperty::field(this, "mCP.mMotionBlendRatio", KX_PROP_TYPE_F32, &mCP.mMotionBlendRatio));
    list.add(KxProperty::field(this, "mCP.mTimeScale", KX_PROP_TYPE_F32, &mCP.mTimeScale));
    list.add(KxProperty::field(this, "mCP.mLooseRange", KX_PROP_TYPE_F32, &mCP.mLooseRange));
    list.add(KxProperty::field(this, "mCP.mBendRegistRatio", KX_PROP_TYPE_F32, &mCP.mBendRegistRatio));
    list.add(KxProperty::field(this, "mCP.mRandomForceStep", KX_PROP_TYPE_F32, &mCP.mRandomForceStep));
    list.add(KxProperty::field(this, "mCP.mRandomExforce", KX_PROP_TYPE_VECTOR3, &mCP.mRandomExforce));
    list.add(KxProperty::field(this, "mCP.mConstantExforce", KX_PROP_TYPE_VECTOR3, &mCP.mConstantExforce));
    list.add(KxProperty::field(this, "mScrCollision", KX_PROP_TYPE_BOOL, &mScrCollision));
    list.add(KxProperty::field(this, "mSbcType", KX_PROP_TYPE_U32, &mSbcType));
    list.add(KxProperty::field(this, "mSbcFilter", KX_PROP_TYPE_U32, &mSbcFilter));
    list.add(KxProperty::field(this, "mStaticColEnable", KX_PROP_TYPE_BOOL, &mStaticColEnable, status));
    list.add(KxProperty::accessor<&T::getColliderCollisionValue, &T::setColliderCollisionValue>(
        this, "mColliderCollision", KX_PROP_TYPE_BOOL));
    // Read-only: a data file must not hand the unit a node it would delete.
    list.add(KxProperty::accessor<&T::getColliderNodeValue>(this, "mpColliderNode", KX_PROP_TYPE_CLASSREF,
                                                            KX_PROP_REFERENCE | KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mColliderFilter", KX_PROP_TYPE_U32, &mColliderFilter));
    list.add(KxProperty::field(this, "mColliderType", KX_PROP_TYPE_U32, &mColliderType));
    list.add(KxProperty::accessor<&T::getColModelValue, &T::setColModelValue>(this, "mpColModel",
                                                                              KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    KxProperty collision;
    list.add(KxProperty::initCustom<&T::getCollisionValue, &T::setCollisionValue>(collision, this, "mpCollision",
                                                                                  "resource", 0));
    list.add(KxProperty::field(this, "mCP.mColInfoNum", KX_PROP_TYPE_U32, &mCP.mColInfoNum, status));
    list.add(KxProperty::field(this, "mChainJob", KX_PROP_TYPE_CLASS, &mChainJob));
}

void uChain::setChainValue(cResource* resource) {
    setChain(kxCast<rJointChain>(resource));
}

void uChain::setCollisionValue(cResource* resource) {
    setCollision(resource != nullptr && resource->isKindOf(&rChainCollision::DTI)
                     ? static_cast<rChainCollision*>(resource)
                     : nullptr);
}

// Only a model is taken, whatever a data file names.
KxObject* uChain::getTargetValue() const { return mTarget.get(); }
void uChain::setTargetValue(KxObject* object) { setTarget(kxCast<uModel>(object)); }
KxObject* uChain::getColModelValue() const { return mColModel.get(); }
void uChain::setColModelValue(KxObject* object) { setColModel(kxCast<uModel>(object)); }

void uChain::setTarget(uModel* model) {
    mTarget.set(model);
    mpTargetModel = model;
}

void uChain::setColModel(uModel* model) { mColModel.set(model); }
uModel* uChain::getColModel() const { return static_cast<uModel*>(mColModel.get()); }

// ---- Joints ----

const uModel::Joint* uChain::jointOf(const uModel* model, u32 jointNo) {
    if (model == nullptr || model->getJointMap() == nullptr || jointNo >= JOINT_MAP_SIZE) return nullptr;
    const u32 index = model->getJointMap()[jointNo];
    return index < model->getJointNum() ? model->getJoint(index) : nullptr;
}

u32 uChain::jointIndex(u32 jointNo) const {
    if (mpJointNoMap == nullptr || jointNo >= JOINT_MAP_SIZE) return mJointNum;
    const u32 index = mpJointNoMap[jointNo];
    return index != NO_JOINT && index < mJointNum ? index : mJointNum;
}

// ---- The chain resource ----

void uChain::releaseNodeWork() {
    if (mppNodeWork != nullptr) {
        for (u32 c = 0; c < mNodeWorkNum; ++c) kxGlobalFree(mppNodeWork[c]);
        kxAllocatorOf(&DTI)->free(mppNodeWork);
    }
    mppNodeWork = nullptr;
    mNodeWorkNum = 0;
}

void uChain::setChain(rJointChain* chain) {
    cResource* held = mpChain;
    if (mpChain != nullptr) {
        releaseNodeWork();
        mCP.mChainInfoNum = 0;
    }
    nChain::rebindResource(held, chain);
    mpChain = chain;
    if (chain == nullptr) return;
    mCP.mChainInfoNum = chain->getChainNum();
    if (mCP.mChainInfoNum != 0) {
        KxAllocator* allocator = kxAllocatorOf(&DTI);
        const u64 bytes = sizeof(ChainNodeWork*) * mCP.mChainInfoNum;
        mppNodeWork = checked(static_cast<ChainNodeWork**>(allocator != nullptr ? allocator->alloc(bytes, 16) : nullptr));
        if (mppNodeWork == nullptr) return;
        std::memset(static_cast<void*>(mppNodeWork), 0, bytes);
        mNodeWorkNum = mCP.mChainInfoNum;
        for (u32 c = 0; c < mNodeWorkNum; ++c) {
            const u32 nodes = chain->getChain(c).mNodeNum;
            if (nodes == 0) continue;
            mppNodeWork[c] = checked(static_cast<ChainNodeWork*>(kxGlobalAlloc(sizeof(ChainNodeWork) * nodes)));
            if (mppNodeWork[c] == nullptr) return;
            std::memset(static_cast<void*>(mppNodeWork[c]), 0, sizeof(ChainNodeWork) * nodes);
        }
    }
    mChainRevision = chain->getChangeStamp();
    restart();
}

// ---- Restart and the node build ----

void uChain::restart() {
    uModel* model = mpTargetModel;
    if (mForcedInvalid || model == nullptr || (model->mModelStatus & uModel::STATUS_JOINTS_EVALUATED) == 0) return;
    setTargetModel(model);
    buildNodes();
    uJointAnimator::update();
    mCP.mMoveDelta = {};
    mCP.mOwnerRot = uCoord::rotationOf(model->mQuat);
    mCP.mPrevOwnerPos = chainTranslation(model->worldMatrix());
    const uModel* colModel = getColModel();
    if (colModel != nullptr && (colModel->mModelStatus & uModel::STATUS_JOINTS_EVALUATED) != 0) buildColliders();
}

void uChain::buildNodes() {
    uModel* model = mpTargetModel;
    if (mForcedInvalid || model == nullptr || mpChain == nullptr ||
        (model->mModelStatus & uModel::STATUS_JOINTS_EVALUATED) == 0)
        return;
    mCP.mChainInfoNum = mpChain->getChainNum();
    if (mCP.mChainInfoNum == 0 || mppNodeWork == nullptr) return;
    u8 depth[JOINT_MAP_SIZE] = {};
    for (u32 i = 0; i < model->getJointNum(); ++i) {
        u32 ancestors = 0;
        for (const uModel::Joint* at = model->getJoint(i)->getParent(); at != nullptr && ancestors < JOINT_MAP_SIZE;
             at = at->getParent())
            ++ancestors;
        const u32 no = model->getJoint(i)->mNo;
        depth[no] = u8(depth[no] + ancestors);
    }
    for (u32 c = 0; c < mCP.mChainInfoNum; ++c)
        for (u32 i = 0; mppNodeWork[c] != nullptr && i < mpChain->getChain(c).mNodeNum; ++i) buildNode(c, i, depth);
    updateBounds();
}

void uChain::buildNode(u32 c, u32 i, const u8* depth) {
    const ChainInfo& chain = chainInfo(c);
    const ChainNodeInfo& record = nodeInfo(c, i);
    ChainNodeWork& node = mppNodeWork[c][i];
    const uModel::Joint* joint = jointOf(mpTargetModel, record.mJointNo);
    node.mMatrix = KxMatrix44::identity();
    node.mJointNo = record.mJointNo;
    node.mForce = node.mVelocity = {};
    node.mKind = CHAIN_KIND_INNER;
    const u32 linkNum = record.mLinkNum <= CHAIN_MAX_LINKS ? record.mLinkNum : 0;
    // A node the model has no joint for stays out of the chain's links.
    for (u32 j = 0; j < CHAIN_MAX_LINKS; ++j) node.mLinkNode[j] = chain.mNodeNum;
    if (joint == nullptr) return;
    const KxVector3 own = chainTranslation(joint->mWorldMatrix);
    node.mPos = node.mPrevPos = own;
    u8 links[CHAIN_MAX_LINKS];
    for (u32 j = 0; j < linkNum; ++j) links[j] = record.mLinkJointNo[j];
    for (u32 a = 0; a + 1 < linkNum; ++a)
        for (u32 b = 0; b + 1 < linkNum - a; ++b)
            if (depth[links[b]] > depth[links[b + 1]]) std::swap(links[b], links[b + 1]);
    const u8 ownDepth = depth[record.mJointNo];
    if (linkNum == 0) {
        node.mKind = CHAIN_KIND_ROOT;
    } else if (ownDepth >= depth[links[linkNum - 1]]) {
        node.mKind = CHAIN_KIND_TIP;
    } else if (ownDepth < depth[links[0]]) {
        node.mKind = CHAIN_KIND_ROOT;
    }
    for (u32 j = 0; j < linkNum; ++j) {
        u32 k = 0;
        while (k < chain.mNodeNum && (k == i || nodeInfo(c, k).mJointNo != links[j])) ++k;
        const uModel::Joint* linked = jointOf(mpTargetModel, links[j]);
        node.mLinkType[j] = depth[links[j]] < ownDepth    ? CHAIN_LINK_BEND
                            : depth[links[j]] == ownDepth ? CHAIN_LINK_LOOSE
                                                          : CHAIN_LINK_PLAIN;
        node.mLinkDir[j] = {};
        node.mLinkLength[j] = node.mBendLength[j] = 0.0f;
        // A link to a joint no node carries, or the model lacks, is dropped.
        if (linked == nullptr || k == chain.mNodeNum) continue;
        node.mLinkNode[j] = k;
        const KxVector3 d = chainTranslation(linked->mWorldMatrix) - own;
        node.mLinkLength[j] = d.length();
        KxVector3 unscaled = d;
        f32* parts[3] = {&unscaled.x, &unscaled.y, &unscaled.z};
        for (int r = 0; r < 3; ++r) {
            const f32 length = chainRowLength(linked->mWorldMatrix, r);
            if (length > CHAIN_EPSILON) *parts[r] /= length;
        }
        node.mBendLength[j] = unscaled.length();
        const KxMatrix44& m = joint->mWorldMatrix;
        const KxVector3 local{d.x * m.m[0][0] + d.y * m.m[0][1] + d.z * m.m[0][2],
                              d.x * m.m[1][0] + d.y * m.m[1][1] + d.z * m.m[1][2],
                              d.x * m.m[2][0] + d.y * m.m[2][1] + d.z * m.m[2][2], 0.0f};
        chainNormalize(local, node.mLinkDir[j]);
    }
}
