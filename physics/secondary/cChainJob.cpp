#include "physics/secondary/cChainJob.h"

#include <cmath>

#include "physics/secondary/ChainRotation.h"

namespace {

constexpr f32 FOLLOW_FALLOFF = 0.9090909f;

constexpr u32 bit(u32 n) { return 1u << n; }

}  // namespace

// ---- Binding ----

void cChainJob::prepare() { mppShape = nullptr; }

void cChainJob::bindPass(u32 inputMask, u32 outputMask) {
    if (inputMask & bit(INPUT_PARAM)) mpParam = static_cast<cChainParam*>(getInputBuffer(INPUT_PARAM));
    if (inputMask & bit(INPUT_CHAIN_INFO)) mpChainInfo = static_cast<ChainInfo*>(getInputBuffer(INPUT_CHAIN_INFO));
    if (inputMask & bit(INPUT_JOINT_NO_MAP)) mpJointNoMap = static_cast<const u8*>(getInputBuffer(INPUT_JOINT_NO_MAP));
    if (inputMask & bit(INPUT_COL_ATTR)) mpColAttr = static_cast<ChainColAttr*>(getInputBuffer(INPUT_COL_ATTR));
    if (inputMask & bit(INPUT_COL_INFO)) mpColInfo = static_cast<ChainColInfo*>(getInputBuffer(INPUT_COL_INFO));
    if (inputMask & bit(INPUT_NODE_WORK)) mpNodeWork = static_cast<ChainNodeWork*>(getInputBuffer(INPUT_NODE_WORK));
    using Pose = uJointAnimator::JointPose;
    if (outputMask & bit(OUTPUT_MOTION_JOINT)) mpMotionJoint = static_cast<Pose*>(getOutputBuffer(OUTPUT_MOTION_JOINT));
    if (outputMask & bit(OUTPUT_RESULT_JOINT)) mpResultJoint = static_cast<Pose*>(getOutputBuffer(OUTPUT_RESULT_JOINT));
}

void cChainJob::run() {
    constexpr u32 joints = bit(INPUT_PARAM) | bit(INPUT_CHAIN_INFO) | bit(INPUT_JOINT_NO_MAP) | bit(INPUT_NODE_WORK);
    switch (mPassKind) {
        case PASS_FORCE:
            bindPass(joints, bit(OUTPUT_MOTION_JOINT));
            if (mpChainInfo->mType == CHAIN_TYPE_SPRING) calcSpringForce();
            if (mpChainInfo->mType == CHAIN_TYPE_FOLLOW) calcFollowForce();
            break;
        case PASS_COLLIDE:
            bindPass(bit(INPUT_PARAM) | bit(INPUT_CHAIN_INFO) | bit(INPUT_COL_ATTR) | bit(INPUT_COL_INFO) |
                         bit(INPUT_NODE_WORK),
                     0);
            loadShapes();
            collide();
            break;
        case PASS_LIMIT:
            bindPass(joints, bit(OUTPUT_MOTION_JOINT));
            limitAngle();
            break;
        case PASS_WRITE_BACK:
            bindPass(joints, bit(OUTPUT_MOTION_JOINT) | bit(OUTPUT_RESULT_JOINT));
            writeBack();
            break;
        case PASS_STEP:
            bindPass(0x3F, bit(OUTPUT_MOTION_JOINT) | bit(OUTPUT_RESULT_JOINT));
            loadShapes();
            integrate();
            break;
        default:
            break;
    }
}

void cChainJob::bind(cChainParam* param, ChainInfo* chain, ChainNodeWork* nodes) {
    mpParam = param;
    mpChainInfo = chain;
    mpNodeWork = nodes;
}

void cChainJob::bindJoints(const u8* jointNoMap, uJointAnimator::JointPose* motion, uJointAnimator::JointPose* result,
                           u32 jointNum) {
    mpJointNoMap = jointNoMap;
    mpMotionJoint = motion;
    mpResultJoint = result;
    mJointNum = jointNum;
}

void cChainJob::bindColliders(ChainColAttr* attr, ChainColInfo* info, KxGeometry** shapes) {
    mpColAttr = attr;
    mpColInfo = info;
    mppShape = shapes;
}

u32 cChainJob::linkNum(u32 i) const {
    const u32 links = nodeInfo(i).mLinkNum;
    return links <= CHAIN_MAX_LINKS ? links : 0;
}

uJointAnimator::JointPose* cChainJob::jointOf(uJointAnimator::JointPose* set, u32 jointNo) const {
    if (set == nullptr || mpJointNoMap == nullptr || jointNo >= uJointAnimator::JOINT_MAP_SIZE) return nullptr;
    const u32 index = mpJointNoMap[jointNo];
    return index != uJointAnimator::NO_JOINT && index < mJointNum ? &set[index] : nullptr;
}

// ---- Force passes ----

