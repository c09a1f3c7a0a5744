#pragma once
// A PCM voice that records what a movie player does with it and always has
// room: the bytes written since the last close, opens, closes, starts, pads.
#include <vector>

#include "fx/movie/uMoviePlayer.h"

class MoviePcmRecorder : public cMoviePcmOutput {
public:
    void openPcmVoice(const void*, u32 bits) override { mBits = bits; ++mOpens; }
    void setPcmVoiceChannels(const void*, u32 channels) override { mChannels = channels; }
    void setPcmVoiceVolume(const void*, f32 volume) override { mVolume = volume; }
    void closePcmVoice(const void*) override {
        ++mCloses;
        mBytes.clear();
    }
    void startPcmVoice(const void*) override { ++mStarts; }
    bool hasPcmVoiceRoom(const void*, u32) override { return true; }
    void writePcmVoice(const void*, const void* bytes, u32 count) override {
        const u8* first = static_cast<const u8*>(bytes);
        mBytes.insert(mBytes.end(), first, first + count);
    }
    void skipPcmVoiceSilence(const void*) override { ++mPads; }
    bool isPcmVoicePlaying(const void*) override { return mPlaying; }
    bool isOutputWorking() override { return true; }

    std::vector<u8> mBytes;
    u32 mBits = 0, mChannels = 0, mOpens = 0, mCloses = 0, mStarts = 0, mPads = 0;
    f32 mVolume = 0.0f;
    bool mPlaying = true;
};
