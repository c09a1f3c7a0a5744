// The rotation passes: angle limits about each node's parent, and the
// write-back that turns the parent joints toward the simulated nodes.
#include <cmath>

#include "physics/secondary/ChainRotation.h"
#include "physics/secondary/cChainJob.h"

namespace {

constexpr KxQuaternion IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};

// Direction v through the rotation of Euler angles a, the inverse of
// KxMatrix44::toEulerZXY.
KxVector3 eulerRotate(const KxVector3& a, const KxVector3& v) {
    const f32 sx = std::sin(a.x), cx = std::cos(a.x);
    const f32 sy = std::sin(a.y), cy = std::cos(a.y);
    const f32 sz = std::sin(a.z), cz = std::cos(a.z);
    return {(sy * sx * sz + cz * cy) * v.x + (cz * sx * sy - sz * cy) * v.y + sy * cx * v.z,
            sz * cx * v.x + cz * cx * v.y - sx * v.z,
            (sz * sx * cy - cz * sy) * v.x + (cy * sx * cz + sz * sy) * v.y + cy * cx * v.z, 0.0f};
}

f32 clampAngle(f32 value, f32 low, f32 high) {
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

constexpr u32 LIMIT_ROUNDS = 4;

KxVector3 arcAngles(const KxVector3& from, const KxVector3& to) {
    return chainQuatMatrix(chainArcRotation(from, to)).toEulerZXY();
}

KxVector3 clampAngles(KxVector3 angles, const ChainNodeInfo& info) {
    angles.x = clampAngle(angles.x, info.mAngleMin[0], info.mAngleMax[0]);
    angles.y = clampAngle(angles.y, info.mAngleMin[1], info.mAngleMax[1]);
    angles.z = clampAngle(angles.z, info.mAngleMin[2], info.mAngleMax[2]);
    return angles;
}

bool withinLimits(const KxVector3& a, const ChainNodeInfo& info) {
    const f32 angles[3] = {a.x, a.y, a.z};
    for (int k = 0; k < 3; ++k) {
        if (angles[k] < info.mAngleMin[k] || angles[k] > info.mAngleMax[k]) return false;
    }
    return true;
}

bool finite(const KxVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void setRow3(KxMatrix44& m, const KxVector3& p) {
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    m.m[3][3] = 1.0f;
}

}  // namespace

// ---- Angle limits ----

void cChainJob::limitAngle() {
    for (u32 i = 0; i < nodeNum(); ++i) {
        const ChainNodeInfo& info = nodeInfo(i);
        if ((info.mFlag & (CHAIN_NODE_FIXED | CHAIN_NODE_POSITION_ONLY)) != 0 || info.mAngleLimit == 0) continue;
        if (linkNum(i) == 0 || mpNodeWork[i].mLinkType[0] != CHAIN_LINK_BEND || !linkUsable(i, 0)) continue;
        limitNode(i);
    }
}

void cChainJob::limitNode(u32 i) {
    const ChainNodeInfo& info = nodeInfo(i);
    ChainNodeWork& node = mpNodeWork[i];
    const u32 p = node.mLinkNode[0];
    const ChainNodeWork& parent = mpNodeWork[p];
    const KxMatrix44* frame = &parent.mMatrix;
    if ((nodeInfo(p).mFlag & CHAIN_NODE_POSITION_ONLY) != 0 || (parent.mKind & 1u) != 0) {
        const uJointAnimator::JointPose* joint = jointOf(mpMotionJoint, parent.mJointNo);
        if (joint == nullptr) return;
        frame = &joint->mMatrix;
    }
    const KxMatrix44& m = *frame;
    f32 length[3];
    for (int r = 0; r < 3; ++r) length[r] = chainRowLength(m, r);
    const KxVector3 d = parent.mPos - node.mPos;
    if (d.dot(d) <= CHAIN_EPSILON) return;
    const f32 len = std::sqrt(d.dot(d));
    const f32 u[3] = {d.x / len, d.y / len, d.z / len};
    f32 l[3];
    for (int j = 0; j < 3; ++j) {
        l[j] = m.m[j][0] * u[0] / length[0] + m.m[j][1] * u[1] / length[1] + m.m[j][2] * u[2] / length[2];
    }
    const KxVector3 local{l[0], l[1], l[2], 0.0f};
    const KxVector3& rest = node.mLinkDir[0];
    // A zero rest direction or a frame that maps to nothing has no angles.
    if (rest.dot(rest) <= CHAIN_EPSILON || !finite(local)) return;
    KxVector3 limited = eulerRotate(clampAngles(arcAngles(rest, local), info), rest);
    // The shortest arc onto a clamped direction is not the rotation the
    // clamped angles describe: measured again it can lie outside the limits
    // (by up to a tenth of them for large corrections). Clamping what it
    // measures again settles within a few rounds.
    for (u32 round = 0; round < LIMIT_ROUNDS; ++round) {
        const KxVector3 measured = arcAngles(rest, limited);
        if (withinLimits(measured, info)) break;
        limited = eulerRotate(clampAngles(measured, info), rest);
    }
    const f32 lim[3] = {limited.x, limited.y, limited.z};
    f32 g[3];
    for (int j = 0; j < 3; ++j) g[j] = (m.m[0][j] * lim[0] + m.m[1][j] * lim[1] + m.m[2][j] * lim[2]) / length[j];
    const KxVector3 world{g[0], g[1], g[2], 0.0f};
    if (!finite(world)) return;
    const KxVector3 old = node.mPos;
    node.mPos = parent.mPos - world * len;
    const KxMatrix44 turn = chainQuatMatrix(chainArcRotation(rest, limited));
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 4; ++c) {
            node.mMatrix.m[k][c] = turn.m[k][0] * m.m[0][c] + turn.m[k][1] * m.m[1][c] + turn.m[k][2] * m.m[2][c];
        }
    }
    setRow3(node.mMatrix, node.mPos);
    const KxVector3 moved = node.mPos - old;
    if (moved.dot(moved) > CHAIN_EPSILON) {
        const f32 distance = moved.length();
        const KxVector3 n{moved.x / distance, moved.y / distance, moved.z / distance, 0.0f};
        const f32 f = n.dot(node.mForce);
        if (f < 0.0f) node.mForce = node.mForce - n * f;
    }
}

