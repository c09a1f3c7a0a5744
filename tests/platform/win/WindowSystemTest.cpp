#include "platform/win/WindowSystem.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/win/ScriptedBackend.h"

namespace {

struct Seen {
    nWin::Window* mpWindow;
    nWin::Msg mKind;
    u64 mWParam;
    std::thread::id mThread;
};

std::vector<Seen> gSeen;
std::mutex gSeenLock;

s64 recordingProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam) {
    {
        std::lock_guard<std::mutex> guard(gSeenLock);
        gSeen.push_back(Seen{window, message, wParam, std::this_thread::get_id()});
    }
    if (message == nWin::Msg::KeyDown) return 42;
    return nWin::defWindowProc(window, message, wParam, lParam);
}

std::vector<nWin::Msg> kindsOf(const std::vector<Seen>& seen) {
    std::vector<nWin::Msg> kinds;
    for (const Seen& s : seen) kinds.push_back(s.mKind);
    return kinds;
}

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSeen.clear();
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mpSystem = nWin::System::create(config);
        ASSERT_TRUE(mpSystem);
        ASSERT_TRUE(mpSystem->registerClass("Main", recordingProc));
        mpMain = mpSystem->createWindow("Main", "title", 0, nWin::Rect{32, 32, 672, 512}, nullptr);
        ASSERT_NE(mpMain, nullptr);
        gSeen.clear();
    }

    // Takes and dispatches every message; the kinds taken, Quit included.
    std::vector<nWin::Msg> pumpAll() {
        std::vector<nWin::Msg> taken;
        nWin::Message message;
        while (mpSystem->peekMessage(&message, true)) {
            taken.push_back(message.mKind);
            mpSystem->dispatch(message);
        }
        return taken;
    }

    std::unique_ptr<nWin::System> mpSystem;
    nWin::Window* mpMain = nullptr;
};

TEST_F(WindowSystemTest, ScriptedEventsArriveAsTheDesktopsMessages) {
    nWin::ScriptedBackend& script = *mpSystem->scripted();
    script.postActivation(mpMain, true);
    script.postFocusLost(mpMain);
    EXPECT_EQ(pumpAll(), (std::vector<nWin::Msg>{nWin::Msg::ActivateApp, nWin::Msg::NcActivate, nWin::Msg::Activate,
                                                 nWin::Msg::NcActivate, nWin::Msg::Activate, nWin::Msg::ActivateApp,
                                                 nWin::Msg::KillFocus}));
    EXPECT_EQ(gSeen[0].mWParam, 1u);
    EXPECT_EQ(gSeen[5].mWParam, 0u);

    script.postMinimize(mpMain, true);
    pumpAll();
    EXPECT_TRUE(mpMain->isMinimized());
    script.postMinimize(mpMain, false);
    pumpAll();
    EXPECT_FALSE(mpMain->isMinimized());

    script.postMove(mpMain, nWin::Point{100, 200});
    pumpAll();
    const nWin::Rect moved = mpMain->windowRect();
    EXPECT_EQ(moved.mLeft, 100);
    EXPECT_EQ(moved.mTop, 200);
    EXPECT_EQ(moved.width(), 640);
    EXPECT_EQ(moved.height(), 480);

    // A close reaches the procedure; the default one destroys the window.
    gSeen.clear();
    script.postClose(mpMain);
    pumpAll();
    EXPECT_EQ(kindsOf(gSeen), (std::vector<nWin::Msg>{nWin::Msg::Close, nWin::Msg::Destroy}));
    EXPECT_TRUE(mpMain->isDestroyed());
}

TEST_F(WindowSystemTest, AQuitRequestClosesTheMainWindowAndQuitKeepsItsCode) {
    mpSystem->scripted()->postQuitRequest();
    nWin::Message message;
    ASSERT_TRUE(mpSystem->peekMessage(&message, true));
    EXPECT_EQ(message.mKind, nWin::Msg::Close);
    EXPECT_EQ(message.mpWindow, mpMain);

    mpSystem->postQuit(3);
    mpSystem->postMessage(mpMain, nWin::Msg::Paint);
    ASSERT_TRUE(mpSystem->peekMessage(&message, false));
    ASSERT_TRUE(mpSystem->peekMessage(&message, true));
    EXPECT_EQ(message.mKind, nWin::Msg::Quit);
    EXPECT_EQ(message.mWParam, 3u);
    ASSERT_TRUE(mpSystem->peekMessage(&message, true));
    EXPECT_EQ(message.mKind, nWin::Msg::Paint);
}

TEST_F(WindowSystemTest, AMessageSentFromAnotherThreadRunsOnTheWindowThreadWhileTheSenderWaits) {
    std::atomic<bool> answered{false};
    s64 result = 0;
    std::thread sender([&] {
        result = mpSystem->sendMessage(mpMain, nWin::Msg::KeyDown, 5);
        answered = true;
    });
    // Nothing runs it until the window thread looks at its messages.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(answered.load());
    while (!answered.load()) mpSystem->waitMessage(1);
    sender.join();
    EXPECT_EQ(result, 42);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].mThread, std::this_thread::get_id());
    EXPECT_EQ(gSeen[0].mWParam, 5u);

    // On the window thread itself the procedure runs at once.
    EXPECT_EQ(mpSystem->sendMessage(mpMain, nWin::Msg::KeyDown), 42);
}

