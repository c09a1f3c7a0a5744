// The QK set's detective-part state commands: talk topics, move
// destinations, the detective top panel's buttons, the labels and the
// investigation result that the topic sequence reads, and the end
// conditions of a detective part.
#include "game/app/sAppFlag.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"

namespace nQK {

namespace {
constexpr bool kDetectiveQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/DetectiveCommandsShared.inc"

void registerDetectiveCommands(uScriptPlayer::Dispatch& d) {
    registerSharedDetectiveCommands(d);
    using P = uScriptPlayer;
    d.setHandler({365}, &P::cmdAddExtraTopic);
    d.setHandler({366}, &P::cmdAddTopicByLabelName);
    d.setHandler({203}, &P::cmdSetTopicSeen);
    d.setHandler({506}, &P::cmdSetPlaceVisitedIf);
}

}  // namespace nQK
