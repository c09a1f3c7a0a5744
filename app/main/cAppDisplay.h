#pragma once
// cAppDisplay: what the shell's window thread, frame loop and mouse ask of
// the display, which the render system (above the shell) owns. The render
// system registers an implementation for as long as it exists; with none
// registered the windows keep their own rectangles, Alt+Enter does nothing
// and the cursor is read in client coordinates.
//
// The shell also keeps two things that hold before any render system
// exists: the settings of the next GPU device (the command line fills in
// frame capture) and the procedure of the region popups, which the render
// library names when it is loaded.
#include "platform/gpu/Config.h"
#include "platform/types.h"
#include "platform/win/Window.h"

class cAppDisplay {
public:
    enum ScreenMode : s32 {
        SCREEN_MODE_WINDOW = 0,
        SCREEN_MODE_BORDERLESS = 1,
        SCREEN_MODE_FULLSCREEN = 2,
    };
    enum WindowIndex : u32 { WINDOW_MAIN = 0, WINDOW_SUB = 1 };

    // The registered display, or null.
    static cAppDisplay* getInstance() { return mpInstance; }

    // Game thread, once a frame.
    virtual void applyDisplayChanges() = 0;
    virtual bool isScreenModeSwitchByKey() const = 0;
    // Full screen, or back to the mode before it.
    virtual void toggleFullScreen() = 0;
    virtual s32 getScreenMode() const = 0;
    // The window-mode rectangle saved when the display left window mode.
    virtual nWin::Rect getSavedWindowRect(WindowIndex window) const = 0;
    // {left, top, right, bottom} of the picture in the back buffer, and the
    // {width, height} of the screen and of the back buffer.
    virtual const s32* getPresentRect() const = 0;
    virtual const s32* getScreenSize() const = 0;
    virtual const s32* getBackBufferSize() const = 0;

    // What the next device is made with.
    static nGpu::Config& gpuConfig();
    // The procedure of the "ExternalRegion" popups; the window system's
    // default until the render library names its own.
    static nWin::WindowProc getRegionWindowProc();
    static void setRegionWindowProc(nWin::WindowProc proc) { mpRegionWindowProc = proc; }

protected:
    cAppDisplay() = default;
    ~cAppDisplay() = default;
    // The implementer's constructor and destructor: a newer display takes
    // over, and only the registered one withdraws.
    void registerDisplay() { mpInstance = this; }
    void withdrawDisplay() {
        if (mpInstance == this) mpInstance = nullptr;
    }

private:
    static cAppDisplay* mpInstance;
    static nWin::WindowProc mpRegionWindowProc;
};
