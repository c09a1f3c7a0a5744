#pragma once
// cTouchBuffer: one frame of a touch-style pointer: where it is, where the
// press began, how far it moved, the on / old / trigger / release / change
// words its feeder writes, and the gestures its per-frame update reads from
// them (hold, tap, repeat and the four flicks). The gestures count frames
// against fixed settings; the input actions feed, step and reset it.
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"

class KxPropertyList;

class cTouchBuffer : public KxObject {
    KX_DECLARE_CLASS(cTouchBuffer)

public:
    // Everything a frame carries; copying a buffer's state copies this and
    // leaves the object and its settings alone.
    struct State {
        KxVector2 mNow{};         // "現在"
        KxVector2 mPressPos{};    // "押した瞬間"
        KxVector2 mFrameMove{};   // "1フレーム中"
        KxVector2 mMoveAverage{}; // "移動量平均"
        KxVector2 mLastPos{};
        s32 mOn = 0;
        s32 mOld = 0;
        s32 mTrigger = 0;
        s32 mRelease = 0;  // "reelase"
        s32 mChange = 0;
        s32 mRepeat = 0;
        s32 mHold = 0;
        s32 mTap = 0;
        s32 mUp = 0;
        s32 mDown = 0;
        s32 mLeft = 0;
        s32 mRight = 0;
        u32 mHeldFrames = 0;
    };

    void buildPropertyList(KxPropertyList& list) override;
    // The gestures of this frame from the words and "現在".
    void update();
    // Back to an untouched pointer at the origin.
    void reset() { mState = State{}; }
    void copyStateFrom(const cTouchBuffer& other) { mState = other.mState; }

    State mState;
    // Frames a still press takes to become a hold, the longest press that is
    // still a tap, the repeat start and period in frames.
    u32 mHoldFrames = 30;
    u32 mTapFrames = 15;
    u32 mRepeatStart = 20;
    u32 mRepeatNext = 6;
    // Pixels a tap or hold may wander; the average speed a flick needs.
    f32 mStillDistance = 10.0f;
    f32 mFlickSpeed = 12.0f;

private:
    void updateMovement();
    void updateFlicks();
};
