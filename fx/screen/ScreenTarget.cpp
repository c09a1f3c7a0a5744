#include "fx/screen/ScreenTarget.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "fx/filter/FilterSlots.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/texture/rTexture.h"

namespace nScreenTarget {

namespace {
constexpr u32 kScreenTargetStripTopology = 4;
constexpr u32 kScreenTargetWhite = 0xFFFFFFFFu;
} // namespace

void holdResource(cResource*& held, cResource* next) {
    if (next == held) return;
    sResource* manager = sResource::getInstance();
    if (next != nullptr && manager != nullptr) manager->addRef(next);
    cResource* old = held;
    held = next;
    if (old != nullptr && manager != nullptr) manager->release(old);
}

nDraw::Texture* resourceTexture(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(resource)->getTexture();
}

void setOpaqueQuadStates(cDraw& draw) {
    using namespace nFilterSlots;
    auto stateOf = [&draw](u32 slot) { return const_cast<void*>(draw.getDefault(slot)); };
    draw.setBlendState(static_cast<nDraw::BlendState*>(stateOf(BLEND_DEFAULT)));
    draw.setBlendFactor(kScreenTargetWhite);
    draw.setDepthStencilState(static_cast<nDraw::DepthStencilState*>(stateOf(DEPTH_STATE)));
    draw.setStencilReference(0);
    draw.setRasterizerState(static_cast<nDraw::RasterizerState*>(stateOf(RASTER_STATE)));
}

void drawBlitStrip(cDraw& draw, u32 layout) {
    draw.setStreamLayout(0, layout);
    draw.setTopology(kScreenTargetStripTopology);
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(kBlitStripVertexCount, kBlitStripStride))
        std::memcpy(vertices, kBlitStripVertices, sizeof(kBlitStripVertices));
    draw.endDraw();
}

KxMatrix44 matrixOfWords(const f32* words) {
    KxMatrix44 m;
    std::memcpy(m.m, words, sizeof(m.m));
    return m;
}

nDraw::Texture* createTarget(u32 w, u32 h, u32 format, u32 usage, u32 flags) {
    if (w == 0 || h == 0) return nullptr;
    return nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, format, usage, flags, static_cast<nDraw::Texture*>(nullptr),
                                           static_cast<const void*>(nullptr));
}

void releaseTarget(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

nDraw::RenderTargetView* colourView(nDraw::Texture* texture) {
    return texture != nullptr ? texture->getRenderTargetView(0) : nullptr;
}

nDraw::DepthStencilView* depthView(nDraw::Texture* texture) {
    return texture != nullptr ? texture->getDepthStencilView(0) : nullptr;
}

cDraw::Rect scaledViewport(const cDraw& draw, const nDraw::Texture* texture) {
    const cDraw::Rect rect = draw.getViewport();
    const nDraw::RenderTargetView* target = draw.getState().mTargets.mpColour[0];
    const u32 w = target != nullptr ? target->getWidth() : 0, h = target != nullptr ? target->getHeight() : 0;
    if (texture == nullptr || w == 0 || h == 0) return rect;
    const f32 sx = f32(texture->getWidth()) / f32(w), sy = f32(texture->getHeight()) / f32(h);
    return {s32(f32(rect.mLeft) * sx), s32(f32(rect.mTop) * sy), s32(f32(rect.mRight) * sx),
            s32(f32(rect.mBottom) * sy)};
}

} // namespace nScreenTarget
