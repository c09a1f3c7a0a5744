// The 3D examination's input: pad, keys, pointer and auto-play turned into
// one record per frame, applied as a model turn (or camera orbit), a cursor
// move and the pick of the spot under the cursor.
#include <cmath>

#include "app/input/sPad.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/EvidenceInput.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/pairreasoning/PairReasoningUnits.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/uScrollCollisionSbc.h"


namespace {

constexpr u32 kThrustUp = 17, kThrustRight = 18, kThrustDown = 19, kThrustLeft = 20;
constexpr u32 kThrustTurnKeyUp = 21, kThrustTurnKeyRight = 22, kThrustTurnKeyDown = 23, kThrustTurnKeyLeft = 24;
constexpr u32 kThrustCursorStick = 25, kThrustTurnStick = 26, kThrustPointer = 49;
constexpr f32 kThrustCursorSpeed = 8.0f;
constexpr f32 kThrustCursorShare = 0.0025f;
constexpr f32 kThrustTurnSpeed = 0.10471976f;
constexpr f32 kThrustRadiansPerDegree = 0.017453292f;
constexpr f32 kThrustDragDegreesPerPixel = 0.5f;
constexpr f32 kThrustDragWidth = 1280.0f;
constexpr f32 kThrustDragHeight = 720.0f;
constexpr f32 kThrustOrbitDegreesPerRadian = 28.647888f;
constexpr f32 kThrustTapShare = 0.025f;

const sAppPad::cPad* thrustPad() { return sAppPad::getReader(); }
bool thrustHeld(u32 button) { return thrustPad() != nullptr && thrustPad()->isOn(button); }
bool thrustPadHeld(u32 button) { return thrustPad() != nullptr && thrustPad()->isPadOn(button); }
bool thrustKeyHeld(u32 button) { return thrustPad() != nullptr && thrustPad()->isKeyOn(button) != 0; }

struct ThrustExtent {
    f32 w, h;
};
ThrustExtent thrustViewExtent() {
    const KxRect view = nInvestigation::viewport();
    return {f32(view.right - view.left), f32(view.bottom - view.top)};
}

bool thrustAutoPlaying() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode > 1;
}

}  // namespace

// ---- Input record ----

void u3DEvidenceThrustCtrl::updateInput() {
    Input input;
    if (thrustAutoPlaying()) {
        autoPlayInput(input);
        applyInput(input);
        return;
    }
    updatePointerInput(input);
    if (!thrustHeld(kThrustPointer)) {
        setDragPhase(0);
        readCursorInput(input);
        readRotationInput(input);
    }
    applyInput(input);
}

void u3DEvidenceThrustCtrl::readCursorInput(Input& input) const {
    const f32 scale = kThrustCursorSpeed * mDeltaTime * kThrustCursorShare * thrustViewExtent().h;
    KxVector2 v{};
    if (thrustHeld(kThrustCursorStick)) {
        input.mSource = 2;
        v = nEvidenceInput::leftStick();
    } else if (thrustKeyHeld(kThrustUp) || thrustKeyHeld(kThrustDown) || thrustKeyHeld(kThrustLeft) || thrustKeyHeld(kThrustRight)) {
        input.mSource = 3;
        v = nEvidenceInput::direction(kThrustUp, kThrustRight, kThrustDown, kThrustLeft, thrustKeyHeld);
    } else {
        return;
    }
    input.mCursorX = v.x * scale;
    input.mCursorY = v.y * scale;
}

void u3DEvidenceThrustCtrl::readRotationInput(Input& input) const {
    const f32 scale = kThrustTurnSpeed * mDeltaTime;
    KxVector2 v{};
    if (thrustHeld(kThrustTurnStick)) {
        input.mSource = 2;
        v = nEvidenceInput::rightStick();
    } else if (thrustPadHeld(kThrustUp) || thrustPadHeld(kThrustDown) || thrustPadHeld(kThrustLeft) || thrustPadHeld(kThrustRight)) {
        input.mSource = 3;
        v = nEvidenceInput::direction(kThrustUp, kThrustRight, kThrustDown, kThrustLeft, thrustPadHeld);
    } else if (thrustKeyHeld(kThrustTurnKeyUp) || thrustKeyHeld(kThrustTurnKeyDown) || thrustKeyHeld(kThrustTurnKeyLeft) || thrustKeyHeld(kThrustTurnKeyRight)) {
        input.mSource = 3;
        v = nEvidenceInput::direction(kThrustTurnKeyUp, kThrustTurnKeyRight, kThrustTurnKeyDown, kThrustTurnKeyLeft, thrustKeyHeld);
    } else {
        return;
    }
    input.mRotationX = v.x * scale;
    input.mRotationY = v.y * scale;
}

