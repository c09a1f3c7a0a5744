#include "model/draw/ModelDrawKeys.h"

#include <cmath>

namespace nModelDraw {

s32 clampToInt(f32 value, s32 lo, s32 hi) {
    if (!(value >= f32(lo))) return lo;  // NaN too
    if (value >= f32(hi)) return hi;
    return s32(value);
}

u32 lodMask(s32 lodType, f32 distance, f32 lowDist, f32 midDist) {
    if (lodType >= 0) return u32(lodType);
    const f32 d = f32(clampToInt(distance, 0, 0x7fffffff));
    if (d > lowDist) return LOD_FAR;
    if (d > midDist) return LOD_MID;
    return LOD_NEAR;
}

u32 opaqueKeyBase(f32 depthPlusRadius, u32 drawPriority) {
    return u32(clampToInt(depthPlusRadius, 0, 0xffffff)) | drawPriority << 24;
}

void writeTransposedRows(const KxMatrix44& m, f32* out) {
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 4; ++row) out[column * 4 + row] = m.m[row][column];
    }
}

u32 distanceKey(f32 depthPlusRadius) { return u32(clampToInt(depthPlusRadius, 0, 0x7ffffff)); }

u32 translucentKeyBase(f32 depthBiasRadius) {
    return TRANSLUCENT_KEY_TOP - u32(clampToInt(depthBiasRadius, 0, 0x7fff)) * 4096;
}

namespace {

f32 frac(f32 v) { return v - std::floor(v); }

}  // namespace

f32 noise(f32 a, f32 b) {
    const f32 k1 = 0.01f;
    const f32 k2 = 0.00010027073f;
    const f32 k3 = 0.27272728f;
    f32 freq = 1.0f;
    f32 weight = 1.0f;
    f32 sum = 0.0f;
    for (int octave = 0; octave < 4; ++octave) {
        const f32 x = (freq * a) * k1;
        const f32 p = ((x * k2) + x + k3) - std::floor(x);
        const f32 pp = p * p;
        const f32 q = frac((freq * b) * k1 + pp);
        const f32 s = frac(x + q);
        const f32 p2 = pp + ((s * k2 + k3) - std::floor(pp));
        const f32 q2 = frac(q + p2 * p2);
        const f32 t = frac(s + q2);
        sum += std::fabs(t * 0.5f + s * 0.5f) * weight;
        freq = freq * 2.0f;
        weight = weight * 0.5f;
    }
    return sum;
}

void noiseValues(const f32 offsets[8], f32 period, u32 ticks, f32 out[16]) {
    const f32 time = f32(ticks);
    const f32 reciprocal = 1.0f / period;
    for (u32 j = 1; j <= 8; ++j) {
        const f32 m = std::floor((time + offsets[j - 1]) * reciprocal);
        const f32 a = f32(j) * m;
        const f32 b = f32(j) * (m * 7.0f);
        out[2 * (j - 1)] = noise(a, b);
        out[2 * (j - 1) + 1] = noise(b, a);
    }
}

}  // namespace nModelDraw
