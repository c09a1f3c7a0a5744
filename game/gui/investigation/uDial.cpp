#include "game/gui/investigation/uDial.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS(uDial, uModel, 0);

namespace {

constexpr f32 kDegreesPerRadian = 57.29578f;

// The click test's view of an angle: negative angles counted on from 180.
f32 clickAngle(f32 degrees) { return degrees < 0.0f ? 180.0f - degrees : degrees; }

s32 notchOf(f32 degrees) { return s32((clickAngle(degrees) + 30.0f) / 60.0f); }

}  // namespace

uDial::uDial() {
    mOrder = ORDER_XYZ;
    setDrawView(1u << VIEWPORT);
}

void uDial::buildPropertyList(KxPropertyList& list) {
    uModel::buildPropertyList(list);
    list.add(KxProperty::field(this, "今のダイアルの数値", KX_PROP_TYPE_S8, &mDigit));
    list.add(KxProperty::field(this, "当たり領域", KX_PROP_TYPE_RECT, &mHitRect));
}

f32 uDial::getAngleXDegrees() { return getAngle().x * kDegreesPerRadian; }

void uDial::setAngleXDegrees(f32 degrees) { setAngle(KxVector3{degrees / kDegreesPerRadian, 0.0f, 0.0f, 0.0f}); }

// A zero duration has ended: the value is the end.
bool uDial::isTurning() const {
    return mAngleXInterpolator.mDuration > 0.0f && mAngleXInterpolator.mTime < mAngleXInterpolator.mDuration;
}

void uDial::startTurn(f32 endDegrees, f32 frames) {
    mAngleXInterpolator.mStart = getAngleXDegrees();
    mAngleXInterpolator.mEnd = endDegrees;
    if (frames < 0.0f) return;
    mAngleXInterpolator.mDuration = frames;
    mAngleXInterpolator.mTime = 0.0f;
}

bool uDial::turn(s32 direction, f32 frames) {
    if (isTurning()) return false;
    mDigit = s8(wrapDigit(mDigit + (direction == 1 ? 1 : -1)));
    startTurn(getAngleXDegrees() + (direction == 1 ? -NOTCH_DEGREES : NOTCH_DEGREES), frames);
    return true;
}

void uDial::setDigit(s32 digit) {
    mDigit = s8(wrapDigit(digit));
    setAngleXDegrees(f32(digit) * -NOTCH_DEGREES);
    mAngleXInterpolator.mDuration = 0.0f;
    mAngleXInterpolator.mTime = 0.0f;
}

void uDial::snapDrag(f32 dragged, f32 framesPerNotch) {
    if (!std::isfinite(dragged)) return;
    const f32 notches = std::trunc(dragged / NOTCH_DEGREES);
    const f32 rest = std::fabs(dragged - NOTCH_DEGREES * notches);
    // The whole notches first, in a range the digit's type keeps.
    s32 digit = wrapDigit(mDigit - s32(std::fmod(notches, f32(DIGITS))));
    const f32 now = getAngleXDegrees();
    const bool forward = dragged >= 0.0f;
    if (rest > NOTCH_DEGREES / 2.0f) {
        const f32 left = NOTCH_DEGREES - rest;
        digit += forward ? -1 : 1;
        startTurn(forward ? now + left : now - left, left / NOTCH_DEGREES * framesPerNotch);
    } else {
        startTurn(forward ? now - rest : now + rest, rest / NOTCH_DEGREES * framesPerNotch);
    }
    mDigit = s8(wrapDigit(digit));
}

bool uDial::hitTest(const KxPoint& point) const {
    return point.x >= mHitRect.left && point.x < mHitRect.right && point.y >= mHitRect.top && point.y < mHitRect.bottom;
}

bool uDial::crossesNotch(f32 from, f32 to) { return (from < 0.0f) == (to < 0.0f) && notchOf(from) != notchOf(to); }

void uDial::playClickOnNotch() {
    const f32 angle = getAngleXDegrees();
    if (crossesNotch(mLastAngle, angle)) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(SE_TYPE, SE_CLICK, nullptr, false);
    }
    mLastAngle = angle;
}

void uDial::move() {
    if (isTurning()) {
        cInterpolator<f32>& tween = mAngleXInterpolator;
        tween.mTime = std::fmin(tween.mTime + mDeltaTime, tween.mDuration);
        setAngleXDegrees(tween.getValue());
    }
    playClickOnNotch();
    uModel::move();
}
