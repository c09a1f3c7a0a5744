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
#include "game/gui/framework/uSubPanelCtrlGUI.h"
#include "game/gui/framework/uSubPanelGUIs.h"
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
    d.setHandler({56}, &P::cmdSetRecordButton);
    d.setContinuation({56}, &P::waitRecordButton);
    d.setHandler({100}, &P::cmdAddRecordItem);
    d.setHandler({101}, &P::cmdRemoveRecordItem);
    d.setHandler({102}, &P::cmdClearRecord);
    d.setHandler({106}, &P::cmdReplaceRecordItem);
    d.setHandler({311}, &P::cmdStartInvestigation);
    d.setHandler({312}, &P::cmdAddInvestigationView);
    d.setHandler({313}, &P::cmdSetExaminePoint);
    d.setHandler({326}, &P::cmdSetExaminePointFlag);
    d.setHandler({318}, &P::cmdSetExaminePointEnabled);
    d.setContinuation({314}, &P::runCheckExaminedPoint);
    d.setHandler({116}, &P::cmdMoveInvestigationView);
    d.setHandler({315}, &P::cmdMoveInvestigationViewKeep);
    d.setContinuation({316}, &P::waitInvestigationView);
    d.setHandler({317}, &P::cmdInvestigationViewBack);
    d.setHandler({321}, &P::cmdSetInvestigationView);
    d.setHandler({219}, &P::cmdStartInvestigationFade);
    d.setHandler({290}, &P::cmdWaitInvestigation);
    d.setContinuation({219, 290}, &P::waitInvestigation);
    d.setHandler({322}, &P::cmdAddInvestigationCondition);
    d.setHandler({325}, &P::cmdCheckInvestigationConditions);
    d.setContinuation({325}, &P::runInvestigationJump0);
    d.setHandler({323}, &P::cmdSetInvestigationValue);
    d.setHandler({289}, &P::cmdSetInvestigationOption);
    d.setHandler({328}, &P::cmdSetNoMarkMode);
    d.setHandler({306}, &P::cmdSetPointOutRegion);
    d.setHandler({307}, &P::cmdStartPointOut);
    d.setContinuation({307}, &P::runPointOut);
    d.setHandler({308}, &P::cmdClosePointCursor);
    d.setHandler({309}, &P::cmdClosePointAndPicture);
    d.setHandler({292}, &P::cmdSetupThrustEvidence);
    d.setHandler({276, 277}, &P::cmdBeginThrust);
    d.setContinuation({276, 277}, &P::waitThrustTransition);
    d.setHandler({291}, &P::cmdEndThrust);
    d.setHandler({218}, &P::cmdMoveThrustCamera);
    d.setContinuation({218}, &P::waitThrustCamera);
    d.setHandler({273}, &P::cmdPlayThrustMotion);
    d.setContinuation({274}, &P::waitThrustMotion);
    d.setHandler({275}, &P::cmdSetThrustParts);
    d.setHandler({327}, &P::cmdCheckThrustEvidence);
    d.setContinuation({327, 780}, &P::runInvestigationJump2AndEnd);
    d.setHandler({293}, &P::cmdExamineThrust);
    d.setContinuation({293}, &P::runExamineThrust);
    d.setHandler({278}, &P::cmdSaveStageCharacter);
    d.setHandler({780}, &P::cmdCheckDetailPart);
    d.setHandler({781}, &P::cmdShortPause);
    d.setContinuation({781}, &P::waitShortPause);
    d.setHandler({782}, &P::cmdPlayDetailMotion);
    d.setHandler({783}, &P::cmdMoveDetailCamera);
    d.setContinuation({784}, &P::waitDetail);
    d.setHandler({785}, &P::cmdApplyDetailRow);
    d.setHandler({786}, &P::cmdSetDetailValue);
    d.setHandler({787}, &P::cmdSaveDetailCamera);
    d.setHandler({788}, &P::cmdSetDetailPart);
    d.setContinuation({650}, &P::runRecordTutorial);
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
