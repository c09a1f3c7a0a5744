// The chain step: the frame step the first child's joint update triggers,
// one chain's forces, passes, limits, integration and damping, the pose
// write-back and the per-joint write with its blend toward the animation.
#include <cstring>

#include "app/unit/uCoord.h"
#include "app/unit/uCoordRotation.h"
#include "core/math/KxRandom.h"
#include "physics/chain/nChainMath.h"
#include "physics/chain/uCnsChain.h"

using namespace nChain;

namespace {

// A random unit in [0, 1) from the engine's shared generator.
f32 randomUnit() { return f32(kxGlobalRandom.next() & 0xFFFF) / 65536.0f; }

f32 massOf(const rJointChain::Node& record) { return record.mMass > 0.0f ? record.mMass : 1.0f; }

bool isFixed(const rJointChain::Node& record) { return (record.mFlags & rJointChain::NODE_FIXED) != 0; }

bool isPositionOnly(const rJointChain::Node& record) {
    return (record.mFlags & rJointChain::NODE_POSITION_ONLY) != 0;
}

// The rotation rows of m turned by q, with `at` as translation. Each row is
// formed whole, as four floats (w = 0), so that it is stored at once: the
// write-back runs this for every node each step and copies the result.
KxMatrix44 turned(const KxMatrix44& m, const KxQuaternion& q, const KxVector3& at) {
    f32 r[3][3];
    kxRotationRows(q, r);
    const KxVector3 r0{r[0][0], r[0][1], r[0][2], 0.0f};
    const KxVector3 r1{r[1][0], r[1][1], r[1][2], 0.0f};
    const KxVector3 r2{r[2][0], r[2][1], r[2][2], 0.0f};
    KxMatrix44 out;
    for (int i = 0; i < 3; ++i) {
        const KxVector3 turnedRow = r0 * m.m[i][0] + r1 * m.m[i][1] + r2 * m.m[i][2];
        std::memcpy(out.m[i], &turnedRow, sizeof(out.m[i]));
    }
    setPosition(out, at);
    return out;
}

// One sub-step pass's move of a free node under its force.
void integrate(uCnsChain::NodeWork& node, f32 accel, f32 h) {
    node.mVelocity = node.mVelocity + node.mForce * accel;
    node.mPosition = node.mPosition + node.mVelocity * h;
}

}  // namespace

// ---- The joint write ----

void uCnsChain::updateJoint(u32 jointIndex, bool positionOnly) {
    uModel* model = getModel();
    if (model == nullptr || !mEnable) return;
    if (mFrameRequest) {
        mFrameRequest = false;
        stepFrame();
    }
    if (mForcedInvalid || !mPoseReady || jointIndex >= mJointNum || jointIndex >= model->getJointNum()) return;
    uModel::Joint* joint = model->getJoint(jointIndex);
    const KxMatrix44 world = jointWorld(jointIndex, positionOnly, mpSimPose[jointIndex].mMatrix);
    if (positionOnly) {
        joint->setWorldPosition(position(world));
    } else {
        joint->mWorldMatrix = world;
    }
}

KxMatrix44 uCnsChain::jointWorld(u32 jointIndex, bool, const KxMatrix44& simulated) const {
    const f32 ratio = mCP.mMotionBlendRatio;
    if (ratio == 0.0f) return simulated;
    const uModel* model = getModel();
    const uModel::Joint* joint = model->getJoint(jointIndex);
    const KxMatrix44& parent = model->getParentMatrix(*joint);
    const KxMatrix44 local = simulated * inverse(parent);
    const KxQuaternion q = slerp(uCoord::quaternionOf(local), joint->mQuat, ratio);
    const KxVector3 simTrans = position(local);
    const KxVector3 trans = simTrans + (joint->mTrans - simTrans) * mPoseBlendRatio;
    KxMatrix44 out = uCoord::rotationOf(q) * rotationPart(parent);
    setPosition(out, transformPoint(trans, parent));
    return out;
}

// ---- The frame step ----

