// uCourtRecordGUI::cDetail, the model kind's input: the cursor and the turn
// by sticks, pad and keys (auto-play steering them instead at its full
// level), and the pointer's glide to a tap, tap examine and drag turn.
#include <cmath>

#include "game/app/sAppFlag.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/CourtRecordDetailInput.h"
#include "game/gui/investigation/EvidenceInput.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/table/VXCaseTables.h"
#include "game/scenario/VXScenario.h"

namespace {

constexpr u32 kModelUp = 17, kModelRight = 18, kModelDown = 19, kModelLeft = 20;
constexpr u32 kModelTurnKeyUp = 21, kModelTurnKeyRight = 22, kModelTurnKeyDown = 23, kModelTurnKeyLeft = 24;
constexpr u32 kModelCursorStick = 25, kModelTurnStick = 26, kModelPointer = 49;
constexpr u32 kModelDecide = 0, kModelCancel = 1;
constexpr f32 kModelCursorSpeed = 8.0f, kModelCursorShare = 0.0025f;
constexpr f32 kModelTurnSpeed = 0.10471976f;
constexpr f32 kModelDragYaw = 4.468043f, kModelDragPitch = 2.5132742f;
constexpr f32 kModelTapShare = 0.025f;
constexpr f32 kModelAutoPress = 0.3f;
constexpr f32 kModelAutoStep = 0.48829615f, kModelAutoTolerance = 1.0f;
constexpr u32 kModelOrbitTargetRow = 10, kModelOrbitOtherRow = 11;
constexpr s32 kModelAutoFlagType = 3, kModelAutoOrbitFlag = 33, kModelAutoBackFlag = 34;
constexpr s32 kModelAutoStates[] = {5, 17, 21, 45, 46};

struct ModelExtent {
    f32 w, h;
};
ModelExtent modelExtent() {
    const KxRect view = nInvestigation::viewport();
    return {f32(view.right - view.left), f32(view.bottom - view.top)};
}

KxVector2 modelDirectionOf(u32 up, u32 right, u32 down, u32 left, bool (*held)(u32)) {
    return nEvidenceInput::direction(up, right, down, left, held);
}

bool modelAnyHeld(u32 up, u32 right, u32 down, u32 left, bool (*held)(u32)) { return held(up) || held(right) || held(down) || held(left); }

void modelForcePress(u32 button) {
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->pressButton(button, kModelAutoPress);
}

}  // namespace

// ---- One frame ----

void uCourtRecordGUI::cDetail::modelInput() {
    setCursorBounds();
    examineByPointer();
    if (mDragging == 0) examineByPad();
    if (!nEvidenceThrust::isJapanese()) updateSubtitle();
}

void uCourtRecordGUI::cDetail::examineByPad() {
    const cUnit* owner = mOwner.get();
    const f32 delta = owner != nullptr ? owner->mDeltaTime : 1.0f;
    KxVector2 cursor{}, rotation{};
    if (nDetailInput::fullAutoPlay()) {
        if (!autoPlayPad(cursor, rotation)) return;
    } else {
        if (nDetailInput::held(kModelCursorStick)) cursor = nEvidenceInput::leftStick();
        else if (modelAnyHeld(kModelUp, kModelDown, kModelLeft, kModelRight, nDetailInput::keyHeld))
            cursor = modelDirectionOf(kModelUp, kModelRight, kModelDown, kModelLeft, nDetailInput::keyHeld);
        if (nDetailInput::held(kModelTurnStick)) rotation = nEvidenceInput::rightStick();
        else if (modelAnyHeld(kModelUp, kModelDown, kModelLeft, kModelRight, nDetailInput::padHeld))
            rotation = modelDirectionOf(kModelUp, kModelRight, kModelDown, kModelLeft, nDetailInput::padHeld);
        else if (uSubPanelCtrlGUI::getCurrent() != nullptr &&
                 modelAnyHeld(kModelTurnKeyUp, kModelTurnKeyDown, kModelTurnKeyLeft, kModelTurnKeyRight, nDetailInput::keyHeld))
            rotation = modelDirectionOf(kModelTurnKeyUp, kModelTurnKeyRight, kModelTurnKeyDown, kModelTurnKeyLeft, nDetailInput::keyHeld);
    }
    const f32 step = kModelCursorSpeed * delta * modelExtent().h * kModelCursorShare;
    moveCursor(cursor.x * step, cursor.y * step);
    const uCursorGUI* shown = getCursor();
    if (shown != nullptr) {
        mScreen.mPointerX = shown->getScreenX();
        mScreen.mPointerY = shown->getScreenY();
    }
    mScreen.mSpotUnderPointer = getSpotAtCursor() >= 0;
    if (auto* subtitles = kxCast<uSubTitlesWindowGUI>(mPanels[PANEL_SUBTITLES].get()); subtitles != nullptr && shown != nullptr)
        subtitles->updatePlace(shown->getScreenY());
    rotateYaw(rotation.x * kModelTurnSpeed * delta);
    rotatePitch(rotation.y * kModelTurnSpeed * delta);
}