// ---- Write-back ----

void cChainJob::writeBack() {
    for (u32 i = 0; i < nodeNum(); ++i) {
        if (mpNodeWork[i].mKind == CHAIN_KIND_ROOT) continue;
        writeBackNode(i);
    }
}

void cChainJob::turnParent(u32 i, u32 j, KxQuaternion& last) {
    const ChainNodeWork& node = mpNodeWork[i];
    const u32 t = node.mLinkNode[j];
    ChainNodeWork& parent = mpNodeWork[t];
    uJointAnimator::JointPose* joint = resultOf(t);
    const uJointAnimator::JointPose* motion = motionOf(t);
    if (joint == nullptr || motion == nullptr) return;
    KxVector3 g;
    // A rest direction the parent's joint maps to nothing leaves the parent.
    if (!chainNormalize(chainRotateVector(node.mLinkDir[j], joint->mMatrix), g)) return;
    KxVector3 u = node.mLinkDir[j];
    const KxVector3 v = parent.mPos - node.mPos;
    if (v.dot(v) >= CHAIN_EPSILON) chainNormalize(v, u);
    const KxQuaternion q = chainArcRotation(g, u);
    parent.mQuat = q;
    const f32 blend = mpParam->mMotionBlendRatio;
    const KxQuaternion turn = blend <= CHAIN_EPSILON ? q : chainSlerp(q, IDENTITY, blend);
    const bool turns = (nodeInfo(t).mFlag & CHAIN_NODE_POSITION_ONLY) == 0;
    if (turns) {
        last = turn;
        joint->mMatrix = chainRotateRows(joint->mMatrix, chainQuatMatrix(turn), 3);
    }
    KxVector3 position = parent.mPos;
    if (blend > CHAIN_EPSILON) {
        position = (chainTranslation(motion->mMatrix) - parent.mPos) * blend + parent.mPos;
    }
    setRow3(joint->mMatrix, position);
    parent.mMatrix = joint->mMatrix;
}

void cChainJob::writeBackNode(u32 i) {
    ChainNodeWork& node = mpNodeWork[i];
    const f32 blend = mpParam->mMotionBlendRatio;
    KxQuaternion last = IDENTITY;
    for (u32 j = 0; j < linkNum(i); ++j) {
        if (node.mLinkType[j] == CHAIN_LINK_BEND && linkUsable(i, j)) turnParent(i, j, last);
    }
    if (uJointAnimator::JointPose* joint = resultOf(i)) {
        const bool turns = (nodeInfo(i).mFlag & CHAIN_NODE_POSITION_ONLY) == 0;
        if (node.mKind == CHAIN_KIND_TIP) {
            // With blending the translation row turns as well.
            KxMatrix44 m = chainRotateRows(joint->mMatrix, chainQuatMatrix(last), blend <= CHAIN_EPSILON ? 3 : 4);
            if (blend <= CHAIN_EPSILON) setRow3(m, node.mPos);
            node.mMatrix = m;
            if (turns) {
                joint->mMatrix = m;
            } else {
                setRow3(joint->mMatrix, node.mPos);
            }
        }
        for (u32 j = 0; j < linkNum(i) && blend > CHAIN_EPSILON; ++j) {
            if (node.mLinkType[j] != CHAIN_LINK_BEND || !linkUsable(i, j)) continue;
            const uJointAnimator::JointPose* parent = resultOf(node.mLinkNode[j]);
            if (parent == nullptr) continue;
            const KxVector3 offset = chainRotateVector(node.mLinkDir[j] * -node.mBendLength[j], parent->mMatrix);
            setRow3(joint->mMatrix, chainTranslation(parent->mMatrix) + offset);
            break;
        }
    }
    node.mPrevPos = {node.mPos.x, node.mPos.y, node.mPos.z, 0.0f};
}
