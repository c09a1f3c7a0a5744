// The VX stage's life: construction with its resume callbacks, the timeline
// unit, the step machine that move runs and the per-frame flags, and the
// deletion of everything the stage owns.
#include "game/setvx/stage/uScene.h"

#include "app/area/sResume.h"
#include "app/main/sSkeletonMain.h"
#include "app/unit/uScheduler.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/InvestigationRecordGUIs.h"
#include "game/setvx/stage/VXSceneServices.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

constexpr u32 RESUME_SUSPEND = 0;
constexpr u32 RESUME_RESUME = 1;
constexpr u32 DELETE_GUARD_BIT = 0x2000;

const ::sAppTable* gTables = nullptr;

sAppFlag* flags() { return sAppFlag::getInstance(); }

}  // namespace

void uScene::useTables(const ::sAppTable* tables) { gTables = tables; }

const sAppTable* uScene::tables() {
    const sSkeletonMain* main = sSkeletonMain::getInstance();
    const ::sAppTable* set = gTables != nullptr ? gTables : main != nullptr ? main->getAppTable() : nullptr;
    return set != nullptr && set->isKindOf(&sAppTable::DTI) ? static_cast<const sAppTable*>(set) : nullptr;
}

uScene::uScene() {
    mRno = STEP_NEW;
    setDrawView(1);
    mUnitParam = 1;
    uThumbnailGUI::initDisplayState(mThumbnailState);
    sResume::addCallback(this, &uScene::onSuspend, RESUME_SUSPEND);
    sResume::addCallback(this, &uScene::onResume, RESUME_RESUME);
}

uScene::~uScene() {
    if (sScenario* running = nScene::scenario()) running->setCameraCutFlag(false);
    sResume::removeCallback(this, RESUME_SUSPEND);
    sResume::removeCallback(this, RESUME_RESUME);
    mpTimeline.set(nullptr);
    mpPairCamera.set(nullptr);
    for (cUnitRef& ref : mCharacters) ref.set(nullptr);
    mpLayoutScheduler.set(nullptr);
    mpLayout.set(nullptr);
}

void uScene::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::accessor<&uScene::getScheduler>(this, "mpLayoutScheduler", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&uScene::getPlayingCameraRatio, &uScene::setPlayingCameraRatio>(
        this, "PlayingCameraRatio", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mRotationFrame", KX_PROP_TYPE_F32, &mRotationFrame));
}

void uScene::init() {
    uAppUnit::init();
    // A new scene gives control back to auto-play: no script holds the player's input.
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPlayerInput = false;
    sAppUnit* units = sAppUnit::getInstance();
    const u64 noFlags = 0;
    auto* timeline = kxNew<uScheduler>();
    if (timeline != nullptr && units != nullptr && units->addUnit(sAppUnit::LINE_SCHEDULER, timeline, &noFlags)) {
        mpTimeline.set(timeline);
    } else {
        kxDelete(timeline);
    }
}

void uScene::move() {
    uAppUnit::move();
    moveStep();
    sAppFlag* store = flags();
    if (store != nullptr && !store->getFlag(0, 53)) store->clearFlag(0, 55);
    if (sScenario* running = nScene::scenario()) {
        const sAppCamera* cameras = sAppCamera::getInstance();
        const cUnit* second = cameras != nullptr ? cameras->getAltStageCamera() : nullptr;
        const bool motion = second != nullptr && second->isKindOf(&uMotionCamera::DTI);
        running->setCameraCutFlag(getLayout() != nullptr && motion && !isCourtPlace() &&
                                  static_cast<const uMotionCamera*>(second)->mCut != 0);
        if (running->isStatusB11()) runSkipDialog();
    }
    if (store != nullptr) store->setFlag(0, 5, isCourtCameraCut());
    moveLate();
}

void uScene::moveStep() {
    switch (getStep()) {
        case STEP_NEW:
            mSkipPending = 0;
            setStep(STEP_IDLE);
            break;
        case STEP_TIMELINE: moveTimelineWait(); break;
        case STEP_OPENING_DEMO: moveOpeningDemo(); break;
        case STEP_DEMO_FADE: moveDemoFade(); break;
        default: break;
    }
}

void uScene::requestDelete() {
    AppStageParts::deleteHeld(mpTimeline);
    AppStageParts::deleteHeld(mpPairCamera);
    AppStageParts::deleteHeld(mpLayoutScheduler);
    mpLayout.set(nullptr);
    for (cUnitRef& ref : mCharacters) AppStageParts::deleteHeld(ref);
    const u32 state = getBeFlag();
    if ((getFlags() & DELETE_GUARD_BIT) == 0 && (state == BE_NEW || state == BE_ALIVE)) setBeFlag(BE_DELETE_REQUESTED);
}

void uScene::restoreFromSave() {
    sAppSound* sound = sAppSound::getInstance();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (sound != nullptr && save != nullptr) sound->playSavedSe(save->getSoundRecord());
}

}  // namespace nVX
