#pragma once
// Eye paths of the place tests: the straight and eased paths they expect,
// a top view (x across, z down) of eye points: 128 x 128 pixels over
// x -100..400 and z -700..-300, each point a white pixel, the rest opaque
// black, and the views a test checks plotted beside the expected ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gpu/SwapChain.h"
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

// The eye path a camera takes beside the one a test expects.
class EyePaths {
public:
    // The camera's eye and target against the expected ones; both eyes are
    // plotted.
    template <class Camera>
    void expectView(const Camera& camera, const Point& eye, const Point& target, const std::string& what) {
        EXPECT_NEAR(camera.mCameraPos.x, eye[0], 1e-3f) << what;
        EXPECT_NEAR(camera.mCameraPos.y, eye[1], 1e-3f) << what;
        EXPECT_NEAR(camera.mCameraPos.z, eye[2], 1e-3f) << what;
        EXPECT_NEAR(camera.mTargetPos.x, target[0], 1e-3f) << what;
        EXPECT_NEAR(camera.mTargetPos.y, target[1], 1e-3f) << what;
        EXPECT_NEAR(camera.mTargetPos.z, target[2], 1e-3f) << what;
        mActual.plot({camera.mCameraPos.x, camera.mCameraPos.y, camera.mCameraPos.z});
        mExpected.plot(eye);
    }
    // The path taken, written as the PNG `name` in KX_TEST_TMP (or /tmp),
    // is the one expected.
    void expectSamePaths(const char* name) const {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string file = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(file, nGpu::Image{TopView::SIZE, TopView::SIZE, mActual.pixels()})) << file;
        EXPECT_EQ(mActual.pixels(), mExpected.pixels()) << "the eye's path as computed from the cuts and the easing";
    }

    TopView mActual;
    TopView mExpected;
};

}  // namespace nEyePath