void uCnsChain::stepFrame() {
    uModel* model = getModel();
    if (mForcedInvalid || model == nullptr || mpChain == nullptr) return;
    captureAnimatedJoints();
    mModelMove = position(model->worldMatrix()) - mPrevModelPos;
    mModelRot = uCoord::rotationOf(model->mQuat);
    if (mCP.mStabilizeRequest != 0) {
        const u32 steps = mCP.mStabilizeRequest;
        mCP.mStabilizeRequest = 0;
        stabilize(steps);
    }
    mCP.mFrameTime = (mDeltaTime < FRAME_TIME_LIMIT ? mDeltaTime : FRAME_TIME_LIMIT) * mCP.mTimeScale;
    updateShapeTransforms();
    solveChains();
    settleShapes();
    mPrevModelPos = position(model->worldMatrix());
}

void uCnsChain::captureAnimatedJoints() {
    uModel* model = getModel();
    if (mForcedInvalid || model == nullptr || mpAnimPose == nullptr) return;
    mPoseReady = false;
    const bool scaled = (model->mMotionCalcFlag & uModel::CALC_SCALE_TRACKS) != 0;
    for (u32 i = 0; i < mJointNum && i < model->getJointNum(); ++i) {
        if (mAnimJointMark[i] == 0) continue;
        uModel::Joint* joint = model->getJoint(i);
        KxMatrix44 local = uCoord::rotationOf(joint->mQuat);
        const f32 scale[3] = {joint->mScale.x, joint->mScale.y, joint->mScale.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) local.m[r][c] *= scale[r];
        setPosition(local, joint->mTrans);
        joint->mWorldMatrix = local * model->getParentMatrix(*joint);
        const KxMatrix44& world = joint->mWorldMatrix;
        mpAnimPose[i].mMatrix = mpSimPose[i].mMatrix = world;
        mpAnimPose[i].mScale = scaled ? KxVector3{rowLength4(world, 0), rowLength4(world, 1), rowLength4(world, 2), 0.0f}
                                      : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
        mpAnimPose[i].mQuat = joint->mQuat;
        mpAnimPose[i].mPos = mpSimPose[i].mPos = position(world);
    }
    mPoseReady = true;
}

void uCnsChain::solveChains() {
    for (u32 c = 0; c < mCP.mChainInfoNum; ++c) solveChain(c);
}

void uCnsChain::stabilize(u32 steps) {
    uModel* model = getModel();
    if (mForcedInvalid || model == nullptr) return;
    captureAnimatedJoints();
    mModelMove = position(model->worldMatrix()) - mPrevModelPos;
    mModelRot = uCoord::rotationOf(model->mQuat);
    for (u32 i = 0; i < steps; ++i) {
        mCP.mFrameTime = 1.0f;
        updateShapeTransforms();
        solveChains();
        settleShapes();
    }
    endStabilize();
    mPrevModelPos = position(model->worldMatrix());
}

// ---- One chain ----

void uCnsChain::drawExternalForces(const rJointChain::Chain& chain, NodeWork* work, bool redraw) {
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        NodeWork& node = work[i];
        if (!mCP.mExforceFlag) {
            node.mExforce = {};
            continue;
        }
        if (redraw) {
            if (!mCP.mRandomDumpingFlag) {
                node.mRandomForce = work[0].mRandomForce;
            } else {
                const KxVector3& r = mCP.mRandomExforce;
                node.mRandomForce = {randomUnit() * r.x, randomUnit() * r.y, randomUnit() * r.z, 0.0f};
            }
        }
        node.mExforce = mCP.mConstantExforce + node.mRandomForce * std::sin(mCP.mRandomPhase);
        if (!mCP.mExforceApplyWorld) node.mExforce = rotate(node.mExforce, mModelRot);
    }
}

