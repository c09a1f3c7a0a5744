#pragma once
// The sampled history of a trail particle as plain arithmetic on its point
// arrays: how many points are valid, the per-frame step of the world-space
// samples, and the age window a draw of m points covers.
#include "platform/types.h"
#include "core/math/KxVector.h"

// v = min(lastSampleAge / interval + 2, n): the start point, one sample per
// interval, and the head.
inline u32 trailValidPoints(u32 lastSampleAge, u32 interval, u32 n) {
    const u32 v = lastSampleAge / (interval != 0 ? interval : 1) + 2;
    return v < n ? v : n;
}

// One recording frame at `age` of the n world-space samples: once full the
// tail creeps towards the next sample (or the oldest drops out on a sample
// frame), the length it gave up added to `consumed`; then the newest fixed
// sample takes the drift. Answers v.
u32 trailStepSamples(KxVector3* samples, u32 n, u32 age, u32 interval, const KxVector3& drift, f32& consumed);

// The drift perpendicular to `direction`: c times the cross product of
// (h, e, 0) and it, with c = speed x T[j] and e = 2 T[j + 1] - 1 read from
// the float random table at j and j + 1 (no counter advanced).
KxVector3 trailDrift(const KxVector3& direction, f32 speed, u32 j);

// The age offset of the newest of m drawn points and the age span they
// cover, for a history of n points sampled every `interval` frames, the
// last at `lastSampleAge`, drawn with s points between two samples.
struct cTrailAgeWindow {
    u16 mOffset = 0;
    u16 mSpan = 0;
};
cTrailAgeWindow trailAgeWindow(u32 lastSampleAge, u32 interval, u32 n, u32 m, u32 s);
