// The VX set's investigation and court-record commands: the shared
// handlers (InvestigationCommands.inc) and the set's rows.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "gui/text/GUIMessageText.h"

namespace nVX {

namespace {

constexpr bool kQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
void requestSe(s32 type, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeVX(type, number, nullptr, false);
}

}  // namespace

#include "game/script/commands/InvestigationCommands.inc"

void registerInvestigationCommands(uScriptPlayer::Dispatch& d) {
    registerSharedInvestigationRows(d);
}

}  // namespace nVX
