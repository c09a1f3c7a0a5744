#pragma once
// rCnsIK: the settings of an IK constraint ("ik"). The file is an object
// serialiser stream (type 4) of the resource itself: up to sixteen joint
// records and the chain, limit, ground and target settings that
// uCnsIK::setResourceParams copies. Its defaults are its own, not the
// unit's (pitch, check length, joint limit mode, translation scale).
#include "core/math/KxMatrix44.h"
#include "physics/constraint/rConstraint.h"

class rCnsIK : public rConstraint {
    KX_DECLARE_CLASS(rCnsIK)

public:
    static constexpr u16 SERIAL_TYPE = 4;
    static constexpr u32 JOINT_CAPACITY = 16;

    class JointInfo : public KxObject {
        KX_DECLARE_CLASS(JointInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        s32 mJntNo = -1;
        f32 mRotMin = 0.0f;
        f32 mRotMax = 0.0f;
        f32 mOffset = 0.0f;
        f32 mScaleOffset = 1.0f;
        bool mReverse = false;
    };

    rCnsIK();

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "ik"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    // An "ik" resource never takes priority or id from a unit.
    void copyFromUnit(const uConstraint*) override {}

    JointInfo mJoint[JOINT_CAPACITY];
    s32 mJointNum = 3;
    s32 mDir = 4;
    s32 mUp = 2;
    s32 mFitDir = 1;
    s32 mFitUp = 2;
    bool mEffectorLimitEnable = false;
    f32 mEffPitchMin = -90.0f;
    f32 mEffPitchMax = 90.0f;
    f32 mEffRotMin = -180.0f;
    f32 mEffRotMax = 180.0f;
    f32 mEffDistMin = 0.0f;
    f32 mEffDistMax = 100.0f;
    bool mJointLimitEnable = false;
    bool mCollisionEnable = false;
    f32 mHeelOffset = 10.0f;
    f32 mHeelHeight = 0.0f;
    bool mFit = true;
    f32 mCheckGroundLengthUpper = 100.0f;
    f32 mCheckGroundLengthLower = 30.0f;
    f32 mGroundLevel = -1e8f;
    s32 mCollisionMode = 0;
    bool mGroundDistAdapt = false;
    s32 mEffLimitMode = 0;
    s32 mJointLimitMode = 0;
    s32 mEffectorBehavior = 0;
    s32 mLimitCoord = 0;
    KxVector3 mLimitCoordOffset;
    bool mEffectorTargetModel = false;
    u32 mEffectorTargetJointNo = 0;
    bool mEffectorTargetModelEnable = false;
    bool mUpVectorTargetModel = false;
    u32 mUpVectorTargetJointNo = 0;
    bool mUpVectorTargetModelEnable = false;
    u32 mEffectorControl = 0;
    KxMatrix44 mOffsetMat = KxMatrix44::identity();
    KxFloat3 mTransScale{};
    KxFloat3 mCenterPosOffset{};
    s32 mCenterRefJntNo = -1;
    bool mUseScale = true;
};
