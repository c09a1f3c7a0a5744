#include "game/setqk/character/CharacterJointParts.h"

#include "app/unit/uCoord.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/CharacterJointConstraint.h"
#include "model/animated/uModel.h"

void CharacterJointParts::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mRotY", KX_PROP_TYPE_CLASS, &mRotY));
    uActorModel::Constraint::buildPropertyList(list);
}

void CharacterJointParts::startTurn(f32 angle, f32 frames, s32 kind, bool immediate) {
    if (nQK::hasScriptChange(mRotY)) {
        mRotY.mStart = mRotY.getValue();
    } else {
        mCaptureStart = true;
    }
    mRotY.mEnd = angle;
    nQK::startScriptChange(mRotY, mHold, frames, kind, immediate);
}

bool CharacterJointParts::reverseTurn(s32 kind) {
    if (!nQK::hasScriptChange(mRotY)) return false;
    const f32 start = mRotY.mStart;
    mRotY.mStart = mRotY.mEnd;
    mRotY.mEnd = start;
    mRotY.mKind = kind;
    mCaptureEnd = true;
    return true;
}

f32 CharacterJointParts::advance(f32 animatedYaw, const uModel& model) {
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
            nQK::stopScriptChange(mRotY);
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

void CharacterJointParts::updateJoint(uModel::Joint* joint, uModel* model) {
    if (joint == nullptr || model == nullptr) return;
    const KxMatrix44 rotation = uCoord::rotationOf(joint->mQuat);
    KxVector3 angles;
    KxMatrix44 local = rotation;
    // Orders past the six keep the animated rotation.
    if (nQK::splitEuler(rotation, model->mOrder, angles)) {
        angles.y = mUnits.toRadians(advance(mUnits.toDegrees(angles.y), *model));
        local = uCoord::rotationOfAngles(angles, model->mOrder);
    }
    if (mUnits.scaled) {
        const f32 scale[3] = {joint->mScale.x, joint->mScale.y, joint->mScale.z};
        for (u32 row = 0; row < 3; ++row) {
            for (u32 column = 0; column < 3; ++column) local.m[row][column] *= scale[row];
        }
    }
    local.m[3][0] = joint->mTrans.x;
    local.m[3][1] = joint->mTrans.y;
    local.m[3][2] = joint->mTrans.z;
    local.m[3][3] = 1.0f;
    const uModel::Joint* parent = joint->getParent();
    joint->mWorldMatrix = parent != nullptr ? local * parent->mWorldMatrix : local;
}
