#pragma once
// What a window back end does for the window system: native windows, their
// events, the cursor and the message box. Every call comes from the window
// thread.
#include "platform/win/Window.h"

namespace nWin {

// What happened to a window, in the back end's terms; the window system
// turns each event into the desktop's messages.
struct Event {
    enum Kind { Close, Focus, Minimize, Expose, Move, QuitRequest, Key, MouseMotion, MouseWheel, MouseButton, Composition };
    Kind mKind = Close;
    Window* mpWindow = nullptr;  // null for QuitRequest
    bool mOn = false;            // Focus: gained; Minimize: minimised; Key, MouseButton: down; Composition: begun
    Point mPosition;             // Move: the new top-left corner; MouseMotion: the cursor in the client area
    Point mDelta;                // MouseMotion: the relative motion
    s32 mCode = 0;               // Key: the scan code; MouseButton: 0-4; MouseWheel: notches away from the user
};

class EventSink {
public:
    virtual void onEvent(const Event& event) = 0;

protected:
    ~EventSink() = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // A window a person can see (not an in-memory or offscreen one).
    virtual bool hasRealDisplay() const = 0;

    // Makes the native side of a window whose fields are set; false when the
    // host refuses. Windows are made ready for an OpenGL context.
    virtual bool createNative(Window& window) = 0;
    virtual void destroyNative(Window& window) = 0;
    virtual void show(Window& window, ShowMode mode) = 0;
    // Desktop full screen: the window covers its display at the desktop's
    // mode; the display mode itself never changes.
    virtual void setFullscreen(Window& window, bool fullscreen) = 0;
    virtual void setClientSize(Window& window, u32 width, u32 height) = 0;
    // A new style: a caption (kStyleCaption) gives the window a border, any
    // other style leaves it without one.
    virtual void setStyle(Window& window, u32 style) = 0;
    // Moves the window to the outer rectangle and shows it.
    virtual void setPosition(Window& window, const Rect& outer) = 0;
    // The size of the desktop the windows are on; 0 x 0 when unknown.
    virtual Size desktopSize() = 0;

    // Hands every pending event to the sink; when there is none, waits up to
    // waitMs for one first.
    virtual void poll(EventSink& sink, u32 waitMs) = 0;

    virtual void setCursorVisible(bool visible) = 0;
    // The cursor on the screen; any thread may ask.
    virtual Point cursorPos() = 0;
    // Puts the cursor at a screen position, as a scripted user would move
    // it; any thread may call. A real pointer's next motion moves it on.
    virtual void placeCursor(Point screen) = 0;
    // Keeps the cursor inside the rectangle of the window; null frees it.
    virtual void clipCursor(Window* window, const Rect* rect) = 0;

    // A blocking dialog on a real display.
    virtual void messageBox(const char* title, const char* utf8Text) = 0;
};

}  // namespace nWin
