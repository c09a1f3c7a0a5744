#pragma once
// The compiled curve records that request files, directional sets and curve
// sets hold, used in place: a point list between a value at 0 and a value
// at 1 (a fraction of the maximum distance, or the angle over pi).
#include "platform/types.h"

struct cSoundCurvePoint {
    f32 mPosition; // 0-1
    f32 mValue;
};
static_assert(sizeof(cSoundCurvePoint) == 8);

// Walks the points from the virtual point (0, start) while t is at least the
// next point's position, and interpolates linearly towards the next point,
// (1, end) following the last one. `convert` maps every value first (the dB
// curves interpolate gains); null leaves them as they are.
f32 kxSoundCurveWalk(f32 t, f32 start, f32 end, const cSoundCurvePoint* points, u32 count,
                     f32 (*convert)(f32) = nullptr);

// A dB value as a gain: 10^(v / 20), 0 at -96 dB and below.
f32 kxSoundDbCurveGain(f32 db);

struct cSoundDirectionalCurveData {
    u32 mPointNum;
    f32 mZeroValue; // at angle 0
    f32 mPiValue;   // at angle pi
    u32 mReserved;
    union {
        u64 mPointsRef; // as stored: an index or offset, -1 none
        const cSoundCurvePoint* mpPoints;
    };

    // The gain of a dB curve at the angle whose cosine is c.
    f32 evaluateDb(f32 c) const;
    // The plain value at x = angle / pi.
    f32 evaluate(f32 x) const;
};
static_assert(sizeof(cSoundDirectionalCurveData) == 24);
