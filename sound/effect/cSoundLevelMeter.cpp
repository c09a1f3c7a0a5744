#include "sound/effect/cSoundLevelMeter.h"

cSoundLevelMeter::cSoundLevelMeter() : mpMeter(std::make_unique<cLevelMeter>()) {}

cSoundLevelMeter::~cSoundLevelMeter() = default;

void cSoundLevelMeter::enable(bool on, u32 channels) {
    mEnabled = on;
    if (!on) return;
    mChannels = channels;
    mResetPending = true;
}

void cSoundLevelMeter::accumulate(const f32* samples, u32 frames, u32 channels) {
    if (!mEnabled || !mpMeter) return;
    if (mResetPending) {
        mResetPending = false;
        mpMeter->reset(channels);
    }
    mpMeter->accumulate(samples, frames, channels);
}

bool cSoundLevelMeter::isBelow(f32 thresholdDb) {
    mpMeter->computeLevels();
    switch (mpMeter->getChannels()) {
    case 1:
        return thresholdDb > mpMeter->getMonoLevel();
    case 2: {
        const f32* levels = mpMeter->getStereoLevels();
        return thresholdDb > (levels[0] + levels[1]) * 0.5f;
    }
    case 6: {
        const f32* levels = mpMeter->getSurroundLevels();
        f32 sum = 0.0f;
        for (u32 c = 0; c < 6; ++c) sum += levels[c];
        return thresholdDb > sum / 6.0f;
    }
    default:
        return thresholdDb > 0.0f;
    }
}

s32 cSoundLevelMeter::silenceQuery(cSoundLevelMeter* meter, u64 playedFrames, f32 thresholdDb) {
    if (meter == nullptr || playedFrames < cLevelMeter::BLOCK_FRAMES || !meter->isEnabled()) return -1;
    return meter->isBelow(thresholdDb) ? 0 : 1;
}
