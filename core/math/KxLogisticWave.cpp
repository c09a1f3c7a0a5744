#include "core/math/KxLogisticWave.h"

#include <cmath>

#include "core/math/KxSinTable.h"

f32 KxLogisticWave::update(f32 step) { return kxOscillatorStep(*this, step); }

f32 kxOscillatorStep(KxLogisticWave& oscillator, f32 dt) {
    f32& amplitude = oscillator.mAmplitude;
    f32 p = dt * oscillator.mRate + oscillator.mPhase;
    // A phase of exactly 0 or 1 has not wrapped yet.
    if (p < 0.0f) {
        amplitude = amplitude * oscillator.mFactor * (1.0f - amplitude);
        p = 1.0f - (-p - std::trunc(-p));
    } else if (p > 1.0f) {
        amplitude = amplitude * oscillator.mFactor * (1.0f - amplitude);
        p = p - std::trunc(p);
    }
    oscillator.mPhase = p;
    return kxSinTable[kxSinTableIndex(p)] * amplitude;
}
