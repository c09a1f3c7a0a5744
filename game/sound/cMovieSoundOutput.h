#pragma once
// The movie player's way to the sound system's PCM voice: each call goes to
// sSound keyed by the player, the volume linear. Without a sound system the
// calls do nothing and the voice always has room, so that decoding goes on.
#include "fx/movie/uMoviePlayer.h"

class cMovieSoundOutput : public cMoviePcmOutput {
public:
    void openPcmVoice(const void* owner, u32 bitsPerSample) override;
    void setPcmVoiceChannels(const void* owner, u32 channels) override;
    void setPcmVoiceVolume(const void* owner, f32 volume) override;
    void closePcmVoice(const void* owner) override;
    void startPcmVoice(const void* owner) override;
    bool hasPcmVoiceRoom(const void* owner, u32 buffers) override;
    void writePcmVoice(const void* owner, const void* bytes, u32 count) override;
    void skipPcmVoiceSilence(const void* owner) override;
    bool isPcmVoicePlaying(const void* owner) override;
    bool isOutputWorking() override;
};
