// The QK set's character, fade, stand-pose and opening-demo commands: the
// characters the scene puts on stage, their loads, actions and motion
// effects, scripted moves and turns, fades, looks and talking state.
#include <algorithm>
#include <cmath>

#include "app/unit/sUnit.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

constexpr bool kQKSet = true;
constexpr u32 kForcedSilent = uCharacter::STATE_FORCED_SILENT;

// What the shared commands ask of the set's character and scene.
s32 positionOf(const uCharacter& c) { return c.getPositionNo(); }
bool isFadeRunning(uCharacter& c) { return c.mAlphaFadeCtrl.isFading(); }
bool isEventReached(const uCharacter& c) { return c.isActionEventReached(); }
void clearMoveHolds(uCharacter& c) {
    c.mScriptPosHold = false;
    c.mScriptRotYHold = false;
}
// Sent to the position at its next move, the background fader not followed.
void sendToPosition(uCharacter& c, s32 position) {
    c.requestPosition(position, true);
    c.mCheckBgFader = false;
}
// Put by 142, the character follows the background fader.
void notePut(uCharacter& c, u32 routine) {
    if (routine == 142) c.mCheckBgFader = true;
}
void createOnPosition(uScene& scene, s32 number, s32 position, s32 action, f32 frames) {
    scene.putCharacter(number, position, action, false, frames, false);
}
// The POSITION row of a position; null past the table.
const APP_TABLE_POSITION::LIST* positionRow(s32 position) {
    const sAppTable* tables = sScenario::getQKTables();
    return position >= 0 && tables != nullptr ? kxTableRow(tables->mPOSITION, static_cast<u32>(position)) : nullptr;
}
void turnBodyTo(uCharacter& c, f32 angle, f32 frames, s32 kind, bool resume) { c.startScriptRotateTo(angle, frames, kind, resume); }
void turnToward(uCharacter& c, s32 position, f32 frames, s32 kind) { c.turnToPosition(position, frames, kind); }
// The head turn's neck and body offsets to the left or right.
bool headOffsets(const uCharacter& c, bool left, f32& neck, f32& body) {
    neck = left ? c.getNeckLeftOffset() : c.getNeckRightOffset();
    body = left ? c.getBodyLeftOffset() : c.getBodyRightOffset();
    return true;
}
void turnHeadAndBody(uCharacter& c, f32 neck, f32 body, f32 frames, s32 kind, bool immediate, s32 position) {
    c.turnNeckAndBody(neck, body, frames, kind, immediate, position);
}
// The eyes follow a head turn over half its frames.
void blendEyesAfterTurn(uCharacter& c, f32 frames) { c.startEyeBlend(frames * 0.5f); }
constexpr s32 kBandCharacter = 23;
void turnBand(uCharacter& c, f32 angle, f32 frames, s32 kind, bool immediate) { c.startBandRotation(angle, frames, kind, immediate); }
void returnBand(uCharacter& c, f32 frames, s32 kind) { c.returnBandRotation(frames, kind); }
void removeShadow(uCharacter& c) { c.removeShadowCharacter(); }
// The motion effects an action change leaves armed are disarmed.
void disarmMotionEffects(uCharacter& c) {
    c.mSeCtrl.mPlayFlag = true;
    c.mSeCtrl.mFollowSeEnable = 0;
    c.mBgmCtrl.mEnable = false;
    c.mQuakeCtrl.disarm();
    c.mFlashCtrl.mEnable = 0;
}
void setFacials(uCharacter& c, u32 upper, u32 lower) {
    c.setUpperFacial(upper);
    c.setLowerFacial(lower);
}
void placeDirect(uCharacter& c, f32 x, f32 y, f32 z, f32 angle) { c.placeAt(x, y, z, angle); }
void armStopSe(uCharacter& c, u32 type, s32 number) {
    c.mSeCtrl.mEnableStopSe = true;
    c.mSeCtrl.mStopSeType = type;
    c.mSeCtrl.mStopSeNo = number;
}

}  // namespace

#include "game/script/commands/CharacterCommandsShared.inc"

