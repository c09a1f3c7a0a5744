#pragma once
// sInputAction: the game's input actions. Least form: the pointer queries
// over the mouse (a touch is the left button), read once a frame into the
// current touch buffer; taps and flicks need a touch screen and answer
// false. The keyboard's action bits are not read yet.
#include "app/unit/cSystem.h"
#include "core/math/KxVector.h"

class sInputAction : public cSystem {
    KX_DECLARE_CLASS(sInputAction)

public:
    // One frame of the pointer.
    struct Touch {
        bool mOn = false;
        bool mTrigger = false;
        bool mRelease = false;
        bool mRepeat = false;
        s32 mWheel = 0;  // positive away from the user
        KxVector2 mPos{};
    };

    sInputAction();
    ~sInputAction() override;
    static sInputAction* getInstance() { return mpInstance; }

    // Takes this frame's pointer from the mouse.
    void update() override;
    // Clears the system and marks it ready.
    void setup();
    // Follows the keyboard's action bits; none are read yet.
    void postUpdate();
    bool isReady() const { return mReady; }

    bool isTouchOn() const { return mTouch[mCurrent].mOn; }
    bool isTouchTrigger() const { return mTouch[mCurrent].mTrigger; }
    bool isTouchRelease() const { return mTouch[mCurrent].mRelease; }
    bool isTouchRepeat() const { return mTouch[mCurrent].mRepeat; }
    bool isTap() const { return false; }
    bool isFlickLeft() const { return false; }
    bool isFlickRight() const { return false; }
    bool isWheelUp() const { return mTouch[mCurrent].mWheel > 0; }
    bool isWheelDown() const { return mTouch[mCurrent].mWheel < 0; }
    KxVector2 getTouchPos() const { return mTouch[mCurrent].mPos; }
    // Both touch buffers back to an untouched pointer.
    void resetTouch();

    // The buffer the queries read (tests write it).
    Touch& currentTouch() { return mTouch[mCurrent]; }

private:
    static sInputAction* mpInstance;
    Touch mTouch[2];
    u32 mCurrent = 0;
    bool mReady = false;
};
