#pragma once
// uCoord: a unit with a placement: position, rotation (a quaternion, shown as
// Euler angles in one of six orders), scale and an optional parent unit or
// parent joint, from which it builds its local and world matrices.
//
// The parent is held through a unit reference, so a parent that is deleted is
// never read: the reference is cleared once the parent stops being alive and
// again when it is destroyed.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"

class uCoord : public cUnit {
    KX_DECLARE_CLASS(uCoord)

public:
    // Rotation orders of mOrder.
    enum Order : u16 { ORDER_XYZ, ORDER_XZY, ORDER_YXZ, ORDER_YZX, ORDER_ZXY, ORDER_ZYX };
    // What the parent passes on (mParentFlags).
    enum ParentFlags : u16 {
        PARENT_TRANSLATION = 0,
        PARENT_ROTATION = 1,  // translation and rotation, the parent's scale removed
        PARENT_SCALE = 2,     // translation and scale, the parent's rotation removed
        PARENT_ALL = 3,
    };

    uCoord();

    void buildPropertyList(KxPropertyList& list) override;

    // Adds the offset to the world translation, and to mPos without a parent.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // Stores both; nothing else.
    virtual void setParent(uCoord* parent, s32 joint);
    // Rotation of mQuat, translation mPos; no scale.
    virtual void updateLocalMatrix();
    // Local times the parent's matrix as mParentFlags says, rows scaled by mScale.
    virtual void updateWorldMatrix();
    // The world matrix; uCoord ignores the joint.
    virtual const KxMatrix44* getWorldMatrix(s32 joint);

    // Euler angles of mQuat in the order mOrder (zero for an unknown order).
    KxVector3 getAngle();
    void setAngle(KxVector3 angles);
    void setAngleY(f32 angle);

    uCoord* getParent() const { return static_cast<uCoord*>(mParent.get()); }
    const KxMatrix44& getLocalMatrix() const { return mLocal; }
    const KxMatrix44& worldMatrix() const { return mWorld; }

    // The rotation matrix of a quaternion, and the quaternion (w >= 0) of the
    // rotation in a matrix's 3x3 part.
    static KxMatrix44 rotationOf(const KxQuaternion& q);
    static KxQuaternion quaternionOf(const KxMatrix44& m);
    // Rotation matrix of Euler angles in the given order.
    static KxMatrix44 rotationOfAngles(const KxVector3& angles, u16 order);

    s32 mParentNo = -1;
    u16 mOrder = ORDER_ZXY;
    u16 mParentFlags = PARENT_ALL;
    KxVector3 mPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxQuaternion mQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mScale{1.0f, 1.0f, 1.0f, 0.0f};

protected:
    // For placed units that build their world matrix their own way.
    void setWorldMatrix(const KxMatrix44& world) { mWorld = world; }

private:
    u32 getParentFlagsValue() { return mParentFlags; }
    void setParentFlagsValue(u32 flags) { mParentFlags = static_cast<u16>(flags); }
    u32 getOrderValue() { return mOrder; }
    void setOrderValue(u32 order) { mOrder = static_cast<u16>(order); }
    void applyParentFlags();

    cUnitRef mParent;
    KxMatrix44 mLocal;
    KxMatrix44 mWorld;
};
