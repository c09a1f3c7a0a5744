// The per-frame move of a generator's particles: one loop per update kind
// (the kind is chosen once per frame, never per particle), the kind steps,
// the release of guided particles into free flight, the end of a motion
// step and the kind-data frame step.
#include <cmath>
#include <type_traits>

#include "core/math/KxEaseCurve.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleFadeFrames.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/ParticleMoveLoop.h"
#include "fx/particle/ParticleOrbit.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

// Motion block fields.
constexpr u32 kMoveDirectionCurve = 56;
constexpr u32 kMoveSpeedCurve = 58;
constexpr u32 kMoveGravityCurve = 60;
constexpr u32 kMoveEndWord = 64;
constexpr u32 kMoveReleaseSpeed = 40;
constexpr u32 kMoveReleaseGravity = 48;
constexpr u32 kMoveReleaseAcceleration = 72;
constexpr u32 kMoveShapeCurve = 112;
constexpr u32 kMovePathWord = 120;
constexpr u32 kMoveSpinDamping = 128;
constexpr u32 kMoveRadiusDamping = 160;
constexpr u32 kMoveOrbitAlign = 164;
constexpr u32 kMoveAngleDamping = 184;
constexpr u32 kMoveEase = 256;
// Collision block byte 1: bit 3 keeps guided particles untested.
constexpr u32 kMoveCollisionFlags = 1;
// Record bits.
constexpr u8 kMoveLifeColliding = 1;
constexpr u8 kMoveLifeGravityScaled = 1u << 2;
constexpr u16 kMoveGuided = 0x1;
constexpr u16 kMoveDirectionFollows = 0x10;
constexpr u16 kMoveAngleCurve = 0x20;
constexpr u16 kMoveSpeedFollows = 0x40;
constexpr u16 kMoveGravityFollows = 0x80;
constexpr u16 kMoveFollowCounted = 0x400;
constexpr u16 kMoveEaseForward = 0x800;
constexpr u16 kMoveEaseBackward = 0x1000;
// Frame flags of a step.
constexpr u32 kMoveHit = 0x10;
constexpr u32 kMoveBounce = 0x20;
constexpr u32 kMovePathEnd = 0x400;
constexpr u32 kMoveEndFlag = 0x2;
constexpr u32 kMoveLocalDirection = 1u << 24;
constexpr u32 kMoveKindRebase = 1u << 29;

KxVector3 moveNormalised(const KxVector3& v) {
    const f32 length = std::sqrt(moveDot(v, v));
    if (length < kMoveEpsilon) return v;
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

u32 moveSlotOf(const cParticleNodeBase* node, u32 bit) { return (node->mFlags & bit) != 0 ? 1 : 0; }

}  // namespace

KxVector3 cParticleGenerator::placeThroughFrame(const KxVector3& p) const {
    const KxMatrix44& m = mMatrix;
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2], 0.0f};
}

KxVector3 cParticleGenerator::frameDisplacement() const {
    return mpJoint != nullptr ? mpJoint->mDisplacement : KxVector3{};
}

// ---- The move loop ----

// Calls `run` with the update kind as a constant (0-11); false for kinds
// 12-15, which move nothing.
template <class Run>
bool cParticleGenerator::withUpdateKind(u32 kind, const Run& run) {
    switch (kind) {
        case 0: run(std::integral_constant<u32, 0>{}); return true;
        case 1: run(std::integral_constant<u32, 1>{}); return true;
        case 2: run(std::integral_constant<u32, 2>{}); return true;
        case 3: run(std::integral_constant<u32, 3>{}); return true;
        case 4: run(std::integral_constant<u32, 4>{}); return true;
        case 5: run(std::integral_constant<u32, 5>{}); return true;
        case 6: run(std::integral_constant<u32, 6>{}); return true;
        case 7: run(std::integral_constant<u32, 7>{}); return true;
        case 8: run(std::integral_constant<u32, 8>{}); return true;
        case 9: run(std::integral_constant<u32, 9>{}); return true;
        case 10: run(std::integral_constant<u32, 10>{}); return true;
        case 11: run(std::integral_constant<u32, 11>{}); return true;
        default: return false;
    }
}

