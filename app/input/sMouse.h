#pragma once
// sMouse: the mouse once per frame: the cursor in the game's screen
// coordinates (through the render device's present rectangle, screen and
// back-buffer sizes), the motion and wheel of the mouse device scaled by
// "MouseBaseSpeed", and eight buttons with pressed, released, changed and
// repeat words. It asks the application object to show the cursor when it
// left the client area, and releases or sets the cursor clip. Without a mouse
// device only the position is read.
//
// The update runs on the game thread; the window thread sets skip motion on a
// focus loss, so the first read after it reports no motion.
#include <atomic>
#include <memory>

#include "app/input/cInputRepeat.h"
#include "app/unit/cSystem.h"
#include "platform/win/Window.h"

namespace nInput {
class Mouse;
}

class sMouse : public cSystem {
    KX_DECLARE_CLASS(sMouse)

public:
    struct State {
        s32 x = 0;
        s32 y = 0;
        bool mCursorVisible = true;  // the cursor lay outside the client area at the last read
        bool mClip = false;          // confine the cursor
        s32 dx = 0;
        s32 dy = 0;
        s32 wheel = 0;  // positive away from the user
        u32 buttons = 0;
    };
    static constexpr u32 BUTTON_COUNT = 8;

    sMouse();
    ~sMouse() override;
    static sMouse* getInstance() { return mpInstance; }

    void update() override;
    void buildPropertyList(KxPropertyList& list) override;
    void readMouse(State& state);
    const State& getState() const { return mState; }
    bool hasDevice() const { return mpDevice != nullptr; }
    // Confine the cursor (per mClipMode) from the next update on, or free it.
    void setClipRequest(bool clip) { mState.mClip = clip; }
    // Window thread, on a focus loss.
    void setSkipMotion() { mSkipMotion.store(true); }

    u32 Trg = 0;
    u32 Rel = 0;
    u32 Chg = 0;
    u32 Rep = 0;
    bool mActive = true;
    u32 mRepeatStartTime = 500;
    u32 mRepeatTime = 100;
    f32 MouseBaseSpeed = 2.0f;
    s32 mClipMode = 0;  // 0 the client area, 1 the present rectangle centred in it

private:
    void requestVisibility();
    void updateClip();
    nWin::Rect clipRect() const;
    void readPosition(State& state);
    void readDevice(State& state);
    void stepRepeats();

    static sMouse* mpInstance;
    State mState;
    u32 mOldButtons = 0;
    cInputRepeat mRepeats[BUTTON_COUNT];
    bool mCursorShown = true;
    std::atomic<bool> mSkipMotion{false};
    std::unique_ptr<nInput::Mouse> mpDevice;
};
