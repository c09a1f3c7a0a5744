#include "physics/constraint/rCnsIK.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rCnsIK, rConstraint, 0);
KX_DEFINE_CLASS_NAMED(rCnsIK::JointInfo, "rCnsIK::JointInfo", KxObject, 0);

void rCnsIK::JointInfo::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mJntNo", KX_PROP_TYPE_S32, &mJntNo));
    list.add(KxProperty::field(this, "mRotMin", KX_PROP_TYPE_F32, &mRotMin));
    list.add(KxProperty::field(this, "mRotMax", KX_PROP_TYPE_F32, &mRotMax));
    list.add(KxProperty::field(this, "mReverse", KX_PROP_TYPE_BOOL, &mReverse));
    list.add(KxProperty::field(this, "mOffset", KX_PROP_TYPE_F32, &mOffset));
    list.add(KxProperty::field(this, "mScaleOffset", KX_PROP_TYPE_F32, &mScaleOffset));
}

rCnsIK::rCnsIK() { mAttr = ATTR_NATIVE; }

void rCnsIK::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    const auto add = [&](const char* name, u16 type, void* field) {
        list.add(KxProperty::field(this, name, type, field));
    };
    add("mUseScale", KX_PROP_TYPE_BOOL, &mUseScale);
    add("mJointNum", KX_PROP_TYPE_S32, &mJointNum);
    list.add(KxProperty::fieldArray(this, "mJoint", KX_PROP_TYPE_CLASS, mJoint, JOINT_CAPACITY));
    add("mDir", KX_PROP_TYPE_S32, &mDir);
    add("mUp", KX_PROP_TYPE_S32, &mUp);
    add("mFitDir", KX_PROP_TYPE_S32, &mFitDir);
    add("mFitUp", KX_PROP_TYPE_S32, &mFitUp);
    add("mEffectorLimitEnable", KX_PROP_TYPE_BOOL, &mEffectorLimitEnable);
    add("mEffPitchMin", KX_PROP_TYPE_F32, &mEffPitchMin);
    add("mEffPitchMax", KX_PROP_TYPE_F32, &mEffPitchMax);
    add("mEffRotMin", KX_PROP_TYPE_F32, &mEffRotMin);
    add("mEffRotMax", KX_PROP_TYPE_F32, &mEffRotMax);
    add("mEffDistMin", KX_PROP_TYPE_F32, &mEffDistMin);
    add("mEffDistMax", KX_PROP_TYPE_F32, &mEffDistMax);
    add("mJointLimitEnable", KX_PROP_TYPE_BOOL, &mJointLimitEnable);
    add("mCollisionEnable", KX_PROP_TYPE_BOOL, &mCollisionEnable);
    add("mHeelOffset", KX_PROP_TYPE_F32, &mHeelOffset);
    add("mHeelHeight", KX_PROP_TYPE_F32, &mHeelHeight);
    add("mFit", KX_PROP_TYPE_BOOL, &mFit);
    add("mCheckGroundLengthUpper", KX_PROP_TYPE_F32, &mCheckGroundLengthUpper);
    add("mCheckGroundLengthLower", KX_PROP_TYPE_F32, &mCheckGroundLengthLower);
    add("mGroundLevel", KX_PROP_TYPE_F32, &mGroundLevel);
    add("mGroundDistAdapt", KX_PROP_TYPE_BOOL, &mGroundDistAdapt);
    add("mEffLimitMode", KX_PROP_TYPE_S32, &mEffLimitMode);
    add("mJointLimitMode", KX_PROP_TYPE_S32, &mJointLimitMode);
    add("mCollisionMode", KX_PROP_TYPE_S32, &mCollisionMode);
    add("mEffectorBehavior", KX_PROP_TYPE_S32, &mEffectorBehavior);
    add("mLimitCoord", KX_PROP_TYPE_S32, &mLimitCoord);
    add("mLimitCoordOffset", KX_PROP_TYPE_VECTOR3, &mLimitCoordOffset);
    add("mEffectorTargetModel", KX_PROP_TYPE_BOOL, &mEffectorTargetModel);
    add("mEffectorTargetJointNo", KX_PROP_TYPE_U32, &mEffectorTargetJointNo);
    add("mEffectorTargetModelEnable", KX_PROP_TYPE_BOOL, &mEffectorTargetModelEnable);
    add("mUpVectorTargetModel", KX_PROP_TYPE_BOOL, &mUpVectorTargetModel);
    add("mUpVectorTargetJointNo", KX_PROP_TYPE_U32, &mUpVectorTargetJointNo);
    add("mUpVectorTargetModelEnable", KX_PROP_TYPE_BOOL, &mUpVectorTargetModelEnable);
    add("mEffectorControl", KX_PROP_TYPE_U32, &mEffectorControl);
    add("mOffsetMat", KX_PROP_TYPE_MATRIX44, &mOffsetMat);
    add("mCenterRefJntNo", KX_PROP_TYPE_S32, &mCenterRefJntNo);
    add("mCenterPosOffset", KX_PROP_TYPE_FLOAT3, &mCenterPosOffset);
    add("mTransScale", KX_PROP_TYPE_FLOAT3, &mTransScale);
}

bool rCnsIK::load(KxStream& stream) { return loadSerialized(stream, SERIAL_TYPE, &DTI); }

bool rCnsIK::save(KxStream& stream) { return saveSerialized(stream, SERIAL_TYPE, &DTI); }
