#pragma once
// The in-memory window back end of tests: windows are records, and their
// events come from the test, from any thread: close, activation, minimise and
// restore, focus loss, a quit request, keys, mouse motion, wheel and buttons,
// the cursor position. It can be told to refuse new windows, and it records
// full screen, style changes and moves; the desktop size is the test's.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/win/Backend.h"

namespace nWin {

class ScriptedBackend final : public Backend {
public:
    const char* name() const override { return "scripted"; }
    bool hasRealDisplay() const override { return false; }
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
    void placeCursor(Point screen) override { setCursor(screen.mX, screen.mY); }
    void clipCursor(Window* window, const Rect* rect) override;
    void messageBox(const char* title, const char* utf8Text) override;

    // ---- The test's side ----
    void postClose(Window* window) { post(Event{Event::Close, window, false, {}, {}, 0}); }
    // Gaining or losing the focus.
    void postActivation(Window* window, bool active) { post(Event{Event::Focus, window, active, {}, {}, 0}); }
    void postFocusLost(Window* window) { postActivation(window, false); }
    // Minimising (true) or restoring (false).
    void postMinimize(Window* window, bool minimized) { post(Event{Event::Minimize, window, minimized, {}, {}, 0}); }
    void postMove(Window* window, Point topLeft) { post(Event{Event::Move, window, false, topLeft, {}, 0}); }
    // An input-method composition beginning (true) or ending in the window.
    void postComposition(Window* window, bool begun) { post(Event{Event::Composition, window, begun, {}, {}, 0}); }
    // What SIGINT or a desktop's quit gives.
    void postQuitRequest() { post(Event{Event::QuitRequest, nullptr, false, {}, {}, 0}); }
    // Keyboard and mouse: a scan code going down or up, a motion (which
    // also moves the cursor by the same amount), wheel notches away from the
    // user, and button 0-4 (left, right, middle, X1, X2).
    void postKey(u8 scanCode, bool down);
    void postMotion(s32 dx, s32 dy);
    void postWheel(s32 notches);
    void postButton(u32 button, bool down);
    void setCursor(s32 x, s32 y);
    void refuseWindows(bool refuse);

    bool isFullscreen(const Window* window) const;
    bool isCursorVisible() const;
    bool isCursorClipped() const;
    // The rectangle of the last clip; empty when freed.
    Rect cursorClip() const;
    u32 windowsCreated() const;
    void setDesktopSize(s32 width, s32 height);
    // The style changes and moves in call order: "style 0x00CA0000" and
    // "position left top right bottom".
    std::vector<std::string> windowCalls() const;
    void clearWindowCalls();

private:
    void post(const Event& event);

    mutable std::mutex mLock;
    std::condition_variable mPosted;
    std::deque<Event> mEvents;
    Point mCursor;
    bool mCursorVisible = true;
    bool mCursorClipped = false;
    Rect mCursorClip;
    bool mRefuse = false;
    u32 mCreated = 0;
    std::set<const Window*> mFullscreen;
    Size mDesktop{1920, 1080};
    std::vector<std::string> mWindowCalls;
};

}  // namespace nWin
