// The QK stage's life: construction with its resume callbacks, the two
// timeline units, the step machine that move runs and the per-frame flags,
// and the deletion of everything the stage owns.
#include "game/setqk/stage/uScene.h"

#include <cstring>

#include "app/unit/uScheduler.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/unit/StageSceneParts.h"

namespace nQK {

uScene::uScene() {
    mRno = STEP_NEW;
    nStageScene::setUpScene(*this, mThumbnailState, &uScene::onSuspend, &uScene::onResume);
}

uScene::~uScene() {
    if (sScenario* scenario = nScene::scenario()) scenario->setCameraCutFlag(false);
    nStageScene::leaveResume(*this);
    for (cUnitRef& ref : mpTimeline) ref.set(nullptr);
    for (cUnitRef& ref : mCharacters) ref.set(nullptr);
    mpLayoutScheduler.set(nullptr);
    mpLayout.set(nullptr);
    mpGlass.set(nullptr);
}

void uScene::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    nStageScene::addSceneProperties(this, list);
}

void uScene::init() {
    uAppUnit::init();
    nStageScene::releasePlayerInput();
    for (cUnitRef& ref : mpTimeline)
        if (uScheduler* timeline = nStageScene::fileTimeline()) ref.set(timeline);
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
    nStageScene::requestSceneDelete(*this);
}

void uScene::restoreState(const u8* record) {
    mSaveState.restore(record);
    restorePlaceFromSave(mSaveState.mRecord.mBytes);
}

void uScene::restoreFromSave() {
    nStageScene::playSavedSe();
}

}  // namespace nQK
