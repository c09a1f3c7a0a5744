// The VX set's detective-part state commands: talk topics, move
// destinations, the detective top panel's buttons, the labels and the
// investigation result that the topic sequence reads, and the end
// conditions of a detective part.
#include "game/app/sAppFlag.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"

namespace nVX {

namespace {
constexpr bool kDetectiveQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/DetectiveCommandsShared.inc"

void registerDetectiveCommands(uScriptPlayer::Dispatch& d) {
    registerSharedDetectiveCommands(d);
}

}  // namespace nVX
