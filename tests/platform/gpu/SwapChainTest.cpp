#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <png.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "platform/gpu/Context.h"
#include "platform/DesktopVideo.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/SwapChain.h"
#include "platform/win/ScriptedBackend.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WindowSystem.h"

namespace nGpu {
namespace {

constexpr u8 kRed[4] = {255, 0, 0, 255};
constexpr u8 kBlue[4] = {0, 0, 255, 255};

// A folder of this test's own (shards and the desktop run share KX_TEST_TMP).
std::string scratchPath(const char* name) {
    const char* dir = std::getenv("KX_TEST_TMP");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/gpu-" + test->name() + "-" +
                               std::to_string(getpid());
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

Image readPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image image;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return image;
    png.format = PNG_FORMAT_RGBA;
    image.mWidth = png.width;
    image.mHeight = png.height;
    image.mPixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.mPixels.data(), 0, nullptr) == 0) image.mPixels.clear();
    return image;
}

bool rowIs(const Image& image, u32 row, const u8 colour[4]) {
    for (u32 x = 0; x < image.mWidth; ++x) {
        if (std::memcmp(&image.mPixels[(size_t(row) * image.mWidth + x) * 4], colour, 4) != 0) return false;
    }
    return true;
}

class GpuSwapChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // On a desktop (Xvfb in CI) the windows are real.
        std::string error;
        mOwnsVideo = startDesktopVideo(error);
        ASSERT_TRUE(error.empty()) << error;
        mConfig.mKeepPresented = true;
        mConfig.mCaptureFolder = scratchPath("");
        mConfig.mCaptureFirst = 1;
        mConfig.mCaptureLast = 1;
        ASSERT_EQ(Device::create(mConfig, &mpDevice, nullptr), kOk);
        mpDevice->getImmediateContext(&mpContext);
    }
    void TearDown() override {
        mpContext->release();
        EXPECT_EQ(mpDevice->callLog().count("GLError"), 0u);
        mpDevice->release();
        if (mOwnsVideo) SDL_Quit();
    }

    // A back buffer whose top row is red and whose other rows are blue.
    void paint(SwapChain& chain, u32 width, u32 height) {
        std::vector<u8> pixels;
        for (u32 y = 0; y < height; ++y) {
            for (u32 x = 0; x < width; ++x) pixels.insert(pixels.end(), y == 0 ? kRed : kBlue, (y == 0 ? kRed : kBlue) + 4);
        }
        Texture2D* back = nullptr;
        ASSERT_EQ(chain.getBuffer(0, &back), kOk);
        ASSERT_EQ(mpContext->updateSubresource(back, 0, nullptr, pixels.data(), width * 4, 0), kOk);
        back->release();
    }

    bool mOwnsVideo = false;
    Config mConfig;
    Device* mpDevice = nullptr;
    Context* mpContext = nullptr;
};

