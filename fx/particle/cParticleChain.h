#pragma once
// cParticleChain: the header of a chain record, the state of a short rope of
// points hanging from an anchor and pulled by one or two directions. The
// buffers follow the header: n velocities, point buffer 1 and (joint-space
// chains) point buffer 2, each n entries of (x, y, z, 0) relative to the
// anchor. The chain initialisers here are least forms: they lay the points
// and zero the velocities; the settling steps come with the chain solvers.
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

// The two-direction layout: point i one segment past point i - 1 along the
// blend of u and w, w weighted by i / (n - 1) skewed by the bend value;
// zero velocities; sets the chain's two-direction bit.
void particleChainInit(cParticleChain& chain, const u8* params, u32 bufferFlag, f32 segment, const KxVector3& u,
                       const KxVector3& w, const KxVector4& wind);
// The same along u alone; the flag word is left as it is.
void particleChainInitOneForce(cParticleChain& chain, const u8* params, u32 bufferFlag, f32 segment,
                               const KxVector3& u, const KxVector4& wind);
