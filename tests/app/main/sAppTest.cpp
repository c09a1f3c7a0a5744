#include "app/main/sApp.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/input/sKeyboard.h"
#include "app/input/sMouse.h"
#include "app/main/sAppItem.h"
#include "app/main/sMain.h"
#include "app/support/FakeMachine.h"
#include "app/support/ScriptedWindows.h"
#include "core/io/KxRegistry.h"
#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"
#include "app/support/FileText.h"
#include "platform/ScratchDir.h"
#include "platform/SdlEvents.h"
#include "platform/audio/Output.h"
#include "platform/fs/InstanceLock.h"
#include "platform/input/VirtualKeys.h"
#include "platform/online/Online.h"
#include "platform/os/CommandLine.h"
#include "platform/win/ScriptedBackend.h"
#include "render/device/sRender.h"

// A main system for tests: it answers canClose as told, counts its frames and
// runs a hook while it is deleted (after the game thread left its frames).
class sTestMain : public sMain {
    KX_DECLARE_CLASS(sTestMain)

public:
    sTestMain() {
        mReleaseCoreOnDestroy = false;
        if (sFrameItem) {
            sApp::getInstance()->addIntItem(sApp::Item::GROUP_DEVELOP,
                                            KxProperty::field(this, "FrameCount", KX_PROP_TYPE_S32, &mFrameCount), 0,
                                            1 << 30, nullptr);
        }
    }
    ~sTestMain() override {
        if (sOnDelete) sOnDelete();
    }
    bool canClose() override {
        ++sCanCloseCalls;
        return sCanClose.load();
    }
    void update() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++sFrames;
        ++mFrameCount;
    }
    s32 mFrameCount = 0;

    static inline std::atomic<bool> sCanClose{true};
    static inline std::atomic<int> sCanCloseCalls{0};
    static inline std::atomic<int> sFrames{0};
    static inline std::function<void()> sOnDelete;
    // Registers an option item that every frame changes.
    static inline bool sFrameItem = false;
};

KX_DEFINE_CLASS(sTestMain, sMain, 0);

// A test main system with the keyboard and the mouse, stepped every frame.
class sInputTestMain : public sTestMain {
    KX_DECLARE_CLASS(sInputTestMain)

public:
    sInputTestMain() : mpKeyboard(kxNew<sKeyboard>()), mpMouse(kxNew<sMouse>()) {}
    ~sInputTestMain() override {
        kxDelete(mpMouse);
        kxDelete(mpKeyboard);
    }
    void update() override {
        mpKeyboard->update();
        mpMouse->setClipRequest(sClipMode.load() >= 0);
        mpMouse->mClipMode = sClipMode.load();
        mpMouse->update();
        sMotionSum += mpMouse->getState().dx;
        sWheelSum += mpMouse->getState().wheel;
        sTestMain::update();
    }

    // The mouse's clip mode; -1: no clip request.
    static inline std::atomic<s32> sClipMode{-1};
    // The mouse's motion and wheel added up over the frames.
    static inline std::atomic<s32> sMotionSum{0};
    static inline std::atomic<s32> sWheelSum{0};

private:
    sKeyboard* mpKeyboard;
    sMouse* mpMouse;
};

KX_DEFINE_CLASS(sInputTestMain, sTestMain, 0);

