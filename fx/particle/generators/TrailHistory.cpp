#include "fx/particle/generators/TrailHistory.h"

#include <cmath>

#include "fx/particle/effectRandomTables.h"

u32 trailStepSamples(KxVector3* samples, u32 n, u32 age, u32 interval, const KxVector3& drift, f32& consumed) {
    const u32 i = interval != 0 ? interval : 1;
    const u32 rem = age % i;
    u32 v = age / i + 2;
    if (v > n) {
        v = n;
        const KxVector3 tail = samples[0];
        if (rem != 0) {
            const f32 d = f32(i - rem + 1);
            const KxVector3 step = samples[1] - samples[0];
            samples[0] = samples[0] + KxVector3{step.x / d, step.y / d, step.z / d, 0.0f};
        } else {
            for (u32 k = 0; k + 1 < n; ++k) samples[k] = samples[k + 1];
        }
        // The texture stays on the ground the tail leaves.
        consumed += (samples[0] - tail).length();
    }
    samples[v - 2] = samples[v - 2] + drift;
    return v;
}

KxVector3 trailDrift(const KxVector3& d, f32 speed, u32 j) {
    const f32* table = effectRandomTables.mFloat;
    const f32 c = speed * table[j & cEffectRandomTables::MASK];
    const f32 e = 2.0f * table[(j + 1) & cEffectRandomTables::MASK] - 1.0f;
    const f32 h = std::sqrt(std::fmax(1.0f - e * e, 0.0f));
    return {c * (d.z * e), c * (-d.z * h), c * (h * d.y - e * d.x), 0.0f};
}

cTrailAgeWindow trailAgeWindow(u32 lastSampleAge, u32 interval, u32 n, u32 m, u32 s) {
    const u32 i = interval != 0 ? interval : 1;
    const u32 e = lastSampleAge / i + 1;
    const u32 g = e >= n ? e - n + 1 : 0;
    const u32 h = lastSampleAge - g * i;
    const u32 points = (e - g) * (s + 1) + 1;
    const u32 r = m < points ? (points - m) * h / points : 0;
    const u32 offset = r > h ? 0 : r;
    return {u16(offset), u16(h - offset)};
}
