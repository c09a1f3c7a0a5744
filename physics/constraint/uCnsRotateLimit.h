#pragma once
// uCnsRotateLimit: keeps one joint's rotation in its parent's space inside
// per-axis Euler limits in one rotation order. After the model has computed
// the joint, the local matrix is decomposed in the order, the angles of the
// limited axes clamped, the rotation rebuilt without scale and blended into
// the joint. Its settings come from an rCnsRotateLimit ("lim"): the tagged
// header and a 28-byte body. The eyeball look-at embeds two of these.
#include "physics/constraint/rConstraint.h"
#include "physics/constraint/uCnsSingleJoint.h"

class rCnsRotateLimit : public rConstraint {
    KX_DECLARE_CLASS(rCnsRotateLimit)

public:
    static constexpr u32 TAG = makeTag('L', 'I', 'M');
    static constexpr u32 VERSION = 0;

    struct Data {
        u8 jointNo = 0;
        u8 order = 0;
        u8 axis = 0;  // 1 X, 2 Y, 4 Z
        u8 reserved = 0;
        KxFloat3 rotMax{};  // radians
        KxFloat3 rotMin{};
    };
    static_assert(sizeof(Data) == 28);

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "lim"; }
    bool load(KxStream& stream) override;

    Data mData;
};

class uCnsRotateLimit : public uCnsSingleJoint {
    KX_DECLARE_CLASS(uCnsRotateLimit)

public:
    static constexpr f32 PI = 3.1415927f;
    static constexpr f32 TO_DEGREES = 57.295776f;
    static constexpr f32 TO_RADIANS = 0.017453292f;
    // The limit word: joint number, rotation order code, axis mask.
    static constexpr u32 JOINT_MASK = 0xFF;
    static constexpr u32 ORDER_SHIFT = 8;
    static constexpr u32 AXIS_SHIFT = 12;
    static constexpr u32 AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4;

    uCnsRotateLimit();

    void buildPropertyList(KxPropertyList& list) override;
    // The local rotation clamped and rebuilt without scale, always blended;
    // a root joint, a disabled unit and an order code above 5 change nothing
    // but the blend onto the unchanged matrix.
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    // The check-first setter; the number also goes into the limit word.
    bool setJointNo(u32 jointNo) override;
    // Clamps each limited axis: below the minimum to it, else above the
    // maximum to it. An axis whose limits are not finite stays free.
    virtual void limitAngles(KxVector3& angles) const;

    // Degrees in, radians stored: the maximum clamped into [0, pi], the
    // minimum into [-pi, 0]; a value outside its range is still applied.
    void setRotMax(const KxVector3& degrees);
    void setRotMin(const KxVector3& degrees);
    // The X and Y ends through setRotMin and setRotMax; Z as stored, so a
    // range rewritten every frame does not drift through the conversions.
    void setRangesXY(const KxVector3& minDegrees, const KxVector3& maxDegrees);
    KxVector3 getRotMax() const;
    KxVector3 getRotMin() const;
    void setOrder(u32 order) { setWordField(ORDER_SHIFT, order); }
    void setAxis(u32 axis) { setWordField(AXIS_SHIFT, axis); }
    u32 getOrder() const { return (mLimitWord >> ORDER_SHIFT) & 0xF; }
    u32 getAxis() const { return (mLimitWord >> AXIS_SHIFT) & 0xF; }
    u32 getLimitWord() const { return mLimitWord; }
    // Radians as stored.
    const KxVector3& getMaxRadians() const { return mRotMax; }
    const KxVector3& getMinRadians() const { return mRotMin; }

protected:
    const KxDTI& getResourceClass() const override { return rCnsRotateLimit::DTI; }
    // The body as it stands; the unit hooks on the joint at its next relink.
    void applyResource(cResource* resource) override;

private:
    void setWordField(u32 shift, u32 value) { mLimitWord = (mLimitWord & ~(0xFu << shift)) | (value & 0xF) << shift; }
    u32 getJointValue() const { return mLimitWord & JOINT_MASK; }
    void setJointValue(u32 jointNo) { setJointNo(jointNo); }

    KxVector3 mRotMax{PI, PI, PI, 0.0f};
    KxVector3 mRotMin{-PI, -PI, -PI, 0.0f};
    u32 mLimitWord = 3u << ORDER_SHIFT | 7u << AXIS_SHIFT;
};
