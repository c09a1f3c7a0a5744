#pragma once
// uDial: one drum of the dial lock, a model showing the digits 0-5 on its six
// faces, drawn on viewport 1. Digit d faces the camera at an X angle of
// -60 d degrees; a turn animates the drum one notch, a drag turns it freely
// and snaps it to the nearest notch when released.
#include "core/math/KxRect.h"
#include "game/util/cInterpolator.h"
#include "model/animated/uModel.h"

class uDial : public uModel {
    KX_DECLARE_CLASS(uDial)

public:
    static constexpr s32 DIGITS = 6;
    static constexpr f32 NOTCH_DEGREES = 60.0f;
    static constexpr u32 VIEWPORT = 1;
    // Click sound of a notch passing, in the lock's SE bank.
    static constexpr s32 SE_TYPE = 7;
    static constexpr s32 SE_CLICK = 35;

    uDial();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;

    // Direction 0 lowers the digit and turns the drum +60 degrees, 1 raises
    // it and turns -60, over `frames` (a negative count keeps the timing).
    // False while a turn runs.
    bool turn(s32 direction, f32 frames);
    // At once, without animation.
    void setDigit(s32 digit);
    // After a drag of `dragged` degrees: on to the next notch past its half,
    // else back to the last, at `framesPerNotch` a notch.
    void snapDrag(f32 dragged, f32 framesPerNotch);
    bool hitTest(const KxPoint& point) const;
    bool isTurning() const;

    f32 getAngleXDegrees();
    void setAngleXDegrees(f32 degrees);
    static s32 wrapDigit(s32 digit) { return ((digit % DIGITS) + DIGITS) % DIGITS; }
    // Whether the drum passed a half notch (the click) going from X angle
    // `from` to `to` (degrees) within one frame; no click across the sign.
    static bool crossesNotch(f32 from, f32 to);

    s8 mDigit = 0;
    u8 mIndex = 0;
    f32 mLastAngle = 0.0f;
    cInterpolator<f32> mAngleXInterpolator;
    KxRect mHitRect{};

private:
    void startTurn(f32 endDegrees, f32 frames);
    void playClickOnNotch();
};
