#pragma once
// The application object's test fixture: test main systems (one with the
// keyboard and the mouse), waits with a generous deadline, and an
// application in a scratch start folder with its windows in memory. Each
// executable that includes it defines the two main systems' records once.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "app/main/sMain.h"
#include "app/support/FakeMachine.h"
#include "app/support/FileText.h"
#include "app/support/ScriptedWindows.h"
#include "core/io/KxRegistry.h"
#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"
#include "platform/ScratchDir.h"
#include "platform/SdlEvents.h"
#include "platform/audio/Output.h"
#include "platform/fs/InstanceLock.h"
#include "platform/input/VirtualKeys.h"
#include "platform/online/Online.h"
#include "platform/os/CommandLine.h"
#include "platform/win/ScriptedBackend.h"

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
        std::error_code ignored;
        mFolderBefore = std::filesystem::current_path(ignored);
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
        // Later tests of the executable run in the folder they started in.
        std::error_code ignored;
        if (!mFolderBefore.empty()) std::filesystem::current_path(mFolderBefore, ignored);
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
    std::filesystem::path mFolderBefore;
    cScriptedWindows mScripted;
    std::optional<KxRegistry> mRegistry;
    std::optional<sApp> mApp;
};

}  // namespace
