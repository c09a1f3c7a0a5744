// The pair-reasoning controller's operations for the script commands, the
// sub-panel states and the GUIs, and its predicates.
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/PairReasoningGUIs.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/sound/sAppSound.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/rCameraList.h"

bool uPairReasoningCtrl::isSubGUIShown() const {
    const uPairReasoningSubGUI* sub = getSubGUI();
    return sub != nullptr && sub->isPlateShown();
}

bool uPairReasoningCtrl::isBusy() const {
    const uPairReasoningMessageGUI* message = getMessageGUI();
    const uAppMotionCamera* camera = getCamera();
    if (message != nullptr && message->isShowing()) return true;
    if (camera != nullptr && camera->isMoving()) return true;
    switch (routine()) {
        case ROUTINE_SETUP: case ROUTINE_JUDGING: case ROUTINE_RESULT: case ROUTINE_WRONG_TYPING:
        case ROUTINE_WRONG_ENDING:
            return true;
        default:
            return false;
    }
}

bool uPairReasoningCtrl::isCheckMode() const { return isQK() && mNoQK >= 15 && mNoQK <= 19; }

bool uPairReasoningCtrl::hasPresentButton() const {
    if (isVX()) return true;
    return isQK() && mNoQK != 21 && mNoQK != 22;
}

bool uPairReasoningCtrl::isCharacterShown() const {
    const s32 number = getNumber();
    return number >= 0 && nPairReasoningRows::rowOf(u32(number)).mShowCharacter != 0;
}

bool uPairReasoningCtrl::hasCursor() const {
    const uPairReasoningCursorGUI* cursor = getCursorGUI();
    return cursor != nullptr && cursor->hasInstance();
}

KxVector3 uPairReasoningCtrl::getCursorPos() const {
    const uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (cursor == nullptr) return {};
    return {cursor->getScreenX(), cursor->getScreenY(), 0.0f, 0.0f};
}

bool uPairReasoningCtrl::isPointerDragging() const {
    const u8 pointer = rnoByte(1);
    return (pointer >= 1 && pointer <= 4) || pointer == POINTER_GLIDE || pointer == POINTER_DRAG;
}

bool uPairReasoningCtrl::isLineShowing() const {
    const uPairReasoningSubGUI* sub = getSubGUI();
    return sub != nullptr && (sub->mRno & 0xFFu) == 1;
}

bool uPairReasoningCtrl::isTopicClosing() const {
    const uPairReasoningTopicGUI* topic = getTopicGUI();
    return topic != nullptr && (topic->mTopicType == 19 || topic->mTopicKind == 9);
}

bool uPairReasoningCtrl::isTopicBusy() const {
    const uPairReasoningTopicGUI* topic = getTopicGUI();
    return topic != nullptr && topic->isBusy();
}

bool uPairReasoningCtrl::isTopicShown() const {
    const uPairReasoningTopicGUI* topic = getTopicGUI();
    return topic != nullptr && topic->isActive();
}

void uPairReasoningCtrl::showCursor() {
    if (uPairReasoningCursorGUI* cursor = getCursorGUI()) cursor->show(false);
}

void uPairReasoningCtrl::releaseCameraCut() {
    showCursor();
    if (uPairReasoningSubGUI* sub = getSubGUI()) sub->setName("");
    if (uAppMotionCamera* camera = getCamera()) {
        camera->mCut = u32(mSavedCut[0]);
        camera->mFrame = f32(mSavedCut[1]);
    }
    mCameraFixed = false;
}

void uPairReasoningCtrl::closeName() {
    if (routine() == ROUTINE_POINTING) return;
    if (uPairReasoningSubGUI* sub = getSubGUI()) sub->hideName();
}

void uPairReasoningCtrl::showHitLine(s32 spot) {
    uPairReasoningSubGUI* sub = getSubGUI();
    if (sub == nullptr || mpHitMsg == nullptr || (mHitNo < 0 && spot < 0)) return;
    const char* text = spotLine(spot >= 0 ? spot : mHitNo);
    if (text[0] != '\0' && text[0] != ' ') sub->switchName(text);
}

