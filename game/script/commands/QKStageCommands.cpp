// The QK set's stage and layout commands: the shared rows
// (StageCommands.inc) over the QK scene, and the set's own place change
// with a background-script jump, the stage snapshot, the demo slots and the
// motion queue.
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/TintFaders.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/setqk/stage/uScene.h"

namespace nQK {

namespace {

constexpr u32 CHARACTER_ONE = 1;
constexpr s8 COURT_PATTERN = 3;

uScene* stageScene() { return uCharacter::findScene(); }

sScenario* stageScenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return kxCast<sScenario>(current);
}

// Character 1's court pattern request is dropped once the fader is clear.
void clearCourtPattern(const uScene& scene) {
    uCharacter* character = scene.getCharacterUnit(CHARACTER_ONE);
    if (character == nullptr || character->mRequestedPattern != COURT_PATTERN) return;
    character->mRequestedPattern = 0;
    character->mPatternFrames = 0;
}

// Shown in scenario 4, chapter 500, scene 80, ornaments 14 and 15 of place
// code 31 start their material animations from their first frame.
void onOrnamentShown(uOrnament& ornament, s32 placeCode, s32 index) {
    const sScenario* s = stageScenario();
    if (s == nullptr || s->mScenarioNo != 4 || s->mChapterNo != 500 || s->mSceneNo != 80) return;
    if (placeCode == 31 && (index == 14 || index == 15)) ornament.setMaterialAnimationFrame(0.0f);
}

// Ornament 11 of place code 11 animates its materials only while it plays
// a motion other than 0 (the stage's restore keeps the same rule).
void onOrnamentMotion(uOrnament& ornament, s32 placeCode, s32 index, s32 motion) {
    if (placeCode == 11 && index == 11) ornament.setMaterialAnimationSpeed(motion != 0 ? 1.0f : 0.0f);
}

}  // namespace

#include "game/script/commands/StageCommands.inc"

void uScriptPlayer::cmdChangePlaceEndDemo() {
    const uScene* scene = stageScene();
    const s32 leaving = scene != nullptr ? scene->getPlace() : -1;
    uBalanceDemoCtrl* scales = uBalanceDemoCtrl::getInstance();
    if (scene != nullptr && scales != nullptr && leaving != 7 && leaving != 23) scales->requestDelete();
    cmdChangePlace();
}

void uScriptPlayer::cmdChangePlaceAndJump() {
    uScene* scene = stageScene();
    if (scene == nullptr || mParam.arg[1] == scene->getPlace()) return;
    scene->changePlace(mParam.arg[1], true);
    startExtendRoutine(0);
}

// Once the stage is ready the background script is asked for; its loading
// replaces this wait.
void uScriptPlayer::waitStageReadyJump() {
    const uScene* scene = stageScene();
    if (scene != nullptr && !scene->isStageReady()) return;
    if (testBit(nScriptBits::REQ_BG_SCRIPT)) return;
    mBgScriptjumpIndex = u32(mParam.arg[0]);
    setBit(nScriptBits::REQ_BG_SCRIPT);
}

void uScriptPlayer::cmdRemovePositionCharacters() {
    uScene* scene = stageScene();
    if (scene == nullptr) return;
    scene->deletePositionGroupCharacters();
    startExtendRoutine(0);
}

void uScriptPlayer::cmdSnapshotStage() {
    uScene* scene = stageScene();
    if (scene == nullptr || scene->isCastRemembered()) return;
    scene->rememberCharacters();
    if (sScenario* scenario = stageScenario(); scenario != nullptr && !scenario->isTmpNowPlaceId())
        scenario->setTmpNowPlaceId(true);
}

void uScriptPlayer::cmdRestoreStage() {
    uScene* scene = stageScene();
    if (scene == nullptr || !scene->isCastRemembered()) return;
    scene->reloadRememberedCharacters();
    if (sScenario* scenario = stageScenario()) scenario->setTmpNowPlaceId(false);
    startExtendRoutine(0);
}

void uScriptPlayer::waitStageRestored() {
    const uScene* scene = stageScene();
    if (scene == nullptr || scene->isReloadIdle()) endExtendRoutine();
}

void uScriptPlayer::cmdDiscardStageSnapshot() {
    if (sScenario* scenario = stageScenario()) scenario->setTmpNowPlaceId(false);
    if (uScene* scene = stageScene()) scene->clearRememberedCharacters();
}

