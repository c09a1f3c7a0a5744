#pragma once
// Writer of motion lists ("lmt") for tests, fuzz seeds and benchmarks: key
// encoders for every track encoding, motion records with tracks, sequence
// pages and key-frame channels, shared track arrays, and a set of valid and
// broken files. Records are aligned to 8 bytes, key arrays to 4; every
// offset is resolved when the file is written.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t kMotionMagic = 0x00544D4C;  // "LMT\0"
inline constexpr uint16_t kMotionVersion = 67;
inline constexpr uint32_t kMotionSize = 88;
inline constexpr uint32_t kTrackSize = 48;
inline constexpr uint32_t kPageSize = 80;
inline constexpr uint32_t kFlagSharedTracks = 1u << 24;

// One key of a vector or quaternion track: its value (x, y, z, w) and the
// frames to the next key (0 ends the track).
struct VectorKey {
    std::array<float, 4> value{};
    uint32_t duration = 0;
};
// Scale and bias of the quantised encodings.
struct TrackBounds {
    std::array<float, 4> scale{1, 1, 1, 1};
    std::array<float, 4> bias{};
};

// The key bytes of an encoding (0-15); quantised components go through the
// bounds, u = 8 + round(D x (v - bias) / scale), clamped to the field.
std::vector<uint8_t> encodeKeys(uint8_t kind, const std::vector<VectorKey>& keys, const TrackBounds& bounds = {});
// The stored field of a quantised value (bits 7, 8, 9, 11, 14 or 16).
uint32_t quantise(float value, float scale, float bias, uint32_t bits);

struct TrackSpec {
    uint8_t kind = 0;
    uint8_t usage = 0;
    uint8_t jointType = 2;
    uint8_t jointNo = 0;
    float weight = 1.0f;
    std::array<float, 4> constant{};
    std::vector<uint8_t> keys;  // encoded keys; empty: no key array
    std::optional<TrackBounds> bounds;
};

struct SpanSpec {
    uint32_t bits = 0;
    int32_t length = 0;
};

struct KeyFrameKeySpec {
    uint8_t interpolation = 0;  // 0 hold, 1 linear, 2 Hermite
    uint16_t frame = 0;
    uint32_t value = 0;  // s32 or f32 bits
    float tangentOut = 0.0f;
    float tangentIn = 0.0f;
};
struct KeyFrameTrackSpec {
    uint8_t valueKind = 0;  // 0 s32, 1 f32
    uint16_t id = 0;
    std::vector<KeyFrameKeySpec> keys;
};

struct MotionSpec {
    std::vector<TrackSpec> tracks;
    uint32_t frames = 1;
    int32_t loopFrame = -1;
    uint32_t flags = 0;  // bits 16-20 are filled from the key-frame tracks
    // Four pages of spans; unset: no sequence block.
    std::optional<std::array<std::vector<SpanSpec>, 4>> pages;
    std::vector<KeyFrameTrackSpec> keyFrames;
    // An earlier motion whose track array this one uses instead of its own.
    int shareTracksWith = -1;
};

struct MotionListSpec {
    uint32_t magic = kMotionMagic;
    uint16_t version = kMotionVersion;
    std::vector<std::optional<MotionSpec>> motions;  // unset: an empty entry
};

// Where the writer put the records (file offsets), for patching.
struct MotionSections {
    std::vector<uint32_t> motions;      // 0 for empty entries
    std::vector<uint32_t> trackArrays;  // per motion
    std::vector<uint32_t> sequences;    // per motion, 0 for none
    std::vector<uint32_t> keyFrames;    // per motion, 0 for none
    uint32_t end = 0;
};

std::vector<uint8_t> writeMotionList(const MotionListSpec& list, MotionSections* sections = nullptr);

// A motion per track encoding 0-15 (tracks on joint numbers 10, 20 and 30),
// a looping walk with root tracks, sequence pages and key-frame channels,
// and a second motion that shares the first one's tracks.
MotionListSpec sampleMotionList();
// A track of `keys` keys of encoding 7 (rotations about y), one frame each.
std::vector<uint8_t> longRotationTrack(uint32_t keys);

// Valid lists, and lists a careful loader refuses.
std::vector<Named> validMotionFiles();
std::vector<Named> brokenMotionFiles();

}  // namespace nModelFixture
