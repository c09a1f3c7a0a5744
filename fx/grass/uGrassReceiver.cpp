#include "fx/grass/uGrassReceiver.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/grass/sGrass.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uGrassReceiver, cUnit, 0);

namespace {

// Shown fields only: flag bit 0x4000 of the unit's flag word.
constexpr u32 SHOWN_FLAG = 0x4000;
constexpr u32 POINT_MAP_DRAW_MODES = 0x4 | 0x100;

}  // namespace

bool uGrassField::isPointMapCandidate() const {
    const u32 state = getBeFlag();
    return (state == BE_NEW || state == BE_ALIVE) && (getFlags() & SHOWN_FLAG) != 0;
}

uGrassReceiver::uGrassReceiver() {
    if (sGrass* grass = sGrass::getInstance()) grass->acquireTargets();
    setDrawMode(DEFAULT_DRAW_MODE);
}

uGrassReceiver::~uGrassReceiver() {
    if (sGrass* grass = sGrass::getInstance()) grass->releaseTargets();
}

void uGrassReceiver::checkActive() {
    mActive = false;
    const sGrass* grass = sGrass::getInstance();
    if (grass == nullptr) return;
    for (u32 i = 0; i < grass->getGrassNum(); ++i) {
        const uGrassField* field = grass->getGrass(i);
        if (field != nullptr && field->isPointMapCandidate() && (field->getDrawMode() & POINT_MAP_DRAW_MODES) != 0 &&
            field->wantsPointMap()) {
            mActive = true;
            return;
        }
    }
}

void uGrassReceiver::draw(cDraw& draw) {
    if (mActive && (draw.getPassMask() & getDrawMode() & 1) != 0) drawPointMap(draw);
}

void uGrassReceiver::drawPointMap(cDraw& draw) {
    sGrass* grass = sGrass::getInstance();
    if (grass == nullptr || grass->mpTarget == nullptr || grass->mpDepthTarget == nullptr) return;
    nDraw::Texture* target = grass->mpTarget;
    const cDraw::Rect viewport{0, 0, s32(target->getWidth()), s32(target->getHeight())};
    draw.setSceneTarget(0, false);
    draw.beginBranch(BRANCH_PRIORITY, "draw point map");
    draw.setSceneTarget(0, false);
    f32 view[16], projection[16];
    std::memcpy(view, draw.getViewMatrix(), sizeof view);
    std::memcpy(projection, draw.getProjectionMatrix(), sizeof projection);
    draw.setCamera(view, projection, viewport, TARGET_DISTANCE);
    draw.setRenderTarget(target->getRenderTargetView(0), grass->mpDepthTarget->getDepthStencilView(0), 0);
    static const f32 ZERO[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(0x3f, ZERO, 1.0f, 0);
    draw.setStatePreset(3);
    f32 constants[24] = {};
    grass->writePointMapConstants(constants, draw.getViewportNumber());
    draw.setConstants(BLOCK_POINT_MAP, constants, 24);
    for (u32 i = 0; i < grass->getGrassNum(); ++i) {
        uGrassField* field = grass->getGrass(i);
        if (field != nullptr && field->isPointMapCandidate() && field->wantsPointMap()) field->drawPointMap(draw);
    }
    draw.endBranch();
}
