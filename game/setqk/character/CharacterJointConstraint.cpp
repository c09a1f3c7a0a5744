#include "game/setqk/character/CharacterJointConstraint.h"

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS_NAMED(nQK::cCharacterJointConstraint, "nQK::uCharacter::cJointConstraint", uActorModel::Constraint, 0);

namespace nQK {

bool splitEuler(const KxMatrix44& r, u16 order, KxVector3& out) {
    switch (order) {
        case uCoord::ORDER_XYZ: out = r.toEulerXYZ(); return true;
        case uCoord::ORDER_XZY: out = r.toEulerXZY(); return true;
        case uCoord::ORDER_YXZ: out = r.toEulerYXZ(); return true;
        case uCoord::ORDER_YZX: out = r.toEulerYZX(); return true;
        case uCoord::ORDER_ZXY: out = r.toEulerZXY(); return true;
        case uCoord::ORDER_ZYX: out = r.toEulerZYX(); return true;
        default: return false;
    }
}

void cCharacterJointConstraint::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mRotY", KX_PROP_TYPE_CLASS, &mRotY));
    uActorModel::Constraint::buildPropertyList(list);
}

void cCharacterJointConstraint::startRotation(f32 angle, f32 frames, s32 kind, bool immediate) {
    if (isRotating()) {
        mRotY.mStart = mRotY.getValue();
    } else {
        mCaptureStart = true;
    }
    mRotY.mEnd = angle;
    startScriptChange(mRotY, mHold, frames, kind, immediate);
}

void cCharacterJointConstraint::returnToAnimation(f32 frames, s32 kind) {
    if (!isRotating()) return;
    const f32 start = mRotY.mStart;
    mRotY.mStart = mRotY.mEnd;
    mRotY.mEnd = start;
    if (frames >= 0.0f) mRotY.mDuration = frames;
    mRotY.mTime = 0.0f;
    mRotY.mType = kind;
    mCaptureEnd = true;
}

f32 cCharacterJointConstraint::advance(f32 animatedYaw, const uModel& model) {
    if (mCaptureStart) {
        mRotY.mStart = animatedYaw;
        mCaptureStart = false;
    }
    if (mCaptureEnd) {
        mRotY.mEnd = animatedYaw;
        mCaptureEnd = false;
        mFollow = true;
    }
    if (mFollow) {
        if (mRotY.mDuration == 0.0f || mRotY.mTime < mRotY.mDuration) {
            mRotY.mEnd = animatedYaw;
        } else {
            mFollow = false;
            stopScriptChange(mRotY);
        }
    }
    if (mRotY.mDuration == 0.0f) return animatedYaw;
    if (!mHold) {
        mRotY.mTime += model.mDeltaTime;
        if (mRotY.mTime > mRotY.mDuration) mRotY.mTime = mRotY.mDuration;
    }
    const f32 turned = mRotY.getValue();
    // A mirrored model turns the other way about the animated angle.
    return model.mScale.x < 0.0f ? 2.0f * animatedYaw - turned : turned;
}

void cCharacterJointConstraint::updateJoint(uModel::Joint* joint, uModel* model) {
    if (joint == nullptr || model == nullptr) return;
    const KxMatrix44 rotation = uCoord::rotationOf(joint->mQuat);
    KxVector3 angles;
    KxMatrix44 local = rotation;
    // Orders past the six keep the animated rotation.
    if (splitEuler(rotation, model->mOrder, angles)) {
        angles.y = advance(angles.y * DEGREES_PER_RADIAN, *model) / DEGREES_PER_RADIAN;
        local = uCoord::rotationOfAngles(angles, model->mOrder);
    }
    const f32 scale[3] = {joint->mScale.x, joint->mScale.y, joint->mScale.z};
    for (u32 row = 0; row < 3; ++row) {
        for (u32 column = 0; column < 3; ++column) local.m[row][column] *= scale[row];
    }
    local.m[3][0] = joint->mTrans.x;
    local.m[3][1] = joint->mTrans.y;
    local.m[3][2] = joint->mTrans.z;
    local.m[3][3] = 1.0f;
    const uModel::Joint* parent = joint->getParent();
    joint->mWorldMatrix = parent != nullptr ? local * parent->mWorldMatrix : local;
}

}  // namespace nQK
