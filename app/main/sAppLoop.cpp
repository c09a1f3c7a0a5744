// The two loops: the window thread's message loop with its request service,
// and the game thread's frame loop.
#include "app/main/sApp.h"
#include "app/input/sKeyboard.h"
#include "app/main/cAppDisplay.h"
#include "app/main/sMain.h"
#include "core/system/KxErrorReporter.h"
#include "platform/input/VirtualKeys.h"
#include "platform/online/Online.h"
#include "platform/os/Thread.h"
#include "platform/os/Time.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr u32 kRequestNone = 0;
constexpr u32 kRequestCreate = 1;
constexpr u32 kRequestDestroy = 2;

}  // namespace

s32 sApp::messageLoop() {
    nOs::beginTimerResolution(1);
    nWin::System& system = *mpWindowSystem;
    nWin::SystemSettings& settings = system.settings();
    // The quit's own code: messages taken later never change it.
    s32 exitCode = 0;
    bool quit = false;
    // A keyboard script stands for a user at the focused window, which a
    // headless window never becomes: without this no key would be read.
    if (mpInputScript && !mActive.load()) runActivation();
    while (!quit) {
        bool took = false;
        nWin::Message message;
        while (system.peekMessage(&message, true)) {
            took = true;
            if (message.mKind == nWin::Msg::Quit) {
                exitCode = static_cast<s32>(static_cast<u32>(message.mWParam));
                quit = true;
                break;
            }
            system.dispatch(message);
        }
        nOnline::runCallbacks();
        serviceRequests();
        if (mIsDisableSystemStandby) {
            settings.requestExecutionState(nWin::kExecutionContinuous | nWin::kExecutionSystemRequired |
                                           nWin::kExecutionDisplayRequired);
        } else {
            settings.requestExecutionState(nWin::kExecutionContinuous);
        }
        if (mIsDisableDisplayPowerOff &&
            !settings.requestExecutionState(nWin::kExecutionContinuous | nWin::kExecutionAwayModeRequired |
                                            nWin::kExecutionDisplayRequired | nWin::kExecutionSystemRequired)) {
            settings.requestExecutionState(nWin::kExecutionContinuous | nWin::kExecutionSystemRequired |
                                           nWin::kExecutionDisplayRequired);
        }
        if (!took) system.waitMessage(1);
    }
    nOs::endTimerResolution(1);
    // The game thread saves the option items itself once it has left its
    // frame loop, so no value changes while they are written.
    mExit.store(true);
    // Sent messages and requests of the game thread's last steps are still served.
    while (!hasGameThreadEnded()) {
        nWin::Message message;
        if (system.peekMessage(&message, true)) {
            if (message.mKind != nWin::Msg::Quit) system.dispatch(message);
        } else {
            system.waitMessage(1);
        }
        serviceRequests();
    }
    if (mpGameThread != nullptr) {
        mpGameThread->close();
        mpGameThread = nullptr;
    }
    nOnline::shutdown();
    return exitCode;
}

u32 sApp::gameThreadMain(void* parameter) {
    sApp* app = static_cast<sApp*>(parameter);
    const KxDTI* record = KxDTI::findById(app->mMainClassId);
    KxObject* created = record != nullptr ? record->newInstance() : nullptr;
    if (created == nullptr || !created->isKindOf(&sMain::DTI)) {
        kxFatalError("Failed to create the main system.");
    }
    sMain* main = static_cast<sMain*>(created);
    app->setRunningMain(main);
    main->setFixedStep(app->mFixedStep);
    app->loadItems();
    app->runFrames();
    app->saveItems();
    app->deleteItems();
    app->setRunningMain(nullptr);
    kxDelete(main);
    return 1;
}

bool sApp::hasRunningMain() {
    std::lock_guard guard(mRunningMainLock);
    return mpRunningMain != nullptr;
}

void sApp::setRunningMain(sMain* main) {
    std::lock_guard guard(mRunningMainLock);
    mpRunningMain = main;
}

void sApp::runFrames() {
    const s64 start = nOs::performanceCounter();
    u32 frames = 0;
    bool closeAsked = false;
    while (!mExit.load()) {
        if (!closeAsked && unattendedLimitReached(frames, start)) {
            // The close a user's close gives, so shutdown takes its usual order.
            closeAsked = true;
            mpWindowSystem->postMessage(mpMainWindow, nWin::Msg::Close);
        }
        if (!mBackgroundMove.load() && !mActive.load()) {
            nOs::sleep(1);
            continue;
        }
        switchScreenModeByKey();
        if (cAppDisplay* display = cAppDisplay::getInstance()) display->applyDisplayChanges();
        // The script's keys and pointer of this frame (numbered from 1, as captures are).
        if (mpInputScript) playInputScript(frames + 1);
        if (sMain* main = sMain::getInstance()) main->update();
        ++frames;
        // The frames shown after the limit, while the program closes, are not heard.
        if (mFrameLimit == 0 || frames <= mFrameLimit) mSoundCapture.advanceTo(frames);
    }
    mSoundCapture.close();
}

