#include "game/setvx/character/CharacterJointConstraint.h"

#include <algorithm>

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setvx/character/CharacterMath.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS_NAMED(nVX::cCharacterJointConstraint, "nVX::uCharacter::cJointConstraint", uActorModel::Constraint, 0);

namespace nVX {

void cCharacterJointConstraint::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mRotY", KX_PROP_TYPE_CLASS, &mRotY));
    uActorModel::Constraint::buildPropertyList(list);
}

void cCharacterJointConstraint::start(f32 angle, f32 frames, s32 kind, bool resume) {
    if (mRotY.mDuration != 0.0f) {
        mRotY.mStart = mRotY.getValue();
    } else {
        mCaptureStart = true;
    }
    mRotY.mEnd = angle;
    startScriptChange(mRotY, mStop, frames, kind, resume);
}

void cCharacterJointConstraint::turnBack(f32 frames, s32 kind) {
    if (mRotY.mDuration == 0.0f) return;
    const f32 start = mRotY.mStart;
    mRotY.mStart = mRotY.mEnd;
    mRotY.mEnd = start;
    if (frames >= 0.0f) {
        mRotY.mDuration = frames;
        mRotY.mTime = 0.0f;
    }
    mRotY.mType = kind;
    mCaptureTarget = true;
}

f32 cCharacterJointConstraint::advance(f32 g, const uModel& model) {
    if (mCaptureStart) {
        mRotY.mStart = g;
        mCaptureStart = false;
    }
    if (mCaptureTarget) {
        mRotY.mEnd = g;
        mCaptureTarget = false;
        mFollow = true;
    }
    if (mFollow) {
        if (mRotY.mDuration == 0.0f || mRotY.mTime < mRotY.mDuration) {
            mRotY.mEnd = g;
        } else {
            mFollow = false;
            stop();
        }
    }
    if (mRotY.mDuration == 0.0f) return g;
    if (!mStop) mRotY.mTime = std::min(mRotY.mTime + model.mDeltaTime, mRotY.mDuration);
    const f32 t = mRotY.getValue();
    // A mirrored model turns the other way about the animated angle.
    return model.mScale.x < 0.0f ? 2.0f * g - t : t;
}

void cCharacterJointConstraint::updateJoint(uModel::Joint* joint, uModel* model) {
    if (joint == nullptr || model == nullptr) return;
    const KxMatrix44 rotation = uCoord::rotationOf(joint->mQuat);
    KxVector3 angles;
    KxMatrix44 local = rotation;
    if (splitEuler(rotation, model->mOrder, angles)) {
        angles.y = advance(angles.y * DEGREES_PER_RADIAN, *model) * RADIANS_PER_DEGREE;
        local = uCoord::rotationOfAngles(angles, model->mOrder);
    }
    local.m[3][0] = joint->mTrans.x;
    local.m[3][1] = joint->mTrans.y;
    local.m[3][2] = joint->mTrans.z;
    local.m[3][3] = 1.0f;
    const uModel::Joint* parent = joint->getParent();
    joint->mWorldMatrix = parent != nullptr ? local * parent->mWorldMatrix : local;
}

}  // namespace nVX
