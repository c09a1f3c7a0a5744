// The strand drivers of the generator: the set-up draws a strand's
// length and physical values, works out its one or two driving directions
// in the strand's frame and lays the first points; the step follows the
// anchor, the length and the directions and runs the strand kernels.
// Generator strands (the kind data of motion kind 4) read the motion
// block's curves and the first random counter; every other strand the type
// block's and the second counter.
#include <cmath>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleStrandState.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/effectRandomTables.h"

namespace {

// Parameter block fields.
constexpr u32 kChainFlags = 0;
constexpr u32 kChainAxes = 4;
constexpr u32 kChainLength = 8;
constexpr u32 kChainLengthVelocity = 16;
constexpr u32 kChainBend = 24;
constexpr u32 kChainWeight = 32;
constexpr u32 kChainDamping = 40;
constexpr u32 kChainStiffness = 48;
constexpr u32 kChainFirstAngles = 56;
constexpr u32 kChainSecondAngles = 80;
constexpr u32 kChainWindFactor = 104;
constexpr u32 kChainWindFalloff = 112;
constexpr u32 kChainMaxStretch = 120;
constexpr u32 kChainElasticPull = 124;
constexpr u32 kChainVelocityDecay = 128;
constexpr u32 kChainLengthCurve = 132;
constexpr u32 kChainBendCurve = 134;
constexpr u32 kChainFirstCurve = 136;
constexpr u32 kChainSecondCurve = 140;
// Parameter flag bits.
constexpr u32 kChainFirstScaledOnly = 1u << 0;
constexpr u32 kChainSecondScaledOnly = 1u << 1;
constexpr u32 kChainFirstFromParticle = 1u << 2;
constexpr u32 kChainSecondFromParticle = 1u << 3;
constexpr u32 kChainWind = 1u << 4;
constexpr u32 kChainTurnSecond = 1u << 5;
constexpr u32 kChainElastic = 1u << 6;
// Node flag bits: the particle has a direction; it is in world space.
constexpr u32 kChainNodeDirection = 1u << 7;
constexpr u32 kChainNodeWorld = 1u << 8;
// The kind data's overall factor of motion kind 4 (its eighth float).
constexpr u32 kChainKindFactor = 7;

struct cChainFrame {
    cEffectBlock mCurveBase;
    KxVector3 mRows[3];
    KxVector3 mScale;
    f32 mSegmentScale;
    u32* mpCounter;
    u32 mBufferFlag;

