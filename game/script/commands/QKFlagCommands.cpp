// The QK set's flag, register and scenario-state commands: registers,
// flags and remembered flags, the scenario's status bits and modes, the
// choice and statement lists, checkpoints and the flag-linked pairs.
#include "game/app/sAchievement.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"

namespace nQK {

namespace {
constexpr bool kFlagQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/FlagCommandsShared.inc"

void registerFlagCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedFlagCommands(d);
    d.setHandler({197}, &P::cmdSetRegisterBits);
    d.setHandler({655}, &P::cmdUnlockAchievementIf);
    d.setHandler({285}, &P::cmdSetStatusBit31);
    d.setHandler({185}, &P::cmdKeepPlaceOn);
    d.setHandler({186}, &P::cmdKeepPlaceOff);
    d.setHandler({682}, &P::cmdClearFlagPairs);
    d.setHandler({683}, &P::cmdAddFlagPair);
    d.setHandler({684}, &P::cmdSetFlagPair);
    d.setHandler({685}, &P::cmdSubPanelNormal);
}

}  // namespace nQK
