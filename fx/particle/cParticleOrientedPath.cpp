// The oriented-point path (type 5): a state at the start of the node's
// extra area, by the sub-type in bits 28-31 of the path word: a strand
// with two driving directions and a length (0), a frame with a direction
// and orientation angles (1), the frame with a drifting offset (2) and
// the shape point alone (3). Sub-types 4-15 keep no state.
#include <algorithm>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cParticleOrientedPath.h"
#include "fx/particle/effectRandomTables.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr u32 kOrientedStrand = 0;
constexpr u32 kOrientedFrame = 1;
constexpr u32 kOrientedDrift = 2;
constexpr u32 kOrientedShape = 3;
// The type block's rotation flag byte: spin, with a random sign.
constexpr u8 kOrientedSpin = 1u << 7;
constexpr u8 kOrientedSignedSpin = 1u << 0;

// Sub-types 1 and 2 and the shape point of 3: path block fields.
constexpr u32 kOrientedShapeType = 24;
constexpr u32 kOrientedShapeParam = 28;
constexpr u32 kOrientedAngles = 32;
constexpr u32 kOrientedSpeeds = 56;
constexpr u32 kOrientedModes = 80;
constexpr u32 kOrientedRotationCurve = 84;
constexpr u32 kOrientedValue = 88;
constexpr u32 kOrientedRotationDecay = 104;
constexpr u32 kOrientedNeverParticle = 6;
// Sub-type 2.
constexpr u32 kOrientedDriftValues = 112;
constexpr u32 kOrientedDriftCountdown = 136;
constexpr u32 kOrientedDriftCurve = 140;
constexpr u32 kOrientedDriftRanges = 144;
constexpr u32 kOrientedDriftRateRanges = 168;
constexpr u32 kOrientedDriftNoCountdown = 1u << 26;

// Sub-type 0: path block fields.
constexpr u32 kStrandFlags = 0;
constexpr u32 kStrandCopied = 2;
constexpr u32 kStrandAxes = 4;
constexpr u32 kStrandLength = 8;
constexpr u32 kStrandLengthRate = 16;
constexpr u32 kStrandStretch = 32;
constexpr u32 kStrandFirstAngles = 56;
constexpr u32 kStrandSecondAngles = 80;
constexpr u32 kStrandFirstSegment = 104;
constexpr u32 kStrandSecondSegment = 112;
constexpr u32 kStrandLengthDecay = 128;
constexpr u32 kStrandLengthCurve = 132;
constexpr u32 kStrandFirstCurve = 136;
constexpr u32 kStrandSecondCurve = 140;
constexpr u32 kStrandCount = 144;
constexpr u32 kStrandSmoothing = 148;
constexpr u32 kStrandDistanceOffset = 152;
constexpr u32 kStrandShape = 160;
constexpr u32 kStrandShapeType = 184;
constexpr u32 kStrandShapeParam = 188;
constexpr u32 kStrandModes = 188;
// Path flags.
constexpr u32 kStrandFirstScaledOnly = 1u << 0;
constexpr u32 kStrandSecondScaledOnly = 1u << 1;
constexpr u32 kStrandFirstFromParticle = 1u << 2;
constexpr u32 kStrandSecondFromParticle = 1u << 3;
constexpr u32 kStrandSegmentValues = 1u << 4;
// The word at +188: the count clears the first (16) or second (17) direction; distance mode (18).
constexpr u32 kStrandCountFirst = 1u << 16;
constexpr u32 kStrandCountSecond = 1u << 17;
constexpr u32 kStrandDistanceMode = 1u << 18;
// Strand flags.
constexpr u16 kStrandRate = cOrientedStrandState::RATE;
constexpr u16 kStrandCurve = cOrientedStrandState::CURVE;
constexpr u16 kStrandFirstLifeCurve = cOrientedStrandState::FIRST_LIFE_CURVE;
constexpr u16 kStrandSecondLifeCurve = cOrientedStrandState::SECOND_LIFE_CURVE;
constexpr u16 kStrandFirstLive = cOrientedStrandState::FIRST_LIVE;
constexpr u16 kStrandSecondLive = cOrientedStrandState::SECOND_LIVE;