void cParticleGenerator::runKindStepPass(const cKindStep& kindStep) {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr;) {
        if (kindStep.step(node)) {
            node = node->mpNext;
            continue;
        }
        // A particle the kind step ends leaves the live count as one the
        // fade pass ends does, so the count never holds freed records.
        node = freeParticle(node);
        if (mLiveCount != 0 && !kindStep.mCountsEnded) --mLiveCount;
    }
}

bool cParticleGenerator::updateParticles() { return updateParticlesThen(nullptr); }

bool cParticleGenerator::updateParticlesThen(const cKindStep* kindStep) {
    const u32 kind = getMotionKind();
    if (!readyToMove(kind)) return false;
    // The simple free-flight kinds touch nothing but their own particle, so
    // each takes its fade and kind steps in the move loop: walks of the pool
    // fewer, the same result.
    const u32 fadeMode = getFadeMode();
    const bool fades = fadeMode >= 1 && fadeMode <= 8;
    const bool inLoop = kind == 9 || kind == 10;
    const cKindStep* loopStep = inLoop && kindStep != nullptr && kindStep->mOwnParticleOnly ? kindStep : nullptr;
    bool kept = false;
    if (inLoop) {
        kept = runSimpleMoveLoop(kind, cParticleVirtualStep{loopStep});
    } else {
        withUpdateKind(kind, [&](auto k) {
            constexpr u32 K = decltype(k)::value;
            if constexpr (K != 9 && K != 10) kept = runMoveLoop<K, MOVE_FADE_NONE>(cParticleVirtualStep{nullptr});
        });
    }
    // A kind step in the loop may end the last particle the move and fade kept.
    if (loopStep != nullptr ? !kept : mpLiveHead == nullptr) return false;
    // The end test of the emit step reads the count: it holds the survivors
    // of the move and the fade pass (which takes off what it frees) until
    // the kinds count them again in their own passes.
    if (fades && !inLoop) {
        updateFadePass();
        if (mpLiveHead == nullptr) return false;
    }
    if (kindStep != nullptr && loopStep == nullptr) runKindStepPass(*kindStep);
    return true;
}

bool cParticleGenerator::stepParticle(cParticleNodeBase* node, cParticleMotionRecord* record) {
    beginNodeStep(node);
    // Unlike the loop, the single step checks the life state for every
    // kind, the local and custom kinds included.
    const u8 life = record->mLife & kMoveLifeMask;
    if (life == kMoveLifeParked) return true;
    if (life == kMoveLifeEnded) return false;
    const u32 kind = getMotionKind();
    if (kind < 12 && mMotionBytes < kMoveRecordBytes[kind]) return false;
    u32 result = 1;
    withUpdateKind(kind, [&](auto k) { result = moveOfKind<decltype(k)::value>(node, record); });
    return (result & 0xFFu) != 0;
}

u32 cParticleGenerator::moveCustom(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh) {
    const u8 life = record->mLife & kMoveLifeMask;
    if (life == kMoveLifeParked) return 1;
    if (life == kMoveLifeEnded) return 0;
    if (mpEffect == nullptr) return 1;
    return mpEffect->customMoveHook(this, node, record, refresh) ? 1 : 0;
}

u32 cParticleGenerator::moveOrbitKind(cParticleNodeBase* node, cParticleMotionRecord* record) {
    node->current() = record->mFourth;
    node->current().w = 0.0f;
    if ((moveDamped(node, record, false) & 0xFFu) == 0) return 0;
    return moveOrbit(node, record, true);
}

u32 cParticleGenerator::moveSimpleOrbitKind(cParticleNodeBase* node, cParticleMotionRecord* record) {
    node->current() = record->mFourth;
    node->current().w = 0.0f;
    if ((moveDampedSimple(node, record, false) & 0xFFu) == 0) return 0;
    return moveOrbit(node, record, false);
}

// ---- Free flight ----

