#pragma once
// cGUIObjColorAdjust: a colour step around everything its subtree draws:
// ColorControl 0 multiplies by ColorScale and adds AmbientColor, 1 desaturates
// by Saturation (the fourth ColorScale component), others change nothing.
#include "gui/object/cGUIObject.h"

class cGUIObjColorAdjust : public cGUIObject {
    KX_DECLARE_CLASS(cGUIObjColorAdjust)

public:
    cGUIObjColorAdjust() { mFlags |= FLAG_DRAWABLE; }

    void buildPropertyList(KxPropertyList& list) override;
    bool isDrawable() const override { return true; }
    void beginDraw(nGUI::Draw& draw) override;
    void endDraw(nGUI::Draw& draw) override;

    u32 getColorControl() const { return mColorControl; }
    void setColorControl(u32 v) { mColorControl = v & 0xF; }
    KxVector4 getColorScale() const { return mColorScale; }
    void setColorScale(KxVector4 v) { mColorScale = v; }
    u32 getAmbientColor() const { return mAmbientColor; }
    void setAmbientColor(u32 c) { mAmbientColor = c; }
    f32 getSaturation() const { return mColorScale.w; }
    void setSaturation(f32 v) { mColorScale.w = v; }

    u32 mColorControl = 0;
    u32 mAmbientColor = 0;
    KxVector4 mColorScale{1.0f, 1.0f, 1.0f, 1.0f};
};
