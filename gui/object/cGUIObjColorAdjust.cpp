#include "gui/object/cGUIObjColorAdjust.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/draw/GUIDraw.h"

KX_DEFINE_CLASS(cGUIObjColorAdjust, cGUIObject, 0);

void cGUIObjColorAdjust::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObjColorAdjust;
    cGUIObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getColorControl, &S::setColorControl>(this, "ColorControl", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getColorScale, &S::setColorScale>(this, "ColorScale", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::accessor<&S::getAmbientColor, &S::setAmbientColor>(this, "AmbientColor", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getSaturation, &S::setSaturation>(this, "Saturation", KX_PROP_TYPE_F32));
}

void cGUIObjColorAdjust::beginDraw(nGUI::Draw& draw) {
    if (mColorControl == 1) {
        draw.setSaturation(true, getSaturation());
        return;
    }
    if (mColorControl != 0) return;
    constexpr f32 kByte = 1.0f / 255.0f;
    const u32 a = mAmbientColor;
    draw.pushColor(nGUI::Draw::Color{mColorScale.x, mColorScale.y, mColorScale.z, mColorScale.w},
                   nGUI::Draw::Color{f32(a & 0xFF) * kByte, f32((a >> 8) & 0xFF) * kByte, f32((a >> 16) & 0xFF) * kByte,
                                     f32(a >> 24) * kByte});
}

void cGUIObjColorAdjust::endDraw(nGUI::Draw& draw) {
    if (mColorControl == 1) draw.setSaturation(false, 0.0f);
    if (mColorControl == 0) draw.popColor();
}