TEST_F(WindowSystemTest, TheCursorCounterShowsWhileNotNegative) {
    nWin::ScriptedBackend& script = *mpSystem->scripted();
    EXPECT_EQ(mpSystem->showCursor(false), -1);
    EXPECT_FALSE(script.isCursorVisible());
    EXPECT_EQ(mpSystem->showCursor(false), -2);
    EXPECT_EQ(mpSystem->showCursor(true), -1);
    EXPECT_FALSE(script.isCursorVisible());
    EXPECT_EQ(mpSystem->showCursor(true), 0);
    EXPECT_TRUE(script.isCursorVisible());

    script.setCursor(50, 60);
    const nWin::Point client = mpMain->screenToClient(mpSystem->cursorPos());
    EXPECT_EQ(client.mX, 18);
    EXPECT_EQ(client.mY, 28);
    const nWin::Rect clip{0, 0, 10, 10};
    mpSystem->clipCursor(mpMain, &clip);
    EXPECT_TRUE(script.isCursorClipped());
    mpSystem->clipCursor(mpMain, nullptr);
    EXPECT_FALSE(script.isCursorClipped());
}

// What a scripted run's pointer does: the cursor lands on the client point
// and the mouse reports the motion there, as after a user's move.
TEST_F(WindowSystemTest, APlacedCursorStandsOnItsClientPointAndTheMouseReportsTheMotion) {
    nWin::ScriptedBackend& script = *mpSystem->scripted();
    script.setCursor(50, 60);
    ASSERT_EQ(mpSystem->input().acquire(nInput::DeviceKind::Mouse), nInput::Result::Ok);
    mpSystem->placeCursor(*mpMain, nWin::Point{100, 40});
    const nWin::Point client = mpMain->screenToClient(mpSystem->cursorPos());
    EXPECT_EQ(client.mX, 100);
    EXPECT_EQ(client.mY, 40);
    nInput::MouseState mouse;
    ASSERT_EQ(mpSystem->input().mouseState(&mouse), nInput::Result::Ok);
    EXPECT_EQ(mouse.mX, 100 - 18);
    EXPECT_EQ(mouse.mY, 40 - 28);
}

TEST_F(WindowSystemTest, WindowsOfUnknownClassesOrRefusedByTheBackEndAreNotMade) {
    EXPECT_EQ(mpSystem->createWindow("Nope", "", 0, nWin::Rect{}, nullptr), nullptr);
    mpSystem->scripted()->refuseWindows(true);
    EXPECT_EQ(mpSystem->createWindow("Main", "", 0, nWin::Rect{}, nullptr), nullptr);
    EXPECT_EQ(mpSystem->mainWindow(), mpMain);
    EXPECT_EQ(mpSystem->findWindowOfClass("Main"), mpMain);
}

TEST(WindowSystemSignalTest, SigintAndSigtermCloseTheMainWindow) {
    for (int signal : {SIGINT, SIGTERM}) {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        config.mCatchSignals = true;
        auto system = nWin::System::create(config);
        ASSERT_TRUE(system);
        ASSERT_TRUE(system->registerClass("Main", recordingProc));
        nWin::Window* main = system->createWindow("Main", "", 0, nWin::Rect{0, 0, 640, 480}, nullptr);
        std::raise(signal);
        nWin::Message message;
        ASSERT_TRUE(system->peekMessage(&message, true));
        EXPECT_EQ(message.mKind, nWin::Msg::Close);
        EXPECT_EQ(message.mpWindow, main);
    }
}

TEST(WindowSystemSdlTest, OffscreenWindowsKeepTheirPlaceAndSize) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Sdl;
    config.mHeadless = true;
    auto system = nWin::System::create(config);
    ASSERT_TRUE(system);
    EXPECT_STREQ(system->backendName(), "sdl-offscreen");
    EXPECT_FALSE(system->hasRealDisplay());
    ASSERT_TRUE(system->registerClass("Main", recordingProc));
    nWin::Window* main = system->createWindow("Main", "Kx", 0, nWin::Rect{32, 32, 1312, 752}, nullptr);
    ASSERT_NE(main, nullptr);
    system->show(main, nWin::ShowMode::Normal);
    for (int pass = 0; pass < 5; ++pass) system->waitMessage(1);
    nWin::Message message;
    while (system->peekMessage(&message, true)) system->dispatch(message);
    const nWin::Rect rect = main->windowRect();
    EXPECT_EQ(rect.mLeft, 32);
    EXPECT_EQ(rect.mTop, 32);
    EXPECT_EQ(main->clientRect().width(), 1280);
    EXPECT_EQ(main->clientRect().height(), 720);
    system->destroyWindow(main);
    EXPECT_TRUE(main->isDestroyed());
}

}  // namespace
