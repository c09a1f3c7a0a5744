#pragma once
// uCnsLookAtEyeball: turns both eyes of a model toward one target and keeps
// each eye inside its limits toward the nose, outward, up and down. It does
// no joint work itself: it owns one look-at and one rotation limit per eye,
// hooks them on the eye joints (the look-at aims, the limit then clamps),
// and every frame hands them its weight, enable flag and priority and
// rewrites the limits' ranges. Its settings can come from an
// rCnsLookAtEyeball ("eye"): the tagged header and a 40-byte body.
#include "physics/constraint/rConstraint.h"
#include "physics/constraint/uCnsLookAt.h"
#include "physics/constraint/uCnsRotateLimit.h"

class rCnsLookAtEyeball : public rConstraint {
    KX_DECLARE_CLASS(rCnsLookAtEyeball)

public:
    static constexpr u32 TAG = makeTag('E', 'Y', 'E');
    static constexpr u32 VERSION = 0;

    struct Data {
        KxFloat3 targetPos{};
        u32 targetJointNo = 255;
        u32 rEyeJointNo = 0;
        u32 lEyeJointNo = 255;
        f32 rotLimitInside = 180.0f;
        f32 rotLimitOutside = 180.0f;
        f32 rotLimitUp = 180.0f;
        f32 rotLimitDown = 180.0f;
    };
    static_assert(sizeof(Data) == 40);

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "eye"; }
    // Both eye joint numbers become 255.
    void clear() override;
    bool load(KxStream& stream) override;

    Data mData;
};

class uCnsLookAtEyeball : public uCnsSingleJoint {
    KX_DECLARE_CLASS(uCnsLookAtEyeball)

public:
    static constexpr f32 LIMIT_MAX = 180.0f;

    uCnsLookAtEyeball();

    void buildPropertyList(KxPropertyList& list) override;
    // The weight, enable flag and priority to the members, the target to the
    // look-ats, the limits' ranges afresh, then the base's move.
    void move() override;
    void updateJoint(uModel::Joint*, uModel*) override {}
    // Unlinks, sets both eyes again, then relinks the members.
    void relink() override;
    void unlink() override;
    void setModel(uModel* model) override;
    // The eyes come from their own setters.
    void setJoints(uModel::Joint*, u32) override {}

    // False for a joint the model lacks; otherwise the unit hooks on it and
    // the eye's look-at and limit take it.
    bool setLEyeJoint(u32 jointNo);
    bool setREyeJoint(u32 jointNo);
    u32 getLEyeJoint() const { return mLEyeJoint; }
    u32 getREyeJoint() const { return mREyeJoint; }
    void setTargetJoint(s32 jointNo);
    s32 getTargetJoint() const { return mTargetJoint; }
    // Only a model is taken; anything else clears the target model.
    void setTargetModel(uModel* model);
    uModel* getTargetModel() const;
    KxVector3 getTargetWPos();
    // "mTargetPos" for a world point, handed to both look-ats.
    void setTargetWPos(const KxVector3& world);
    // Degrees; stored only within [0, 180].
    void setLimitInside(f32 degrees) { setLimit(mLimitInside, degrees); }
    void setLimitOutside(f32 degrees) { setLimit(mLimitOutside, degrees); }
    void setLimitUp(f32 degrees) { setLimit(mLimitUp, degrees); }
    void setLimitDown(f32 degrees) { setLimit(mLimitDown, degrees); }
    f32 getLimitInside() const { return mLimitInside; }
    f32 getLimitOutside() const { return mLimitOutside; }
    f32 getLimitUp() const { return mLimitUp; }
    f32 getLimitDown() const { return mLimitDown; }
    // The ranges of both limits from the four settings times the weight
    // (clamped into [0, 1]), computed afresh; Z as it is.
    void updateLimits();

    uCnsLookAt& leftLookAt() { return mLEyeLookAt; }
    uCnsLookAt& rightLookAt() { return mREyeLookAt; }
    uCnsRotateLimit& leftLimit() { return mLEyeLimit; }
    uCnsRotateLimit& rightLimit() { return mREyeLimit; }

    KxVector3 mTargetPos{};

protected:
    const KxDTI& getResourceClass() const override { return rCnsLookAtEyeball::DTI; }
    void applyResource(cResource* resource) override;

private:
    static void setLimit(f32& limit, f32 degrees) {
        if (degrees >= 0.0f && degrees <= LIMIT_MAX) limit = degrees;
    }
    bool setEyeJoint(u32 jointNo, u32& stored, uCnsLookAt& lookAt, uCnsRotateLimit& limit);
    void setLookAtTargets();
    KxObject* getTargetModelObject() const { return getTargetModel(); }
    void setTargetModelObject(KxObject* object);
    void setLEyeJointValue(u32 jointNo) { setLEyeJoint(jointNo); }
    void setREyeJointValue(u32 jointNo) { setREyeJoint(jointNo); }
    KxVector3 getTargetWPosValue() { return getTargetWPos(); }
    void setTargetWPosValue(KxVector3 world) { setTargetWPos(world); }

    cUnitRef mTargetModel;
    uCnsLookAt mLEyeLookAt;
    uCnsLookAt mREyeLookAt;
    uCnsRotateLimit mLEyeLimit;
    uCnsRotateLimit mREyeLimit;
    u32 mLEyeJoint = 0;
    u32 mREyeJoint = 0;
    s32 mTargetJoint = 255;
    f32 mLimitInside = LIMIT_MAX;
    f32 mLimitOutside = LIMIT_MAX;
    f32 mLimitUp = LIMIT_MAX;
    f32 mLimitDown = LIMIT_MAX;
};