// A spot's triangles: attribute n + 64 in mode 1, n in the other modes.
u32 uPairReasoningCtrl::spotOf(u32 attribute) const {
    if (mPointMode == 2) return attribute < SPOT_COUNT ? attribute : SPOT_COUNT;
    return attribute >= 64 && attribute <= 95 ? attribute - 64 : SPOT_COUNT;
}

void uPairReasoningCtrl::setHitSpot(u32 spot, bool on) {
    if (spot >= SPOT_COUNT) return;
    const u32 bit = 1u << spot;
    mHitMask = on ? mHitMask | bit : mHitMask & ~bit;
    const uScrollCollisionSbc* collision = getCollision();
    sCollision* manager = sCollision::getInstance();
    if (collision == nullptr || manager == nullptr) return;
    const s32 handle = s32(collision->getSbcHandle());
    const u32 triangles = manager->getSbcTriangleNum(handle);
    for (u32 t = 0; t < triangles; ++t) {
        if (spotOf(manager->getSbcTriangleAttribute(handle, t)) == spot) manager->setSbcTriangleEnable(handle, t, on);
    }
}

void uPairReasoningCtrl::applySpotEnables() {
    const uScrollCollisionSbc* collision = getCollision();
    sCollision* manager = sCollision::getInstance();
    if (collision == nullptr || manager == nullptr) return;
    const s32 handle = s32(collision->getSbcHandle());
    const u32 triangles = manager->getSbcTriangleNum(handle);
    for (u32 t = 0; t < triangles; ++t) {
        const u32 spot = spotOf(manager->getSbcTriangleAttribute(handle, t));
        manager->setSbcTriangleEnable(handle, t, spot < SPOT_COUNT && (mHitMask >> spot & 1u) != 0);
    }
}

void uPairReasoningCtrl::setCollisionEnable(bool on) {
    uScrollCollisionSbc* collision = getCollision();
    if (collision == nullptr) return;
    collision->setSbcActive(on);
    if (sCollision* manager = sCollision::getInstance()) manager->setSbcActive(s32(collision->getSbcHandle()), on);
}

void uPairReasoningCtrl::fixCameraCut(u32 cut) {
    uAppMotionCamera* camera = getCamera();
    uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (camera == nullptr || mpCameraList == nullptr || cursor == nullptr) return;
    if (cut >= mpCameraList->getCutCount() || mpCameraList->getCut(cut) == nullptr) return;
    mSavedCut[0] = s32(camera->mCut);
    mSavedCut[1] = s32(camera->mFrame);
    camera->mCut = cut;
    mCameraFixed = true;
    if (uPairReasoningSubGUI* sub = getSubGUI()) sub->showPlate(true, true);
    cursor->centreOnViewport();
}

void uPairReasoningCtrl::setMessagePosition(f32 x, f32 y, bool) {
    if (uPairReasoningMessageGUI* message = getMessageGUI()) message->setBasePosFromScreen(x, y);
}

void uPairReasoningCtrl::playJudgeBgm() const {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr || mBgmType < 0 || mBgmNo < 0) return;
    // The sound front takes no start time: the request plays at full volume.
    if (isQK()) sound->requestBgmQK(mBgmType, mBgmNo, 1.0f, false);
    if (isVX()) sound->requestBgmVX(mBgmType, mBgmNo, 1.0f, false);
}

void uPairReasoningCtrl::startTopicRoutine(s32 row, s32 kind) {
    if (uPairReasoningTopicGUI* topic = getTopicGUI()) topic->start(row, kind);
}

void uPairReasoningCtrl::setTopic(s32 row, s32 messageRow, s32 pictureRow) {
    if (uPairReasoningTopicGUI* topic = getTopicGUI()) topic->setTopic(row, messageRow, pictureRow);
}