    f32 draw(f32 base, f32 range) const { return effectRandomFloat(*mpCounter) * range + base; }
    KxVector3 place(const KxVector3& v, bool scaledOnly) const {
        if (scaledOnly) return {v.x * mScale.x, v.y * mScale.y, v.z * mScale.z, 0.0f};
        return mRows[0] * v.x + mRows[1] * v.y + mRows[2] * v.z;
    }
};

KxVector3 chainRow(const KxMatrix44& m, u32 i, f32 scale) {
    return {m.m[i][0] * scale, m.m[i][1] * scale, m.m[i][2] * scale, 0.0f};
}

// The chain's frame by its mode: joint space (the joint's rows times its
// world scale, the motion block's curves, the first counter, the current
// frame's buffer) or the generator frame.
cChainFrame chainFrameFor(cParticleGenerator& g, u32 mode, const KxVector3& jointScale) {
    cChainFrame frame;
    frame.mScale = jointScale;
    if (mode == cParticleStrandState::FORM_GENERATOR) {
        const KxMatrix44 world = g.mpJoint != nullptr ? g.mpJoint->mWorld : KxMatrix44::identity();
        frame.mCurveBase = g.mMotionParam;
        for (u32 i = 0; i < 3; ++i) frame.mRows[i] = chainRow(world, i, (&frame.mScale.x)[i]);
        f32 factor = 1.0f;
        if (g.mpKindData != nullptr) std::memcpy(&factor, g.mpKindData + 4 * kChainKindFactor, sizeof(factor));
        frame.mSegmentScale = factor * g.mUniformScale;
        frame.mpCounter = &g.mRandomCounter;
        frame.mBufferFlag = (g.mFlags3 & cParticleGenerator::FLAGS3_CURRENT_FRAME) != 0 ? 1 : 0;
    } else {
        frame.mCurveBase = g.mDrawParam;
        for (u32 i = 0; i < 3; ++i) frame.mRows[i] = chainRow(g.mMatrix, i, 1.0f);
        frame.mSegmentScale = g.mUniformScale;
        frame.mpCounter = &g.mRandomCounter2;
        frame.mBufferFlag = 0;
    }
    return frame;
}

f32 chainDrawRange(const cChainFrame& frame, const cEffectBlock& b, u32 at) {
    return frame.draw(b.f32At(at), b.f32At(at + 4));
}

f32 chainNotNegative(f32 v) { return v >= 0.0f ? v : 0.0f; }

// Euler angles from the vector curve at `curveAt` (three draws, the first
// the z factor) or from the three angle ranges at `rangesAt` (x, y, z).
KxVector3 chainAngles(const cChainFrame& frame, const cEffectBlock& b, cParticleStrandState& chain, u32 curveBit,
                      u32 curveAt, u32 rangesAt, u16 time, f32* factors) {
    const cEffectCurve* curve = (chain.mStrandFlags & curveBit) != 0
                                    ? frame.mCurveBase.curveAt(b.u32At(curveAt), cEffectCurve::VECTOR_KEY)
                                    : nullptr;
    if (curve == nullptr) {
        chain.mStrandFlags &= ~curveBit;
        const f32 x = chainDrawRange(frame, b, rangesAt);
        const f32 y = chainDrawRange(frame, b, rangesAt + 8);
        const f32 z = chainDrawRange(frame, b, rangesAt + 16);
        return {x, y, z, 0.0f};
    }
    const f32 z = effectRandomFloat(*frame.mpCounter);
    const f32 y = effectRandomFloat(*frame.mpCounter);
    const f32 x = effectRandomFloat(*frame.mpCounter);
    const f32 weights[3] = {x, y, z};
    KxVector4 out{};
    particleEvalVectorCurve(&out, curve, time, weights);
    if (curve->isEvaluatedOnce()) chain.mStrandFlags &= ~curveBit;
    else std::memcpy(factors, weights, sizeof(weights));
    return {out.x, out.y, out.z, 0.0f};
}

// w turned by the shortest arc from the first direction's axis onto u.
KxVector3 chainTurnSecond(u32 axes, const KxVector3& u, const KxVector3& w) {
    KxVector3 axis;
    effectAxisVector(axis, axes & 0xFu);
    const KxMatrix44 turn = effectQuaternionRows(effectShortestArc(axis, u));
    return chainRow(turn, 0, w.x) + chainRow(turn, 1, w.y) + chainRow(turn, 2, w.z);
}

// A stored direction followed by its vector curve: the curve's Euler
// angles (stored time and factors) turned onto the axis into `stored`.
void chainFollowCurve(const cChainFrame& frame, const cEffectBlock& b, u32 curveAt, u16 time, const f32* factors,
                      u32 order, u32 axisType, KxVector3& stored) {
    const cEffectCurve* curve = frame.mCurveBase.curveAt(b.u32At(curveAt), cEffectCurve::VECTOR_KEY);
    if (curve == nullptr) return;
    KxVector4 out{};
    particleEvalVectorCurve(&out, curve, time, factors);
    effectRotateAxis(stored, {out.x, out.y, out.z, 0.0f}, order, axisType);
    stored.w = 0.0f;
}

// The length step: from its curve, grown by its velocity, or elastic
// between the rest length and rest times the maximum stretch.
void chainStepLength(const cChainFrame& frame, const cEffectBlock& b, cParticleStrandState& c, f32 moved) {
    if ((c.mStrandFlags & cParticleStrandState::LENGTH_CURVE) != 0) {
        const cEffectCurve* curve = frame.mCurveBase.curveAt(b.u16At(kChainLengthCurve), cEffectCurve::FLOAT_KEY);
        if (curve != nullptr) {
            c.mLength = chainNotNegative(
                particleEvalCurve(curve, c.mCurveTimes[cParticleStrandState::TIME_LENGTH], c.mLengthRate));
        }
    } else if ((c.mStrandFlags & cParticleStrandState::LENGTH_RATE) != 0) {
        c.mLength = chainNotNegative(c.mLength + c.mLengthRate);
        c.mLengthRate *= b.f32At(kChainVelocityDecay);
    } else if ((c.mStrandFlags & cParticleStrandState::ELASTIC) != 0) {
        c.mLengthRate = moved + c.mLengthRate - c.mInitialLength * b.f32At(kChainElasticPull);
        const f32 next = c.mLength + c.mLengthRate;
        const f32 longest = c.mInitialLength * b.f32At(kChainMaxStretch);
        if (next < c.mInitialLength) {
            c.mLength = c.mInitialLength;
            c.mLengthRate = 0.0f;
        } else if (next > longest) {
            c.mLength = longest;
            c.mLengthRate = 0.0f;
        } else {
            c.mLength = next;
        }
    }
}

void chainDrawLength(const cChainFrame& frame, const cEffectBlock& b, cParticleStrandState& chain) {
    const bool elastic = (b.u32At(kChainFlags) & kChainElastic) != 0;
    const cEffectCurve* curve = (chain.mStrandFlags & cParticleStrandState::LENGTH_CURVE) != 0
                                    ? frame.mCurveBase.curveAt(b.u16At(kChainLengthCurve), cEffectCurve::FLOAT_KEY)
                                    : nullptr;
    bool drawVelocity = true;
    if (curve != nullptr) {
        const f32 r = effectRandomFloat(*frame.mpCounter);
        chain.mLength = chainNotNegative(particleEvalCurve(curve, chain.mCurveTimes[cParticleStrandState::TIME_LENGTH], r));
        if (!curve->isEvaluatedOnce()) {
            chain.mLengthRate = r;
            return;
        }
        chain.mStrandFlags &= ~cParticleStrandState::LENGTH_CURVE;
    } else {
        chain.mStrandFlags &= ~cParticleStrandState::LENGTH_CURVE;
        chain.mLength = chainNotNegative(chainDrawRange(frame, b, kChainLength));
    }
    if (elastic) {
        chain.mStrandFlags |= cParticleStrandState::ELASTIC;
        drawVelocity = false;
    }
    chain.mLengthRate = drawVelocity ? chainDrawRange(frame, b, kChainLengthVelocity) : 0.0f;
    if (chain.mLengthRate != 0.0f) chain.mStrandFlags |= cParticleStrandState::LENGTH_RATE;
}

void chainDrawBend(const cChainFrame& frame, const cEffectBlock& b, cParticleStrandState& chain) {
    const cEffectCurve* curve = (chain.mStrandFlags & cParticleStrandState::BIAS_CURVE) != 0
                                    ? frame.mCurveBase.curveAt(b.u16At(kChainBendCurve), cEffectCurve::FLOAT_KEY)
                                    : nullptr;
    if (curve == nullptr) {
        chain.mStrandFlags &= ~cParticleStrandState::BIAS_CURVE;
        chain.mBias = chainDrawRange(frame, b, kChainBend);
        return;
    }
    const f32 r = effectRandomFloat(*frame.mpCounter);
    chain.mBias = particleEvalCurve(curve, chain.mCurveTimes[cParticleStrandState::TIME_BIAS], r);
    if (curve->isEvaluatedOnce()) chain.mStrandFlags &= ~cParticleStrandState::BIAS_CURVE;
    else chain.mBiasRandom = r;
}

}  // namespace

