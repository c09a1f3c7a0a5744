#pragma once
// Builds "vib" files for the vibration tests and the fuzz target's seeds: a
// header, the list entries, then the 44-byte pad and camera blocks they name.
#include <cstring>
#include <vector>

#include "app/vibration/rVibration.h"

class VibrationFile {
public:
    struct Entry {
        u32 mPadKind = 0;
        u32 mCameraKind = 0;
        s32 mPadBlock = -1;  // index into the pad blocks, -1 none
        s32 mCameraBlock = -1;
    };

    explicit VibrationFile(u16 baseFps = 30) : mBaseFps(baseFps) {}

    u32 addPad(const rVibration::PadBlock& block) {
        mPads.push_back(block);
        return static_cast<u32>(mPads.size() - 1);
    }
    u32 addCamera(const rVibration::CameraBlock& block) {
        mCameras.push_back(block);
        return static_cast<u32>(mCameras.size() - 1);
    }
    void addEntry(const Entry& entry) { mEntries.push_back(entry); }

    std::vector<u8> bytes() const {
        const u32 entries = static_cast<u32>(mEntries.size()) * rVibration::ENTRY_SIZE;
        const u32 pads = entries;
        const u32 cameras = pads + static_cast<u32>(mPads.size()) * rVibration::BLOCK_SIZE;
        const u32 dataSize = cameras + static_cast<u32>(mCameras.size()) * rVibration::BLOCK_SIZE;
        std::vector<u8> out(rVibration::HEADER_SIZE + dataSize, 0);
        put32(out, 0, rVibration::MAGIC);
        put32(out, 4, rVibration::VERSION);
        put32(out, 8, dataSize);
        put16(out, 12, mBaseFps);
        put16(out, 14, static_cast<u16>(mEntries.size()));
        u8* data = out.data() + rVibration::HEADER_SIZE;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            const Entry& entry = mEntries[i];
            const u32 padOffset = entry.mPadBlock < 0 ? 0 : pads + entry.mPadBlock * rVibration::BLOCK_SIZE;
            const u32 cameraOffset =
                entry.mCameraBlock < 0 ? 0 : cameras + entry.mCameraBlock * rVibration::BLOCK_SIZE;
            const u32 words[2] = {entry.mPadKind | padOffset << 8, entry.mCameraKind | cameraOffset << 8};
            std::memcpy(data + i * rVibration::ENTRY_SIZE, words, sizeof(words));
        }
        for (size_t i = 0; i < mPads.size(); ++i) {
            std::memcpy(data + pads + i * rVibration::BLOCK_SIZE, &mPads[i], rVibration::BLOCK_SIZE);
        }
        for (size_t i = 0; i < mCameras.size(); ++i) {
            std::memcpy(data + cameras + i * rVibration::BLOCK_SIZE, &mCameras[i], rVibration::BLOCK_SIZE);
        }
        return out;
    }

    static void put32(std::vector<u8>& out, size_t at, u32 value) { std::memcpy(out.data() + at, &value, 4); }
    static void put16(std::vector<u8>& out, size_t at, u16 value) { std::memcpy(out.data() + at, &value, 2); }

private:
    u16 mBaseFps;
    std::vector<Entry> mEntries;
    std::vector<rVibration::PadBlock> mPads;
    std::vector<rVibration::CameraBlock> mCameras;
};

// A pad ramp of both motors from `start` to `end` over `time` units.
inline rVibration::PadBlock padRamp(f32 start, f32 end, u32 time, bool attenuated = false, f32 near = 0.0f,
                                    f32 far = 0.0f) {
    return {attenuated ? -1 : 0, 0, near, far, start, end, time, 0, start, end, time};
}

inline rVibration::CameraBlock cameraShake(f32 amplitudeX, u32 period, u32 duration, u32 tail, f32 ratio = 0.0f,
                                           bool attenuated = false, f32 near = 0.0f, f32 far = 0.0f) {
    return {attenuated ? -1 : 0, 0, near, far, {amplitudeX, 0.0f, 0.0f}, ratio, period, duration, tail};
}