// ---- The pointer ----

void uCourtRecordGUI::cDetail::examineByPointer() {
    const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    const bool press = nDetailInput::triggered(kModelPointer), hold = nDetailInput::held(kModelPointer);
    const bool release = nDetailInput::released(kModelPointer);
    if (panel != nullptr && panel->isAnyButtonTouched() && mDragging == 0) mPointerHeldOnSubPanel = 1;
    if (mPointerHeldOnSubPanel != 0) {
        if (release) mPointerMode = POINTER_NONE;
        if (release || !hold) mPointerHeldOnSubPanel = 0;
        if (release || hold) return;
    }
    if (mInputSuspended != 0) return;
    const bool onGuide = nDetailInput::onButtonGuide();
    if (press && !onGuide) mPointerActive = 1;
    const KxVector2 at = nDetailInput::pointerFromCentre();
    const ModelExtent view = modelExtent();
    const f32 threshold = kModelTapShare * view.h;
    if (mPointerActive != 0) {
        if (press && !onGuide) {
            mDragging = 1;
            mPointerStartX = s32(at.x);
            mPointerStartY = s32(at.y);
        } else if (hold && !onGuide) {
            if (mPointerMode != POINTER_GLIDE) mPointerMode = POINTER_ROTATE;
        } else if (release && !onGuide) {
            mDragging = 0;
            mPointerActive = 0;
            if (mPointerMode == POINTER_ROTATE) mPointerMode = POINTER_NONE;
            const sInputAction* action = sInputAction::getInstance();
            const KxVector2 screen = nDetailInput::pointerOnScreen();
            const uCursorGUI* cursor = getCursor();
            if (action != nullptr && action->isTap() && !action->isFlick() && cursor != nullptr &&
                uAppGUI::isPointInScreen(s32(screen.x), s32(screen.y))) {
                mGlidePos = {cursor->getScreenX(), cursor->getScreenY()};
                if (std::hypot(at.x - mGlidePos.x, at.y - mGlidePos.y) >= threshold) {
                    mPointerMode = POINTER_GLIDE;
                    mGlideTarget = at;
                } else {
                    mTapExamine = 1;
                }
            }
        }
    } else if (release) {
        mDragging = 0;
    }
    if (auto* sub = kxCast<uPairReasoningSubGUI>(mPanels[PANEL_EVIDENCE].get()))
        sub->setRotating(mDragging != 0 && mPointerMode == POINTER_ROTATE);
    const cUnit* owner = mOwner.get();
    const f32 delta = owner != nullptr ? owner->mDeltaTime : 1.0f;
    if (mPointerMode == POINTER_GLIDE) {
        if (std::hypot(mGlideTarget.x - mGlidePos.x, mGlideTarget.y - mGlidePos.y) > threshold) {
            mGlidePos = {mGlidePos.x + (mGlideTarget.x - mGlidePos.x) * 0.5f, mGlidePos.y + (mGlideTarget.y - mGlidePos.y) * 0.5f};
        } else {
            mGlidePos = mGlideTarget;
            mPointerMode = POINTER_NONE;
        }
        if (uCursorGUI* cursor = getCursor(); cursor != nullptr && isInputReady()) nEvidenceThrust::cursorMoveTo(cursor, mGlidePos.x, mGlidePos.y);
    } else if (mPointerMode == POINTER_ROTATE && view.w > 0.0f && view.h > 0.0f) {
        rotateYaw(kModelDragYaw / view.w * (at.x - f32(mPointerStartX)) * delta);
        rotatePitch(kModelDragPitch / view.h * (at.y - f32(mPointerStartY)) * delta);
        mPointerStartX = s32(at.x);
        mPointerStartY = s32(at.y);
    }
}

