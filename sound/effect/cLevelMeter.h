#pragma once
// A level meter over the last 30 complete blocks of 480 frames: a ring of 31
// block sums and running sums, so a level query costs one square root per
// channel. Takes its own lock: it is fed on the audio thread and read on the
// sound threads.
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

class cLevelMeter {
public:
    static constexpr u32 MAX_CHANNELS = 6;
    static constexpr u32 BLOCK_FRAMES = 480;
    static constexpr u32 BLOCKS = 31;

    cLevelMeter();
    ~cLevelMeter();

    void reset(u32 channels);
    // Interleaved samples; a channel count other than the meter's resets it.
    void accumulate(const f32* samples, u32 frames, u32 channels);
    void computeLevels();

    u32 getChannels() const { return mChannels; }
    f32 getMonoLevel() const { return mMono; }
    const f32* getStereoLevels() const { return mStereo; }
    const f32* getSurroundLevels() const { return mSurround; }
    f32 getRms(u32 channel) const { return channel < MAX_CHANNELS ? mRms[channel] : 0.0f; }

private:
    void advanceBlock();
    void clear();

    nOs::CriticalSection mLock;
    u32 mChannels = MAX_CHANNELS;
    u32 mBlockIndex = 0;
    u32 mPartial = 0;    // frames in the current block
    u32 mMissing = BLOCK_FRAMES; // frames the current block still lacks
    f32 mBlocks[BLOCKS][MAX_CHANNELS] = {};
    f32 mRunning[MAX_CHANNELS] = {};
    f32 mRms[MAX_CHANNELS] = {};
    f32 mMono = -96.0f;
    f32 mStereo[2];
    f32 mSurround[6];
};
