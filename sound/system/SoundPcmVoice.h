#pragma once
// The voice lent to one owner at a time for raw PCM data that the owner
// pushes (movie playback, voice chat): 16 bits, 48,000 Hz, category BGM. Its
// native side is the pool's one NativePcmVoice.
#include "sound/system/SoundVoice.h"

class sSound::PcmVoice : public sSound::Voice {
public:
    PcmVoice() : Voice(2, 0) { resetPcmParams(); }

    // The native voice's open, close and level update.
    void start() override;
    void stop() override;
    void update() override;
    void releaseNativeVoice() override;
    // Defaults, then the pool's PCM voice reset and set up with this one;
    // false without a sound system or a native voice.
    bool bind();
    // The base defaults with the owner kept, 16 bits, 48,000 Hz, category 1,
    // no native voice.
    void resetPcmParams();
    void markPaused();
    void markResumed();
    NativePcmVoice* getNativePcmVoice() const;

    u32 mBitsPerSample = 16;
    u32 mRate = 48000;
};
