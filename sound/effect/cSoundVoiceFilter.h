#pragma once
// The SE voice's filter: a one-pole low-pass (type 0) or one of five biquads
// (1 peaking, 2 low shelf, 3 high-pass, 4 high shelf, 5 low-pass), run in
// place on one or two interleaved channels. Types 6 and 7 keep the
// coefficients they find. The audio effect that carries it on a source voice
// hands it each parameter block and each buffer.
#include "platform/types.h"

class cSoundVoiceFilter {
public:
    // The parameter block as the effect receives it (20 bytes).
    struct Block {
        u32 mOn = 0;
        u32 mType = 0;
        u32 mFrequency = 0; // Hz
        f32 mGain = 0.0f;   // dB
        f32 mQ = 0.0f;
        bool operator==(const Block&) const = default;
    };
    static_assert(sizeof(Block) == 20);

    // The channel count and sample rate of the locked format.
    void lock(u32 channels, u32 sampleRate);
    // Clears the history when the filter turns on or changes type, then
    // computes the coefficients of an enabled block.
    void setBlock(const Block& block);
    // Filters `frames` frames in place; nothing while off, for another
    // channel count or for a buffer not flagged valid.
    void process(f32* samples, u32 frames, u32 channels, bool valid);

    const Block& block() const { return mBlock; }

private:
    struct History {
        f32 x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    struct Coefficients {
        f32 b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, c = 0;
    };
    void computeCoefficients();
    f32 step(u32 channel, f32 x);

    Block mBlock;
    u32 mChannels = 0;
    u32 mSampleRate = 48000;
    Coefficients mCoefficients[2];
    History mHistory[2];
};