KxVector3 cParticleGenerator::evalMotionDirection(const cParticleNodeBase* node, cParticleMotionRecord* record,
                                                  bool previous) {
    KxVector4 angles{};
    const cEffectCurve* curve = mMotionParam.curve(kMoveDirectionCurve, cEffectCurve::VECTOR_KEY);
    if (curve == nullptr) return {};
    const u32 time = previous ? prevCurveTime(curve, node->mAge) : curveTime(curve, node->mAge);
    if ((record->mMotionFlags & kMoveAngleCurve) != 0) {
        u32 randoms[3];
        std::memcpy(randoms, record->mCurveFactors, sizeof(randoms));
        particleEvalAngleCurve(&angles, curve, time, randoms);
    } else {
        particleEvalVectorCurve(&angles, curve, time, record->mCurveFactors);
    }
    return {angles.x, angles.y, angles.z, 0.0f};
}

f32 cParticleGenerator::evalMotionSpeed(const cParticleNodeBase* node, const cParticleMotionRecord* record) const {
    const cEffectCurve* curve = mMotionParam.curve(kMoveSpeedCurve, cEffectCurve::FLOAT_KEY);
    return curve != nullptr ? particleEvalCurve(curve, curveTime(curve, node->mAge), record->mSpeedCurveFactor)
                            : record->mSpeed;
}

u32 cParticleGenerator::beginFreeStep(cParticleNodeBase* node, cParticleMotionRecord* record, KxVector3& next) {
    const KxVector3 p = node->current();
    const KxVector3 d = moveDisplacement(record);
    if ((record->mMotionFlags & kMoveFollowCounted) != 0) {
        if (record->mCountdown == 0) record->mMotionFlags &= ~(kMoveOneShotReset | kMoveFollowFrame | kMoveFollowCounted);
        else --record->mCountdown;
    }
    next = {p.x + d.x, p.y + d.y, p.z + d.z, 0.0f};
    if (moveDot(d, d) > kMoveEpsilon) record->mDirection = d;
    u32 flags = kMoveMoved;
    if (record->mForceId != 0 && mpEffect != nullptr) {
        KxVector4 moved{next.x, next.y, next.z, 0.0f};
        flags |= mpEffect->forceHook(record->mForceId, record->mForceScale, mWindVector, moved);
        next = {moved.x, moved.y, moved.z, 0.0f};
    }
    return flags;
}

void cParticleGenerator::followMotionCurves(cParticleNodeBase* node, cParticleMotionRecord* record) {
    if ((record->mMotionFlags & kMoveDirectionFollows) != 0) {
        KxVector3 direction;
        calcParticleDirection(direction, evalMotionDirection(node, record, false), KxVector3{}, 0);
        if ((record->mMotionFlags & kMoveSpeedFollows) != 0) record->mSpeed = evalMotionSpeed(node, record);
        record->mVelocity = direction * record->mSpeed;
    } else if ((record->mMotionFlags & kMoveSpeedFollows) != 0) {
        record->mSpeed = evalMotionSpeed(node, record);
        record->mVelocity = moveNormalised(record->mVelocity) * record->mSpeed;
    }
    record->mVelocity.w = 0.0f;
    if ((record->mMotionFlags & kMoveGravityFollows) != 0) {
        if (const cEffectCurve* fall = mMotionParam.curve(kMoveGravityCurve, cEffectCurve::FLOAT_KEY)) {
            record->mFallSpeed = particleEvalCurve(fall, curveTime(fall, node->mAge), record->mGravityCurveFactor) *
                                 mAxisScale.y;
        }
    }
}

u32 cParticleGenerator::collideFreeStep(cParticleNodeBase* node, cParticleMotionRecord* record,
                                        const KxVector3& from, KxVector3& next, u32& flags) {
    const KxVector3 d = next - from;
    KxVector3 v = moveDisplacement(record);
    const u32 hit = collideParticle(node, record, from, d, next, v);
    if (((flags | hit) & 1u) != 0) return 0;
    if ((hit & kMoveHit) != 0) record->mMotionFlags &= ~(kMoveSpeedFollows | kMoveGravityFollows);
    if ((hit & kMoveBounce) != 0) {
        record->mVelocity = v;
        record->mFallSpeed = 0.0f;
    }
    flags |= hit;
    return 1;
}