void uScriptPlayer::waitSceneIdle() {
    const uScene* scene = stageScene();
    if (scene == nullptr || scene->getStep() == uScene::STEP_IDLE) endExtendRoutine();
}

// A demo slot is 0 or 1; other slots name nothing.
void uScriptPlayer::cmdPlayDemo() {
    uScene* scene = stageScene();
    if (scene == nullptr || u32(mParam.arg[2]) >= uScene::TIMELINE_SLOTS) return;
    scene->playTimeline(mParam.arg[0], mParam.arg[1] != 0, false, u32(mParam.arg[2]));
}

void uScriptPlayer::cmdLoadDemo() {
    uScene* scene = stageScene();
    if (scene != nullptr && u32(mParam.arg[1]) < uScene::TIMELINE_SLOTS) scene->setTimeline(mParam.arg[0], u32(mParam.arg[1]));
}

void uScriptPlayer::cmdStepDemo() {
    uScene* scene = stageScene();
    if (scene != nullptr && u32(mParam.arg[0]) < uScene::TIMELINE_SLOTS) scene->stepTimeline(u32(mParam.arg[0]));
}

void uScriptPlayer::cmdStopDemo() {
    uScene* scene = stageScene();
    if (scene == nullptr || u32(mParam.arg[0]) >= uScene::TIMELINE_SLOTS) return;
    scene->stopTimeline(u32(mParam.arg[0]));
    sAppFade* fade = sAppFade::getInstance();
    if (fade == nullptr) return;
    if (uBokehFader* bokeh = fade->getBokehFader()) bokeh->start(bokeh->getCurrent().w, 0.0f, 0.0f);
    if (uDispFader* display = fade->getDispFader()) display->start(1.0f, 0.0f, 0.0f, display->getDisplayMode());
}

void uScriptPlayer::waitDemoEnd() {
    const uScene* scene = stageScene();
    if (scene == nullptr || !scene->isTimelinePlaying()) endExtendRoutine();
}

void uScriptPlayer::cmdPlayPlaceDemo() {}

void uScriptPlayer::cmdQueueAction() { pushMotionQueue(mParam.arg[0], mParam.arg[1], false); }
void uScriptPlayer::cmdQueueActionNoStart() { pushMotionQueue(mParam.arg[0], mParam.arg[1], true); }
void uScriptPlayer::cmdApplyQueuedAction() { applyNextQueuedMotion(); }

void uScriptPlayer::cmdWaitQueuedAction() {
    if (isQueuedMotionPending()) startExtendRoutine(0);
}

void uScriptPlayer::waitQueuedAction() {
    if (!isQueuedMotionPending()) endExtendRoutine();
}

// Step 0 only: the named label of the file is asked for on player 0.
void uScriptPlayer::runJumpToLabelName() {
    if (mRoutineNo != 0) return;
    mRoutineNo = 1;
    const sScenario* scenario = stageScenario();
    mJumpFileNo = scenario != nullptr ? u32(nScriptPlayerServices::globalFileNo(*scenario, mParam.arg[0], u32(mParam.arg[1]))) : 0;
    setJumpLabelName(mParam.str[2]);
    setBit(nScriptBits::REQ_PLAYER0_NAMED);
}

void registerStageCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedStageRows(d);
    d.setContinuation({143}, &P::waitOneFrame);
    d.setContinuation({228}, &P::waitSceneIdle);
    d.setHandler({401}, &P::cmdChangePlaceAndJump);
    d.setContinuation({401}, &P::waitStageReadyJump);
    d.setHandler({187}, &P::cmdSnapshotStage);
    d.setHandler({188}, &P::cmdRestoreStage);
    d.setContinuation({188}, &P::waitStageRestored);
    d.setHandler({193}, &P::cmdDiscardStageSnapshot);
    d.setHandler({268}, &P::cmdLoadDemo);
    d.setHandler({259}, &P::cmdStepDemo);
    d.setHandler({410}, &P::cmdQueueAction);
    d.setHandler({411}, &P::cmdQueueActionNoStart);
    d.setHandler({412}, &P::cmdApplyQueuedAction);
    d.setHandler({413}, &P::cmdWaitQueuedAction);
    d.setContinuation({413}, &P::waitQueuedAction);
    d.setContinuation({137}, &P::runJumpToLabelName);
}

}  // namespace nQK
