// The tiny IK's solves: the target, the closed-form positions of two and
// three bones, the ground check under the target and the ground cache.
#include <cmath>
#include <cstring>

#include "geometry/shape/KxGeomSphere.h"
#include "physics/chain/nChainMath.h"
#include "physics/collision/sCollision.h"
#include "physics/constraint/uCnsIKMath.h"
#include "physics/constraint/uCnsTinyIK.h"

namespace {

using nCnsIK::safeSqrt;

f32 clamp01(f32 v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); }

// v stored whole, w 0 as its operations write it: the pose step reads the
// solved positions a row at a time, and a row read over stores of parts
// waits for them to land.
void storeWhole(KxVector3& out, const KxVector3& v) {
    const nCnsIK::Lanes whole{v.x, v.y, v.z, 0.0f};
    std::memcpy(static_cast<void*>(&out), &whole, sizeof whole);
}

}  // namespace

KxQuaternion uCnsTinyIK::approxSlerp(const KxQuaternion& q, f32 t) {
    const f32 b = std::fabs(q.w);
    const f32 sigma = q.w >= 0.0f ? 1.0f : -1.0f;
    const f32 a = ((0.0431994945f * b - 0.178365767f) * b + 0.564292967f) * b + 1.57099438f;
    const f32 e = ((0.00584870623f * b - 0.0156718977f) * b + 0.014189627f) * b - 0.004354103f;
    const f32 c = ((0.0861032382f - 0.034651231f * b) * b + 0.594565809f) * b - 0.646139622f;
    const f32 d = ((0.107927963f - 0.0143939778f * b) * b - 0.173043698f) * b + 0.0794982389f;
    const auto f = [&](f32 r) {
        const f32 r2 = r * r;
        return r * (a + r2 * (c + r2 * (d + r2 * e))) / (1.0f + b);
    };
    const f32 wi = f(1.0f - t);
    const f32 wq = sigma * f(t);
    return {q.x * wq, q.y * wq, q.z * wq, wi + q.w * wq};
}

void uCnsTinyIK::twoBonePositions(const KxVector3& root, const KxVector3& target, const KxVector3& bend, f32 l1,
                                  f32 l2, bool otherSide, KxVector3* joint1, KxVector3* joint2) {
    const KxVector3 d = target - root;
    twoBonePositions(root, target, d, d.length(), bend, l1, l2, otherSide, joint1, joint2);
}

namespace {

// twoBonePositions with d = T - R and |d|, inline in the solve: its vectors
// stay in registers rather than being passed through memory.
[[gnu::always_inline]] inline void tinyIKTwoBone(const KxVector3& root, const KxVector3& target, const KxVector3& d,
                                                 f32 dist, const KxVector3& bend, f32 l1, f32 l2, bool otherSide,
                                                 KxVector3* joint1, KxVector3* joint2) {
    const KxVector3 u = d * (1.0f / dist);
    if (dist >= l1 + l2) {
        storeWhole(*joint1, root + u * l1);
        storeWhole(*joint2, root + u * (l1 + l2));
    } else if (dist < std::fabs(l1 - l2)) {
        storeWhole(*joint1, root - u * l1);
        storeWhole(*joint2, root - u * (l1 - l2));
    } else {
        const f32 x = (l1 * l1 - l2 * l2 + dist * dist) * (0.5f / dist);
        // Rounding can take the square a hair below zero.
        const f32 h = safeSqrt(l1 * l1 - x * x);
        const KxVector3 foot = root + d * (x / dist);
        storeWhole(*joint1, otherSide ? foot - bend * h : foot + bend * h);
        storeWhole(*joint2, target);
    }
}

}  // namespace

void uCnsTinyIK::twoBonePositions(const KxVector3& root, const KxVector3& target, const KxVector3& d, f32 dist,
                                  const KxVector3& bend, f32 l1, f32 l2, bool otherSide, KxVector3* joint1,
                                  KxVector3* joint2) {
    tinyIKTwoBone(root, target, d, dist, bend, l1, l2, otherSide, joint1, joint2);
}

