#include "gui/object/GUIQuad.h"

#include <algorithm>
#include <cmath>

#include "geometry/shape/KxMatrixOps.h"
#include "gui/draw/GUIDraw.h"
#include "render/device/cDraw.h"

namespace nGUI {

namespace {

KxVector3 transformed(const KxMatrix44& w, f32 x, f32 y) {
    return KxVector3{x * w.m[0][0] + y * w.m[1][0] + w.m[3][0], x * w.m[0][1] + y * w.m[1][1] + w.m[3][1],
                     x * w.m[0][2] + y * w.m[1][2] + w.m[3][2], 0.0f};
}

}  // namespace

void writeQuad(QuadVertex* out, const cGUIObj2D::Rect& r, const u32 (&colours)[4], const TexRect* uv,
               bool reverse) {
    const TexRect t = uv != nullptr ? *uv : TexRect{};
    const QuadVertex corners[4] = {{r.mLeft, r.mTop, 0.0f, colours[0], t.mLeft, t.mTop},
                                   {r.mRight, r.mTop, 0.0f, colours[1], t.mRight, t.mTop},
                                   {r.mLeft, r.mBottom, 0.0f, colours[2], t.mLeft, t.mBottom},
                                   {r.mRight, r.mBottom, 0.0f, colours[3], t.mRight, t.mBottom}};
    static constexpr u32 kOrder[2][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}};
    for (u32 i = 0; i < 4; ++i) {
        out[i] = corners[kOrder[reverse ? 1 : 0][i]];
        // Untextured quads leave the coordinates as they were.
        if (uv == nullptr) out[i].u = out[i].v = 0.0f;
    }
}

cGUIObj2D::Rect scaledRect(const cGUIObj2D::Rect& r, f32 scale) {
    const f32 w = r.mRight - r.mLeft, h = r.mBottom - r.mTop;
    const f32 dx = (w * scale - w) * 0.5f, dy = (h * scale - h) * 0.5f;
    return cGUIObj2D::Rect{r.mLeft - dx, r.mTop - dy, r.mRight + dx, r.mBottom + dy};
}

bool hitQuad(const KxMatrix44& world, const cGUIObj2D::Rect& r, const KxVector3& point) {
    const KxVector3 corners[4] = {transformed(world, r.mLeft, r.mTop), transformed(world, r.mLeft, r.mBottom),
                                  transformed(world, r.mRight, r.mBottom), transformed(world, r.mRight, r.mTop)};
    f32 sum = 0.0f;
    for (u32 k = 0; k < 4; ++k) {
        const KxVector3 edge = corners[(k + 1) % 4] - corners[k];
        if (edge.dot(edge) == 0.0f) return false;
        const f32 d = (point - corners[k]).dot(edge);
        if (d < 0.0f) return false;
        sum += d;
    }
    return sum > cGUIObject::EPSILON;
}

bool rayPlanePoint(const KxMatrix44& world, const Ray* ray, KxVector3& local) {
    if (ray == nullptr) return false;
    const KxMatrix44 inverse = kxInverseOrIdentity(world);
    const KxVector3 origin = kxTransformPoint(KxVector3{ray->mOrigin.x, ray->mOrigin.y, ray->mOrigin.z, 0.0f}, inverse);
    const KxVector3 direction =
        kxTransformDirection(KxVector3{ray->mDirection.x, ray->mDirection.y, ray->mDirection.z, 0.0f}, inverse)
            .normalized();
    const KxVector3 normal{0.0f, 0.0f, 1.0f, 0.0f};
    const f32 along = direction.dot(normal);
    if (std::fabs(along) < cGUIObject::EPSILON) return false;
    local = origin + direction * (-origin.dot(normal) / along);
    return true;
}

bool insideRect(const cGUIObj2D::Rect& r, const KxVector3& p) {
    const f32 x0 = std::min(r.mLeft, r.mRight), x1 = std::max(r.mLeft, r.mRight);
    const f32 y0 = std::min(r.mTop, r.mBottom), y1 = std::max(r.mTop, r.mBottom);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

bool isStale(const sGUI& gui, const sGUI::Range& range) { return (range.getSetMask() & gui.getCurrentSetBit()) != 0; }

void markWritten(const sGUI& gui, sGUI::Range& range) {
    range.mWord &= ~(gui.getCurrentSetBit() << sGUI::Range::SET_SHIFT);
}

void* lockedVertices(const sGUI& gui, const sGUI::Range& range) {
    u8* base = static_cast<u8*>(gui.getLockedVertices());
    return base != nullptr && range.isAllocated() ? base + range.mOffset : nullptr;
}

void* lockedIndices(const sGUI& gui, const sGUI::Range& range) {
    u8* base = static_cast<u8*>(gui.getLockedIndices());
    return base != nullptr && range.isAllocated() ? base + range.mOffset : nullptr;
}

void drawRange(Draw& draw, const sGUI& gui, const sGUI::Range& vertices, u32 vertexCount, const sGUI::Range* indices,
               u32 indexCount) {
    draw.setVertexBuffer(gui.getCurrentVertexBuffer(), vertices.mOffset);
    cDraw* context = draw.getContext();
    if (context == nullptr) return;
    if (indices != nullptr) context->setIndexBuffer(gui.getCurrentIndexBuffer());
    context->setTopology(TOPOLOGY_STRIP);
    context->beginDraw();
    if (indices != nullptr) {
        context->drawIndices(indexCount, indices->mOffset / sizeof(u16), 0);
    } else {
        context->drawVertices(vertexCount, 0);
    }
    context->endDraw();
}

}  // namespace nGUI
