#pragma once
// The picture of the generated cube's front face drawn at the model-draw
// fixture's camera: the face covers pixels 24-39 with its texture's four
// quadrants, upwards in v, two pixels a texel. Away from the texture's
// middle and edges each pixel is its texel times the tint; away from the
// face, the clear colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/support/ModelDrawFixture.h"
#include "model_fixture/ModelWriter.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/QuadrantTexture.h"

namespace nTintedFace {

inline u8 byteOf(f32 value) { return u8(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f)); }

// The cube's face towards the camera (z = 1) alone.
inline nModelFixture::Model frontFace() {
    nModelFixture::Model model = nModelFixture::cube();
    model.indices = {4, 5, 7, 4, 7, 6};
    model.polygonCount = 2;
    model.primitives[0].indexCount = 6;
    return model;
}

// The picture a person can look at, in the test folder.
inline void keep(const std::vector<u8>& picture, const std::string& name) {
    constexpr u32 size = ModelDrawFixture::kSize;
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
    EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{size, size, picture})) << path;
}

// The channels of `picture` more than 1 away from the expected picture.
inline u32 countMisses(const std::vector<u8>& picture, const u32 (&quadrants)[4], const f32 (&tint)[4]) {
    constexpr u32 size = ModelDrawFixture::kSize;
    const u8 clear = byteOf(ModelDrawFixture::kClear);
    u32 wrong = 0;
    for (u32 y = 0; y < size; ++y) {
        for (u32 x = 0; x < size; ++x) {
            const bool inColumns = (x >= 26 && x < 30) || (x >= 34 && x < 38);
            const bool inRows = (y >= 26 && y < 30) || (y >= 34 && y < 38);
            const bool inside = inColumns && inRows;
            const bool outside = x < 14 || x >= 50 || y < 14 || y >= 50;
            if (!inside && !outside) continue;
            // The picture's middle is the texture's; rows run up the screen.
            const u32 quadrant = nPictureTest::quadrantOf(size, x, size - 1 - y);
            for (u32 k = 0; k < 4; ++k) {
                const int expected = inside    ? byteOf(nPictureTest::channelOf(quadrants[quadrant], k) * tint[k])
                                     : k < 3 ? clear
                                             : 255;
                if (std::abs(int(picture[(size_t(y) * size + x) * 4 + k]) - expected) > 1) ++wrong;
            }
        }
    }
    return wrong;
}

}  // namespace nTintedFace
