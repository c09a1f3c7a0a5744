#pragma once
// Least form of the render device, as far as the application shell uses it:
// the screen mode, the mode before full screen, the saved window-mode
// rectangles of the main and sub window, the switch-by-key flag, the
// presentation rectangles, setScreenMode, present and the region windows'
// procedure. No instance exists until the game's main system creates one;
// the render device's own issues replace this class.
#include <atomic>
#include <mutex>

#include "app/unit/cSystem.h"
#include "platform/win/Window.h"

class sRender : public cSystem {
    KX_DECLARE_CLASS(sRender)

public:
    enum ScreenMode : s32 {
        SCREEN_MODE_WINDOW = 0,
        SCREEN_MODE_BORDERLESS = 1,
        SCREEN_MODE_FULLSCREEN = 2,
    };
    enum WindowIndex : u32 { WINDOW_MAIN = 0, WINDOW_SUB = 1 };

    sRender();
    ~sRender() override;
    static sRender* getInstance() { return mpInstance; }

    s32 getScreenMode() const { return mScreenMode.load(); }
    // The mode that was active before the last switch to full screen.
    s32 getPreviousScreenMode() const { return mPreviousScreenMode.load(); }
    bool isScreenModeSwitchByKey() const { return mScreenModeByKey.load(); }
    void setScreenModeSwitchByKey(bool allowed) { mScreenModeByKey.store(allowed); }
    // The window-mode rectangle saved when the device left window mode.
    nWin::Rect getSavedWindowRect(WindowIndex window) const;

    // Asks for a mode (0 window, 1 borderless, 2 full screen) that keeps the
    // current size; present applies it. Other values are ignored.
    void setScreenMode(s32 mode);
    // Applies a pending mode change and presents. Leaving window mode saves
    // the current rectangles of the application's windows first.
    void present();

    // The procedure of the "ExternalRegion" popup windows.
    static s64 regionWindowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam);

    s32 mPresentRect[4] = {0, 0, 1280, 720};
    s32 mScreenSize[2] = {1280, 720};
    s32 mBackBufferSize[2] = {1280, 720};

private:
    static sRender* mpInstance;
    std::atomic<s32> mScreenMode{SCREEN_MODE_WINDOW};
    std::atomic<s32> mPreviousScreenMode{SCREEN_MODE_WINDOW};
    std::atomic<s32> mPendingScreenMode{-1};
    std::atomic<bool> mScreenModeByKey{true};
    mutable std::mutex mRectLock;
    nWin::Rect mSavedWindowRects[2];
};
