// The QK set's sound commands: BGM, SE and voice requests, their volumes
// and fades, the SE banks, and the waits for music, fades, an SE or a voice.
#include "game/app/sAppFlag.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/scenario/QKScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/sAppSound.h"

namespace nQK {

namespace {
constexpr bool kSoundQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/SoundCommandsShared.inc"

void registerSoundCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedSoundCommands(d);
    d.setHandler({87}, &P::cmdStopAllBgm);
    d.setHandler({516}, &P::cmdWaitBgmPosition);
    d.setContinuation({516}, &P::waitBgmPosition);
}

}  // namespace nQK
