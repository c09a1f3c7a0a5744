#include "gui/object/cGUIObjScissorMask.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/system/GUINumber.h"

KX_DEFINE_CLASS(cGUIObjScissorMask, cGUIObj2D, 0);

void cGUIObjScissorMask::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObjScissorMask;
    cGUIObj2D::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getEnable, &S::setEnable>(this, "Enable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getSize, &S::setSize>(this, "Size", KX_PROP_TYPE_SIZE));
}

void cGUIObjScissorMask::setSize(KxSize size) {
    if (size == mSize) return;
    mSize = size;
    mScissorFlags |= SCISSOR_RECT_DIRTY;
}

void cGUIObjScissorMask::updateWorldMatrix(const KxMatrix44& parent) {
    cGUIObj2D::updateWorldMatrix(parent);
    mScissorFlags |= SCISSOR_RECT_DIRTY;
}

nGUI::Draw::Rect cGUIObjScissorMask::clipToCurrent(const nGUI::Draw::Rect& own, const nGUI::Draw::Rect& c) {
    nGUI::Draw::Rect r = own;
    if (c.mRight == c.mLeft || c.mBottom == c.mTop) return r;
    r.mLeft = std::max(r.mLeft, c.mLeft);
    r.mTop = std::max(r.mTop, c.mTop);
    r.mRight = std::min(r.mRight, c.mRight);
    r.mBottom = std::min(r.mBottom, c.mBottom);
    if (r.mLeft > r.mRight) r.mLeft = r.mRight = 0;
    if (r.mTop > r.mBottom) r.mTop = r.mBottom = 0;
    return r;
}

void cGUIObjScissorMask::beginDraw(nGUI::Draw& draw) {
    if ((mScissorFlags & SCISSOR_RECT_DIRTY) != 0) {
        computeRect();
        mScissorFlags &= ~SCISSOR_RECT_DIRTY;
    }
    if (!getEnable()) return;
    mScissorFlags = draw.isScissorOn() ? (mScissorFlags | SCISSOR_WAS_ON) : (mScissorFlags & ~SCISSOR_WAS_ON);
    draw.setScissorEnabled(true);
    mSavedRect = draw.getScissorRect();
    draw.setScissorRect(clipToCurrent(mRect, mSavedRect));
}

void cGUIObjScissorMask::endDraw(nGUI::Draw& draw) {
    if (!getEnable()) return;
    draw.setScissorEnabled((mScissorFlags & SCISSOR_WAS_ON) != 0);
    draw.setScissorRect(mSavedRect);
}

bool cGUIObjScissorMask::hitTest(const KxVector3& point, f32 scale, const nGUI::Ray*) {
    if (is3D()) return false;
    computeRect();
    nGUI::Draw::Rect r = mRect;
    // In 64 bits: a saturated rectangle's width does not fit 32.
    const f32 w = f32(s64{r.mRight} - r.mLeft), h = f32(s64{r.mBottom} - r.mTop);
    const s64 dx = nGUI::truncateToS32((w * scale - w) * 0.5f), dy = nGUI::truncateToS32((h * scale - h) * 0.5f);
    const s64 x = nGUI::truncateToS32(point.x), y = nGUI::truncateToS32(point.y);
    return x >= r.mLeft - dx && x <= r.mRight + dx && y >= r.mTop - dy && y <= r.mBottom + dy;
}