namespace {

constexpr f32 kSpeedFloor = 0.0001f;

bool isLoaded(s32 number) {
    const uScene* scene = stageScene();
    return scene != nullptr && scene->isCharacterLoaded(number);
}

// Both speed commands push values near 0 out to +-0.0001.
void setSpeedScale(uCharacter& c, f32 scale, bool once) {
    if (!(std::fabs(scale) >= kSpeedFloor)) scale = scale < 0.0f ? -kSpeedFloor : kSpeedFloor;
    c.mDeltaTimeScale = scale;
    c.mState = once ? c.mState | uCharacter::STATE_RESET_SCALE_ON_END : c.mState & ~uCharacter::STATE_RESET_SCALE_ON_END;
}

}  // namespace


// ---- The helpers the commands share ----

// Only a loaded character is put; without keep an existing one takes the
// action and the position at once, with keep it is let go first.
cUnit* uScriptPlayer::putCharacter(s32 number, s32 action, s32 position, s32 moveTime, bool keep) {
    uScene* scene = stageScene();
    if (scene == nullptr || !scene->isCharacterLoaded(number)) return nullptr;
    uCharacter* present = character(number);
    if (present != nullptr && !keep) {
        present->setAction(action);
        if (position >= 0) {
            present->requestPosition(position, false);
            present->mCheckBgFader = false;
        }
        return present;
    }
    return scene->putCharacter(number, position, action, false, getMoveFrames(moveTime), keep);
}

bool uScriptPlayer::isCharacterSettled(s32 number) {
    uCharacter* c = character(number);
    return c == nullptr || (!c->isScriptMoving() && !c->mAlphaFadeCtrl.isFading() && c->isActionSettled());
}

// The place's fixed character, when it stands on position 19.
void uScriptPlayer::setPlaceCharacterPose(s32 pose, s32, s32) {
    const sScenario* s = scenario();
    uScene* scene = stageScene();
    if (s == nullptr || scene == nullptr) return;
    const u8 place = scene->getPlace();
    const bool late = s->mScenarioNo == 8 || s->mScenarioNo == 9;
    s32 number = -1;
    if (place == 1) number = late ? 159 : 24;
    if (place == 7 || place == 23) number = late ? 166 : (character(15) != nullptr ? 15 : 61);
    uCharacter* c = number >= 0 ? character(number) : nullptr;
    if (c == nullptr || c->getPositionNo() != 19) return;
    c->setAction(pose != 0 ? 21 : 20);
    if (uAppLayout* layout = scene->getLayout()) layout->playCameraMotion(pose != 0 ? 31 : 30, 0);
}

// ---- Appearing, leaving, loading ----

// The appearing commands keep arg[0] character, arg[1] action, arg[2]
// position and arg[3] move time for waitAppearCharacter.
void uScriptPlayer::cmdAppearCharacter() {
    if (!addressable(mParam.arg[0])) return;
    if (!isLoaded(mParam.arg[0])) {
        startExtendRoutine(0);
        return;
    }
    putCharacter(mParam.arg[0], mParam.arg[1], mParam.arg[2], mParam.arg[3], false);
}

void uScriptPlayer::cmdAppearCharacterAt() {
    moveAppearAtArguments(mParam);
    if (!addressable(mParam.arg[0])) return;
    if (!isLoaded(mParam.arg[0])) {
        startExtendRoutine(0);
        return;
    }
    putCharacter(mParam.arg[0], mParam.arg[1], mParam.arg[2], mParam.arg[3], false);
    if (uCharacter* c = character(mParam.arg[0])) {
        c->setAction(mParam.arg[1]);
        c->setPosition(mParam.arg[2], mParam.arg[4]);
        c->mCheckBgFader = true;
        c->setNoStart(true);
    }
}

// Put at the position shifted by the direction, then walked back to it;
// without the walk when the direction is outside 0-3.
void uScriptPlayer::cmdWalkInCharacter() {
    if (!addressable(mParam.arg[0])) return;
    if (!isLoaded(mParam.arg[0])) {
        startExtendRoutine(0);
        return;
    }
    const s32 direction = mParam.arg[3];
    uCharacter* c = static_cast<uCharacter*>(putCharacter(mParam.arg[0], mParam.arg[1], mParam.arg[2], mParam.arg[4], false));
    if (c == nullptr || direction < 0 || direction > 3) return;
    walkBackIn(*c, mParam);
}

