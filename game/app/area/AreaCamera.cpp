#include "game/app/area/AreaCamera.h"

#include "game/camera/sAppCamera.h"
#include "game/unit/AppStageUnits.h"
#include "render/camera/uCamera.h"

namespace {

template <class Scheduler>
uCamera* cameraOf(cUnit* unit) {
    if (unit == nullptr || !unit->isKindOf(&Scheduler::DTI)) return nullptr;
    const auto* layout = static_cast<Scheduler*>(unit)->getLayout();
    return layout != nullptr ? layout->getMotionCamera() : nullptr;
}

void setViewport0(uCamera* camera) {
    sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras == nullptr) return;
    cameras->lock();
    cameras->setViewportCamera(0, camera);
    cameras->unlock();
}

}  // namespace

uCamera* nAreaCamera::layoutCameraOf(cUnit* scheduler) {
    uCamera* camera = cameraOf<nVX::uLayoutScheduler>(scheduler);
    return camera != nullptr ? camera : cameraOf<nQK::uLayoutScheduler>(scheduler);
}

void nAreaCamera::putOnViewport0(uCamera* camera) {
    if (camera != nullptr) setViewport0(camera);
}

void nAreaCamera::restoreTopGUICamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    cUnit* top = cameras != nullptr ? cameras->getTopGUICamera() : nullptr;
    setViewport0(kxCast<uCamera>(top));
}

void nAreaCamera::setStageOnTop(bool on) {
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->mStageOnTop = on;
}