u32 cParticleGenerator::moveFree(cParticleNodeBase* node, cParticleMotionRecord* record, bool damped, bool collide) {
    const u8 life = record->mLife & kMoveLifeMask;
    if (life == kMoveLifeParked) return 1;
    if (life == kMoveLifeEnded) return 0;
    const KxVector3 from = node->current();
    KxVector3 next;
    u32 flags = beginFreeStep(node, record, next);
    followMotionCurves(node, record);
    moveAdvanceFlight(record, damped);
    if (collide && life == kMoveLifeColliding && collideFreeStep(node, record, from, next, flags) == 0) return 0;
    return endFreeStep(node, record, next, flags, true);
}

u32 cParticleGenerator::moveBallistic(cParticleNodeBase* node, cParticleMotionRecord* record, bool) {
    return moveFree(node, record, false, true);
}

u32 cParticleGenerator::moveDamped(cParticleNodeBase* node, cParticleMotionRecord* record, bool collide) {
    return moveFree(node, record, true, collide);
}

u32 cParticleGenerator::moveBallisticSimple(cParticleNodeBase* node, cParticleMotionRecord* record, bool) {
    return moveSimple(node, record, false);
}

u32 cParticleGenerator::moveDampedSimple(cParticleNodeBase* node, cParticleMotionRecord* record, bool) {
    return moveSimple(node, record, true);
}

void cParticleGenerator::finishMotionStep(cParticleNodeBase* node, cParticleMotionRecord* record) {
    const KxVector3 d = moveDisplacement(record);
    if (moveDot(d, d) > kMoveEpsilon) record->mDirection = d;
    if ((record->mMotionFlags & kMoveOneShotReset) != 0) {
        record->mMotionFlags &= ~kMoveOneShotReset;
        node->mFlags |= 0x980u;
    } else if ((record->mMotionFlags & kMoveFollowFrame) != 0) {
        const KxVector3 f = frameDisplacement();
        node->mPos[0] = node->mPos[0] + f;
        node->mPos[1] = node->mPos[1] + f;
        node->mPos[0].w = node->mPos[1].w = 0.0f;
        node->mFlags |= 0x980u;
    } else {
        node->mFlags |= kMoveMoved;
    }
}

// ---- Orbit ----

u32 cParticleGenerator::moveOrbit(cParticleNodeBase* node, cParticleMotionRecord* record, bool collide) {
    const u8 life = record->mLife & kMoveLifeMask;
    record->mFourth = node->current();
    record->mFourth.w = 0.0f;
    record->mAngles = record->mAngles + record->mTail;
    record->mAngles.w = 0.0f;
    record->mTail.x *= mMotionParam.f32At(kMoveSpinDamping);
    record->mTail.y *= mMotionParam.f32At(kMoveSpinDamping + 4);
    record->mTail.z *= mMotionParam.f32At(kMoveSpinDamping + 8);
    record->mOrbitRadius += record->mOrbitRadiusSpeed;
    record->mOrbitRadiusSpeed *= mMotionParam.f32At(kMoveRadiusDamping);
    record->mOrbitAngle += record->mOrbitAngleSpeed;
    record->mOrbitAngleSpeed *= mMotionParam.f32At(kMoveAngleDamping);
    KxVector3 next;
    const KxVector3 scale{mAxisScale.x, mAxisScale.y, mAxisScale.z, 0.0f};
    const u32 order = mFlags3 & 0xFu;
    if ((mMotionParam.u8At(kMoveOrbitAlign) & 8u) != 0) {
        particleOrbitPositionAligned(next, *record, scale, order, mFlags3 >> 4 & 0xFu);
    } else {
        particleOrbitPosition(next, *record, scale, order);
    }
    if (collide && life == kMoveLifeColliding) {
        const KxVector3 from = node->previous();
        KxVector3 v = moveDisplacement(record);
        const u32 hit = collideParticle(node, record, from, next - from, next, v);
        if ((hit & 1u) != 0) return 0;
        if ((hit & kMoveHit) != 0) record->mMotionFlags &= ~(kMoveSpeedFollows | kMoveGravityFollows);
        node->mFlags |= hit & 0xFFFFu;
    }
    node->current() = next;
    return 1;
}

