#pragma once
// The SDL2 window back end: real windows when a display exists, SDL's
// "offscreen" video driver when none does or headless is asked for. Windows
// are made with the OpenGL flag, since SDL cannot add it later. SDL's own
// signal handlers stay off; the window system catches SIGINT and SIGTERM.
// Key, motion, wheel and button events become input events of the sink, key
// positions turned into the keyboard device's scan codes.
#include <atomic>
#include <memory>

#include "platform/win/Backend.h"

union SDL_Event;

namespace nWin {

// SDL's GL attributes decide a window's visual, so they are set before any
// window is made: 4.5 core, RGBA8, no depth or stencil, not sRGB-capable.
void setGlAttributes();
// Starts SDL's video on the offscreen driver, for a GPU device made without
// any window system; false when it cannot start.
bool startOffscreenVideo();
// The GL driver module (Mesa's "*_dri.so") is unloaded when video stops but
// keeps blocks for the process's life; pinned, they stay reachable instead
// of leaking. Only a module already loaded is pinned (RTLD_NOLOAD).
void keepGlDriverResident();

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
    void setFullscreen(Window& window, bool fullscreen) override;
    void setClientSize(Window& window, u32 width, u32 height) override;
    void setStyle(Window& window, u32 style) override;
    void setPosition(Window& window, const Rect& outer) override;
    Size desktopSize() override;
    void poll(EventSink& sink, u32 waitMs) override;
    void setCursorVisible(bool visible) override;
    Point cursorPos() override;
    void placeCursor(Point screen) override;
    void clipCursor(Window* window, const Rect* rect) override;
    void messageBox(const char* title, const char* utf8Text) override;

private:
    explicit SdlBackend(bool realDisplay) : mRealDisplay(realDisplay) {}
    Window* windowOf(u32 sdlWindowId) const;
    // Keyboard and mouse events become the window system's input events;
    // false for any other kind.
    bool takeInput(EventSink& sink, const SDL_Event& event);
    void takeComposition(EventSink& sink, const SDL_Event& event);
    static u64 packPoint(Point point) {
        return (static_cast<u64>(static_cast<u32>(point.mX)) << 32) | static_cast<u32>(point.mY);
    }
    static Point unpackPoint(u64 packed) {
        return Point{static_cast<s32>(static_cast<u32>(packed >> 32)), static_cast<s32>(static_cast<u32>(packed))};
    }

    bool mRealDisplay;
    // Kept from the window thread's motion events, so any thread may read it.
    std::atomic<u64> mCursor{0};
    bool mComposing = false;
};

}  // namespace nWin
