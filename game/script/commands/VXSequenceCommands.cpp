// The VX set's sub-panel sequence continuations: the choice sequence of
// the message window, the investigation of a place, and the place numbers
// of the back log's move lines, the move to a chosen place and the topic
// selection.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {
constexpr bool kSequenceQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/SequenceCommandsShared.inc"
#include "game/script/commands/TopicSelectionShared.inc"

void registerSequenceCommands(uScriptPlayer::Dispatch& d) { registerSharedSequenceCommands(d); }

}  // namespace nVX
