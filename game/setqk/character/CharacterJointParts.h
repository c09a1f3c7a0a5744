#pragma once
// What the neck and band joint constraints of both episode sets' characters
// share: the joint's rotation about Y replaced by an eased yaw (degrees)
// that can start from the animated yaw and blend back to it, following the
// animation meanwhile, with the other two Euler angles left to the motion.
// Each set's class (nQK::cCharacterJointConstraint,
// nVX::cCharacterJointConstraint) derives from this with its own angle
// conversions and its own rule for the joint's scale.
#include "core/math/KxMatrix44.h"
#include "game/util/cInterpolator.h"
#include "model/units/uActorModel.h"

class CharacterJointParts : public uActorModel::Constraint {
public:
    // The set's conversions of the joint's yaw, and whether the joint's own
    // scale enters its local matrix.
    struct Units {
        f32 (*toDegrees)(f32 radians);
        f32 (*toRadians)(f32 degrees);
        bool scaled;
    };

    explicit CharacterJointParts(const Units& units) : mUnits(units) {}

    void buildPropertyList(KxPropertyList& list) override;
    // The joint update the model runs when it computes the joint's world
    // matrix.
    void apply(uModel::Joint* joint, uModel* model) override { updateJoint(joint, model); }
    // The joint's world matrix from its local rotation with the eased yaw,
    // its local translation and the parent's world matrix.
    void updateJoint(uModel::Joint* joint, uModel* model);
    bool hasJoint() const { return mJntNo != NO_JOINT; }

    cInterpolator<f32> mRotY;
    bool mCaptureStart = false;
    bool mCaptureEnd = false;
    bool mFollow = false;
    bool mHold = false;

protected:
    // Turns toward `angle`: from the running value, or from the animated yaw
    // of the next update when idle.
    void startTurn(f32 angle, f32 frames, s32 kind, bool immediate);
    // Start and end swapped so that the turn runs back, its end captured
    // from the animation at the next update; false (nothing changed) while
    // no turn has a length.
    bool reverseTurn(s32 kind);

private:
    // The yaw the joint gets this update (degrees) from the animated yaw.
    f32 advance(f32 animatedYaw, const uModel& model);

    Units mUnits;
};
