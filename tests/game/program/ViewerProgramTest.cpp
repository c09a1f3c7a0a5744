// The program's systems started in the viewer area (kx_viewer_check, run as
// a child process, headless or in a window): the camera viewport's scene reaches the
// presented frames. The quad the test unit adds is compared with the value
// computed from its texel, its vertex colour and the viewer's two lights,
// the rest of the frame with the scene's clear colour, and the whole frame
// with the reference picture kept in the repository. The checked frame is
// the first of the settled scene found in the captured frames: the start
// takes as many frames as the machine needs for its loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/program/aViewer.h"
#include "app/support/ProgramRun.h"
#include "render/camera/uFreeCamera.h"
#include "render/support/LightHarmonics.h"
#include "render/support/ViewerScene.h"

namespace {

constexpr const char* kProgram = "kx_viewer_check";
constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;
// Frames run: the viewer area starts after a few, once its loads are done.
constexpr u32 kRunFrames = 60;
// The settled scene stays the same for at least this many frames to the end.
constexpr u32 kSettledFrames = 10;

std::string framePath(const std::string& shots, u32 frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05u.png", frame);
    return shots + name;
}

class ViewerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(nProgramRun::programPath(kProgram).c_str(), X_OK) != 0) FAIL() << kProgram << " is not built";
        const std::string program = nProgramRun::programPath(kProgram);
        const std::string data = program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
        const std::error_code error = nProgramRun::copyDataFolder(data, mDir.host("nativeDX11x64"));
        ASSERT_FALSE(error) << data << ": " << error.message();
    }
    // The presented frames of a run of `frames` frames, headless or in a
    // window on the caller's display.
    std::string run(u32 frames, bool window) {
        const std::string shots = mDir.host("shots");
        std::filesystem::create_directories(shots);
        std::vector<std::string> arguments = {"--frames", std::to_string(frames), "--capture", shots};
        if (!window) arguments.insert(arguments.begin(), "--headless");
        ChildProcess child = nProgramRun::startProgram(kProgram, mDir, arguments, mDir.host("errors.txt"), window);
        EXPECT_TRUE(child.started());
        EXPECT_EQ(child.waitFor(120000), 0);
        return shots;
    }
    // The path of the first frame from which every captured frame to the
    // end shows the same picture; empty (a failure) when the run has no
    // frames or the picture has not stayed kSettledFrames frames.
    static std::string settledFrame(const std::string& shots);
    void checkFrame(const std::string& path, const char* copyName);
    ScratchDir mDir;
};

u32 channel(const std::vector<unsigned char>& rgba, u32 x, u32 y, u32 k) { return rgba[(size_t(y) * kWidth + x) * 4 + k]; }

std::string ViewerProgramTest::settledFrame(const std::string& shots) {
    u32 last = 0;
    while (std::filesystem::exists(framePath(shots, last + 1))) ++last;
    EXPECT_GE(last, kRunFrames) << "every frame of the run is presented";
    if (last == 0) return {};
    const std::vector<unsigned char> lastPicture = nProgramRun::pngPixels(framePath(shots, last));
    u32 first = last;
    while (first > 1 && nProgramRun::pngPixels(framePath(shots, first - 1)) == lastPicture) --first;
    EXPECT_GE(last - first + 1, kSettledFrames) << "the scene settles from frame " << first << " of " << last;
    return last - first + 1 >= kSettledFrames ? framePath(shots, first) : std::string();
}

void ViewerProgramTest::checkFrame(const std::string& path, const char* copyName) {
    ASSERT_FALSE(path.empty());
    u32 width = 0, height = 0;
    const std::vector<unsigned char> frame = nProgramRun::pngPixels(path, &width, &height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);

    // Outside the quad (a band along each edge of the camera viewport, the
    // whole screen): the scene's clear colour.
    size_t offColour = 0;
    for (u32 y = 0; y < kHeight; ++y) {
        for (u32 x = 0; x < kWidth; ++x) {
            if (x >= 100 && x < kWidth - 100 && y >= 100 && y < kHeight - 100) continue;
            for (u32 k = 0; k < 3; ++k) offColour += channel(frame, x, y, k) != (aViewer::CLEAR_COLOR >> (8 * k) & 0xFF);
        }
    }
    EXPECT_EQ(offColour, 0u) << "channels off the clear colour " << std::hex << aViewer::CLEAR_COLOR;

    // The quad's centre: texel x vertex colour x the lights' irradiance at
    // the normal facing the free camera.
    uFreeCamera camera;
    KxVector3 direction = camera.mTargetPos - camera.mCameraPos;
    direction = direction * (1.0f / std::sqrt(direction.dot(direction)));
    const KxVector3 normal = direction * -1.0f;
    KxVector3 sun{aViewer::LIGHT_DIR[0], aViewer::LIGHT_DIR[1], aViewer::LIGHT_DIR[2]};
    sun = sun * (1.0f / std::sqrt(sun.dot(sun)));
    const f32 white[3] = {1.0f, 1.0f, 1.0f};
    LightHarmonics lights;
    lights.addDirectional(white, sun);
    lights.addHemisphere(white);
    for (u32 k = 0; k < 3; ++k) {
        const f32 texel = f32(nViewerScene::CENTRE_TEXEL >> (8 * k) & 0xFF) / 255.0f;
        const f32 vertex = f32(nViewerScene::QUAD_COLOUR >> (8 * k) & 0xFF) / 255.0f;
        const f32 expected = std::clamp(texel * vertex * lights.evaluate(k, normal), 0.0f, 1.0f) * 255.0f;
        EXPECT_NEAR(f32(channel(frame, kWidth / 2, kHeight / 2, k)), expected, 2.0f) << "centre, channel " << k;
    }

    // A person can look at it, under `copyName` in the test folder.
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string written = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + copyName;
    std::filesystem::copy_file(path, written, std::filesystem::copy_options::overwrite_existing);

    // The reference picture, within 2 per channel.
    u32 referenceWidth = 0, referenceHeight = 0;
    const std::vector<unsigned char> reference =
        nProgramRun::pngPixels(std::string(KX_APP_TEST_DATA) + "/viewer_quad.png", &referenceWidth, &referenceHeight);
    ASSERT_EQ(referenceWidth, kWidth);
    ASSERT_EQ(referenceHeight, kHeight);
    ASSERT_EQ(reference.size(), frame.size());
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) differing += std::abs(int(frame[i]) - int(reference[i])) > 2;
    EXPECT_EQ(differing, 0u);
}

TEST_F(ViewerProgramTest, TheViewersSceneWithTheLitTexturedQuadReachesThePresentedFrame) {
    checkFrame(settledFrame(run(kRunFrames, false)), "viewer_quad.png");
}

// CTest runs this one on an X server of its own (viewer_window_xvfb).
TEST_F(ViewerProgramTest, InARealWindowTheSameFrameIsPresented) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    checkFrame(settledFrame(run(kRunFrames, true)), "viewer_quad_window.png");
}

}  // namespace