f32 uCnsTinyIK::modelScale() const {
    const uModel* model = getModel();
    return model != nullptr ? model->mScale.x : 1.0f;
}

[[gnu::always_inline]] inline std::optional<uCnsTinyIK::SolveFrame> uCnsTinyIK::beginSolve(u32 bones,
                                                                                     uModel::Joint** joints) {
    const f32 w = mBlendWeight;
    if (!(w != 0.0f) || std::isnan(w)) return std::nullopt;
    const f32 scale = modelScale();
    if (!(scale != 0.0f) || std::isnan(scale)) return std::nullopt;
    if ((getAttr() & ATTR_MEASURE_TRANS) != 0) {
        for (u32 i = 1; i <= bones; ++i) mBoneLength[i - 1] = joints[i]->mTrans.length();
    }
    // Worked out in locals and made into the frame once at the end: written
    // there vector by vector, each would be read straight back from stores of
    // parts the read must wait for. The ground check comes first, so that few
    // values are kept across its call.
    const bool effPos = (getAttr() & ATTR_EFF_POS) != 0;
    KxVector3 target = nCnsIK::withoutW(effPos ? mEffPos : nCnsIK::jointPosition(joints[bones]));
    if ((getAttr() & ATTR_CHECK_GROUND) != 0) target.y = groundedY(target.x, target.y, target.z, scale);
    const KxVector3 root = nCnsIK::jointPosition(joints[0]);
    storeWhole(mSolvedPos[0], root);
    const KxVector3 current = nCnsIK::jointPosition(joints[bones]);
    if (w != 1.0f && getBlendMode() == 1) target = current + (target - current) * w;
    const KxVector3 d = target - root;
    const f32 dist = d.length();
    // A target at the root, an axis code naming no axis, or a target along
    // the bend axis leaves no bend plane: the pose stays as animated.
    if (dist <= DEGENERATE) return std::nullopt;
    const u32 bendCode = getBendAxisCode();
    if ((bendCode & 3) == 0) return std::nullopt;
    const KxVector3 axis = nCnsIK::row(joints[0]->mWorldMatrix, (bendCode & 3) - 1);
    const KxVector3 bend = (bendCode & 4) != 0 ? -axis : axis;
    const KxVector3 side = d.cross(bend);
    if (side.length() < DEGENERATE) return std::nullopt;
    const KxVector3 normal = side.normalized();
    return SolveFrame{root, target, d, bend, normal, normal.cross(d), dist, scale};
}

void uCnsTinyIK::solveTwoBone() {
    uModel::Joint* joints[JOINT_COUNT] = {};
    if (countChain(joints) == 3) solveBones(2, joints);
}

void uCnsTinyIK::solveThreeBone() {
    uModel::Joint* joints[JOINT_COUNT] = {};
    if (countChain(joints) == 4) solveBones(3, joints);
}

void uCnsTinyIK::solveBones(u32 bones, uModel::Joint** joints) {
    const std::optional<SolveFrame> begun = beginSolve(bones, joints);
    if (!begun) return;
    const SolveFrame& frame = *begun;
    const f32 s = frame.scale;
    const f32 l1 = mBoneLength[0] * s, l2 = mBoneLength[1] * s;
    if (bones == 2) {
        tinyIKTwoBone(frame.root, frame.target, frame.d, frame.dist, frame.normal, l1, l2,
                      (getAttr() & ATTR_BEND_OTHER_SIDE) != 0, &mSolvedPos[1], &mSolvedPos[2]);
    } else if (frame.dist >= l1 + l2 + mBoneLength[2] * s) {
        const KxVector3 u = frame.d * (1.0f / frame.dist);
        storeWhole(mSolvedPos[1], frame.root + u * l1);
        storeWhole(mSolvedPos[2], frame.root + u * (l1 + l2));
        storeWhole(mSolvedPos[3], frame.root + u * (l1 + l2 + mBoneLength[2] * s));
    } else {
        solveThreeBonePositions(joints, frame);
    }
    finishSolve(bones, joints, frame);
}