void uCnsChain::solveChain(u32 c) {
    if (mpChain == nullptr || mppNodeWork == nullptr || c >= mNodeWorkNum || mppNodeWork[c] == nullptr) return;
    const rJointChain::Chain& chain = mpChain->getChain(c);
    const rJointChain::Node* records = chain.nodes();
    NodeWork* work = mppNodeWork[c];
    const u32 n = chain.mNodeNum;
    const f32 dtc = chain.mTimeFactor * mCP.mFrameTime;
    const f32 rt = chain.mTimeFactor * mCP.mTimeScale;
    beginSolve();
    bool redraw = false;
    if (mCP.mExforceFlag) {
        mCP.mRandomTimer -= rt;
        if (mCP.mRandomTimer < 0.0f) {
            redraw = true;
            mCP.mRandomTimer = mCP.mRandomForceStep;
            mCP.mRandomPhase = 0.0f;
            const KxVector3& r = mCP.mRandomExforce;
            work[0].mRandomForce = {randomUnit() * r.x, randomUnit() * r.y, randomUnit() * r.z, 0.0f};
        }
        if (rt <= 0.0f || mCP.mRandomForceStep / rt >= 4.0f) {
            mCP.mRandomPhase += (PI / mCP.mRandomForceStep) * rt;
        } else {
            mCP.mRandomPhase = HALF_PI;
        }
    }
    for (u32 i = 0; i < n; ++i) {
        if (isFixed(records[i])) {
            const u32 index = mpJointNoMap[work[i].mJointNo];
            if (index < mJointNum) work[i].mPosition = mpAnimPose[index].mPos;
        } else if (!mCP.mTransApplyWorld) {
            work[i].mPosition = work[i].mPosition + mModelMove;
        }
    }
    drawExternalForces(chain, work, redraw);
    resetShapeInterpolation();
    const u32 solve = mCP.mSolve;
    const f32 h = n != 0 && solve != 0 ? dtc / f32(n * solve) : 0.0f;
    const f32 gravity = mCP.mGravity * chain.mGravity;
    StepNode free[JOINT_MAP_SIZE];
    u32 freeNum = 0;
    bool anyLimit = false;
    bool linksBackward = true;
    for (u32 i = 0; i < n; ++i) {
        const rJointChain::Node& record = records[i];
        anyLimit = anyLimit || record.mLimitAngle != 0;
        if (isFixed(record)) continue;
        for (u32 j = 0; j < record.mLinkNum; ++j) linksBackward = linksBackward && work[i].mLinkNode[j] < i;
        free[freeNum++] = {i,
                           record.mLinkNum,
                           record.mMass > 0.0f ? h / record.mMass : h,
                           -massOf(record) * gravity,
                           record.mSpring,
                           mCP.mBendRegistRatio * record.mBend,
                           record.mLinkDamping};
    }
    const bool fused = chain.mKind == rJointChain::KIND_LINK && linksBackward && !anyLimit && !mColliderCollision &&
                       !mStaticColEnable && !mScrCollision && mpSweepBlock != nullptr;
    if (fused) {
        loadSweep(n, work, free, freeNum);
        for (u32 s = 0; s < solve; ++s) {
            interpolateShapes();
            mSweep.run(n, h);
        }
        if (solve != 0) storeSweep(work, free, freeNum);
    }
    for (u32 s = 0; s < solve && !fused; ++s) {
        interpolateShapes();
        for (u32 pass = 0; pass < n; ++pass) {
            if (chain.mKind == rJointChain::KIND_LINK) applyLinkForces(work, free, freeNum);
            if (chain.mKind == rJointChain::KIND_SHAPE) applyShapeForces(chain, work);
            if (mColliderCollision) collideColliders(c);
            if (mStaticColEnable) collideShapes(c);
            if (mScrCollision) collideStatic(c);
            if (anyLimit) limitAngles(chain, work);
            for (u32 k = 0; k < freeNum; ++k) integrate(work[free[k].mIndex], free[k].mAccel, h);
        }
    }
    const f32 k = mCP.mSpeedDump * chain.mDamping;
    for (u32 i = 0; i < n; ++i) {
        NodeWork& node = work[i];
        node.mVelocity = node.mVelocity * (1.0f - dtc * records[i].mDamping);
        // Without global damping the jitter changes nothing: no draw.
        if (k == 0.0f) continue;
        const f32 jitter = mCP.mRandomDumpingFlag ? randomUnit() : 1.0f;
        node.mVelocity = node.mVelocity * (1.0f - jitter * k * dtc);
    }
    writeBackPoses(c);
}

