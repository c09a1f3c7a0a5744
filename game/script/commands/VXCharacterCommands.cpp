// The VX set's character, fade, stand-pose and opening-demo commands: the
// loads, appearances and leaving of the scene's characters, their actions,
// positions and scripted moves, talking state and alpha, and the fades both
// sets share. The commands on the VX character's controllers, turns and
// looks come with them.
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/VXScriptPlayer.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {

constexpr bool kQKSet = false;
constexpr u32 kForcedSilent = uCharacter::STATE_FORCED_SILENCE;

}  // namespace

#include "game/script/commands/CharacterCommandsShared.inc"

// ---- The helpers the commands share ----

// Once its archive has come the scene puts the character, which takes the
// action and, for a position of 0 or more, that position of place 1.
cUnit* uScriptPlayer::putCharacter(s32 number, s32 action, s32 position, s32 moveTime, bool) {
    uScene* scene = stageScene();
    if (scene == nullptr || !pollLoad(number)) return nullptr;
    cUnit* unit = scene->putCharacter(number, position, action, false, getMoveFrames(moveTime));
    if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) return unit;
    auto* c = static_cast<uCharacter*>(unit);
    c->setAction(action);
    if (position >= 0) c->setPosition(position, 1);
    return c;
}

void uScriptPlayer::setCharacterAction(s32 number, s32 action, bool noStart) {
    uCharacter* c = character(number);
    if (c == nullptr) return;
    if (noStart && action != c->getAction()) c->setNoStart(true);
    c->setAction(action);
}

// The least character has no moves or fades of its own to wait for.
bool uScriptPlayer::isCharacterSettled(s32) { return true; }

// The layout plays the pose's camera motion on places 1 and 7.
void uScriptPlayer::setPlaceCharacterPose(s32 pose, s32, s32) {
    uScene* scene = stageScene();
    uAppLayout* layout = scene != nullptr ? scene->getLayout() : nullptr;
    if (layout == nullptr || (scene->getPlace() != 1 && scene->getPlace() != 7)) return;
    layout->playCameraMotion(pose != 0 ? 31 : 30, 0);
}

// ---- Appearing, leaving, loading ----

void uScriptPlayer::cmdAppearCharacter() {
    if (!addressable(mParam.arg[0])) return;
    if (putCharacter(mParam.arg[0], mParam.arg[1], mParam.arg[2], mParam.arg[3], false) == nullptr) startExtendRoutine(0);
}

void uScriptPlayer::cmdAppearCharacterAt() {
    moveAppearAtArguments(mParam);
    cmdAppearCharacter();
    if (uCharacter* c = character(mParam.arg[0])) {
        c->setPosition(mParam.arg[2], mParam.arg[4]);
        c->setNoStart(true);
    }
}

// The walk of 166 and 167 ends where the character stands.
void uScriptPlayer::cmdWalkInCharacter() {
    if (!addressable(mParam.arg[0])) return;
    uCharacter* c = static_cast<uCharacter*>(putCharacter(mParam.arg[0], mParam.arg[1], mParam.arg[2], mParam.arg[4], false));
    if (c == nullptr) {
        startExtendRoutine(0);
        return;
    }
    if (mParam.arg[3] >= 0 && mParam.arg[3] <= 3) c->startScriptMove(c->mPos, static_cast<f32>(mParam.arg[6]), mParam.arg[7], false);
}

void uScriptPlayer::cmdWalkOffCharacter() {
    uCharacter* c = character(mParam.arg[0]);
    if (c != nullptr && mParam.arg[1] >= 0 && mParam.arg[1] <= 3) c->fadeOutAndKill(getMoveFrames(mParam.arg[2]));
}

void uScriptPlayer::cmdSetCharacterAction() { setCharacterAction(mParam.arg[0], mParam.arg[1], false); }
void uScriptPlayer::cmdSetCharacterActionNoStart() { setCharacterAction(mParam.arg[0], mParam.arg[1], true); }

void uScriptPlayer::cmdRequestCharacterPosition() {
    if (uCharacter* c = character(mParam.arg[0])) c->setPosition(mParam.arg[1], 1);
}

void uScriptPlayer::cmdSetCharacterPosition() {
    if (uCharacter* c = character(mParam.arg[0])) c->setPosition(mParam.arg[2], mParam.arg[1]);
}

void uScriptPlayer::cmdMoveCharacter() {
    const KxVector3 point{mParam.farg[1], mParam.farg[2], mParam.farg[3], 0.0f};
    if (uCharacter* c = character(mParam.arg[0])) c->startScriptMove(point, static_cast<f32>(mParam.arg[4]), mParam.arg[5], false);
}

void uScriptPlayer::cmdWaitCharacterFade() { startExtendRoutine(0); }
void uScriptPlayer::cmdWaitCharacterIdle() { startExtendRoutine(0); }
void uScriptPlayer::cmdWaitCharacterAction() { startExtendRoutine(0); }

void uScriptPlayer::waitCharacterIdle() {
    if (isCharacterSettled(mParam.arg[0])) endExtendRoutine();
}

void uScriptPlayer::waitAppearCharacter() {
    if (!loadAppearing()) return;
    putAppearing();
    endExtendRoutine();
}

void uScriptPlayer::cmdFadeOutCharacter() {
    if (uCharacter* c = character(mParam.arg[0])) c->fadeOutAndKill(getMoveFrames(mParam.arg[1]));
}

void uScriptPlayer::cmdSetCharacterAlpha() {
    if (uCharacter* c = character(mParam.arg[0])) c->mAlphaFade.setAlpha(static_cast<f32>(mParam.arg[1]) * 0.01f);
}

void uScriptPlayer::cmdSetCharacterStopSe() {
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->mSeCtrl.setStopArmed(true);
    c->mSeCtrl.setStopType(static_cast<u32>(mParam.arg[1]));
    c->mSeCtrl.setStopNo(mParam.arg[2]);
}

// ---- Talking and looks ----

// The character plays the requested pattern on its next late move.
void uScriptPlayer::cmdSetCharacterMaterialPattern() {
    if (uCharacter* c = character(mParam.arg[0])) c->mRequestedPattern = static_cast<s8>(mParam.arg[1]);
}

// ---- The opening demo: once, without the exception for demo 5 ----

void uScriptPlayer::cmdPlayOpeningDemo() {
    if (uScene* scene = stageScene()) scene->playOpeningDemo(mParam.arg[0]);
}

void registerCharacterCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedCharacterRows(d);
    d.setContinuation({138, 139, 144}, &P::waitCharacterIdle);
    d.setHandler({358}, &P::cmdSilenceSpeaker);
    d.setHandler({125}, &P::cmdSetCharacterStopSe);
    d.setHandler({156}, &P::cmdSetCharacterMaterialPattern);

}

}  // namespace nVX
