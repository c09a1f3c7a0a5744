#pragma once
// Rules of the filter generator's particles that need no filter unit: the
// radial blur's sample count under the owner's filter volume and the
// per-update growth of a particle's distance window.
#include "platform/types.h"

// The entry's sample count at filter volume 2 (full), another non-zero
// volume (half) or 0 (a quarter); a reduced count is at least 2.
u32 filterParticleSamples(u32 samples, u32 filterVolume);

// The window's start moves by its step but not below 0; its end by its own
// step but not below the new start.
void filterParticleGrowWindow(f32& start, f32& end, f32 startStep, f32 endStep);

// The colour correctors a colour-correction particle fills, before they go
// into the filter's parameter set: with blend amount 0 one corrector of the
// entry's type scaled by the colour; else corrector 0 (type 8) keeps
// 1 - v of the picture and corrector 1 (the entry's type) adds the colour
// times v, v = intensity x blend / 255.
struct cFilterParticleCorrection {
    static constexpr u32 KEEP_TYPE = 8;
    u32 mCount = 0;
    u32 mType[2] = {};
    f32 mFactor[2][4] = {};
};
cFilterParticleCorrection filterParticleCorrection(u32 type, u32 blend, f32 intensity, const f32 (&rgb)[3]);

// The god-rays flag word's mode, quality, iteration and switch bits
// (bits 0-20) from the selector byte, the switch byte and the iteration
// count; the fade, extra and occlusion bits are the caller's.
u32 filterParticleGodRaysFlags(u32 selectors, u32 switches, u32 iterations);
