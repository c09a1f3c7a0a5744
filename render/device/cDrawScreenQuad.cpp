#include <cmath>
#include <cstring>

#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u32 kScreenQuadStrip = 4;
constexpr u32 kScreenQuadStride = 16;
constexpr u32 kOffsetQuadStride = 28;

struct OffsetQuadVertex {
    f32 mPosition[2];
    f32 mCoord[2];
    f32 mSecond[2];
    u32 mColour;
};
static_assert(sizeof(OffsetQuadVertex) == kOffsetQuadStride);

// How far `value` lies outside 0 to `extent`, as the edge fade reads it.
f32 screenEdgeOverrun(f32 value, f32 extent) {
    if (value < 0.0f) return -value;
    if (value > extent) return value - extent;
    return 0.0f;
}

}  // namespace

void cDraw::drawScreenQuad(const Rect& source, QuadSize size) {
    if (size.mWidth == 0 || size.mHeight == 0) return;
    const f32 width = f32(size.mWidth), height = f32(size.mHeight);
    const f32 uL = f32(source.mLeft) / width, uR = f32(source.mRight) / width;
    const f32 vT = f32(source.mTop) / height, vB = f32(source.mBottom) / height;
    // Clip y = +1 is texture row 0: no flip.
    const f32 strip[16] = {-1, 1, uL, vT, -1, -1, uL, vB, 1, 1, uR, vT, 1, -1, uR, vB};
    drawScreenStrip(strip);
}

void cDraw::drawScreenStrip(const f32 (&strip)[16]) {
    setStreamLayout(0, SCREEN_QUAD_LAYOUT);
    setTopology(kScreenQuadStrip);
    refreshTargetRecord();
    beginDraw();
    if (void* vertices = allocVertices(4, kScreenQuadStride)) std::memcpy(vertices, strip, sizeof(strip));
    endDraw();
}

void cDraw::drawOffsetScreenQuad(f32 dx, f32 dy, u32 colour, f32 uA, f32 vA, f32 uB, f32 vB) {
    setStreamLayout(0, identityOf(SLOT_OFFSET_QUAD_LAYOUT));
    setTopology(kScreenQuadStrip);
    const OffsetQuadVertex strip[4] = {
        {{-1 - dx, 1 + dy}, {0, 0}, {uA, vA}, colour},
        {{-1 - dx, -1 + dy}, {0, 1}, {uA, vB}, colour},
        {{1 - dx, 1 + dy}, {1, 0}, {uB, vA}, colour},
        {{1 - dx, -1 + dy}, {1, 1}, {uB, vB}, colour},
    };
    refreshTargetRecord();
    beginDraw();
    if (void* vertices = allocVertices(4, kOffsetQuadStride)) std::memcpy(vertices, strip, sizeof(strip));
    endDraw();
}

void cDraw::drawQuadToRect(const Rect& destination, const Rect& source, QuadSize size) {
    setViewport(destination);
    drawScreenQuad(source, size);
}

void cDraw::drawScreenQuadUV2(const Rect& destination, const Rect& source, QuadSize size, u32 colour, f32 a, f32 b,
                              f32 c, f32 d) {
    setViewport(destination);
    if (size.mWidth == 0 || size.mHeight == 0) return;
    setStreamLayout(0, identityOf(SLOT_OFFSET_QUAD_LAYOUT));
    setTopology(kScreenQuadStrip);
    const f32 width = f32(size.mWidth), height = f32(size.mHeight);
    const f32 s0 = f32(source.mLeft) / width, s1 = f32(source.mRight) / width;
    const f32 t0 = f32(source.mTop) / height, t1 = f32(source.mBottom) / height;
    const OffsetQuadVertex strip[4] = {
        {{-1, 1}, {s0, t0}, {a, b}, colour},
        {{-1, -1}, {s0, t1}, {a, d}, colour},
        {{1, 1}, {s1, t0}, {c, b}, colour},
        {{1, -1}, {s1, t1}, {c, d}, colour},
    };
    refreshTargetRecord();
    beginDraw();
    if (void* vertices = allocVertices(4, kOffsetQuadStride)) std::memcpy(vertices, strip, sizeof(strip));
    endDraw();
}

void cDraw::drawTexturedRect(const Rect& destination, const Rect& source, const u32 (&sourceSize)[2], u32,
                             const f32 (&)[4]) {
    if (sourceSize[0] == 0 || sourceSize[1] == 0) return;
    drawQuadToRect(destination, source, QuadSize{sourceSize[0], sourceSize[1]});
}

void cDraw::setStatePreset(u32 n) {
    const u32 value = SLOT_STATE_PRESET + (n < STATE_PRESET_VALUES ? n : STATE_PRESET_VALUES - 1);
    // An equal value is not bound again (setSlot compares first).
    bindDefault(SLOT_STATE_PRESET, value);
}

f32 cDraw::calcScreenEdgeAttenuation(f32 floor, f32 fadeWidth, const KxVector3& position) const {
    const f32* m = getViewProjectionMatrix();
    f32 clip[4];
    for (u32 j = 0; j < 4; ++j) {
        clip[j] = position.x * m[j] + position.y * m[4 + j] + position.z * m[8 + j] + m[12 + j];
    }
    if (clip[3] < 0.0f) return 0.0f;
    KxVector4 screen;
    projectToScreen(screen, position);
    const Rect viewport = currentViewport();
    const f32 dx = screenEdgeOverrun(screen.x, f32(viewport.mRight - viewport.mLeft));
    const f32 dy = screenEdgeOverrun(screen.y, f32(viewport.mBottom - viewport.mTop));
    f32 g = 1.0f;
    if (dx > 0.0f) g = dx >= fadeWidth ? 0.0f : 1.0f - dx / fadeWidth;
    if (dy > 0.0f) g = dy >= fadeWidth ? 0.0f : g * (1.0f - dy / fadeWidth);
    return (1.0f - floor) * g + floor;
}

f32* cDraw::setConstantBuffer(u32 slot, bool copyDefaults, u32 words) {
    f32* block = newBlock(slot, words, copyDefaults);
    if (block != nullptr) pointSlotAt(slot, block);
    return block;
}

void cDraw::setTexture(u32 slot, nDraw::Texture* texture) { bindObject(slot, texture); }

void cDraw::setUnorderedAccess(u32 slot, nDraw::Texture* texture) { bindObject(slot, texture); }
