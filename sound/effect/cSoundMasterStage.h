#pragma once
// The processors of the final mix: a compressor and a clipper. Both start
// switched off and the mix then passes unchanged; each takes its own lock
// around processing and parameter changes.
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

class cSoundCompressor {
public:
    void setParams(f32 thresholdDb, f32 ratio, f32 attack, f32 release, f32 outputDb);
    void setEnable(bool on);
    bool isEnabled() const { return mEnabled; }
    // Without a delay buffer there is nothing to look ahead into: the mix
    // passes unchanged.
    void process(f32* samples, u32 frames, u32 channels);

    f32 getThreshold() const { return mThreshold; }
    f32 getOutput() const { return mOutput; }
    f32 getAttackFactor() const { return mAttackFactor; }
    f32 getReleaseFactor() const { return mReleaseFactor; }

private:
    void derive();

    nOs::CriticalSection mLock;
    bool mEnabled = false;
    f32 mThresholdDb = 0.0f, mRatio = 1.0f, mAttack = 0.01f, mRelease = 5.0f, mOutputDb = 0.0f;
    f32 mThreshold = 1.0f, mOutput = 1.0f, mAttackFactor = 0.0f, mReleaseFactor = 0.0f;
};

class cSoundClipper {
public:
    void setParams(f32 thresholdDb, f32 outputDb);
    void setEnable(bool on);
    bool isEnabled() const { return mEnabled; }
    // Switched on: each sample is cut at the threshold and scaled to the output level.
    void process(f32* samples, u32 frames, u32 channels);

    f32 getThreshold() const { return mThreshold; }
    f32 getGain() const { return mGain; }

private:
    nOs::CriticalSection mLock;
    bool mEnabled = false;
    f32 mThresholdDb = 0.0f, mOutputDb = 0.0f;
    f32 mThreshold = 1.0f, mGain = 1.0f;
};