u32 orientedSlot(const cParticleNodeBase* node) {
    return (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
}
u32 orientedPreviousSlot(const cParticleNodeBase* node) {
    return (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
}

KxVector3 orientedScaled(const KxVector3& v, const KxVector3& scale) {
    return {v.x * scale.x, v.y * scale.y, v.z * scale.z, 0.0f};
}

// Six floats of a block from `at` (zeros past its end).
void orientedRanges(const cEffectBlock& block, u32 at, f32 (&out)[6]) {
    for (u32 i = 0; i < 6; ++i) out[i] = block.f32At(at + 4 * i);
}

}  // namespace

void* cParticleGenerator::orientedState(cParticlePathNode* node) const { return pathList(node, 0); }

KxVector3 cParticleGenerator::orientedShapePoint(cParticlePathNode* node, const cEffectBlock& shape, u32 typeAt,
                                                 u32 paramAt) {
    f32 b[6];
    orientedRanges(shape, 0, b);
    KxVector3 out;
    return emissionShapeOffset(out, node->mSerial, shape.u32At(typeAt), shape.u16At(paramAt), b, nullptr);
}

void cParticleGenerator::initPathOriented(cParticlePathNode* node, const cEffectBlock& path) {
    node->mMode |= NODE_CHAIN_RESET;
    const u32 sub = node->mPath >> 28;
    if (sub == kOrientedStrand) {
        initPathStrand(node, path);
    } else if (sub == kOrientedFrame) {
        initPathFrame(node, path);
    } else if (sub == kOrientedDrift) {
        initPathFrameDrift(node, path);
    } else if (sub == kOrientedShape) {
        auto* state = static_cast<KxVector3*>(orientedState(node));
        *state = orientedShapePoint(node, path, kOrientedShapeType, kOrientedShapeParam);
    }
}

void cParticleGenerator::updatePathOriented(cParticlePathNode* node, const cEffectBlock& path) {
    if (mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_CHAIN_RESET) != 0) {
        node->mMode |= NODE_CHAIN_RESET;
    }
    const u32 sub = node->mPath >> 28;
    if (sub == kOrientedStrand) updatePathStrand(node, path);
    else if (sub == kOrientedFrame) updatePathFrame(node, path);
    else if (sub == kOrientedDrift) updatePathFrameDrift(node, path);
}

// ---- Frame (sub-types 1 and 2) ----

bool cParticleGenerator::frameFromParticle(cParticlePathNode* node, const cEffectBlock& path, KxVector3& world,
                                           KxVector3& angles) const {
    const u32 mode = path.u32At(kOrientedModes) >> 8 & 0xFu;
    if (mode == kOrientedNeverParticle || (node->mFlags & cParticleNodeBase::FLAG_HAS_DIRECTION) == 0) return false;
    const KxVector3 d = pathDirection(node);
    KxVector3 local = d;
    if ((node->mFlags & cParticleNodeBase::FLAG_PLACED) != 0) {
        world = orientedScaled(d, jointScaleVector());
        local = particleRowsRotate(d, kxInverseOrIdentity(mMatrix)).normalized();
    } else {
        world = particleRowsRotate(d, mMatrix);
    }
    KxVector3 axis;
    effectAxisVector(axis, mFlags2 >> 20 & 0xFu);
    effectQuaternionToEuler(angles, effectShortestArc(axis, local), mFlags2 >> 16 & 0xFu);
    return true;
}

KxVector3 cParticleGenerator::frameDirectionOf(const KxVector3& angles) const {
    KxVector3 local;
    effectRotateAxis(local, angles, mFlags2 >> 16 & 0xFu, mFlags2 >> 20 & 0xFu);
    return particleRowsRotate(local, mMatrix);
}

