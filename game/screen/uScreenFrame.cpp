#include "game/screen/uScreenFrame.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/camera/sAppCamera.h"
#include "game/screen/ScreenQuads.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS(uScreenFrame, uAppUnit, 0);

namespace {

// The screen pass (kind 23): the frame's corners are pixels of viewport 0.
constexpr u32 kPrimitiveMode = 2;

}  // namespace

uScreenFrame::uScreenFrame() { resetCorners(); }

void uScreenFrame::buildPropertyList(KxPropertyList& list) {
    static constexpr const char* kNames[4] = {"pos0", "pos1", "pos2", "pos3"};
    for (u32 k = 0; k < 4; ++k) list.add(KxProperty::field(this, kNames[k], KX_PROP_TYPE_FLOAT3, &mQuads[0][k].mPos));
    uAppUnit::buildPropertyList(list);
}

void uScreenFrame::resetCorners() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    for (u32 q = 0; q < 2; ++q) {
        for (u32 k = 0; k < 4; ++k) {
            Corner& corner = mQuads[q][k];
            const s32* point = cameras != nullptr ? cameras->mScreenFramePoints[q * 4 + k] : nullptr;
            corner.mPos = {point != nullptr ? f32(point[0]) : 0.0f, point != nullptr ? f32(point[1]) : 0.0f, 0.0f, 0.0f};
            corner.mColor = BLACK;
            corner.mScale = 1.0f;
        }
    }
    mFrameSet = true;
}

void uScreenFrame::init() {
    setDrawView(VIEW_OVERLAY);
    setDrawMode(1);
    resetCorners();
}

void uScreenFrame::move() { resetCorners(); }

void uScreenFrame::draw(cDraw& draw) {
    if (!mShown) return;
    for (const auto& quad : mQuads) {
        if ((quad[3].mColor >> 24) != 0) drawQuad(draw, quad);
    }
}

void uScreenFrame::drawQuad(cDraw& draw, const Corner (&quad)[4]) {
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginScreenPrimitive(draw, kPrimitiveMode, this) : nullptr;
    if (prim == nullptr) return;
    const u32 color = quad[3].mColor;
    nScreenQuad::Corner corners[4];
    for (u32 k = 0; k < 4; ++k) corners[k] = {quad[k].mPos, color};
    nScreenQuad::addQuad(*prim, corners, primitiveSortKey(*prim, primitiveDepthKey(*prim, quad[0].mPos)));
}
