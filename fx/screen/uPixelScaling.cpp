#include "fx/screen/uPixelScaling.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/ScreenTarget.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uPixelScaling, cUnit, 0);

namespace {

constexpr u32 kScaleBlockWords = 4;

// x, y, u, v: top-left, top-right, bottom-left, bottom-right.
constexpr f32 kScaleQuad[16] = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, -1, 1, 1};
constexpr u32 kScaleQuadStride = 16;
constexpr u32 kScaleStrip = 4;

void drawScaleQuad(cDraw& draw, u32 layout) {
    draw.setStreamLayout(0, layout);
    draw.setTopology(kScaleStrip);
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, kScaleQuadStride)) std::memcpy(vertices, kScaleQuad, sizeof(kScaleQuad));
    draw.endDraw();
}

void holdTexture(nDraw::Texture*& held, nDraw::Texture* next) {
    if (next == held) return;
    if (next != nullptr) next->addRef();
    nDraw::Texture* old = held;
    held = next;
    if (old != nullptr) old->release();
}

}  // namespace

uPixelScaling::uPixelScaling() { setDrawMode(1); }

uPixelScaling::~uPixelScaling() {
    for (nDraw::Texture** held : {&mpTexture, &mpTexture2x, &mpTexture4x}) holdTexture(*held, nullptr);
}

void uPixelScaling::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uPixelScaling;
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_S32, &mScale));
    list.add(KxProperty::field(this, "mFilter", KX_PROP_TYPE_S32, &mFilter));
    list.add(KxProperty::field(this, "mDrawPass", KX_PROP_TYPE_S32, &mDrawPass));
    list.add(KxProperty::field(this, "mDrawPriority", KX_PROP_TYPE_U32, &mDrawPriority));
    list.add(KxProperty::accessor<&T::getTexture, &T::setTexture>(this, "mpTexture", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getTexture2x, &T::setTexture2x>(this, "mpTexture2x", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getTexture4x, &T::setTexture4x>(this, "mpTexture4x", KX_PROP_TYPE_CLASSREF));
}

void uPixelScaling::setTexture(nDraw::Texture* texture) { holdTexture(mpTexture, texture); }
void uPixelScaling::setTexture2x(nDraw::Texture* texture) { holdTexture(mpTexture2x, texture); }
void uPixelScaling::setTexture4x(nDraw::Texture* texture) { holdTexture(mpTexture4x, texture); }

u32 uPixelScaling::scaleObjectOf(s32 filter) {
    static constexpr u32 kObjects[5] = {2892, 2893, 2904, 2905, 2906};
    return filter >= 2 && filter <= MAX_FILTER ? kObjects[filter - 2] : 0;
}

void uPixelScaling::selectFilter(cDraw& draw, const nDraw::Texture& input) {
    if (mFilter <= 1) {
        draw.setShaderObject(SAMPLER, mFilter == 0 ? SAMPLER_POINT : SAMPLER_LINEAR);
        draw.setTechnique(draw.identityOf(COPY_TECHNIQUE), 0);
        return;
    }
    draw.setShaderObject(SAMPLER, SAMPLER_POINT);
    draw.setTechnique(draw.identityOf(SCALE_TECHNIQUE), 0);
    if (f32* block = draw.setConstantBuffer(SIZE_BLOCK, true, kScaleBlockWords)) {
        const f32 w = f32(input.getWidth()), h = f32(input.getHeight());
        block[0] = w;
        block[1] = h;
        block[2] = w > 0.0f ? 1.0f / w : 0.0f;
        block[3] = h > 0.0f ? 1.0f / h : 0.0f;
    }
    draw.setShaderObject(SCALE_SWITCH, scaleObjectOf(mFilter));
}

void uPixelScaling::draw(cDraw& draw) {
    if (mpTexture == nullptr) return;
    if (mScale < -1 || mScale > MAX_SCALE || mFilter < 0 || mFilter > MAX_FILTER) return;
    draw.pushState(false);
    draw.setSceneTarget(u32(mDrawPass) & 31, false);
    draw.setBasePriority(mDrawPriority);
    nScreenTarget::setOpaqueQuadStates(draw);
    draw.setTexture(SOURCE_TEXTURE, mpTexture);
    const u32 layout = draw.identityOf(LAYOUT);
    nDraw::Texture* input = mpTexture;
    nDraw::Texture* targets[2] = {mpTexture2x, mpTexture4x};
    for (s32 pass = 0; pass <= mScale; ++pass) {
        nDraw::Texture* target = targets[pass];
        // A missing target, or one that is no render target, ends the chain.
        if (target == nullptr || target->getRenderTargetView(0) == nullptr) break;
        selectFilter(draw, *input);
        draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
        draw.setViewport(cDraw::Rect{0, 0, s32(target->getWidth()), s32(target->getHeight())});
        drawScaleQuad(draw, layout);
        draw.setTexture(SOURCE_TEXTURE, target);
        input = target;
    }
    // The plain copies of later draws sample through the same slot: give it
    // back its own sampler (the state pop leaves parameter bindings).
    draw.setShaderObject(SAMPLER, SAMPLER);
    draw.popState(false);
}