void uScriptPlayer::cmdCrossFadeCharacter() {
    uCharacter* old = character(mParam.arg[0]);
    if (old == nullptr) return;
    const s32 position = old->getPositionNo();
    old->mDefaultViewType = 3;
    old->fadeOutAndKill(getMoveFrames(mParam.arg[3]));
    if (uCharacter* c = static_cast<uCharacter*>(putCharacter(mParam.arg[1], mParam.arg[2], position, mParam.arg[3], true))) {
        c->setNoStart(true);
        c->mDefaultViewType = 2;
    }
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->releaseMotionCamera();
}

void uScriptPlayer::cmdFadeOutCharacter() {
    if (uScene* scene = stageScene()) scene->killCharacter(mParam.arg[0], getMoveFrames(mParam.arg[1]));
}

// ---- Actions and motion effects ----

void uScriptPlayer::cmdSetCharacterActionNoReturn() {
    cmdSetCharacterAction();
    if (uCharacter* c = character(mParam.arg[0])) c->mState |= uCharacter::STATE_NO_RETURN_MOTION;
}

void uScriptPlayer::cmdSetCharacterActionEffects() {
    cmdSetCharacterAction();
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->mSeCtrl.mPlayFlag = true;
    c->mSeCtrl.mFollowSeEnable = mParam.arg[2] != 0 ? 1 : 0;
    c->mSeCtrl.mFollowSeType = static_cast<u32>(mParam.arg[3]);
    c->mSeCtrl.mFollowSeNo = mParam.arg[4];
    c->mBgmCtrl.mEnable = mParam.arg[5] != 0;
    c->mQuakeCtrl.mRepeat = 1;
    c->mQuakeCtrl.mTypeOverride = mParam.arg[6] == 2 ? 1 : mParam.arg[6] == 3 ? 2 : -1;
    c->mQuakeCtrl.mEnable = mParam.arg[6] != 0 ? 1 : 0;
    c->mFlashCtrl.mEnable = mParam.arg[7] != 0 ? 1 : 0;
    c->mState &= ~uCharacter::STATE_NO_RETURN_MOTION;
}

void uScriptPlayer::cmdSetCharacterActionEffectsNoReturn() {
    cmdSetCharacterActionEffects();
    if (uCharacter* c = character(mParam.arg[0])) c->mState |= uCharacter::STATE_NO_RETURN_MOTION;
}

void uScriptPlayer::cmdPrepareCharacterAction() {
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    if (c->mActionCtrl.mScriptStartFrame < 0.0f) c->setNoStart(true);
    else c->mState |= uCharacter::STATE_NO_RETURN_MOTION;
    c->mScriptInterpolationFrame = static_cast<f32>(mParam.arg[1]);
}

void uScriptPlayer::cmdSetCharacterSpeedOnce() {
    if (uCharacter* c = character(mParam.arg[0])) setSpeedScale(*c, mParam.farg[1], true);
}

void uScriptPlayer::cmdSetCharacterSpeed() {
    if (uCharacter* c = character(mParam.arg[0])) setSpeedScale(*c, mParam.farg[1], false);
}

// ---- Placement and scripted moves ----

void uScriptPlayer::cmdRequestCharacterPosition() {
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->requestPosition(mParam.arg[1], false);
    c->mCheckBgFader = false;
}

void uScriptPlayer::cmdSetCharacterPosition() {
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->setPosition(mParam.arg[2], mParam.arg[1]);
    c->mCheckBgFader = true;
}

void uScriptPlayer::cmdMoveCharacterBy() {
    const KxVector3 offset{mParam.farg[1], mParam.farg[2], mParam.farg[3], 0.0f};
    if (uCharacter* c = character(mParam.arg[0])) c->startScriptMoveBy(offset, argFrames(mParam.arg[4]), mParam.arg[5], false);
}

