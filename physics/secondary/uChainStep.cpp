// The chain unit's frame: readiness, the per-chain step on the chain job's
// passes, the write-back, the world move and stabilisation.
#include <cmath>

#include "app/unit/uCoord.h"
#include "core/math/KxRandom.h"
#include "model/animated/uModel.h"
#include "physics/secondary/ChainRotation.h"
#include "physics/secondary/uChain.h"

namespace {

constexpr f32 PI = 3.14159265f;
constexpr u32 RELOAD_STATE = 0x22;

bool changed(const cResource* resource, u32 revision, u32 current) {
    return resource != nullptr && (revision != current || (resource->getState() & RELOAD_STATE) != 0);
}

// One random external force: a 16-bit draw per axis scaled by the amplitude.
KxVector3 drawForce(const KxVector3& amplitude) {
    const f32 x = f32(kxGlobalRandom.next() & 0xFFFFu) * amplitude.x / 65536.0f;
    const f32 y = f32(kxGlobalRandom.next() & 0xFFFFu) * amplitude.y / 65536.0f;
    const f32 z = f32(kxGlobalRandom.next() & 0xFFFFu) * amplitude.z / 65536.0f;
    return {x, y, z, 0.0f};
}

// The unit's passes in each sub-step of one chain.
struct ChainPasses {
    uChain* mpUnit;
    u32 mChain;
    bool mColliderNode;
    bool mStaticBody;

    static void run(void* owner, u32 stage) {
        const auto& passes = *static_cast<const ChainPasses*>(owner);
        if (stage == cChainJob::STAGE_BEFORE_COLLIDE && passes.mColliderNode)
            passes.mpUnit->collideColliderNode(passes.mChain);
        if (stage == cChainJob::STAGE_AFTER_COLLIDE && passes.mStaticBody)
            passes.mpUnit->collideStaticBody(passes.mChain);
    }
};

}  // namespace

// ---- Readiness ----

bool uChain::isReady() {
    if (mForcedInvalid) return false;
    if (changed(mpChain, mChainRevision, mpChain != nullptr ? mpChain->getChangeStamp() : 0)) setChain(mpChain);
    if (changed(mpCollision, mCollisionRevision, mpCollision != nullptr ? mpCollision->getChangeStamp() : 0))
        setCollision(mpCollision);
    if (mForcedInvalid) return false;
    // A model set straight into the field is taken into the reference; one
    // that has gone since reads as null.
    if (mpTargetModel != mpPrevTargetModel) {
        mTarget.set(mpTargetModel);
    } else {
        mpTargetModel = static_cast<uModel*>(mTarget.get());
    }
    if (mpTargetModel != nullptr && mpTargetModel->getBeFlag() != BE_NEW && mpTargetModel->getBeFlag() != BE_ALIVE)
        setTarget(nullptr);
    if (mpTargetModel != mpPrevTargetModel) {
        restart();
        mpPrevTargetModel = mpTargetModel;
    }
    if (mpCollision == nullptr) mStaticColEnable = false;
    uModel* colModel = getColModel();
    if (colModel != nullptr && !colModel->isAlive()) {
        setColModel(nullptr);
        colModel = nullptr;
    }
    if (colModel != mpPrevColModel) {
        restart();
        mpPrevColModel = colModel;
    }
    return !mForcedInvalid && mpTargetModel != nullptr && mpChain != nullptr &&
           (mpTargetModel->mModelStatus & uModel::STATUS_JOINTS_EVALUATED) != 0;
}

// ---- The frame ----

void uChain::ownerFrame() {
    const uModel* model = mpTargetModel;
    mCP.mMoveDelta = chainTranslation(model->worldMatrix()) - mCP.mPrevOwnerPos;
    mCP.mMoveDelta.w = 0.0f;
    mCP.mOwnerRot = uCoord::rotationOf(model->mQuat);
}

void uChain::update() {
    if (mForcedInvalid || !isReady()) return;
    uJointAnimator::update();
    ownerFrame();
    if (mCP.mStabilizeCount != 0) {
        stabilize(mCP.mStabilizeCount);
        mCP.mStabilizeCount = 0;
    }
    const f32 delta = mDeltaTime < DELTA_TIME_LIMIT ? mDeltaTime : DELTA_TIME_LIMIT;
    mCP.mStepTime = delta * mCP.mTimeScale;
    mCP.mSubStepTime = mCP.mSolve > 0 ? mCP.mStepTime / f32(mCP.mSolve) : mCP.mStepTime;
    updateColliders();
    simulate();
    applyJoint();
    finishColliders();
    mCP.mPrevOwnerPos = chainTranslation(mpTargetModel->worldMatrix());
}

void uChain::runSteps(u32 steps, f32 stepTime) {
    for (u32 s = 0; s < steps; ++s) {
        mCP.mStepTime = stepTime;
        mCP.mSubStepTime = mCP.mSolve > 0 ? stepTime / f32(mCP.mSolve) : stepTime;
        updateColliders();
        simulate();
        finishColliders();
    }
}

void uChain::simulate() {
    for (u32 c = 0; c < mCP.mChainInfoNum && c < mNodeWorkNum; ++c) stepChain(c);
}

void uChain::bindChain(u32 c) {
    mChainJob.bind(&mCP, const_cast<ChainInfo*>(&chainInfo(c)), mppNodeWork[c]);
    mChainJob.bindJoints(mpJointNoMap, mpMotionJoint, mpResultJoint, mJointNum);
    // The collision pass reads each description's attribute at its offset.
    auto* attr = mpCollision != nullptr ? reinterpret_cast<ChainColAttr*>(const_cast<rChainCollision::Shape*>(
                                              mpCollision->getShapes()))
                                        : nullptr;
    mChainJob.bindColliders(attr, mpColInfo, mppColShape);
    mChainJob.mMoveCollider = getColModel() != nullptr && mStaticColEnable ? 1 : 0;
    mChainJob.mCollide = mStaticColEnable ? 1 : 0;
}

