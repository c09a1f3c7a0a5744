#pragma once
// cGUIObjScissorMask: clips its subtree to the screen rectangle its Size
// covers under its world matrix, intersected with the scissor in force; hit
// tests below it fail outside that rectangle.
#include "core/math/KxRect.h"
#include "gui/object/cGUIObj2D.h"

class cGUIObjScissorMask : public cGUIObj2D {
    KX_DECLARE_CLASS(cGUIObjScissorMask)

public:
    static constexpr u32 SCISSOR_ENABLE = 0x1;
    static constexpr u32 SCISSOR_RECT_DIRTY = 0x2;
    static constexpr u32 SCISSOR_WAS_ON = 0x4;

    cGUIObjScissorMask() { mFlags |= FLAG_DRAWABLE; }

    void buildPropertyList(KxPropertyList& list) override;
    bool isDrawable() const override { return true; }
    void beginDraw(nGUI::Draw& draw) override;
    void endDraw(nGUI::Draw& draw) override;
    void updateWorldMatrix(const KxMatrix44& parent) override;
    bool hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) override;

    // `own` intersected with `current` unless that is empty; an empty
    // intersection has zero width or height at 0.
    static nGUI::Draw::Rect clipToCurrent(const nGUI::Draw::Rect& own, const nGUI::Draw::Rect& current);
    void computeRect() { mRect = getScreenRect(f32(mSize.width), f32(mSize.height)); }
    const nGUI::Draw::Rect& getScissorRect() const { return mRect; }

    bool getEnable() const { return (mScissorFlags & SCISSOR_ENABLE) != 0; }
    void setEnable(bool on) { mScissorFlags = on ? (mScissorFlags | SCISSOR_ENABLE) : (mScissorFlags & ~SCISSOR_ENABLE); }
    KxSize getSize() const { return mSize; }
    void setSize(KxSize size);

    u32 mScissorFlags = SCISSOR_ENABLE | SCISSOR_RECT_DIRTY;
    KxSize mSize{128, 128};
    nGUI::Draw::Rect mRect;
    nGUI::Draw::Rect mSavedRect;
};
