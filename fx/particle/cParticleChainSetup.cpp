// The chain setup and step of the generator: the setup draws a chain's
// length and physical values, works out its one or two driving directions
// in the chain's frame and lays the first points; the step follows the
// anchor, the length and the directions and runs the chain solver.
// Joint-space chains (the kind data of motion kind 4) read the motion
// block's curves and the first random counter; every other chain the type
// block's and the second counter.
#include <cmath>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleChain.h"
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
    if (mode == cParticleChain::MODE_JOINT) {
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
KxVector3 chainAngles(const cChainFrame& frame, const cEffectBlock& b, cParticleChain& chain, u32 curveBit,
                      u32 curveAt, u32 rangesAt, u16 time, f32* factors) {
    const cEffectCurve* curve = (chain.mFlags & curveBit) != 0
                                    ? frame.mCurveBase.curveAt(b.u32At(curveAt), cEffectCurve::VECTOR_KEY)
                                    : nullptr;
    if (curve == nullptr) {
        chain.mFlags &= ~curveBit;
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
    if (curve->isEvaluatedOnce()) chain.mFlags &= ~curveBit;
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
void chainStepLength(const cChainFrame& frame, const cEffectBlock& b, cParticleChain& c, f32 moved) {
    if ((c.mFlags & cParticleChain::LENGTH_CURVE) != 0) {
        const cEffectCurve* curve = frame.mCurveBase.curveAt(b.u16At(kChainLengthCurve), cEffectCurve::FLOAT_KEY);
        if (curve != nullptr) {
            c.mLength = chainNotNegative(
                particleEvalCurve(curve, c.mCurveTimes[cParticleChain::TIME_LENGTH], c.mLengthVelocity));
        }
    } else if ((c.mFlags & cParticleChain::LENGTH_GROWS) != 0) {
        c.mLength = chainNotNegative(c.mLength + c.mLengthVelocity);
        c.mLengthVelocity *= b.f32At(kChainVelocityDecay);
    } else if ((c.mFlags & cParticleChain::ELASTIC) != 0) {
        c.mLengthVelocity = moved + c.mLengthVelocity - c.mRestLength * b.f32At(kChainElasticPull);
        const f32 next = c.mLength + c.mLengthVelocity;
        const f32 longest = c.mRestLength * b.f32At(kChainMaxStretch);
        if (next < c.mRestLength) {
            c.mLength = c.mRestLength;
            c.mLengthVelocity = 0.0f;
        } else if (next > longest) {
            c.mLength = longest;
            c.mLengthVelocity = 0.0f;
        } else {
            c.mLength = next;
        }
    }
}

void chainDrawLength(const cChainFrame& frame, const cEffectBlock& b, cParticleChain& chain) {
    const bool elastic = (b.u32At(kChainFlags) & kChainElastic) != 0;
    const cEffectCurve* curve = (chain.mFlags & cParticleChain::LENGTH_CURVE) != 0
                                    ? frame.mCurveBase.curveAt(b.u16At(kChainLengthCurve), cEffectCurve::FLOAT_KEY)
                                    : nullptr;
    bool drawVelocity = true;
    if (curve != nullptr) {
        const f32 r = effectRandomFloat(*frame.mpCounter);
        chain.mLength = chainNotNegative(particleEvalCurve(curve, chain.mCurveTimes[cParticleChain::TIME_LENGTH], r));
        if (!curve->isEvaluatedOnce()) {
            chain.mLengthVelocity = r;
            return;
        }
        chain.mFlags &= ~cParticleChain::LENGTH_CURVE;
    } else {
        chain.mFlags &= ~cParticleChain::LENGTH_CURVE;
        chain.mLength = chainNotNegative(chainDrawRange(frame, b, kChainLength));
    }
    if (elastic) {
        chain.mFlags |= cParticleChain::ELASTIC;
        drawVelocity = false;
    }
    chain.mLengthVelocity = drawVelocity ? chainDrawRange(frame, b, kChainLengthVelocity) : 0.0f;
    if (chain.mLengthVelocity != 0.0f) chain.mFlags |= cParticleChain::LENGTH_GROWS;
}

void chainDrawBend(const cChainFrame& frame, const cEffectBlock& b, cParticleChain& chain) {
    const cEffectCurve* curve = (chain.mFlags & cParticleChain::BEND_CURVE) != 0
                                    ? frame.mCurveBase.curveAt(b.u16At(kChainBendCurve), cEffectCurve::FLOAT_KEY)
                                    : nullptr;
    if (curve == nullptr) {
        chain.mFlags &= ~cParticleChain::BEND_CURVE;
        chain.mBend = chainDrawRange(frame, b, kChainBend);
        return;
    }
    const f32 r = effectRandomFloat(*frame.mpCounter);
    chain.mBend = particleEvalCurve(curve, chain.mCurveTimes[cParticleChain::TIME_BEND], r);
    if (curve->isEvaluatedOnce()) chain.mFlags &= ~cParticleChain::BEND_CURVE;
    else chain.mBendFactor = r;
}

}  // namespace

void cParticleGenerator::setupParticleChain(cParticleChain* chain, const cEffectBlock& b, const KxVector3& anchor,
                                            const KxVector3& d, u32 nodeFlags, u32 recordBytes) {
    cParticleChain& c = *chain;
    const u32 mode = c.getMode();
    const u32 bFlags = b.u32At(kChainFlags);
    const u32 axes = b.u32At(kChainAxes);
    const cChainFrame frame = chainFrameFor(*this, mode, jointScaleVector());
    chainDrawLength(frame, b, c);
    const u32 n = c.getPointCount();
    // A chain of one point has no segment to size.
    const f32 inverse = n > 1 ? 1.0f / f32(n - 1) : 0.0f;
    const f32 segment = frame.mSegmentScale * (inverse * c.mLength);
    c.mWeight = chainDrawRange(frame, b, kChainWeight);
    c.mDamping = chainDrawRange(frame, b, kChainDamping);
    c.mStiffness = chainDrawRange(frame, b, kChainStiffness);
    if ((bFlags & kChainWind) != 0) {
        c.mWindFactor = chainDrawRange(frame, b, kChainWindFactor);
        c.mWindFalloff = chainDrawRange(frame, b, kChainWindFalloff) * inverse;
    } else {
        c.mWindFactor = c.mWindFalloff = 0.0f;
    }
    c.mRestLength = c.mLength;
    c.mCurrentLength = f32(n > 0 ? n - 1 : 0) * segment;
    chainDrawBend(frame, b, c);

    const bool hasDirection = (nodeFlags & kChainNodeDirection) != 0;
    const bool world = (nodeFlags & kChainNodeWorld) != 0;
    KxVector3 u;
    if (!(hasDirection && (bFlags & kChainFirstFromParticle) != 0)) {
        const KxVector3 angles = chainAngles(frame, b, c, cParticleChain::FIRST_CURVE, kChainFirstCurve,
                                             kChainFirstAngles, c.mCurveTimes[cParticleChain::TIME_FIRST],
                                             c.mFirstFactors);
        effectRotateAxis(c.mFirstStored, angles, axes >> 4 & 0xFu, axes & 0xFu);
        c.mFirstStored.w = 0.0f;
        u = frame.place(c.mFirstStored, (bFlags & kChainFirstScaledOnly) != 0);
    } else if (world) {
        u = frame.place(d, true);
    } else {
        c.mFirstStored = d;
        c.mFirstStored.w = 0.0f;
        u = frame.place(d, (bFlags & kChainFirstScaledOnly) != 0);
    }
    c.mDirection = u;
    c.mDirection.w = 0.0f;
    if (mode != cParticleChain::MODE_STRANDS) c.mLastAnchor = {anchor.x, anchor.y, anchor.z, 0.0f};

    const bool two = c.mBend != 0.0f || (c.mFlags & cParticleChain::BEND_CURVE) != 0;
    KxVector3 w{};
    if (two) {
        if (hasDirection && (bFlags & kChainSecondFromParticle) != 0) {
            if (world) {
                w = frame.place(d, true);
            } else {
                c.mSecondStored = d;
                c.mSecondStored.w = 0.0f;
                w = frame.place(d, (bFlags & kChainSecondScaledOnly) != 0);
            }
        } else {
            const KxVector3 angles = chainAngles(frame, b, c, cParticleChain::SECOND_CURVE, kChainSecondCurve,
                                                 kChainSecondAngles, c.mCurveTimes[cParticleChain::TIME_SECOND],
                                                 c.mSecondFactors);
            effectRotateAxis(c.mSecondStored, angles, axes >> 12 & 0xFu, axes >> 8 & 0xFu);
            c.mSecondStored.w = 0.0f;
            w = frame.place(c.mSecondStored, (bFlags & kChainSecondScaledOnly) != 0);
        }
        if ((bFlags & kChainTurnSecond) != 0) w = chainTurnSecond(axes, u, w);
    }
    // The initialisers read the settling steps from the block's flag word.
    const u8* params = b.holds(0, 4) ? b.data() : nullptr;
    if (mode == cParticleChain::MODE_STRANDS) {
        if (!cParticleStrandTable::fits(c, recordBytes)) return;
        if (two) particleStrandInit(c, params, segment, u, w, mWindVector);
        else particleStrandInitOneForce(c, params, segment, u, mWindVector);
        return;
    }
    if (two) particleChainInit(c, params, frame.mBufferFlag, segment, u, w, mWindVector);
    else particleChainInitOneForce(c, params, frame.mBufferFlag, segment, u, mWindVector);
    if (mode == cParticleChain::MODE_JOINT) {
        const u32 from = frame.mBufferFlag;
        KxVector3* source = c.points(from);
        KxVector3* target = c.points(1 - from);
        for (u32 i = 0; i < n; ++i) target[i] = {source[i].x, source[i].y, source[i].z, 0.0f};
    }
}

u32 cParticleGenerator::updateParticleChain(cParticleChain* chain, const cEffectBlock& b, const KxVector3& anchor,
                                            const KxVector3& d, u32 nodeFlags, u32 recordBytes) {
    cParticleChain& c = *chain;
    if (mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_CHAIN_RESET) != 0) {
        setupParticleChain(chain, b, anchor, d, nodeFlags, recordBytes);
    }
    const u32 mode = c.getMode();
    const u32 n = c.getPointCount();
    const cChainFrame frame = chainFrameFor(*this, mode, jointScaleVector());
    KxVector3* points = c.points(frame.mBufferFlag);
    if (mode == cParticleChain::MODE_JOINT) {
        const KxVector3* previous = c.points(1 - frame.mBufferFlag);
        for (u32 i = 0; i < n; ++i) points[i] = {previous[i].x, previous[i].y, previous[i].z, 0.0f};
    }
    f32 moved = 0.0f;
    if (mode != cParticleChain::MODE_STRANDS && n > 0) {
        const KxVector3 at{anchor.x, anchor.y, anchor.z, 0.0f};
        points[0] = at - c.mLastAnchor;
        c.mLastAnchor = at;
        moved = points[0].length();
    }
    chainStepLength(frame, b, c, moved);
    if ((c.mFlags & cParticleChain::BEND_CURVE) != 0) {
        const cEffectCurve* curve = frame.mCurveBase.curveAt(b.u16At(kChainBendCurve), cEffectCurve::FLOAT_KEY);
        if (curve != nullptr) c.mBend = particleEvalCurve(curve, c.mCurveTimes[cParticleChain::TIME_BEND], c.mBendFactor);
    }
    const u32 bFlags = b.u32At(kChainFlags);
    const u32 axes = b.u32At(kChainAxes);
    const bool fromParticle = (nodeFlags & kChainNodeDirection) != 0;
    const bool world = (nodeFlags & kChainNodeWorld) != 0;
    KxVector3 u;
    if (fromParticle && (bFlags & kChainFirstFromParticle) != 0) {
        u = frame.place(d, world || (bFlags & kChainFirstScaledOnly) != 0);
    } else {
        if ((c.mFlags & cParticleChain::FIRST_CURVE) != 0) {
            chainFollowCurve(frame, b, kChainFirstCurve, c.mCurveTimes[cParticleChain::TIME_FIRST], c.mFirstFactors,
                             axes >> 4 & 0xFu, axes & 0xFu, c.mFirstStored);
        }
        u = frame.place(c.mFirstStored, (bFlags & kChainFirstScaledOnly) != 0);
    }
    c.mDirection = u;
    c.mDirection.w = 0.0f;
    const KxVector3 force1 = u * c.mWeight;
    const bool two = c.mBend != 0.0f || (c.mFlags & cParticleChain::BEND_CURVE) != 0;
    KxVector3 force2{};
    if (two) {
        KxVector3 w;
        if (fromParticle && (bFlags & kChainSecondFromParticle) != 0) {
            w = frame.place(d, world || (bFlags & kChainSecondScaledOnly) != 0);
        } else {
            if ((c.mFlags & cParticleChain::SECOND_CURVE) != 0) {
                chainFollowCurve(frame, b, kChainSecondCurve, c.mCurveTimes[cParticleChain::TIME_SECOND],
                                 c.mSecondFactors, axes >> 12 & 0xFu, axes >> 8 & 0xFu, c.mSecondStored);
            }
            w = frame.place(c.mSecondStored, (bFlags & kChainSecondScaledOnly) != 0);
        }
        if ((bFlags & kChainTurnSecond) != 0) w = chainTurnSecond(axes, u, w);
        force2 = w * c.mWeight;
    }
    const f32 segment = n > 1 ? frame.mSegmentScale * c.mLength / f32(n - 1) : 0.0f;
    const bool wind = (bFlags & kChainWind) != 0;
    if (mode == cParticleChain::MODE_STRANDS) {
        if (!cParticleStrandTable::fits(c, recordBytes)) return 0;
        return stepChainStrands(c, force1, two ? &force2 : nullptr, segment, wind);
    }
    if (two && wind) particleChainStepWind(c, points, c.velocities(), force1, force2, segment, mWindVector);
    else if (two) particleChainStep(c, points, c.velocities(), force1, force2, segment);
    else if (wind) particleChainStepOneForceWind(c, points, c.velocities(), force1, segment, mWindVector);
    else particleChainStepOneForce(c, points, c.velocities(), force1, segment);
    const KxVector3 root = n > 0 ? points[0] : KxVector3{};
    for (u32 i = 0; i < n; ++i) points[i] = points[i] - root;
    return n;
}

u32 cParticleGenerator::stepChainStrands(cParticleChain& c, const KxVector3& force1, const KxVector3* force2,
                                         f32 segment, bool wind) {
    const u32 n = c.getPointCount();
    const u32 count = cParticleStrandTable::of(c).mStrandCount;
    particleStrandPhase(c);
    for (u32 s = 0; s < count; ++s) {
        KxVector3* v = cParticleStrandTable::strandVelocities(c, s);
        if (v == nullptr) return 0;
        KxVector3* p = cParticleStrandTable::strandPoints(c, s);
        if (force2 != nullptr && wind) particleStrandStepWind(c, p, v, force1, *force2, segment, mWindVector, s);
        else if (force2 != nullptr) particleStrandStep(c, p, v, force1, *force2, segment, mWindVector, s);
        else if (wind) particleStrandStepOneForceWind(c, p, v, force1, segment, mWindVector, s);
        else particleStrandStepOneForce(c, p, v, force1, segment, mWindVector, s);
        const KxVector3 root = n > 0 ? p[0] : KxVector3{};
        for (u32 i = 0; i < n; ++i) p[i] = p[i] - root;
    }
    return count;
}
