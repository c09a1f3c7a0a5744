#include "game/unit/AppStageUnits.h"

#include "game/unit/sAppUnit.h"

namespace {

uColorFog* aliveFog(const cUnitRef& layoutFog) {
    cUnit* fog = layoutFog.get();
    return fog != nullptr && fog->isAlive() && fog->isKindOf(&uColorFog::DTI) ? static_cast<uColorFog*>(fog) : nullptr;
}

}  // namespace

uAppMotionCamera* AppStageParts::createMotionCamera() {
    sAppUnit* units = sAppUnit::getInstance();
    uAppMotionCamera* camera = kxNew<uAppMotionCamera>();
    const u64 mask = 0;
    if (camera != nullptr && units != nullptr && units->addUnit(sAppUnit::LINE_CAMERA, camera, &mask)) return camera;
    kxDelete(camera);
    return nullptr;
}

void AppStageParts::deleteHeld(cUnitRef& ref) {
    if (cUnit* unit = ref.get()) unit->requestDelete();
    ref.set(nullptr);
}

f32 AppSceneFog::getDensity(const cUnitRef& layoutFog) {
    const uColorFog* fog = aliveFog(layoutFog);
    return fog != nullptr ? fog->mDensity : -1.0f;
}

void AppSceneFog::setDensity(const cUnitRef& layoutFog, f32 density) {
    if (uColorFog* fog = aliveFog(layoutFog)) fog->mDensity = density;
}
