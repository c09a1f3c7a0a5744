// The VX stage's life: construction with its resume callbacks, the timeline
// unit, the step machine that move runs and the per-frame flags, and the
// deletion of everything the stage owns.
#include "game/setvx/stage/uScene.h"

#include "app/unit/uScheduler.h"
#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/setvx/stage/VXSceneServices.h"
#include "game/table/sAppTable.h"
#include "game/unit/StageSceneParts.h"

namespace nVX {

namespace {

const ::sAppTable* gTables = nullptr;

sAppFlag* flags() { return sAppFlag::getInstance(); }

}  // namespace

void uScene::useTables(const ::sAppTable* tables) { gTables = tables; }

const sAppTable* uScene::tables() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* set = gTables != nullptr ? gTables : main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<sAppTable>(set);
}

uScene::uScene() {
    mRno = STEP_NEW;
    nStageScene::setUpScene(*this, mThumbnailState, &uScene::onSuspend, &uScene::onResume);
}

uScene::~uScene() {
    if (sScenario* running = nScene::scenario()) running->setCameraCutFlag(false);
    nStageScene::leaveResume(*this);
    mpTimeline.set(nullptr);
    mpPairCamera.set(nullptr);
    for (cUnitRef& ref : mCharacters) ref.set(nullptr);
    mpLayoutScheduler.set(nullptr);
    mpLayout.set(nullptr);
}

void uScene::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    nStageScene::addSceneProperties(this, list);
}

void uScene::init() {
    uAppUnit::init();
    nStageScene::releasePlayerInput();
    if (uScheduler* timeline = nStageScene::fileTimeline()) mpTimeline.set(timeline);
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
    nStageScene::requestSceneDelete(*this);
}

void uScene::restoreFromSave() {
    nStageScene::playSavedSe();
}

}  // namespace nVX
