#include "physics/chain/uCnsChain.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/uCoord.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/resource/rModel.h"
#include "physics/chain/nChainMath.h"
#include "physics/collision/nCollisionNode.h"

KX_DEFINE_CLASS(uCnsChain, uConstraint, 0);
KX_DEFINE_CLASS(uCnsChain::cCnsChild, uConstraint, KxDTI::HIDDEN);

// ---- Construction and properties ----

uCnsChain::uCnsChain() {
    setDrawMode(1);
    mChainJob.setBehavior(1);
    mChainBounds.mAABB = {};
}

uCnsChain::~uCnsChain() {
    releaseChildren();
    setChain(nullptr);
    setCollision(nullptr);
    deleteColliderNode();
    releasePoseArrays();
    mStaticHits.release();
}

void uCnsChain::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    using T = uCnsChain;
    constexpr u32 status = KX_PROP_READONLY;
    list.add(KxProperty::field(this, "mForcedInvalid", KX_PROP_TYPE_BOOL, &mForcedInvalid, status));
    list.add(KxProperty::field(this, "mCP.mGravity", KX_PROP_TYPE_F32, &mCP.mGravity));
    list.add(KxProperty::field(this, "mCP.mSpeedDump", KX_PROP_TYPE_F32, &mCP.mSpeedDump));
    list.add(KxProperty::field(this, "mCP.mChainInfoNum", KX_PROP_TYPE_U32, &mCP.mChainInfoNum, status));
    KxProperty chain;
    list.add(KxProperty::initCustom<&T::getChainValue, &T::setChainValue>(chain, this, "mpChain", "resource", 0));
    KxProperty restartEvent = KxProperty::event<&T::restartEvent>(this, "Restart");
    restartEvent.mAttr |= KX_PROP_READONLY;
    list.add(restartEvent);
    KxProperty stabilizeEvent = KxProperty::event<&T::stabilize>(this, "Stabilize", STABILIZE_STEPS);
    stabilizeEvent.mAttr |= KX_PROP_READONLY;
    list.add(stabilizeEvent);
    KxProperty demoEvent = KxProperty::event<&T::stabilizeForDemo>(this, "StabilizeForDemo", STABILIZE_DEMO_STEPS);
    demoEvent.mAttr |= KX_PROP_READONLY;
    list.add(demoEvent);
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

void uCnsChain::setChainValue(cResource* resource) {
    setChain(kxCast<rJointChain>(resource));
}

void uCnsChain::setCollisionValue(cResource* resource) {
    setCollision(resource != nullptr && resource->isKindOf(&rChainCollision::DTI)
                     ? static_cast<rChainCollision*>(resource)
                     : nullptr);
}

KxObject* uCnsChain::getColModelValue() const { return mColModel.get(); }

void uCnsChain::setColModelValue(KxObject* object) {
    // Only a model is taken, whatever a data file names.
    setColModel(kxCast<uModel>(object));
}

uModel* uCnsChain::getColModel() const { return static_cast<uModel*>(mColModel.get()); }

void uCnsChain::setColModel(uModel* model) { mColModel.set(model); }

KxObject* uCnsChain::getColliderNodeValue() const { return mpColliderNode; }

nCollision::cCollisionNodeObject* uCnsChain::getColliderNode() const { return mpColliderNode; }

// ---- Memory ----

void* uCnsChain::allocUnit(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    return checked(allocator != nullptr ? allocator->alloc(size, 16) : nullptr);
}

void uCnsChain::freeUnit(void* block) {
    if (block != nullptr) kxAllocatorOf(&DTI)->free(block);
}

void uCnsChain::releaseNodeWork() {
    if (mppNodeWork != nullptr) {
        for (u32 c = 0; c < mNodeWorkNum; ++c) kxGlobalFree(mppNodeWork[c]);
        freeUnit(mppNodeWork);
    }
    mppNodeWork = nullptr;
    mNodeWorkNum = 0;
    if (mpSweepBlock != nullptr) kxGlobalFree(mpSweepBlock);
    mpSweepBlock = nullptr;
    mSweep.bind(nullptr, 0);
}

