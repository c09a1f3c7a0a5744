// The QK set's trial and evidence-presentation commands: cut-ins,
// captions, the trial's opening, the verdicts, the present check, the life
// gauge, the cross-examination tables and loop, the multi-witness panel and
// its balloons, and the present commands (also inside pair reasoning).
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uJudgeGUI.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/trial/uStartProductionGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "game/gui/story/uVerdictDemoGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "game/setqk/stage/uScene.h"

namespace nQK {

namespace {
namespace services = nScriptPlayerServices;
constexpr bool kTrialQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }

namespace trial {
// Place 1 is the home court, 7 and 23 the other courtroom.
s32 courtroomOf(s32 place) { return place == 1 ? 0 : place == 7 || place == 23 ? 1 : -1; }
void requestSe(s32 type, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(type, number, nullptr, false);
}
}  // namespace trial

// The assisted auto mode leaves presenting to the player.
bool isAutoModeAssisted() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mAutoMode == 1;
}
}  // namespace

#include "game/script/commands/TrialCommandsShared.inc"

void registerTrialCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedTrialCommands(d);
    d.setHandler({269}, &P::cmdShowCutInWithSe);
    d.setHandler({569}, &P::cmdOpenExamBalloonAlt);
    // The second caption is the QK set's.
    d.setHandler({559}, &P::cmdShowCrossExamCaption);
    d.setHandler({560}, &P::cmdHideCrossExamCaption);
    d.setHandler({282}, &P::cmdWaitMentalGauge);
}

}  // namespace nQK