void cParticleGenerator::initPathFrame(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cOrientedFrameState*>(orientedState(node));
    f32 angleRanges[6], speedRanges[6];
    orientedRanges(path, kOrientedAngles, angleRanges);
    orientedRanges(path, kOrientedSpeeds, speedRanges);
    KxVector3 world;
    if (frameFromParticle(node, path, world, state->mAngles)) {
        state->mAngularSpeed = {};
        if ((mTypeExtra & kOrientedSpin) != 0) {
            const f32 sign = (mTypeExtra & kOrientedSignedSpin) != 0 && (effectRandomInteger(mRandomCounter2) & 1u) != 0
                                 ? -1.0f
                                 : 1.0f;
            for (u32 i = 0; i < 3; ++i) {
                (&state->mAngularSpeed.x)[i] =
                    sign * effectRandomFloat(mRandomCounter2, speedRanges[2 * i], speedRanges[2 * i + 1]);
            }
            node->mMode |= NODE_SPIN;
        }
    } else {
        initRotationPair(node, state->mAngles, state->mAngularSpeed, angleRanges, speedRanges,
                         path.u32At(kOrientedRotationCurve));
        world = frameDirectionOf(state->mAngles);
    }
    state->mDirection[0] = state->mDirection[1] = world;
    state->mModeNibble = u8(path.u32At(kOrientedModes) >> 12 & 0xFu);
    state->mFlags = 0;
    state->mValue = effectRandomFloat(mRandomCounter2, path.f32At(kOrientedValue), path.f32At(kOrientedValue + 4));
    state->mShapePoint = orientedShapePoint(node, path, kOrientedShapeType, kOrientedShapeParam);
}

void cParticleGenerator::updatePathFrame(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cOrientedFrameState*>(orientedState(node));
    KxVector3& direction = state->mDirection[orientedSlot(node)];
    if (frameFromParticle(node, path, direction, state->mAngles)) return;
    if ((node->mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) == 0) return;
    const KxVector3 previous = state->mAngles;
    updateRotationVector(node, state->mAngles, previous, &state->mAngularSpeed.x, path.u32At(kOrientedRotationCurve),
                         path.f32At(kOrientedRotationDecay));
    direction = frameDirectionOf(state->mAngles);
}

void cParticleGenerator::drawDriftCountdown(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cOrientedDriftState*>(orientedState(node));
    state->mCountdown = effectDrawInteger(path.u16At(kOrientedDriftCountdown), path.u16At(kOrientedDriftCountdown + 2),
                                          effectRandomInteger(mRandomCounter2));
    state->mFlags |= 1u;
}

void cParticleGenerator::initPathFrameDrift(cParticlePathNode* node, const cEffectBlock& path) {
    initPathFrame(node, path);
    auto* state = static_cast<cOrientedDriftState*>(orientedState(node));
    for (u32 i = 0; i < 3; ++i) {
        state->mValues[i] = effectRandomFloat(mRandomCounter2, path.f32At(kOrientedDriftValues + 8 * i),
                                              path.f32At(kOrientedDriftValues + 8 * i + 4));
    }
    state->mSeed = mRandomCounter;
    drawDriftCountdown(node, path);
    f32 ranges[6], rates[6];
    orientedRanges(path, kOrientedDriftRanges, ranges);
    orientedRanges(path, kOrientedDriftRateRanges, rates);
    KxVector3 offset, rate;
    initVectorPair(node, offset, rate, ranges, rates, path.u32At(kOrientedDriftCurve));
    state->mOffset[0] = state->mOffset[1] = offset;
    state->mOffsetRate[0] = rate.x, state->mOffsetRate[1] = rate.y, state->mOffsetRate[2] = rate.z;
}

void cParticleGenerator::updatePathFrameDrift(cParticlePathNode* node, const cEffectBlock& path) {
    updatePathFrame(node, path);
    auto* state = static_cast<cOrientedDriftState*>(orientedState(node));
    if ((path.u32At(kOrientedModes) & kOrientedDriftNoCountdown) == 0) {
        if (state->mCountdown != 0) --state->mCountdown;
        else drawDriftCountdown(node, path);
    }
    const cEffectCurve* curve = (node->mMode & NODE_VECTOR_CURVE) != 0
                                    ? mDrawParam.curveAt(path.u32At(kOrientedDriftCurve), cEffectCurve::VECTOR_KEY)
                                    : nullptr;
    stepPathVector(node, state->mOffset, curve, state->mOffsetRate);
}

// ---- Strand (sub-type 0) ----

