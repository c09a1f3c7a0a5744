#include "fx/screen/ScreenTarget.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "render/device/cDraw.h"
#include "render/texture/rTexture.h"

namespace nScreenTarget {

namespace {
constexpr u32 kScreenTargetStripTopology = 4;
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

} // namespace nScreenTarget
