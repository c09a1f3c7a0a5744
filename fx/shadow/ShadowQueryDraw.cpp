// The occlusion-query draws of the managed shadows: the shape a shadow
// reaches with, tested against the scene's depth; the results are read
// back frames later by the priority states.
#include "fx/light/cLightDrawHandler.h"
#include "fx/light/cLightVolume.h"
#include "fx/shadow/cShadowPriorityState.h"
#include "fx/shadow/uShadow.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawQuery.h"
#include "render/objects/DrawScene.h"

namespace {

// The shape's world matrix, transposed: three rows of four.
constexpr u32 kShadowQueryObjectSlot = 381;
constexpr u32 kShadowQueryTarget = 14;
constexpr u32 kShadowQueryDeferredTarget = 6;
constexpr u32 kShadowQueryDeferredFlags = 0x4002;
constexpr u32 kShadowQueryPassBit = 1;

void writeShadowQueryWorld(cDraw& context, const KxMatrix44& m) {
    f32 rows[12];
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 4; ++c) rows[r * 4 + c] = m.m[c][r];
    }
    context.setConstants(kShadowQueryObjectSlot, rows, 12);
}

KxMatrix44 shadowQueryBoxWorld(const KxOBB& box) {
    KxMatrix44 m = box.coord;
    const f32 extent[3] = {box.extent.x, box.extent.y, box.extent.z};
    for (u32 i = 0; i < 3; ++i) {
        for (u32 c = 0; c < 3; ++c) m.m[i][c] *= extent[i];
    }
    return m;
}

}  // namespace

void sShadow::drawOcclusionQuery(cDraw& context, const uShadow* unit) const {
    if (!mManagementEnable || !mQueryEnable || unit == nullptr) return;
    if ((context.getPassMask() & kShadowQueryPassBit) == 0) return;
    const Node* node = findNode(unit);
    const u32 kind = unit->getKind();
    if (node == nullptr || (kind != uShadow::KIND_SPOT && kind != uShadow::KIND_POINT)) return;
    const u32 viewport = context.getViewportNumber();
    if (viewport >= VIEWPORT_NUM || node->mpState[viewport] == nullptr) return;
    node->mpState[viewport]->drawOcclusionQuery(context, *unit);
}

void cShadowPriorityState::drawOcclusionQuery(cDraw& context, const uShadow& unit) {
    if (mpQuery == nullptr || (mVisibleHistory & 1u) == 0 || (mIntersectNearPlaneHistory & 1u) != 0) return;
    const nDraw::Scene* scene = context.getScene();
    if (scene == nullptr) return;
    const bool deferred = (scene->mSceneFlags & kShadowQueryDeferredFlags) != 0;
    context.setSceneTarget(deferred ? kShadowQueryDeferredTarget : kShadowQueryTarget, false);
    context.setQueryDrawState();
    KxOBB box;
    const cLightVolume* volume = unit.getLightVolume();
    if (unit.getRangeOBB(box)) {
        writeShadowQueryWorld(context, shadowQueryBoxWorld(box));
        context.beginQuery(mpQuery);
        cBoxLightDrawHandler::drawUnitCube(context);
    } else if (volume != nullptr) {
        writeShadowQueryWorld(context, volume->getMatrix());
        context.beginQuery(mpQuery);
        volume->drawMesh(context);
    } else {
        return;
    }
    context.endQuery(mpQuery);
}
