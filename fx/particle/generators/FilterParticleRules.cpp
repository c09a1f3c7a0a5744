#include "fx/particle/generators/FilterParticleRules.h"

u32 filterParticleSamples(u32 samples, u32 filterVolume) {
    if (filterVolume == 2) return samples;
    const u32 reduced = filterVolume != 0 ? samples >> 1 : samples >> 2;
    return reduced < 2 ? 2 : reduced;
}

void filterParticleGrowWindow(f32& start, f32& end, f32 startStep, f32 endStep) {
    const f32 s = start + startStep;
    start = s > 0.0f ? s : 0.0f;
    const f32 e = end + endStep;
    end = e > start ? e : start;
}

cFilterParticleCorrection filterParticleCorrection(u32 type, u32 blend, f32 intensity, const f32 (&rgb)[3]) {
    cFilterParticleCorrection out;
    if (blend == 0) {
        out.mCount = 1;
        out.mType[0] = type;
        for (u32 c = 0; c < 3; ++c) out.mFactor[0][c] = rgb[c];
        return out;
    }
    const f32 v = intensity * f32(blend) * 0.00392157f;
    out.mCount = 2;
    out.mType[0] = cFilterParticleCorrection::KEEP_TYPE;
    out.mType[1] = type;
    for (u32 c = 0; c < 3; ++c) {
        out.mFactor[0][c] = 1.0f - v;
        out.mFactor[1][c] = rgb[c] * v;
    }
    return out;
}

u32 filterParticleGodRaysFlags(u32 selectors, u32 switches, u32 iterations) {
    const u32 modeNibble = selectors & 0xFu, qualityNibble = (selectors >> 4) & 0xFu;
    const u32 mode = modeNibble == 0 ? 2u : modeNibble == 1 ? 1u : 0u;
    const u32 quality = qualityNibble <= 1 ? qualityNibble : 2u;
    // Switch bits 0, 3, 1, 4, 5 become flag bits 16 to 20 (bit 2 is the decay's).
    constexpr u32 kSwitchBits[5] = {0, 3, 1, 4, 5};
    u32 flags = mode | quality << 4 | (iterations & 0xFFu) << 8;
    for (u32 i = 0; i < 5; ++i) {
        if ((switches >> kSwitchBits[i]) & 1u) flags |= 1u << (16 + i);
    }
    return flags;
}
