#include "platform/audio/FrameCapture.h"

#include <algorithm>

#include "platform/audio/Engine.h"
#include "platform/audio/Output.h"

namespace nAudio {

bool FrameCapture::open(const std::string& path, u32 framesPerSecond) {
    close();
    if (framesPerSecond == 0 || !mWav.open(path, kChannels, kSampleRate)) return false;
    setOutput(Output::Step);
    mFramesPerSecond = framesPerSecond;
    mWritten = 0;
    mQuantum.assign(size_t{kQuantumFrames} * 8, 0.0f);
    mStereo.assign(size_t{kQuantumFrames} * kChannels, 0.0f);
    return true;
}

void FrameCapture::advanceTo(u32 frames) {
    if (!mWav.isOpen()) return;
    const u64 target = u64{frames} * kSampleRate / mFramesPerSecond;
    while (mWritten < target) {
        const u32 channels = Engine::renderLiveQuantum(mQuantum.data());
        if (channels == 0) {
            writeSilence(target - mWritten);
            return;
        }
        // Mono goes to both sides; more than two channels keep the front pair.
        for (u32 i = 0; i < kQuantumFrames; ++i) {
            const f32* in = &mQuantum[size_t{i} * channels];
            mStereo[size_t{i} * 2] = in[0];
            mStereo[size_t{i} * 2 + 1] = channels > 1 ? in[1] : in[0];
        }
        mWav.write(mStereo.data(), kQuantumFrames);
        mWritten += kQuantumFrames;
    }
}

void FrameCapture::writeSilence(u64 frames) {
    std::fill(mStereo.begin(), mStereo.end(), 0.0f);
    while (frames > 0) {
        const u32 now = static_cast<u32>(std::min<u64>(frames, kQuantumFrames));
        mWav.write(mStereo.data(), now);
        mWritten += now;
        frames -= now;
    }
}

void FrameCapture::close() { mWav.close(); }

} // namespace nAudio
