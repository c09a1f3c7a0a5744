// The QK set's jump, branch and wait commands: label jumps on flags,
// registers, the court record, registered branch conditions, the stage and
// the language, weighted random jumps, jumps of script player 2, and the
// waits for frames, the flash and the quake.
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoSave.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "gui/system/sGUI.h"
#include "game/setqk/stage/uScene.h"

namespace nQK {

namespace {
namespace services = nScriptPlayerServices;
constexpr bool kJumpQK = true;
// The message files (category, index) of the named random pick and of the
// first choice line.
constexpr s32 kNamedPickFile[2] = {15, 23};
constexpr s32 kChoiceLineFile[2] = {15, 108};

sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/JumpCommandsShared.inc"

void uScriptPlayer::runPlayer2JumpArg0() {
    if (mRoutineNo == 0) mReqLabelNo = static_cast<u32>(mParam.arg[0]);
    runPlayer2Request(REQ_PLAYER2_LABEL);
}

void registerJumpCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedJumpCommands(d);
    d.setHandler({21}, &P::cmdJumpIfRegister);
    d.setContinuation({21, 198}, &P::runJumpArg3);
    d.setHandler({198}, &P::cmdJumpIfRegisterBits);
    d.setHandler({232}, &P::cmdWaitLayoutCamera);
    d.setContinuation({232}, &P::waitFadeAfterCameraMotion);
    d.setHandler({236}, &P::cmdPlayer2JumpIfFlag);
    d.setHandler({237}, &P::cmdPlayer2NamedJumpIfFlag);
    d.setContinuation({237}, &P::runPlayer2NamedJump);
    d.setHandler({246}, &P::cmdPlayer2JumpIfBranchFlags);
    d.setHandler({247}, &P::cmdAddBranchFlag);
    d.setHandler({261}, &P::cmdPlayer2JumpIfRegisterBits);
    d.setHandler({262}, &P::cmdPlayer2JumpIfRegister);
    d.setContinuation({236, 246, 261, 262}, &P::runPlayer2JumpArg0);
    d.setHandler({263}, &P::cmdJumpIfSetCleared);
    d.setContinuation({263}, &P::runJumpArg0);
    d.setContinuation({364}, &P::runJumpIfStatement);
}

}  // namespace nQK