void uCnsChain::releasePoseArrays() {
    freeUnit(mpAnimPose);
    freeUnit(mpSimPose);
    freeUnit(mpRefLocalMat);
    freeUnit(mpRefInvMat);
    freeUnit(mpJointNoMap);
    freeUnit(mpLocalRot);
    mpAnimPose = mpSimPose = nullptr;
    mpRefLocalMat = mpRefInvMat = nullptr;
    mpJointNoMap = nullptr;
    mpLocalRot = nullptr;
    mJointNum = 0;
    mPoseReady = false;
}

// ---- Resources ----

bool uCnsChain::resourceChanged(const cResource* resource, u32 stamp) const {
    if (resource == nullptr) return false;
    return stamp != (resource == mpChain ? mpChain->getChangeStamp() : mpCollision->getChangeStamp()) ||
           (resource->getState() & 0x22) != 0;
}

void uCnsChain::setChain(rJointChain* chain) {
    cResource* held = mpChain;
    if (mpChain != nullptr) {
        releaseNodeWork();
        mCP.mChainInfoNum = 0;
    }
    nChain::rebindResource(held, chain);
    mpChain = static_cast<rJointChain*>(held);
    if (chain == nullptr) return;
    mCP.mChainInfoNum = chain->getChainNum();
    if (mCP.mChainInfoNum != 0) {
        mppNodeWork = static_cast<NodeWork**>(allocUnit(sizeof(NodeWork*) * mCP.mChainInfoNum));
        if (mppNodeWork == nullptr) return;
        std::memset(mppNodeWork, 0, sizeof(NodeWork*) * mCP.mChainInfoNum);
        mNodeWorkNum = mCP.mChainInfoNum;
        u32 longest = 0;
        for (u32 c = 0; c < mNodeWorkNum; ++c) {
            const u32 nodes = chain->getChain(c).mNodeNum;
            if (nodes == 0) continue;
            longest = nodes > longest ? nodes : longest;
            mppNodeWork[c] = checked(static_cast<NodeWork*>(kxGlobalAlloc(sizeof(NodeWork) * nodes)));
            if (mppNodeWork[c] == nullptr) return;
            std::memset(static_cast<void*>(mppNodeWork[c]), 0, sizeof(NodeWork) * nodes);
        }
        mpSweepBlock = checked(kxGlobalAlloc(nChain::LinkSweep::bytesFor(longest)));
        if (mpSweepBlock == nullptr) return;
        mSweep.bind(mpSweepBlock, longest);
    }
    mChainStamp = chain->getChangeStamp();
    restart();
}

// ---- Restart and binding ----

bool uCnsChain::isModelReady(const uModel* model) const {
    return model != nullptr && (model->mModelStatus & uModel::STATUS_JOINTS_EVALUATED) != 0;
}

