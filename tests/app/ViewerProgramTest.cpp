// The program's systems started in the viewer area (kx_viewer_check, run as
// a child process, headless or in a window): the camera viewport's scene reaches the
// presented frames. The quad the test unit adds is compared with the value
// computed from its texel, its vertex colour and the viewer's two lights,
// the rest of the frame with the scene's clear colour, and the whole frame
// with the reference picture kept in the repository.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/aViewer.h"
#include "app/support/ProgramRun.h"
#include "render/camera/uFreeCamera.h"
#include "render/support/LightHarmonics.h"
#include "render/support/ViewerScene.h"

namespace {

constexpr const char* kProgram = "kx_viewer_check";
constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;
// A frame after the viewer area has started and its units have drawn.
constexpr const char* kCheckedFrame = "/frame_00008.png";

class ViewerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(nProgramRun::programPath(kProgram).c_str(), X_OK) != 0) GTEST_SKIP() << kProgram << " is not built";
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
    void checkFrame(const std::string& shots, const char* copyName);
    ScratchDir mDir;
};

u32 channel(const std::vector<unsigned char>& rgba, u32 x, u32 y, u32 k) { return rgba[(size_t(y) * kWidth + x) * 4 + k]; }

void ViewerProgramTest::checkFrame(const std::string& shots, const char* copyName) {
    u32 width = 0, height = 0;
    const std::vector<unsigned char> frame = nProgramRun::pngPixels(shots + kCheckedFrame, &width, &height);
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
    std::filesystem::copy_file(shots + kCheckedFrame, written, std::filesystem::copy_options::overwrite_existing);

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
    checkFrame(run(10, false), "viewer_quad.png");
}

// CTest runs this one on an X server of its own (viewer_window_xvfb).
TEST_F(ViewerProgramTest, InARealWindowTheSameFrameIsPresented) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    checkFrame(run(10, true), "viewer_quad_window.png");
}

}  // namespace