void cChainJob::calcSpringForce() {
    const cChainParam& param = *mpParam;
    const u32 n = nodeNum();
    for (u32 i = 0; i < n; ++i) {
        const ChainNodeInfo& info = nodeInfo(i);
        if (info.mFlag & CHAIN_NODE_FIXED) continue;
        ChainNodeWork& node = mpNodeWork[i];
        KxVector3 force{0.0f, -(param.mGravity * info.mMass * mpChainInfo->mGravityScale), 0.0f, 0.0f};
        for (u32 j = 0; j < linkNum(i); ++j) {
            if (!linkUsable(i, j)) continue;
            const ChainNodeWork& target = mpNodeWork[node.mLinkNode[j]];
            const KxVector3 d = target.mPos - node.mPos;
            const f32 q = d.dot(d);
            f32 stretch = 0.0f;
            KxVector3 dir = node.mLinkDir[j];
            if (q > CHAIN_EPSILON) {
                const f32 len = std::sqrt(q);
                stretch = len - node.mLinkLength[j];
                dir = {d.x / len, d.y / len, d.z / len, 0.0f};
            }
            if (node.mLinkType[j] == CHAIN_LINK_LOOSE && param.mLooseRange > CHAIN_EPSILON) {
                const f32 slack = param.mLooseRange * node.mLinkLength[j];
                if (std::fabs(stretch) < slack) {
                    stretch = 0.0f;
                } else if (stretch > 0.0f) {
                    stretch -= slack;
                } else {
                    stretch += slack;
                }
            }
            force = force + dir * stretch * info.mSpring;
            if (node.mLinkType[j] == CHAIN_LINK_BEND) {
                const KxVector3 rest = chainRotateVector(node.mLinkDir[j], target.mMatrix);
                const KxVector3 p = target.mPos - rest * node.mBendLength[j];
                force = force + (p - node.mPos) * (param.mBendRegistRatio * info.mBend);
            }
            force = force - (node.mVelocity - target.mVelocity) * info.mLinkDamp;
        }
        node.mForce = force + node.mExtForce;
    }
}

void cChainJob::calcFollowForce() {
    const cChainParam& param = *mpParam;
    const u32 n = nodeNum();
    KxVector3 sum;
    u32 fixed = 0;
    for (u32 k = 0; k < n; ++k) {
        const uJointAnimator::JointPose* joint = motionOf(k);
        if ((nodeInfo(k).mFlag & CHAIN_NODE_FIXED) == 0 || joint == nullptr) continue;
        sum = sum + chainTranslation(joint->mMatrix);
        ++fixed;
    }
    const f32 count = f32(fixed);
    const KxVector3 centre = fixed > 0 ? KxVector3{sum.x / count, sum.y / count, sum.z / count, 0.0f} : KxVector3{};
    f32 r2 = 0.0f;
    for (u32 k = 0; k < n && fixed > 0; ++k) {
        const uJointAnimator::JointPose* joint = motionOf(k);
        if (joint == nullptr) continue;
        const KxVector3 d = chainTranslation(joint->mMatrix) - centre;
        if (d.dot(d) > r2) r2 = d.dot(d);
    }
    // Without an anchor there is nothing to follow; with every animated
    // position on the anchor the weight stays 1.
    const f32 falloff = r2 > 0.0f ? FOLLOW_FALLOFF / std::sqrt(r2) : 0.0f;
    for (u32 i = 0; i < n; ++i) {
        const ChainNodeInfo& info = nodeInfo(i);
        const uJointAnimator::JointPose* joint = motionOf(i);
        if ((info.mFlag & CHAIN_NODE_FIXED) != 0 || joint == nullptr) continue;
        ChainNodeWork& node = mpNodeWork[i];
        const f32 gravity = info.mMass * param.mGravity * mpChainInfo->mGravityScale;
        if (fixed == 0) {
            node.mForce = {node.mExtForce.x, -gravity + node.mExtForce.y, node.mExtForce.z, 0.0f};
            continue;
        }
        const KxVector3 p = chainTranslation(joint->mMatrix);
        const KxVector3 o = param.mTransApplyWorld ? param.mMoveDelta * info.mMass * info.mSpring : KxVector3{};
        const f32 follow = 1.0f - info.mLooseness;
        const f32 w = 1.0f - (p - centre).length() * falloff;
        node.mForce.x = ((p.x - node.mPos.x) * follow + o.x) * w + node.mExtForce.x;
        node.mForce.y = (p.y - node.mPos.y) * follow * w - gravity + o.y * w + node.mExtForce.y;
        node.mForce.z = ((p.z - node.mPos.z) * follow + o.z) * w + node.mExtForce.z;
        node.mForce.w = 0.0f;
    }
}

// ---- Colliders ----

void cChainJob::moveColliders() {
    if (mMoveCollider == 0) return;
    for (u32 k = 0; k < mpParam->mColInfoNum; ++k) {
        ChainColInfo& col = mpColInfo[k];
        if ((col.mFlag & CHAIN_COLLIDER_MOVING) == 0) continue;
        col.mMovePos = col.mMovePos + col.mMoveStep;
        col.mMoveRate += col.mMoveRateStep;
        col.mMatrix = chainQuatMatrix(chainSlerp(col.mPrevQuat, col.mQuat, col.mMoveRate));
        col.mMatrix.m[3][0] = col.mMovePos.x;
        col.mMatrix.m[3][1] = col.mMovePos.y;
        col.mMatrix.m[3][2] = col.mMovePos.z;
        col.mMatrix.m[3][3] = 1.0f;
    }
}
