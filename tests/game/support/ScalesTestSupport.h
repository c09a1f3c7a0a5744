#pragma once
// What the scales tests share: where a thrown marker should be by the arc
// of its flight, and a picture of the markers' paths seen from the front
// (x across -320..320, y up -60..580), each juror's path in its own colour
// and the plates where the markers landed as white crosses, written as PNG
// into KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/math/KxVector.h"
#include "platform/gpu/SwapChain.h"

namespace nScalesTest {

// The marker `t` frames before it lands, of a flight of `length` frames
// from `rest` to `target` over an arc `height` above the rest position.
inline KxVector3 arcOf(const KxVector3& rest, const KxVector3& target, f32 t, f32 length, f32 height) {
    const f32 k = 0.6f * length;
    const f32 xm = 0.4f * target.x + 0.6f * rest.x;
    const f32 ym = rest.y + height;
    KxVector3 at{};
    at.z = (rest.z - target.z) * (t / length) * (t / length) + target.z;
    at.x = t > k ? (xm - rest.x) * std::pow((length - t) / (length - k), 2.0f) + rest.x
                 : (xm - target.x) * std::pow(t / k, 2.0f) + target.x;
    at.y = t > k ? (rest.y - ym) * std::pow((t - k) / (length - k), 2.0f) + ym
                 : (target.y - ym) * std::pow((k - t) / k, 2.0f) + ym;
    return at;
}

class PathPicture {
public:
    static constexpr u32 kSize = 256;
    PathPicture() {
        for (u32 i = 3; i < mPixels.size(); i += 4) mPixels[i] = 255;
    }
    void plot(f32 x, f32 y, u8 r, u8 g, u8 b) {
        const s32 px = s32((x + 320.0f) * kSize / 640.0f);
        const s32 py = s32(kSize) - 1 - s32((y + 60.0f) * kSize / 640.0f);
        if (px < 0 || py < 0 || px >= s32(kSize) || py >= s32(kSize)) return;
        u8* p = &mPixels[(u32(py) * kSize + u32(px)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void path(u32 juror, const std::vector<KxVector3>& points) {
        static const u8 kColours[6][3] = {{255, 64, 64}, {64, 255, 64}, {64, 128, 255},
                                          {255, 255, 64}, {255, 64, 255}, {64, 255, 255}};
        const u8* colour = kColours[juror % 6];
        for (const KxVector3& at : points) plot(at.x, at.y, colour[0], colour[1], colour[2]);
    }
    void cross(const KxVector3& at) {
        for (s32 d = -4; d <= 4; ++d) {
            plot(at.x + f32(d) * 2.5f, at.y, 255, 255, 255);
            plot(at.x, at.y + f32(d) * 2.5f, 255, 255, 255);
        }
    }
    void write(const char* name) const {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kSize, kSize, mPixels})) << path;
    }

private:
    std::vector<u8> mPixels = std::vector<u8>(kSize * kSize * 4, 0);
};

}  // namespace nScalesTest
