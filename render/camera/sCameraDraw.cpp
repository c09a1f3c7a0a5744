// The camera system's drawing: the viewports' scene branches and the blank
// parts of the screen.
#include "app/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/sOccluder.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"

bool sCamera::Viewport::setupCamera(cDraw&) {
    if (!mVisible) return false;
    updateRegion();
    return true;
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

void sCamera::drawViewport(cDraw& context, nDraw::Scene*, u32 index) {
    context.mViewIndex = static_cast<s32>(index);
    if (!mViewport[index].setupCamera(context)) return;
    if (sUnit* units = sUnit::getInstance()) units->draw(context);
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

void sCamera::drawBlank(cDraw&, const KxRect& rect) {
    KxRect pieces[BLANK_LIST_SIZE];
    collectBlankRects(rect, pieces, BLANK_LIST_SIZE);
}