void sApp::playInputScript(u32 frame) {
    nWin::System& system = *mpWindowSystem;
    const nWin::Window* window = mpMainWindow;
    mpInputScript->apply(frame, system.input(), [&system, window](s32 x, s32 y) {
        if (window != nullptr) system.placeCursor(*window, nWin::Point{x, y});
    });
}

// Alt+Enter: full screen, or back to the mode before it.
void sApp::switchScreenModeByKey() {
    cAppDisplay* display = cAppDisplay::getInstance();
    const sKeyboard* keyboard = sKeyboard::getInstance();
    if (display == nullptr || keyboard == nullptr || !display->isScreenModeSwitchByKey()) return;
    if (!keyboard->isOn(nInput::VK_MENU) || !keyboard->isTrg(nInput::VK_RETURN)) return;
    display->toggleFullScreen();
}

bool sApp::unattendedLimitReached(u32 frames, s64 startCounter) const {
    if (mFrameLimit != 0 && frames >= mFrameLimit) return true;
    if (mSecondsLimit > 0.0) {
        const f64 elapsed = static_cast<f64>(nOs::performanceCounter() - startCounter) /
                            static_cast<f64>(nOs::performanceFrequency());
        if (elapsed >= mSecondsLimit) return true;
    }
    return false;
}

void sApp::serviceRequests() {
    serveRegionRequest();
    serveCursorRequest();
    serveClipRequest();
}

void sApp::serveClipRequest() {
    std::lock_guard<std::mutex> guard(mClip.mLock);
    if (!mClip.mPending) return;
    mClip.mPending = false;
    mpWindowSystem->clipCursor(mpMainWindow, mClip.mClip ? &mClip.mRect : nullptr);
}

void sApp::requestCursorClip(const nWin::Rect* rect) {
    std::lock_guard<std::mutex> guard(mClip.mLock);
    const bool clip = rect != nullptr;
    const nWin::Rect wanted = clip ? *rect : nWin::Rect{};
    const nWin::Rect& held = mClip.mRect;
    const bool same = clip == mClip.mClip && wanted.mLeft == held.mLeft && wanted.mTop == held.mTop &&
                      wanted.mRight == held.mRight && wanted.mBottom == held.mBottom;
    if (same) return;
    mClip.mClip = clip;
    mClip.mRect = wanted;
    mClip.mPending = true;
}

void sApp::serveRegionRequest() {
    const u32 kind = mRegion.mKind.load(std::memory_order_acquire);
    if (kind == kRequestCreate) {
        const nWin::Rect client{mRegion.mRect[0], mRegion.mRect[1], mRegion.mRect[2], mRegion.mRect[3]};
        mpWindowSystem->registerClass(REGION_CLASS, cAppDisplay::getRegionWindowProc());
        nWin::Window* window = mpWindowSystem->createWindow(
            REGION_CLASS, REGION_CLASS, nWin::kStylePopup, nWin::adjustRect(client, nWin::kStylePopup), mpMainWindow);
        if (window == nullptr) {
            nOs::sleep(1);
        } else {
            window->setProperty(REGION_PROPERTY, this);
            mpWindowSystem->show(window, mRegion.mShow ? nWin::ShowMode::Normal : nWin::ShowMode::NoActivate);
        }
        mRegion.mpWindow.store(window);
        mRegion.mKind.store(kRequestNone, std::memory_order_release);
    } else if (kind == kRequestDestroy) {
        nWin::Window* window = mRegion.mpWindow.load();
        if (window != nullptr) {
            window->removeProperty(REGION_PROPERTY);
            mpWindowSystem->destroyWindow(window);
        }
        mRegion.mKind.store(kRequestNone, std::memory_order_release);
    }
}

void sApp::serveCursorRequest() {
    if (!mCursorPending.load(std::memory_order_acquire)) return;
    if (mCursorVisible.load()) {
        while (mpWindowSystem->showCursor(true) < 0) {
        }
    } else {
        while (mpWindowSystem->showCursor(false) >= 0) {
        }
    }
    mCursorPending.store(false, std::memory_order_release);
}

void sApp::requestRegionWindow(nWin::Window** window, const s32 rect[4], bool show) {
    while (mRegion.mKind.load(std::memory_order_acquire) != kRequestNone) nOs::sleep(1);
    for (int i = 0; i < 4; ++i) mRegion.mRect[i] = rect[i];
    mRegion.mShow = show;
    mRegion.mpWindow.store(nullptr);
    mRegion.mKind.store(kRequestCreate, std::memory_order_release);
    while (mRegion.mKind.load(std::memory_order_acquire) != kRequestNone) nOs::sleep(1);
    if (window != nullptr) *window = mRegion.mpWindow.load();
}

void sApp::requestRegionWindowClose(nWin::Window* window) {
    while (mRegion.mKind.load(std::memory_order_acquire) != kRequestNone) nOs::sleep(1);
    mRegion.mpWindow.store(window);
    mRegion.mKind.store(kRequestDestroy, std::memory_order_release);
}

void sApp::requestCursorVisible(bool visible) {
    mCursorVisible.store(visible);
    mCursorPending.store(true, std::memory_order_release);
}