void uCnsChain::applyLinkForce(NodeWork* work, const StepNode& step) const {
    const bool loose = mCP.mLooseRange > EPSILON;
    NodeWork& node = work[step.mIndex];
    f32 fx = 0.0f, fy = step.mWeight, fz = 0.0f;
    for (u32 j = 0; j < step.mLinkNum; ++j) {
        const NodeWork& linked = work[node.mLinkNode[j]];
        const f32 dx = linked.mPosition.x - node.mPosition.x;
        const f32 dy = linked.mPosition.y - node.mPosition.y;
        const f32 dz = linked.mPosition.z - node.mPosition.z;
        const f32 d2 = dx * dx + dy * dy + dz * dz;
        // Within EPSILON the stretch is 0, so the spring term adds
        // nothing whatever the direction.
        if (d2 > EPSILON) {
            const f32 dist = std::sqrt(d2);
            f32 stretch = dist - node.mLinkLength[j];
            if (loose && node.mLinkKind[j] == LINK_SAME_DEPTH) {
                const f32 tolerance = mCP.mLooseRange * node.mLinkLength[j];
                stretch = std::fabs(stretch) < tolerance ? 0.0f : stretch - std::copysign(tolerance, stretch);
            }
            // The unit direction times the spring force, one division.
            const f32 pull = stretch * step.mSpring / dist;
            fx += dx * pull;
            fy += dy * pull;
            fz += dz * pull;
        }
        // The bend and relative-damping terms are skipped when their
        // factors make them zero.
        if (node.mLinkKind[j] == LINK_SHALLOWER && step.mBend != 0.0f) {
            const KxVector3 target =
                linked.mPosition - rotate(node.mLinkDir[j], linked.mMatrix) * node.mLinkUnscaledLength[j];
            fx += (target.x - node.mPosition.x) * step.mBend;
            fy += (target.y - node.mPosition.y) * step.mBend;
            fz += (target.z - node.mPosition.z) * step.mBend;
        }
        if (step.mLinkDamping != 0.0f) {
            fx -= (node.mVelocity.x - linked.mVelocity.x) * step.mLinkDamping;
            fy -= (node.mVelocity.y - linked.mVelocity.y) * step.mLinkDamping;
            fz -= (node.mVelocity.z - linked.mVelocity.z) * step.mLinkDamping;
        }
    }
    node.mForce = {fx + node.mExforce.x, fy + node.mExforce.y, fz + node.mExforce.z, 0.0f};
}

void uCnsChain::applyLinkForces(NodeWork* work, const StepNode* nodes, u32 count) {
    for (u32 k = 0; k < count; ++k) applyLinkForce(work, nodes[k]);
}

