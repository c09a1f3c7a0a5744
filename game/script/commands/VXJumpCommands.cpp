// The VX set's jump, branch and wait commands: label jumps on flags,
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
#include "game/scenario/VXScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/sound/sAppSound.h"
#include "gui/system/sGUI.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {
namespace services = nScriptPlayerServices;
constexpr bool kJumpQK = false;
// The message files (category, index) of the named random pick and of the
// first choice line.
constexpr s32 kNamedPickFile[2] = {14, 21};
constexpr s32 kChoiceLineFile[2] = {14, 128};

sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/JumpCommandsShared.inc"

// The register test of 21 is the continuation's in this set: a false test
// ends the wait.
void registerJumpCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedJumpCommands(d);
    d.setHandler({21}, &P::cmdJumpIfRegister);
    d.setContinuation({21}, &P::runRegisterJump);
}

}  // namespace nVX