void uCnsChain::restart() {
    uModel* model = getModel();
    if (mForcedInvalid || model == nullptr) return;
    const bool enable = mEnable;
    mEnable = false;
    const u32 joints = model->getJointNum() < JOINT_MAP_SIZE ? model->getJointNum() : JOINT_MAP_SIZE - 1;
    KxQuaternion saved[JOINT_MAP_SIZE];
    for (u32 i = 0; i < joints; ++i) {
        uModel::Joint* joint = model->getJoint(i);
        saved[i] = joint->mQuat;
        joint->mQuat = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    model->updateWorldMatrix();
    bindModel(model);
    setupNodes();
    for (u32 i = 0; i < joints; ++i) model->getJoint(i)->mQuat = saved[i];
    model->updateWorldMatrix();
    mEnable = enable;
    captureReferencePose();
    mModelMove = {};
    mModelRot = uCoord::rotationOf(model->mQuat);
    mPrevModelPos = nChain::position(model->worldMatrix());
    buildChildren();
    if (uModel* colModel = getColModel()) {
        colModel->updateWorldMatrix();
        if (isModelReady(colModel)) setupCollisionShapes();
    }
}

void uCnsChain::bindModel(uModel* model) {
    releasePoseArrays();
    if (model == nullptr) return;
    const u32 joints = model->getJointNum();
    mpAnimPose = static_cast<JointPose*>(allocUnit(sizeof(JointPose) * (joints != 0 ? joints : 1)));
    mpSimPose = static_cast<JointPose*>(allocUnit(sizeof(JointPose) * (joints != 0 ? joints : 1)));
    mpRefLocalMat = static_cast<KxMatrix44*>(allocUnit(sizeof(KxMatrix44) * (joints != 0 ? joints : 1)));
    mpRefInvMat = static_cast<KxMatrix44*>(allocUnit(sizeof(KxMatrix44) * (joints != 0 ? joints : 1)));
    mpLocalRot = static_cast<KxQuaternion*>(allocUnit(sizeof(KxQuaternion) * (joints != 0 ? joints : 1)));
    mpJointNoMap = static_cast<u8*>(allocUnit(JOINT_MAP_SIZE));
    if (mForcedInvalid) {
        releasePoseArrays();
        return;
    }
    mJointNum = joints;
    std::memcpy(mpJointNoMap, model->getJointMap(), JOINT_MAP_SIZE);
    const rModel* resource = model->getModel();
    for (u32 i = 0; i < joints; ++i) {
        const bool fromResource = resource != nullptr && i < resource->mJointNum;
        mpRefLocalMat[i] = fromResource && resource->mpLocalMatrix ? resource->mpLocalMatrix[i] : KxMatrix44::identity();
        mpRefInvMat[i] = fromResource && resource->mpInverseMatrix ? resource->mpInverseMatrix[i] : KxMatrix44::identity();
        mpAnimPose[i] = mpSimPose[i] = JointPose{KxMatrix44::identity(), {1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}};
        mpLocalRot[i] = {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

const uModel::Joint* uCnsChain::modelJoint(u32 jointNo) const {
    const uModel* model = getModel();
    if (model == nullptr || mpJointNoMap == nullptr || jointNo >= JOINT_MAP_SIZE) return nullptr;
    const u32 index = mpJointNoMap[jointNo];
    return index < mJointNum && index < model->getJointNum() ? model->getJoint(index) : nullptr;
}

void uCnsChain::captureReferencePose() {
    mPoseReady = false;
    uModel* model = getModel();
    if (model == nullptr || !model->isAlive() || mpAnimPose == nullptr) return;
    const bool scaled = (model->mMotionCalcFlag & uModel::CALC_SCALE_TRACKS) != 0;
    for (u32 i = 0; i < mJointNum && i < model->getJointNum(); ++i) {
        const uModel::Joint* joint = model->getJoint(i);
        mpAnimPose[i].mMatrix = mpSimPose[i].mMatrix = joint->mWorldMatrix;
        mpAnimPose[i].mScale = scaled ? KxVector3{nChain::rowLength4(joint->mWorldMatrix, 0), nChain::rowLength4(joint->mWorldMatrix, 1),
                                                  nChain::rowLength4(joint->mWorldMatrix, 2), 0.0f}
                                      : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
        mpAnimPose[i].mQuat = joint->mQuat;
        mpAnimPose[i].mPos = mpSimPose[i].mPos = nChain::position(joint->mWorldMatrix);
    }
    mPoseReady = true;
}

// ---- Nodes ----

void uCnsChain::setupNodes() {
    uModel* model = getModel();
    if (mForcedInvalid || model == nullptr || mpChain == nullptr || !isModelReady(model)) return;
    mCP.mChainInfoNum = mpChain->getChainNum();
    if (mCP.mChainInfoNum == 0 || mppNodeWork == nullptr) return;
    if (model->getJointNum() != mJointNum) bindModel(model);
    if (mForcedInvalid) return;
    u8 depth[JOINT_MAP_SIZE] = {};
    for (u32 i = 0; i < mJointNum; ++i) {
        u32 ancestors = 0;
        for (const uModel::Joint* at = model->getJoint(i)->getParent(); at != nullptr && ancestors < JOINT_MAP_SIZE;
             at = at->getParent())
            ++ancestors;
        depth[model->getJoint(i)->mNo] = u8(ancestors < 255 ? ancestors : 255);
    }
    for (u32 c = 0; c < mCP.mChainInfoNum; ++c)
        for (u32 i = 0; i < mpChain->getChain(c).mNodeNum; ++i) buildNode(c, i, depth);
    gatherStaticHits();
}

void uCnsChain::buildNode(u32 c, u32 i, const u8* depth) {
    const rJointChain::Chain& chain = mpChain->getChain(c);
    const rJointChain::Node& record = chain.nodes()[i];
    NodeWork& node = mppNodeWork[c][i];
    const uModel::Joint* joint = modelJoint(record.mJointNo);
    const KxVector3 own = joint != nullptr ? nChain::position(joint->mWorldMatrix) : KxVector3{};
    node.mMatrix = KxMatrix44::identity();
    node.mPosition = node.mPrevPosition = own;
    node.mJointNo = record.mJointNo;
    node.mVelocity = node.mForce = {};
    node.mRole = ROLE_INNER;
    u8 links[MAX_LINKS];
    const u32 linkNum = record.mLinkNum;
    for (u32 j = 0; j < linkNum; ++j) links[j] = record.mLink[j];
    // Shallowest first; a swap only when the later one is strictly shallower.
    for (u32 a = 0; a + 1 < linkNum; ++a)
        for (u32 b = 0; b + 1 < linkNum - a; ++b)
            if (depth[links[b + 1]] < depth[links[b]]) std::swap(links[b], links[b + 1]);
    const u8 ownDepth = depth[record.mJointNo];
    if (linkNum == 0) {
        node.mRole = ROLE_TOP;
    } else if (ownDepth >= depth[links[linkNum - 1]]) {
        node.mRole = ROLE_END;
    } else if (ownDepth < depth[links[0]]) {
        node.mRole = ROLE_TOP;
    }
    for (u32 j = 0; j < linkNum; ++j) {
        u32 k = 0;
        while (k < chain.mNodeNum && (k == i || chain.nodes()[k].mJointNo != links[j])) ++k;
        node.mLinkNode[j] = k < chain.mNodeNum ? k : 0;
        const uModel::Joint* linked = modelJoint(links[j]);
        node.mLinkKind[j] = depth[links[j]] < ownDepth ? LINK_SHALLOWER : depth[links[j]] == ownDepth ? LINK_SAME_DEPTH : LINK_DEEPER;
        node.mLinkDir[j] = {};
        node.mLinkLength[j] = node.mLinkUnscaledLength[j] = 0.0f;
        if (joint == nullptr || linked == nullptr) continue;
        const KxVector3 d = nChain::position(linked->mWorldMatrix) - own;
        node.mLinkLength[j] = d.length();
        KxVector3 unscaled = d;
        f32* parts[3] = {&unscaled.x, &unscaled.y, &unscaled.z};
        for (int r = 0; r < 3; ++r) {
            const f32 length = nChain::rowLength4(linked->mWorldMatrix, r);
            if (length >= DEGENERATE) *parts[r] /= length;
        }
        node.mLinkUnscaledLength[j] = unscaled.length();
        const KxMatrix44& m = joint->mWorldMatrix;
        const KxVector3 local{d.x * m.m[0][0] + d.y * m.m[0][1] + d.z * m.m[0][2],
                              d.x * m.m[1][0] + d.y * m.m[1][1] + d.z * m.m[1][2],
                              d.x * m.m[2][0] + d.y * m.m[2][1] + d.z * m.m[2][2], 0.0f};
        node.mLinkDir[j] = local.normalized();
    }
}

// ---- Children and dependencies ----

void uCnsChain::releaseChildren() {
    if (mppChild != nullptr) {
        for (u32 i = 0; i < mChildNum; ++i)
            if (mppChild[i] != nullptr) kxDelete(mppChild[i]);
        freeUnit(mppChild);
    }
    mppChild = nullptr;
    mChildNum = 0;
    freeUnit(mpDependJoint);
    mpDependJoint = nullptr;
    mDependJointNum = 0;
}

void uCnsChain::buildChildren() {
    uModel* model = getModel();
    if (model == nullptr || mpChain == nullptr || mForcedInvalid) return;
    const u32 total = mpChain->getNodeTotal();
    if (total != mChildNum) {
        releaseChildren();
        if (total == 0) return;
        mppChild = static_cast<cCnsChild**>(allocUnit(sizeof(cCnsChild*) * total));
        if (mppChild == nullptr) return;
        std::memset(mppChild, 0, sizeof(cCnsChild*) * total);
        mChildNum = total;
        for (u32 i = 0; i < total; ++i) {
            mppChild[i] = checked(static_cast<cCnsChild*>(cCnsChild::DTI.newInstance()));
            if (mppChild[i] == nullptr) {
                releaseChildren();
                return;
            }
        }
    }
    u32 at = 0;
    for (u32 c = 0; c < mpChain->getChainNum(); ++c) {
        const rJointChain::Chain& chain = mpChain->getChain(c);
        for (u32 i = 0; i < chain.mNodeNum; ++i, ++at) {
            const rJointChain::Node& record = chain.nodes()[i];
            const u32 index = mpJointNoMap != nullptr ? mpJointNoMap[record.mJointNo] : JOINT_MAP_SIZE;
            // A node on a joint the model lacks: the chain drives nothing.
            if (index >= mJointNum || index >= model->getJointNum()) {
                releaseChildren();
                return;
            }
            cCnsChild* child = mppChild[at];
            child->mJointIndex = index;
            child->mpOwner = this;
            child->mPositionOnly = (record.mFlags & rJointChain::NODE_POSITION_ONLY) != 0 ? 1 : 0;
            child->attachJoint(model->getJoint(index));
        }
    }
    u8 marks[JOINT_MAP_SIZE] = {};
    std::memset(mAnimJointMark, 0, sizeof(mAnimJointMark));
    freeUnit(mpDependJoint);
    mpDependJoint = nullptr;
    mDependJointNum = 0;
    markDependencies(marks);
    u32 count = 0;
    for (u32 i = 0; i < mJointNum; ++i) count += marks[i];
    if (count == 0) return;
    mpDependJoint = static_cast<u8*>(allocUnit(count));
    if (mpDependJoint == nullptr) return;
    for (u32 i = 0; i < mJointNum; ++i)
        if (marks[i] != 0) mpDependJoint[mDependJointNum++] = u8(i);
    model->requestJointDependencyUpdate();
}

void uCnsChain::markDependencies(u8* marks) {
    uModel* model = getModel();
    const auto indexOf = [&](u32 jointNo) -> u32 {
        return jointNo < JOINT_MAP_SIZE && mpJointNoMap != nullptr ? mpJointNoMap[jointNo] : JOINT_MAP_SIZE;
    };
    for (u32 c = 0; c < mpChain->getChainNum(); ++c) {
        const rJointChain::Chain& chain = mpChain->getChain(c);
        const NodeWork* work = mppNodeWork != nullptr ? mppNodeWork[c] : nullptr;
        for (u32 i = 0; work != nullptr && i < chain.mNodeNum; ++i) {
            if (work[i].mRole != ROLE_TOP) continue;
            const u32 index = indexOf(chain.nodes()[i].mJointNo);
            if (index >= mJointNum) break;
            mAnimJointMark[index] = 1;
            const u8 parent = model->getJoint(index)->mParent;
            if (parent < mJointNum) marks[parent] = 1;
            break;
        }
        for (u32 i = 0; i < chain.mNodeNum; ++i) {
            const rJointChain::Node& record = chain.nodes()[i];
            u32 index = indexOf(record.mJointNo);
            if (index >= mJointNum) continue;
            if (chain.mKind == rJointChain::KIND_SHAPE) {
                mAnimJointMark[index] = 1;
            } else if (chain.mKind == rJointChain::KIND_LINK && (record.mFlags & rJointChain::NODE_FIXED) != 0 &&
                       mAnimJointMark[index] == 0) {
                // The fixed joint and its ancestors, short of joint 0.
                for (u32 guard = 0; index != 0 && index < mJointNum && guard < JOINT_MAP_SIZE; ++guard) {
                    if (mAnimJointMark[index] != 0 && guard != 0) break;
                    mAnimJointMark[index] = 1;
                    index = model->getJoint(index)->mParent;
                }
            }
        }
    }
    if (mpCollision != nullptr) {
        for (u32 s = 0; s < mpCollision->getShapeNum(); ++s) {
            const rChainCollision::Shape& shape = mpCollision->getShapes()[s];
            const u32 index = indexOf(shape.mJointNo);
            if (index < mJointNum) marks[index] = 1;
            if (shape.hasSecondJoint() && indexOf(shape.mJointNo2) < mJointNum) marks[indexOf(shape.mJointNo2)] = 1;
        }
    }
    // A marked joint makes its ancestors implied.
    for (u32 i = mJointNum; i-- > 1;) {
        if (marks[i] == 0) continue;
        u32 guard = 0;
        for (u32 at = model->getJoint(i)->mParent; at < mJointNum && guard < JOINT_MAP_SIZE; ++guard) {
            marks[at] = 0;
            at = model->getJoint(at)->mParent;
        }
    }
}

// ---- The frame ----

void uCnsChain::move() {
    if (mForcedInvalid) return;
    if (mpChain != nullptr && resourceChanged(mpChain, mChainStamp)) setChain(mpChain);
    if (mpCollision != nullptr && resourceChanged(mpCollision, mColStamp)) setCollision(mpCollision);
    uModel* model = getModel();
    if (model != nullptr && !model->isAlive()) {
        uConstraint::setModel(nullptr);
        model = nullptr;
    }
    if (model != mpPrevModel) {
        unlink();
        restart();
        mpPrevModel = model;
    }
    if (mpCollision == nullptr) mStaticColEnable = false;
    uModel* colModel = getColModel();
    if (colModel != nullptr && !colModel->isAlive()) {
        mColModel.set(nullptr);
        colModel = nullptr;
    }
    if (colModel != mpPrevColModel) {
        restart();
        mpPrevColModel = colModel;
    }
    gatherStaticHits();
    if (mColliderCollision) fileColliderQuery();
    mFrameRequest = true;
}

void uCnsChain::setModel(uModel* model) {
    uModel* old = getModel();
    if (model == old) return;
    mpPrevModel = old;
    uConstraint::setModel(model);
    if (model != nullptr) {
        bindModel(model);
        setupNodes();
    }
}

void uCnsChain::relink() {
    uModel* model = getModel();
    if (model == nullptr) return;
    for (u32 i = 0; i < mChildNum; ++i)
        if (mppChild[i]->mJointIndex < model->getJointNum()) mppChild[i]->attachJoint(model->getJoint(mppChild[i]->mJointIndex));
}

void uCnsChain::unlink() {
    for (u32 i = 0; i < mChildNum; ++i) mppChild[i]->detachJoint();
}

void uCnsChain::setPriority(u32 priority) {
    // The unit itself is never hooked, so the base only stores the value.
    uConstraint::setPriority(priority);
}

void uCnsChain::requestDelete() {
    releaseChildren();
    uConstraint::requestDelete();
}

void uCnsChain::addPosition(const KxVector3& v, const KxVector3&) {
    uModel* model = getModel();
    if (model == nullptr) return;
    const auto shift = [&](KxMatrix44& m) {
        m.m[3][0] += v.x;
        m.m[3][1] += v.y;
        m.m[3][2] += v.z;
    };
    for (u32 i = 0; i < mJointNum; ++i) {
        for (JointPose* pose : {&mpAnimPose[i], &mpSimPose[i]}) {
            shift(pose->mMatrix);
            pose->mPos = pose->mPos + v;
        }
    }
    mPrevModelPos = nChain::position(model->worldMatrix());
    for (u32 c = 0; c < mNodeWorkNum && mpChain != nullptr; ++c) {
        for (u32 i = 0; mppNodeWork[c] != nullptr && i < mpChain->getChain(c).mNodeNum; ++i) {
            NodeWork& node = mppNodeWork[c][i];
            shift(node.mMatrix);
            node.mPosition = node.mPosition + v;
            node.mPrevPosition = node.mPrevPosition + v;
        }
    }
    for (u32 s = 0; s < mColShapeNum; ++s) {
        ColShape& shape = mpColShape[s];
        shape.mPos = shape.mPos + v;
        shape.mInterpPos = shape.mInterpPos + v;
        shape.mSavedPos = shape.mSavedPos + v;
    }
}

// ---- The children ----

u32 uCnsChain::cCnsChild::getDependJointNum() { return mpOwner != nullptr ? mpOwner->getDependJointIndexNum() : 0; }

uModel::Joint* uCnsChain::cCnsChild::getDependJoint(u32 index) {
    if (mpOwner == nullptr || index >= mpOwner->getDependJointIndexNum()) return nullptr;
    uModel* model = mpOwner->getModel();
    const u32 joint = mpOwner->getDependJointIndex(index);
    return model != nullptr && joint < model->getJointNum() ? model->getJoint(joint) : nullptr;
}

void uCnsChain::cCnsChild::updateJoint(uModel::Joint*, uModel*) {
    if (mpOwner != nullptr) mpOwner->updateJoint(mJointIndex, mPositionOnly != 0);
}
