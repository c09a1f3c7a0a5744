#pragma once
// KxOscillator: the value of an "oscillator" property, a periodic signal that
// its owner steps with the elapsed time and reads after each step. A period
// lasts mPeriodBase / mFrequency units of time; the wave moves mOffset around
// mDefaultValue, and mCurrentValue is their sum.
//
// Its stored form is 56 bytes: the fields up to mEnvelopeTime as they lie in
// memory (little-endian), then 4 bytes of padding and 8 for the wave, both
// stored as zero; the wave is chosen again from the kind when it is loaded.
#include <cstddef>

#include "platform/types.h"

struct KxOscillator;

// One step of a wave: advances the oscillator by dt and sets its offset and value.
using KxOscillatorWave = void (*)(KxOscillator& oscillator, f32 dt);

void kxOscillatorSaw(KxOscillator& oscillator, f32 dt);       // kind 0
void kxOscillatorSquare(KxOscillator& oscillator, f32 dt);    // kind 1
void kxOscillatorTriangle(KxOscillator& oscillator, f32 dt);  // kind 2
void kxOscillatorSine(KxOscillator& oscillator, f32 dt);      // kind 3
void kxOscillatorRandom(KxOscillator& oscillator, f32 dt);    // kind 4

// The wave of a kind; null for -1 (none) and for every kind without a wave.
KxOscillatorWave kxOscillatorWaveOf(s32 kind);

struct KxOscillator {
    enum Kind : s32 {
        KIND_NONE = -1,
        KIND_SAW = 0,
        KIND_SQUARE = 1,
        KIND_TRIANGLE = 2,
        KIND_SINE = 3,
        KIND_RANDOM = 4,
    };
    static constexpr u32 STORED_SIZE = 56;
    static constexpr f32 DEFAULT_PERIOD_BASE = 60.0f;

    s32 mKind = KIND_SINE;
    f32 mDefaultValue = 0.0f;
    f32 mCurrentValue = 0.0f;
    f32 mAmplitude = 1.0f;
    f32 mOffset = 0.0f;
    f32 mPeriodBase = DEFAULT_PERIOD_BASE;
    f32 mFrequency = 1.0f;
    f32 mTime = 0.0f;  // time into the current period
    u8 mEnable = 1;
    u8 mEnvMode = 0;
    u8 mTriggerMode = 0;  // run one period, take the end value and stop
    u8 mFinished = 0;     // a triggered wave has ended
    f32 mEnvTime = 1.0f;
    f32 mEnvelopeTime = 0.0f;  // time into the envelope, kept by owners that apply one
    KxOscillatorWave mpWave = kxOscillatorSine;

    // Steps the wave, when there is one.
    void step(f32 dt) {
        if (mpWave != nullptr) {
            mpWave(*this, dt);
        }
    }
    // Installs the wave of mKind (none for a kind without one).
    void selectWave() { mpWave = kxOscillatorWaveOf(mKind); }

    // The stored form, STORED_SIZE bytes.
    void store(u8* out) const;
    // A default oscillator with the stored fields of `in` (STORED_SIZE bytes)
    // and the wave of the stored kind; the stored wave bytes are ignored.
    static KxOscillator load(const u8* in);
};

static_assert(sizeof(KxOscillator) == KxOscillator::STORED_SIZE, "an oscillator element is 56 bytes");
static_assert(offsetof(KxOscillator, mEnvTime) == 36 && offsetof(KxOscillator, mpWave) == 48);
