// The window procedure of the application's windows. Steps that name a
// system that does not exist (the pads, the keyboard, the mouse) are skipped.
#include "app/input/sKeyboard.h"
#include "app/input/sPad.h"
#include "app/input/sMouse.h"
#include "app/main/cAppDisplay.h"
#include "app/main/sApp.h"
#include "app/main/sMain.h"
#include "core/io/KxRegistry.h"
#include "platform/win/WindowSystem.h"

namespace {

// The IME's composition, guide and candidate windows stay hidden.
constexpr s64 kImeContextKept = 0x3FFFFFF0;
constexpr s64 kMenuCharClose = 0x10000;

}  // namespace

s64 sApp::windowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam) {
    sApp* app = mpInstance;
    if (app == nullptr || !app->mpWindowSystem) return nWin::defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case nWin::Msg::Destroy:
        return app->onDestroy(window);
    case nWin::Msg::Activate:
        if (wParam != 0) {
            if (app->mActive.load() && !app->mNcActive) {
                app->runDeactivation();
            } else if (!app->mActive.load() && !window->isMinimized()) {
                app->runActivation();
            }
        }
        break;
    case nWin::Msg::ActivateApp:
        if (wParam == 0) {
            app->runDeactivation();
        } else if (!window->isMinimized()) {
            app->runActivation();
        }
        break;
    case nWin::Msg::NcActivate:
        if (wParam == 1) {
            if (!app->mActive.load() && !window->isMinimized()) app->runActivation();
            app->mNcActive = true;
        } else {
            app->mNcActive = false;
        }
        break;
    case nWin::Msg::Close:
        if (window == app->mpMainWindow) return app->onClose(window);
        break;
    case nWin::Msg::KillFocus:
        if (sMouse* mouse = sMouse::getInstance()) mouse->setSkipMotion();
        app->mpWindowSystem->clipCursor(app->mpMainWindow, nullptr);
        break;
    case nWin::Msg::NcCreate:
        app->mpWindowSystem->settings().disableIme();
        break;
    case nWin::Msg::NcHitTest:
        if (wParam != nWin::kHitCaption) app->mCaptionPressed.store(false);
        break;
    case nWin::Msg::NcLButtonDown:
        if (wParam == nWin::kHitCaption) app->mCaptionPressed.store(true);
        break;
    case nWin::Msg::KeyDown:
    case nWin::Msg::Command:
        return 0;
    case nWin::Msg::MenuChar:
        return kMenuCharClose;
    case nWin::Msg::ImeSetContext:
        lParam &= kImeContextKept;
        break;
    default:
        break;
    }
    return nWin::defWindowProc(window, message, wParam, lParam);
}

s64 sApp::onClose(nWin::Window*) {
    std::lock_guard guard(mRunningMainLock);
    sMain* main = mpRunningMain;
    if (main != nullptr && !main->isClosing() && main->canClose()) main->requestExit();
    return 0;
}

// Only the main window's destroy ends the program: closing the sub window
// takes that window away and nothing else.
s64 sApp::onDestroy(nWin::Window* window) {
    if (window != mpMainWindow) return 0;
    if (!window->isMinimized()) saveWindowPositions();
    mpWindowSystem->postQuit(0);
    return 0;
}

void sApp::saveWindowPositions() {
    const cAppDisplay* display = cAppDisplay::getInstance();
    const bool windowMode = display == nullptr || display->getScreenMode() == cAppDisplay::SCREEN_MODE_WINDOW;
    const nWin::Rect main =
        windowMode ? mpMainWindow->windowRect() : display->getSavedWindowRect(cAppDisplay::WINDOW_MAIN);
    mpRegistry->writeInt("Window", "MainX", main.mLeft);
    mpRegistry->writeInt("Window", "MainY", main.mTop);
    if (mpSubWindow == nullptr) return;
    const nWin::Rect sub =
        windowMode ? mpSubWindow->windowRect() : display->getSavedWindowRect(cAppDisplay::WINDOW_SUB);
    mpRegistry->writeInt("Window", "SubX", sub.mLeft);
    mpRegistry->writeInt("Window", "SubY", sub.mTop);
}

// The active flag is published last, so that whoever sees it set also sees
// the short-cut keys and the screen saver switched off.
void sApp::runActivation() {
    if (sKeyboard* keyboard = sKeyboard::getInstance()) keyboard->setAccessibilityKeys(false);
    mpWindowSystem->settings().setScreenSaverActive(false);
    mActive.store(true);
}

void sApp::runDeactivation() {
    mActive.store(false);
    if (sPad* pads = sPad::getInstance()) pads->stopAllVibration();
    if (sKeyboard* keyboard = sKeyboard::getInstance()) keyboard->setAccessibilityKeys(true);
    mpWindowSystem->settings().setScreenSaverActive(true);
}
