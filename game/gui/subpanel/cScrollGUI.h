#pragma once
// cScrollGUI: one animation instance of a layout as a vertical scroll bar.
// The knob ("nob") travels along the track ("Null_empty"); its PosY is 0 in
// the middle and runs from -T (content position 0) to +T (content position
// R), T being the knob's half travel and R the content length past the
// view. The pointer drags the knob (or the content, against the pointer at
// half speed); a release snaps the knob to the nearest whole position.
// Each user derives a class that supplies the three hooks.
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"
#include "game/gui/framework/cTouchCtrl.h"

class cGUIInstAnimation;
class cGUIObjNull;
class cGUIObjPolygon;

class cScrollGUI : public KxObject {
    KX_DECLARE_CLASS(cScrollGUI)

public:
    using Callback = void (*)(void* user);
    enum Sequence : u32 { SEQ_SHOWN = 1, SEQ_OPENING = 2, SEQ_CLOSING = 3, SEQ_OFF = 10012 };
    // A drag on the knob or a hit polygon follows the pointer; one on the
    // content moves against it at half speed.
    static constexpr f32 DRAG_KNOB = 1.0f;
    static constexpr f32 DRAG_CONTENT = -0.5f;

    // ---- Slots ----
    virtual void bindParts(cGUIInstAnimation* instance);
    virtual void onOpenStep();
    virtual void onCloseStep();
    virtual void onBind() = 0;
    virtual void onReset() = 0;
    virtual void onUpdate() = 0;

    void bind(cGUIInstAnimation* instance);
    void reset();
    void resetMotion();
    void setDragCallbacks(void* user, Callback onStart, Callback onEnd, bool contentDrag);
    // Track length a, content length b, view length c.
    void setRange(f32 trackLength, f32 contentLength, f32 viewLength);
    // The content position of the knob, rounded to the nearest integer.
    s32 getScrollPos() const;
    void openAt(f32 position);
    void openAnimated(f32 position);
    void closeAnimated();
    void hideBar();
    // Moves the knob by `delta` content units over `duration` frames.
    void scrollBy(f32 delta, f32 duration);
    void scrollToEnd(f32 duration);
    void scrollToStart(f32 duration);
    bool isOpening() const;
    bool isScrolling() const { return mMotionRunning; }
    void update();

    // ---- Geometry ----
    // The knob's half travel T (0 without parts).
    f32 getHalfTravel() const;
    f32 getRange() const { return mRange; }
    f32 getKnobPosY() const;
    f32 getKnobLength() const;
    f32 getTrackLength() const;
    // The knob's PosY of content position `position` (0 with T or R 0).
    f32 knobPosOf(f32 position) const;
    // The content position of knob PosY `y`, rounded (0 with T or R 0, or
    // when the value is not a finite integer).
    s32 positionOf(f32 y) const;

    bool isActive() const { return mActive; }
    bool isDragging() const { return mDragging; }
    s32 getCurrentPos() const { return mCurrentPos; }

    cGUIInstAnimation* mpInstance = nullptr;
    cGUIObjNull* mpBarRoot = nullptr;
    cGUIObjNull* mpTrack = nullptr;
    cGUIObjNull* mpKnob = nullptr;
    cGUIObjPolygon* mpHit[3] = {};
    cTouchCtrl mTouch;
    void* mpStartUser = nullptr;
    Callback mpOnStart = nullptr;
    void* mpEndUser = nullptr;
    Callback mpOnEnd = nullptr;
    KxVector4 mSavedKnobPos{};
    f32 mSavedKnobSclY = 0.0f;
    KxVector4 mSavedTrackPos{};
    f32 mSavedTrackSclY = 0.0f;
    KxVector4 mMotionStart{};
    KxVector4 mMotionDelta{};
    f32 mRange = 0.0f;
    f32 mMotionElapsed = 0.0f;
    f32 mMotionDuration = 0.0f;
    bool mMotionRunning = false;
    KxVector2 mLastPointer{0.0f, 0.0f};
    f32 mDragFactor = DRAG_KNOB;
    bool mDragging = false;
    bool mKnobGrabbed = false;
    s32 mCurrentPos = 0;
    bool mContentDrag = false;
    bool mInputLocked = false;
    bool mActive = false;

protected:
    // Copies the knob's and the track's position and SclY aside, and back,
    // so that starting a sequence never moves the knob or resizes the track.
    void saveTransforms();
    void restoreTransforms();
    void playSequence(u32 sequence);
    u32 currentSequence() const;

private:
    void drag();
    void stepMotion();
    void setKnobPosY(f32 y);
    bool hitsPolygon(const KxVector2& point) const;
    // The knob's PosY of a whole content position `position` (the snap).
    f32 snapPosOf(s32 position) const;
};