KxVector3 uCnsTinyIK::carriedLastBone(uModel::Joint** joints, const SolveFrame& frame) const {
    const KxVector3 cur = nCnsIK::jointPosition(joints[3]) - nCnsIK::jointPosition(joints[2]);
    const KxVector3 span = nCnsIK::jointPosition(joints[3]) - nCnsIK::jointPosition(joints[0]);
    const KxVector3 side = span.cross(frame.bend);
    const KxVector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    KxMatrix44 frameT = KxMatrix44::identity();
    KxMatrix44 frameC = KxMatrix44::identity();
    makeAxisMatrix(&frameT, getIKDir(), getBendAxisCode(), frame.d, frame.normal, origin);
    makeAxisMatrix(&frameC, getIKDir(), getBendAxisCode(), span, side, origin);
    KxVector3 v = nChain::rotate(nChain::rotate(cur, nChain::inverse(nChain::rotationPart(frameC))), frameT);
    if ((getAttr() & ATTR_NO_RESIST) != 0) return v;
    const f32 b = span.length();
    const f32 k = b - frame.dist;
    if (!(k != 0.0f)) return v;
    f32 t;
    KxVector3 toward;
    if (k > 0.0f) {
        // The target is nearer than the effector: the last bone folds toward the bend side.
        t = clamp01(k / (b * m3BonePushResist));
        toward = (getAttr() & ATTR_SWAP_FOLD) != 0 ? -frame.normal : frame.normal;
    } else {
        const f32 s = frame.scale;
        const f32 reach = (mBoneLength[0] + mBoneLength[1] + mBoneLength[2]) * s;
        t = clamp01((frame.dist - b) / ((reach - b) * m3BonePullResist));
        toward = frame.d * (1.0f / frame.dist);
    }
    const KxQuaternion q = approxSlerp(nChain::shortestArc(v.normalized(), toward), t);
    KxMatrix44 turn = KxMatrix44::identity();
    nCnsIK::writeRotation(turn, q);
    return nChain::rotate(v, turn);
}

void uCnsTinyIK::solveThreeBonePositions(uModel::Joint** joints, const SolveFrame& frame) {
    const f32 s = frame.scale;
    const f32 l1 = mBoneLength[0] * s, l2 = mBoneLength[1] * s, l3 = mBoneLength[2] * s;
    const KxVector3& root = frame.root;
    const KxVector3 v = carriedLastBone(joints, frame);
    const KxVector3 joint2 = frame.target - v;
    const KxVector3 w = joint2 - root;
    const f32 c = w.length();
    const bool swap = (getAttr() & ATTR_SWAP_FOLD) != 0;
    if (c > l1 + l2) {
        // Joint 2 cannot be where the carried bone wants it: the last bone gives way.
        const f32 reach = l1 + l2;
        const f32 x = (0.5f / frame.dist) * (reach * reach - l3 * l3 + frame.dist * frame.dist);
        const f32 h = safeSqrt(reach * reach - x * x);
        const KxVector3 foot = root + frame.d * (x / frame.dist);
        storeWhole(mSolvedPos[2], swap ? foot + frame.normal * h : foot - frame.normal * h);
        storeWhole(mSolvedPos[1], root + (mSolvedPos[2] - root).normalized() * l1);
        storeWhole(mSolvedPos[3], frame.target);
    } else if (c <= std::fabs(l1 - l2)) {
        const KxVector3 wn = w.normalized();
        storeWhole(mSolvedPos[1], root - wn * l1);
        storeWhole(mSolvedPos[2], root - wn * (l1 - l2));
        storeWhole(mSolvedPos[3], mSolvedPos[2] + v);
    } else {
        const KxVector3 k = w.cross(frame.plane).normalized();
        const f32 x = (l1 * l1 - l2 * l2 + c * c) * (0.5f / c);
        const f32 h = safeSqrt(l1 * l1 - x * x);
        const KxVector3 foot = root + w * (x / c);
        storeWhole(mSolvedPos[1], (getAttr() & ATTR_BEND_OTHER_SIDE) != 0 ? foot - k * h : foot + k * h);
        storeWhole(mSolvedPos[2], joint2);
        storeWhole(mSolvedPos[3], frame.target);
    }
}

