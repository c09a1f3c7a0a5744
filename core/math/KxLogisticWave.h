#pragma once
// A sine wave whose amplitude takes one step of the logistic map
// a := a * r * (1 - a) each time the phase wraps; with r from about 3.57 to 4
// the amplitude wanders chaotically within 0 to 1. r is not clamped here.
#include "platform/types.h"

struct KxLogisticWave {
    f32 mAmplitude = 0.0f;
    f32 mFactor = 0.0f;  // the logistic factor r
    f32 mPhase = 0.0f;   // in turns, 0 to 1
    f32 mRate = 0.0f;    // turns per unit of the update argument

    // Advances the phase by step * rate and returns the wave's new value.
    f32 update(f32 step);
};

static_assert(sizeof(KxLogisticWave) == 16);

// One step of the oscillator by dt: the phase advances by dt x rate, a wrap
// below 0 or above 1 (not onto 0 or 1 themselves) steps the amplitude once,
// and the result is the table sine of the new phase times the new amplitude.
f32 kxOscillatorStep(KxLogisticWave& oscillator, f32 dt);
