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
