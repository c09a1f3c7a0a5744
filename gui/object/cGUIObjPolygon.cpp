#include "gui/object/cGUIObjPolygon.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cGUIObjPolygon, cGUIObj2D, 0);

namespace {

bool stencilSuspended(const nGUI::Draw& draw) { return (draw.getFlags() & nGUI::Draw::FLAG_STENCIL_UNIT) != 0; }

}  // namespace

cGUIObjPolygon::cGUIObjPolygon() { mFlags |= FLAG_DRAWABLE; }

cGUIObjPolygon::~cGUIObjPolygon() { cGUIObjPolygon::clearDrawBuffer(); }

void cGUIObjPolygon::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObjPolygon;
    cGUIObj2D::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getBlendState, &S::setBlendState>(this, "BlendState", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getSize, &S::setSize>(this, "Size", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&S::getReverse, &S::setReverse>(this, "Reverse", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getMask, &S::setMask>(this, "Mask", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getScissorSize, &S::setScissorSize>(this, "ScissorSize", KX_PROP_TYPE_SIZE));
    list.add(KxProperty::accessor<&S::getCorner<TOP_LEFT>, &S::setCorner<TOP_LEFT>>(this, "VertexColorLT",
                                                                                    KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getCorner<TOP_RIGHT>, &S::setCorner<TOP_RIGHT>>(this, "VertexColorRT",
                                                                                      KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getCorner<BOTTOM_LEFT>, &S::setCorner<BOTTOM_LEFT>>(this, "VertexColorLB",
                                                                                          KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getCorner<BOTTOM_RIGHT>, &S::setCorner<BOTTOM_RIGHT>>(this, "VertexColorRB",
                                                                                            KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getCorner<TOP_LEFT>, &S::setPair<TOP_LEFT, TOP_RIGHT>>(this, "VertexColorUp",
                                                                                            KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getCorner<BOTTOM_LEFT>, &S::setPair<BOTTOM_LEFT, BOTTOM_RIGHT>>(
        this, "VertexColorDown", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getCorner<TOP_LEFT>, &S::setPair<TOP_LEFT, BOTTOM_LEFT>>(
        this, "VertexColorLeft", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getCorner<TOP_RIGHT>, &S::setPair<TOP_RIGHT, BOTTOM_RIGHT>>(
        this, "VertexColorRight", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getVertexColor, &S::setVertexColor>(this, "VertexColor", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getVertexAlpha, &S::setVertexAlpha>(this, "VertexAlpha", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&S::getVertexColor, &S::setVertexRGB>(this, "VertexRGB", KX_PROP_TYPE_COLOR));
}

// ---- Properties ----

void cGUIObjPolygon::setReverse(bool on) {
    if (getReverse() == on) return;
    mWord = on ? (mWord | REVERSE) : (mWord & ~REVERSE);
    invalidateVertices();
}

void cGUIObjPolygon::setScissorSize(KxSize size) {
    if (size == mScissorSize) return;
    mScissorSize = size;
    mPolygonFlags |= SCISSOR_DIRTY;
}

void cGUIObjPolygon::setSize(KxVector2 size) {
    if (size.x == mSize.x && size.y == mSize.y) return;
    mSize = size;
    invalidateVertices();
}

void cGUIObjPolygon::updateDrawable() {
    bool visible = false;
    for (u32 c : mColours) visible = visible || (c >> 24) != 0;
    setDrawable(visible);
}

void cGUIObjPolygon::setVertexColorAt(u32 colour, u32 corner) {
    if (corner > 3 || colour == mColours[corner]) return;
    mColours[corner] = colour;
    updateDrawable();
    invalidateVertices();
}

void cGUIObjPolygon::setVertexColor(u32 colour) {
    if (colour == mColours[TOP_LEFT]) return;
    for (u32& c : mColours) c = colour;
    updateDrawable();
    invalidateVertices();
}

void cGUIObjPolygon::setVertexAlpha(u8 alpha) {
    if (alpha == getVertexAlpha()) return;
    for (u32& c : mColours) c = (c & 0xFFFFFF) | u32(alpha) << 24;
    updateDrawable();
    invalidateVertices();
}

void cGUIObjPolygon::setVertexRGB(u32 colour) {
    if ((colour & 0xFFFFFF) == (mColours[TOP_LEFT] & 0xFFFFFF)) return;
    for (u32& c : mColours) c = (c & 0xFF000000u) | (colour & 0xFFFFFF);
    updateDrawable();
    invalidateVertices();
}

// ---- Buffers ----

void cGUIObjPolygon::invalidateRange(sGUI::Range& range) {
    const sGUI* gui = sGUI::getInstance();
    if (gui == nullptr || !range.isAllocated()) return;
    range.mWord = (range.mWord & ~sGUI::Range::SET_MASK) | gui->getCreatedSetMask() << sGUI::Range::SET_SHIFT;
}

void cGUIObjPolygon::invalidateVertices() { invalidateRange(mRange); }

void cGUIObjPolygon::clearDrawBuffer() {
    sGUI* gui = sGUI::getInstance();
    if (gui != nullptr && mRange.isAllocated()) gui->freeVertexRange(&mRange);
}

void cGUIObjPolygon::reset() {
    if (hasFlag(FLAG_RESET_BUFFERS)) clearDrawBuffer();
}

// ---- Geometry ----

void cGUIObjPolygon::buildQuad(nGUI::QuadVertex (&out)[4]) const {
    Rect r;
    getRect(r, mSize.x, mSize.y);
    nGUI::writeQuad(out, r, mColours, nullptr, getReverse());
}

void cGUIObjPolygon::updateWorldMatrix(const KxMatrix44& parent) {
    cGUIObj2D::updateWorldMatrix(parent);
    mPolygonFlags |= SCISSOR_DIRTY;
}

void cGUIObjPolygon::computeScissorRect() {
    mScissorRect = getScreenRect(f32(mScissorSize.width), f32(mScissorSize.height));
}

void cGUIObjPolygon::getBoundingBox(nGUI::Box& box) {
    Rect r;
    getRect(r, mSize.x, mSize.y);
    emptyBox(box);
    growByRect(box, r);
}

void cGUIObjPolygon::getMaskBoundingBox(nGUI::Box& box) {
    if (is3D() || !isLayerMask(getMask())) {
        pointBox(box);
        return;
    }
    Rect r;
    getRect(r, f32(mScissorSize.width), f32(mScissorSize.height));
    emptyBox(box);
    growByRect(box, r);
}

cGUIObj2D::Rect cGUIObjPolygon::hitRect(f32 scale) const {
    Rect r;
    getRect(r, mSize.x, mSize.y);
    return nGUI::scaledRect(r, scale);
}

bool cGUIObjPolygon::hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) {
    if (!is3D()) return nGUI::hitQuad(mWorld, hitRect(scale), point);
    KxVector3 local;
    return nGUI::rayPlanePoint(mWorld, ray, local) && nGUI::insideRect(hitRect(scale), local);
}

// ---- Drawing ----

void cGUIObjPolygon::setWorld(nGUI::Draw& draw) const {
    if (is3D()) {
        draw.setWorldMatrix3D(mWorld);
    } else {
        draw.setWorldMatrix(mWorld);
    }
}

void cGUIObjPolygon::finishMask(nGUI::Draw& draw) const {
    const u32 mask = getMask();
    if (isLayerMask(mask)) draw.beginMaskTest();
    if (isStencilMask(mask) && !stencilSuspended(draw)) draw.beginStencilTest();
}

void cGUIObjPolygon::beginDraw(nGUI::Draw& draw) {
    if ((mPolygonFlags & SCISSOR_DIRTY) != 0) {
        computeScissorRect();
        mPolygonFlags &= ~SCISSOR_DIRTY;
    }
    const u32 mask = getMask();
    if (!is3D() && isLayerMask(mask)) {
        mPolygonFlags = draw.isScissorOn() ? (mPolygonFlags | SCISSOR_WAS_ON) : (mPolygonFlags & ~SCISSOR_WAS_ON);
        draw.setScissorEnabled(true);
        mSavedScissorRect = draw.getScissorRect();
        nGUI::Draw::Rect r = mScissorRect;
        const nGUI::Draw::Rect& c = mSavedScissorRect;
        if (c.mRight != c.mLeft && c.mBottom != c.mTop) {
            r = nGUI::Draw::Rect{std::min(r.mLeft, c.mLeft), std::min(r.mTop, c.mTop), std::max(r.mRight, c.mRight),
                                 std::max(r.mBottom, c.mBottom)};
        }
        draw.setScissorRect(r);
    }
    if (isLayerMask(mask)) draw.pushMaskLayer(mask);
    if (isStencilMask(mask) && !stencilSuspended(draw)) draw.pushStencilMask(mask);
}

void cGUIObjPolygon::endDraw(nGUI::Draw& draw) {
    const u32 mask = getMask();
    if (isLayerMask(mask)) draw.popMaskLayer();
    if (isStencilMask(mask) && !stencilSuspended(draw)) draw.popStencilMask();
    if (!is3D() && isLayerMask(mask)) {
        draw.setScissorEnabled((mPolygonFlags & SCISSOR_WAS_ON) != 0);
        draw.setScissorRect(mSavedScissorRect);
    }
}

void cGUIObjPolygon::draw(nGUI::Draw& draw) {
    sGUI* gui = sGUI::getInstance();
    // Without a range this frame only the mask switches; the next draw tries again.
    if (gui == nullptr || (!mRange.isAllocated() && !gui->allocVertexRange(&mRange, nGUI::QUAD_BYTES))) {
        finishMask(draw);
        return;
    }
    setWorld(draw);
    draw.setBlendState(getBlendState());
    draw.setShaderMode(0);
    if (nGUI::isStale(*gui, mRange)) {
        if (void* target = nGUI::lockedVertices(*gui, mRange)) {
            nGUI::QuadVertex quad[4];
            buildQuad(quad);
            std::memcpy(target, quad, sizeof(quad));
            nGUI::markWritten(*gui, mRange);
        }
    }
    nGUI::drawRange(draw, *gui, mRange, 4, nullptr, 0);
    finishMask(draw);
}
