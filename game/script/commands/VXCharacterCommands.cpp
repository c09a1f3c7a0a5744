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
constexpr u32 STATUS_SILENT_TALK = 18;
constexpr u32 STATE_FORCED_TALKING = 1u << 4;
constexpr u32 STATE_FORCED_SILENT = 1u << 5;

sScenario* scenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return current != nullptr && current->isKindOf(&sScenario::DTI) ? static_cast<sScenario*>(current) : nullptr;
}

uScene* stageScene() {
    const sScenario* s = scenario();
    cUnit* scene = s != nullptr ? s->getScene() : nullptr;
    return scene != nullptr && scene->isKindOf(&uScene::DTI) ? static_cast<uScene*>(scene) : nullptr;
}

uCharacter* character(s32 number) {
    const uScene* scene = stageScene();
    cUnit* unit = scene != nullptr ? scene->getCharacter(number) : nullptr;
    return unit != nullptr && unit->isKindOf(&uCharacter::DTI) ? static_cast<uCharacter*>(unit) : nullptr;
}

// A scene and a character number it has a slot for; anything else makes
// the command do nothing and its wait end.
bool addressable(s32 number) {
    const uScene* scene = stageScene();
    return scene != nullptr && number >= 0 && number < static_cast<s32>(uScene::CHARACTER_SLOTS);
}

bool pollLoad(s32 number) {
    uScene* scene = stageScene();
    return scene != nullptr && scene->pollCharacterLoad(number);
}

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

void uScriptPlayer::cmdLoadCharacter() {
    if (!addressable(mParam.arg[0])) return;
    stageScene()->requestCharacterLoad(mParam.arg[0]);
    showLoadingIcon();
    startExtendRoutine(0);
}

void uScriptPlayer::waitLoadCharacter() {
    if (addressable(mParam.arg[0]) && !pollLoad(mParam.arg[0])) return;
    hideLoadingIcon();
    endExtendRoutine();
}

void uScriptPlayer::cmdLoadCharacters() {
    uScene* scene = stageScene();
    if (scene == nullptr) return;
    for (s32 number : mParam.arg) {
        if (number != 0 && addressable(number)) scene->requestCharacterLoad(number);
    }
    showLoadingIcon();
    startExtendRoutine(0);
}

void uScriptPlayer::waitLoadCharacters() {
    for (s32 number : mParam.arg) {
        if (number != 0 && addressable(number) && !pollLoad(number)) return;
    }
    hideLoadingIcon();
    endExtendRoutine();
}

void uScriptPlayer::cmdUnloadCharacter() {
    if (uScene* scene = stageScene()) scene->releaseCharacter(mParam.arg[0], 3.0f, true);
}

void uScriptPlayer::cmdUnloadAllCharacters() {
    if (uScene* scene = stageScene()) scene->releaseAllCharacters();
}

void uScriptPlayer::cmdAppearCharacter() {
    if (!addressable(mParam.arg[0])) return;
    if (putCharacter(mParam.arg[0], mParam.arg[1], mParam.arg[2], mParam.arg[3], false) == nullptr) startExtendRoutine(0);
}

void uScriptPlayer::cmdAppearCharacterNoStart() {
    cmdAppearCharacter();
    if (uCharacter* c = character(mParam.arg[0])) c->setNoStart(true);
}

