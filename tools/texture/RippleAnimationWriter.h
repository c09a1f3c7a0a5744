#pragma once
// Writer of the water's ripple animation files ("rpla"): the sequence table
// and the texel rectangles of the sheet, for tests and fuzz seeds.
#include <cstdint>
#include <vector>

namespace nTextureFixture {

struct RippleFrame {
    int16_t x = 0, y = 0, width = 0, height = 0;
};

struct RippleSequence {
    uint32_t firstFrame = 0;
    uint32_t frameCount = 0;
};

struct RippleAnimation {
    std::vector<RippleSequence> sequences;
    std::vector<RippleFrame> frames;
};

// Header (magic "RPLA", version 1, counts), sequences, then 24-byte frames.
std::vector<uint8_t> writeRippleAnimation(const RippleAnimation& animation);

}  // namespace nTextureFixture
