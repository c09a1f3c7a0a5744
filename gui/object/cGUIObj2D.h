#pragma once
// cGUIObj2D: a layout object placed in its parent's space by position,
// rotation and what it takes over from its parent (position, rotation, the
// scale of each axis), with the GUI unit's resolution-adjust factors applied
// in 2D layouts; and cGUIObjNull, the same with a scale of its own.
// ControlPoint places the rectangles of the drawing kinds at the origin.
#include "gui/draw/GUIDraw.h"
#include "gui/object/cGUIObject.h"

class cGUIObj2D : public cGUIObject {
    KX_DECLARE_CLASS(cGUIObj2D)

public:
    static constexpr u32 INITIAL_REFERENCE = 0xFF0;

    // Left, top, right, bottom.
    struct Rect {
        f32 mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
    };

    void buildPropertyList(KxPropertyList& list) override;
    void updateWorldMatrix(const KxMatrix44& parent) override;

    // The rectangle of `width` x `height` placed by ControlPoint (a value of 3
    // on an axis leaves that axis of `rect` as the caller filled it).
    void getRect(Rect& rect, f32 width, f32 height) const;
    // Transforms a local point by the world matrix.
    KxVector4 toWorld(f32 x, f32 y) const;
    // The corners of the ControlPoint rectangle of `width` x `height` under
    // the world matrix, truncated to integers: their box.
    nGUI::Draw::Rect getScreenRect(f32 width, f32 height) const;
    // Grows `box` by the world corners of `rect`.
    void growByRect(nGUI::Box& box, const Rect& rect) const;

    u32 getControlPoint() const { return mReference & 0xF; }
    void setControlPoint(u32 value);
    bool getReferencePosition() const { return (mReference >> 4) & 1; }
    void setReferencePosition(bool on) { setReferenceBits(4, 1, on ? 1 : 0); }
    bool getReferenceRotation() const { return (mReference >> 5) & 1; }
    void setReferenceRotation(bool on) { setReferenceBits(5, 1, on ? 1 : 0); }
    u32 getReferenceScaleX() const { return (mReference >> 6) & 3; }
    void setReferenceScaleX(u32 v) { setReferenceBits(6, 2, v); }
    u32 getReferenceScaleY() const { return (mReference >> 8) & 3; }
    void setReferenceScaleY(u32 v) { setReferenceBits(8, 2, v); }
    u32 getReferenceScaleZ() const { return (mReference >> 10) & 3; }
    void setReferenceScaleZ(u32 v) { setReferenceBits(10, 2, v); }
    f32 getPosX() const { return mPosition.x; }
    void setPosX(f32 v) { setDirty(mPosition.x, v); }
    f32 getPosY() const { return mPosition.y; }
    void setPosY(f32 v) { setDirty(mPosition.y, v); }
    f32 getPosZ() const { return mPosition.z; }
    void setPosZ(f32 v) { setDirty(mPosition.z, v); }
    void setPosition(const KxVector4& position);
    f32 getRotationX() const { return mRotation.x * 57.295776f; }
    void setRotationX(f32 degrees) { setDirty(mRotation.x, degrees * 0.017453292f); }
    f32 getRotationY() const { return mRotation.y * 57.295776f; }
    void setRotationY(f32 degrees) { setDirty(mRotation.y, degrees * 0.017453292f); }
    f32 getRotationZ() const { return mRotation.z * 57.295776f; }
    void setRotationZ(f32 degrees) { setDirty(mRotation.z, degrees * 0.017453292f); }

    KxVector4 mPosition{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector4 mRotation{0.0f, 0.0f, 0.0f, 0.0f};
    u32 mReference = INITIAL_REFERENCE;

protected:
    // The own scale of the transform (1, 1, 1 here).
    virtual KxVector4 getOwnScale() const { return KxVector4{1.0f, 1.0f, 1.0f, 0.0f}; }
    void setDirty(f32& stored, f32 v);

private:
    void setReferenceBits(u32 shift, u32 bits, u32 v);
};

class cGUIObjNull : public cGUIObj2D {
    KX_DECLARE_CLASS(cGUIObjNull)

public:
    void buildPropertyList(KxPropertyList& list) override;

    f32 getSclX() const { return mScale.x; }
    void setSclX(f32 v) { setDirty(mScale.x, v); }
    f32 getSclY() const { return mScale.y; }
    void setSclY(f32 v) { setDirty(mScale.y, v); }
    f32 getSclZ() const { return mScale.z; }
    void setSclZ(f32 v) { setDirty(mScale.z, v); }

    KxVector4 mScale{1.0f, 1.0f, 1.0f, 0.0f};

protected:
    KxVector4 getOwnScale() const override { return mScale; }
};
