#include "gui/object/cGUIObjTextureSet.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/layout/rGUI.h"
#include "gui/system/GUINumber.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(cGUIObjTextureSet, cGUIObjTexture, 0);

namespace {

constexpr u32 kHeaderBytes = 8;
constexpr u32 kRectBytes = 16;

}  // namespace

// A set keeps no vertices of its own: it never takes a range.
cGUIObjTextureSet::cGUIObjTextureSet() { cGUIObjTexture::clearDrawBuffer(); }

void cGUIObjTextureSet::buildPropertyList(KxPropertyList& list) {
    cGUIObjTexture::buildPropertyList(list);
    // These shape a single quad; a set's shape is its rectangles.
    for (const char* name : {"ControlPoint", "Size", "Reverse", "mTextureRect", "Tiling"}) {
        if (KxProperty* p = list.findByName(name)) p->mAttr |= KX_PROP_READONLY;
    }
}

void cGUIObjTextureSet::setExtraData(const void* data) {
    mRectCount = 0;
    mpRects = nullptr;
    mpSharedVertices = nullptr;
    mStripInside = false;
    if (mpLayout == nullptr || !mpLayout->containsData(data, kHeaderBytes)) return;
    u32 head[2];
    std::memcpy(head, data, sizeof(head));
    if (head[0] == 0 || !mpLayout->containsData(data, kHeaderBytes + u64{head[0]} * kRectBytes)) return;
    mRectCount = head[0];
    mFirstVertex = head[1];
    mpRects = static_cast<const u8*>(data) + kHeaderBytes;
    mpSharedVertices = mpLayout->getVertexBuffer();
    const u64 lastVertex = u64{mFirstVertex} + 6 * u64{mRectCount} - 2;
    mStripInside = lastVertex * sizeof(nGUI::QuadVertex) <= mpLayout->getVertexBlockSize();
}

cGUIObjTextureSet::SetRect cGUIObjTextureSet::getSetRect(u32 index) const {
    SetRect r{};
    if (index < mRectCount) std::memcpy(&r, mpRects + u64{index} * kRectBytes, sizeof(r));
    return r;
}

void cGUIObjTextureSet::setVertexColor(u32 colour) { mColours[TOP_LEFT] = colour; }

cGUIObj2D::Rect cGUIObjTextureSet::placedRect(u32 index, f32 scale) const {
    const SetRect s = getSetRect(index);
    const f32 flip = is3D() ? -1.0f : 1.0f;
    const Rect r{std::min(s.x0, s.x1), std::min(s.y0, s.y1) * flip, std::max(s.x0, s.x1), std::max(s.y0, s.y1) * flip};
    return nGUI::scaledRect(r, scale);
}

void cGUIObjTextureSet::getBoundingBox(nGUI::Box& box) {
    if (mRectCount == 0) {
        box[0] = box[1] = KxVector4{};
        return;
    }
    emptyBox(box);
    for (u32 i = 0; i < mRectCount; ++i) growByRect(box, placedRect(i, 1.0f));
}

void cGUIObjTextureSet::computeScissorRect() {
    nGUI::Box box;
    getBoundingBox(box);
    mScissorRect = nGUI::Draw::Rect{nGUI::truncateToS32(box[0].x), nGUI::truncateToS32(box[0].y),
                                    nGUI::truncateToS32(box[1].x), nGUI::truncateToS32(box[1].y)};
}

bool cGUIObjTextureSet::hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) {
    KxVector3 local;
    if (is3D() && !nGUI::rayPlanePoint(mWorld, ray, local)) return false;
    for (u32 i = 0; i < mRectCount; ++i) {
        const Rect r = placedRect(i, scale);
        if (is3D() ? nGUI::insideRect(r, local) : nGUI::hitQuad(mWorld, r, point)) return true;
    }
    return false;
}

void cGUIObjTextureSet::draw(nGUI::Draw& draw) {
    if (mpSharedVertices == nullptr || !mStripInside || !beginTextured(draw)) {
        finishMask(draw);
        return;
    }
    constexpr f32 kByte = 1.0f / 255.0f;
    const u32 c = mColours[TOP_LEFT];
    draw.pushColor(nGUI::Draw::Color{f32(c & 0xFF) * kByte, f32((c >> 8) & 0xFF) * kByte, f32((c >> 16) & 0xFF) * kByte,
                                     f32(c >> 24) * kByte},
                   nGUI::Draw::Color{});
    draw.setVertexBuffer(mpSharedVertices, 0);
    if (cDraw* context = draw.getContext()) {
        context->setTopology(nGUI::TOPOLOGY_STRIP);
        context->beginDraw();
        context->drawVertices(6 * mRectCount - 2, mFirstVertex);
        context->endDraw();
    }
    draw.setVertexBuffer(nullptr, 0);
    draw.popColor();
    finishMask(draw);
}
