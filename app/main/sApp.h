#pragma once
// sApp: the application object. The entry builds the one instance on its
// stack before any heap exists. It owns the main window and the optional sub
// window, the window thread's message loop, the game thread that runs the
// main system, the argument list, the user's language, the option items and
// the request channel through which the game thread asks the window thread to
// make windows or change the cursor.
//
// Two threads meet here. The window thread (the program's first) runs the
// constructor, create, the window procedure, the message loop, the request
// service and the destructor; the game thread runs gameThreadMain and
// everything it calls. The flags and requests they share are atomics; a
// request's kind is written last with release and read with acquire.
#include <atomic>
#include <memory>
#include <mutex>

#include "app/unit/cSystem.h"
#include "platform/audio/FrameCapture.h"
#include "platform/input/InputScript.h"
#include "platform/types.h"
#include "platform/win/Window.h"

class KxRegistry;
class sMain;
struct KxProperty;

namespace nOs {
class Thread;
}
namespace nFs {
class InstanceLock;
}
namespace nWin {
class System;
}

class sApp : public cSystem {
    KX_DECLARE_CLASS(sApp)

public:
    class Item;

    // Window options of create: minimise mode 2 removes the minimise box and
    // entry; close mode 1 greys Close, 2 deletes it, else Close stays enabled.
    struct WindowOptions {
        bool mSystemMenu = true;
        s32 mMinimizeMode = 0;
        s32 mCloseMode = 0;
    };

    static constexpr u32 ITEM_MAX = 256;
    static constexpr u32 GROUP_COMMENT_SIZE = 512;
    static constexpr s32 LANGUAGE_NONE = 28;
    static constexpr u32 WINDOW_STYLE = 0xCA0000;
    static constexpr const char* SUB_WINDOW_TITLE = "SubDisplay";
    static constexpr const char* REGION_CLASS = "ExternalRegion";
    static constexpr const char* REGION_PROPERTY = "ExtRgnHandle";

    // Splits the command line, starts the window system and the platform
    // library, fixes the language and creates the game thread suspended.
    sApp();
    // Frees the argument list, allows the screen saver again and releases the
    // single-instance lock.
    ~sApp() override;

    // Refuses a second copy (restoring the first one's window), registers the
    // window class, creates the windows and resumes the game thread, which
    // creates the main system through `mainClass`.
    bool create(const char* title, const char* className, const KxDTI* mainClass, void* instance,
                s32 showCommand, const WindowOptions& options);
    bool createWindows(const char* title, const char* className, void* instance, s32 showCommand,
                       const WindowOptions& options);
    static s64 windowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam);
    // Runs until quit, then until the game thread has ended; the quit's exit code.
    s32 messageLoop();
    static u32 gameThreadMain(void* app);
    void serviceRequests();

    // Game thread: waits until the window thread has made an "ExternalRegion"
    // popup with the client rectangle {left, top, right, bottom}.
    void requestRegionWindow(nWin::Window** window, const s32 rect[4], bool show);
    void requestRegionWindowClose(nWin::Window* window);
    // Any thread; served on the window thread's next pass.
    void requestCursorVisible(bool visible);
    // Confines the cursor to a screen rectangle, or frees it (null). Any
    // thread; served on the window thread's next pass when it changes.
    void requestCursorClip(const nWin::Rect* rect);
    bool isCaptionPressed() const { return mCaptionPressed.load(); }
    void setBackgroundMove(bool move) { mBackgroundMove.store(move); }
    // Frames run even while the window is not active.
    void setRunInBackground(bool run) { setBackgroundMove(run); }
    bool getBackgroundMove() const { return mBackgroundMove.load(); }
    bool isActive() const { return mActive.load(); }
    // True once the game thread has made the main system, until it goes: a
    // close asked before is ignored.
    bool hasRunningMain();

    // Replaces the argument list with the arguments of `text`. A text that
    // starts with '@' (after blanks) names a response file whose first line
    // stands in for the name; at most RESPONSE_FILE_LIMIT bytes are read.
    static void parseCommandLine(const char* text);
    static void freeArguments();
    static constexpr u32 RESPONSE_FILE_LIMIT = 64 * 1024;
    // The code of a user-interface language name; LANGUAGE_NONE for null or no match.
    static s32 languageFromName(const char* name);
    // The client size that an "env_option.ini" "ScreenResolution" text asks
    // for: the first two numbers, 1280 and 720 when missing, held to
    // 640..8192 by 480..8192.
    static void screenSizeFromText(const char* text, s32* width, s32* height);
    // The fatal-error callback: stderr, and a message box on a real display.
    static void showFatalError(const char* text);

    // ---- Option items ----
    using ChangeCallback = bool (*)(void* owner, f64 value);
    using AllowedCallback = u32 (*)(void* owner);
    struct ValueName {
        const char* mpName;  // null ends a table
        s32 mValue;
    };
    // Null when ITEM_MAX items exist or no memory is left.
    Item* addItem(u8 type, u16 groups, const KxProperty& property, ChangeCallback change);
    bool addEnumItem(u16 groups, const KxProperty& property, const ValueName* names, AllowedCallback allowed,
                     ChangeCallback change);
    bool addFloatItem(u16 groups, const KxProperty& property, f32 minimum, f32 maximum, ChangeCallback change);
    bool addIntItem(u16 groups, const KxProperty& property, s32 minimum, s32 maximum, ChangeCallback change);
    bool addBoolItem(u16 groups, const KxProperty& property, ChangeCallback change);
    Item* getItem(u32 n) const { return n < mItemNum ? mpItems[n] : nullptr; }
    u32 mItemNum = 0;
    // Reads every item from "config.ini" in the group order, then saves them all.
    void loadItems();
    void saveItems();
    void deleteItems();
    void setGroupComment(u16 groupMask, const char* text);
    // The comment of the group with that bit; empty for none.
    const char* getGroupComment(u16 groupBit) const;
    void buildPropertyList(KxPropertyList& list) override;
    void buildDebugMenu(KxPropertyList& list) override;

    // "config.ini" by default; tests point it at a file of their own.
    void setRegistry(KxRegistry* registry) { mpRegistry = registry; }
    KxRegistry* getRegistry() const { return mpRegistry; }

    // ---- Unattended runs ----
    // "--headless", "--frames N", "--seconds S", "--capture DIR",
    // "--fixed-step" (every frame one nominal frame long) and "--input FILE"
    // (a key and pointer script, platform/input/InputScript.h) of the argument list.
    // A capture also writes the run's mix as "DIR/audio.wav", 30 frames a
    // second, the sound kept in step with the frames.
    bool isHeadless() const { return mHeadless; }
    bool isFixedStep() const { return mFixedStep; }
    const nInput::InputScript* getInputScript() const { return mpInputScript.get(); }
    u32 getFrameLimit() const { return mFrameLimit; }
    f64 getSecondsLimit() const { return mSecondsLimit; }

    static sApp* getInstance() { return mpInstance; }
    nWin::System* getWindowSystem() const { return mpWindowSystem.get(); }
    nWin::Window* getMainWindow() const { return mpMainWindow; }
    // The application's main window, or the window system's when no
    // application object exists (tools and tests).
    static nWin::Window* currentMainWindow();
    nWin::Window* getSubWindow() const { return mpSubWindow; }
    bool isMultiDisplay() const { return mMultiDisplay; }
    bool hasGameThreadEnded() const;

    static s32 mArgc;
    static char** mpArgv;

    s32 mLanguage = LANGUAGE_NONE;
    bool mIsDisableSystemStandby = false;
    bool mIsDisableDisplayPowerOff = false;

