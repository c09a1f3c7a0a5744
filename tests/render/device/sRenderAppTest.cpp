// The application object with the render system's stand-in as its display:
// the saved window rectangles outside window mode, Alt+Enter, the cursor
// clip to the present rectangle and the same over SDL's pushed events.
#include "app/support/AppFixture.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(sTestMain, sMain, 0);
KX_DEFINE_CLASS(sInputTestMain, sTestMain, 0);

namespace {

TEST_F(sAppTest, OutsideWindowModeTheSavedWindowRectanglesAreWritten) {
    start({});
    ASSERT_TRUE(create());
    nWin::Window* main = mApp->getMainWindow();
    sRender render;
    render.setScreenMode(sRender::SCREEN_MODE_FULLSCREEN);
    runWith([&] {
        waitFor([&] { return render.getScreenMode() == sRender::SCREEN_MODE_FULLSCREEN; });
        script().postMove(main, nWin::Point{500, 400});
        waitFor([&] { return main->windowRect().mLeft == 500; });
        script().postClose(main);
    });
    EXPECT_EQ(render.getPreviousScreenMode(), sRender::SCREEN_MODE_WINDOW);
    EXPECT_EQ(config(), cpuSection() + "[Window]\r\nMainX=32\r\nMainY=32\r\n");
}

TEST_F(sAppTest, AltEnterOnTheGameThreadTogglesFullScreenAndFocusLossSkipsMouseMotion) {
    start({});
    ASSERT_TRUE(mApp->create("Kx", "Kx", &sInputTestMain::DTI, nullptr, 0, sApp::WindowOptions{}));
    nWin::Window* main = mApp->getMainWindow();
    sRender render;
    nWin::SystemSettings& settings = mApp->getWindowSystem()->settings();
    nWin::ToggleKeys toggle;
    toggle.mFlags = nWin::kAccessHotKeyActive;
    settings.setToggleKeys(toggle);
    std::atomic<s32> modeAfterFirst{-1};
    std::atomic<u32> toggleWhileActive{0};
    std::atomic<s32> speedItemChecks{0};
    std::atomic<s32> skippedDx{-1};
    runWith([&] {
        waitForFrames();
        // The activation switches the short-cut keys off through the keyboard,
        // so it is posted once the game thread has made the keyboard.
        ASSERT_TRUE(waitFor([] { return sKeyboard::getInstance() != nullptr && sMouse::getInstance() != nullptr; }));
        script().postActivation(main, true);
        waitFor([&] { return mApp->isActive(); });
        // The keyboard switches the short-cut off in a game frame after the
        // activation, which a loaded machine may run late.
        waitFor([&] { return settings.toggleKeys().mFlags == 0; });
        toggleWhileActive = settings.toggleKeys().mFlags;
        script().postKey(0xB8, true);  // right Alt
        script().postKey(0x1C, true);
        waitFor([&] { return render.getScreenMode() == sRender::SCREEN_MODE_FULLSCREEN; });
        modeAfterFirst = render.getScreenMode();
        script().postKey(0x1C, false);
        // Both Enter keys are one key to the game: the release must have
        // reached a frame before the second press, or the two fall into one
        // frame and no trigger is seen.
        waitFor([&] { return !sKeyboard::getInstance()->isOn(nInput::VK_RETURN); });
        const int frames = sTestMain::sFrames.load();
        waitFor([&] { return sTestMain::sFrames.load() > frames + 2; });
        script().postKey(0x9C, true);  // numeric-pad Enter
        waitFor([&] { return render.getScreenMode() == sRender::SCREEN_MODE_WINDOW; });

        // The option item holds the speed to 0.1-8.0.
        for (u32 i = 0; i < mApp->mItemNum; ++i) {
            sApp::Item* item = mApp->getItem(i);
            if (std::string(item->getName()) != "MouseBaseSpeed") continue;
            item->setFromText("9.5");
            if (sMouse::getInstance()->MouseBaseSpeed == 2.0f) ++speedItemChecks;
            item->setFromText("0.05");
            if (sMouse::getInstance()->MouseBaseSpeed == 2.0f) ++speedItemChecks;
        }

        script().postFocusLost(main);
        waitFor([&] { return !mApp->isActive(); });
        script().postActivation(main, true);
        script().postMotion(10, 0);
        waitFor([&] { return mApp->isActive(); });
        const int later = sTestMain::sFrames.load();
        waitFor([&] { return sTestMain::sFrames.load() > later + 3; });
        skippedDx = sMouse::getInstance()->getState().dx;
        script().postClose(main);
    });
    EXPECT_EQ(modeAfterFirst.load(), sRender::SCREEN_MODE_FULLSCREEN);
    EXPECT_EQ(render.getScreenMode(), sRender::SCREEN_MODE_WINDOW) << "the second Alt+Enter restores the mode";
    EXPECT_EQ(toggleWhileActive.load(), 0u) << "the short-cut is off while the game is active";
    EXPECT_EQ(settings.toggleKeys().mFlags, nWin::kAccessHotKeyActive) << "and back at the end";
    EXPECT_EQ(speedItemChecks.load(), 2);
    EXPECT_EQ(skippedDx.load(), 0) << "the motion across the focus loss is dropped";
}

TEST_F(sAppTest, AClipRequestConfinesTheCursorToTheClientAreaOrTheCentredPresentRectangle) {
    start({});
    ASSERT_TRUE(mApp->create("Kx", "Kx", &sInputTestMain::DTI, nullptr, 0, sApp::WindowOptions{}));
    nWin::Window* main = mApp->getMainWindow();
    sRender render;
    render.mPresentRect[2] = 960;  // 960x720 shown in the 1280x720 client area
    struct Seen {
        bool mClipped = false;
        nWin::Rect mRect;
    };
    Seen seen[3];
    sInputTestMain::sClipMode = -1;
    runWith([&] {
        waitForFrames();
        script().postActivation(main, true);
        waitFor([&] { return mApp->isActive(); });
        for (s32 mode : {0, 1}) {
            sInputTestMain::sClipMode = mode;
            const s32 width = mode == 0 ? 1280 : 960;
            waitFor([&] { return script().isCursorClipped() && script().cursorClip().width() == width; });
            seen[mode] = Seen{script().isCursorClipped(), script().cursorClip()};
        }
        sInputTestMain::sClipMode = -1;
        waitFor([&] { return !script().isCursorClipped(); });
        seen[2] = Seen{script().isCursorClipped(), script().cursorClip()};
        script().postClose(main);
    });
    sInputTestMain::sClipMode = -1;
    const nWin::Point origin = main->clientToScreen(nWin::Point{0, 0});
    const s32 expected[2][4] = {{0, 0, 1280, 720}, {160, 0, 1120, 720}};
    for (int mode = 0; mode < 2; ++mode) {
        EXPECT_TRUE(seen[mode].mClipped) << mode;
        EXPECT_EQ(seen[mode].mRect.mLeft, origin.mX + expected[mode][0]) << mode;
        EXPECT_EQ(seen[mode].mRect.mTop, origin.mY + expected[mode][1]) << mode;
        EXPECT_EQ(seen[mode].mRect.mRight, origin.mX + expected[mode][2]) << mode;
        EXPECT_EQ(seen[mode].mRect.mBottom, origin.mY + expected[mode][3]) << mode;
    }
    EXPECT_FALSE(seen[2].mClipped) << "without the request the clip is released";
}

TEST_F(sAppTest, OverSdlPushedEventsReachTheKeyboardAndMouseAndAltEnterTogglesTheScreenMode) {
    nWin::System::setBackendOverride(nWin::BackendKind::Sdl);
    start({"--headless"});
    nWin::System::setBackendOverride(nWin::BackendKind::Scripted);
    EXPECT_EQ(nAudio::output(), nAudio::Output::Dummy) << "a headless run mixes into the dummy device";
    ASSERT_NE(mApp->getWindowSystem(), nullptr) << "SDL's offscreen driver is not available";
    ASSERT_TRUE(mApp->create("Kx", "Kx", &sInputTestMain::DTI, nullptr, 0, sApp::WindowOptions{}));
    nWin::Window* main = mApp->getMainWindow();
    const u32 id = SDL_GetWindowID(static_cast<SDL_Window*>(main->native()));
    sRender render;
    sInputTestMain::sMotionSum = 0;
    sInputTestMain::sWheelSum = 0;
    std::atomic<s32> fullMode{-1};
    std::atomic<bool> sawKeys{false};
    std::atomic<u32> buttons{0};
    std::atomic<s32> dx{0};
    std::atomic<s32> wheel{0};
    runWith([&] {
        waitForFrames();
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = id;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        pushSdlEvent(focus);
        waitFor([&] { return mApp->isActive() && sKeyboard::getInstance() != nullptr; });
        pushSdlKey(id, SDL_SCANCODE_RALT, true);
        pushSdlKey(id, SDL_SCANCODE_KP_ENTER, true);
        waitFor([&] { return render.getScreenMode() == sRender::SCREEN_MODE_FULLSCREEN; });
        fullMode = render.getScreenMode();
        // The toggle may come before a frame of the game thread has sampled
        // the keys: wait for one that has (right Alt stays held).
        sawKeys = waitFor([&] {
            return sKeyboard::getInstance()->isOn(nInput::VK_RMENU) && sKeyboard::getInstance()->isOn(nInput::VK_MENU);
        });
        pushSdlKey(id, SDL_SCANCODE_KP_ENTER, false);
        // The window thread may take the release later than the game thread
        // counts frames: wait until a frame has sampled the key released.
        waitFor([&] { return !sKeyboard::getInstance()->isOn(nInput::VK_RETURN); });
        const int frames = sTestMain::sFrames.load();
        waitFor([&] { return sTestMain::sFrames.load() > frames + 2; });
        pushSdlKey(id, SDL_SCANCODE_RETURN, true);
        waitFor([&] { return render.getScreenMode() == sRender::SCREEN_MODE_WINDOW; });

        pushSdlMotion(id, 0, 0, 3, 0);
        pushSdlWheel(id, 1);
        pushSdlButton(id, SDL_BUTTON_X1, true);
        waitFor([&] {
            dx = sInputTestMain::sMotionSum.load();
            wheel = sInputTestMain::sWheelSum.load();
            buttons = sMouse::getInstance()->getState().buttons;
            return dx.load() != 0 && wheel.load() != 0 && buttons.load() != 0;
        });
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        pushSdlEvent(quit);
    });
    EXPECT_EQ(fullMode.load(), sRender::SCREEN_MODE_FULLSCREEN);
    EXPECT_TRUE(sawKeys.load());
    EXPECT_EQ(render.getScreenMode(), sRender::SCREEN_MODE_WINDOW);
    EXPECT_EQ(dx.load(), 6) << "3 at the base speed 2";
    EXPECT_EQ(wheel.load(), 240);
    EXPECT_EQ(buttons.load(), 1u << 3) << "X1 is button 3";
}

}  // namespace
