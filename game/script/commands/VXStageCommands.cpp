// The VX set's stage and layout commands: the shared rows
// (StageCommands.inc) over the VX stage, whose place change loads the new
// place over its steps 5 and 6, and the set's own rows: the clearing of the
// position characters, the stage's one timeline slot playing ID_DEMO rows,
// and place 7's demo.
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {

constexpr s32 DEMO_PLACE = 7;
constexpr s32 PLACE_DEMO = 9;
constexpr u32 DEMO_ORNAMENT = 30;
// The scripts name demo slots 0 and 1; the VX stage plays both in its one
// timeline slot.
constexpr u32 DEMO_SLOTS = 2;
constexpr s32 COURT_CHARACTER = 1;
constexpr s8 COURT_PATTERN = 3;
constexpr s32 POSITION_CHARACTERS[] = {24, 25, 26, 27, 28, 29, 30, 41, 42, 43, 50, 38};

uScene* stageScene() { return nCameraCommands::currentSceneOf<uScene>(); }

// Character 1's court pattern request is dropped once the fader is clear.
void clearCourtPattern(const uScene& scene) {
    uCharacter* character = scene.getCharacterUnit(COURT_CHARACTER);
    if (character == nullptr || character->mRequestedPattern != COURT_PATTERN) return;
    character->mRequestedPattern = 0;
    character->mExpressionLength = 0;
}

// Only a row ID_DEMO holds is played; another leaves the slot as it is.
void playDemoRow(uScene& scene, s32 row, bool loop) {
    const sAppTable* set = uScene::tables();
    if (set == nullptr || row < 0 || kxTableRow(set->mID_DEMO, u32(row)) == nullptr) return;
    scene.playTimeline(row, loop, false);
}

// The VX ornaments have no material rules in the ornament commands.
void onOrnamentShown(uOrnament&, s32, s32) {}
void onOrnamentMotion(uOrnament&, s32, s32, s32) {}

}  // namespace

#include "game/script/commands/StageCommands.inc"

void uScriptPlayer::cmdChangePlaceEndDemo() { cmdChangePlace(); }

void uScriptPlayer::cmdRemovePositionCharacters() {
    const uScene* scene = stageScene();
    if (scene == nullptr) return;
    for (s32 id : POSITION_CHARACTERS) {
        if (cUnit* character = scene->getCharacterSlot(u32(id))) character->requestDelete();
    }
    startExtendRoutine(0);
}

void uScriptPlayer::waitSceneIdle() {
    const uScene* scene = stageScene();
    if (scene == nullptr || scene->getStep() == uScene::STEP_IDLE) endExtendRoutine();
}

void uScriptPlayer::cmdPlayDemo() {
    uScene* scene = stageScene();
    if (scene != nullptr && u32(mParam.arg[2]) < DEMO_SLOTS) playDemoRow(*scene, mParam.arg[0], mParam.arg[1] != 0);
}

void uScriptPlayer::cmdStopDemo() {
    uScene* scene = stageScene();
    if (scene == nullptr || u32(mParam.arg[0]) >= DEMO_SLOTS) return;
    scene->stopTimeline();
    sAppFade* fade = sAppFade::getInstance();
    if (fade == nullptr) return;
    if (uBokehFader* bokeh = fade->getBokehFader()) bokeh->start(bokeh->getCurrent().w, 0.0f, 0.0f);
    if (uDispFader* display = fade->getDispFader()) display->start(1.0f, 0.0f, 0.0f, display->getDisplayMode());
}

void uScriptPlayer::waitDemoEnd() {
    const uScene* scene = stageScene();
    if (scene == nullptr || !scene->isTimelinePlaying()) endExtendRoutine();
}

void uScriptPlayer::cmdPlayPlaceDemo() {
    uScene* scene = stageScene();
    if (scene == nullptr || scene->getPlace() != DEMO_PLACE) return;
    playDemoRow(*scene, PLACE_DEMO, false);
    if (uOrnament* ornament = stageOrnament(s32(DEMO_ORNAMENT))) ornament->playMotion(0, false);
}

void registerStageCommands(uScriptPlayer::Dispatch& d) { registerSharedStageRows(d); }

}  // namespace nVX
