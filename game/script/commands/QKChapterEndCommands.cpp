// The QK set's chapter-end, game-over and intermission commands: the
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
#include "game/scenario/QKScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "game/setqk/stage/uScene.h"

namespace nQK {

namespace {
constexpr bool kChapterQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
// The scene's characters faded out at once and unloaded.
void unloadStage() {
    const sScenario* s = scenario();
    cUnit* unit = s != nullptr ? s->getScene() : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uScene::DTI)) return;
    static_cast<uScene*>(unit)->killAllCharacters(0.0f);
    static_cast<uScene*>(unit)->releaseAllCharacters();
}
void leaveEpisode(sScenario& s) { s.leaveScenario(true, sAppArea::findArea("aScrnLauncher")); }
}  // namespace

#include "game/script/commands/ChapterEndCommandsShared.inc"

void registerChapterEndCommands(uScriptPlayer::Dispatch& d) { registerSharedChapterEndCommands(d); }

}  // namespace nQK
