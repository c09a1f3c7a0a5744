#include "game/gui/story/uBattleHitDemoGUI.h"

#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "core/object/KxDefineClass.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uScene.h"
#include "game/table/sAppTable.h"

KX_DEFINE_CLASS(uBattleHitDemoGUI, uDemoGUI, 0);

namespace {

constexpr f32 kThrustMoveFrames = 0.001f;
constexpr s32 kThrustMoveKind = 0;

void startThrustMove(nQK::uCharacter& character, const KxVector3& point, f32 angle) {
    character.startScriptMove(point, kThrustMoveFrames, kThrustMoveKind, false);
    character.startScriptRotateTo(angle, kThrustMoveFrames, kThrustMoveKind, false);
}

void startThrustMove(nVX::uCharacter& character, const KxVector3& point, f32 angle) {
    character.startScriptMove(point, kThrustMoveFrames, kThrustMoveKind, false);
    character.startScriptRotY(angle, kThrustMoveFrames, kThrustMoveKind, false);
}

constexpr u32 kThrustSpotLightGUI = 40;

// Character 1 of the current scene of the set goes to the juror's row of
// the set's jury-battle table and the spotlight (GUI 40) to the row's thrust
// position; a juror outside the table moves nothing.
template <class Tables, class Scene>
void placeThrust(u32 juror) {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* set = main != nullptr ? main->getAppTable() : nullptr;
    if (set == nullptr || !set->isKindOf(&Tables::DTI)) return;
    const auto* row = kxTableRow(static_cast<const Tables*>(set)->mBATTLE_THRUST, juror);
    if (row == nullptr) return;
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* light = gui != nullptr ? gui->getGUI(kThrustSpotLightGUI) : nullptr;
    if (light != nullptr && light->isKindOf(&uSpotLightGUI::DTI))
        static_cast<uSpotLightGUI*>(light)->setPosition(row->spotThrustPosX, row->spotThrustPosY, row->spotThrustPosZ);
    const sScenario* scenario = sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (scene == nullptr || !scene->isKindOf(&Scene::DTI)) return;
    if (auto* character = static_cast<Scene*>(scene)->getCharacterUnit(1))
        startThrustMove(*character, KxVector3{row->nx, row->ny, row->nz}, row->nr);
}

}  // namespace

const char* uBattleHitDemoGUI::demoPath(s32 juror) {
    static const char* const kBattleHitDemoPaths[JUROR_NUM] = {
        "scene\\demo\\demo_battle_00", "scene\\demo\\demo_battle_01", "scene\\demo\\demo_battle_02",
        "scene\\demo\\demo_battle_03", "scene\\demo\\demo_battle_04", "scene\\demo\\demo_battle_05"};
    return u32(juror) < u32(JUROR_NUM) ? kBattleHitDemoPaths[juror] : "";
}

void uBattleHitDemoGUI::prepare(s32 juror) {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) {
        rScheduler* timeline = loadDemo(demoPath(juror));
        setDemo(timeline, true);
        if (timeline != nullptr) {
            if (sResource* resources = sResource::getInstance()) resources->release(timeline);
        }
        if (u32(juror) < u32(JUROR_NUM)) {
            if (set == sLauncher::EPISODE_QK)
                placeThrust<nQK::sAppTable, nQK::uScene>(u32(juror));
            else
                placeThrust<nVX::sAppTable, nVX::uScene>(u32(juror));
        }
    }
    mRno = 1;
}

void uBattleHitDemoGUI::run() {
    if (getRoutineNo() != 1) return;
    uDemoGUI::start();
    mRno = 2;
}

void uBattleHitDemoGUI::move() {
    uDemoGUI::move();
    if (getRoutineNo() != 2 || !hasPlayedAfterFirstStep()) return;
    setDemo(nullptr, false);
    mRno = 0;
}
