#include "game/setqk/stage/LayoutRules.h"

#include "game/camera/uCameraModel.h"
#include "game/unit/sAppUnit.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/sCollisionSbcArrayBP.h"

namespace nLayoutRules {

cUnit* fileOwned(cUnit* unit, u32 line, u64 mask) {
    sAppUnit* units = sAppUnit::getInstance();
    if (unit != nullptr && units != nullptr && units->addUnit(line, unit, &mask)) return unit;
    kxDelete(unit);
    return nullptr;
}

cUnit* fileScreenUnit(cUnit* unit) {
    if (unit != nullptr) {
        unit->setMove(false);
        unit->setDraw(false);
        unit->setDrawView(0x2 | 0x4);
    }
    return fileOwned(unit, sAppUnit::LINE_FILTER, sAppUnit::GROUP_KEEP);
}

void playTypeStart(s32 type, f32 previous, f32 last, f32& frame, f32& speed) {
    frame = 0.0f;
    speed = 1.0f;
    switch (type) {
        case 1: frame = last, speed = -1.0f; break;
        case 2: speed = 0.0f; break;
        case 3: frame = last, speed = 0.0f; break;
        case 5:
            frame = previous > 0.0f ? last : 0.0f;
            speed = previous > 0.0f ? -1.0f : 0.0f;
            break;
        case 6:
            frame = previous >= last ? last : 0.0f;
            speed = previous >= last ? 0.0f : 1.0f;
            break;
        case 7: speed = 2.0f; break;
        case 8: frame = last, speed = -2.0f; break;
        default: break;  // 0, 4 and every other value play forward from the start
    }
}

bool isForwardRunning(const uAppMotionCamera& camera) {
    return camera.uMotionCamera::getCutLength() > camera.mFrame + 1.0f;
}
bool isBackwardRunning(const uAppMotionCamera& camera) { return camera.mFrame > 0.0f; }
bool isCutRunning(const uAppMotionCamera& camera) {
    return camera.mSpeed < 0.0f ? isBackwardRunning(camera) : isForwardRunning(camera);
}

bool isPlayTypeRunning(s32 type, const uAppMotionCamera& camera) {
    switch (type) {
        case 0: case 6: case 7: return isForwardRunning(camera);
        case 1: case 5: case 8: return isBackwardRunning(camera);
        default: return false;  // held motions, and type 4's unwatched forward play
    }
}

void setCollisionEnable(const cResource* collision, bool enable) {
    sCollision* system = sCollision::getInstance();
    if (collision == nullptr || system == nullptr) return;
    for (u32 i = 0; i < system->getSbcNum(); ++i) {
        sCollision::Sbc* sbc = system->getSbcArray().getBody(s32(i));
        if (sbc != nullptr && static_cast<const cResource*>(sbc->mpResource) == collision) sbc->setActive(enable);
    }
}

void clearModelCameras() {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    for (u32 k = 0;; ++k) {
        cUnit* unit = units->findUnitOfClass(sAppUnit::LINE_BG, &uCameraModel::DTI, k);
        if (unit == nullptr) break;
        static_cast<uCameraModel*>(unit)->setCamera(nullptr);
    }
}

}  // namespace nLayoutRules
