#include "fx/screen/GraphDrawComponents.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/ScreenTarget.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(nGraphComponent::Filter, nGraphComponent::Base, 0);
KX_DEFINE_CLASS(nGraphComponent::BaseMap, nGraphComponent::Base, 0);

namespace nGraphComponent {

namespace {

// Clip-space x, y, z and the colour; the rest of the 32 bytes is not read.
struct PatchVertex {
    f32 x, y, z;
    u32 colour;
    u8 unused[16];
};
static_assert(sizeof(PatchVertex) == PatchSlots::VERTEX_BYTES);

void recordPatchQuad(cDraw& draw, u32 colour) {
    const f32 corners[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    draw.beginDraw();
    if (auto* v = static_cast<PatchVertex*>(draw.allocVertices(4, PatchSlots::VERTEX_BYTES))) {
        for (u32 i = 0; i < 4; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].z = 0.0f;
            v[i].colour = colour;
        }
    }
    draw.endDraw();
}

}  // namespace

// ---- Filter ----

Filter::Filter() : Base(TYPE_FILTER) { Filter::setupPorts(); }

void Filter::setupPorts() {
    mpInputColor = addPort("mInputColor", Port::INPUT);
    mpFunction = addPort("mFunction", Port::INPUT);
}

void Filter::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_COLOR, &mColor));
}

void Filter::update(f32 dt) {
    if (!mEnable) return;
    updateInput(mpInputColor, dt);
    updateInput(mpFunction, dt);
}

void Filter::setQuadState(cDraw& draw) {
    nScreenTarget::setOpaqueQuadStates(draw);
    draw.setStreamLayout(0, draw.identityOf(PatchSlots::LAYOUT));
    draw.setTopology(PatchSlots::STRIP);
    draw.setTechnique(draw.identityOf(PatchSlots::TECHNIQUE), 0);
    draw.setFallbackTechnique(PatchSlots::FALLBACK_IDENTITY);
    draw.setTexture(PatchSlots::BASE_TEXTURE, nullptr);
    draw.setShaderObject(PatchSlots::BASE_SWITCH, PatchSlots::BASE_PLAIN);
}

void Filter::draw(cDraw& draw) {
    if (!mEnable) return;
    setQuadState(draw);
    u32 colour = mColor;
    if (drawInput(mpInputColor, draw)) colour = edgeAt(mpInputColor)->mValue.integerView();
    drawInput(mpFunction, draw);
    recordPatchQuad(draw, colour);
}

// ---- BaseMap ----

BaseMap::BaseMap() : Base(TYPE_BASE_MAP) { BaseMap::setupPorts(); }

BaseMap::~BaseMap() { nScreenTarget::holdResource(mpBaseMap, nullptr); }

void BaseMap::setupPorts() {
    mpInFunc = addPort("mInFunc", Port::INPUT);
    mpOutFunc = addPort("mOutFunc", Port::OUTPUT);
}

void BaseMap::buildPropertyList(KxPropertyList& list) {
    Base::buildPropertyList(list);
    KxProperty map;
    list.add(KxProperty::initCustom<&BaseMap::getBaseMap, &BaseMap::setBaseMap>(map, this, "mpBaseMap", "resource", 0));
}

void BaseMap::setBaseMap(cResource* resource) { nScreenTarget::holdResource(mpBaseMap, resource); }

void BaseMap::update(f32 dt) {
    if (mEnable) updateInput(mpInFunc, dt);
}

void BaseMap::draw(cDraw& draw) {
    if (!mEnable) return;
    drawInput(mpInFunc, draw);
    if (mpBaseMap == nullptr) return;
    // A resource without a device texture empties the slot.
    draw.setTexture(PatchSlots::BASE_TEXTURE, nScreenTarget::resourceTexture(mpBaseMap));
    draw.setShaderObject(PatchSlots::BASE_SWITCH, PatchSlots::BASE_TEXTURED);
}

}  // namespace nGraphComponent
