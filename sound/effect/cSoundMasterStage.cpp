#include "sound/effect/cSoundMasterStage.h"

#include <cmath>

namespace {

// 10^(dB / 20), and 0 at or below silence.
f32 gainOf(f32 db) { return db <= -96.0f ? 0.0f : std::pow(10.0f, db * 0.05f); }

} // namespace

void cSoundCompressor::setParams(f32 thresholdDb, f32 ratio, f32 attack, f32 release, f32 outputDb) {
    mLock.enter();
    mThresholdDb = thresholdDb;
    mRatio = ratio;
    mAttack = attack;
    mRelease = release;
    mOutputDb = outputDb;
    derive();
    mLock.leave();
}

void cSoundCompressor::derive() {
    mThreshold = gainOf(mThresholdDb);
    mOutput = gainOf(mOutputDb);
    mAttackFactor = mAttack <= 0.01f ? 0.0f : 1.0f - 0.104166664f / mAttack;
    mReleaseFactor = mRelease <= 0.01f ? 0.0f : 1.0f - 0.020833334f * (1.0f - mThreshold) / mRelease;
}

void cSoundCompressor::setEnable(bool on) {
    mLock.enter();
    mEnabled = on;
    mLock.leave();
}

void cSoundCompressor::process(f32*, u32, u32) {
    mLock.enter();
    // Nothing gives the compressor its delay buffer, so it never acts.
    mLock.leave();
}

void cSoundClipper::setParams(f32 thresholdDb, f32 outputDb) {
    mLock.enter();
    mThresholdDb = thresholdDb;
    mOutputDb = outputDb;
    mThreshold = std::pow(10.0f, thresholdDb * 0.05f);
    mGain = std::pow(10.0f, (outputDb - thresholdDb) * 0.05f);
    mLock.leave();
}

void cSoundClipper::setEnable(bool on) {
    mLock.enter();
    mEnabled = on;
    mLock.leave();
}

void cSoundClipper::process(f32* samples, u32 frames, u32 channels) {
    mLock.enter();
    if (mEnabled) {
        const size_t count = static_cast<size_t>(frames) * channels;
        for (size_t i = 0; i < count; ++i) {
            const f32 cut = samples[i] > mThreshold ? mThreshold : samples[i] < -mThreshold ? -mThreshold : samples[i];
            samples[i] = cut * mGain;
        }
    }
    mLock.leave();
}