void uScriptPlayer::cmdTurnCharacterBy() {
    if (uCharacter* c = character(mParam.arg[0])) c->startScriptRotateBy(mParam.farg[1], argFrames(mParam.arg[2]), mParam.arg[3], false);
}

void uScriptPlayer::cmdScaleCharacter() {
    if (uCharacter* c = character(mParam.arg[0])) c->startScriptScale(mParam.farg[1], argFrames(mParam.arg[2]), mParam.arg[3], false);
}

void uScriptPlayer::cmdSetCharacterMotionSpeed() {
    uCharacter* c = character(mParam.arg[0]);
    if (c != nullptr) c->startScriptSpeed(static_cast<f32>(mParam.arg[1]), argFrames(mParam.arg[2]), mParam.arg[3], mParam.arg[2] == 0);
}

void uScriptPlayer::cmdResetCharacterFacing() {
    if (uScene* scene = stageScene()) scene->resetCharacters();
}

// ---- Appearance, talking and looks ----

void uScriptPlayer::cmdSetCharacterMaterialPattern() {
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->mRequestedPattern = static_cast<s8>(mParam.arg[1]);
    c->mPatternFrames = mParam.arg[2];
}

void uScriptPlayer::cmdSetCharacterEffectMode() {
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->mState = mParam.arg[1] != 0 ? c->mState | uCharacter::STATE_EFFECT_MODE : c->mState & ~uCharacter::STATE_EFFECT_MODE;
}

void uScriptPlayer::cmdShowCharacterShadow() {
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->mState = mParam.arg[1] == 0 ? c->mState | uCharacter::STATE_SHADOW_HIDDEN : c->mState & ~uCharacter::STATE_SHADOW_HIDDEN;
}

void uScriptPlayer::cmdSetCharacterCheckBgFader() {
    if (uCharacter* c = character(mParam.arg[0])) c->mCheckBgFader = mParam.arg[1] != 0;
}

void uScriptPlayer::cmdSetCharacterViewType() {
    static constexpr s32 kViewTypes[3] = {0, 4, 5};
    uCharacter* c = character(mParam.arg[0]);
    if (c != nullptr && mParam.arg[1] >= 0 && mParam.arg[1] <= 2) c->mDefaultViewType = kViewTypes[mParam.arg[1]];
}

// ---- The opening demo ----

// Started twice, as the scripts expect (the second start finds the demo
// seen); demo 5 also sets status bit 31.
void uScriptPlayer::cmdPlayOpeningDemo() {
    uScene* scene = stageScene();
    if (scene == nullptr) return;
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->mPlaceChanged = true;
    scene->playOpeningDemo(mParam.arg[0]);
    if (mParam.arg[0] == 5) {
        if (sScenario* s = scenario()) s->mStatus |= 1u << 31;
    }
    scene->playOpeningDemo(mParam.arg[0]);
}

void registerCharacterCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedCharacterRows(d);
    d.setHandler({150}, &P::cmdCrossFadeCharacter);

    d.setHandler({146}, &P::cmdSetCharacterActionNoReturn);
    d.setHandler({163}, &P::cmdSetCharacterActionEffectsNoReturn);
    d.setHandler({117}, &P::cmdPrepareCharacterAction);
    d.setHandler({118}, &P::cmdSetCharacterSpeedOnce);
    d.setHandler({264}, &P::cmdSetCharacterSpeed);

    d.setHandler({486}, &P::cmdMoveCharacterBy);
    d.setHandler({487}, &P::cmdTurnCharacterBy);
    d.setHandler({488}, &P::cmdScaleCharacter);
    d.setHandler({494}, &P::cmdSetCharacterMotionSpeed);

    d.setHandler({49}, &P::cmdSilenceSpeaker);
    d.setHandler({618}, &P::cmdSetCharacterEffectMode);
    d.setHandler({619}, &P::cmdShowCharacterShadow);
    d.setHandler({414}, &P::cmdSetCharacterCheckBgFader);
    d.setHandler({233}, &P::cmdSetCharacterViewType);

}

}  // namespace nQK
