// The script's neck, body and band turns of a QK character: the neck and
// band joint constraints turn the joints, the scripted rotation the body.
#include "game/setqk/character/uCharacter.h"

namespace nQK {

namespace {

constexpr s32 BAND_CHARACTER_A = 23;
constexpr s32 BAND_CHARACTER_B = 154;
// The frames of a body turn that completes at once.
constexpr f32 AT_ONCE_FRAMES = 0.01f;

}  // namespace

void uCharacter::turnNeckAndBody(f32 neckAngle, f32 bodyOffset, f32 frames, s32 kind, bool immediate, s32 position) {
    if (getResource() == nullptr) return;
    mNeckConstraint.startRotation(neckAngle, frames, kind, immediate);
    if (position >= 0) mPositionNo = position;
    KxVector3 point{};
    f32 rotation = 0.0f;
    f32 scale = 1.0f;
    getCoordinate(point, rotation, scale);
    startScriptRotateTo(rotation + bodyOffset, frames, kind, immediate);
}

void uCharacter::turnToPosition(s32 position, f32 frames, s32 kind) {
    const s32 current = mPositionNo;
    mPositionNo = position;
    KxVector3 point{};
    f32 rotation = 0.0f;
    f32 scale = 1.0f;
    getCoordinate(point, rotation, scale);
    mPositionNo = current;
    if (frames != 0.0f) {
        mNeckConstraint.returnToAnimation(frames, kind);
        startScriptRotateTo(rotation, frames, kind, false);
        return;
    }
    stopScriptChange(mNeckConstraint.mRotY);
    startScriptRotateTo(rotation, AT_ONCE_FRAMES, kind, true);
}

void uCharacter::startBandRotation(f32 angle, f32 frames, s32 kind, bool immediate) {
    if ((mId != BAND_CHARACTER_A && mId != BAND_CHARACTER_B) || getResource() == nullptr) return;
    mBandConstraint.startRotation(angle, frames, kind, immediate);
}

void uCharacter::returnBandRotation(f32 frames, s32 kind) {
    if (frames == 0.0f) {
        stopScriptChange(mBandConstraint.mRotY);
        return;
    }
    mBandConstraint.returnToAnimation(frames, kind);
}

}  // namespace nQK
