// The VX set's character, fade, stand-pose and opening-demo commands: the
// loads, appearances and leaving of the scene's characters, their actions,
// positions and scripted moves, talking state and alpha, and the fades both
// sets share, and the turns, looks, waits and replacement on the VX
// character.
#include <algorithm>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/VXScriptPlayer.h"
#include "game/setvx/character/uFSMCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {

constexpr bool kQKSet = false;
constexpr u32 kForcedSilent = uCharacter::STATE_FORCED_SILENCE;

// What the shared commands ask of the set's character and scene.
s32 positionOf(const uCharacter& c) { return c.getPosition(); }
bool isFadeRunning(uCharacter& c) { return c.mAlphaFadeCtrl.isActive(); }
bool isEventReached(const uCharacter& c) { return c.isMotionEventReached(); }
void clearMoveHolds(uCharacter& c) {
    c.mScriptPosStop = false;
    c.mScriptRotYStop = false;
}
void sendToPosition(uCharacter& c, s32 position) { c.requestPosition(position, true); }
void notePut(uCharacter&, u32) {}
void createOnPosition(uScene& scene, s32 number, s32 position, s32 action, f32 frames) {
    scene.putCharacter(number, position, action, false, frames);
}
// The POSITION row of a position; null past the table.
const APP_TABLE_POSITION::LIST* positionRow(s32 position) {
    const sAppTable* tables = uCharacter::getTables();
    return position >= 0 && tables != nullptr ? kxTableRow(tables->mPOSITION, static_cast<u32>(position)) : nullptr;
}
void turnBodyTo(uCharacter& c, f32 angle, f32 frames, s32 kind, bool resume) { c.startScriptRotY(angle, frames, kind, resume); }
// The neck turns back and the body to the position's angle.
void turnToward(uCharacter& c, s32 position, f32 frames, s32 kind) { c.turnNeckBack(position, frames, kind); }
// The head turn's neck and body offsets to the left or right, from the
// resource; none without it.
bool headOffsets(const uCharacter& c, bool left, f32& neck, f32& body) {
    const rCharacter* resource = c.getResource();
    if (resource == nullptr) return false;
    neck = left ? resource->mNeckLeftOffset : resource->mNeckRightOffset;
    body = left ? resource->mBodyLeftOffset : resource->mBodyRightOffset;
    return true;
}
void turnHeadAndBody(uCharacter& c, f32 neck, f32 body, f32 frames, s32 kind, bool immediate, s32 position) {
    c.turnTowardPosition(neck, body, frames, kind, immediate, position);
}
// The VX set has no eye blend.
void blendEyesAfterTurn(uCharacter&, f32) {}
constexpr s32 kBandCharacter = 21;
void turnBand(uCharacter& c, f32 angle, f32 frames, s32 kind, bool immediate) { c.startBandTurn(angle, frames, kind, immediate); }
void returnBand(uCharacter& c, f32 frames, s32 kind) { c.returnBandTurn(frames, kind); }
void removeShadow(uCharacter& c) { c.detachShadowCharacter(); }
// The motion effects an action change leaves armed are disarmed.
void disarmMotionEffects(uCharacter& c) {
    c.mSeCtrl.mPlayFlag = true;
    c.mSeCtrl.mSecondArmed = false;
    c.mBgmCtrl.mEnable = false;
    c.mQuakeCtrl.mEnable = 0;
    c.mFlashCtrl.mEnable = false;
}
void setFacials(uCharacter& c, u32 upper, u32 lower) {
    c.mActionCtrl.mUpperFacialIndex = upper;
    c.mActionCtrl.mLowerFacialIndex = lower;
}
void placeDirect(uCharacter& c, f32 x, f32 y, f32 z, f32 angle) { c.setPlacementDirect(x, y, z, angle); }
void armStopSe(uCharacter& c, u32 type, s32 number) {
    c.mSeCtrl.setStopArmed(true);
    c.mSeCtrl.setStopType(type);
    c.mSeCtrl.setStopNo(number);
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

bool uScriptPlayer::isCharacterSettled(s32 number) {
    uCharacter* c = character(number);
    return c == nullptr || (!c->isMoving() && !c->mAlphaFadeCtrl.isActive() && c->isActionSettled());
}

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

// Put at the position shifted by the direction, then walked back to it;
// without the walk when the direction is outside 0-3.
void uScriptPlayer::cmdWalkInCharacter() {
    if (!addressable(mParam.arg[0])) return;
    uCharacter* c = static_cast<uCharacter*>(putCharacter(mParam.arg[0], mParam.arg[1], mParam.arg[2], mParam.arg[4], false));
    if (c == nullptr) {
        startExtendRoutine(0);
        return;
    }
    const s32 direction = mParam.arg[3];
    if (direction < 0 || direction > 3) return;
    walkBackIn(*c, mParam);
}

void uScriptPlayer::cmdRequestCharacterPosition() {
    if (uCharacter* c = character(mParam.arg[0])) c->setPosition(mParam.arg[1], 1);
}

void uScriptPlayer::cmdSetCharacterPosition() {
    if (uCharacter* c = character(mParam.arg[0])) c->setPosition(mParam.arg[2], mParam.arg[1]);
}

// ---- Actions and motion effects ----

// The VX set keeps the quake's follow-up and type as they are.
void uScriptPlayer::cmdSetCharacterActionEffects() {
    cmdSetCharacterAction();
    uCharacter* c = character(mParam.arg[0]);
    if (c == nullptr) return;
    c->mSeCtrl.mPlayFlag = true;
    c->mSeCtrl.mSecondArmed = mParam.arg[2] != 0;
    c->mSeCtrl.mSecondType = static_cast<u32>(mParam.arg[3]);
    c->mSeCtrl.mSecondNo = mParam.arg[4];
    c->mBgmCtrl.mEnable = mParam.arg[5] != 0;
    c->mQuakeCtrl.mEnable = mParam.arg[6] != 0 ? 1 : 0;
    c->mFlashCtrl.mEnable = mParam.arg[7] != 0;
}

// ---- Placement, turns and looks ----

// Every character faces its position again with both faces at 0.
void uScriptPlayer::cmdResetCharacterFacing() {
    uScene* scene = stageScene();
    if (scene == nullptr) return;
    for (u32 slot = 0; slot < uScene::CHARACTER_SLOTS; ++slot) {
        cUnit* unit = scene->getCharacterSlot(slot);
        if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) continue;
        auto* c = static_cast<uCharacter*>(unit);
        c->resetFacing();
        c->mActionCtrl.mUpperFacialIndex = 0;
        c->mActionCtrl.mLowerFacialIndex = 0;
    }
}

void uScriptPlayer::cmdFadeOutCharacter() {
    if (uCharacter* c = character(mParam.arg[0])) c->fadeOutAndKill(getMoveFrames(mParam.arg[1]));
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
    d.setHandler({358}, &P::cmdSilenceSpeaker);

}

}  // namespace nVX
