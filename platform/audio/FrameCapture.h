#pragma once
// A run's mix written as a stereo WAV file in step with its frames: after
// frame n the file holds n / framesPerSecond seconds (to the next whole
// quantum). Engines made while it is open mix only when it asks them to, so
// the sound keeps to the frames however fast they are made; silence stands
// for the time before an engine has a mastering voice.
#include <string>
#include <vector>

#include "platform/audio/WavWriter.h"
#include "platform/types.h"

namespace nAudio {

class FrameCapture {
public:
    ~FrameCapture() { close(); }
    // Chooses step output for the engines made from now on.
    bool open(const std::string& path, u32 framesPerSecond);
    // The run has shown `frames` frames.
    void advanceTo(u32 frames);
    void close();
    bool isOpen() const { return mWav.isOpen(); }

    static constexpr u32 kChannels = 2;

private:
    void writeSilence(u64 frames);
    WavWriter mWav;
    u32 mFramesPerSecond = 30;
    u64 mWritten = 0;
    std::vector<f32> mQuantum;
    std::vector<f32> mStereo;
};

} // namespace nAudio
