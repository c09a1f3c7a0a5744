#pragma once
// Blocks for material tests: parameter blocks (entries followed by their
// constant data) and animation clip blocks (pointers into the block).
#include <cstring>
#include <string>
#include <vector>

#include "core/math/KxCrc32.h"
#include "render/material/DrawMaterial.h"

namespace nMaterialTest {

inline u32 bitsOf(f32 value) {
    u32 word;
    std::memcpy(&word, &value, 4);
    return word;
}

// Entries, then each constant buffer's data on a 16-byte boundary.
class ParameterBlock {
public:
    void add(u32 kind, u32 slot, const void* value = nullptr, u32 word = 0) {
        mEntries.push_back(nDraw::MaterialParameter{(slot & 0xFFF) << 20 | kind, 0, 0, word, 0});
        mEntries.back().setObject(value);
        mData.push_back({});
    }
    void addConstants(u32 slot, std::vector<f32> words) {
        add(nDraw::Material::KIND_CONSTANTS, slot);
        words.resize((words.size() + 3) & ~size_t{3});
        mData.back() = std::move(words);
    }
    // The block with its data pointers set; valid while this object lives.
    const nDraw::MaterialParameter* build() {
        const size_t entryBytes = (mEntries.size() * sizeof(nDraw::MaterialParameter) + 15) & ~size_t{15};
        size_t bytes = entryBytes;
        for (const auto& data : mData) bytes += data.size() * 4;
        mStorage.assign(bytes / 16 + 1, Quad{});
        u8* base = reinterpret_cast<u8*>(mStorage.data());
        size_t cursor = entryBytes;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            if (mEntries[i].getKind() == nDraw::Material::KIND_CONSTANTS && !mData[i].empty()) {
                std::memcpy(base + cursor, mData[i].data(), mData[i].size() * 4);
                mEntries[i].setObject(base + cursor);
                cursor += mData[i].size() * 4;
            }
        }
        std::memcpy(base, mEntries.data(), mEntries.size() * sizeof(nDraw::MaterialParameter));
        mBytes = u32(cursor);
        return reinterpret_cast<const nDraw::MaterialParameter*>(base);
    }
    u32 count() const { return u32(mEntries.size()); }
    u32 bytes() const { return mBytes; }
    bool buildInto(nDraw::Material& material, bool rows = true) {
        const nDraw::MaterialParameter* entries = build();
        return material.buildParameters(entries, count(), bytes(), rows);
    }

private:
    struct alignas(16) Quad {
        u8 bytes[16];
    };
    std::vector<nDraw::MaterialParameter> mEntries;
    std::vector<std::vector<f32>> mData;
    std::vector<Quad> mStorage;
    u32 mBytes = 0;
};

struct Track {
    u32 identity;
    u32 kind;
    u32 interpolation;
    u32 descriptor;
    u32 keyCount;
    std::vector<u32> keys;  // the key words as stored
};

struct Clip {
    u32 duration;
    bool loop;
    bool autoPlay;
    std::string name;
    std::vector<u32> identities;
    std::vector<Track> tracks;
};

// Keys of frame and float values (kinds 0, 1, 6 and 7).
inline std::vector<u32> keysOf(std::initializer_list<std::vector<f32>> keys) {
    std::vector<u32> words;
    for (const auto& key : keys) {
        words.push_back(u32(key[0]));
        for (size_t i = 1; i < key.size(); ++i) words.push_back(bitsOf(key[i]));
    }
    return words;
}

// One 80-byte procedural component.
inline std::vector<u32> waveOf(u32 curve, u32 wave, u32 period, f32 from, f32 to, f32 argument) {
    std::vector<u32> words(20, 0);
    words[0] = curve | wave << 4 | period << 8;
    words[1] = bitsOf(from);
    words[2] = bitsOf(to);
    words[3] = bitsOf(argument);
    return words;
}

// A clip block as nDraw::Animation copies it: pointers into the block.
class ClipBlock {
public:
    explicit ClipBlock(const std::vector<Clip>& clips) {
        std::vector<u8> bytes(8 + 8 * clips.size());
        put<u32>(bytes, 0, u32(clips.size()));
        std::vector<std::pair<size_t, size_t>> pointers;  // (where, target offset)
        for (size_t c = 0; c < clips.size(); ++c) {
            const Clip& clip = clips[c];
            const size_t header = bytes.size();
            pointers.push_back({8 + 8 * c, header});
            bytes.resize(header + 24 + 8 * clip.tracks.size());
            put<u32>(bytes, header, clip.duration);
            put<u32>(bytes, header + 4,
                     (clip.loop ? 1u : 0u) | (clip.autoPlay ? 2u : 0u) | u32(clip.tracks.size()) << 2 |
                         u32(clip.identities.size()) << 18);
            put<u32>(bytes, header + 16, kxCrc32(clip.name.c_str(), 0xFFFFFFFF));
            if (!clip.identities.empty()) {
                pointers.push_back({header + 8, bytes.size()});
                for (u32 identity : clip.identities) append(bytes, identity);
            }
            for (size_t t = 0; t < clip.tracks.size(); ++t) {
                const Track& track = clip.tracks[t];
                pointers.push_back({header + 24 + 8 * t, bytes.size()});
                append(bytes, track.identity);
                append(bytes, track.kind | track.interpolation | track.keyCount << 8);
                if (track.kind != 3 && track.kind != 5) append(bytes, track.descriptor);
                for (u32 word : track.keys) append(bytes, word);
            }
        }
        mBytes = bytes;
        for (const auto& [where, target] : pointers) put<u64>(mBytes, where, reinterpret_cast<uintptr_t>(mBytes.data() + target));
    }
    const u8* data() const { return mBytes.data(); }
    u64 size() const { return mBytes.size(); }
    std::vector<u8>& bytes() { return mBytes; }

private:
    template <class T>
    static void put(std::vector<u8>& bytes, size_t at, T value) {
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    static void append(std::vector<u8>& bytes, u32 word) {
        bytes.resize(bytes.size() + 4);
        put<u32>(bytes, bytes.size() - 4, word);
    }
    std::vector<u8> mBytes;
};

// Element descriptor: rows, components, element offset.
constexpr u32 descriptorOf(u32 rows, u32 components, u32 offset) {
    return (rows - 1) << 8 | (components - 1) << 10 | offset << 12;
}

}  // namespace nMaterialTest
