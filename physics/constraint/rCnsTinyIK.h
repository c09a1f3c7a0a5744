#pragma once
// rCnsTinyIK: the settings of a tiny IK constraint ("tik"), an object
// serialiser stream (type 1) of the resource itself. Its record names
// cResource as parent and it lists no "mPri" or "mID": a unit bound to it
// keeps its own priority and id.
#include "physics/constraint/rConstraint.h"

class rCnsTinyIK : public rConstraint {
    KX_DECLARE_CLASS(rCnsTinyIK)

public:
    static constexpr u16 SERIAL_TYPE = 1;
    static constexpr u32 JOINT_COUNT = 4;

    rCnsTinyIK();

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "tik"; }
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }

    // Shadows cResource's attribute word: this is the unit's flag word.
    u32 mAttr = 0;
    u32 mJointNo[JOINT_COUNT] = {255, 255, 255, 255};
    u8 mIKDir = 6;
    u8 mIKUp = 3;
    u8 mFitDir = 2;
    u8 mFitUp = 7;
    u8 mBlendMode = 1;
    u8 mJntRotMode = 1;
    u8 mEffRotMode = 1;
    u8 mFitMode = 1;
    u8 mFitBlendMode = 0;
    f32 m3BonePushResist = 1.0f;
    f32 m3BonePullResist = 1.0f;
    u32 mCollisionMode = 0;
    f32 mGroundOffset = 10.0f;
    f32 mGroundBlendDist = 10.0f;
    f32 mCheckGroundLengthUpper = 100.0f;
    f32 mCheckGroundLengthLower = 100.0f;
    s32 mCashTargetJntNo = -1;
    f32 mCashRange = 100.0f;
    u32 mColType = 0x7fffffff;
    u32 mColGroup = 1;
    u32 mColFilter = 0x3fffffff;
};
