#pragma once
// Writer of facial animations ("fca") for tests and fuzz seeds: the 60-byte
// header (its uninterpreted bytes included) and tracks of 36-byte keys, and
// a set of valid and broken files.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t kFacialMagic = 0x00414346;  // "FCA\0"
inline constexpr uint32_t kFacialVersion = 0x77CEF6CC;
inline constexpr uint32_t kFacialHeaderSize = 60;
inline constexpr uint32_t kFacialKeySize = 36;

struct FacialKey {
    int32_t frame = 0;
    uint32_t interpolation = 2;  // 0 default value, 1 hold, 2 linear, 3 Bezier, 4 Hermite
    float value = 0.0f;
    float rtany = 0.0f, ltany = 0.0f, right = 0.0f, left = 0.0f, rtanx = 0.0f, ltanx = 0.0f;
};

struct FacialTrack {
    float defaultValue = 0.0f;
    std::vector<FacialKey> keys;
};

struct FacialSpec {
    uint32_t magic = kFacialMagic;
    uint32_t version = kFacialVersion;
    uint32_t frames = 100;
    int32_t eyeRight = -1;
    int32_t eyeLeft = -1;
    uint8_t eyeFixed = 0;
    std::array<uint8_t, 35> uninterpreted{};  // header bytes 25-59
    std::vector<FacialTrack> tracks;
    // Written as the track count instead of the number of tracks; negative: the number.
    int64_t trackCountOverride = -1;
};

std::vector<uint8_t> writeFacial(const FacialSpec& spec);

// Six tracks: linear eye tracks, then one pattern track per interpolation
// kind and a track with no keys; non-zero uninterpreted header bytes.
FacialSpec sampleFacial();

std::vector<Named> validFacialFiles();
std::vector<Named> brokenFacialFiles();

}  // namespace nModelFixture
