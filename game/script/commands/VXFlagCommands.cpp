// The VX set's flag, register and scenario-state commands: the QK set's
// without the register bits, status bit 31, the place keep switches and
// the flag-linked pairs; its achievement test is opcode 48.
#include "game/app/sAchievement.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"

namespace nVX {

namespace {
constexpr bool kFlagQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/FlagCommandsShared.inc"

void registerFlagCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedFlagCommands(d);
    d.setHandler({48}, &P::cmdUnlockAchievementIf);
}

}  // namespace nVX
