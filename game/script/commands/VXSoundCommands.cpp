// The VX set's sound commands: BGM, SE and voice requests, their volumes
// and fades, the SE banks, and the waits for music, fades, an SE or a voice.
#include "game/app/sAppFlag.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/sound/sAppSound.h"

namespace nVX {

namespace {
constexpr bool kSoundQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/SoundCommandsShared.inc"

void registerSoundCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedSoundCommands(d);
    // The BGM-position wait is opcode 655 in this set; 87 and 516 do nothing.
    d.setHandler({655}, &P::cmdWaitBgmPosition);
    d.setContinuation({655}, &P::waitBgmPosition);
}

}  // namespace nVX