// The axis of a strand direction turned by Euler angles: the first in the
// generator's path order and axis, the second in the path block's.
void cParticleGenerator::strandTurnAxis(KxVector3& out, const KxVector3& angles, const cEffectBlock& path,
                                        bool second) const {
    const u32 axes = path.u32At(kStrandAxes);
    if (second) effectRotateAxis(out, angles, axes >> 12 & 0xFu, axes >> 8 & 0xFu);
    else effectRotateAxis(out, angles, mFlags2 >> 16 & 0xFu, mFlags2 >> 20 & 0xFu);
}

// One of the strand's two directions by the birth rule: the particle's
// direction, a vector curve (three draws as factors, kept when it runs
// over the life) or the angle ranges, turned onto the axis; stored
// unscaled, then scaled or turned into the world.
void cParticleGenerator::initStrandDirection(cParticlePathNode* node, const cEffectBlock& path, bool second) {
    auto* state = static_cast<cOrientedStrandState*>(orientedState(node));
    const u32 flags = path.u32At(kStrandFlags);
    const u32 fromBit = second ? kStrandSecondFromParticle : kStrandFirstFromParticle;
    KxVector3& stored = second ? state->mSecondStored : state->mFirstStored;
    if ((node->mFlags & cParticleNodeBase::FLAG_HAS_DIRECTION) != 0 && (flags & fromBit) != 0) {
        stored = pathDirection(node);
    } else {
        const u32 curveAt = path.u32At(second ? kStrandSecondCurve : kStrandFirstCurve);
        const cEffectCurve* curve = curveAt != 0 ? mDrawParam.curveAt(curveAt, cEffectCurve::VECTOR_KEY) : nullptr;
        KxVector3 angles;
        if (curve != nullptr) {
            const f32 z = effectRandomFloat(mRandomCounter2);
            const f32 y = effectRandomFloat(mRandomCounter2);
            const f32 x = effectRandomFloat(mRandomCounter2);
            const f32 factors[3] = {x, y, z};
            KxVector4 out{};
            particleEvalVectorCurve(&out, curve, curveTime(curve, node->mAge), factors);
            angles = {out.x, out.y, out.z, 0.0f};
            if (!curve->isEvaluatedOnce()) {
                f32* kept = second ? state->mSecondFactors : state->mFirstFactors;
                kept[0] = x, kept[1] = y, kept[2] = z;
                state->mStrandFlags |= second ? kStrandSecondLifeCurve : kStrandFirstLifeCurve;
            }
        } else {
            const u32 at = second ? kStrandSecondAngles : kStrandFirstAngles;
            f32 ranges[6];
            orientedRanges(path, at, ranges);
            for (u32 i = 0; i < 3; ++i) {
                (&angles.x)[i] = effectRandomFloat(mRandomCounter2, ranges[2 * i], ranges[2 * i + 1]);
            }
            angles.w = 0.0f;
        }
        strandTurnAxis(stored, angles, path, second);
    }
    stored.w = 0.0f;
    const KxVector3 world = strandWorldDirection(node, path, second);
    (second ? state->mSecond : state->mFirst)[0] = (second ? state->mSecond : state->mFirst)[1] = world;
}

// The stored direction in the world: the particle's own scaled by the joint
// scale when it is in world space, else scaled only or turned by the frame
// (the generator frame for the first direction, the joint's second matrix
// for the second).
KxVector3 cParticleGenerator::strandWorldDirection(cParticlePathNode* node, const cEffectBlock& path,
                                                   bool second) const {
    auto* state = static_cast<const cOrientedStrandState*>(orientedState(node));
    const u32 flags = path.u32At(kStrandFlags);
    const KxVector3& stored = second ? state->mSecondStored : state->mFirstStored;
    const bool fromParticle = (node->mFlags & cParticleNodeBase::FLAG_HAS_DIRECTION) != 0 &&
                              (flags & (second ? kStrandSecondFromParticle : kStrandFirstFromParticle)) != 0;
    const bool scaledOnly = (flags & (second ? kStrandSecondScaledOnly : kStrandFirstScaledOnly)) != 0;
    if ((fromParticle && (node->mFlags & cParticleNodeBase::FLAG_PLACED) != 0) || scaledOnly) {
        return orientedScaled(stored, jointScaleVector());
    }
    if (!second) return particleRowsRotate(stored, mMatrix);
    return particleRowsRotate(stored, mpJoint != nullptr ? mpJoint->mWorld2 : KxMatrix44::identity());
}

