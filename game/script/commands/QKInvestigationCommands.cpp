// The QK set's investigation and court-record commands: the shared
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
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "gui/text/GUIMessageText.h"

namespace nQK {

namespace {

constexpr bool kQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
void requestSe(s32 type, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(type, number, nullptr, false);
}

}  // namespace

#include "game/script/commands/InvestigationCommands.inc"

void registerInvestigationCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedInvestigationRows(d);
    d.setHandler({336}, &P::cmdSetExaminePointIfFlag);
    d.setHandler({337}, &P::cmdSetExaminePointIfNotFlag);
    d.setHandler({350}, &P::cmdSetExaminePointEnabledIf);
    d.setHandler({257}, &P::cmdSetEvidencePart);
    d.setHandler({265}, &P::cmdPlayEvidenceMotion);
    d.setHandler({266}, &P::cmdWaitEvidenceMotion);
    d.setContinuation({266}, &P::waitEvidenceMotion);
    d.setHandler({267}, &P::cmdPlayEvidenceMotionIf);
}

}  // namespace nQK