[[gnu::always_inline]] inline void uCnsTinyIK::finishSolve(u32 bones, uModel::Joint** joints,
                                                           const SolveFrame& frame) {
    ++mSolveCount;
    f32 scale = frame.scale;
    if (mSolveCallback != nullptr && mSolveCallbackArg != nullptr) {
        mSolveCallback(mSolveCallbackArg, this);
        // The callback may have rescaled the model.
        scale = modelScale();
    }
    applyPositions(bones, joints, frame.plane, scale);
    if (mBlendWeight != 1.0f && getBlendMode() == 0) blendRotations(bones, joints);
}

bool uCnsTinyIK::queryGround(const KxLineSegment& segment, sCollision::TriangleInfo& hit) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return false;
    if (mCollisionMode == 2) {
        const sCollision::SbcInfoBase* last = mHasLastGroundHit ? &mLastGroundHit : nullptr;
        if (collision->querySegmentNear(segment, last, false, &hit, mCollisionParam) == 0) return false;
        mLastGroundHit = hit;
        mHasLastGroundHit = true;
        return true;
    }
    if (mCollisionMode == 3) {
        uCnsTinyIK* owner = getCacheOwner();
        if (owner->mGroundCache.hitSegment(*collision, segment, hit, mCollisionParam)) return true;
        owner->buildGroundCache();
        return owner->mGroundCache.hitSegment(*collision, segment, hit, mCollisionParam);
    }
    return collision->querySegment(segment, false, &hit, mCollisionParam) != 0;
}

u32 uCnsTinyIK::checkGround(KxVector3& target) {
    target.y = groundedY(target.x, target.y, target.z, modelScale());
    return mFitState;
}

f32 uCnsTinyIK::groundedY(f32 x, f32 y, f32 z, f32 s) {
    const f32 offset = s * mGroundOffset;
    const f32 band = s * mGroundBlendDist;
    const f32 base = y - offset;
    mFitState = 0;
    f32 groundY = mGroundLevel;
    if (mCollisionMode == 1) {
        mGroundHitNormal = {0.0f, 1.0f, 0.0f, 0.0f};
    } else {
        const KxLineSegment segment{{x, base + mCheckGroundLengthUpper, z, 0.0f},
                                    {x, base - mCheckGroundLengthLower, z, 0.0f}};
        sCollision::TriangleInfo& hit = mGroundQueryHit;
        if (!queryGround(segment, hit)) return y;
        groundY = hit.mHitPos.y;
        // Kept as the query gave it: the fit, its only reader here, normalises it.
        mGroundHitNormal = hit.mNormal;
    }
    mGroundHeight = base - groundY;
    if (mGroundHeight > 0.0f) {
        // The flat ground counts its band's top as inside, a found ground does not.
        const bool inside = mCollisionMode == 1 ? mGroundHeight <= band : mGroundHeight < band;
        mFitState = inside ? 1 : 0;
        return y;
    }
    mFitState = 2;
    mGroundHeight = 0.0f;
    return groundY + offset;
}

void uCnsTinyIK::buildGroundCache() {
    uModel* model = getModel();
    sCollision* collision = sCollision::getInstance();
    if (model == nullptr || collision == nullptr) return;
    KxGeomSphere sphere;
    sphere.mSphere.pos = {model->mPos.x, model->mPos.y, model->mPos.z};
    if (mCashTargetJntNo < NO_JOINT && isValidJointNo(model, mCashTargetJntNo)) {
        if (const uModel::Joint* joint = model->findJoint(mCashTargetJntNo)) {
            sphere.mSphere.pos.x = joint->mWorldMatrix.m[3][0];
            sphere.mSphere.pos.z = joint->mWorldMatrix.m[3][2];
        }
    }
    sphere.mSphere.r = modelScale() * mCashRange;
    mGroundCache.collect(*collision, sphere, mCollisionParam);
}
