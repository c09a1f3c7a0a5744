// The chain setup of the generator: it draws a chain's length and physical
// values, works out its one or two driving directions in the chain's frame
// and lays the first points. Joint-space chains (the kind data of motion
// kind 4) read the motion block's curves and the first random counter;
// every other chain the type block's and the second counter.
#include <cmath>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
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
                                            const KxVector3& d, u32 nodeFlags) {
    cParticleChain& c = *chain;
    const u32 mode = c.getMode();
    const u32 bFlags = b.u32At(kChainFlags);
    const u32 axes = b.u32At(kChainAxes);
    cChainFrame frame;
    frame.mScale = jointScaleVector();
    if (mode == cParticleChain::MODE_JOINT) {
        const KxMatrix44 world = mpJoint != nullptr ? mpJoint->mWorld : KxMatrix44::identity();
        frame.mCurveBase = mMotionParam;
        for (u32 i = 0; i < 3; ++i) frame.mRows[i] = chainRow(world, i, (&frame.mScale.x)[i]);
        f32 factor = 1.0f;
        if (mpKindData != nullptr) std::memcpy(&factor, mpKindData + 4 * kChainKindFactor, sizeof(factor));
        frame.mSegmentScale = factor * mUniformScale;
        frame.mpCounter = &mRandomCounter;
        frame.mBufferFlag = (mFlags3 & FLAGS3_CURRENT_FRAME) != 0 ? 1 : 0;
    } else {
        frame.mCurveBase = mDrawParam;
        for (u32 i = 0; i < 3; ++i) frame.mRows[i] = chainRow(mMatrix, i, 1.0f);
        frame.mSegmentScale = mUniformScale;
        frame.mpCounter = &mRandomCounter2;
        frame.mBufferFlag = 0;
    }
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
        if ((bFlags & kChainTurnSecond) != 0) {
            KxVector3 axis;
            effectAxisVector(axis, axes & 0xFu);
            const KxMatrix44 turn = effectQuaternionRows(effectShortestArc(axis, u));
            w = chainRow(turn, 0, w.x) + chainRow(turn, 1, w.y) + chainRow(turn, 2, w.z);
        }
    }
    // Multi-strand chains are laid by the strand initialisers of the
    // polygon kinds; their strand tables are theirs to lay out.
    if (mode == cParticleChain::MODE_STRANDS) return;
    const u8* params = b.data();
    if (two) particleChainInit(c, params, frame.mBufferFlag, segment, u, w, mWindVector);
    else particleChainInitOneForce(c, params, frame.mBufferFlag, segment, u, mWindVector);
    if (mode == cParticleChain::MODE_JOINT) {
        const u32 from = frame.mBufferFlag;
        KxVector3* source = c.points(from);
        KxVector3* target = c.points(1 - from);
        for (u32 i = 0; i < n; ++i) target[i] = {source[i].x, source[i].y, source[i].z, 0.0f};
    }
}
