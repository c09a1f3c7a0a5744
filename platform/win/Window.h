#pragma once
// Windows and their messages, shaped as the desktop's: a window belongs to a
// registered class whose procedure handles its messages; messages are posted
// to a queue that the window thread takes from, or sent and handled at once.
// The window system (WindowSystem.h) owns every window; a window stays valid
// until the system goes, even after it was destroyed.
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/types.h"

namespace nWin {

class Window;

enum class Msg : u32 {
    Create,
    Destroy,
    Close,
    Activate,     // wParam: 1 active, 0 inactive
    ActivateApp,  // wParam: 1 the program becomes active, 0 another one does
    NcActivate,   // wParam: 1 the caption shows active
    KillFocus,
    Paint,
    NcCreate,
    NcHitTest,      // wParam: the hit code
    NcLButtonDown,  // wParam: the hit code
    KeyDown,
    Command,
    MenuChar,
    ImeSetContext,  // lParam: the flags of the IME windows to show
    ImeStartComposition,
    ImeEndComposition,
    Quit,           // never dispatched: peekMessage hands it over
};

// Hit code of a window's caption.
inline constexpr u64 kHitCaption = 2;

struct Message {
    Window* mpWindow = nullptr;
    Msg mKind = Msg::Quit;
    u64 mWParam = 0;
    s64 mLParam = 0;
};

// The procedure of a window class; its answer is the message's result.
using WindowProc = s64 (*)(Window* window, Msg message, u64 wParam, s64 lParam);

struct Rect {
    s32 mLeft = 0;
    s32 mTop = 0;
    s32 mRight = 0;
    s32 mBottom = 0;
    s32 width() const { return mRight - mLeft; }
    s32 height() const { return mBottom - mTop; }
};

struct Point {
    s32 mX = 0;
    s32 mY = 0;
};

struct Size {
    s32 mWidth = 0;
    s32 mHeight = 0;
};

// Window styles, numbered as the desktop's.
inline constexpr u32 kStylePopup = 0x80000000u;
inline constexpr u32 kStyleCaption = 0x00C00000u;
inline constexpr u32 kStyleSysMenu = 0x00080000u;
inline constexpr u32 kStyleMinimizeBox = 0x00020000u;
inline constexpr u32 kStyleMaximizeBox = 0x00010000u;
inline constexpr u32 kStyleVisible = 0x10000000u;
inline constexpr u32 kStyleMaximize = 0x01000000u;

enum class ShowMode { Hide, Normal, NoActivate, Restore };

// The outer rectangle of a window whose client area is `client`. Windows here
// have no frame of their own (the desktop's window manager adds one), so
// both are the same.
Rect adjustRect(const Rect& client, u32 style);

class Window {
public:
    Window(const std::string& className, const std::string& title, u32 style, const Rect& outer, Window* owner,
           WindowProc proc);

    const std::string& className() const { return mClassName; }
    const std::string& title() const { return mTitle; }
    u32 style() const { return mStyle.load(std::memory_order_acquire); }
    Window* owner() const { return mpOwner; }
    WindowProc proc() const { return mProc; }

    // The outer rectangle on the screen, and the client area at (0, 0).
    Rect windowRect() const;
    Rect clientRect() const;
    Point clientToScreen(Point point) const;
    Point screenToClient(Point point) const;
    bool isMinimized() const { return mMinimized.load(std::memory_order_acquire); }
    bool isVisible() const { return mVisible.load(std::memory_order_acquire); }
    bool isDestroyed() const { return mDestroyed.load(std::memory_order_acquire); }

    // Named values kept with the window ("ExtRgnHandle").
    void setProperty(const char* name, void* value);
    void* property(const char* name) const;
    void* removeProperty(const char* name);

    // Kept by the window system and its back ends, on the window thread.
    void setRect(const Rect& outer);
    void setStyle(u32 style) { mStyle.store(style, std::memory_order_release); }
    void setMinimized(bool minimized) { mMinimized.store(minimized, std::memory_order_release); }
    void setVisible(bool visible) { mVisible.store(visible, std::memory_order_release); }
    void setDestroyed() { mDestroyed.store(true, std::memory_order_release); }
    void* native() const { return mpNative; }
    void setNative(void* native) { mpNative = native; }

private:
    std::string mClassName;
    std::string mTitle;
    std::atomic<u32> mStyle;
    Window* mpOwner;
    WindowProc mProc;
    void* mpNative = nullptr;

    mutable std::mutex mLock;  // the rectangle and the properties
    Rect mRect;
    std::map<std::string, void*> mProperties;
    std::atomic<bool> mMinimized{false};
    std::atomic<bool> mVisible{false};
    std::atomic<bool> mDestroyed{false};
};

}  // namespace nWin