void u3DEvidenceThrustCtrl::updatePointerInput(Input& input) {
    const ThrustExtent view = thrustViewExtent();
    mGlideThreshold = kThrustTapShare * view.h;
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && gui->isPointerOnButtonGuide()) return;
    const sInputAction* action = sInputAction::getInstance();
    const s32 px = action != nullptr ? s32(action->getTouchPosX()) - s32(view.w) / 2 : 0;
    const s32 py = action != nullptr ? s32(action->getTouchPosY()) - s32(view.h) / 2 : 0;
    if (thrustHeld(kThrustPointer)) {
        input.mSource = 1;
        if (getDragPhase() == 0) {
            mLastPointer[0] = px;
            mLastPointer[1] = py;
            setDragPhase(1);
        } else if (getDragPhase() == 1 && (px != mLastPointer[0] || py != mLastPointer[1])) {
            setDragMode(DRAG_TURN);
        }
    } else if (getDragPhase() != 0) {
        setDragPhase(3);
        const bool tap = action != nullptr && action->isTap() && !action->isFlick();
        if (tap) {
            const uCursorGUI* cursor = getCursorGUI();
            mGlideTarget[0] = f32(mLastPointer[0]);
            mGlideTarget[1] = f32(mLastPointer[1]);
            mGlidePos[0] = cursor != nullptr ? cursor->getScreenX() : 0.0f;
            mGlidePos[1] = cursor != nullptr ? cursor->getScreenY() : 0.0f;
            if (std::hypot(mGlideTarget[0] - mGlidePos[0], mGlideTarget[1] - mGlidePos[1]) >= mGlideThreshold)
                setDragMode(DRAG_GLIDE);
            else
                mCursorTapped = true;
        }
        setDragPhase(0);
        input.mReleased = tap;
    }
    if (getDragMode() == DRAG_GLIDE) {
        const f32 oldX = mGlidePos[0], oldY = mGlidePos[1];
        if (std::hypot(mGlideTarget[0] - mGlidePos[0], mGlideTarget[1] - mGlidePos[1]) > mGlideThreshold) {
            mGlidePos[0] += (mGlideTarget[0] - mGlidePos[0]) * 0.5f;
            mGlidePos[1] += (mGlideTarget[1] - mGlidePos[1]) * 0.5f;
        } else {
            setDragMode(DRAG_NONE);
            mGlidePos[0] = mGlideTarget[0];
            mGlidePos[1] = mGlideTarget[1];
        }
        input.mCursorX = mGlidePos[0] - oldX;
        input.mCursorY = mGlidePos[1] - oldY;
    } else if (getDragMode() == DRAG_TURN && view.w > 0.0f && view.h > 0.0f) {
        const f32 perPixel = kThrustRadiansPerDegree * kThrustDragDegreesPerPixel * mDeltaTime;
        input.mRotationX = f32(px - mLastPointer[0]) * perPixel * kThrustDragWidth / view.w;
        input.mRotationY = f32(py - mLastPointer[1]) * perPixel * kThrustDragHeight / view.h;
        if (!thrustHeld(kThrustPointer)) setDragMode(DRAG_NONE);
    }
    mLastPointer[0] = px;
    mLastPointer[1] = py;
}

// The auto-play moves its copy of the cursor (and the model itself); the
// cursor follows by the difference.
void u3DEvidenceThrustCtrl::autoPlayInput(Input& input) {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const uCursorGUI* cursor = getCursorGUI();
    if (cursor != nullptr) {
        mScreen.mPointerX = cursor->getScreenX();
        mScreen.mPointerY = cursor->getScreenY();
    }
    mScreen.mPointerShown = isCursorShown() || cursor == nullptr;
    if (uEvidenceModel* model = getModel()) mScreen.mpModel = model;
    const f32 x = mScreen.mPointerX, y = mScreen.mPointerY;
    if (autoPlay != nullptr) autoPlay->stepEvidenceController(mScreen);
    input.mCursorX = mScreen.mPointerX - x;
    input.mCursorY = mScreen.mPointerY - y;
}