void cParticleGenerator::setupStrand(cParticleStrandState* chain, const cEffectBlock& b, const KxVector3& anchor,
                                            const KxVector3& d, u32 nodeFlags, u32 recordBytes) {
    cParticleStrandState& c = *chain;
    const u32 mode = c.getForm();
    const u32 bFlags = b.u32At(kChainFlags);
    const u32 axes = b.u32At(kChainAxes);
    const cChainFrame frame = chainFrameFor(*this, mode, jointScaleVector());
    chainDrawLength(frame, b, c);
    const u32 n = c.getPointCount();
    // A chain of one point has no segment to size.
    const f32 inverse = n > 1 ? 1.0f / f32(n - 1) : 0.0f;
    const f32 segment = frame.mSegmentScale * (inverse * c.mLength);
    c.mForce = chainDrawRange(frame, b, kChainWeight);
    c.mKeep = chainDrawRange(frame, b, kChainDamping);
    c.mStiffness = chainDrawRange(frame, b, kChainStiffness);
    if ((bFlags & kChainWind) != 0) {
        c.mPushStrength = chainDrawRange(frame, b, kChainWindFactor);
        c.mPushFalloff = chainDrawRange(frame, b, kChainWindFalloff) * inverse;
    } else {
        c.mPushStrength = c.mPushFalloff = 0.0f;
    }
    c.mInitialLength = c.mLength;
    c.mCurrentLength = f32(n > 0 ? n - 1 : 0) * segment;
    chainDrawBend(frame, b, c);

    const bool hasDirection = (nodeFlags & kChainNodeDirection) != 0;
    const bool world = (nodeFlags & kChainNodeWorld) != 0;
    KxVector3 u;
    if (!(hasDirection && (bFlags & kChainFirstFromParticle) != 0)) {
        const KxVector3 angles = chainAngles(frame, b, c, cParticleStrandState::FORCE_A_CURVE, kChainFirstCurve,
                                             kChainFirstAngles, c.mCurveTimes[cParticleStrandState::TIME_FORCE_A],
                                             c.mForceARandom);
        effectRotateAxis(c.mForceALocal, angles, axes >> 4 & 0xFu, axes & 0xFu);
        c.mForceALocal.w = 0.0f;
        u = frame.place(c.mForceALocal, (bFlags & kChainFirstScaledOnly) != 0);
    } else if (world) {
        u = frame.place(d, true);
    } else {
        c.mForceALocal = d;
        c.mForceALocal.w = 0.0f;
        u = frame.place(d, (bFlags & kChainFirstScaledOnly) != 0);
    }
    c.mForceA = u;
    c.mForceA.w = 0.0f;
    if (mode != cParticleStrandState::FORM_CLOTH) c.mPreviousAnchor = {anchor.x, anchor.y, anchor.z, 0.0f};

    const bool two = c.mBias != 0.0f || (c.mStrandFlags & cParticleStrandState::BIAS_CURVE) != 0;
    KxVector3 w{};
    if (two) {
        if (hasDirection && (bFlags & kChainSecondFromParticle) != 0) {
            if (world) {
                w = frame.place(d, true);
            } else {
                c.mForceB = d;
                c.mForceB.w = 0.0f;
                w = frame.place(d, (bFlags & kChainSecondScaledOnly) != 0);
            }
        } else {
            const KxVector3 angles = chainAngles(frame, b, c, cParticleStrandState::FORCE_B_CURVE, kChainSecondCurve,
                                                 kChainSecondAngles, c.mCurveTimes[cParticleStrandState::TIME_FORCE_B],
                                                 c.mForceBRandom);
            effectRotateAxis(c.mForceB, angles, axes >> 12 & 0xFu, axes >> 8 & 0xFu);
            c.mForceB.w = 0.0f;
            w = frame.place(c.mForceB, (bFlags & kChainSecondScaledOnly) != 0);
        }
        if ((bFlags & kChainTurnSecond) != 0) w = chainTurnSecond(axes, u, w);
    }
    // The initialisers read the settling steps from the block's flag word.
    const auto* params = b.holds(0, 4) ? reinterpret_cast<const cParticleStrandParams*>(b.data()) : nullptr;
    if (mode == cParticleStrandState::FORM_CLOTH) {
        if (!cParticleStrandTable::fits(c, recordBytes)) return;
        if (two) particleClothSetupBlend(c, params, segment, u, w, mWindVector);
        else particleClothSetup(c, params, segment, u, mWindVector);
        return;
    }
    if (two) particleStrandSetupBlend(c, params, frame.mBufferFlag, segment, u, w, mWindVector);
    else particleStrandSetup(c, params, frame.mBufferFlag, segment, u, mWindVector);
    if (mode == cParticleStrandState::FORM_GENERATOR) {
        const u32 from = frame.mBufferFlag;
        KxVector3* source = c.points(from);
        KxVector3* target = c.points(1 - from);
        for (u32 i = 0; i < n; ++i) target[i] = {source[i].x, source[i].y, source[i].z, 0.0f};
    }
}

