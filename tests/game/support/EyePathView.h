#pragma once
// Eye paths of the place tests: the straight and eased paths they expect,
// and a top view (x across, z down) of eye points: 128 x 128 pixels over
// x -100..400 and z -700..-300, each point a white pixel, the rest opaque
// black.
#include <array>
#include <cmath>
#include <vector>

#include "platform/types.h"

namespace nEyePath {

using Point = std::array<f32, 3>;

inline Point lerp(const Point& a, const Point& b, f32 t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// Cubic ease-in-out, computed from its definition.
inline f32 easeInOut(f32 t) { return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f; }

class TopView {
public:
    static constexpr u32 SIZE = 128;
    TopView() : mPixels(SIZE * SIZE * 4, 0) {
        for (u32 i = 3; i < mPixels.size(); i += 4) mPixels[i] = 255;
    }
    void plot(const Point& p) {
        const s32 x = s32((p[0] + 100.0f) / 500.0f * f32(SIZE));
        const s32 y = s32((p[2] + 700.0f) / 400.0f * f32(SIZE));
        if (x < 0 || y < 0 || x >= s32(SIZE) || y >= s32(SIZE)) return;
        for (u32 c = 0; c < 3; ++c) mPixels[(u32(y) * SIZE + u32(x)) * 4 + c] = 255;
    }
    const std::vector<u8>& pixels() const { return mPixels; }

private:
    std::vector<u8> mPixels;
};

}  // namespace nEyePath