void uCnsChain::loadSweep(u32 nodeNum, const NodeWork* work, const StepNode* nodes, u32 count) {
    using nChain::LinkSweep;
    u32 links = 0;
    for (u32 k = 0; k < count; ++k) links = nodes[k].mLinkNum > links ? nodes[k].mLinkNum : links;
    mSweep.begin(nodeNum, links);
    // Position, velocity, force and external force: three lanes each.
    const KxVector3 NodeWork::*const fields[4] = {&NodeWork::mPosition, &NodeWork::mVelocity, &NodeWork::mForce,
                                                  &NodeWork::mExforce};
    for (u32 f = 0; f < 4; ++f) {
        f32* x = mSweep.lane(LinkSweep::Lane(LinkSweep::POS_X + 3 * f));
        f32* y = mSweep.lane(LinkSweep::Lane(LinkSweep::POS_Y + 3 * f));
        f32* z = mSweep.lane(LinkSweep::Lane(LinkSweep::POS_Z + 3 * f));
        for (u32 i = 0; i < nodeNum; ++i) {
            const KxVector3& v = work[i].*fields[f];
            x[i] = v.x;
            y[i] = v.y;
            z[i] = v.z;
        }
    }
    const bool loose = mCP.mLooseRange > EPSILON;
    for (u32 k = 0; k < count; ++k) {
        const StepNode& step = nodes[k];
        const NodeWork& node = work[step.mIndex];
        const u32 i = step.mIndex;
        mSweep.setMoving(i);
        mSweep.lane(LinkSweep::ACCEL)[i] = step.mAccel;
        mSweep.lane(LinkSweep::WEIGHT)[i] = step.mWeight;
        mSweep.lane(LinkSweep::SPRING)[i] = step.mSpring;
        for (u32 j = 0; j < step.mLinkNum; ++j) {
            mSweep.linkNodes(j)[i] = node.mLinkNode[j];
            mSweep.linkLane(j, LinkSweep::LENGTH)[i] = node.mLinkLength[j];
            if (loose && node.mLinkKind[j] == LINK_SAME_DEPTH) {
                mSweep.linkLane(j, LinkSweep::TOLERANCE)[i] = mCP.mLooseRange * node.mLinkLength[j];
                mSweep.mLoose = true;
            }
            // The bend aims at a fixed offset from the linked node: its
            // matrix does not change during the sweep.
            if (node.mLinkKind[j] == LINK_SHALLOWER && step.mBend != 0.0f) {
                const KxVector3 offset =
                    rotate(node.mLinkDir[j], work[node.mLinkNode[j]].mMatrix) * node.mLinkUnscaledLength[j];
                mSweep.linkLane(j, LinkSweep::BEND)[i] = step.mBend;
                mSweep.linkLane(j, LinkSweep::OFFSET_X)[i] = offset.x;
                mSweep.linkLane(j, LinkSweep::OFFSET_Y)[i] = offset.y;
                mSweep.linkLane(j, LinkSweep::OFFSET_Z)[i] = offset.z;
                mSweep.mBend = true;
            }
            if (step.mLinkDamping != 0.0f) {
                mSweep.linkLane(j, LinkSweep::DAMPING)[i] = step.mLinkDamping;
                mSweep.mDamping = true;
            }
        }
    }
}

void uCnsChain::storeSweep(NodeWork* work, const StepNode* nodes, u32 count) {
    using nChain::LinkSweep;
    const auto at = [&](LinkSweep::Lane x, u32 i) {
        return KxVector3{mSweep.lane(x)[i], mSweep.lane(LinkSweep::Lane(x + 1))[i],
                         mSweep.lane(LinkSweep::Lane(x + 2))[i], 0.0f};
    };
    for (u32 k = 0; k < count; ++k) {
        NodeWork& node = work[nodes[k].mIndex];
        node.mPosition = at(LinkSweep::POS_X, nodes[k].mIndex);
        node.mVelocity = at(LinkSweep::VEL_X, nodes[k].mIndex);
        node.mForce = at(LinkSweep::FORCE_X, nodes[k].mIndex);
    }
}

void uCnsChain::applyShapeForces(const rJointChain::Chain& chain, NodeWork* work) {
    const rJointChain::Node* records = chain.nodes();
    const auto animated = [&](u32 i) {
        const u32 index = mpJointNoMap[work[i].mJointNo];
        return index < mJointNum ? mpAnimPose[index].mPos : work[i].mPosition;
    };
    KxVector3 centre{};
    u32 fixedNum = 0;
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        if (!isFixed(records[i])) continue;
        centre = centre + animated(i);
        ++fixedNum;
    }
    if (fixedNum != 0) centre = centre * (1.0f / f32(fixedNum));
    f32 r2 = 0.0f;
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        const KxVector3 d = animated(i) - centre;
        if (d.dot(d) > r2) r2 = d.dot(d);
    }
    // Without fixed nodes or with every node on the centre there is no pull.
    const bool pulls = fixedNum != 0 && r2 > 0.0f;
    const f32 radius = std::sqrt(r2);
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        const rJointChain::Node& record = records[i];
        if (isFixed(record)) continue;
        NodeWork& node = work[i];
        const f32 m = massOf(record);
        KxVector3 pull{};
        if (pulls) {
            const KxVector3 move = mCP.mTransApplyWorld ? mModelMove * (m * record.mSpring) : KxVector3{};
            const f32 w = 1.0f - (animated(i) - centre).length() * 0.9090909f / radius;
            pull = ((animated(i) - node.mPosition) * (1.0f - record.mSoftness) + move) * w;
        }
        node.mForce = pull + node.mExforce;
        node.mForce.y -= m * mCP.mGravity * chain.mGravity;
    }
}

