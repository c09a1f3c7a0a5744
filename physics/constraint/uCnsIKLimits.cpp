// The IK unit's effector limit, angle limit and ground check.
#include <cmath>
#include <cstring>

#include "physics/collision/sCollision.h"
#include "physics/constraint/uCnsIK.h"
#include "physics/constraint/uCnsIKMath.h"

using namespace nCnsIK;

namespace {

constexpr f32 NEAR_PARALLEL = 0.99989998f;

KxVector3 inFrame(const KxMatrix44& ref, const KxVector3& v) {
    return vec(row(ref, 0).dot(v), row(ref, 1).dot(v), row(ref, 2).dot(v));
}

KxVector3 fromFrame(const KxMatrix44& ref, const KxVector3& v) {
    return row(ref, 0) * v.x + row(ref, 1) * v.y + row(ref, 2) * v.z;
}

}  // namespace

bool uCnsIK::limitEffector(KxMatrix44& out, KxVector3& toTarget, KxVector3& target, const KxVector3& up,
                           KxVector3* state, const KxMatrix44& ref, f32 pitchMin, f32 pitchMax, f32 rotMin,
                           f32 rotMax, f32 distMin, f32 distMax) {
    KxVector3 d = inFrame(ref, toTarget).normalized();
    // A positive pitch points along -Z of the limit frame.
    const f32 upper = std::sin(-pitchMin * DEG_TO_RAD);
    const f32 lower = std::sin(-pitchMax * DEG_TO_RAD);
    if (d.z > upper || d.z < lower) {
        const f32 a = d.z > upper ? -pitchMin * DEG_TO_RAD : -pitchMax * DEG_TO_RAD;
        const f32 planar = d.x * d.x + d.y * d.y;
        if (planar > EPSILON) {
            const f32 k = std::cos(a) / std::sqrt(planar);
            d.x *= k;
            d.y *= k;
            d.z = std::sin(a);
        } else {
            d.z = 0.0f;
        }
    }
    const KxVector4 origin = row4(ref, 3);
    uConstraint::makeAxisMatrixXZ(&out, fromFrame(ref, d), up, origin);
    const bool limited = limitAngle(out, ref, rotMin, rotMax, state);
    uConstraint::makeAxisMatrixXZ(&out, row(out, 0), up, row4(out, 3));
    const KxVector3 x = row(out, 0);
    const f32 t = (target - row(out, 3)).dot(x);
    const f32 clamped = t < distMin ? distMin : std::fmin(t, distMax);
    toTarget = x * clamped;
    target = row(out, 3) + toTarget;
    return limited;
}

bool uCnsIK::limitAngle(KxMatrix44& m, const KxMatrix44& ref, f32 minDeg, f32 maxDeg, KxVector3* state) {
    const KxVector3 v = inFrame(ref, row(m, 0));
    const f32 r = std::sqrt(v.x * v.x + v.y * v.y);
    // An X axis along ref's Z has no direction about it: left alone.
    if (!(r >= EPSILON)) return false;
    const f32 cx = v.x / r, cy = v.y / r;
    const f32 mx = std::cos(minDeg * DEG_TO_RAD), my = std::sin(minDeg * DEG_TO_RAD);
    const f32 xx = std::cos(maxDeg * DEG_TO_RAD), xy = std::sin(maxDeg * DEG_TO_RAD);
    const f32 g = mx * xx + my * xy;
    f32 bx = 0.0f, by = 0.0f;
    if (g > NEAR_PARALLEL) {
        if (minDeg != maxDeg) return false;
        bx = mx;
        by = my;
    } else if (g >= -NEAR_PARALLEL) {
        const KxVector3 b = vec(mx + xx, my + xy, 0.0f).normalized();
        const f32 sign = xy * mx - xx * my > 0.0f ? 1.0f : -1.0f;
        bx = b.x * sign;
        by = b.y * sign;
    } else {
        bx = xy;
        by = -xx;
    }
    if (state != nullptr && state->x == 0.0f && state->y == 0.0f && state->z == 0.0f && state->w == 0.0f) {
        *state = vec(xx, xy, 0.0f);
    }
    const f32 toMin = cx * mx + cy * my;
    const f32 toMax = cx * xx + cy * xy;
    if (bx * cx + by * cy >= bx * mx + by * my) {
        if (state != nullptr) *state = toMin <= toMax ? vec(xx, xy, 0.0f) : vec(mx, my, 0.0f);
        return false;
    }
    KxVector3 t = state != nullptr ? vec(state->x, state->y, state->z)
                                   : (toMin > toMax ? vec(mx, my, 0.0f) : vec(xx, xy, 0.0f));
    t = t.normalized();
    const KxVector3 x = fromFrame(ref, vec(t.x * r, t.y * r, t.z * r + v.z));
    uConstraint::makeAxisMatrixXZ(&m, x, row(m, 2), row4(m, 3));
    return true;
}

s32 uCnsIK::checkGround(KxVector3& pos, sCollision::TriangleInfo& hit) {
    const f32 s = mJointInfo[0].mDirLength;
    const f32 lower = s * mCheckGroundLengthLower;
    const f32 upper = s * mCheckGroundLengthUpper;
    mGroundDistance = lower;
    sCollision* collision = sCollision::getInstance();
    // Each end stored whole: the query reads them back at once.
    KxLineSegment segment;
    const Lanes from{pos.x, pos.y + upper, pos.z, 0.0f};
    const Lanes to{pos.x, pos.y - lower, pos.z, 0.0f};
    std::memcpy(static_cast<void*>(&segment.p0), &from, sizeof from);
    std::memcpy(static_cast<void*>(&segment.p1), &to, sizeof to);
    const bool found = collision != nullptr && collision->querySegment(segment, false, &hit, mCollisionParam) != 0;
    const f32 heelOff = s * mHeelOffset;
    const f32 heelH = s * mHeelHeight;
    const bool adapt = mGroundDistAdapt && !mManipulateEffectorPos;
    // The model's height is read only by the adapting fits.
    const uModel* model = adapt ? getModel() : nullptr;
    const f32 modelY = model != nullptr ? model->mPos.y : 0.0f;
    if (found) {
        if (adapt) {
            mGroundDistance = atLeastZero(pos.y - heelOff - modelY);
            pos.y = mGroundDistance + hit.mHitPos.y + heelOff;
            mLastGroundHeight = hit.mHitPos.y;
            mLastGroundValid = true;
        } else {
            mGroundDistance = atLeastZero(pos.y - heelOff - hit.mHitPos.y);
        }
        if (!(mGroundDistance <= heelH)) return 0;
        mGroundNormal = hit.mNormal.normalized();
    } else {
        mGroundDistance = atLeastZero(pos.y - heelOff - mGroundLevel);
        if (adapt && mLastGroundValid) {
            const f32 e = atLeastZero(pos.y - heelOff - modelY);
            const f32 base = mGroundDistance < mCheckGroundLengthLower ? mGroundDistance : mLastGroundHeight;
            pos.y = base + e + heelOff;
        }
        if (!(mGroundDistance <= heelH)) return 0;
        hit.mNormal = mGroundNormal;
        hit.mHitPos = vec(pos.x, mGroundLevel, pos.z);
    }
    if (mGroundDistance != 0.0f) return 2;
    // Stored whole: the solve reads the target back at once.
    const Lanes placed{pos.x, heelOff + mGroundHit.mHitPos.y, pos.z, pos.w};
    std::memcpy(static_cast<void*>(&pos), &placed, sizeof placed);
    return 1;
}
