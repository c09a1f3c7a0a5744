#pragma once
// The states of the oriented-point path (path type 5) at the start of the
// node's extra area, by sub-type: the strand (0), the frame (1), the frame
// with a drifting offset (2); sub-type 3 keeps the shape point alone.
// Values with two slots follow the node's position slots.
//
// A polyline chain reads the same bytes as its chain parameters
// (cParticleChainData, sub-type = chain mode), so every field the chain
// kernels read lies where they read it: the asserts below tie the two.
#include <cstddef>

#include "core/math/KxVector.h"
#include "fx/particle/cParticleChainData.h"

struct cOrientedStrandState {
    // Strand flags (low byte: the chain flags; bits 6 and 7 hold the ends).
    static constexpr u16 RATE = 1u << 1;
    static constexpr u16 CURVE = 1u << 2;
    static constexpr u16 FIRST_LIFE_CURVE = 1u << 3;
    static constexpr u16 SECOND_LIFE_CURVE = 1u << 4;
    static constexpr u16 FIRST_LIVE = 1u << 6;
    static constexpr u16 SECOND_LIVE = 1u << 7;

    KxVector3 mShapePoint;  // the chain anchor
    KxVector3 mFirst[2];    // force A
    KxVector3 mSecond[2];   // force B
    f32 mLength[2];
    f32 mLengthRate;  // the length rate, the curve factor, or the distance offset in distance mode
    u8 mPad0[4];
    u16 mStrandFlags;
    u16 mCopied;      // the settle steps
    f32 mStretch[3];  // force scale, velocity keep, correction
    KxVector3 mFirstStored;
    KxVector3 mSecondStored;
    f32 mFirstFactors[3];
    f32 mSecondFactors[3];
    f32 mSmoothing;
    f32 mSegment[2];  // wind scale and wind falloff per point
    u16 mCount;
};
static_assert(offsetof(cOrientedStrandState, mFirst) == offsetof(cParticleChainData, mDynamic.mChainForceA) &&
              offsetof(cOrientedStrandState, mSecond) == offsetof(cParticleChainData, mDynamic.mChainForceB) &&
              offsetof(cOrientedStrandState, mLength) == offsetof(cParticleChainData, mDynamic.mChainLength) &&
              offsetof(cOrientedStrandState, mStrandFlags) == offsetof(cParticleChainData, mDynamic.mChainFlags) &&
              offsetof(cOrientedStrandState, mCopied) == offsetof(cParticleChainData, mDynamic.mSettleSteps) &&
              offsetof(cOrientedStrandState, mStretch) == offsetof(cParticleChainData, mDynamic.mForceScale) &&
              offsetof(cOrientedStrandState, mStretch) + 4 == offsetof(cParticleChainData, mDynamic.mVelocityKeep) &&
              offsetof(cOrientedStrandState, mStretch) + 8 == offsetof(cParticleChainData, mDynamic.mCorrection) &&
              offsetof(cOrientedStrandState, mSegment) == offsetof(cParticleChainData, mDynamic.mWindScale) &&
              offsetof(cOrientedStrandState, mSegment) + 4 == offsetof(cParticleChainData, mDynamic.mWindFalloff) &&
              sizeof(cOrientedStrandState) <= 192);

struct cOrientedFrameState {
    KxVector3 mShapePoint;    // the chain anchor
    KxVector3 mDirection[2];  // the bend direction
    KxVector3 mAngles;
    KxVector3 mAngularSpeed;
    f32 mValue;       // the bend amount
    u8 mModeNibble;   // the bend shape
    u16 mFlags;       // bit 0: the drift offsets are drawn anew
};
static_assert(offsetof(cOrientedFrameState, mDirection) == offsetof(cParticleChainData, mBent.mBend) &&
              offsetof(cOrientedFrameState, mValue) == offsetof(cParticleChainData, mBent.mBendAmount) &&
              offsetof(cOrientedFrameState, mModeNibble) == offsetof(cParticleChainData, mBent.mBendShape) &&
              offsetof(cOrientedFrameState, mFlags) == offsetof(cParticleChainData, mBent.mNoiseFlags) &&
              sizeof(cOrientedFrameState) == offsetof(cParticleChainData, mBent.mNoiseAmp));

// What the drift adds behind the frame.
struct cOrientedDriftTail {
    KxVector3 mOffset[2];  // the noise amplitude
    f32 mOffsetRate[3];
    u8 mPad0[4];
    f32 mValues[3];  // the noise scale per axis
    u8 mPad1[4];
    u32 mSeed;  // the noise counter
    u32 mCountdown;
};
constexpr size_t kOrientedDriftTailAt = offsetof(cParticleChainData, mBent.mNoiseAmp);
static_assert(kOrientedDriftTailAt + offsetof(cOrientedDriftTail, mValues) ==
                  offsetof(cParticleChainData, mBent.mNoiseScale) &&
              kOrientedDriftTailAt + offsetof(cOrientedDriftTail, mSeed) ==
                  offsetof(cParticleChainData, mBent.mNoiseCounter) &&
              kOrientedDriftTailAt + sizeof(cOrientedDriftTail) <= 176);

struct cOrientedDriftState : cOrientedFrameState, cOrientedDriftTail {};
static_assert(sizeof(cOrientedDriftState) <= 176);
