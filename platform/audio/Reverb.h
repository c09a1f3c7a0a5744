#pragma once
// The library's reverb effect, set through I3DL2 parameters.
#include "platform/types.h"

namespace nAudio {

struct I3DL2 {
    f32 wetDryMix = 100.0f;
    s32 room = -10000;
    s32 roomHF = 0;
    f32 roomRolloffFactor = 0.0f;
    f32 decayTime = 1.0f;
    f32 decayHFRatio = 0.5f;
    s32 reflections = -10000;
    f32 reflectionsDelay = 0.02f;
    s32 reverb = -10000;
    f32 reverbDelay = 0.04f;
    f32 diffusion = 100.0f;
    f32 density = 100.0f;
    f32 hfReference = 5000.0f;
};

// A new reverb effect for a chain entry, or null. The chain takes its own
// reference; `releaseEffect` gives back the creator's.
void* createReverb();
void releaseEffect(void* effect);

// Converts the preset by the library's published conversion and hands it to
// the reverb, which takes it up at its next processing pass. (The voice's
// parameter call of the library keeps a copy it never frees.)
bool applyI3DL2(void* reverb, const I3DL2& preset);

} // namespace nAudio