// ---- Auto-play ----

// False when the step ends without moving anything.
bool uCourtRecordGUI::cDetail::autoPlayPad(KxVector2& cursor, KxVector2& rotation) {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const uCourtRecordGUI* owner = getOwner();
    if (autoPlay == nullptr || owner == nullptr) return false;
    bool listed = false;
    for (s32 state : kModelAutoStates) listed = listed || owner->mDetailFromState == state;
    if (!listed) {
        autoPlay->pressButton(kModelCancel, true);
        return false;
    }
    const uCursorGUI* shown = getCursor();
    const KxVector2 at = shown != nullptr ? KxVector2{shown->getScreenX(), shown->getScreenY()} : KxVector2{};
    if (mOrbitView == 0) {
        // Auto-play steps its own copy of the cursor (and turns the model)
        // in the record's move; the cursor follows that copy.
        cursor = {mScreen.mPointerX - at.x, mScreen.mPointerY - at.y};
        const cUnit* unit = mOwner.get();
        const f32 step = kModelCursorSpeed * (unit != nullptr ? unit->mDeltaTime : 1.0f) * modelExtent().h * kModelCursorShare;
        if (step > 0.0f) cursor = {cursor.x / step, cursor.y / step};
        return true;
    }
    if (!nInvestigation::flag(kModelAutoFlagType, kModelAutoOrbitFlag)) {
        autoPlay->pressButton(kModelCancel, true);
        return false;
    }
    if (nInvestigation::flag(kModelAutoFlagType, kModelAutoBackFlag)) {
        modelForcePress(kModelCancel);
        return true;
    }
    if (getAutoOrbitStep(rotation)) return true;
    if (mOrbitMode == 0) {
        cursor.x = at.x > 15.0f ? -0.5f : at.x < -15.0f ? 0.4f : 0.0f;
        cursor.y = at.y > 25.0f ? -0.5f : at.y < -25.0f ? 0.4f : 0.0f;
    }
    if (cursor.x == 0.0f && cursor.y == 0.0f) modelForcePress(kModelDecide);
    return true;
}

// The orbit's pitch toward row 10's window (row 11's without the target
// flag, which the scripts raise in orbit mode 1) and its yaw into the row's
// yaw window; each within the tolerance.
bool uCourtRecordGUI::cDetail::getAutoOrbitStep(KxVector2& rotation) const {
    uAppMotionCamera* camera = getCamera();
    const nVX::sAppTable* tables = static_cast<const nVX::sAppTable*>(nVX::sScenario::getVXTables());
    if (camera == nullptr || tables == nullptr) return false;
    const auto* row = nVX::evidenceUpdateRow(*tables, mOrbitMode == 1 ? kModelOrbitTargetRow : kModelOrbitOtherRow);
    if (row == nullptr) return false;
    const uAppMotionCamera::Spherical orbit = camera->getSpherical(mOrbitMode == 0 ? 1 : 2, false);
    rotation = {};
    if (orbit.pitch < row->angleX - kModelAutoTolerance) rotation.y = -kModelAutoStep;
    else if (orbit.pitch > row->angleX + kModelAutoTolerance) rotation.y = kModelAutoStep;
    if (orbit.yaw > row->angleZ + kModelAutoTolerance || orbit.yaw < row->angleY - kModelAutoTolerance) rotation.x = kModelAutoStep;
    return rotation.x != 0.0f || rotation.y != 0.0f;
}
