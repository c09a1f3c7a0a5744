#include "game/unit/StageSceneParts.h"

#include "app/unit/uScheduler.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/resource/sAppResource.h"
#include "game/sound/sAppSound.h"
#include "game/unit/SceneBlockBytes.h"
#include "game/unit/sAppUnit.h"

namespace nStageScene {

namespace {

constexpr u32 DELETE_GUARD_BIT = 0x2000;
constexpr u32 DRAW_VIEW = 1;
constexpr u32 UNIT_PARAM = 1;
constexpr f32 SETTLE_STEP = 0.1f;

}  // namespace

void setUpScene(cUnit& scene, u8* thumbnailState, sResume::Callback onSuspend, sResume::Callback onResume) {
    scene.setDrawView(DRAW_VIEW);
    scene.mUnitParam = UNIT_PARAM;
    uThumbnailGUI::initDisplayState(thumbnailState);
    sResume::addCallback(&scene, onSuspend, sResume::KIND_SUSPEND);
    sResume::addCallback(&scene, onResume, sResume::KIND_RESUME);
}

void leaveResume(cUnit& scene) {
    sResume::removeCallback(&scene, sResume::KIND_SUSPEND);
    sResume::removeCallback(&scene, sResume::KIND_RESUME);
}

void releasePlayerInput() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPlayerInput = false;
}

uScheduler* fileTimeline() {
    sAppUnit* units = sAppUnit::getInstance();
    const u64 noFlags = 0;
    auto* timeline = kxNew<uScheduler>();
    if (timeline != nullptr && units != nullptr && units->addUnit(sAppUnit::LINE_SCHEDULER, timeline, &noFlags))
        return timeline;
    kxDelete(timeline);
    return nullptr;
}

void requestSceneDelete(cUnit& scene) {
    const u32 state = scene.getBeFlag();
    if ((scene.getFlags() & DELETE_GUARD_BIT) == 0 && (state == cUnit::BE_NEW || state == cUnit::BE_ALIVE))
        scene.setBeFlag(cUnit::BE_DELETE_REQUESTED);
}

void playSavedSe() {
    sAppSound* sound = sAppSound::getInstance();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (sound != nullptr && save != nullptr) sound->playSavedSe(save->getSoundRecord());
}

s32 blockCount(const u8* block, u32 offset, u32 room) {
    const s32 count = nSceneBlockBytes::get<s32>(block, offset);
    return count < 0 ? 0 : count > s32(room) ? s32(room) : count;
}

bool isOnViewportZero(const cUnit* camera) {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr && camera != nullptr && camera->isKindOf(&uCamera::DTI) &&
           cameras->getViewportCamera(0) == static_cast<const uCamera*>(camera);
}

void settleStageCamera(cUnit* stageCamera) {
    if (uAppMotionCamera* stage = kxCast<uAppMotionCamera>(stageCamera)) {
        stage->mDeltaTime = SETTLE_STEP;
        stage->move();
        stage->loadFromSave();
    }
}

void restartRepeatingCut(cUnit* stageCamera, bool leadOnStage) {
    uAppMotionCamera* stage = kxCast<uAppMotionCamera>(stageCamera);
    if (stage != nullptr && stage->mRepeat && stage->mCutRepeat && leadOnStage) stage->mFrame = 0.0f;
}

void dropPlace(cUnitRef& layoutScheduler, cUnitRef& layout) {
    AppStageParts::deleteHeld(layoutScheduler);
    layout.set(nullptr);
    if (sAppResource* resources = sAppResource::getInstance()) resources->releaseList(sAppResource::LIST_PLACE);
}

void requestPlaceArchive(const char* archive) {
    sAppResource* resources = sAppResource::getInstance();
    if (resources != nullptr && resources->isArchiveEnabled() && archive != nullptr)
        resources->requestArchive(sAppResource::LIST_PLACE, archive, false);
}

bool arePlaceArchivesLoaded() {
    sAppResource* resources = sAppResource::getInstance();
    return resources == nullptr || resources->isAllLoaded();
}

}  // namespace nStageScene
