#pragma once
// Builds schedule ("sdl") files for tests and samples: tracks with their keys, laid out
// as the loader reads them (header, 48-byte tracks, key frames and values,
// then the string pool, whose first byte is never named).
#include <cstring>
#include <string>
#include <vector>

#include "platform/types.h"

struct ScheduleKey {
    u32 mFrame = 0;
    u32 mMode = 0;
    std::vector<u8> mValue;
};

struct ScheduleTrack {
    u8 mKind = 1;
    u8 mPropertyType = 0;
    u32 mLineOrParent = 0;
    std::string mName;
    u32 mClassId = 0;
    u64 mGroupMask = 0;
    std::vector<ScheduleKey> mKeys;
    std::vector<std::string> mPoolValues;  // kind 14: texts; kind 13: class id + path as given
};

template <class T>
std::vector<u8> keyValue(T value) {
    std::vector<u8> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

class ScheduleFile {
public:
    u32 mFrameNum = 100;
    bool mFloorFrame = false;
    u32 mMarkerTrack = 0;
    u16 mVersion = 22;
    std::vector<ScheduleTrack> mTracks;

    // The offsets of the last build, for tests that corrupt a field.
    std::vector<u32> mTrackOffsets;

    std::vector<u8> build() {
        std::vector<u8> file(32 + 48 * mTracks.size(), 0);
        std::string pool(1, '\0');
        auto poolOffset = [&pool](const std::string& text) {
            const u64 offset = pool.size();
            pool += text;
            pool += '\0';
            return offset;
        };
        std::vector<std::vector<u64>> valuePool(mTracks.size());
        std::vector<u64> names(mTracks.size());
        for (size_t i = 0; i < mTracks.size(); ++i) {
            names[i] = mTracks[i].mName.empty() ? 0 : poolOffset(mTracks[i].mName);
            for (const std::string& text : mTracks[i].mPoolValues) valuePool[i].push_back(poolOffset(text));
        }
        mTrackOffsets.clear();
        for (size_t i = 0; i < mTracks.size(); ++i) {
            const ScheduleTrack& track = mTracks[i];
            const u32 record = u32(32 + 48 * i);
            mTrackOffsets.push_back(record);
            file[record] = track.mKind;
            file[record + 1] = track.mPropertyType;
            put<u16>(file, record + 2, u16(track.mKeys.size()));
            put<u32>(file, record + 4, track.mLineOrParent);
            put<u64>(file, record + 8, names[i]);
            put<u32>(file, record + 16, track.mClassId);
            put<u64>(file, record + 24, track.mGroupMask);
            if (track.mKeys.empty()) continue;
            put<u64>(file, record + 32, file.size());
            for (const ScheduleKey& key : track.mKeys) append<u32>(file, key.mFrame | key.mMode << 24);
            put<u64>(file, record + 40, file.size());
            for (size_t k = 0; k < track.mKeys.size(); ++k) {
                if (k < valuePool[i].size()) {
                    append<u64>(file, valuePool[i][k]);
                } else {
                    file.insert(file.end(), track.mKeys[k].mValue.begin(), track.mKeys[k].mValue.end());
                }
            }
        }
        const u64 poolStart = file.size();
        file.insert(file.end(), pool.begin(), pool.end());
        put<u32>(file, 0, 0x004C4453);
        put<u16>(file, 4, mVersion);
        put<u16>(file, 6, u16(mTracks.size()));
        put<u32>(file, 12, mFrameNum | (mFloorFrame ? 1u << 24 : 0));
        put<u32>(file, 16, mMarkerTrack);
        put<u64>(file, 24, poolStart);
        return file;
    }

    template <class T>
    static void put(std::vector<u8>& file, size_t at, T value) {
        std::memcpy(file.data() + at, &value, sizeof value);
    }
    template <class T>
    static void append(std::vector<u8>& file, T value) {
        const size_t at = file.size();
        file.resize(at + sizeof value);
        put(file, at, value);
    }
};