private:
    struct RegionRequest {
        std::atomic<nWin::Window*> mpWindow{nullptr};
        s32 mRect[4] = {};
        bool mShow = true;
        std::atomic<u32> mKind{0};  // 0 none, 1 create, 2 destroy
    };

    void initPlatform();
    void readUnattendedOptions();
    void runActivation();
    void runDeactivation();
    void saveWindowPositions();
    void serveRegionRequest();
    void serveCursorRequest();
    void serveClipRequest();
    void switchScreenModeByKey();
    void playInputScript(u32 frame);
    void runFrames();
    void setRunningMain(sMain* main);
    bool unattendedLimitReached(u32 frames, s64 startCounter) const;
    static void captureFramesTo(const char* folder);
    void captureSoundTo(const std::string& folder);
    void loadInputScript(const char* path);
    s64 onClose(nWin::Window* window);
    s64 onDestroy(nWin::Window* window);

    static sApp* mpInstance;

    std::atomic<bool> mBackgroundMove{false};
    std::atomic<bool> mActive{false};
    std::atomic<bool> mExit{false};
    std::atomic<bool> mDestroying{false};
    // The game thread's main system once it is made and until it goes: the
    // window thread asks it to close under the lock, so it is never seen half
    // made or while it is destroyed.
    std::mutex mRunningMainLock;
    sMain* mpRunningMain = nullptr;
    std::unique_ptr<nFs::InstanceLock> mpInstanceLock;
    std::unique_ptr<nWin::System> mpWindowSystem;
    nWin::Window* mpMainWindow = nullptr;
    nWin::Window* mpSubWindow = nullptr;
    u32 mWindowStyle = WINDOW_STYLE;
    Item* mpItems[ITEM_MAX] = {};
    char mGroupComments[8][GROUP_COMMENT_SIZE] = {};
    char mWorkingDirectory[260] = {};
    bool mMultiDisplay = false;
    bool mNcActive = false;
    nOs::Thread* mpGameThread = nullptr;
    u32 mMainClassId = 0;
    RegionRequest mRegion;
    std::atomic<bool> mCursorVisible{true};
    std::atomic<bool> mCursorPending{false};
    std::atomic<bool> mCaptionPressed{false};
    struct ClipRequest {
        std::mutex mLock;
        bool mPending = false;
        bool mClip = false;
        nWin::Rect mRect;
    };
    ClipRequest mClip;
    KxRegistry* mpRegistry;
    bool mHeadless = false;
    nAudio::FrameCapture mSoundCapture;
    bool mFixedStep = false;
    std::unique_ptr<nInput::InputScript> mpInputScript;
    u32 mFrameLimit = 0;
    f64 mSecondsLimit = 0.0;
};
