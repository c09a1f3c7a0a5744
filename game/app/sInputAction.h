#pragma once
// sInputAction: the mouse as a touch-style pointer, and which kind of device
// the player uses. Three touch buffers: the one being captured from the
// mouse at the end of a frame, this frame's (every query reads it) and the
// previous frame's. The per-frame update decides the input mode from this
// frame's buffer, the wheel, the pad and the keyboard, then moves the
// captured state forward: the previous buffer takes this frame's values and
// this frame's the captured ones.
#include "app/unit/cSystem.h"
#include "core/math/KxVector.h"

class cTouchBuffer;

class sInputAction : public cSystem {
    KX_DECLARE_CLASS(sInputAction)

public:
    enum InputMode : s32 { MODE_PAD = 0, MODE_POINTER = 1, MODE_KEYBOARD = 2 };

    // The mouse words a frame reads: position in client pixels, the button
    // masks (current, previous, pressed, released, changed) and the wheel.
    struct MouseFrame {
        s32 mX = 0;
        s32 mY = 0;
        u32 mOn = 0;
        u32 mOld = 0;
        u32 mTrigger = 0;
        u32 mRelease = 0;
        u32 mChange = 0;
        s32 mWheel = 0;
    };

    sInputAction();
    ~sInputAction() override;
    static sInputAction* create();
    static sInputAction* getInstance() { return mpInstance; }
    // Whether the per-frame update runs (off while being built or torn down).
    static bool isActive();

    void registerSingleton();
    // The phase step the main system fans out.
    void clear() override { registerSingleton(); }
    // Once every system exists.
    void activate();
    void setup() { activate(); }

    // Fills the capture buffer from the mouse and runs its gestures (the
    // main frame step, at the end of a frame).
    void updatePointer();
    void updatePointer(const MouseFrame& mouse);
    // The scripted mouse of the tests.
    void captureMouse(const MouseFrame& mouse) { updatePointer(mouse); }
    void postUpdate() { updatePointer(); }
    // The per-frame step over the mouse, pad and keyboard systems.
    void update() override;
    // The same step over the given devices.
    void step(const MouseFrame& mouse, bool padTriggered, bool keyDown);
    // This frame's and the previous frame's buffers back to untouched.
    void resetTouch();
    // No flick pending in this frame's and the previous frame's buffers, and
    // their flick distance measured anew (when the game area starts).
    void resetFlick();
    // The state of `from` into `to`; the buffers themselves stay.
    static void copyTouchState(cTouchBuffer& to, const cTouchBuffer& from);

    // ---- Queries (this frame's buffer) ----
    s32 getTouchX() const;
    s32 getTouchY() const;
    f32 getTouchPosX() const;
    f32 getTouchPosY() const;
    const KxVector2* getTouchPos() const;
    // This frame's movement while the pointer is down, else the average.
    const KxVector2* getMove() const;
    f32 getMoveX() const { return getMove()->x; }
    f32 getMoveY() const { return getMove()->y; }
    bool isTouchOn() const;
    bool isTouchTrigger() const;
    bool isTouchRelease() const;
    bool isHold() const;
    bool isTap() const;
    bool isRepeat() const;
    bool isTouchRepeat() const { return isRepeat(); }
    bool isFlick() const;
    bool isFlickLeft() const;
    bool isFlickRight() const;
    bool isWheelUp() const { return mMouse.mWheel > 0; }
    bool isWheelDown() const { return mMouse.mWheel < 0; }
    bool isMouseButton1Trigger() const { return (mMouse.mTrigger & MOUSE_BUTTON_2) != 0; }
    bool isPadMode() const { return mInputMode != MODE_POINTER && mInputMode != MODE_KEYBOARD; }
    s32 getInputMode() const { return mInputMode; }
    s32 getInputModeOld() const { return mInputModeOld; }

    cTouchBuffer* mpTouchNow = nullptr;
    cTouchBuffer* mpTouchOld = nullptr;
    cTouchBuffer* mpTouchNext = nullptr;
    s32 mInputMode = MODE_PAD;
    s32 mInputModeOld = MODE_PAD;

private:
    static constexpr u32 MOUSE_BUTTON_1 = 1u << 0;
    static constexpr u32 MOUSE_BUTTON_2 = 1u << 1;
    static MouseFrame readMouse();
    static bool isPadTriggered();
    static bool isKeyDown();
    void decideMode(bool padTriggered, bool keyDown);

    static sInputAction* mpInstance;
    // The mouse of the last step, for the wheel and second-button queries.
    MouseFrame mMouse;
};
