// The named properties of the effect unit, in the order data expects.
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/uEffect.h"

void uEffect::setParentValue(KxObject* unit) {
    setParentUnit(kxCast<uCoord>(unit));
}

void uEffect::setGroupBit(bool on, u32 bit) {
    if (bit < 32) mGroupFlag = on ? mGroupFlag | 1u << bit : mGroupFlag & ~(1u << bit);
}

void uEffect::setMaterialBit(bool on, u32 bit) {
    if (bit < 32) mMaterialFlag = on ? mMaterialFlag | 1u << bit : mMaterialFlag & ~(1u << bit);
}

void uEffect::buildPropertyList(KxPropertyList& list) {
    using T = uEffect;
    constexpr u16 kBool = KX_PROP_TYPE_BOOL;
    constexpr u16 kU32 = KX_PROP_TYPE_U32;
    constexpr u16 kF32 = KX_PROP_TYPE_F32;
    constexpr u16 kVector = KX_PROP_TYPE_VECTOR3;
    // The unit's own properties, not the placed unit's.
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPos", kVector, &mPos, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::accessor<&T::getAngleValue, &T::setAngleValue>(this, "mAngle", kVector, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mScale", kVector, &mScale, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &mQuat, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::accessor<&T::getOrderValue, &T::setOrderValue>(this, "mOrder", kU32));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::accessor<&T::getParentValue, &T::setParentValue>(this, "mpParent", KX_PROP_TYPE_CLASSREF,
                                                                          KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getSleepValue, &T::setSleepValue>(this, "SleepMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_SCHEDULER>, &T::setModeBit<MODE_SCHEDULER>>(
        this, "SchedulerMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_EVENT>, &T::setModeBit<MODE_EVENT>>(this, "EventMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_TIMER_CONTROL>, &T::setModeBit<MODE_TIMER_CONTROL>>(
        this, "TimerControlMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_UG_INVALID>, &T::setModeBit<MODE_UG_INVALID>>(
        this, "UGInvalidMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_CONST_UPDATE>, &T::setConstUpdateValue>(
        this, "ConstUpdateMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_SE_STOP>, &T::setModeBit<MODE_SE_STOP>>(this, "SeStopMode",
                                                                                            kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_TEXTURE_OMIT>, &T::setModeBit<MODE_TEXTURE_OMIT>>(
        this, "TextureOmitMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_VB_INVALID>, &T::setModeBit<MODE_VB_INVALID>>(
        this, "VBInvalidMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_NO_FOG>, &T::setModeBit<MODE_NO_FOG>>(this, "NoFogMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_PARENT_SYMMETRY>, &T::setModeBit<MODE_PARENT_SYMMETRY>>(
        this, "ParentSymmetryMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_JOINT_FIX>, &T::setModeBit<MODE_JOINT_FIX>>(
        this, "JointFixMode", kBool));
    list.add(KxProperty::accessor<&T::getRestartValue, &T::setRestartValue>(this, "RestartFlag", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_CHAIN_RESET>, &T::setModeBit<MODE_CHAIN_RESET>>(
        this, "ChainResetFlag", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_JOINT_UPDATE>, &T::setModeBit<MODE_JOINT_UPDATE>>(
        this, "JointUpdateFlag", kBool));
    list.add(KxProperty::accessor<&T::getDeltaTimeCoefValue, &T::setDeltaTimeCoefValue>(this, "mDeltaTimeCoef", kF32));
    list.add(KxProperty::field(this, "mDeltaTimeRate", kF32, &mDeltaTimeRate, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mTimeInterpolationRate", kF32, timeInterpolationRateField(), KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mBaseFps", kF32, &mBaseFps, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getAxisTypeValue, &T::setAxisTypeValue>(this, "mAxisType", kU32));
    list.add(KxProperty::accessor<&T::getRelationTypeValue, &T::setRelationTypeValue>(this, "mRelationType", kU32));
    list.add(KxProperty::accessor<&T::getEndTypeValue, &T::setEndTypeValue>(this, "mEndType", kU32));
    list.add(KxProperty::accessor<&T::getTimerValue, &T::setTimerValue>(this, "mTimer", kU32));
    list.add(KxProperty::accessor<&T::getParticleScaleValue, &T::setParticleScaleValue>(this, "mParticleScale", kF32));
    list.add(KxProperty::accessor<&T::getParticle3DScaleValue, &T::setParticle3DScaleValue>(this, "mParticle3DScale",
                                                                                            kVector));
    list.add(KxProperty::accessor<&T::getLoopFrameValue, &T::setLoopFrameValue>(this, "mLoopFrame", kU32));
    list.add(KxProperty::accessor<&T::getLifeFrameValue, &T::setLifeFrameValue>(this, "mLifeFrame", kU32));
    list.add(KxProperty::accessor<&T::getWaitFrameValue, &T::setWaitFrameValue>(this, "mWaitFrame", kU32));
    list.add(KxProperty::accessor<&T::getChildLoopFrameValue, &T::setChildLoopFrameValue>(this, "mChildLoopFrame",
                                                                                          kU32));
    list.add(KxProperty::accessor<&T::getChildLifeFrameValue, &T::setChildLifeFrameValue>(this, "mChildLifeFrame",
                                                                                          kU32));
    list.add(KxProperty::accessor<&T::getChildWaitFrameValue, &T::setChildWaitFrameValue>(this, "mChildWaitFrame",
                                                                                          kU32));
    list.add(KxProperty::accessor<&T::getOfsValue, &T::setOfsValue>(this, "mOfs", kVector));
    list.add(KxProperty::accessor<&T::getDirValue, &T::setDirValue>(this, "mDir", kVector));
    list.add(KxProperty::accessor<&T::getKillNoValue, &T::setKillNoValue>(this, "mKillNo", kU32));
    list.add(KxProperty::accessor<&T::getExclusionTraitValue, &T::setExclusionTraitValue>(this, "mExclusionTrait",
                                                                                          kU32));
    list.add(KxProperty::accessor<&T::getParticleVolumeValue, &T::setParticleVolumeValue>(this, "mParticleVolume",
                                                                                          kU32));
    list.add(KxProperty::accessor<&T::getFilterVolumeValue, &T::setFilterVolumeValue>(this, "mFilterVolume", kU32));
    list.add(KxProperty::accessor<&T::getLifeFrameVolumeValue, &T::setLifeFrameVolumeValue>(this, "mLifeFrameVolume",
                                                                                            kU32));
    list.add(KxProperty::accessor<&T::getCullingGroupValue, &T::setCullingGroupValue>(this, "mCullingGroup", kU32));
    list.add(KxProperty::accessor<&T::getLightPriorityValue, &T::setLightPriorityValue>(this, "mLightPriority", kU32));
    list.add(KxProperty::field(this, "mGravityCoef", kF32, &mGravityCoef));
    list.add(KxProperty::accessor<&T::getWaitFrameCoefValue, &T::setWaitFrameCoefValue>(this, "mWaitFrameCoef", kF32));
    list.add(KxProperty::accessor<&T::getBoundaryTypeValue, &T::setBoundaryTypeValue>(this, "mBoundaryType", kU32));
    list.add(KxProperty::accessor<&T::getTransparencyValue, &T::setTransparencyValue>(this, "mTransparency", kF32));
    list.add(KxProperty::field(this, "mDrawDepthBias", KX_PROP_TYPE_S32, &mDrawDepthBias));
    list.add(KxProperty::arrayAccessor<&T::getGroupBit, &T::setGroupBit, &T::getMaskBitCount>(this, "Group", kBool,
                                                                                              KX_PROP_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&T::getMaterialBit, &T::setMaterialBit, &T::getMaskBitCount>(
        this, "Material", kBool, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mGroupFlag", kU32, &mGroupFlag));
    list.add(KxProperty::field(this, "mMaterialFlag", kU32, &mMaterialFlag));
    KxProperty effectList;
    list.add(KxProperty::initCustom<&T::getEffectListValue, &T::setEffectListValue>(effectList, this, "mpEffectList",
                                                                                    "resource", 0));
    list.add(KxProperty::event<&T::finish>(this, "Finish"));
    list.add(KxProperty::event<&T::restart>(this, "Restart"));
    list.add(KxProperty::event<&T::clear>(this, "Clear"));
    list.add(KxProperty::event<&T::keepHoldOff>(this, "KeepHoldOff"));
    list.add(KxProperty::accessor<&T::getGeneratorNumValue, &T::ignoreValue>(this, "mGeneratorNum", kU32,
                                                                             KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getGeneratorMoveNumValue, &T::ignoreValue>(this, "mGeneratorMoveNum", kU32,
                                                                                 KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getJointNumValue, &T::ignoreValue>(this, "mJointNum", kU32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getJointMoveNumValue, &T::ignoreValue>(this, "mJointMoveNum", kU32,
                                                                             KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getGeneratorBuffSizeValue, &T::ignoreValue>(this, "mGeneratorBuffSize", kU32,
                                                                                  KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getTessEnableValue, &T::setTessEnableValue>(this, "mTessEnable", kBool));
    list.add(KxProperty::accessor<&T::getTessTextureLevelValue, &T::setTessTextureLevelValue>(
        this, "mTessTextureLevel", kF32));
    list.add(KxProperty::accessor<&T::getTessEdgeDivisionValue, &T::setTessEdgeDivisionValue>(
        this, "mTessEdgeDivision", kF32));
    list.add(KxProperty::accessor<&T::getTessInnerDivisionValue, &T::setTessInnerDivisionValue>(
        this, "mTessInnerDivision", kF32));
    list.add(KxProperty::accessor<&T::getTessPositiveHeightValue, &T::setTessPositiveHeightValue>(
        this, "mTessPositiveHeight", kF32));
    list.add(KxProperty::accessor<&T::getTessNegativeHeightValue, &T::setTessNegativeHeightValue>(
        this, "mTessNegativeHeight", kF32));
    list.add(KxProperty::field(this, "mTessDepthMask", kF32, &mTessDepthMask));
    list.add(KxProperty::field(this, "mTessCenter", kF32, &mTessCenter));
    list.add(KxProperty::field(this, "mTessDisplaceRatio", kF32, &mTessDisplaceRatio));
    list.add(KxProperty::field(this, "mTessSurfaceNormal", kF32, &mTessSurfaceNormal));
}
