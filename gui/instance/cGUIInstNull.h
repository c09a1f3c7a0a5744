#pragma once
// cGUIInstNull: an instance with a transform (position, rotation, scale,
// what it takes over from its parent, a screen anchor and a resolution
// adjustment), the draw pass and depth mode of its subtree, and a colour
// step (colour scale and ambient colour, or saturation) around its subtree.
// The base of every visible instance kind.
#include "core/math/KxColor.h"
#include "gui/instance/cGUIInstance.h"

class cGUIInstNull : public cGUIInstance {
    KX_DECLARE_CLASS(cGUIInstNull)

public:
    static constexpr u32 INITIAL_PLACEMENT = 0xFF102000;

    cGUIInstNull();

    void buildPropertyList(KxPropertyList& list) override;
    void addChild(cGUIInstance* child) override;
    void update(f32) override {}
    void beginDraw(nGUI::Draw& draw) override;
    void draw(nGUI::Draw& draw) override;
    void endDraw(nGUI::Draw& draw) override;
    void updateWorldMatrix(const KxMatrix44& parent) override;
    virtual void setResolutionAdjust(u32 mode);
    virtual void setInheritedResolutionAdjust(u32 mode);

    // Calls setInheritedResolutionAdjust on the cGUIInstNull kinds below
    // `instance`, down to those with a mode of their own.
    static void pushResolutionAdjust(cGUIInstance* instance, u32 mode);

    u32 getDrawPass() const { return field(0); }
    void setDrawPass(u32 v) { setField(0, v); }
    u32 getDepthState() const { return field(4); }
    void setDepthState(u32 v) { setField(4, v); }
    u32 getAlignment() const { return field(8); }
    void setAlignment(u32 v) { setDirtyField(8, 4, v); }
    u32 getColorControl() const { return field(12); }
    void setColorControl(u32 v) { setField(12, v); }
    u32 getResolutionAdjust() const { return field(16); }
    u32 getInheritedResolutionAdjust() const { return field(20); }
    // The own mode, or the inherited one when that is 0.
    u32 getEffectiveResolutionAdjust() const;
    bool getReferencePosition() const { return (mPlacement >> 24) & 1; }
    void setReferencePosition(bool on) { setDirtyField(24, 1, on ? 1 : 0); }
    bool getReferenceRotation() const { return (mPlacement >> 25) & 1; }
    void setReferenceRotation(bool on) { setDirtyField(25, 1, on ? 1 : 0); }
    u32 getReferenceScaleX() const { return (mPlacement >> 26) & 3; }
    void setReferenceScaleX(u32 v) { setDirtyField(26, 2, v); }
    u32 getReferenceScaleY() const { return (mPlacement >> 28) & 3; }
    void setReferenceScaleY(u32 v) { setDirtyField(28, 2, v); }
    u32 getReferenceScaleZ() const { return (mPlacement >> 30) & 3; }
    void setReferenceScaleZ(u32 v) { setDirtyField(30, 2, v); }

    void setPosition(const KxVector4& position);
    f32 getPosX() const { return mPosition.x; }
    void setPosX(f32 v) { setDirty(mPosition.x, v); }
    f32 getPosY() const { return mPosition.y; }
    void setPosY(f32 v) { setDirty(mPosition.y, v); }
    f32 getPosZ() const { return mPosition.z; }
    void setPosZ(f32 v) { setDirty(mPosition.z, v); }
    f32 getSclX() const { return mScale.x; }
    void setSclX(f32 v) { setDirty(mScale.x, v); }
    f32 getSclY() const { return mScale.y; }
    void setSclY(f32 v) { setDirty(mScale.y, v); }
    f32 getSclZ() const { return mScale.z; }
    void setSclZ(f32 v) { setDirty(mScale.z, v); }
    f32 getRotationX() const { return mRotation.x * 57.29578f; }
    void setRotationX(f32 degrees) { setDirty(mRotation.x, degrees * 0.017453292f); }
    f32 getRotationY() const { return mRotation.y * 57.29578f; }
    void setRotationY(f32 degrees) { setDirty(mRotation.y, degrees * 0.017453292f); }
    f32 getRotationZ() const { return mRotation.z * 57.29578f; }
    void setRotationZ(f32 degrees) { setDirty(mRotation.z, degrees * 0.017453292f); }
    KxVector4 getColorScale() const { return mColorScale; }
    void setColorScale(KxVector4 v) { mColorScale = v; }
    KxColor getAmbientColor() const { return mAmbientColor; }
    void setAmbientColor(KxColor c) { mAmbientColor = c; }
    f32 getSaturation() const { return mColorScale.w; }
    void setSaturation(f32 v) { mColorScale.w = v; }

    u32 mPlacement = INITIAL_PLACEMENT;
    KxColor mAmbientColor;
    KxVector4 mColorScale{1.0f, 1.0f, 1.0f, 1.0f};
    KxVector4 mPosition{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector4 mScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector4 mRotation{0.0f, 0.0f, 0.0f, 0.0f};

protected:
    u32 field(u32 shift) const { return (mPlacement >> shift) & 0xF; }
    void setField(u32 shift, u32 v) { mPlacement = (mPlacement & ~(0xFu << shift)) | (v & 0xF) << shift; }
    void setDirtyField(u32 shift, u32 bits, u32 v);
    void setDirty(f32& stored, f32 v);
    // The unit's factor pair of a resolution-adjust mode; (1, 1) without a unit.
    void factorsOf(u32 mode, f32& x, f32& y) const;
    bool hasColorStep() const;

private:
    void setResolutionAdjustValue(u32 mode) { setResolutionAdjust(mode); }
};
