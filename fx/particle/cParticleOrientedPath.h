#pragma once
// The states of the oriented-point path (path type 5) at the start of the
// node's extra area, by sub-type: the strand (0), the frame (1), the frame
// with a drifting offset (2); sub-type 3 keeps the shape point alone.
// Values with two slots follow the node's position slots.
#include "core/math/KxVector.h"

struct cOrientedStrandState {
    // Strand flags.
    static constexpr u16 RATE = 1u << 1;
    static constexpr u16 CURVE = 1u << 2;
    static constexpr u16 FIRST_LIFE_CURVE = 1u << 3;
    static constexpr u16 SECOND_LIFE_CURVE = 1u << 4;
    static constexpr u16 FIRST_LIVE = 1u << 6;
    static constexpr u16 SECOND_LIVE = 1u << 7;

    KxVector3 mShapePoint;
    KxVector3 mFirst[2];
    KxVector3 mSecond[2];
    f32 mLength[2];
    f32 mLengthRate;  // the length rate, the curve factor, or the distance offset in distance mode
    f32 mStretch[3];
    KxVector3 mFirstStored;
    KxVector3 mSecondStored;
    f32 mFirstFactors[3];
    f32 mSecondFactors[3];
    f32 mSmoothing;
    f32 mSegment[2];
    u16 mCount;
    u16 mStrandFlags;
    u16 mCopied;
};
static_assert(sizeof(cOrientedStrandState) <= 192);

struct cOrientedFrameState {
    KxVector3 mShapePoint;
    KxVector3 mDirection[2];
    KxVector3 mAngles;
    KxVector3 mAngularSpeed;
    f32 mValue;
    u8 mModeNibble;
    u16 mFlags;
};
static_assert(sizeof(cOrientedFrameState) <= 96);

struct cOrientedDriftState : cOrientedFrameState {
    KxVector3 mOffset[2];
    f32 mOffsetRate[3];
    f32 mValues[3];
    u32 mSeed;
    u32 mCountdown;
};
static_assert(sizeof(cOrientedDriftState) <= 176);
