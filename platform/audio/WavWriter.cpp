#include "platform/audio/WavWriter.h"

#include <cstring>

namespace nAudio {

namespace {

void put32(u8* at, u32 v) { std::memcpy(at, &v, 4); }
void put16(u8* at, u16 v) { std::memcpy(at, &v, 2); }

} // namespace

bool WavWriter::open(const std::string& path, u32 channels, u32 rate) {
    std::lock_guard guard(mLock);
    closeLocked();
    mpFile = std::fopen(path.c_str(), "wb");
    if (mpFile == nullptr) return false;
    mChannels = channels;
    mRate = rate;
    mDataBytes = 0;
    writeHeader();
    return true;
}

void WavWriter::writeHeader() {
    u8 h[44] = {};
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + mDataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 3); // IEEE float
    put16(h + 22, static_cast<u16>(mChannels));
    put32(h + 24, mRate);
    put32(h + 28, mRate * mChannels * 4);
    put16(h + 32, static_cast<u16>(mChannels * 4));
    put16(h + 34, 32);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, mDataBytes);
    std::fseek(mpFile, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof(h), mpFile);
    std::fseek(mpFile, 0, SEEK_END);
}

void WavWriter::write(const f32* samples, u32 frames) {
    std::lock_guard guard(mLock);
    if (mpFile == nullptr) return;
    mDataBytes += static_cast<u32>(std::fwrite(samples, 4, size_t{frames} * mChannels, mpFile) * 4);
}

bool WavWriter::isOpen() const {
    std::lock_guard guard(mLock);
    return mpFile != nullptr;
}

void WavWriter::close() {
    std::lock_guard guard(mLock);
    closeLocked();
}

void WavWriter::closeLocked() {
    if (mpFile == nullptr) return;
    writeHeader();
    std::fclose(mpFile);
    mpFile = nullptr;
}

} // namespace nAudio
