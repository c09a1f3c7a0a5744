#include "physics/constraint/rCnsTinyIK.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rCnsTinyIK, cResource, 0);

rCnsTinyIK::rCnsTinyIK() { cResource::mAttr = ATTR_NATIVE; }

void rCnsTinyIK::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    const auto add = [&](const char* name, u16 type, void* field, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, field, flags));
    };
    add("mAttr", KX_PROP_TYPE_U32, &mAttr);
    add("mIKDir", KX_PROP_TYPE_U8, &mIKDir);
    add("mIKUp", KX_PROP_TYPE_U8, &mIKUp);
    add("mFitDir", KX_PROP_TYPE_U8, &mFitDir);
    add("mFitUp", KX_PROP_TYPE_U8, &mFitUp);
    add("mBlendMode", KX_PROP_TYPE_U8, &mBlendMode);
    add("mJntRotMode", KX_PROP_TYPE_U8, &mJntRotMode);
    add("mEffRotMode", KX_PROP_TYPE_U8, &mEffRotMode);
    add("mFitMode", KX_PROP_TYPE_U8, &mFitMode);
    add("mFitBlendMode", KX_PROP_TYPE_U8, &mFitBlendMode);
    list.add(KxProperty::fieldArray(this, "mJointNo", KX_PROP_TYPE_U32, mJointNo, JOINT_COUNT, 0x200000));
    add("m3BonePushResist", KX_PROP_TYPE_F32, &m3BonePushResist);
    add("m3BonePullResist", KX_PROP_TYPE_F32, &m3BonePullResist);
    add("mCollisionMode", KX_PROP_TYPE_U32, &mCollisionMode);
    add("mGroundOffset", KX_PROP_TYPE_F32, &mGroundOffset);
    add("mGroundBlendDist", KX_PROP_TYPE_F32, &mGroundBlendDist);
    add("mCheckGroundLengthUpper", KX_PROP_TYPE_F32, &mCheckGroundLengthUpper);
    add("mCheckGroundLengthLower", KX_PROP_TYPE_F32, &mCheckGroundLengthLower);
    add("mCashTargetJntNo", KX_PROP_TYPE_S32, &mCashTargetJntNo);
    add("mCashRange", KX_PROP_TYPE_F32, &mCashRange);
    add("col_type", KX_PROP_TYPE_U32, &mColType, 0x8000000);
    add("col_group", KX_PROP_TYPE_U32, &mColGroup, 0x8000000);
    add("col_filter", KX_PROP_TYPE_U32, &mColFilter, 0x8000000);
}

bool rCnsTinyIK::load(KxStream& stream) { return loadSerialized(stream, SERIAL_TYPE, &DTI); }
