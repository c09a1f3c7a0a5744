#include "core/math/KxOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/math/KxSinTable.h"

namespace {

KxOscillator wave(s32 kind, f32 amplitude, f32 defaultValue = 0.0f) {
    KxOscillator oscillator;
    oscillator.mKind = kind;
    oscillator.mAmplitude = amplitude;
    oscillator.mDefaultValue = defaultValue;
    oscillator.selectWave();
    return oscillator;
}

TEST(KxOscillator, SineQuarterPeriodReachesDefaultPlusAmplitude) {
    KxOscillator oscillator = wave(KxOscillator::KIND_SINE, 2.0f, 1.0f);
    oscillator.step(15.0f);
    EXPECT_EQ(15.0f, oscillator.mTime);
    EXPECT_EQ(1.0f + 2.0f * kxSinTable[1024], oscillator.mCurrentValue);
    EXPECT_EQ(3.0f, oscillator.mCurrentValue);
}

struct PhaseCase {
    s32 kind;
    f32 time;  // of the 60-unit period, from time 0 in one step
    f32 offset;
};

TEST(KxOscillator, WavesAtPhases) {
    const PhaseCase cases[] = {
        {KxOscillator::KIND_SAW, 15.0f, 2.0f},       // A/2 at p = 0.25
        {KxOscillator::KIND_SAW, 45.0f, -2.0f},
        {KxOscillator::KIND_TRIANGLE, 45.0f, 0.0f},  // 0 at p = 0.75
        {KxOscillator::KIND_TRIANGLE, 15.0f, 0.0f},
        {KxOscillator::KIND_TRIANGLE, 30.0f, -4.0f},
        {KxOscillator::KIND_SQUARE, 15.0f, 0.0f},    // unchanged before the half
        {KxOscillator::KIND_SQUARE, 45.0f, -4.0f},
        {KxOscillator::KIND_SINE, 45.0f, -4.0f},
    };
    for (const PhaseCase& c : cases) {
        KxOscillator oscillator = wave(c.kind, 4.0f);
        oscillator.step(c.time);
        EXPECT_FLOAT_EQ(c.offset, oscillator.mOffset) << c.kind << " at " << c.time;
        EXPECT_FLOAT_EQ(c.offset, oscillator.mCurrentValue);
    }
}

TEST(KxOscillator, SquareTurnsUpWhenThePeriodWraps) {
    KxOscillator oscillator = wave(KxOscillator::KIND_SQUARE, 1.0f);
    oscillator.step(45.0f);
    EXPECT_EQ(-1.0f, oscillator.mOffset);
    oscillator.step(30.0f);  // 75: wrapped to 15
    EXPECT_EQ(1.0f, oscillator.mOffset);
    EXPECT_FLOAT_EQ(15.0f, oscillator.mTime);
}

TEST(KxOscillator, LongStepsWrapWholePeriods) {
    KxOscillator oscillator = wave(KxOscillator::KIND_SAW, 1.0f);
    oscillator.step(60.0f * 3 + 15.0f);
    EXPECT_FLOAT_EQ(15.0f, oscillator.mTime);
    EXPECT_FLOAT_EQ(0.5f, oscillator.mOffset);
}

struct TriggerCase {
    s32 kind;
    f32 endOffset;
};

TEST(KxOscillator, TriggeredWavesEndOnTheirEndValue) {
    const TriggerCase cases[] = {
        {KxOscillator::KIND_SAW, -3.0f},
        {KxOscillator::KIND_SQUARE, 3.0f},
        {KxOscillator::KIND_TRIANGLE, 3.0f},
        {KxOscillator::KIND_SINE, 0.0f},
    };
    for (const TriggerCase& c : cases) {
        KxOscillator oscillator = wave(c.kind, 3.0f, 10.0f);
        oscillator.mTriggerMode = 1;
        oscillator.step(20.0f);
        EXPECT_EQ(0, oscillator.mFinished);
        oscillator.step(50.0f);
        EXPECT_EQ(c.endOffset, oscillator.mOffset) << c.kind;
        EXPECT_EQ(10.0f + c.endOffset, oscillator.mCurrentValue);
        EXPECT_EQ(1, oscillator.mFinished);
        EXPECT_EQ(0.0f, oscillator.mTime);
    }
}

TEST(KxOscillator, RandomChangesAtTheHalfAndTheWrapOnly) {
    KxOscillator oscillator = wave(KxOscillator::KIND_RANDOM, 2.0f);
    oscillator.mOffset = 100.0f;  // out of the wave's range: shows whether a step replaced it
    oscillator.step(10.0f);
    EXPECT_EQ(100.0f, oscillator.mOffset);
    oscillator.step(25.0f);  // crosses p = 0.5
    const f32 atHalf = oscillator.mOffset;
    EXPECT_LE(std::fabs(atHalf), 2.0f);
    oscillator.mOffset = 100.0f;
    oscillator.step(10.0f);  // still in the second half
    EXPECT_EQ(100.0f, oscillator.mOffset);
    oscillator.step(20.0f);  // wraps
    EXPECT_LE(std::fabs(oscillator.mOffset), 2.0f);
}

TEST(KxOscillator, StoredFormKeepsFieldsAndZeroesTheWave) {
    KxOscillator oscillator = wave(KxOscillator::KIND_TRIANGLE, 1.5f, -2.0f);
    oscillator.mFrequency = 3.0f;
    oscillator.mTime = 7.0f;
    oscillator.mEnvMode = 1;
    oscillator.mEnvTime = 0.25f;
    u8 stored[KxOscillator::STORED_SIZE];
    std::memset(stored, 0xEE, sizeof(stored));
    oscillator.store(stored);
    s32 kind;
    f32 envTime;
    std::memcpy(&kind, stored, 4);
    std::memcpy(&envTime, stored + 36, 4);
    EXPECT_EQ(KxOscillator::KIND_TRIANGLE, kind);
    EXPECT_EQ(0.25f, envTime);
    EXPECT_EQ(1, stored[33]);
    for (u32 i = 44; i < KxOscillator::STORED_SIZE; ++i) {
        EXPECT_EQ(0, stored[i]) << i;
    }

    // Whatever the wave bytes hold, the wave comes from the stored kind.
    std::memset(stored + 48, 0xAB, 8);
    const KxOscillator loaded = KxOscillator::load(stored);
    EXPECT_EQ(kxOscillatorTriangle, loaded.mpWave);
    EXPECT_EQ(3.0f, loaded.mFrequency);
    EXPECT_EQ(7.0f, loaded.mTime);
    EXPECT_EQ(-2.0f, loaded.mDefaultValue);
}

TEST(KxOscillator, KindsWithoutAWaveGetNone) {
    for (s32 kind : {-1, 5, 1000, -7}) {
        u8 stored[KxOscillator::STORED_SIZE] = {};
        std::memcpy(stored, &kind, 4);
        KxOscillator loaded = KxOscillator::load(stored);
        EXPECT_EQ(nullptr, loaded.mpWave) << kind;
        loaded.step(1.0f);  // nothing to step
        EXPECT_EQ(0.0f, loaded.mTime);
    }
    EXPECT_EQ(kxOscillatorSaw, kxOscillatorWaveOf(0));
    EXPECT_EQ(kxOscillatorRandom, kxOscillatorWaveOf(4));
}

TEST(KxOscillator, DefaultIsAUnitSine) {
    const KxOscillator oscillator;
    EXPECT_EQ(KxOscillator::KIND_SINE, oscillator.mKind);
    EXPECT_EQ(kxOscillatorSine, oscillator.mpWave);
    EXPECT_EQ(1.0f, oscillator.mAmplitude);
    EXPECT_EQ(60.0f, oscillator.mPeriodBase);
    EXPECT_EQ(1, oscillator.mEnable);
    EXPECT_EQ(1.0f, oscillator.mEnvTime);
}

}  // namespace
