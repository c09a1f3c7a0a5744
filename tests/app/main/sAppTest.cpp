#include "app/main/sApp.h"

#include "app/support/AppFixture.h"

KX_DEFINE_CLASS(sTestMain, sMain, 0);
KX_DEFINE_CLASS(sInputTestMain, sTestMain, 0);

namespace {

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

TEST_F(sAppTest, AScriptsPointerMovesTheCursorInTheMainWindowInItsFrame) {
    const std::string steps = mDir.host("pointer.txt");
    std::ofstream(steps) << "2 Pointer 300 200\nbad line\n";
    start({"--input", steps.c_str()});
    ASSERT_NE(mApp->getInputScript(), nullptr) << "a script with refused lines still plays";
    EXPECT_EQ(mApp->getInputScript()->errors(), std::vector<std::string>{"line 2: the frame \"bad\" is not a number from 1 to 2147483647"});
    ASSERT_TRUE(create());
    nWin::Window* main = mApp->getMainWindow();
    nWin::Point client{};
    runWith([&] {
        waitFor([] { return sTestMain::sFrames.load() > 2; });
        client = main->screenToClient(script().cursorPos());
        script().postClose(main);
    });
    EXPECT_EQ(client.mX, 300);
    EXPECT_EQ(client.mY, 200);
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
        const bool made = waitFor([&] { return mApp->hasRunningMain(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        idle = made && sTestMain::sFrames.load() == 0 && !mApp->isActive();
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
        const bool made = waitFor([&] { return mApp->hasRunningMain(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        idleWhileInactive = made && sTestMain::sFrames.load() == 0 && !mApp->isActive();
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

}  // namespace