f32 cParticleGenerator::strandDistance(cParticlePathNode* node) const {
    const auto* state = static_cast<const cOrientedStrandState*>(orientedState(node));
    const KxMatrix44 second = mpJoint != nullptr ? mpJoint->mWorld2 : KxMatrix44::identity();
    return (node->current() - kxTransformPoint(state->mShapePoint, second)).length();
}

void cParticleGenerator::initPathStrand(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cOrientedStrandState*>(orientedState(node));
    *state = {};
    state->mStrandFlags = kStrandFirstLive | kStrandSecondLive;
    state->mCopied = path.u16At(kStrandCopied);
    const u32 modes = path.u32At(kStrandModes);
    if ((modes & (kStrandCountFirst | kStrandCountSecond)) != 0) {
        state->mCount = u16(effectDrawInteger(path.u16At(kStrandCount), path.u16At(kStrandCount + 2),
                                              effectRandomInteger(mRandomCounter2)));
        if (state->mCount == 0) switchOffStrandDirection(node, modes);
    }
    state->mShapePoint = orientedShapePoint(node, path.view(kStrandShape), kStrandShapeType - kStrandShape,
                                            kStrandShapeParam - kStrandShape);
    initStrandLength(node, path);
    f32 stretch[6];
    orientedRanges(path, kStrandStretch, stretch);
    for (u32 i = 0; i < 3; ++i) {
        state->mStretch[i] = effectRandomFloat(mRandomCounter2, stretch[2 * i], stretch[2 * i + 1]);
    }
    if ((path.u32At(kStrandFlags) & kStrandSegmentValues) != 0) {
        const u32 n = node->getPointCount();
        state->mSegment[0] = effectRandomFloat(mRandomCounter2, path.f32At(kStrandFirstSegment),
                                               path.f32At(kStrandFirstSegment + 4));
        // A strand of one point has no segment to share the second value over.
        const f32 second = effectRandomFloat(mRandomCounter2, path.f32At(kStrandSecondSegment),
                                             path.f32At(kStrandSecondSegment + 4));
        state->mSegment[1] = n > 1 ? second / f32(n - 1) : 0.0f;
    }
    initStrandDirection(node, path, false);
    initStrandDirection(node, path, true);
}

void cParticleGenerator::initStrandLength(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cOrientedStrandState*>(orientedState(node));
    if ((path.u32At(kStrandModes) & kStrandDistanceMode) != 0) {
        state->mLengthRate = effectRandomFloat(mRandomCounter2, path.f32At(kStrandDistanceOffset),
                                               path.f32At(kStrandDistanceOffset + 4));
        state->mLength[0] = state->mLength[1] = strandDistance(node) + state->mLengthRate;
        const u32 u = effectDrawInteger(path.u16At(kStrandSmoothing), path.u16At(kStrandSmoothing + 2),
                                        effectRandomInteger(mRandomCounter2));
        state->mSmoothing = 1.0f / f32(u + 1);
        return;
    }
    const cEffectCurve* curve = mDrawParam.curveAt(path.u16At(kStrandLengthCurve), cEffectCurve::FLOAT_KEY);
    f32 length;
    if (curve != nullptr) {
        const f32 r = effectRandomFloat(mRandomCounter2);
        length = std::max(particleEvalCurve(curve, curveTime(curve, node->mAge), r), 0.0f);
        if (!curve->isEvaluatedOnce()) {
            state->mLengthRate = r;
            state->mStrandFlags |= kStrandCurve;
            state->mLength[0] = state->mLength[1] = length;
            return;
        }
    } else {
        length = std::max(effectRandomFloat(mRandomCounter2, path.f32At(kStrandLength), path.f32At(kStrandLength + 4)),
                          0.0f);
    }
    state->mLength[0] = state->mLength[1] = length;
    state->mLengthRate =
        effectRandomFloat(mRandomCounter2, path.f32At(kStrandLengthRate), path.f32At(kStrandLengthRate + 4));
    if (state->mLengthRate != 0.0f) state->mStrandFlags |= kStrandRate;
}

