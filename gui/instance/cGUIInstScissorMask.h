#pragma once
// cGUIInstScissorMask: clips the drawing and picking of its subtree to the
// screen rectangle its Size covers after its world transform, intersected
// with the scissor already in force.
#include "core/math/KxRect.h"
#include "gui/draw/GUIDraw.h"
#include "gui/instance/cGUIInstNull.h"

class cGUIInstScissorMask : public cGUIInstNull {
    KX_DECLARE_CLASS(cGUIInstScissorMask)

public:
    static constexpr u32 SCISSOR_ENABLE = 0x1;
    static constexpr u32 SCISSOR_RECT_DIRTY = 0x2;
    static constexpr u32 SCISSOR_WAS_ON = 0x4;

    void buildPropertyList(KxPropertyList& list) override;
    void beginDraw(nGUI::Draw& draw) override;
    void endDraw(nGUI::Draw& draw) override;
    void updateWorldMatrix(const KxMatrix44& parent) override;
    bool hitTest(const KxVector3& point, f32 scale, const PickRays* rays, const KxMatrix44* inverseView) override;

    // The rectangle of Size's corners under the world matrix.
    void computeRect();
    const nGUI::Draw::Rect& getRect() const { return mRect; }

    bool getEnable() const { return (mScissorFlags & SCISSOR_ENABLE) != 0; }
    void setEnable(bool on) { mScissorFlags = on ? (mScissorFlags | SCISSOR_ENABLE) : (mScissorFlags & ~SCISSOR_ENABLE); }
    KxSize getSize() const { return mSize; }
    void setSize(KxSize size);

    u32 mScissorFlags = SCISSOR_ENABLE | SCISSOR_RECT_DIRTY;
    KxSize mSize{128, 128};
    nGUI::Draw::Rect mRect;
    nGUI::Draw::Rect mSavedRect;
};
