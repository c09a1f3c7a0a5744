#pragma once
// nVX::uCharacter::cJointConstraint: a constraint on one joint of a VX
// character's model that replaces the joint's animated angle about Y by an
// eased angle (degrees), keeping the other two Euler angles of the motion
// (CharacterJointParts.h); the joint's own scale is not applied. The neck
// and, for one character, a band joint turn this way. A turn can start from
// the animated angle and return to it, following the animation while it
// blends back.
#include "game/setqk/character/CharacterJointParts.h"

namespace nVX {

class cCharacterJointConstraint : public CharacterJointParts {
    KX_DECLARE_CLASS(cCharacterJointConstraint)

public:
    cCharacterJointConstraint();
    void start(f32 angle, f32 frames, s32 kind, bool resume) { startTurn(angle, frames, kind, resume); }
    // Start and end swapped, and the end follows the animation.
    void turnBack(f32 frames, s32 kind);
    void stop() {
        mRotY.mTime = 0.0f;
        mRotY.mDuration = 0.0f;
    }
    bool isRunning() const { return hasJoint() && mRotY.mDuration != 0.0f && mRotY.mDuration > mRotY.mTime; }
};

}  // namespace nVX
