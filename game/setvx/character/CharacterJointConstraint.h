#pragma once
// nVX::uCharacter::cJointConstraint: a constraint on one joint of a VX
// character's model that replaces the joint's animated angle about Y by an
// eased angle (degrees), keeping the other two Euler angles of the motion.
// The neck and, for one character, a band joint turn this way. A turn can
// start from the animated angle and return to it, following the animation
// while it blends back.
#include "game/util/cInterpolator.h"
#include "model/units/uActorModel.h"

namespace nVX {

class cCharacterJointConstraint : public uActorModel::Constraint {
    KX_DECLARE_CLASS(cCharacterJointConstraint)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void apply(uModel::Joint* joint, uModel* model) override { updateJoint(joint, model); }
    // J's world matrix from its local rotation with the eased angle about
    // Y, its local translation and the parent's world matrix; J's own
    // scale is not applied.
    void updateJoint(uModel::Joint* joint, uModel* model);
    bool hasJoint() const { return mJntNo != NO_JOINT; }
    // Turns toward `angle` from the running value, or from the animated
    // angle of the next update when idle.
    void start(f32 angle, f32 frames, s32 kind, bool resume);
    // Start and end swapped, and the end follows the animation.
    void turnBack(f32 frames, s32 kind);
    void stop() {
        mRotY.mTime = 0.0f;
        mRotY.mDuration = 0.0f;
    }
    bool isRunning() const { return hasJoint() && mRotY.mDuration != 0.0f && mRotY.mDuration > mRotY.mTime; }

    cInterpolator<f32> mRotY;
    bool mCaptureStart = false;
    bool mCaptureTarget = false;
    bool mFollow = false;
    bool mStop = false;

private:
    // The angle (degrees) the joint gets from the animated angle g.
    f32 advance(f32 g, const uModel& model);
};

}  // namespace nVX
