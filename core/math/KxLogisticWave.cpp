#include "core/math/KxLogisticWave.h"

#include <cmath>

#include "core/math/KxSinTable.h"

f32 KxLogisticWave::update(f32 step) {
    f32 p = mPhase + step * mRate;
    // A phase of exactly 0 or 1 has not wrapped yet.
    if (p < 0.0f) {
        mAmplitude = mAmplitude * mFactor * (1.0f - mAmplitude);
        p = 1.0f - (-p - std::trunc(-p));
    } else if (p > 1.0f) {
        mAmplitude = mAmplitude * mFactor * (1.0f - mAmplitude);
        p = p - std::trunc(p);
    }
    mPhase = p;
    return kxSinTable[kxSinTableIndex(p)] * mAmplitude;
}
