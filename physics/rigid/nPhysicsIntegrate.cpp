#include <algorithm>
#include <cmath>

#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsJointMath.h"
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

namespace {

// Asleep, keyframed, static or excluded: not integrated at all.
constexpr u32 kIntegrateSkipMask = nBodyFlag::ASLEEP | nBodyFlag::KEYFRAMED | nBodyFlag::STATIC | nBodyFlag::EXCLUDED;
constexpr u32 kRestWatchClearMask = nBodyFlag::AT_REST | nBodyFlag::TOUCHED_STATIC;

// The xyz of v replaced, its spare lane (level or solver flags) kept.
void setIntegrateXyz(KxVector4& v, const KxVector4& xyz) { v = {xyz.x, xyz.y, xyz.z, v.w}; }

void resetRestWatch(MotionRecord& motion, u32& flags) {
    flags &= ~kRestWatchClearMask;
    motion.setRestCount(0);
}

// Damped, slowed below its threshold, clamped to its limit; answers the
// squared speed before the clamp, which the rest watch reads.
f32 limitIntegrateVelocity(KxVector4& velocity, f32 damping, f32 slowFactor, f32 slowBelow, f32 speedMax) {
    using namespace nJointMath;
    KxVector4 v = scale3(velocity, damping);
    if (dot3(v, v) < slowBelow) v = scale3(v, slowFactor);
    const f32 speedSquared = dot3(v, v);
    if (speedSquared > speedMax * speedMax) v = scale3(v, speedMax * reciprocalSqrt(speedSquared));
    setIntegrateXyz(velocity, v);
    return speedSquared;
}

KxVector4 normaliseIntegrateQuat(const KxVector4& q) {
    const f32 lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared > 0.0f)) return {};
    const f32 r = nJointMath::reciprocalSqrt(lengthSquared);
    return {q.x * r, q.y * r, q.z * r, q.w * r};
}

}  // namespace

void SolverBody::applyLimitsAndRest(MotionRecord& motion, u32& flags, const IntegrationParam& param) {
    if ((flags & nBodyFlag::NO_DAMPING) != 0) {
        resetRestWatch(motion, flags);
        return;
    }
    const KxVector4& limits = motion.mMotionLimits;
    const f32 linearSquared =
        limitIntegrateVelocity(mLinearVelocity, limits.z, param.mSlow.x, param.mSlow.y, limits.x);
    const f32 angularSquared =
        limitIntegrateVelocity(mAngularVelocity, limits.w, param.mSlow.z, param.mSlow.w, limits.y);
    if (!(linearSquared < param.mRest.x && angularSquared < param.mRest.y) || (flags & nBodyFlag::MAY_REST) == 0) {
        resetRestWatch(motion, flags);
        return;
    }
    if ((flags & nBodyFlag::AT_REST) == 0) {
        motion.mRestPosition = {mPosition.x, mPosition.y, mPosition.z, 0.0f};
        motion.setRestCount(0);
        motion.mRestOrientation = mOrientation;
        flags |= nBodyFlag::AT_REST;
        return;
    }
    const KxVector4 drift = nJointMath::sub3(mPosition, motion.mRestPosition);
    const KxVector4& rest = motion.mRestOrientation;
    const f32 turn = mOrientation.x * rest.x + mOrientation.y * rest.y + mOrientation.z * rest.z +
                     mOrientation.w * rest.w;
    if (nJointMath::dot3(drift, drift) >= param.mRest.z || std::abs(turn) <= param.mRest.w) {
        resetRestWatch(motion, flags);
        return;
    }
    motion.setRestCount(motion.restCount() + 1);
}

void SolverBody::integrate(const VelocityDelta& delta, MotionRecord& motion, u32& flags,
                           const IntegrationParam& param) {
    using namespace nJointMath;
    if ((flags & kIntegrateSkipMask) != 0) return;
    if (level() != SOLVER_NO_LEVEL) {
        flags |= nBodyFlag::MAY_REST;
    } else {
        flags &= ~nBodyFlag::MAY_REST;
    }
    setIntegrateXyz(mLinearVelocity, add3(mLinearVelocity, delta.mLinear));
    setIntegrateXyz(mAngularVelocity, add3(mAngularVelocity, delta.mAngular));
    applyLimitsAndRest(motion, flags, param);
    setIntegrateXyz(mPosition, add3(mPosition, mLinearVelocity));
    const KxVector4 halfTurn = scale3(mAngularVelocity, 0.5f);
    mOrientation = normaliseIntegrateQuat(quatMul({halfTurn.x, halfTurn.y, halfTurn.z, 1.0f}, mOrientation));
}

KxVector4 ForceSlots::takeFrom(KxVector4* slots) {
    KxVector4 sum{};
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        KxVector4& slot = slots[i];
        const f32 steps = slot.w;
        const f32 share = steps > 0.0f && steps <= 1.0f ? steps : 1.0f;
        sum = {sum.x + slot.x * share, sum.y + slot.y * share, sum.z + slot.z * share, 0.0f};
        if (steps > 1.0f) {
            slot.w = steps - 1.0f;
        } else {
            slot = {};
        }
    }
    return sum;
}

BodyShapeList& BodyShapeList::toWorld(BodyShapeList& out, const KxMatrix44& frame) const {
    out.mShapeNum = mShapeNum;
    out.mFlags = mFlags;
    out.mTypeMask = mTypeMask;
    out.mAttributeMask = mAttributeMask;
    mShapes[0].transform(out.mShapes[0], out.mBoundsMax, out.mBoundsMin, frame);
    const u32 count = std::min(mShapeNum, SHAPE_MAX);
    for (u32 i = 1; i < count; ++i) {
        KxVector4 boundsMax, boundsMin;
        mShapes[i].transform(out.mShapes[i], boundsMax, boundsMin, frame);
        out.mBoundsMax = {std::max(out.mBoundsMax.x, boundsMax.x), std::max(out.mBoundsMax.y, boundsMax.y),
                          std::max(out.mBoundsMax.z, boundsMax.z), out.mBoundsMax.w};
        out.mBoundsMin = {std::min(out.mBoundsMin.x, boundsMin.x), std::min(out.mBoundsMin.y, boundsMin.y),
                          std::min(out.mBoundsMin.z, boundsMin.z), out.mBoundsMin.w};
    }
    return out;
}

}  // namespace nPhysics
