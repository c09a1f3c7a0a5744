#pragma once
// Writer of image-space collision files ("isc") for tests and fuzz seeds:
// 228 little-endian bytes, the magic "ISC\0", the version, sixteen cluster
// mask words, the identifier, the joint index, the back-pass word, the
// camera box's sixteen coordinate floats and four extent floats, and the
// joint base's sixteen floats.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t ISC_MAGIC = 0x00435349;  // "ISC\0"
inline constexpr uint32_t ISC_VERSION = 1;
inline constexpr uint32_t ISC_FILE_SIZE = 228;
// Offsets of the words tests patch.
inline constexpr uint32_t ISC_OFFSET_VERSION = 4;
inline constexpr uint32_t ISC_OFFSET_USE_BACK = 80;

struct IscFile {
    uint32_t magic = ISC_MAGIC;
    uint32_t version = ISC_VERSION;
    std::array<uint32_t, 16> clusterMask = filledMask();
    uint32_t iscId = 0;
    uint32_t joint = 0;
    uint32_t useBack = 0;
    // Rows 0-2 the box axes, row 3 the centre; then the half sizes and w.
    std::array<float, 16> coord = identity();
    std::array<float, 4> extent{100.0f, 100.0f, 100.0f, 0.0f};
    std::array<float, 16> jointBase = identity();

    static std::array<uint32_t, 16> filledMask();
    static std::array<float, 16> identity();
};

std::vector<uint8_t> writeIsc(const IscFile& file);

// Valid files (the defaults, a turned and moved box with a sparse mask and
// the back pass, a use-back word of 5) and broken ones (another magic,
// version 2, one byte short, the header alone, empty).
std::vector<Named> validIscFiles();
std::vector<Named> brokenIscFiles();

}  // namespace nModelFixture
