#pragma once
// A 32-bit float WAV file written quantum by quantum; the header's sizes are
// filled in when it closes. The engine's output thread writes while the
// calling thread opens and closes, so every member is used under one lock.
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/types.h"

namespace nAudio {

class WavWriter {
public:
    ~WavWriter() { close(); }
    bool open(const std::string& path, u32 channels, u32 rate);
    void write(const f32* samples, u32 frames);
    void close();
    bool isOpen() const;

private:
    void closeLocked();
    void writeHeader();
    mutable std::mutex mLock;
    std::FILE* mpFile = nullptr;
    u32 mChannels = 0;
    u32 mRate = 0;
    u32 mDataBytes = 0;
};

} // namespace nAudio
