#pragma once
// nQK::uCharacter::cJointConstraint: a joint constraint of a character's
// model that replaces the joint's rotation about Y by an interpolated yaw
// (degrees) and leaves the other two Euler angles to the animation
// (CharacterJointParts.h); the QK one also scales the joint. The neck and,
// for two characters, a band joint are turned this way.
#include "core/math/KxMatrix44.h"
#include "game/setqk/character/CharacterJointParts.h"
#include "game/util/cInterpolator.h"

namespace nQK {

class uCharacter;

// Scripted angles are in degrees, unit and joint angles in radians.
inline constexpr f32 DEGREES_PER_RADIAN = 57.295776f;

// The rule every scripted change of a character starts by: a frames value of
// 0 or more becomes the length with the time reset (a negative one keeps
// both), the immediate flag completes the change at once, the easing kind is
// stored and the hold flag cleared.
template <class T>
void startScriptChange(cInterpolator<T>& value, bool& hold, f32 frames, s32 kind, bool immediate) {
    if (frames >= 0.0f) {
        value.mDuration = frames;
        value.mTime = 0.0f;
    }
    if (immediate) value.mTime = frames < value.mDuration ? frames : value.mDuration;
    value.mKind = kind;
    hold = false;
}

// Time and length 0.
template <class T>
void stopScriptChange(cInterpolator<T>& value) {
    value.mTime = 0.0f;
    value.mDuration = 0.0f;
}

// A change with a length: started and not stopped, finished or not.
template <class T>
bool hasScriptChange(const cInterpolator<T>& value) {
    return value.mDuration != 0.0f;
}

// A change whose time has not reached its length.
template <class T>
bool isScriptChangeRunning(const cInterpolator<T>& value) {
    return value.mDuration > value.mTime;
}

// The Euler angles of a rotation in one of the six orders; false for the
// orders past them.
bool splitEuler(const KxMatrix44& r, u16 order, KxVector3& out);

class cCharacterJointConstraint : public CharacterJointParts {
    KX_DECLARE_CLASS(cCharacterJointConstraint)

public:
    cCharacterJointConstraint();
    void setCharacter(uCharacter* owner) { mpCharacter = owner; }
    bool isRotating() const { return hasScriptChange(mRotY); }
    void startRotation(f32 angle, f32 frames, s32 kind, bool immediate) { startTurn(angle, frames, kind, immediate); }
    // Blends a running turn back to the animated yaw over `frames` and then
    // follows the animation.
    void returnToAnimation(f32 frames, s32 kind);
    void stop() {
        stopScriptChange(mRotY);
        mHold = false;
    }

    uCharacter* mpCharacter = nullptr;
};

}  // namespace nQK
