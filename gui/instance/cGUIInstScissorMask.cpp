#include "gui/instance/cGUIInstScissorMask.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/object/cGUIObjScissorMask.h"

KX_DEFINE_CLASS(cGUIInstScissorMask, cGUIInstNull, 0);

void cGUIInstScissorMask::buildPropertyList(KxPropertyList& list) {
    using S = cGUIInstScissorMask;
    cGUIInstNull::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getEnable, &S::setEnable>(this, "Enable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getSize, &S::setSize>(this, "Size", KX_PROP_TYPE_SIZE));
}

void cGUIInstScissorMask::setSize(KxSize size) {
    if (size == mSize) return;
    mSize = size;
    mScissorFlags |= SCISSOR_RECT_DIRTY;
}

void cGUIInstScissorMask::computeRect() {
    const f32 w = f32(mSize.width), h = f32(mSize.height);
    const f32 corners[4][2] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    s32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (u32 i = 0; i < 4; ++i) {
        const f32 (&c)[2] = corners[i];
        const s32 x = s32(c[0] * mWorld.m[0][0] + c[1] * mWorld.m[1][0] + mWorld.m[3][0]);
        const s32 y = s32(c[0] * mWorld.m[0][1] + c[1] * mWorld.m[1][1] + mWorld.m[3][1]);
        x0 = i == 0 ? x : std::min(x0, x);
        y0 = i == 0 ? y : std::min(y0, y);
        x1 = i == 0 ? x : std::max(x1, x);
        y1 = i == 0 ? y : std::max(y1, y);
    }
    mRect = nGUI::Draw::Rect{x0, y0, x1, y1};
}

void cGUIInstScissorMask::updateWorldMatrix(const KxMatrix44& parent) {
    const bool dirty = hasFlag(FLAG_TRANSFORM_DIRTY) || (mScissorFlags & SCISSOR_RECT_DIRTY) != 0;
    cGUIInstNull::updateWorldMatrix(parent);
    if (!dirty) return;
    computeRect();
    mScissorFlags &= ~SCISSOR_RECT_DIRTY;
}

void cGUIInstScissorMask::beginDraw(nGUI::Draw& draw) {
    if (!getEnable()) return;
    mScissorFlags = draw.isScissorOn() ? (mScissorFlags | SCISSOR_WAS_ON) : (mScissorFlags & ~SCISSOR_WAS_ON);
    draw.setScissorEnabled(true);
    mSavedRect = draw.getScissorRect();
    draw.setScissorRect(cGUIObjScissorMask::clipToCurrent(mRect, mSavedRect));
}

void cGUIInstScissorMask::endDraw(nGUI::Draw& draw) {
    if (!getEnable()) return;
    draw.setScissorEnabled((mScissorFlags & SCISSOR_WAS_ON) != 0);
    draw.setScissorRect(mSavedRect);
}

bool cGUIInstScissorMask::hitTest(const KxVector3& point, f32 scale, const PickRays*, const KxMatrix44*) {
    if (is3D()) return false;
    computeRect();
    nGUI::Draw::Rect r = mRect;
    if (scale != 1.0f) {
        const s32 dx = s32((f32(r.mRight - r.mLeft) * scale - f32(r.mRight - r.mLeft)) * 0.5f);
        const s32 dy = s32((f32(r.mBottom - r.mTop) * scale - f32(r.mBottom - r.mTop)) * 0.5f);
        r.mLeft -= dx;
        r.mRight += dx;
        r.mTop -= dy;
        r.mBottom += dy;
    }
    const s32 x = s32(point.x), y = s32(point.y);
    return x >= r.mLeft && x <= r.mRight && y >= r.mTop && y <= r.mBottom;
}
