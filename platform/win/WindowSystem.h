#pragma once
// The window system of the process: the window classes, every window, the
// message queue of the window thread and the desktop settings. It is made on
// the program's first thread, which becomes the window thread; only that
// thread creates and destroys windows and takes messages. Other threads may
// post messages and send them: a sent message is handled on the window thread
// the next time it takes messages (also while it waits), and the sender waits
// for the result.
//
// The back end is chosen when the system is made: "scripted" keeps windows in
// memory and takes its events from tests (ScriptedBackend.h); "sdl" makes real
// windows when a display exists (DISPLAY or WAYLAND_DISPLAY set) and
// offscreen ones when none does or headless is asked for.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/InputState.h"
#include "platform/input/PadBoard.h"
#include "platform/win/Backend.h"
#include "platform/win/SystemSettings.h"
#include "platform/win/Window.h"

namespace nInput {
class SdlPadFeed;
}

namespace nWin {

class ScriptedBackend;

enum class BackendKind { Automatic, Scripted, Sdl };

struct Config {
    BackendKind mBackend = BackendKind::Automatic;
    // SDL without a real window even when a display exists.
    bool mHeadless = false;
    // SIGINT and SIGTERM become a close of the main window.
    bool mCatchSignals = false;
};

class System final : private EventSink {
public:
    // Null when the back end cannot start. Automatic takes the override set
    // by setBackendOverride, else "scripted" when KX_WINDOW_BACKEND says so,
    // else SDL.
    static std::unique_ptr<System> create(const Config& config);
    // What Automatic means from now on (tests pick the scripted back end).
    static void setBackendOverride(BackendKind kind);
    // The system made last that still exists, or null.
    static System* current();

    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    const char* backendName() const { return mpBackend->name(); }
    bool hasRealDisplay() const { return mpBackend->hasRealDisplay(); }
    // The scripted back end, or null.
    ScriptedBackend* scripted() const { return mpScripted; }
    SystemSettings& settings() { return mSettings; }
    // The keyboard and mouse, fed from the back end's events on the window thread.
    nInput::InputState& input() { return mInput; }
    // The pads: fed from SDL's devices on the window thread, or, with the
    // scripted back end, written by the test (plug, unplug, states, failures).
    nInput::PadBoard& pads() { return mPads; }
    bool isWindowThread() const { return std::this_thread::get_id() == mWindowThread; }

    // False for an empty name or a null procedure; registering a name again
    // keeps the first procedure.
    bool registerClass(const char* className, WindowProc proc);
    // A window of a registered class at the outer rectangle; its procedure gets
    // NcCreate and Create first. The first window without owner is the main
    // window, which SIGINT, SIGTERM and a quit request close. Null when the
    // class is unknown or the back end refuses.
    Window* createWindow(const char* className, const char* title, u32 style, const Rect& outer, Window* owner);
    // Sends Destroy to the window's procedure, then removes its native side.
    void destroyWindow(Window* window);
    void show(Window* window, ShowMode mode);
    // Changes of the window whose native side is `native`, run by the back
    // end on the window thread (from another thread the caller waits);
    // false when no window has that native side.
    bool setFullscreen(void* native, bool fullscreen);
    bool setClientSize(void* native, u32 width, u32 height);
    // Restyling, moving (which also shows the window) and the desktop's
    // size, from any thread: the back end runs them on the window thread.
    void setStyle(Window* window, u32 style);
    void setWindowPos(Window* window, const Rect& outer);
    Size desktopSize();
    Window* mainWindow() const { return mpMainWindow; }
    // The first live window of the class.
    Window* findWindowOfClass(const char* className) const;

    // Takes the next message (with remove) or looks at it. Sent messages are
    // handled first; then the back end's events are taken into the queue. A
    // taken Quit message has its exit code in mWParam.
    bool peekMessage(Message* message, bool remove);
    // Waits up to waitMs for a message, handling sent ones while it waits.
    void waitMessage(u32 waitMs);
    s64 dispatch(const Message& message);
    void postMessage(Window* window, Msg kind, u64 wParam = 0, s64 lParam = 0);
    // On the window thread the procedure runs at once; from another thread
    // the sender waits until the window thread has run it.
    s64 sendMessage(Window* window, Msg kind, u64 wParam = 0, s64 lParam = 0);
    void postQuit(s32 exitCode);

    // The cursor's display counter: shown while it is at least 0. Each call
    // moves it by one and answers the new count.
    s32 showCursor(bool show);
    // The cursor on the screen, from any thread.
    Point cursorPos() { return mpBackend->cursorPos(); }
    // The cursor to `client` in the window's client area, from any thread:
    // the mouse reports the motion it makes, as the user's would.
    void placeCursor(const Window& window, Point client);
    // Window thread only, as every other call into the back end.
    void clipCursor(Window* window, const Rect* rect) { mpBackend->clipCursor(window, rect); }
    // The text goes to stderr; on a real display, and on the window thread, a
    // dialog shows it too.
    void messageBox(const char* sjisText, const char* title);

private:
    struct Sent;

    System(std::unique_ptr<Backend> backend, ScriptedBackend* scripted, const Config& config);

    void onEvent(const Event& event) override;
    void takeEvents(u32 waitMs);
    void serveSent();
    // Runs `call` on the window thread and waits for it.
    void runOnWindowThread(const std::function<void()>& call);
    Window* windowOfNative(void* native) const;
    void enqueue(const Message& message);

    std::unique_ptr<Backend> mpBackend;
    ScriptedBackend* mpScripted;
    bool mCatchSignals;
    std::thread::id mWindowThread;
    SystemSettings mSettings;
    nInput::InputState mInput;
    nInput::PadBoard mPads;
    // Ends before the back end, which stops SDL.
    std::unique_ptr<nInput::SdlPadFeed> mpPadFeed;

    std::map<std::string, WindowProc> mClasses;
    std::vector<std::unique_ptr<Window>> mWindows;
    Window* mpMainWindow = nullptr;
    s32 mCursorCount = 0;

    std::mutex mQueueLock;
    std::condition_variable mQueueChanged;
    std::deque<Message> mPosted;
    std::deque<Sent*> mSent;
};

// The procedure of messages a window does not handle itself: Close destroys
// the window; everything else answers 0.
s64 defWindowProc(Window* window, Msg message, u64 wParam, s64 lParam);

}  // namespace nWin