// Place and position move to arg[4] and arg[2], the move time to arg[3].
void uScriptPlayer::cmdAppearCharacterAt() {
    const s32 place = mParam.arg[2];
    mParam.arg[2] = mParam.arg[3];
    mParam.arg[3] = mParam.arg[4];
    mParam.arg[4] = place;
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

void uScriptPlayer::cmdWalkInCharacterNoStart() {
    cmdWalkInCharacter();
    if (uCharacter* c = character(mParam.arg[0])) c->setNoStart(true);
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

void uScriptPlayer::cmdLoadAndAppearCharacter() {
    mParam.arg[3] = mParam.arg[2];
    mParam.arg[2] = mParam.arg[1];
    mParam.arg[1] = 0;
    if (addressable(mParam.arg[0])) startExtendRoutine(0);
}

void uScriptPlayer::waitAppearCharacter() {
    const s32 number = mParam.arg[0];
    if (!addressable(number)) {
        if (mRoutineNo != 0) hideLoadingIcon();
        endExtendRoutine();
        return;
    }
    if (mRoutineNo == 0) {
        stageScene()->requestCharacterLoad(number);
        showLoadingIcon();
        mRoutineNo = 1;
    }
    if (!pollLoad(number)) return;
    hideLoadingIcon();
    const s32 moveTime = mExtendRoutine == 166 || mExtendRoutine == 167 ? mParam.arg[4] : mParam.arg[3];
    uCharacter* c = static_cast<uCharacter*>(putCharacter(number, mParam.arg[1], mParam.arg[2], moveTime, false));
    if (c != nullptr && mExtendRoutine == 142) c->setPosition(mParam.arg[2], mParam.arg[4]);
    if (c != nullptr && (mExtendRoutine == 142 || mExtendRoutine == 148 || mExtendRoutine == 167)) c->setNoStart(true);
    endExtendRoutine();
}

void uScriptPlayer::cmdFadeOutCharacter() {
    if (uCharacter* c = character(mParam.arg[0])) c->fadeOutAndKill(getMoveFrames(mParam.arg[1]));
}

void uScriptPlayer::cmdSetCharacterAlpha() {
    if (uCharacter* c = character(mParam.arg[0])) c->mAlphaFade.setAlpha(static_cast<f32>(mParam.arg[1]) * 0.01f);
}

// ---- Talking ----

void uScriptPlayer::cmdSetCharacterTalking() {
    if (sScenario* s = scenario()) {
        const u32 bit = 1u << STATUS_SILENT_TALK;
        s->mStatus = mParam.arg[1] == 0 ? s->mStatus | bit : s->mStatus & ~bit;
    }
    uCharacter* c = character(mParam.arg[0]);
    if (c != nullptr) c->mState = mParam.arg[1] == 2 ? c->mState | STATE_FORCED_TALKING : c->mState & ~STATE_FORCED_TALKING;
}

void uScriptPlayer::cmdSilenceSpeaker() {
    cUnit* speaker = findSpeaker();
    if (speaker != nullptr && speaker->isKindOf(&uCharacter::DTI)) static_cast<uCharacter*>(speaker)->mState |= STATE_FORCED_SILENT;
}

// ---- The opening demo: once, without the exception for demo 5 ----

void uScriptPlayer::cmdPlayOpeningDemo() {
    if (uScene* scene = stageScene()) scene->playOpeningDemo(mParam.arg[0]);
}

void registerCharacterCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({152}, &P::cmdLoadCharacter);
    d.setContinuation({152}, &P::waitLoadCharacter);
    d.setHandler({151}, &P::cmdLoadCharacters);
    d.setContinuation({151}, &P::waitLoadCharacters);
    d.setHandler({153}, &P::cmdUnloadCharacter);
    d.setHandler({161}, &P::cmdUnloadAllCharacters);
    d.setHandler({140}, &P::cmdAppearCharacter);
    d.setHandler({148}, &P::cmdAppearCharacterNoStart);
    d.setHandler({142}, &P::cmdAppearCharacterAt);
    d.setHandler({162}, &P::cmdLoadAndAppearCharacter);
    d.setHandler({166}, &P::cmdWalkInCharacter);
    d.setHandler({167}, &P::cmdWalkInCharacterNoStart);
    d.setContinuation({140, 142, 148, 162, 166, 167}, &P::waitAppearCharacter);
    d.setHandler({168}, &P::cmdWalkOffCharacter);
    d.setHandler({145}, &P::cmdSetCharacterAction);
    d.setHandler({147}, &P::cmdSetCharacterActionNoStart);
    d.setHandler({154}, &P::cmdRequestCharacterPosition);
    d.setHandler({155}, &P::cmdSetCharacterPosition);
    d.setHandler({490}, &P::cmdMoveCharacter);
    d.setHandler({138}, &P::cmdWaitCharacterFade);
    d.setHandler({139}, &P::cmdWaitCharacterAction);
    d.setHandler({144}, &P::cmdWaitCharacterIdle);
    d.setContinuation({138, 139, 144}, &P::waitCharacterIdle);
    d.setHandler({141}, &P::cmdFadeOutCharacter);
    d.setHandler({170}, &P::cmdSetCharacterAlpha);
    d.setHandler({169}, &P::cmdSetCharacterTalking);
    d.setHandler({358}, &P::cmdSilenceSpeaker);

    d.setHandler({70}, &P::cmdMasterFade);
    d.setContinuation({71}, &P::waitMasterFade);
    d.setContinuation({66}, &P::waitDispFade);
    d.setContinuation({75}, &P::waitScreenFade);
    d.setHandler({630}, &P::cmdBokehOn);
    d.setHandler({631}, &P::cmdBokehOff);
    d.setContinuation({632}, &P::waitBokehFade);
    d.setHandler({208}, &P::cmdStandPoseReset);
    d.setHandler({213}, &P::cmdStandPose);
    d.setContinuation({229}, &P::runBlackout);
    d.setHandler({227}, &P::cmdPlayOpeningDemo);
}

}  // namespace nVX