// ---- The local kind ----

u32 cParticleGenerator::moveLocal(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh) {
    const KxVector3 from = node->current();
    const cParticlePlacement placement = record->getLocalPlacement();
    KxVector3 next;
    const rEffectStrip* strip = particleEntryStrip(mpEntry, rEffectList::SLOT_EMIT_STRIP);
    if (strip != nullptr) {
        KxVector3 point;
        KxVector3 direction;
        if (!sampleCommonStrip(*strip, placement, record->getLocalOffset(), point, direction)) {
            next = placeThroughFrame(point);
        } else {
            next = point;
            node->mFlags |= 0x100u;
        }
        record->mDirection = direction;
        node->mFlags |= 0x80u;
    } else {
        next = placeThroughFrame(record->getLocalOffset());
        if ((placement.mWord & kMoveLocalDirection) != 0) node->mFlags |= 0x80u;
    }
    node->mPos[0] = node->mPos[1] = next;
    if (refresh) {
        node->mFlags |= kMoveHistoryReset;
        return 1;
    }
    if ((record->mLife & kMoveLifeMask) == kMoveLifeColliding) {
        KxVector3 moved = next;
        KxVector3 v{};
        const u32 hit = collideParticle(node, record, from, next - from, moved, v);
        if ((hit & 1u) != 0) return 0;
        node->mFlags |= hit & 0xFFFFu;
    }
    return 1;
}

// ---- Guided kinds ----

void cParticleGenerator::releaseParticle(cParticleNodeBase* node, cParticleMotionRecord* record,
                                         const KxVector3& displacement) {
    const KxVector3 u = moveNormalised(displacement);
    if (const cEffectCurve* curve = mMotionParam.curve(kMoveSpeedCurve, cEffectCurve::FLOAT_KEY)) {
        record->mSpeedCurveFactor = effectRandomFloat(mRandomCounter);
        record->mSpeed = particleEvalCurve(curve, curveTime(curve, node->mAge), record->mSpeedCurveFactor);
        if (s32(curve->header()) >= 0) record->mMotionFlags |= kMoveSpeedFollows;
    } else {
        const u8 mode = mMotionParam.u8At(kMoveEndWord);
        if (mode == 1) record->mSpeed = std::sqrt(moveDot(displacement, displacement));
        else if (mode == 2) record->mSpeed = effectRandomFloat(mRandomCounter, mMotionParam.f32At(kMoveReleaseSpeed), mMotionParam.f32At(kMoveReleaseSpeed + 4));
        else record->mSpeed = 0.0f;
    }
    const f32 a = effectRandomFloat(mRandomCounter, mMotionParam.f32At(kMoveReleaseAcceleration),
                                    mMotionParam.f32At(kMoveReleaseAcceleration + 4));
    record->mDamping = a;
    const f32 coef = mpEffect != nullptr ? mpEffect->mGravityCoef : 1.0f;
    const f32 yScale = mpJoint != nullptr ? mpJoint->mWorldScale.y : 1.0f;
    record->mGravity = effectRandomFloat(mRandomCounter, mMotionParam.f32At(kMoveReleaseGravity),
                                         mMotionParam.f32At(kMoveReleaseGravity + 4)) *
                       coef * ((record->mLife & kMoveLifeGravityScaled) != 0 ? yScale : 1.0f);
    record->mFallSpeed = 0.0f;
    if (const cEffectCurve* fall = mMotionParam.curve(kMoveGravityCurve, cEffectCurve::FLOAT_KEY)) {
        record->mGravityCurveFactor = effectRandomFloat(mRandomCounter);
        record->mFallSpeed = particleEvalCurve(fall, curveTime(fall, node->mAge), record->mGravityCurveFactor) * yScale;
        if (s32(fall->header()) >= 0) record->mMotionFlags |= kMoveGravityFollows;
    }
    record->mVelocity = u * record->mSpeed;
    record->mFourth = u * a;
    record->mVelocity.w = record->mFourth.w = 0.0f;
    record->mMotionFlags &= ~kMoveGuided;
}

