// The QK set's opcode 551: row 18 holds the pair-reasoning caption (1) or
// runs its staged transition (0): a pause, BGM (6, 19) and a white screen
// at once, and the event picture sunk behind the stage once the fade stops.
#include "game/script/commands/StagedTransitionSupport.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/sAppSound.h"

namespace nQK {

namespace {
constexpr s32 CAPTION_ROW = 18;
constexpr f32 PAUSE_FRAMES = 15.0f;
constexpr s32 FADE_TO_WHITE = 2;
}  // namespace

void uScriptPlayer::cmdSetCaptionHold() {
    if (mParam.arg[0] != CAPTION_ROW) return;
    if (mParam.arg[1] == 1) nStagedTransition::holdCaption();
    if (mParam.arg[1] == 0) startExtendRoutine(0);
}

void uScriptPlayer::runStagedTransition() {
    if (mParam.arg[0] != CAPTION_ROW || mParam.arg[1] != 0) {
        endExtendRoutine();
        return;
    }
    switch (mRoutineNo) {
        case 0:
            if (mRoutineTimer < PAUSE_FRAMES) return;
            mRoutineNo = 1;
            mRoutineTimer = 0.0f;
            return;
        case 1:
            if (sAppSound* sound = sAppSound::getInstance()) sound->requestBgmQK(6, 19, 1.0f, false);
            startMasterFade(FADE_TO_WHITE, 1, 0.0f);
            mRoutineNo = 2;
            mRoutineTimer = 0.0f;
            return;
        default:
            if (isMasterFading()) return;
            nStagedTransition::sinkEventPicture();
            endExtendRoutine();
            return;
    }
}

void registerStagedTransitionCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({551}, &P::cmdSetCaptionHold);
    d.setContinuation({551}, &P::runStagedTransition);
}

}  // namespace nQK
