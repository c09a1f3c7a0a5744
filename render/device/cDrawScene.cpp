// The draw context's clears and scene branches, in their least forms: what
// the camera system needs to open its viewports' branches and clear what
// they leave uncovered.
#include "render/device/cDraw.h"

namespace {

constexpr u32 VIEWPORT_OVERLAY = 8;
constexpr u32 VIEWPORT_COMMON = 9;
constexpr u32 SCENE_TARGET_CLEAR = 12;
constexpr u32 SCENE_TARGET_AFTER_CLEAR = 1;

}  // namespace

void cDraw::clear(u32 flags, const f32 (&)[4], f32, u32) { mClears.push_back({flags, currentViewport()}); }

void cDraw::clearScene(nDraw::Scene*, u32 colour, bool always) {
    const u32 viewport = getViewportNumber();
    if (viewport == VIEWPORT_OVERLAY || viewport == VIEWPORT_COMMON) return;
    setSceneTarget(SCENE_TARGET_CLEAR, true);
    setBasePriority(0);
    const f32 floats[4] = {static_cast<f32>(colour & 0xFF) / 255.0f, static_cast<f32>(colour >> 8 & 0xFF) / 255.0f,
                           static_cast<f32>(colour >> 16 & 0xFF) / 255.0f, static_cast<f32>(colour >> 24) / 255.0f};
    const bool opaque = floats[3] > 0.0f;
    if (opaque || always) clear(always ? (opaque ? 63 : 48) : 15, floats, 1.0f, 0);
    setSceneTarget(SCENE_TARGET_AFTER_CLEAR, true);
}

void cDraw::beginSceneBranch(nDraw::Scene* scene, u16 passMask, const char* name) {
    beginBranch(passMask, name);
    setScene(scene);
}
