#include "core/math/KxOscillator.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/math/KxSinTable.h"

static_assert(std::endian::native == std::endian::little, "the stored form is the in-memory layout");

namespace {

// Bytes of the stored form taken from the fields; the rest is padding and the wave.
constexpr u32 kStoredFieldBytes = offsetof(KxOscillator, mEnvelopeTime) + sizeof(f32);

enum class Progress { RUNNING, WRAPPED, ENDED };

// Adds dt to the time and gives the phase in turns. A period that ends wraps,
// or, with trigger mode, ends the wave: the caller then sets the end value.
// A step longer than a period wraps whole periods away, so the phase stays
// below one turn.
Progress advance(KxOscillator& oscillator, f32 dt, f32& phase) {
    oscillator.mTime += dt;
    phase = oscillator.mTime / oscillator.mPeriodBase * oscillator.mFrequency;
    if (!(phase >= 1.0f)) {
        return Progress::RUNNING;
    }
    if (oscillator.mTriggerMode != 0) {
        oscillator.mFinished = 1;
        oscillator.mTime = 0.0f;
        return Progress::ENDED;
    }
    phase -= std::floor(phase);
    oscillator.mTime = oscillator.mPeriodBase * phase / oscillator.mFrequency;
    return Progress::WRAPPED;
}

void settle(KxOscillator& oscillator, f32 offset) {
    oscillator.mOffset = offset;
    oscillator.mCurrentValue = oscillator.mDefaultValue + offset;
}

f32 phaseOf(const KxOscillator& oscillator) {
    return oscillator.mTime / oscillator.mPeriodBase * oscillator.mFrequency;
}

// -A to +A from the C library's generator, taken over its low 15 bits so that
// every platform gives the same spread.
f32 randomOffset(f32 amplitude) {
    const s32 r = std::rand() & 0x7FFF;
    return (static_cast<f32>(r) * 2.0f / 32767.0f - 1.0f) * amplitude;
}

}  // namespace

void kxOscillatorSaw(KxOscillator& oscillator, f32 dt) {
    const f32 a = oscillator.mAmplitude;
    f32 p = 0.0f;
    if (advance(oscillator, dt, p) == Progress::ENDED) {
        settle(oscillator, -a);
        return;
    }
    settle(oscillator, a - 2.0f * a * p);
}

void kxOscillatorSquare(KxOscillator& oscillator, f32 dt) {
    const f32 a = oscillator.mAmplitude;
    f32 p = 0.0f;
    const Progress progress = advance(oscillator, dt, p);
    if (progress == Progress::ENDED) {
        settle(oscillator, a);
        return;
    }
    f32 offset = oscillator.mOffset;
    if (progress == Progress::WRAPPED) {
        offset = a;
    }
    if (p > 0.5f) {
        offset = -a;
    }
    settle(oscillator, offset);
}

void kxOscillatorTriangle(KxOscillator& oscillator, f32 dt) {
    const f32 a = oscillator.mAmplitude;
    f32 p = 0.0f;
    if (advance(oscillator, dt, p) == Progress::ENDED) {
        settle(oscillator, a);
        return;
    }
    settle(oscillator, p < 0.5f ? a - 4.0f * a * p : 4.0f * a * (p - 0.5f) - a);
}

void kxOscillatorSine(KxOscillator& oscillator, f32 dt) {
    f32 p = 0.0f;
    if (advance(oscillator, dt, p) == Progress::ENDED) {
        settle(oscillator, 0.0f);
        return;
    }
    settle(oscillator, oscillator.mAmplitude * kxSinTable[kxSinTableIndex(p)]);
}

void kxOscillatorRandom(KxOscillator& oscillator, f32 dt) {
    const f32 before = phaseOf(oscillator);
    f32 p = 0.0f;
    const Progress progress = advance(oscillator, dt, p);
    const bool reachedHalf = progress == Progress::RUNNING && before < 0.5f && p >= 0.5f;
    if (progress != Progress::RUNNING || reachedHalf) {
        settle(oscillator, randomOffset(oscillator.mAmplitude));
        return;
    }
    settle(oscillator, oscillator.mOffset);
}

KxOscillatorWave kxOscillatorWaveOf(s32 kind) {
    switch (kind) {
        case KxOscillator::KIND_SAW:
            return kxOscillatorSaw;
        case KxOscillator::KIND_SQUARE:
            return kxOscillatorSquare;
        case KxOscillator::KIND_TRIANGLE:
            return kxOscillatorTriangle;
        case KxOscillator::KIND_SINE:
            return kxOscillatorSine;
        case KxOscillator::KIND_RANDOM:
            return kxOscillatorRandom;
        default:
            return nullptr;
    }
}

void KxOscillator::store(u8* out) const {
    std::memcpy(out, this, kStoredFieldBytes);
    std::memset(out + kStoredFieldBytes, 0, STORED_SIZE - kStoredFieldBytes);
}

KxOscillator KxOscillator::load(const u8* in) {
    KxOscillator oscillator;
    std::memcpy(static_cast<void*>(&oscillator), in, kStoredFieldBytes);
    oscillator.selectWave();
    return oscillator;
}