void uCnsChain::limitAngles(const rJointChain::Chain& chain, NodeWork* work) {
    const rJointChain::Node* records = chain.nodes();
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        const rJointChain::Node& record = records[i];
        NodeWork& node = work[i];
        if (isFixed(record) || isPositionOnly(record) || record.mLimitAngle == 0 || record.mLinkNum == 0 ||
            node.mLinkKind[0] != LINK_SHALLOWER)
            continue;
        const u32 p = node.mLinkNode[0];
        const NodeWork& parent = work[p];
        KxMatrix44 frame = parent.mMatrix;
        if (isPositionOnly(records[p]) || parent.mRole == ROLE_TOP) {
            const u32 index = mpJointNoMap[parent.mJointNo];
            if (index < mJointNum) frame = mpAnimPose[index].mMatrix;
        }
        f32 lengths[3];
        KxMatrix44 unit = KxMatrix44::identity();
        for (int r = 0; r < 3; ++r) {
            lengths[r] = rowLength4(frame, r);
            const f32 inv = lengths[r] >= EPSILON ? 1.0f / lengths[r] : 0.0f;
            for (int col = 0; col < 3; ++col) unit.m[r][col] = frame.m[r][col] * inv;
        }
        const KxVector3 d = parent.mPosition - node.mPosition;
        const f32 dist = d.length();
        if (dist < EPSILON) continue;
        const f32 dv[3] = {d.x, d.y, d.z};
        f32 e[3] = {};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                if (lengths[j] >= EPSILON) e[k] += frame.m[k][j] * dv[j] / (lengths[j] * dist);
        const KxVector3& v = node.mLinkDir[0];
        const KxQuaternion q = shortestArc(v, KxVector3{e[0], e[1], e[2], 0.0f});
        KxVector3 angles = uCoord::rotationOf(q).toEulerZXY();
        angles.x = std::fmin(std::fmax(angles.x, record.mMinAngle[0]), record.mMaxAngle[0]);
        angles.y = std::fmin(std::fmax(angles.y, record.mMinAngle[1]), record.mMaxAngle[1]);
        angles.z = std::fmin(std::fmax(angles.z, record.mMinAngle[2]), record.mMaxAngle[2]);
        const KxVector3 u = rotate(v, uCoord::rotationOfAngles(angles, uCoord::ORDER_ZXY));
        const KxVector3 moved = parent.mPosition - rotate(u, unit) * dist;
        node.mMatrix = turned(unit, shortestArc(v, u), moved);
        const KxVector3 dd = moved - node.mPosition;
        node.mPosition = moved;
        if (dd.dot(dd) > EPSILON) {
            const KxVector3 n = dd * (1.0f / dd.length());
            const f32 along = node.mVelocity.dot(n);
            if (along < 0.0f) node.mVelocity = node.mVelocity - n * along;
        }
    }
}

// ---- The write-back ----