TEST_F(GpuSwapChainTest, PresentedPatternKeepsItsTopRowInPngAndWindow) {
    SDL_Window* window = SDL_CreateWindow("kx-present", 0, 0, 32, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SwapChainDesc desc;
    desc.mBufferDesc.mWidth = 16;
    desc.mBufferDesc.mHeight = 8;
    desc.mBufferDesc.mFormat = 28;
    desc.mpOutputWindow = window;
    SwapChain* chain = nullptr;
    ASSERT_EQ(SwapChain::create(*mpDevice, desc, &chain), kOk);
    paint(*chain, 16, 8);
    EXPECT_EQ(chain->present(0, kPresentTest), kOk);
    EXPECT_EQ(chain->present(1, 0), kOk);

    const Image presented = chain->lastPresented();
    ASSERT_EQ(presented.mHeight, 8u);
    EXPECT_TRUE(rowIs(presented, 0, kRed));
    EXPECT_TRUE(rowIs(presented, 7, kBlue));
    const Image png = readPng(scratchPath("frame_00001.png"));
    ASSERT_EQ(png.mWidth, 16u);
    ASSERT_EQ(png.mHeight, 8u);
    EXPECT_TRUE(rowIs(png, 0, kRed));
    EXPECT_TRUE(rowIs(png, 1, kBlue));

    // Stretched to the 32x16 drawable, the top (GL's last row) is red.
    const Image shown = chain->lastWindowImage();
    ASSERT_EQ(shown.mWidth, 32u);
    ASSERT_EQ(shown.mHeight, 16u);
    EXPECT_TRUE(rowIs(shown, 15, kRed));
    EXPECT_TRUE(rowIs(shown, 0, kBlue));

    // writePng of a texture subresource, top row first.
    Texture2D* back = nullptr;
    ASSERT_EQ(chain->getBuffer(0, &back), kOk);
    ASSERT_EQ(writePng(*mpDevice, back, 0, scratchPath("back.png")), kOk);
    EXPECT_TRUE(rowIs(readPng(scratchPath("back.png")), 0, kRed));
    back->release();
    chain->release();
    SDL_DestroyWindow(window);
}

TEST_F(GpuSwapChainTest, ResizeBuffersWaitsForEveryReference) {
    SwapChainDesc desc;
    desc.mBufferDesc.mWidth = 64;
    desc.mBufferDesc.mHeight = 32;
    SwapChain* chain = nullptr;
    ASSERT_EQ(SwapChain::create(*mpDevice, desc, &chain), kOk);
    Texture2D* back = nullptr;
    ASSERT_EQ(chain->getBuffer(0, &back), kOk);
    RenderTargetView* view = nullptr;
    ASSERT_EQ(mpDevice->createRenderTargetView(back, nullptr, &view), kOk);
    EXPECT_EQ(chain->resizeBuffers(1, 128, 72, 0, 0), kInvalidCall) << "reference and view alive";
    back->release();
    EXPECT_EQ(chain->resizeBuffers(1, 128, 72, 0, 0), kInvalidCall) << "view alive";
    view->release();
    EXPECT_EQ(chain->resizeBuffers(1, 128, 72, 0, 0), kOk);
    ASSERT_EQ(chain->getBuffer(0, &back), kOk);
    EXPECT_EQ(back->getDesc().mWidth, 128u);
    EXPECT_EQ(back->getDesc().mHeight, 72u);
    back->release();

    bool fullscreen = true;
    EXPECT_EQ(chain->getFullscreenState(&fullscreen), kOk);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(chain->setFullscreenState(true), kOk);
    EXPECT_EQ(chain->getFullscreenState(&fullscreen), kOk);
    EXPECT_TRUE(fullscreen);
    SwapChainDesc now;
    EXPECT_EQ(chain->getDesc(&now), kOk);
    EXPECT_EQ(now.mWindowed, 0u);
    chain->release();
}

TEST_F(GpuSwapChainTest, GammaAppliesOnlyInEmulatedFullScreen) {
    SDL_Window* window = SDL_CreateWindow("kx-gamma", 0, 0, 8, 4, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SwapChainDesc desc;
    desc.mBufferDesc.mWidth = 8;
    desc.mBufferDesc.mHeight = 4;
    desc.mpOutputWindow = window;
    SwapChain* chain = nullptr;
    ASSERT_EQ(SwapChain::create(*mpDevice, desc, &chain), kOk);
    paint(*chain, 8, 4);
    Output* output = nullptr;
    ASSERT_EQ(chain->getContainingOutput(&output), kOk);
    // A ramp that halves every channel: scale 1, offset 0, curve x / 2.
    auto ramp = std::make_unique<GammaControl>();
    ramp->mScale = {1, 1, 1};
    for (u32 i = 0; i < kGammaPoints; ++i) {
        const f32 half = f32(i) / f32(kGammaPoints - 1) / 2;
        ramp->mGammaCurve[i] = {half, half, half};
    }
    ASSERT_EQ(output->setGammaControl(ramp.get()), kOk);

    const u8 halfRed[4] = {128, 0, 0, 255};
    const u8 halfBlue[4] = {0, 0, 128, 255};
    const struct { bool fullscreen; const u8* top; const u8* below; } steps[] = {
        {false, kRed, kBlue}, {true, halfRed, halfBlue}, {false, kRed, kBlue}};
    for (const auto& step : steps) {
        ASSERT_EQ(chain->setFullscreenState(step.fullscreen, output), kOk);
        ASSERT_EQ(chain->present(0, 0), kOk);
        const Image shown = chain->lastWindowImage();
        ASSERT_EQ(shown.mHeight, 4u);
        EXPECT_TRUE(rowIs(shown, 3, step.top)) << step.fullscreen;
        EXPECT_TRUE(rowIs(shown, 0, step.below)) << step.fullscreen;
        EXPECT_TRUE(rowIs(chain->lastPresented(), 0, kRed)) << "the back buffer itself is untouched";
    }
    output->release();
    chain->release();
    SDL_DestroyWindow(window);
}

TEST_F(GpuSwapChainTest, WritePngShowsBc1AsSampled) {
    // Two 4x4 blocks side by side: opaque red (colour0 > colour1), and
    // punch-through (colour0 <= colour1) with every index 3: transparent black.
    const u8 blocks[16] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Texture2DDesc desc;
    desc.mWidth = 8;
    desc.mHeight = 4;
    desc.mFormat = 71;
    desc.mBindFlags = kBindShaderResource;
    SubresourceData initial{blocks, 16, 0};
    Texture2D* texture = nullptr;
    ASSERT_EQ(mpDevice->createTexture2D(&desc, &initial, &texture), kOk);
    ASSERT_EQ(writePng(*mpDevice, texture, 0, scratchPath("bc1.png")), kOk);
    const Image png = readPng(scratchPath("bc1.png"));
    ASSERT_EQ(png.mWidth, 8u);
    const u8 transparent[4] = {0, 0, 0, 0};
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            const u8* pixel = &png.mPixels[(y * 8 + x) * 4];
            EXPECT_EQ(std::memcmp(pixel, x < 4 ? kRed : transparent, 4), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(writePng(*mpDevice, texture, 1, scratchPath("none.png")), kInvalidArg);
    texture->release();
}


// Full screen and target sizes reach the window back end on the window
// thread, also when asked from another thread.
TEST_F(GpuSwapChainTest, FullScreenAndTargetSizeGoThroughTheWindowThread) {
    nWin::Config windowConfig;
    windowConfig.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(windowConfig);
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(windows->registerClass("Game", nWin::defWindowProc));
    nWin::Window* window = windows->createWindow("Game", "", 0, nWin::Rect{0, 0, 64, 32}, nullptr);
    ASSERT_NE(window, nullptr);
    int native = 0;  // stands for the native window; the chain never presents
    window->setNative(&native);
    SwapChainDesc desc;
    desc.mBufferDesc.mWidth = 16;
    desc.mBufferDesc.mHeight = 8;
    desc.mBufferDesc.mFormat = 28;
    desc.mpOutputWindow = &native;
    SwapChain* chain = nullptr;
    ASSERT_EQ(SwapChain::create(*mpDevice, desc, &chain), kOk);

    ModeDesc mode;
    mode.mWidth = 320;
    mode.mHeight = 200;
    ASSERT_EQ(chain->resizeTarget(&mode), kOk);
    EXPECT_EQ(window->clientRect().width(), 320);
    EXPECT_EQ(window->clientRect().height(), 200);

    std::atomic<bool> done{false};
    std::thread other([&] {
        chain->setFullscreenState(true);
        done = true;
    });
    while (!done) windows->waitMessage(10);
    other.join();
    EXPECT_TRUE(windows->scripted()->isFullscreen(window));
    // In full screen the size is recorded only: the display mode stays.
    mode.mWidth = 640;
    mode.mHeight = 480;
    ASSERT_EQ(chain->resizeTarget(&mode), kOk);
    EXPECT_EQ(window->clientRect().width(), 320);
    chain->setFullscreenState(false);
    EXPECT_FALSE(windows->scripted()->isFullscreen(window));

    chain->release();
    window->setNative(nullptr);
    windows->destroyWindow(window);
}

}  // namespace
}  // namespace nGpu