void cParticleGenerator::switchOffStrandDirection(cParticlePathNode* node, u32 modes) {
    auto* state = static_cast<cOrientedStrandState*>(orientedState(node));
    state->mStrandFlags &= (modes & kStrandCountFirst) != 0 ? u16(~kStrandFirstLive) : u16(~kStrandSecondLive);
}

void cParticleGenerator::updatePathStrand(cParticlePathNode* node, const cEffectBlock& path) {
    auto* state = static_cast<cOrientedStrandState*>(orientedState(node));
    const u32 modes = path.u32At(kStrandModes);
    if ((modes & (kStrandCountFirst | kStrandCountSecond)) != 0) {
        if (state->mCount != 0) --state->mCount;
        else switchOffStrandDirection(node, modes);
    }
    const u32 current = orientedSlot(node);
    const f32 previous = state->mLength[orientedPreviousSlot(node)];
    const u16 live = kStrandFirstLive | kStrandSecondLive;
    if ((modes & kStrandDistanceMode) != 0 && (state->mStrandFlags & live) == live) {
        const f32 target = strandDistance(node) + state->mLengthRate;
        const u32 n = node->getPointCount();
        const f32 step = n > 1 ? target / f32(n - 1) : target;
        const f32 change = target - previous;
        state->mLength[current] = std::abs(change) >= step ? previous + change * state->mSmoothing : target;
    } else if ((state->mStrandFlags & kStrandCurve) != 0) {
        const cEffectCurve* curve = mDrawParam.curveAt(path.u16At(kStrandLengthCurve), cEffectCurve::FLOAT_KEY);
        const f32 v = curve != nullptr ? particleEvalCurve(curve, curveTime(curve, node->mAge), state->mLengthRate)
                                       : previous;
        state->mLength[current] = std::max(v, 0.0f);
    } else if ((state->mStrandFlags & kStrandRate) != 0) {
        state->mLength[current] = std::max(previous + state->mLengthRate, 0.0f);
        state->mLengthRate *= path.f32At(kStrandLengthDecay);
    } else {
        state->mLength[current] = previous;
    }
    if ((state->mStrandFlags & kStrandFirstLive) != 0) stepStrandDirection(node, path, false);
    if ((state->mStrandFlags & kStrandSecondLive) != 0) stepStrandDirection(node, path, true);
}

// A live direction rebuilt into the current slot by the birth rule: the
// particle's direction, the per-life curve with its stored factors, or the
// stored direction.
void cParticleGenerator::stepStrandDirection(cParticlePathNode* node, const cEffectBlock& path, bool second) {
    auto* state = static_cast<cOrientedStrandState*>(orientedState(node));
    const u32 flags = path.u32At(kStrandFlags);
    KxVector3& stored = second ? state->mSecondStored : state->mFirstStored;
    if ((node->mFlags & cParticleNodeBase::FLAG_HAS_DIRECTION) != 0 &&
        (flags & (second ? kStrandSecondFromParticle : kStrandFirstFromParticle)) != 0) {
        stored = pathDirection(node);
    } else if ((state->mStrandFlags & (second ? kStrandSecondLifeCurve : kStrandFirstLifeCurve)) != 0) {
        const u32 curveAt = path.u32At(second ? kStrandSecondCurve : kStrandFirstCurve);
        if (const cEffectCurve* curve = mDrawParam.curveAt(curveAt, cEffectCurve::VECTOR_KEY)) {
            KxVector4 out{};
            particleEvalVectorCurve(&out, curve, curveTime(curve, node->mAge),
                                    second ? state->mSecondFactors : state->mFirstFactors);
            strandTurnAxis(stored, {out.x, out.y, out.z, 0.0f}, path, second);
        }
    }
    stored.w = 0.0f;
    (second ? state->mSecond : state->mFirst)[orientedSlot(node)] = strandWorldDirection(node, path, second);
}
