#include "gui/support/GUITestClasses.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/draw/GUIDraw.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(cTestGUIObj, cGUIObject, 0);
KX_DEFINE_CLASS(cTestGUIInst, cGUIInstance, 0);
KX_DEFINE_CLASS(cTestGUIQuadInst, cGUIInstance, 0);
KX_DEFINE_CLASS(cTestGUIUnit, uGUI, 0);
KX_DEFINE_CLASS_NO_CREATE(cTestGUIAbstractObj, cGUIObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(cTestGUIConcreteObj, cTestGUIAbstractObj, 0);
KX_DEFINE_CLASS_NO_CREATE(cTestGUIStandInObj, cGUIObject, 0);

void cTestGUIInst::buildActionPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&cTestGUIInst::getLevel, &cTestGUIInst::setLevel>(this, "Level", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&cTestGUIInst::getRatio, &cTestGUIInst::setRatio>(this, "Ratio", KX_PROP_TYPE_F32));
}

void cTestGUIInst::buildEventList(KxPropertyList& list) {
    KxProperty poke = KxProperty::event<&cTestGUIInst::poke>(this, "Poke");
    poke.mAttr |= 0xA0000;
    list.add(poke);
}

// Only its own properties: the tests count them and read them in list order.
void cTestGUIObj::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::marker(this, "group", KX_PROP_TYPE_GROUP));
    list.add(KxProperty::accessor<&cTestGUIObj::getPosX, &cTestGUIObj::setPosX>(this, "PosX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&cTestGUIObj::getCount, &cTestGUIObj::setCount>(this, "Count", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&cTestGUIObj::getLevel, &cTestGUIObj::setLevel>(this, "Level", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&cTestGUIObj::getColor, &cTestGUIObj::setColor>(this, "Color", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&cTestGUIObj::getVisible, &cTestGUIObj::setVisible>(this, "Visible",
                                                                                      KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cTestGUIObj::getText, &cTestGUIObj::setText>(this, "Text", KX_PROP_TYPE_STRING));
    list.add(KxProperty::accessor<&cTestGUIObj::getPos, &cTestGUIObj::setPos>(this, "Pos", KX_PROP_TYPE_POINT));
    list.add(KxProperty::accessor<&cTestGUIObj::getArea, &cTestGUIObj::setArea>(this, "Area", KX_PROP_TYPE_RECTF));
    list.add(KxProperty::event<&cTestGUIObj::onFire>(this, "Fire"));
    KxProperty event = KxProperty::event<&cTestGUIObj::onEvent>(this, "Event05", 5);
    list.add(event);
    list.add(KxProperty::field(this, "ReadOnly", KX_PROP_TYPE_U32, &ReadOnly, KX_PROP_READONLY));
    list.add(KxProperty::marker(this, "groupend", KX_PROP_TYPE_GROUPEND));
}


void cTestGUIQuadInst::drawArea(nGUI::Draw& draw, const Area& area, u32 colour, nDraw::Texture* texture,
                                const nGUI::Texture* entry) const {
    cDraw* context = draw.getContext();
    if (context == nullptr || !draw.isDrawing()) return;
    if (entry != nullptr && entry->mpTexture != nullptr) texture = static_cast<rTexture*>(entry->mpTexture)->getTexture();
    draw.setShaderMode(texture != nullptr ? 1 : 0);
    if (entry != nullptr) {
        draw.setTexture(entry);
    } else if (texture != nullptr) {
        draw.setDeviceTexture(texture);
    }
    if (texture != nullptr) draw.setSamplerState(mSampler, mSamplingOption);
    draw.setBlendState(mBlend);
    draw.setWorldMatrix(mWorld);
    const f32 w = texture != nullptr ? f32(texture->getWidth()) : 0.0f;
    const f32 h = texture != nullptr ? f32(texture->getHeight()) : 0.0f;
    // The GUI vertex: position, colour bytes, texture coordinates in texels.
    struct Vertex {
        f32 x, y, z;
        u32 colour;
        f32 u, v;
    };
    const Vertex quad[4] = {{area.l, area.t, 0, colour, 0, 0},
                            {area.r, area.t, 0, colour, w, 0},
                            {area.l, area.b, 0, colour, 0, h},
                            {area.r, area.b, 0, colour, w, h}};
    context->setTopology(4);
    context->beginDraw();
    void* vertices = context->allocVertices(4, sizeof(Vertex));
    if (vertices != nullptr) std::memcpy(vertices, quad, sizeof(quad));
    context->endDraw();
}

void cTestGUIQuadInst::beginDraw(nGUI::Draw& draw) {
    if (isStencilKind()) {
        draw.pushStencilMask(mMaskKind);
        drawArea(draw, mMask, 0xFFFFFFFF, mpMaskTexture, nullptr);
        draw.beginStencilTest();
    } else if (isLayerKind()) {
        draw.pushMaskLayer(mMaskKind);
        drawArea(draw, mMask, 0xFFFFFFFF, mpMaskTexture, nullptr);
        draw.beginMaskTest();
    }
    if (mPushColour) draw.pushColor(mMul, mAdd);
    if (mSaturation >= 0.0f) draw.setSaturation(true, mSaturation);
}

void cTestGUIQuadInst::draw(nGUI::Draw& draw) { drawArea(draw, mArea, mColour, mpTexture, mpEntry); }

void cTestGUIQuadInst::endDraw(nGUI::Draw& draw) {
    if (mSaturation >= 0.0f) draw.setSaturation(false, 0.0f);
    if (mPushColour) draw.popColor();
    if (isStencilKind()) draw.popStencilMask();
    if (isLayerKind()) draw.popMaskLayer();
}