u32 cParticleGenerator::stepStrand(cParticleStrandState* chain, const cEffectBlock& b, const KxVector3& anchor,
                                            const KxVector3& d, u32 nodeFlags, u32 recordBytes) {
    cParticleStrandState& c = *chain;
    if (mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_CHAIN_RESET) != 0) {
        setupStrand(chain, b, anchor, d, nodeFlags, recordBytes);
    }
    const u32 mode = c.getForm();
    const u32 n = c.getPointCount();
    const cChainFrame frame = chainFrameFor(*this, mode, jointScaleVector());
    KxVector3* points = c.points(frame.mBufferFlag);
    if (mode == cParticleStrandState::FORM_GENERATOR) {
        const KxVector3* previous = c.points(1 - frame.mBufferFlag);
        for (u32 i = 0; i < n; ++i) points[i] = {previous[i].x, previous[i].y, previous[i].z, 0.0f};
    }
    f32 moved = 0.0f;
    if (mode != cParticleStrandState::FORM_CLOTH && n > 0) {
        const KxVector3 at{anchor.x, anchor.y, anchor.z, 0.0f};
        points[0] = at - c.mPreviousAnchor;
        c.mPreviousAnchor = at;
        moved = points[0].length();
    }
    chainStepLength(frame, b, c, moved);
    if ((c.mStrandFlags & cParticleStrandState::BIAS_CURVE) != 0) {
        const cEffectCurve* curve = frame.mCurveBase.curveAt(b.u16At(kChainBendCurve), cEffectCurve::FLOAT_KEY);
        if (curve != nullptr) c.mBias = particleEvalCurve(curve, c.mCurveTimes[cParticleStrandState::TIME_BIAS], c.mBiasRandom);
    }
    const u32 bFlags = b.u32At(kChainFlags);
    const u32 axes = b.u32At(kChainAxes);
    const bool fromParticle = (nodeFlags & kChainNodeDirection) != 0;
    const bool world = (nodeFlags & kChainNodeWorld) != 0;
    KxVector3 u;
    if (fromParticle && (bFlags & kChainFirstFromParticle) != 0) {
        u = frame.place(d, world || (bFlags & kChainFirstScaledOnly) != 0);
    } else {
        if ((c.mStrandFlags & cParticleStrandState::FORCE_A_CURVE) != 0) {
            chainFollowCurve(frame, b, kChainFirstCurve, c.mCurveTimes[cParticleStrandState::TIME_FORCE_A], c.mForceARandom,
                             axes >> 4 & 0xFu, axes & 0xFu, c.mForceALocal);
        }
        u = frame.place(c.mForceALocal, (bFlags & kChainFirstScaledOnly) != 0);
    }
    c.mForceA = u;
    c.mForceA.w = 0.0f;
    const KxVector3 force1 = u * c.mForce;
    const bool two = c.mBias != 0.0f || (c.mStrandFlags & cParticleStrandState::BIAS_CURVE) != 0;
    KxVector3 force2{};
    if (two) {
        KxVector3 w;
        if (fromParticle && (bFlags & kChainSecondFromParticle) != 0) {
            w = frame.place(d, world || (bFlags & kChainSecondScaledOnly) != 0);
        } else {
            if ((c.mStrandFlags & cParticleStrandState::FORCE_B_CURVE) != 0) {
                chainFollowCurve(frame, b, kChainSecondCurve, c.mCurveTimes[cParticleStrandState::TIME_FORCE_B],
                                 c.mForceBRandom, axes >> 12 & 0xFu, axes >> 8 & 0xFu, c.mForceB);
            }
            w = frame.place(c.mForceB, (bFlags & kChainSecondScaledOnly) != 0);
        }
        if ((bFlags & kChainTurnSecond) != 0) w = chainTurnSecond(axes, u, w);
        force2 = w * c.mForce;
    }
    const f32 segment = n > 1 ? frame.mSegmentScale * c.mLength / f32(n - 1) : 0.0f;
    const bool wind = (bFlags & kChainWind) != 0;
    if (mode == cParticleStrandState::FORM_CLOTH) {
        if (!cParticleStrandTable::fits(c, recordBytes)) return 0;
        return stepClothStrands(c, force1, two ? &force2 : nullptr, segment, wind);
    }
    if (two && wind) particleStrandStepBlendPush(c, points, c.velocities(), force1, force2, segment, mWindVector);
    else if (two) particleStrandStepBlend(c, points, c.velocities(), force1, force2, segment);
    else if (wind) particleStrandStepPush(c, points, c.velocities(), force1, segment, mWindVector);
    else particleStrandStep(c, points, c.velocities(), force1, segment);
    const KxVector3 root = n > 0 ? points[0] : KxVector3{};
    for (u32 i = 0; i < n; ++i) points[i] = points[i] - root;
    return n;
}

u32 cParticleGenerator::stepClothStrands(cParticleStrandState& c, const KxVector3& force1, const KxVector3* force2,
                                         f32 segment, bool wind) {
    const u32 n = c.getPointCount();
    const u32 count = cParticleStrandTable::of(c).mStrandCount;
    for (u32 s = 0; s < count; ++s) {
        if (cParticleStrandTable::strandVelocities(c, s) == nullptr) return 0;
    }
    particleClothStepStrands(c, force1, force2, segment, mWindVector, wind);
    for (u32 s = 0; s < count; ++s) {
        KxVector3* p = cParticleStrandTable::strandPoints(c, s);
        const KxVector3 root = n > 0 ? p[0] : KxVector3{};
        for (u32 i = 0; i < n; ++i) p[i] = p[i] - root;
    }
    return count;
}
