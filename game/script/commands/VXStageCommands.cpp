// The VX set's stage and layout commands: the shared rows
// (StageCommands.inc) over the VX scene, which shows a new place at once
// and has no demo slots yet, and the set's own clearing of the position
// characters and its place-7 demo.
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {

constexpr u8 DEMO_PLACE = 7;
constexpr u32 DEMO_ORNAMENT = 30;
constexpr s32 POSITION_CHARACTERS[] = {24, 25, 26, 27, 28, 29, 30, 41, 42, 43, 50, 38};

uScene* stageScene() { return nCameraCommands::currentSceneOf<uScene>(); }

void clearStage(uScene& scene, f32 frames) {
    for (u32 id = 0; id < uScene::CHARACTER_SLOTS; ++id) {
        if (scene.getCharacterSlot(id) != nullptr) scene.killCharacter(s32(id), frames);
    }
}

// The least VX scene shows the new place at once: nothing to wait for.
bool changeStagePlace(uScene& scene, s32 place) {
    clearStage(scene, 0.0f);
    scene.enterPlace(u8(place));
    return false;
}

bool isStageSettled(const uScene&) { return true; }
bool isCourtStage(const uScene& scene) { return scene.getPlace() == 1 || scene.getPlace() == 7; }
void clearCourtPattern(const uScene&) {}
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

void uScriptPlayer::waitSceneIdle() { endExtendRoutine(); }

// No demo slot is there to play a demo in.
void uScriptPlayer::cmdPlayDemo() {}

void uScriptPlayer::cmdStopDemo() {
    sAppFade* fade = sAppFade::getInstance();
    if (stageScene() == nullptr || fade == nullptr || u32(mParam.arg[0]) >= 2) return;
    if (uBokehFader* bokeh = fade->getBokehFader()) bokeh->start(bokeh->getCurrent().w, 0.0f, 0.0f);
    if (uDispFader* display = fade->getDispFader()) display->start(1.0f, 0.0f, 0.0f, display->getDisplayMode());
}

void uScriptPlayer::waitDemoEnd() { endExtendRoutine(); }

void uScriptPlayer::cmdPlayPlaceDemo() {
    const uScene* scene = stageScene();
    if (scene == nullptr || scene->getPlace() != DEMO_PLACE) return;
    if (uOrnament* ornament = stageOrnament(s32(DEMO_ORNAMENT))) ornament->playMotion(0, false);
}

void registerStageCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedStageRows(d);
    d.setContinuation({228}, &P::waitSceneIdle);
}

}  // namespace nVX
