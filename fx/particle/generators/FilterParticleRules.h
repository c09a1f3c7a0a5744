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
