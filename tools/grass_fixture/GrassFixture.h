#pragma once
// Writers of the grass subsystem's binary fixtures: grass-wind resources
// "grw". They follow the file layout alone and link nothing of the engine.
#include <cstdint>
#include <string>
#include <vector>

namespace nGrassFixture {

struct GrwSet {
    std::string name;
    float max = 1.0f;
    float min = 0.0f;
    std::vector<uint32_t> keys;
    // When set, written in place of the name's length (a damaged file).
    int64_t lengthOverride = -1;
};

struct Grw {
    uint32_t magic = 0x00575247;
    uint16_t version = 3396;
    uint32_t dti = 0;
    uint32_t maxFrame = 100;
    uint32_t priority = 127;
    bool loop = false;
    bool autoDeath = false;
    std::vector<GrwSet> sets;
    // When set, written in place of the set count.
    int64_t countOverride = -1;
};

// Frame in bits 17-31, value (0..65535 for 0..1) in bits 1-16.
inline uint32_t grwKey(uint32_t frame, uint32_t value) { return frame << 17 | (value & 0xFFFF) << 1; }

std::vector<uint8_t> writeGrw(const Grw& file);

}  // namespace nGrassFixture
