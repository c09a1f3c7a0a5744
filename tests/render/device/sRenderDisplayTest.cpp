// Screen-mode changes restyle and move the display's window through the
// window layer, and the borderless keep-aspect fit sizes the back buffer to
// the desktop's aspect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/SwapChain.h"
#include "platform/os/Thread.h"
#include "platform/win/ScriptedBackend.h"
#include "platform/win/WindowSystem.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

namespace {

using Calls = std::vector<std::string>;

// The headless render system with display 0 showing a scripted window.
class DisplayWindowTest : public HeadlessRender {
protected:
    void SetUp() override {
        sRender::setHandshakeLimit(5000);
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mpWindows = nWin::System::create(config);
        ASSERT_TRUE(mpWindows);
        ASSERT_TRUE(mpWindows->registerClass("Main", nWin::defWindowProc));
        mpWindow = mpWindows->createWindow("Main", "kx", 0, nWin::Rect{100, 50, 1380, 770}, nullptr);
        ASSERT_NE(mpWindow, nullptr);
        HeadlessRender::SetUp();
        render().attachWindow(0, mpWindow);
        render().setRequestedSize(1280, 720);
        render().applyDisplayChanges();
        script().clearWindowCalls();
    }
    void TearDown() override {
        HeadlessRender::TearDown();
        mpWindows.reset();
        sRender::setHandshakeLimit(nOs::kInfinite);
    }

    nWin::ScriptedBackend& script() { return *mpWindows->scripted(); }
    // Switches and applies; the window calls the switch made.
    Calls switchTo(s32 mode) {
        script().clearWindowCalls();
        render().setScreenMode(mode);
        render().applyDisplayChanges();
        EXPECT_EQ(render().getPendingFlags(), 0u);
        return script().windowCalls();
    }
    nGpu::SwapChainDesc chainDesc() {
        nGpu::SwapChainDesc desc;
        render().getDisplay(0).mpSwapChain->getDesc(&desc);
        return desc;
    }

    std::unique_ptr<nWin::System> mpWindows;
    nWin::Window* mpWindow = nullptr;
};

}  // namespace

TEST_F(DisplayWindowTest, EachModeGetsItsStyleAndTheWindowComesBackToItsSavedCorner) {
    render().setBorderlessWindowType(0);
    EXPECT_EQ(switchTo(sRender::SCREEN_MODE_BORDERLESS), (Calls{"style 0x00000000", "position 0 0 1920 1080"}));
    EXPECT_EQ(mpWindow->style(), 0u);
    EXPECT_EQ(chainDesc().mBufferDesc.mWidth, 1280u) << "FIT keeps the requested back buffer";

    EXPECT_EQ(switchTo(sRender::SCREEN_MODE_WINDOW), (Calls{"style 0x00CA0000", "position 100 50 1380 770"}))
        << "the rectangle saved when the window mode was left";

    ASSERT_GT(render().getDisplayModeCount(), 0u);
    EXPECT_EQ(switchTo(sRender::SCREEN_MODE_FULLSCREEN), (Calls{"style 0x91000000"})) << "no move in full screen";
    bool fullscreen = false;
    render().getDisplay(0).mpSwapChain->getFullscreenState(&fullscreen);
    EXPECT_TRUE(fullscreen);

    EXPECT_EQ(switchTo(sRender::SCREEN_MODE_WINDOW), (Calls{"style 0x00CA0000", "position 100 50 1380 770"}));
    render().getDisplay(0).mpSwapChain->getFullscreenState(&fullscreen);
    EXPECT_FALSE(fullscreen);

    // A new size inside the window mode sizes the window around the new
    // back buffer at the corner it has now.
    mpWindow->setRect(nWin::Rect{300, 200, 1580, 920});
    script().clearWindowCalls();
    render().changeScreenMode(sRender::SCREEN_MODE_WINDOW, 1024, 768, false);
    render().applyDisplayChanges();
    EXPECT_EQ(script().windowCalls(), (Calls{"style 0x00CA0000", "position 300 200 1324 968"}));
}

TEST_F(DisplayWindowTest, KeepAspectFitsTheBackBufferToTheDesktopAndCentresThePicture) {
    struct Case {
        s32 mDesktopWidth, mDesktopHeight, mAspect, mWidth, mHeight;
        s32 mBackWidth, mBackHeight;
        s32 mPresent[4];
    };
    const Case cases[] = {
        // A wider desktop: the back buffer widens around the screen height.
        {1920, 1080, 1, 960, 720, 1280, 720, {160, 0, 1120, 720}},
        // A squarer desktop: it grows downward around the screen width.
        {1280, 1024, 2, 1280, 1024, 1280, 1024, {0, 152, 1280, 872}},
        // No aspect: the screen's own.
        {1920, 1200, 0, 1280, 720, 1280, 800, {0, 40, 1280, 760}},
    };
    render().setBorderlessWindowType(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDesktopWidth * 10000 + c.mDesktopHeight);
        script().setDesktopSize(c.mDesktopWidth, c.mDesktopHeight);
        render().setAspect(c.mAspect);
        render().setRequestedSize(c.mWidth, c.mHeight);
        switchTo(sRender::SCREEN_MODE_BORDERLESS);
        EXPECT_EQ(render().mBackBufferSize[0], c.mBackWidth);
        EXPECT_EQ(render().mBackBufferSize[1], c.mBackHeight);
        EXPECT_EQ(chainDesc().mBufferDesc.mWidth, u32(c.mBackWidth));
        EXPECT_EQ(chainDesc().mBufferDesc.mHeight, u32(c.mBackHeight));
        for (u32 i = 0; i < 4; ++i) EXPECT_EQ(render().mPresentRect[i], c.mPresent[i]) << i;
        const nWin::Rect outer = mpWindow->windowRect();
        EXPECT_EQ(outer.width(), c.mDesktopWidth) << "the window covers the desktop";
        EXPECT_EQ(outer.height(), c.mDesktopHeight);
        ASSERT_NE(render().mpPrimaryScene, nullptr);
        EXPECT_EQ(render().mpPrimaryScene->mpRTMainTarget->getWidth(), u32(render().mScreenSize[0]));
        switchTo(sRender::SCREEN_MODE_WINDOW);
        EXPECT_EQ(render().mBackBufferSize[0], c.mWidth) << "the window takes the requested size again";
    }
}
