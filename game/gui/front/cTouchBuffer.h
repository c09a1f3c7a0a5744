#pragma once
// cTouchBuffer: one pointer (the mouse's first button and its position on
// this platform) turned into gestures: press and release edges, a repeat
// pulse, hold, tap, four flicks and a smoothed movement that keeps gliding
// after release. Its owner writes on, old, trigger, release, change and the
// current position, then runs `update` once a frame. Times are milliseconds
// of the main system's clock, positions screen pixels.
#include "app/unit/cSystem.h"
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"

class KxPropertyList;

class cTouchBuffer : public KxObject {
    KX_DECLARE_CLASS(cTouchBuffer)

public:
    static constexpr u32 MOVE_BUFFER_NUM = 8;
    static constexpr f32 NO_POSITION = -9999.0f;

    // Every value of the buffer, in the order of its properties; the input
    // actions hand whole states from one buffer to the next.
    struct State {
        f32 mFrameTime = 0.0f;  // ms of the last frame
        f32 mTotalTime = 0.0f;  // ms since the press
        u32 mSystemId = 0;      // the platform's touch id (0 with the mouse)
        u32 mUserId = 0;
        KxVector2 mNow{};
        KxVector2 mPrevPos{NO_POSITION, NO_POSITION};
        KxVector2 mPressPos{NO_POSITION, NO_POSITION};
        KxVector2 mFrameMove{};
        KxVector2 mPressMove{};
        s32 mOn = 0;
        s32 mOld = 0;
        s32 mTrigger = 0;
        s32 mRelease = 0;  // "reelase"
        s32 mChange = 0;
        KxVector2 mMoveBuffer[MOVE_BUFFER_NUM] = {};  // newest first
        KxVector2 mMoveAverage{};
        u32 mBufferCount = 0;
        f32 mDecaySpeed = 16.0f;  // glide decay in pixels per frame unit
        s32 mRepeat = 0;
        f32 mRepeatTimer = 500.0f;
        f32 mRepeatInterval = 500.0f;
        s32 mHold = 0;
        f32 mHoldTimer = 500.0f;
        f32 mHoldTime = 500.0f;
        s32 mTap = 0;
        f32 mTapTimer = 500.0f;
        f32 mTapTime = 500.0f;
        s32 mUp = 0;
        s32 mDown = 0;
        s32 mLeft = 0;
        s32 mRight = 0;
        f32 mScreenSize = 0.0f;  // the output's smaller side
        f32 mFlickTimer = 500.0f;
        f32 mFlickTime = 500.0f;
        f32 mFlickPercent = 0.0f;
        f32 mFlickSize = 0.0f;  // pixels a flick must travel
    };

    cTouchBuffer();
    void buildPropertyList(KxPropertyList& list) override;

    // The untouched pointer; times, flicks and the screen measure stay.
    void reset();
    // No flick pending, and the flick distance taken from the output anew.
    void resetFlick();
    // This frame's gestures over the main system's base rate and delta.
    void update();
    // The same over a given rate and delta: a delta that is not finite or
    // is negative, or a rate that is not above 0, makes no time pass.
    void update(f32 baseRate, f32 delta);
    // The flick distance for an output of `width` x `height` pixels.
    void measureScreen(u32 width, u32 height);
    // Every value of `other`, settings included.
    void copyStateFrom(const cTouchBuffer& other) { mState = other.mState; }

    State mState;

private:
    void updateTime(f32 frameTime);
    void updateMovement(f32 delta);
    void updateRepeatAndHold();
    void updateTap();
    void updateFlick();
    // Takes the render device's output size when it has one.
    void measureOutput();
};

// sAppTouch: the system of two touch buffers and the pinch settings that a
// multi-touch platform fills. Nothing on this platform creates or feeds it;
// it has no per-frame work.
class sAppTouch : public cSystem {
    KX_DECLARE_CLASS(sAppTouch)

public:
    sAppTouch();
    ~sAppTouch() override;
    static sAppTouch* getInstance() { return mpInstance; }
    static bool isCreated() { return mCreated; }
    void buildPropertyList(KxPropertyList& list) override;
    // The defaults of the properties.
    void setup();

    cTouchBuffer* mpTouch[2] = {};
    u32 mTouchNum = 0;
    bool mPinch = false;
    f32 mPinchScale = 1.0f;
    f32 mPinchDelta = 0.0f;
    u32 mReserved = 0;

private:
    static sAppTouch* mpInstance;
    static bool mCreated;
};
