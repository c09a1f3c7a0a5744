#pragma once
// Writer of swing data files ("swd") for tests and fuzz seeds: the magic
// "SWD\0", the version, the record count, the vertex byte count, the
// extended-format flag and shading flags A, B and C as bytes, the shading
// variant, the frequency; then 64-byte records (first swing vector, unused
// word, vertex offset, three unused words, second swing vector, unused
// word, flags with the stride in bits 16-23, three unused words) and the
// swing vertex bytes. Little-endian throughout.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t SWING_MAGIC = 0x00445753;  // "SWD\0"
inline constexpr uint32_t SWING_VERSION = 1;
inline constexpr uint32_t SWING_HEADER_SIZE = 28;
inline constexpr uint32_t SWING_RECORD_SIZE = 64;
// Record flag bits.
inline constexpr uint32_t SWING_NO_WIND = 1u << 24;
inline constexpr uint32_t SWING_SHADING = 1u << 25;
inline constexpr uint32_t SWING_SHADING_VARIANT = 1u << 26;
inline constexpr uint32_t SWING_SECOND_VARIANT = 1u << 27;

struct SwingRecord {
    std::array<float, 3> vector0{};
    uint32_t vertexOffset = 0;
    std::array<float, 3> vector1{};
    uint32_t stride = 0;  // bits 16-23 of the flags
    uint32_t flags = 0;   // the other flag bits
};

struct SwingFile {
    uint32_t magic = SWING_MAGIC;
    uint32_t version = SWING_VERSION;
    std::vector<SwingRecord> records;
    std::vector<uint8_t> vertexBytes;
    uint8_t extended = 0;
    std::array<uint8_t, 3> shading{};  // A, B, C
    uint32_t variant = 0;
    float frequency = 1.0f;
};

std::vector<uint8_t> writeSwingData(const SwingFile& file);

// One swaying primitive of `vertexCount` vertices: a record of stride 16
// at offset 0 with swing shading on, and per vertex four floats: the sway
// weight (the vertex's height above `base`, from the model's vertices of
// its first primitive's stride, in units of `height`), then 0, 0, 0.
SwingFile swayingPrimitive(const Model& model, float base, float height);

// Valid files (one record, two records with the flags and variant 3, none)
// and broken ones (another magic, version 2, variant 4, records or vertex
// bytes past the end, too many records, the header cut, empty).
std::vector<Named> validSwingFiles();
std::vector<Named> brokenSwingFiles();

}  // namespace nModelFixture