// ---- Applying it ----

void u3DEvidenceThrustCtrl::applyInput(const Input& input) {
    uCursorGUI* cursor = getCursorGUI();
    if (cursor == nullptr || getSubGUI() == nullptr || !cursor->isShown()) return;
    turn(input);
    mCursorMovedThisFrame = input.mCursorX != 0.0f || input.mCursorY != 0.0f || getDragPhase() == 1;
    mCursorBefore[0] = cursor->getScreenX();
    mCursorBefore[1] = cursor->getScreenY();
    nEvidenceThrust::cursorMoveTo(cursor, mCursorBefore[0] + input.mCursorX, mCursorBefore[1] + input.mCursorY);
    mScreen.mPointerX = cursor->getScreenX();
    mScreen.mPointerY = cursor->getScreenY();
    if (auto* subtitles = nPairReasoningUnits::unitOf<uSubTitlesWindowGUI>(mpSubtitlesGUI))
        subtitles->updatePlace(cursor->getScreenY());
    placeSubPanel();
    mReleased = input.mReleased;
    mPickedSpot = pickSpotUnderCursor();
    nEvidenceThrust::cursorSetOnSpot(*cursor, mPickedSpot >= 0);
}

void u3DEvidenceThrustCtrl::turn(const Input& input) {
    if (isOrbitView()) {
        uAppMotionCamera* camera = getCamera();
        if (camera == nullptr) return;
        uAppMotionCamera::Spherical orbit = camera->getSpherical(2, false);
        orbit.yaw += input.mRotationX * -kThrustOrbitDegreesPerRadian;
        orbit.pitch -= input.mRotationY * kThrustOrbitDegreesPerRadian;
        orbit.pitch = std::fmin(std::fmax(orbit.pitch, ORBIT_PITCH_MIN), ORBIT_PITCH_MAX);
        camera->setFromSpherical(2, orbit);
        mRotatedThisFrame = false;
        return;
    }
    uEvidenceModel* model = getModel();
    if (model == nullptr) return;
    const KxQuaternion qy = nEvidenceThrust::axisTurn(0.0f, 1.0f, 0.0f, input.mRotationX);
    const KxQuaternion qx = nEvidenceThrust::axisTurn(1.0f, 0.0f, 0.0f, input.mRotationY);
    mFrameStartQuat = model->mQuat;
    mRotatedThisFrame = input.mRotationX != 0.0f && input.mRotationY != 0.0f;
    model->mQuat = nEvidenceThrust::multiply(nEvidenceThrust::multiply(qx, qy), model->mQuat);
}

// The sub panel slides away while the cursor is in the lower middle and
// comes back a moment after it left.
void u3DEvidenceThrustCtrl::placeSubPanel() {
    uPairReasoningSubGUI* sub = getSubGUI();
    const uCursorGUI* cursor = getCursorGUI();
    if (sub == nullptr || cursor == nullptr) return;
    const ThrustExtent view = thrustViewExtent();
    const f32 x = cursor->getScreenX(), y = cursor->getScreenY();
    if (x >= mPanelAreaLeft * view.w && x <= mPanelAreaRight * view.w && y >= mPanelAreaTop * view.h) {
        nEvidenceThrust::setSubPanelAside(*sub, true);
        mPanelTimer = mPanelReturnDelay;
    } else if (nEvidenceThrust::isSubPanelAside(*sub) && mPanelTimer < 0.0f) {
        nEvidenceThrust::setSubPanelAside(*sub, false);
    }
}

// ---- The pick ----

s32 u3DEvidenceThrustCtrl::pickSpotUnderCursor() {
    const s32 spot = pick(getCollision(), mPickParam);
    for (s32 entry : mSpotIds) {
        if (spot == -entry) return -1;
    }
    return spot;
}

s32 u3DEvidenceThrustCtrl::pick(const uScrollCollisionSbc* collision, const sCollision::Param& param) const {
    const uCursorGUI* cursor = getCursorGUI();
    const ThrustExtent view = thrustViewExtent();
    const f32 sx = (cursor != nullptr ? cursor->getScreenX() : 0.0f) + f32(s32(view.w) / 2);
    const f32 sy = (cursor != nullptr ? cursor->getScreenY() : 0.0f) + f32(s32(view.h) / 2);
    return nEvidenceThrust::pickPart(getCamera(), collision, param, sx, sy);
}
