// The VX set's chapter-end, game-over and intermission commands: the
// game-over menu with its retry, load and quit, the retry jumps to a
// checkpoint, the chapter end with its save and intermission, the
// hand-over of a label to player 1 and the leave at an episode's end.
#include "game/app/SaveBlocks.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAchievement.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uInterMissionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/front/uAutoPlayIconGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/gui/story/uGuilty2DemoGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {
constexpr bool kChapterQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
void unloadStage() {
    const sScenario* s = scenario();
    cUnit* unit = s != nullptr ? s->getScene() : nullptr;
    if (unit != nullptr && unit->isKindOf(&uScene::DTI)) static_cast<uScene*>(unit)->releaseAllCharacters();
}
// The VX episode's end returns to the special contents.
void leaveEpisode(sScenario& s) {
    s.markLeave();
    if (sAppSaveData* save = sAppSaveData::getInstance()) {
        save->getJumpRequest().mReturnToSpecialContents = 1;
        save->getJumpRequest().mReturnToLauncher = 1;
    }
    s.leaveScenario(true, sAppArea::findArea("aScrnSpecialContents"));
}
}  // namespace

#include "game/script/commands/ChapterEndCommandsShared.inc"

void registerChapterEndCommands(uScriptPlayer::Dispatch& d) { registerSharedChapterEndCommands(d); }

}  // namespace nVX
