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
    d.setHandler({69}, &P::cmdSetBgmVolume);
    d.setHandler({81}, &P::cmdSuspendBgm);
    d.setHandler({83}, &P::cmdPlayBgmAfterSilence);
    d.setHandler({84}, &P::cmdFadeOutBgm);
    d.setHandler({85}, &P::cmdPlayBgm);
    d.setHandler({86}, &P::cmdPlaySe);
    d.setHandler({88}, &P::cmdReleaseAllSe);
    d.setHandler({89}, &P::cmdSetBgmMasterVolume);
    d.setHandler({90}, &P::cmdSetSeMasterVolume);
    d.setHandler({91}, &P::cmdFadeInBgm);
    d.setHandler({92}, &P::cmdFadeOutAllBgm);
    d.setHandler({93}, &P::cmdFadeInSe);
    d.setHandler({94}, &P::cmdFadeOutSe);
    d.setHandler({95}, &P::cmdLoadSeBank);
    d.setHandler({96}, &P::cmdReleaseSeBank);
    d.setHandler({98}, &P::cmdStopSe);
    d.setHandler({99}, &P::cmdSetSeVolume);
    d.setHandler({112}, &P::cmdPlayBgmAtLevel);
    d.setHandler({515}, &P::cmdResumeBgm);
    d.setHandler({566}, &P::cmdWaitVoice);
    d.setHandler({567}, &P::cmdPlayVoice);
    d.setHandler({568}, &P::cmdReleaseVoice);
    d.setContinuation({82}, &P::waitBgmFades);
    d.setContinuation({83}, &P::runPlayBgmAfterSilence);
    d.setContinuation({97}, &P::waitSeEnd);
    d.setContinuation({113}, &P::waitBgmSettled);
    d.setContinuation({514}, &P::runPrepareBgm);
    d.setContinuation({566}, &P::waitVoice);
    d.setHandler({87}, &P::cmdStopAllBgm);
    d.setHandler({516}, &P::cmdWaitBgmPosition);
    d.setContinuation({516}, &P::waitBgmPosition);
}

}  // namespace nQK
