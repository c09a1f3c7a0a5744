#include "sound/effect/cLevelMeter.h"

#include <cmath>

#include "sound/KxSoundLevel.h"

namespace {

// 1 / 14,400 frames, the 30 blocks of the running sums.
constexpr f32 kRunningScale = 6.9444446e-5f;

// A level in decibels: 0 is silence, not minus infinity.
f32 decibels(f32 rms) { return rms > 0.0f ? 20.0f * std::log10(rms) : KX_SOUND_SILENCE_DB; }

} // namespace

cLevelMeter::cLevelMeter() { clear(); }

cLevelMeter::~cLevelMeter() = default;

void cLevelMeter::clear() {
    mBlockIndex = 0;
    mPartial = 0;
    mMissing = BLOCK_FRAMES;
    for (auto& block : mBlocks) {
        for (f32& sum : block) sum = 0.0f;
    }
    for (u32 c = 0; c < MAX_CHANNELS; ++c) {
        mRunning[c] = 0.0f;
        mRms[c] = 0.0f;
        mSurround[c] = KX_SOUND_SILENCE_DB;
    }
    mMono = mStereo[0] = mStereo[1] = KX_SOUND_SILENCE_DB;
}

void cLevelMeter::reset(u32 channels) {
    mLock.enter();
    mChannels = channels;
    clear();
    mLock.leave();
}

void cLevelMeter::accumulate(const f32* samples, u32 frames, u32 channels) {
    mLock.enter();
    if (channels != mChannels) {
        mChannels = channels;
        clear();
    }
    const u32 metered = channels < MAX_CHANNELS ? channels : MAX_CHANNELS;
    for (u32 f = 0; f < frames; ++f) {
        const f32* frame = samples + static_cast<size_t>(f) * channels;
        for (u32 c = 0; c < metered; ++c) mBlocks[mBlockIndex][c] += frame[c] * frame[c];
        if (++mPartial == BLOCK_FRAMES) advanceBlock();
    }
    mMissing = BLOCK_FRAMES - mPartial;
    mLock.leave();
}

void cLevelMeter::advanceBlock() {
    for (u32 c = 0; c < MAX_CHANNELS; ++c) mRunning[c] += mBlocks[mBlockIndex][c];
    mBlockIndex = (mBlockIndex + 1) % BLOCKS;
    for (u32 c = 0; c < MAX_CHANNELS; ++c) {
        mRunning[c] -= mBlocks[mBlockIndex][c];
        mBlocks[mBlockIndex][c] = 0.0f;
    }
    mPartial = 0;
}

void cLevelMeter::computeLevels() {
    mLock.enter();
    for (u32 c = 0; c < MAX_CHANNELS; ++c) {
        const f32 square = mRunning[c] * kRunningScale;
        mRms[c] = square > 0.0f ? std::sqrt(square) : 0.0f;
    }
    if (mChannels == 1) mMono = decibels(mRms[0]);
    if (mChannels == 2) {
        for (u32 c = 0; c < 2; ++c) mStereo[c] = decibels(mRms[c]);
    }
    if (mChannels == 6) {
        for (u32 c = 0; c < 6; ++c) mSurround[c] = decibels(mRms[c]);
    }
    mLock.leave();
}