void cParticleGenerator::advanceStripDistance(cParticleMotionRecord* record, u32 slot) {
    const u32 other = slot ^ 1u;
    const u16 flags = record->mMotionFlags;
    if ((flags & (kMoveEaseForward | kMoveEaseBackward)) == 0) {
        record->mDistance[slot] = record->mDistance[other] + record->mSpeed;
        return;
    }
    const u32 n = record->getEaseSteps();
    u32 k = record->getEaseStep();
    const bool looping = (mMotionParam.u32At(kMovePathWord) & 1u << 11) != 0;
    const bool forward = (flags & kMoveEaseForward) != 0;
    if (looping) k = forward ? (k + 1 < n ? k + 1 : 0) : (k > 1 ? k - 1 : n);
    else k = forward ? (k + 1 < n ? k + 1 : n) : (k > 0 ? k - 1 : 0);
    const f32 t = n != 0 ? f32(k) / f32(n) : 0.0f;
    const KxEaseCurve ease{mMotionParam.f32At(kMoveEase), mMotionParam.f32At(kMoveEase + 4)};
    record->mDistance[slot] = ease.evaluate(t) * pathLength();
    record->setEaseStep(u16(k));
}

u32 cParticleGenerator::guidedPosition(u32 kind, cParticleNodeBase* node, cParticleMotionRecord* record,
                                       KxVector3& out, u32 slot, bool previousTime) {
    switch (kind) {
        case 3: return stripPathPosition(record, out, slot);
        case 4: return chainPosition(record, out, slot, (mFlags3 >> (previousTime ? 9 : 8)) & 1u);
        case 6: return axisPosition(record, out, slot);
        default: break;
    }
    bool ended = false;
    const KxVector3 shape = evalShapeValue(node, record, previousTime, ended);
    curveOffsetPosition(record, shape, out);
    return ended ? kMovePathEnd : 0;
}

KxVector3 cParticleGenerator::evalShapeValue(const cParticleNodeBase* node, const cParticleMotionRecord* record,
                                             bool previousTime, bool& ended) const {
    ended = false;
    const cEffectCurve* curve = mMotionParam.curve32(kMoveShapeCurve, cEffectCurve::VECTOR_KEY);
    if (curve == nullptr) return {};
    const u32 time = previousTime ? prevCurveTime(curve, node->mAge) : curveTime(curve, node->mAge);
    KxVector4 value{};
    const f32 factors[3] = {record->mTail.x, record->mTail.y, record->mTail.z};
    u32 state = 0;
    particleEvalVectorCurve(&value, curve, time, factors, &state);
    ended = !curve->isLoop() && state == EFFECT_KEY_ENDED;
    return {value.x, value.y, value.z, 0.0f};
}

