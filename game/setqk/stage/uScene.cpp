// The QK stage's life: construction with its resume callbacks, the two
// timeline units, the step machine that move runs and the per-frame flags,
// and the deletion of everything the stage owns.
#include "game/setqk/stage/uScene.h"

#include <cstring>

#include "app/area/sResume.h"
#include "app/unit/uScheduler.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/InvestigationRecordGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

constexpr u32 RESUME_SUSPEND = 0;
constexpr u32 RESUME_RESUME = 1;
constexpr u32 DELETE_GUARD_BIT = 0x2000;

}  // namespace

uScene::uScene() {
    mRno = STEP_NEW;
    setDrawView(1);
    mUnitParam = 1;
    uThumbnailGUI::initDisplayState(mThumbnailState);
    sResume::addCallback(this, &uScene::onSuspend, RESUME_SUSPEND);
    sResume::addCallback(this, &uScene::onResume, RESUME_RESUME);
}

uScene::~uScene() {
    if (sScenario* scenario = nScene::scenario()) scenario->setCameraCutFlag(false);
    sResume::removeCallback(this, RESUME_SUSPEND);
    sResume::removeCallback(this, RESUME_RESUME);
    for (cUnitRef& ref : mpTimeline) ref.set(nullptr);
    for (cUnitRef& ref : mCharacters) ref.set(nullptr);
    mpLayoutScheduler.set(nullptr);
    mpLayout.set(nullptr);
    mpGlass.set(nullptr);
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
    for (cUnitRef& ref : mpTimeline) {
        auto* timeline = kxNew<uScheduler>();
        if (timeline != nullptr && units != nullptr && units->addUnit(sAppUnit::LINE_SCHEDULER, timeline, &noFlags)) {
            ref.set(timeline);
        } else {
            kxDelete(timeline);
        }
    }
}

void uScene::move() {
    uAppUnit::move();
    moveStep();
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && !flags->getFlag(0, 53)) flags->clearFlag(0, 55);
    if (sScenario* scenario = nScene::scenario()) {
        const cUnit* second = nScene::secondStageCamera();
        const bool motion = second != nullptr && second->isKindOf(&uMotionCamera::DTI);
        scenario->setCameraCutFlag(getLayout() != nullptr && motion && !isCourtPlace() &&
                                   static_cast<const uMotionCamera*>(second)->mCut != 0);
        if (scenario->isSkipAllowed()) runSkipDialog();
    }
    if (flags != nullptr) flags->setFlag(0, 5, isCourtCameraCut());
    moveLate();
}

void uScene::moveStep() {
    switch (getStep()) {
        case STEP_NEW: setStep(STEP_IDLE); break;
        case STEP_TIMELINE: moveTimelineWait(); break;
        case STEP_OPENING_DEMO: moveOpeningDemo(); break;
        case STEP_DEMO_FADE: moveDemoFade(); break;
        case STEP_CAST_LOADING: moveCastLoading(); break;
        case STEP_CAST_PUT: moveCastPut(); break;
        default: break;
    }
}

void uScene::requestDelete() {
    for (cUnitRef& ref : mpTimeline) AppStageParts::deleteHeld(ref);
    AppStageParts::deleteHeld(mpLayoutScheduler);
    mpLayout.set(nullptr);
    for (cUnitRef& ref : mCharacters) AppStageParts::deleteHeld(ref);
    const u32 state = getBeFlag();
    if ((getFlags() & DELETE_GUARD_BIT) == 0 && (state == BE_NEW || state == BE_ALIVE)) setBeFlag(BE_DELETE_REQUESTED);
}

void uScene::restoreState(const u8* record) {
    mSaveState.restore(record);
    restorePlaceFromSave(mSaveState.mRecord.mBytes);
}

void uScene::restoreFromSave() {
    sAppSound* sound = sAppSound::getInstance();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (sound != nullptr && save != nullptr) sound->playSavedSe(save->getSoundRecord());
}

}  // namespace nQK
