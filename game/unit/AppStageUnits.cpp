#include "game/unit/AppStageUnits.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include <iterator>

#include "app/main/sSkeletonMain.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "registry/KxClassRegistry.h"

namespace {

void playSavedSes() {
    sAppSound* sound = sAppSound::getInstance();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (sound != nullptr && save != nullptr) sound->playSavedSe(save->getSoundRecord());
}

uColorFog* aliveFog(const cUnitRef& layoutFog) {
    cUnit* fog = layoutFog.get();
    return fog != nullptr && fog->isAlive() && fog->isKindOf(&uColorFog::DTI) ? static_cast<uColorFog*>(fog) : nullptr;
}

// The schedule of row 0 of the place table of the current set when that set
// is `Set`; null otherwise.
template <class Set>
const char* firstPlacePath() {
    const sSkeletonMain* main = sSkeletonMain::getInstance();
    const ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    if (tables == nullptr || !tables->isKindOf(&Set::DTI)) return nullptr;
    const auto* places = static_cast<const Set*>(tables)->mID_PLACE;
    return places != nullptr && std::size(places->list) > 0 ? places->list[0].path.text() : nullptr;
}

// The scene's schedule and layout; nothing when the schedule cannot be had.
template <class Scene, class Scheduler>
void startFirstPlace(Scene& scene, uScheduler* made, cUnitRef& held) {
    if (made == nullptr) return;
    held.set(made);
    scene.setLayout(static_cast<Scheduler*>(made)->getLayout());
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

namespace {

// A new scene gives control back to auto-play: no script holds the player's input.
void handControlToAutoPlay() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPlayerInput = false;
}

}  // namespace

void nVX::uScene::init() {
    uAppUnit::init();
    handControlToAutoPlay();
    sAppUnit* units = sAppUnit::getInstance();
    if (units != nullptr)
        startFirstPlace<uScene, uLayoutScheduler>(*this, units->createVXLayoutScheduler(firstPlacePath<sAppTable>()), mpScheduler);
}

f32 AppSceneFog::getDensity(const cUnitRef& layoutFog) {
    const uColorFog* fog = aliveFog(layoutFog);
    return fog != nullptr ? fog->mDensity : -1.0f;
}

void AppSceneFog::setDensity(const cUnitRef& layoutFog, f32 density) {
    if (uColorFog* fog = aliveFog(layoutFog)) fog->mDensity = density;
}

void nVX::uScene::restoreFromSave() { playSavedSes(); }
