#pragma once
// The meter of one native voice: an enable switch, a reset that waits for the
// next buffer (so the audio thread does it), and the silence query of stream
// voices.
#include <memory>

#include "sound/effect/cLevelMeter.h"

class cSoundLevelMeter {
public:
    cSoundLevelMeter();
    ~cSoundLevelMeter();

    // On marks a reset with that channel count for the next buffer.
    void enable(bool on, u32 channels);
    bool isEnabled() const { return mEnabled; }
    void accumulate(const f32* samples, u32 frames, u32 channels);
    u32 framesPerBlock() const { return mpMeter ? cLevelMeter::BLOCK_FRAMES : 0; }
    // Whether the threshold (dB) lies above the voice's level: the mean of
    // the channels' levels for 1, 2 or 6 channels, else above 0.
    bool isBelow(f32 thresholdDb);

    // The stream silence query: -1 without a voice, before a whole block
    // has played or without an enabled meter; 0 below the threshold, else 1.
    static s32 silenceQuery(cSoundLevelMeter* meter, u64 playedFrames, f32 thresholdDb);

    cLevelMeter* getMeter() { return mpMeter.get(); }

private:
    std::unique_ptr<cLevelMeter> mpMeter;
    bool mEnabled = false;
    bool mResetPending = false;
    u32 mChannels = 0;
};
