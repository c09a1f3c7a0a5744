#pragma once
// cParticleChain: the header of a chain record, the state of a short rope of
// points hanging from an anchor and pulled by one or two directions. The
// buffers follow the header: n velocities, point buffer 1 and (joint-space
// chains) point buffer 2, each n entries of (x, y, z, 0) relative to the
// anchor. Multi-strand chains keep a strand table in place of the last
// anchor and their strands after the 224-byte record.
#include <cstddef>

#include "core/math/KxVector.h"
#include "platform/types.h"

struct alignas(16) cParticleChain {
    // Flag word bits.
    static constexpr u32 TWO_DIRECTIONS = 1u << 0;
    static constexpr u32 LENGTH_GROWS = 1u << 1;
    static constexpr u32 LENGTH_CURVE = 1u << 2;
    static constexpr u32 FIRST_CURVE = 1u << 3;
    static constexpr u32 SECOND_CURVE = 1u << 4;
    static constexpr u32 BEND_CURVE = 1u << 5;
    static constexpr u32 ELASTIC = 1u << 9;
    static constexpr u32 MODE_JOINT = 1;
    static constexpr u32 MODE_STRANDS = 2;
    // Curve time slots.
    static constexpr u32 TIME_LENGTH = 0;
    static constexpr u32 TIME_FIRST = 1;
    static constexpr u32 TIME_SECOND = 2;
    static constexpr u32 TIME_BEND = 3;

    f32 mLength;
    f32 mLengthVelocity;
    f32 mCurrentLength;
    f32 mWeight;
    f32 mDamping;
    f32 mStiffness;
    f32 mBend;
    u32 mFlags;
    u16 mCurveTimes[4];
    f32 mWindFactor;
    f32 mWindFalloff;
    f32 mFirstFactors[3];
    f32 mSecondFactors[3];
    f32 mBendFactor;
    f32 mRestLength;
    KxVector3 mDirection;
    KxVector3 mFirstStored;
    KxVector3 mSecondStored;
    KxVector3 mLastAnchor;

    u32 getMode() const { return mFlags >> 12 & 0xFu; }
    u32 getPointCount() const { return mFlags >> 16 & 0xFFu; }
    u32 getRootRamp() const { return mFlags >> 24; }
    // Bytes of a chain of n points with `buffers` point buffers.
    static u32 recordBytes(u32 n, u32 buffers) { return u32(sizeof(cParticleChain)) + 16 * n * (1 + buffers); }
    KxVector3* velocities() { return reinterpret_cast<KxVector3*>(this + 1); }
    // Point buffer 1 (`buffer` 0) or 2 (1).
    KxVector3* points(u32 buffer) { return velocities() + getPointCount() * (1 + buffer); }
};
static_assert(sizeof(cParticleChain) == 144 && offsetof(cParticleChain, mLastAnchor) == 128);

// The strand table of a multi-strand chain, where a single chain keeps its
// last anchor. Strand s starts `mStrandStride` * s bytes past STRANDS_AT
// from the record: n velocities, n points, then the strand's anchor.
struct cParticleStrandTable {
    static constexpr u32 AT = 128;
    static constexpr u32 STRANDS_AT = 224;
    f32 mInvStrandSpan;
    f32 mBow;
    f32 mArchStep;
    u8 mStrandCount;
    u8 mFlutter;
    u16 mStrandStride;
    f32 mArchWidth;

    static cParticleStrandTable& of(cParticleChain& chain) {
        return *reinterpret_cast<cParticleStrandTable*>(reinterpret_cast<u8*>(&chain) + AT);
    }
    // True when every strand lies within the record's `recordBytes`.
    static bool fits(cParticleChain& chain, u32 recordBytes);
    // Strand s's velocities; null when the stride cannot hold n of them and n points.
    static KxVector3* strandVelocities(cParticleChain& chain, u32 s);
    static KxVector3* strandPoints(cParticleChain& chain, u32 s) {
        KxVector3* v = strandVelocities(chain, s);
        return v != nullptr ? v + chain.getPointCount() : nullptr;
    }
};
static_assert(sizeof(cParticleStrandTable) == 20);

// The weights of the first and second force at point j of n by the bend
// value b: b 0 the first alone, 1 the second alone, 0.5 linear from the
// first at the root to the second at the tip.
void particleChainBlendWeights(u32 j, u32 n, f32 bend, f32& first, f32& second);

// The two-direction layout: point i one segment past point i - 1 along the
// blend of u and w by the bend weights at i; zero velocities; then the
// settling steps of `params` (flag bits 16-31) with forces u and w times the
// weight; sets the chain's two-direction bit.
void particleChainInit(cParticleChain& chain, const u8* params, u32 bufferFlag, f32 segment, const KxVector3& u,
                       const KxVector3& w, const KxVector4& wind);
// The same along u alone and the one-force step; the flag word is left as it is.
void particleChainInitOneForce(cParticleChain& chain, const u8* params, u32 bufferFlag, f32 segment,
                               const KxVector3& u, const KxVector4& wind);
// Every strand of a multi-strand chain laid and settled the same way
// (particleStrandPhase, then every strand stepped, per settling step).
void particleStrandInit(cParticleChain& chain, const u8* params, f32 segment, const KxVector3& u,
                        const KxVector3& w, const KxVector4& wind);
void particleStrandInitOneForce(cParticleChain& chain, const u8* params, f32 segment, const KxVector3& u,
                                const KxVector4& wind);

// One step of a single chain: points 1 .. n - 1 take the blended forces
// plus their damped velocity (the damping ramped in over the root ramp
// count), are pulled back to the segment length from their predecessor
// (the stiffness feeding the correction into the velocity), and the chain's
// current length becomes the sum of its segments. Point 0 never moves.
void particleChainStep(cParticleChain& chain, KxVector3* points, KxVector3* velocities, const KxVector3& force1,
                       const KxVector3& force2, f32 segment);
// The same with the wind, times the chain's wind factor and weakened by its
// falloff per point toward the root, added to the velocities.
void particleChainStepWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities, const KxVector3& force1,
                           const KxVector3& force2, f32 segment, const KxVector4& wind);
void particleChainStepOneForce(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                               const KxVector3& force, f32 segment);
void particleChainStepOneForceWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                                   const KxVector3& force, f32 segment, const KxVector4& wind);
// The steps of one strand of a multi-strand chain: the damping is not
// ramped, and with the table's flutter set the wind is bowed across the
// strands by (1 - sin(pi * strand / (count - 1)) * bow).
void particleStrandStep(cParticleChain& chain, KxVector3* points, KxVector3* velocities, const KxVector3& force1,
                        const KxVector3& force2, f32 segment, const KxVector4& wind, u32 strand);
void particleStrandStepWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                            const KxVector3& force1, const KxVector3& force2, f32 segment, const KxVector4& wind,
                            u32 strand);
void particleStrandStepOneForce(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                                const KxVector3& force, f32 segment, const KxVector4& wind, u32 strand);
void particleStrandStepOneForceWind(cParticleChain& chain, KxVector3* points, KxVector3* velocities,
                                    const KxVector3& force, f32 segment, const KxVector4& wind, u32 strand);
// The sway phases of a multi-strand chain. The strand table keeps no phase
// history (the bow across the strands is fixed by their index), so the
// least form leaves the chain as it is.
void particleStrandPhase(cParticleChain& chain);