u32 cParticleGenerator::moveGuided(u32 kind, cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh) {
    const u8 life = record->mLife & kMoveLifeMask;
    if (life == kMoveLifeParked) return 1;
    if (life == kMoveLifeEnded) return 0;
    if ((record->mMotionFlags & kMoveGuided) == 0) {
        if (!refresh) return moveBallistic(node, record, false);
        finishMotionStep(node, record);
        return 1;
    }
    const u32 current = moveSlotOf(node, cParticleNodeBase::FLAG_CURRENT_SLOT);
    const u32 previous = moveSlotOf(node, cParticleNodeBase::FLAG_PREVIOUS_SLOT);
    KxVector3 q = node->previous();
    q.w = 0.0f;
    const bool rebase = (mpJoint != nullptr && (mpJoint->mFlags & cEffectJoint::FLAG_PER_FRAME) != 0) ||
                        (mKindFlags & kMoveKindRebase) != 0;
    // Kind 4's shorter record keeps its angles in the fourth vector.
    KxVector3& angles = kind == 4 ? record->mFourth : record->mAngles;
    if (rebase) {
        const KxVector3 kept = angles;
        if ((record->mMotionFlags & kMoveDirectionFollows) != 0) angles = evalMotionDirection(node, record, true);
        guidedPosition(kind, node, record, q, previous, true);
        angles = kept;
    }
    // A kind without its data answers no position: the particle keeps its place.
    KxVector3 next = node->current();
    u32 result;
    if (refresh) {
        result = guidedPosition(kind, node, record, next, current, false) | kMoveHistoryReset;
    } else {
        if ((record->mMotionFlags & kMoveDirectionFollows) != 0) angles = evalMotionDirection(node, record, false);
        if ((record->mMotionFlags & kMoveSpeedFollows) != 0) record->mSpeed = evalMotionSpeed(node, record);
        if (kind == 4 || kind == 6) {
            record->mDistance[current] = record->mDistance[previous] + record->mSpeed;
            record->mSpeed += record->mDamping;
        } else if (kind == 3) {
            advanceStripDistance(record, current);
            record->pathParam()[current] = record->mSpeed < 0.0f ? 0.0f : record->pathParam()[previous];
            record->mSpeed += record->mDamping;
        }
        result = guidedPosition(kind, node, record, next, current, false);
        const bool tested = (mMotionParam.sub(6).u8At(kMoveCollisionFlags) & 8u) == 0;
        if (life == kMoveLifeColliding && tested) {
            KxVector3 v{};
            const u32 hit = collideParticle(node, record, q, next - q, next, v);
            if ((hit & 1u) != 0) return 0;
            if ((hit & kMoveHit) != 0) record->mMotionFlags &= ~(kMoveSpeedFollows | kMoveGravityFollows);
            result |= hit;
        }
        const u32 endWord = mMotionParam.u32At(kMoveEndWord);
        if ((result & kMovePathEnd) != 0) {
            if ((endWord & 1u << 9) != 0) return 0;
            if ((endWord & 1u << 10) != 0) result |= kMoveEndFlag;
        }
        if ((endWord & 0xFFu) != 0) {
            if ((result & kMovePathEnd) != 0 && (endWord & 1u << 8) != 0) record->mCountdown = 0;
            if (record->mCountdown != 0) --record->mCountdown;
            else releaseParticle(node, record, next - q);
        }
    }
    if (rebase) node->previous() = q;
    node->current() = next;
    const KxVector3 d = next - q;
    if (moveDot(d, d) > kMoveEpsilon) record->mDirection = d;
    node->mFlags |= (result | kMoveMoved) & 0xFFFFu;
    return 1;
}

u32 cParticleGenerator::moveStripPath(cParticleNodeBase* n, cParticleMotionRecord* r, bool refresh) { return moveGuided(3, n, r, refresh); }
u32 cParticleGenerator::moveChain(cParticleNodeBase* n, cParticleMotionRecord* r, bool refresh) { return moveGuided(4, n, r, refresh); }
u32 cParticleGenerator::moveCurveOffset(cParticleNodeBase* n, cParticleMotionRecord* r, bool refresh) { return moveGuided(5, n, r, refresh); }
u32 cParticleGenerator::moveAxis(cParticleNodeBase* n, cParticleMotionRecord* r, bool refresh) { return moveGuided(6, n, r, refresh); }

// ---- Kind data ----

u32 cParticleGenerator::updateKindData(bool refresh) {
    if (mpKindData == nullptr) return 0;
    const bool first = (mFlags3 & FLAGS3_KIND_DATA) == 0;
    mFlags3 |= FLAGS3_KIND_DATA;
    // Declared kind 3 keeps its arc-length table up to date; kind 4 lays
    // out its chain first and steps it later, never on a refresh.
    const u32 kind = getDeclaredMotionKind();
    if (kind == 3) return buildPathTable(first || refresh) ? 1 : 0;
    if (kind == 4 && first) setupKindChain();
    else if (kind == 4 && !refresh) stepKindChain();
    return 1;
}
