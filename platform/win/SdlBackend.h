#pragma once
// The SDL2 window back end: real windows when a display exists, SDL's
// "offscreen" video driver when none does or headless is asked for. Windows
// are made with the OpenGL flag, since SDL cannot add it later. SDL's own
// signal handlers stay off; the window system catches SIGINT and SIGTERM.
#include <memory>

#include "platform/win/Backend.h"

namespace nWin {

// SDL's GL attributes decide a window's visual, so they are set before any
// window is made: 4.5 core, RGBA8, no depth or stencil, not sRGB-capable.
void setGlAttributes();
// Starts SDL's video on the offscreen driver, for a GPU device made without
// any window system; false when it cannot start.
bool startOffscreenVideo();

class SdlBackend final : public Backend {
public:
    // Null when SDL's video cannot start with either driver.
    static std::unique_ptr<SdlBackend> create(bool headless);
    ~SdlBackend() override;

    const char* name() const override { return mRealDisplay ? "sdl" : "sdl-offscreen"; }
    bool hasRealDisplay() const override { return mRealDisplay; }
    bool createNative(Window& window) override;
    void destroyNative(Window& window) override;
    void show(Window& window, ShowMode mode) override;
    void poll(EventSink& sink, u32 waitMs) override;
    void setCursorVisible(bool visible) override;
    Point cursorPos() override;
    void clipCursor(Window* window, const Rect* rect) override;
    void messageBox(const char* title, const char* utf8Text) override;

private:
    explicit SdlBackend(bool realDisplay) : mRealDisplay(realDisplay) {}
    Window* windowOf(u32 sdlWindowId) const;

    bool mRealDisplay;
};

}  // namespace nWin