namespace {

template <class Condition>
bool waitFor(Condition condition) {
    // Generous: on a loaded machine the game thread can stall for seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// A close before the main system exists is ignored, so scripts wait for it.
void waitForFrames() {
    waitFor([] { return sTestMain::sFrames.load() > 0; });
}

// An application object in a scratch start folder, with its own
// "config.ini", its windows in memory and the given command line.
class sAppTest : public ::testing::Test {
protected:
    void start(std::vector<const char*> arguments, const char* program = "kx") {
        ASSERT_EQ(chdir(mDir.path().c_str()), 0);
        setenv("XDG_RUNTIME_DIR", mDir.path().c_str(), 1);
        arguments.insert(arguments.begin(), program);
        nOs::setCommandLine(static_cast<int>(arguments.size()), arguments.data());
        sTestMain::sCanClose = true;
        sTestMain::sCanCloseCalls = 0;
        sTestMain::sFrames = 0;
        sTestMain::sOnDelete = nullptr;
        sTestMain::sFrameItem = false;
        mRegistry.emplace();
        mApp.emplace();
        mApp->setRegistry(&*mRegistry);
        mApp->setBackgroundMove(true);
    }
    void TearDown() override {
        mApp.reset();
        sTestMain::sOnDelete = nullptr;
        nOnline::setUiLanguage(nullptr);
        nOnline::setInitFails(false);
    }

    bool create() { return mApp->create("Kx", "Kx", &sTestMain::DTI, nullptr, 0, sApp::WindowOptions{}); }
    nWin::ScriptedBackend& script() { return *mApp->getWindowSystem()->scripted(); }
    std::string config() { return fileText(mDir.host("config.ini")); }
    // The section the main system's "JobThread" item writes.
    static std::string cpuSection() {
        return "[CPU]\r\nJobThread=" + std::to_string(defaultJobThreads(nOs::processorCount())) + "\r\n";
    }

    // Runs the loop while `script` plays on another thread; the exit code.
    s32 runWith(std::function<void()> script) {
        std::thread player(std::move(script));
        const s32 exitCode = mApp->messageLoop();
        player.join();
        return exitCode;
    }

    ScratchDir mDir;
    cScriptedWindows mScripted;
    std::optional<KxRegistry> mRegistry;
    std::optional<sApp> mApp;
};

TEST(sAppLanguageTest, NamesMatchExactlyAndOthersMeanNoLanguage) {
    const std::pair<const char*, s32> cases[] = {
        {"japanese", 0}, {"english", 1},   {"hungarian", 18}, {"brazilian", 20}, {"turkish", 22},
        {"arabic", 24},  {"ukrainian", 27}, {"English", 28},   {"klingon", 28},   {"", 28},
        {nullptr, 28},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(sApp::languageFromName(name), code) << (name ? name : "null");
}

TEST(sAppScreenSizeTest, ResolutionTextsGiveClampedClientSizes) {
    struct Case {
        const char* mText;
        s32 mWidth;
        s32 mHeight;
    };
    const Case cases[] = {
        {"1920x1080", 1920, 1080}, {"100x100", 640, 480}, {"9999_9999", 8192, 8192}, {"1024", 1024, 720},
        {"", 1280, 720},           {"x", 1280, 720},      {"800 - 600", 800, 600},   {"2560X1440extra", 2560, 1440},
    };
    for (const Case& c : cases) {
        s32 width = 0;
        s32 height = 0;
        sApp::screenSizeFromText(c.mText, &width, &height);
        EXPECT_EQ(width, c.mWidth) << c.mText;
        EXPECT_EQ(height, c.mHeight) << c.mText;
    }
}

TEST_F(sAppTest, TheLanguageComesFromThePlatformLibrary) {
    nOnline::setUiLanguage("brazilian");
    start({});
    EXPECT_EQ(mApp->mLanguage, 20);
    mApp.reset();
    nOnline::setInitFails(true);
    start({});
    EXPECT_EQ(mApp->mLanguage, sApp::LANGUAGE_NONE);
}

TEST_F(sAppTest, UnattendedFramesCloseAsAUserWouldAndSaveThePositions) {
    std::ofstream(mDir.host("env_option.ini")) << "[Environment]\nScreenResolution=1920x1080\n";
    start({"--frames", "3", "x-MultiDisplayy"});
    EXPECT_EQ(mApp->getFrameLimit(), 3u);
    ASSERT_TRUE(create());
    nWin::Window* main = mApp->getMainWindow();
    nWin::Window* sub = mApp->getSubWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(main->clientRect().width(), 1920);
    EXPECT_EQ(main->clientRect().height(), 1080);
    EXPECT_EQ(main->windowRect().mLeft, 32);
    EXPECT_EQ(main->windowRect().mTop, 32);
    EXPECT_EQ(sub->windowRect().mLeft, 64);
    EXPECT_EQ(sub->windowRect().mTop, 64);
    EXPECT_EQ(sub->title(), "SubDisplay");
    EXPECT_EQ(sub->owner(), main);
    EXPECT_EQ(main->style(), sApp::WINDOW_STYLE | nWin::kStyleSysMenu);
    EXPECT_TRUE(main->isVisible());

    EXPECT_EQ(runWith([] {}), 0);
    // Frames go on until the window thread has taken the close and quit.
    EXPECT_GE(sTestMain::sFrames.load(), 3);
    EXPECT_EQ(sTestMain::sCanCloseCalls.load(), 1);
    EXPECT_EQ(config(), cpuSection() + "[Window]\r\nMainX=32\r\nMainY=32\r\nSubX=64\r\nSubY=64\r\n");
    EXPECT_EQ(sMain::getInstance(), nullptr);
}

TEST_F(sAppTest, TheFixedStepAndAReadableKeyboardScriptAreTakenFromTheArguments) {
    const std::string script = mDir.host("keys.txt");
    std::ofstream(script) << "3 Enter\n9 Z\n";
    start({"--fixed-step", "--input", script.c_str()});
    EXPECT_TRUE(mApp->isFixedStep());
    ASSERT_NE(mApp->getInputScript(), nullptr);
    EXPECT_EQ(mApp->getInputScript()->presses().size(), 2u);
    mApp.reset();
    start({"--input", mDir.host("missing.txt").c_str()});
    EXPECT_FALSE(mApp->isFixedStep());
    EXPECT_EQ(mApp->getInputScript(), nullptr) << "an unreadable script runs without one";
}

// A headless window never gets the focus: with a keyboard script the run
// stands for a user at the focused window, so its keys are read.
TEST_F(sAppTest, AKeyboardScriptMakesTheWindowActiveWithoutAnActivation) {
    const std::string keys = mDir.host("keys.txt");
    std::ofstream(keys) << "2 Enter\n";
    start({"--input", keys.c_str()});
    mApp->setBackgroundMove(false);
    ASSERT_TRUE(create());
    nWin::Window* main = mApp->getMainWindow();
    bool activeAndRunning = false;
    runWith([&] {
        activeAndRunning = waitFor([] { return sTestMain::sFrames.load() > 2; }) && mApp->isActive();
        script().postClose(main);
    });
    EXPECT_TRUE(activeAndRunning);

    // Without a script the same window stays inactive and runs no frame.
    mApp.reset();
    start({});
    mApp->setBackgroundMove(false);
    ASSERT_TRUE(create());
    main = mApp->getMainWindow();
    bool idle = false;
    runWith([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        idle = sTestMain::sFrames.load() == 0 && !mApp->isActive();
        script().postClose(main);
    });
    EXPECT_TRUE(idle);
}

TEST_F(sAppTest, TheProgramsArgumentsComeBackFromTheRebuiltCommandLine) {
    start({"-window", "C:\\my dir\\x", "/MultiDisplay"}, "game.exe");
    std::vector<std::string> arguments(sApp::mpArgv, sApp::mpArgv + sApp::mArgc);
    EXPECT_EQ(arguments, (std::vector<std::string>{"game.exe", "-window", "C:\\my dir\\x", "/MultiDisplay"}));
    EXPECT_TRUE(mApp->isMultiDisplay());
    EXPECT_FALSE(mApp->isHeadless());
    ASSERT_TRUE(create());
    ASSERT_NE(mApp->getSubWindow(), nullptr);
    EXPECT_EQ(mApp->getSubWindow()->title(), "SubDisplay");
    EXPECT_EQ(runWith([&] {
                  waitForFrames();
                  script().postClose(mApp->getMainWindow());
              }),
              0);
}

TEST_F(sAppTest, AFatalErrorIsShownOnStderrAndEndsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    start({});
    EXPECT_EXIT(kxFatalError("ERR%02d : broken", 2), ::testing::ExitedWithCode(1), "Fatal error\\.: ERR02 : broken");
}

TEST_F(sAppTest, WithoutEnvironmentOptionsTheWindowIs1280By720AndAloneWithoutTheOption) {
    start({"--frames", "1"});
    ASSERT_TRUE(create());
    EXPECT_EQ(mApp->getMainWindow()->clientRect().width(), 1280);
    EXPECT_EQ(mApp->getMainWindow()->clientRect().height(), 720);
    EXPECT_EQ(mApp->getSubWindow(), nullptr);
    EXPECT_EQ(runWith([] {}), 0);
}

TEST_F(sAppTest, AMainWindowMinimisedAtCloseSavesNoPosition) {
    start({});
    ASSERT_TRUE(create());
    nWin::Window* main = mApp->getMainWindow();
    EXPECT_EQ(runWith([&] {
                  waitForFrames();
                  script().postMinimize(main, true);
                  script().postClose(main);
              }),
              0);
    EXPECT_TRUE(main->isMinimized());
    EXPECT_EQ(config(), cpuSection());
}

TEST_F(sAppTest, ACloseTheMainSystemRefusesChangesNothing) {
    start({});
    ASSERT_TRUE(create());
    nWin::Window* main = mApp->getMainWindow();
    std::atomic<bool> ended{false};
    bool stillRunning = false;
    const s32 exitCode = runWith([&] {
        sTestMain::sCanClose = false;
        waitForFrames();
        script().postClose(main);
        waitFor([] { return sTestMain::sCanCloseCalls.load() == 1; });
        const int frames = sTestMain::sFrames.load();
        stillRunning = waitFor([&] { return sTestMain::sFrames.load() > frames + 5; }) && !ended.load() &&
                       !sMain::getInstance()->isClosing();
        sTestMain::sCanClose = true;
        script().postClose(main);
    });
    ended = true;
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(sTestMain::sCanCloseCalls.load(), 2);
    EXPECT_NE(config().find("MainX=32"), std::string::npos);
}

TEST_F(sAppTest, ActivationFollowsTheWindowAndFramesWaitWhileInactive) {
    start({});
    mApp->setBackgroundMove(false);
    ASSERT_TRUE(create());
    nWin::Window* main = mApp->getMainWindow();
    nWin::SystemSettings& settings = mApp->getWindowSystem()->settings();
    EXPECT_FALSE(settings.isScreenSaverActive());
    bool idleWhileInactive = false;
    bool screenSaverAllowedWhileInactive = false;
    bool activeAfterRestore = false;
    runWith([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        idleWhileInactive = sTestMain::sFrames.load() == 0 && !mApp->isActive();
        script().postActivation(main, true);
        waitFor([] { return sTestMain::sFrames.load() > 2; });
        script().postMinimize(main, true);
        waitFor([&] { return !mApp->isActive(); });
        screenSaverAllowedWhileInactive = settings.isScreenSaverActive();
        script().postMinimize(main, false);
        activeAfterRestore = waitFor([&] { return mApp->isActive(); }) && !settings.isScreenSaverActive();
        script().postClose(main);
    });
    EXPECT_TRUE(idleWhileInactive);
    EXPECT_TRUE(screenSaverAllowedWhileInactive);
    EXPECT_TRUE(activeAfterRestore);
    EXPECT_TRUE(settings.isImeDisabled());
    EXPECT_GT(settings.executionStateRequests(), 0u);
    EXPECT_EQ(settings.lastExecutionState(), nWin::kExecutionContinuous);
}

TEST_F(sAppTest, RequestsOfTheGameThreadAreServedWhileTheWindowThreadDrains) {
    start({"--frames", "2"});
    ASSERT_TRUE(create());
    nWin::Window* region = nullptr;
    nWin::Window* closedRegion = nullptr;
    sTestMain::sOnDelete = [&] {
        sApp* app = sApp::getInstance();
        const s32 rect[4] = {10, 20, 110, 70};
        app->requestRegionWindow(&region, rect, false);
        app->requestCursorVisible(false);
        nWin::Window* second = nullptr;
        app->requestRegionWindow(&second, rect, true);
        app->requestRegionWindowClose(second);
        closedRegion = second;
        // A second destroy and a quit of another code, both after the quit.
        sMain::getInstance()->requestExit();
        app->getWindowSystem()->postQuit(7);
    };
    EXPECT_EQ(runWith([] {}), 0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->className(), sApp::REGION_CLASS);
    EXPECT_EQ(region->owner(), mApp->getMainWindow());
    EXPECT_EQ(region->property(sApp::REGION_PROPERTY), &*mApp);
    EXPECT_EQ(region->windowRect().mLeft, 10);
    EXPECT_EQ(region->windowRect().width(), 100);
    EXPECT_FALSE(script().isCursorVisible());
    ASSERT_NE(closedRegion, nullptr);
    // The close is served by the drain's later passes or not at all; it is
    // never left half done.
    EXPECT_EQ(closedRegion->isDestroyed(), closedRegion->property(sApp::REGION_PROPERTY) == nullptr);
}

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

TEST_F(sAppTest, OptionItemsAreWrittenWithTheirValuesAfterTheLastFrame) {
    start({"--frames", "5"});
    sTestMain::sFrameItem = true;
    ASSERT_TRUE(create());
    s32 last = -1;
    sTestMain::sOnDelete = [&] { last = static_cast<sTestMain*>(sMain::getInstance())->mFrameCount; };
    EXPECT_EQ(runWith([] {}), 0);
    EXPECT_GE(last, 5);
    EXPECT_NE(config().find("[DEVELOP]\r\nFrameCount=" + std::to_string(last) + "\r\n"), std::string::npos)
        << config();
    EXPECT_EQ(mApp->mItemNum, 0u);
}

TEST_F(sAppTest, ASecondCopyOrAFailedWindowIsRefused) {
    start({});
    {
        nFs::InstanceLock first;
        ASSERT_TRUE(first.acquire("sTestMain", nullptr));
        EXPECT_FALSE(create());
        EXPECT_EQ(mApp->getMainWindow(), nullptr);
    }
    script().refuseWindows(true);
    EXPECT_FALSE(create());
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
    if (mApp->getWindowSystem() == nullptr) GTEST_SKIP() << "SDL's offscreen driver is not available";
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
        sawKeys = sKeyboard::getInstance()->isOn(nInput::VK_RMENU) && sKeyboard::getInstance()->isOn(nInput::VK_MENU);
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