void uCnsChain::writeBackPoses(u32 c) {
    const rJointChain::Chain& chain = mpChain->getChain(c);
    const rJointChain::Node* records = chain.nodes();
    NodeWork* work = mppNodeWork[c];
    const auto poseOf = [&](const NodeWork& node) -> JointPose* {
        const u32 index = mpJointNoMap[node.mJointNo];
        return index < mJointNum ? &mpSimPose[index] : nullptr;
    };
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        NodeWork& node = work[i];
        node.mPrevPosition = node.mPosition;
        if (node.mRole == ROLE_TOP) continue;
        JointPose* own = poseOf(node);
        if (own == nullptr) continue;
        KxMatrix44 before = own->mMatrix;
        KxQuaternion applied{0.0f, 0.0f, 0.0f, 1.0f};
        // The end frame turns the same rows by the same rotation as the last
        // parent turned, so it is that frame moved to the node.
        const KxMatrix44* lastTurned = nullptr;
        s32 firstShallower = -1;
        for (u32 j = 0; j < records[i].mLinkNum; ++j) {
            if (node.mLinkKind[j] != LINK_SHALLOWER) continue;
            if (firstShallower < 0) firstShallower = s32(j);
            NodeWork& parent = work[node.mLinkNode[j]];
            JointPose* pose = poseOf(parent);
            if (pose == nullptr) continue;
            const KxVector3 r = rotate(node.mLinkDir[j], pose->mMatrix).normalized();
            const KxVector3 d = parent.mPosition - node.mPosition;
            const KxVector3 t = d.dot(d) < EPSILON ? node.mLinkDir[j] : d.normalized();
            const KxQuaternion q = isPositionOnly(records[node.mLinkNode[j]]) ? KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f}
                                                                             : shortestArc(r, t);
            before = pose->mMatrix;
            applied = q;
            pose->mMatrix = parent.mMatrix = turned(pose->mMatrix, q, parent.mPosition);
            pose->mPos = parent.mPosition;
            lastTurned = &parent.mMatrix;
        }
        if (node.mRole == ROLE_END) {
            KxMatrix44 end = lastTurned != nullptr ? *lastTurned : turned(before, applied, node.mPosition);
            setPosition(end, node.mPosition);
            if (isPositionOnly(records[i])) {
                setPosition(own->mMatrix, node.mPosition);
            } else {
                own->mMatrix = node.mMatrix = end;
            }
            own->mPos = node.mPosition;
        }
        if (mCP.mMotionBlendRatio > EPSILON && node.mRole != ROLE_TOP && firstShallower >= 0) {
            const u32 j = u32(firstShallower);
            const JointPose* pose = poseOf(work[node.mLinkNode[j]]);
            if (pose == nullptr) continue;
            const KxVector3 at =
                position(pose->mMatrix) + rotate(node.mLinkDir[j] * -node.mLinkUnscaledLength[j], pose->mMatrix);
            setPosition(own->mMatrix, at);
            own->mPos = at;
        }
    }
}

// ---- Rotations of the simulated pose (not called by the step) ----

void uCnsChain::extractJointRotations() {
    uModel* model = getModel();
    if (model == nullptr || mpSimPose == nullptr) return;
    for (u32 i = 0; i < mJointNum && i < model->getJointNum(); ++i) {
        const u8 parent = model->getJoint(i)->mParent;
        const KxMatrix44& p = parent < mJointNum ? mpSimPose[parent].mMatrix : model->worldMatrix();
        mpLocalRot[i] = rotationOfRows(mpSimPose[i].mMatrix * inverse(p));
    }
    blendJointRotations();
}

void uCnsChain::blendJointRotations() {
    uModel* model = getModel();
    if (model == nullptr || mpSimPose == nullptr) return;
    const KxQuaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    for (u32 i = 0; i < mJointNum && i < model->getJointNum(); ++i) {
        const u8 parent = model->getJoint(i)->mParent;
        const KxMatrix44& p = parent < i ? mpSimPose[parent].mMatrix : model->worldMatrix();
        const KxVector3 local = position(mpSimPose[i].mMatrix * inverse(p));
        mpLocalRot[i] = slerp(mpLocalRot[i], identity, mPoseBlendRatio);
        KxMatrix44 m = uCoord::rotationOf(mpLocalRot[i]);
        setPosition(m, local);
        mpSimPose[i].mMatrix = m * p;
        mpSimPose[i].mPos = position(mpSimPose[i].mMatrix);
    }
}