void uChain::prepareForces(u32 c) {
    const ChainInfo& chain = chainInfo(c);
    ChainNodeWork* work = mppNodeWork[c];
    const f32 r = chain.mTimeRate * mCP.mTimeScale;
    bool fresh = false;
    if (mCP.mExforceFlag) {
        mCP.mRandomForceTimer -= r;
        if (mCP.mRandomForceTimer < 0.0f) {
            mCP.mRandomForceTimer = mCP.mRandomForceStep;
            mCP.mRandomForcePhase = 0.0f;
            fresh = true;
            work[0].mRandomForce = drawForce(mCP.mRandomExforce);
        }
        if (mCP.mRandomForceStep / r >= 4.0f) {
            mCP.mRandomForcePhase += PI / mCP.mRandomForceStep * r;
        } else {
            mCP.mRandomForcePhase = PI * 0.5f;
        }
    }
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        const ChainNodeInfo& record = nodeInfo(c, i);
        ChainNodeWork& node = work[i];
        const u32 index = jointIndex(record.mJointNo);
        if (index == mJointNum) continue;
        if (record.mFlag & CHAIN_NODE_FIXED) {
            node.mPos = chainTranslation(mpMotionJoint[index].mMatrix);
        } else if (!mCP.mTransApplyWorld) {
            node.mPos = node.mPos + mCP.mMoveDelta;
            node.mPos.w = 0.0f;
        }
        if (!mCP.mExforceFlag) {
            node.mExtForce = {};
            continue;
        }
        if (fresh) node.mRandomForce = mCP.mRandomDumpingFlag ? drawForce(mCP.mRandomExforce) : work[0].mRandomForce;
        KxVector3 f = mCP.mConstantExforce + node.mRandomForce * std::sin(mCP.mRandomForcePhase);
        if (!mCP.mExforceApplyWorld) f = chainRotateVector(f, mCP.mOwnerRot);
        node.mExtForce = {f.x, f.y, f.z, 0.0f};
    }
    if (mForcedInvalid || getColModel() == nullptr || !mStaticColEnable || mpColInfo == nullptr) return;
    for (u32 k = 0; k < mColInfoAlloc; ++k) {
        ChainColInfo& col = mpColInfo[k];
        if ((col.mFlag & CHAIN_COLLIDER_MOVING) == 0) continue;
        col.mMovePos = col.mLastPos;
        col.mPrevQuat = col.mLastQuat;
        col.mMoveRate = 0.0f;
    }
}

void uChain::stepChain(u32 c) {
    if (mpChain == nullptr || c >= mNodeWorkNum || mppNodeWork[c] == nullptr || mpMotionJoint == nullptr) return;
    prepareForces(c);
    bindChain(c);
    const u32 contact = mChainJob.mContactAttr;
    ChainPasses passes{this, c, mpColliderNode != nullptr, mScrCollision};
    const cChainJob::SubStepPass extra{&ChainPasses::run, &passes};
    mChainJob.integrate(&extra);
    // The unit keeps no contact attribute.
    mChainJob.mContactAttr = contact;
}

void uChain::applyJoint() {
    uModel* model = mpTargetModel;
    if (!mValid || model == nullptr || mpChain == nullptr) return;
    for (u32 c = 0; c < mCP.mChainInfoNum && c < mNodeWorkNum; ++c) {
        for (u32 i = 0; i < chainInfo(c).mNodeNum; ++i) {
            const u32 index = jointIndex(nodeInfo(c, i).mJointNo);
            if (index < mJointNum && index < model->getJointNum())
                model->getJoint(index)->mWorldMatrix = mpResultJoint[index].mMatrix;
        }
    }
}

void uChain::addPosition(const KxVector3& offset, const KxVector3& second) {
    uJointAnimator::addPosition(offset, second);
    if (mpTargetModel != nullptr) mCP.mPrevOwnerPos = chainTranslation(mpTargetModel->worldMatrix());
    const KxVector3 v{offset.x, offset.y, offset.z, 0.0f};
    if (mpChain != nullptr && mppNodeWork != nullptr) {
        mCP.mChainInfoNum = mpChain->getChainNum();
        for (u32 c = 0; c < mNodeWorkNum; ++c) {
            for (u32 i = 0; mppNodeWork[c] != nullptr && i < chainInfo(c).mNodeNum; ++i) {
                ChainNodeWork& node = mppNodeWork[c][i];
                node.mMatrix.m[3][0] += v.x;
                node.mMatrix.m[3][1] += v.y;
                node.mMatrix.m[3][2] += v.z;
                node.mPos = node.mPos + v;
                node.mPrevPos = node.mPrevPos + v;
            }
        }
    }
    for (u32 k = 0; mpCollision != nullptr && k < mColInfoAlloc; ++k) {
        ChainColInfo& col = mpColInfo[k];
        col.mPos = col.mPos + v;
        col.mMovePos = col.mMovePos + v;
        col.mLastPos = col.mLastPos + v;
    }
}

void uChain::stabilize(u32 steps) {
    if (mForcedInvalid || !isReady()) return;
    uJointAnimator::update();
    ownerFrame();
    runSteps(steps, 1.0f);
    applyJoint();
    mCP.mPrevOwnerPos = chainTranslation(mpTargetModel->worldMatrix());
}
