// External regions on the headless render system: made through the class
// record, without a swap chain while they have no window or an empty
// rectangle, presented at the end of each frame, and the procedure of the
// "ExternalRegion" window class.
#include <memory>

#include "app/input/sKeyboard.h"
#include "app/main/sApp.h"
#include "platform/win/ScriptedBackend.h"
#include "platform/win/WindowSystem.h"
#include "render/device/ExternalRegion.h"
#include "render/objects/DrawView.h"
#include "render/support/HeadlessRender.h"

namespace {

using nDraw::ExternalRegion;

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

class ExternalRegionTest : public HeadlessRender {
protected:
    static ExternalRegion* make() {
        KxObject* object = ExternalRegion::DTI.newInstance();
        return kxCast<ExternalRegion>(object);
    }
};

TEST_F(ExternalRegionTest, ARegionWithoutAWindowOrWithAnEmptyRectangleHasNoSwapChain) {
    const u32 registered = render().getRegisteredCount();
    ExternalRegion* region = make();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->getUsageType(), u32(nDraw::kUsageRenderTarget));
    EXPECT_TRUE(render().isRegistered(region)) << "it is released and restored with the render system's buffers";
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(region->getRect()[i], 0);
    EXPECT_EQ(region->getSwapChain(), nullptr);
    EXPECT_EQ(region->getBackBufferView(), nullptr);
    // Without a window the rectangle alone makes nothing.
    region->setRect({10, 10, 74, 58});
    EXPECT_EQ(region->getSwapChain(), nullptr);
    region->present();
    render().beginFrame();
    render().endFrame();
    EXPECT_EQ(region->getPresentCount(), 0u);
    region->releaseDeviceObjects();
    region->restoreDeviceObjects();
    EXPECT_EQ(region->getSwapChain(), nullptr);
    kxDelete(region);
    EXPECT_EQ(render().getRegisteredCount(), registered);
}

TEST_F(ExternalRegionTest, AWindowAndARectangleGiveASwapChainPresentedAtTheEndOfEachFrame) {
    ExternalRegion* region = make();
    ASSERT_NE(region, nullptr);
    // A window without a native side: the swap chain is headless.
    nWin::Window window(sApp::REGION_CLASS, sApp::REGION_CLASS, nWin::kStylePopup, nWin::Rect{0, 0, 64, 48}, nullptr,
                        &sRender::regionWindowProc);
    region->mpWindow = &window;
    region->setRect({100, 50, 164, 98});
    ASSERT_NE(region->getSwapChain(), nullptr);
    ASSERT_NE(region->getBackBufferView(), nullptr);
    EXPECT_EQ(region->getBackBufferView()->getWidth(), 64u);
    EXPECT_EQ(region->getBackBufferView()->getHeight(), 48u);
    render().beginFrame();
    render().endFrame();
    render().beginFrame();
    render().endFrame();
    EXPECT_EQ(region->getPresentCount(), 2u);
    // Released and restored as the render system's rebuild does.
    region->releaseDeviceObjects();
    EXPECT_EQ(region->getSwapChain(), nullptr);
    region->present();
    EXPECT_EQ(region->getPresentCount(), 2u);
    region->restoreDeviceObjects();
    EXPECT_NE(region->getSwapChain(), nullptr);
    // In full screen the rebuild makes no swap chain; back in a window the next rebuild makes it.
    render().setScreenMode(sRender::SCREEN_MODE_FULLSCREEN);
    render().applyDisplayChanges();
    ASSERT_EQ(render().getScreenMode(), s32(sRender::SCREEN_MODE_FULLSCREEN));
    EXPECT_EQ(region->getSwapChain(), nullptr);
    render().setScreenMode(sRender::SCREEN_MODE_WINDOW);
    render().applyDisplayChanges();
    EXPECT_NE(region->getSwapChain(), nullptr);
    kxDelete(region);
}

TEST_F(ExternalRegionTest, TheRegionWindowRefusesClosingAndSwitchesTheKeyboardOffWhileComposing) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> system = nWin::System::create(config);
    ASSERT_TRUE(system);
    ASSERT_TRUE(system->registerClass(sApp::REGION_CLASS, &sRender::regionWindowProc));
    std::unique_ptr<sKeyboard, Deleter> keyboard(kxNew<sKeyboard>());
    ASSERT_EQ(sKeyboard::getInstance(), keyboard.get());
    const nWin::Rect rect{0, 0, 64, 48};
    nWin::Window* window = system->createWindow(sApp::REGION_CLASS, sApp::REGION_CLASS, nWin::kStylePopup, rect, nullptr);
    nWin::Window* plain = system->createWindow(sApp::REGION_CLASS, sApp::REGION_CLASS, nWin::kStylePopup, rect, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(plain, nullptr);
    window->setProperty(sApp::REGION_PROPERTY, window);
    auto pump = [&] {
        nWin::Message message;
        while (system->peekMessage(&message, true)) system->dispatch(message);
    };
    nWin::ScriptedBackend& script = *system->scripted();

    script.postClose(window);
    pump();
    EXPECT_FALSE(window->isDestroyed()) << "a close through the system menu or Alt+F4 does nothing";
    ExternalRegion::setHideOnClose(true);
    system->show(window, nWin::ShowMode::Normal);
    script.postClose(window);
    pump();
    EXPECT_FALSE(window->isDestroyed()) << "the development switch hides, never destroys";
    EXPECT_FALSE(window->isVisible());
    ExternalRegion::setHideOnClose(false);

    // A window without the property is no region's: its compositions pass.
    keyboard->mActive = true;
    script.postComposition(plain, true);
    pump();
    EXPECT_TRUE(keyboard->mActive);
    EXPECT_EQ(ExternalRegion::getCompositionState() & 1, 0u);

    script.postComposition(window, true);
    pump();
    EXPECT_FALSE(keyboard->mActive);
    EXPECT_EQ(ExternalRegion::getCompositionState(), 3u);
    // A nested start keeps the flag remembered at the first.
    script.postComposition(window, true);
    pump();
    EXPECT_EQ(ExternalRegion::getCompositionState(), 3u);
    script.postComposition(window, false);
    pump();
    EXPECT_TRUE(keyboard->mActive);
    EXPECT_EQ(ExternalRegion::getCompositionState() & 1, 0u);
    // An end without a start changes nothing.
    keyboard->mActive = false;
    script.postComposition(window, false);
    pump();
    EXPECT_FALSE(keyboard->mActive);
    keyboard->mActive = true;
}

}  // namespace
