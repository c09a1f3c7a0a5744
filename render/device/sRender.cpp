#include "render/device/sRender.h"

#include "app/main/sApp.h"
#include "core/object/KxDefineClass.h"
#include "platform/win/WindowSystem.h"

KX_DEFINE_CLASS(sRender, cSystem, 0);

sRender* sRender::mpInstance = nullptr;

sRender::sRender() { mpInstance = this; }

sRender::~sRender() {
    if (mpInstance == this) mpInstance = nullptr;
}

nWin::Rect sRender::getSavedWindowRect(WindowIndex window) const {
    std::lock_guard<std::mutex> guard(mRectLock);
    return mSavedWindowRects[window == WINDOW_SUB ? 1 : 0];
}

void sRender::setScreenMode(s32 mode) {
    if (mode < SCREEN_MODE_WINDOW || mode > SCREEN_MODE_FULLSCREEN) return;
    mPendingScreenMode.store(mode);
}

void sRender::present() {
    const s32 pending = mPendingScreenMode.exchange(-1);
    const s32 current = mScreenMode.load();
    if (pending < 0 || pending == current) return;
    if (current == SCREEN_MODE_WINDOW) {
        if (sApp* app = sApp::getInstance()) {
            std::lock_guard<std::mutex> guard(mRectLock);
            if (app->getMainWindow() != nullptr) mSavedWindowRects[0] = app->getMainWindow()->windowRect();
            if (app->getSubWindow() != nullptr) mSavedWindowRects[1] = app->getSubWindow()->windowRect();
        }
    }
    if (pending == SCREEN_MODE_FULLSCREEN) mPreviousScreenMode.store(current);
    mScreenMode.store(pending);
}

s64 sRender::regionWindowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam) {
    return nWin::defWindowProc(window, message, wParam, lParam);
}
