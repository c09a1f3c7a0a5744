// The camera system's drawing: each viewport's scene branch with its units,
// its sub-scenes in extra scene targets, and the clears of the screen parts
// that no viewport covers.
#include <cmath>
#include <cstring>

#include "app/unit/sUnit.h"
#include "core/math/KxCrc32.h"
#include "render/camera/sCamera.h"
#include "render/camera/sOccluder.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/scene/sScene.h"
#include "render/texture/rSceneTexture.h"

namespace {

constexpr u32 SLOT_PREVIOUS_CAMERA = 379;
constexpr u32 PREVIOUS_CAMERA_WORDS = 48;
constexpr u32 CLEAR_ALL = 15;

cDraw::Rect rectOf(const KxRect& r) { return {r.left, r.top, r.right, r.bottom}; }

void copyMatrix(f32 (&out)[16], const KxMatrix44& m) { std::memcpy(out, m.m, sizeof(out)); }

KxMatrix44 lerp(const KxMatrix44& previous, const KxMatrix44& current, f32 b) {
    KxMatrix44 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out.m[r][c] = b * previous.m[r][c] + (1.0f - b) * current.m[r][c];
    }
    return out;
}

// The CRC-32 register over the region's 16 bytes, without final inversion.
u64 regionKey(const KxRect& region) {
    u8 bytes[16];
    const s32 edges[4] = {region.left, region.top, region.right, region.bottom};
    std::memcpy(bytes, edges, sizeof(bytes));
    u32 crc = 0xFFFFFFFFu;
    for (const u8 byte : bytes) crc = kxCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace

bool sCamera::Viewport::setupCamera(cDraw& context) {
    if (!mVisible) return false;
    updateRegion();
    const sCamera& cameras = *mpOwner;
    const KxRect& region = mMode == MODE_VIRTUAL ? cameras.mScreenRect : mRegion;
    const f32 blend = cameras.mPrevBlend;
    KxMatrix44 view = blend > 0.0f ? lerp(mPrevView, mView, blend) : mView;
    KxMatrix44 projection = blend > 0.0f ? lerp(mPrevProjection, mProjection, blend) : mProjection;
    const s32 width = region.right - region.left;
    const s32 height = region.bottom - region.top;
    // A region of zero width or height keeps the shift of the last one.
    if (width != 0 && height != 0) {
        mLastShift[0] = 2.0f * cameras.mSubPixelOffset.x / static_cast<f32>(width);
        mLastShift[1] = 2.0f * cameras.mSubPixelOffset.y / static_cast<f32>(height);
    }
    KxMatrix44 shift = KxMatrix44::identity();
    shift.m[3][0] = mLastShift[0];
    shift.m[3][1] = mLastShift[1];
    projection = projection * shift;
    const uCamera* camera = getCamera();
    const f32 distance =
        camera != nullptr ? (camera->mCameraPos - camera->mTargetPos).length() : DEFAULT_TARGET_DISTANCE;
    f32 viewWords[16];
    f32 projectionWords[16];
    copyMatrix(viewWords, view);
    copyMatrix(projectionWords, projection);
    context.setCamera(viewWords, projectionWords, rectOf(region), distance);
    // The viewport's tone map (the scale the scene's encoded targets are
    // written and read with) and fog, before the scene branch records its
    // clears and compositions.
    if (sScene* scene = sScene::getInstance()) {
        scene->applyToneMap(context);
        scene->applyFog(context, 1);
    }
    if (mpViewportSetupHook != nullptr) mpViewportSetupHook(context);
    writePreviousCameraBlock(context);
    return true;
}

void sCamera::Viewport::writePreviousCameraBlock(cDraw& context) const {
    f32 words[PREVIOUS_CAMERA_WORDS];
    const KxMatrix44 previousViewProjection = mPrevView * mPrevProjection;
    std::memcpy(words, previousViewProjection.m, 64);
    std::memcpy(words + 16, mPrevView.m, 64);
    std::memcpy(words + 32, mPrevProjection.m, 64);
    context.setConstants(SLOT_PREVIOUS_CAMERA, words, PREVIOUS_CAMERA_WORDS);
}

void sCamera::draw(cDraw& context, nDraw::Scene* scene, u32 display) {
    if (scene != nullptr) scene->mClearColor = mBGColor;
    if (sOccluder* occluders = sOccluder::getInstance()) occluders->beginPass();
    for (u32 i = 0; i < VIEWPORT_NUM; ++i) {
        const Viewport& viewport = mViewport[i];
        if (!viewport.mVisible || viewport.mSubScene || viewport.mDisplay != display) continue;
        drawViewport(context, scene, i);
    }
}

void sCamera::drawViewport(cDraw& context, nDraw::Scene* scene, u32 index) {
    Viewport& viewport = mViewport[index];
    context.setSceneTarget(0, true);
    context.setBasePriority(viewport.mPriority);
    context.setViewportNumber(index);
    if (!viewport.setupCamera(context)) return;
    context.setRegionKey(regionKey(viewport.mRegion));
    rSceneTexture* texture = viewport.mpSceneTexture;
    nDraw::Scene* target = texture != nullptr ? texture->getScene() : scene;
    context.beginSceneBranch(target, 1, texture != nullptr ? "" : "Scene", drawsOverEarlierViewport(index));
    sUnit* units = sUnit::getInstance();
    if (units != nullptr) units->draw(context);
    for (const u8 sub : viewport.mSubSceneViewport) {
        if (sub >= VIEWPORT_NUM || !mViewport[sub].mVisible || !mViewport[sub].mSubScene) continue;
        drawSubScene(context, scene, index, sub);
    }
    context.endBranch();
}

// Main viewports of one display and scene clear the same main target and copy
// it over the final picture, their branches running in priority order: where
// two overlap, only the first may clear the colour, or the last would wipe
// what the others drew (the stage under the GUI viewport).
bool sCamera::drawsOverEarlierViewport(u32 index) const {
    const Viewport& viewport = mViewport[index];
    const KxRect& region = viewport.mRegion;
    for (const Viewport& other : mViewport) {
        if (&other == &viewport || !other.mVisible || other.mSubScene) continue;
        if (other.mDisplay != viewport.mDisplay || other.mpSceneTexture != viewport.mpSceneTexture) continue;
        const KxRect& area = other.mRegion;
        const bool overlaps = area.left < region.right && region.left < area.right && area.top < region.bottom &&
                              region.top < area.bottom;
        if (overlaps && other.mPriority < viewport.mPriority) return true;
    }
    return false;
}

void sCamera::openSubSceneBranch(cDraw& context, u32 sub) {
    const Viewport& viewport = mViewport[sub];
    context.setSceneTarget(viewport.mSubScenePass, true);
    context.setBasePriority(viewport.mSubScenePriority);
    context.beginBranch(1, "SubScene");
    context.setViewportNumber(sub);
    context.setSceneTarget(0, true);
    context.setBasePriority(viewport.mPriority);
}

void sCamera::drawSubScene(cDraw& context, nDraw::Scene* scene, u32 main, u32 sub) {
    Viewport& viewport = mViewport[sub];
    openSubSceneBranch(context, sub);
    const bool drawn = viewport.setupCamera(context);
    if (drawn) {
        context.clearScene(scene, viewport.mSubSceneClearColor, viewport.mSubSceneZClear);
        if (sUnit* units = sUnit::getInstance()) units->draw(context);
    }
    context.endBranch();
    if (!drawn) return;
    // Hands the main camera back to the units that follow.
    openSubSceneBranch(context, sub);
    mViewport[main].setupCamera(context);
    context.endBranch();
}

u32 sCamera::collectBlankRects(const KxRect& rect, KxRect* out, u32 capacity) const {
    KxRect lists[2][BLANK_LIST_SIZE];
    u32 counts[2] = {1, 0};
    lists[0][0] = rect;
    u32 current = 0;
    for (const Viewport& viewport : mViewport) {
        if (!viewport.mVisible || viewport.mpSceneTexture != nullptr) continue;
        const u32 next = current ^ 1;
        counts[next] = 0;
        bool full = false;
        for (u32 k = 0; k < counts[current]; ++k) {
            KxRect pieces[4];
            const int count = lists[current][k].subtract(viewport.mRegion, pieces);
            if (counts[next] + static_cast<u32>(count) > BLANK_LIST_SIZE) {
                full = true;
                break;
            }
            for (int p = 0; p < count; ++p) lists[next][counts[next]++] = pieces[p];
        }
        // A full list stops the subtraction with the pieces found so far.
        if (full) break;
        current = next;
    }
    u32 written = 0;
    for (u32 k = 0; k < counts[current] && written < capacity; ++k) {
        const KxRect& r = lists[current][k];
        if (r.right != r.left && r.bottom != r.top) out[written++] = r;
    }
    return written;
}

void sCamera::drawBlank(cDraw& context, const KxRect& rect) {
    KxRect pieces[BLANK_LIST_SIZE];
    const u32 count = collectBlankRects(rect, pieces, BLANK_LIST_SIZE);
    const f32 colour[4] = {static_cast<f32>(mBlankColor & 0xFF) / 255.0f,
                           static_cast<f32>(mBlankColor >> 8 & 0xFF) / 255.0f,
                           static_cast<f32>(mBlankColor >> 16 & 0xFF) / 255.0f,
                           static_cast<f32>(mBlankColor >> 24) / 255.0f};
    for (u32 i = 0; i < count; ++i) {
        context.setViewport(rectOf(pieces[i]));
        context.clear(CLEAR_ALL, colour, 1.0f, 0);
    }
}
