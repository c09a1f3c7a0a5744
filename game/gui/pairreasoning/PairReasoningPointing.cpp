// The pair-reasoning controller's pointing: the camera and collision
// set-up, the input of one pointing frame, the cursor and camera moves, the
// message-window zone, and the hit test through the scene's collision.
#include <cmath>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/app/area/AreaServices.h"
#include "game/unit/sAppUnit.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeValues.h"
#include "gui/message/rGUIMessage.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/rCameraList.h"

namespace {

constexpr u32 kPointViewportMotion = 1;
constexpr u32 kPointSysMsgGUI = 20;
constexpr u32 kButtonCursorStick = 25;
constexpr u32 kButtonCameraStick = 26;
constexpr u32 kButtonUp = 17, kButtonRight = 18, kButtonDown = 19, kButtonLeft = 20;
constexpr u32 kButtonCamUp = 21, kButtonCamRight = 22, kButtonCamDown = 23, kButtonCamLeft = 24;
constexpr f32 kStickDeadZone = 0.2f;
constexpr f32 kStickRawScale = 9.313794e-10f;
constexpr f32 kStickMax = 32767.0f;
constexpr f32 kCursorStickSpeed = 13.5f;
constexpr f32 kCursorStickScale = 0.0025f;
constexpr f32 kCursorKeyStep = 0.015f;
constexpr f32 kPitchPad = 5.0f;
constexpr f32 kYawPad = 7.5f;
constexpr f32 kPitchKey = 0.004166667f;
constexpr f32 kYawKey = 0.00625f;
constexpr f32 kDragYaw = 320.0f;
constexpr f32 kDragPitch = 288.0f;
constexpr f32 kGlideStepScale = 0.025f;
constexpr f32 kCutStep = 0.075f;
constexpr f32 kCutStepAuto = 0.025f;
constexpr f32 kAutoOrbitScale = 0.1f;
constexpr f32 kDegrees = 57.295776f;
constexpr f32 kNameBand = 25.0f;
constexpr f32 kDirectionEpsilon = 1.1920929e-07f;
// nVX pivots of the orbit camera.
constexpr KxVector3 kPivotVX8{159.0f, 147.0f, 36.0f, 0.0f};
constexpr KxVector3 kPivotVX12{24.0f, 116.0f, 96.0f, 0.0f};

KxRect pointViewport() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
}

bool isAutoPlaying() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->mActive;
}

u8 autoMode() {
    const sOption* option = sOption::getInstance();
    return option != nullptr ? option->mAutoMode : 0;
}

// The stick's raw axes over full deflection; both 0 inside the dead zone.
void stickAxes(s32 rawX, s32 rawY, f32& x, f32& y) {
    const f32 magnitude = (f32(rawX) * f32(rawX) + f32(rawY) * f32(rawY)) * kStickRawScale;
    if (magnitude < kStickDeadZone) {
        x = y = 0.0f;
        return;
    }
    x = f32(rawX) / kStickMax;
    y = f32(rawY) / kStickMax;
}

const sPad::Pad* firstPad() {
    const sAppPad* pad = sAppPad::getInstance();
    return pad != nullptr ? &pad->mPad[0] : nullptr;
}

// Rounded away from zero to a whole pixel.
s32 awayFromZero(f32 value) {
    if (!std::isfinite(value)) return 0;
    return s32(value < 0.0f ? std::floor(value) : std::ceil(value));
}

}  // namespace

// ---- Set-up ----

void uPairReasoningCtrl::setupCamera() {
    uAppMotionCamera* camera = getCamera();
    sAppCamera* cameras = sAppCamera::getInstance();
    if (camera == nullptr) {
        sAppUnit* units = sAppUnit::getInstance();
        camera = kxNew<uAppMotionCamera>();
        if (camera != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_CAMERA, camera, nullptr)) {
            kxDelete(camera);
            camera = nullptr;
        }
        mpCamera.set(camera);
        if (camera != nullptr && cameras != nullptr) cameras->setViewportCamera(kPointViewportMotion, camera);
    }
    if (camera == nullptr || mCameraReady || mCameraFixed) return;
    const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(u32(getNumber()));
    if (mPointMode == 1) {
        camera->setCameraList(mpCameraList);
        camera->mCut = u32(mCut);
        camera->mSpeed = 0.0f;
        camera->setCutProgress(row.mStart);
    } else if (mPointMode == 2) {
        camera->setCameraList(nullptr);
        if (mpCameraList == nullptr || u32(mCut) >= mpCameraList->getCutCount() || mpCameraList->getCut(u32(mCut)) == nullptr) {
            return;
        }
        camera->mCut = u32(mCut);
        camera->mSpeed = 0.0f;
        camera->mCameraPos = mpCameraList->evalCutEye(u32(mCut), 0.0f);
        camera->mTargetPos = mpCameraList->evalCutTarget(u32(mCut), 0.0f);
        camera->mCameraUp = {0.0f, 1.0f, 0.0f, 0.0f};
        camera->mFov = mpCameraList->evalCutFov(u32(mCut), 0.0f);
        camera->update();
        mEye = camera->mCameraPos;
        mTarget = camera->mTargetPos;
        mTarget.w = 0.0f;
        mOrbitScale = {1.0f, 1.0f, 1.0f, 0.0f};
        mOrbitYaw = 0.0f;
        const s32 n = getNumber();
        if (isVX() && (n == 8 || n == 9)) {
            mPivot = kPivotVX8;
        } else if (isVX() && (n == 12 || n == 13)) {
            mPivot = kPivotVX12;
        } else {
            mPivot = mTarget;
        }
    }
    mCameraReady = true;
}

void uPairReasoningCtrl::setupCollision() {
    const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(u32(getNumber()));
    if (!row.mValid || row.mpCollision[0] == '\0') return;
    sAppUnit* units = sAppUnit::getInstance();
    auto* collision = kxNew<uScrollCollisionSbc>();
    if (collision == nullptr) return;
    if (units != nullptr && !units->addUnit(sAppUnit::LINE_ETC, collision, nullptr)) {
        kxDelete(collision);
        return;
    }
    adoptCollision(collision);
    bindCollision();
    if (mPointMode != 2) return;
    if (cUnit* partner = nPairReasoningRows::partnerCharacter(row.mChrId)) {
        collision->setOwner(partner);
    } else {
        collision->requestDelete();
        mpCollision.set(nullptr);
    }
}

void uPairReasoningCtrl::adoptCollision(uScrollCollisionSbc* collision) {
    if (cUnit* old = mpCollision.get(); old != nullptr && old != collision) old->requestDelete();
    mpCollision.set(collision);
}

// The row's resource in its static-body entry, the entry on, and each
// triangle on when its spot is enabled in mHitMask.
void uPairReasoningCtrl::bindCollision() {
    uScrollCollisionSbc* collision = getCollision();
    if (collision == nullptr) return;
    const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(u32(getNumber()));
    if (collision->getResource() == nullptr && !collision->loadResource(row.mpCollision)) return;
    if (sCollision* manager = sCollision::getInstance()) manager->setSbcActive(s32(collision->getSbcHandle()), true);
    applySpotEnables();
}

// ---- One pointing frame ----

void uPairReasoningCtrl::updateInput() {
    if (getSubGUI() == nullptr) return;
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* dialog = gui != nullptr ? gui->getGUI(kPointSysMsgGUI) : nullptr;
    if (dialog != nullptr && dialog->isKindOf(&uSysMsgGUI::DTI) && static_cast<uSysMsgGUI*>(dialog)->getRoutine() != 0) {
        return;
    }
    cMoveInput input;
    if (!isAutoPlaying() || autoMode() < 2) {
        readPlayerInput(input);
    } else {
        sAutoPlay* autoPlay = sAutoPlay::getInstance();
        sAutoPlay::cPairCameraView view;
        view.mCaption = sAutoPlay::getCurrentCaption();
        view.mCameraMode = u32(mPointMode);
        if (const uAppMotionCamera* camera = getCamera()) {
            view.mCutProgress = camera->getCutProgress();
            view.mX = camera->mCameraPos.x;
            view.mY = camera->mCameraPos.y;
            view.mZ = camera->mCameraPos.z;
        }
        const bool glass = isVX() && getSetFlag(FLAG_GLASS_VX);
        if (!glass && autoPlay->stepPairCamera(view)) {
            padCameraRule(input);
        } else if (uPairReasoningCursorGUI* cursor = getCursorGUI()) {
            f32 x = cursor->getScreenX(), y = cursor->getScreenY();
            if (autoPlay->stepPairPointer(view, x, y)) {
                input.mCursorX = x - cursor->getScreenX();
                input.mCursorY = y - cursor->getScreenY();
            }
        }
    }
    applyPointing(input);
}

void uPairReasoningCtrl::readPlayerInput(cMoveInput& input) {
    const sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && gui->isPointerOnButtonGuide()) return;
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (rnoByte(1) == POINTER_GLIDE) {
        const f32 dx = mGlideTarget[0] - mGlidePos[0], dy = mGlideTarget[1] - mGlidePos[1];
        const f32 before[2] = {mGlidePos[0], mGlidePos[1]};
        if (std::sqrt(dx * dx + dy * dy) <= mGlideStep) {
            mGlidePos[0] = mGlideTarget[0];
            mGlidePos[1] = mGlideTarget[1];
            setRno(1, POINTER_IDLE);
        } else {
            mGlidePos[0] += dx * 0.5f;
            mGlidePos[1] += dy * 0.5f;
        }
        input.mCursorX = mGlidePos[0] - before[0];
        input.mCursorY = mGlidePos[1] - before[1];
        return;
    }
    if (pad != nullptr && pad->isOn(sAppPad::BUTTON_POINTER)) {
        dragInput(input);
        return;
    }
    const u8 pointer = rnoByte(1);
    if ((pointer >= 1 && pointer <= POINTER_OUTSIDE) || pointer == POINTER_DRAG) {
        releasePointer();
        return;
    }
    if (pointer == POINTER_ON_BUTTON) {
        setRno(1, POINTER_IDLE);
        return;
    }
    readStickOrKeysForCursor(input);
    readCamera(input);
}

void uPairReasoningCtrl::releasePointer() {
    setRno(1, POINTER_IDLE);
    setRno(3, 0);
    const KxRect viewport = pointViewport();
    mGlideStep = f32(viewport.bottom) * kGlideStepScale;
    const sInputAction* action = sInputAction::getInstance();
    const uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (action == nullptr || !action->isTap() || action->isFlick()) return;
    mGlideTarget[0] = f32(mLastPointerX);
    mGlideTarget[1] = f32(mLastPointerY);
    mGlidePos[0] = cursor != nullptr ? cursor->getScreenX() : 0.0f;
    mGlidePos[1] = cursor != nullptr ? cursor->getScreenY() : 0.0f;
    const f32 dx = mGlideTarget[0] - mGlidePos[0], dy = mGlideTarget[1] - mGlidePos[1];
    if (std::sqrt(dx * dx + dy * dy) >= mGlideStep) {
        setRno(1, POINTER_GLIDE);
    } else {
        mTapped = true;
    }
}

void uPairReasoningCtrl::readStickOrKeysForCursor(cMoveInput& input) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    const sPad::Pad* raw = firstPad();
    const f32 h = f32(pointViewport().bottom);
    if (pad == nullptr) return;
    if (pad->isOn(kButtonCursorStick) && raw != nullptr) {
        f32 x = 0.0f, y = 0.0f;
        stickAxes(raw->Lx, raw->Ly, x, y);
        const f32 s = h * kCursorStickScale;
        input.mCursorX = x * kCursorStickSpeed * mDeltaTime * s;
        input.mCursorY = -y * kCursorStickSpeed * mDeltaTime * s;
        return;
    }
    const f32 step = kCursorKeyStep * h * mDeltaTime;
    if (pad->isKeyOn(kButtonLeft)) {
        input.mCursorX = -step;
    } else if (pad->isKeyOn(kButtonRight)) {
        input.mCursorX = step;
    }
    if (pad->isKeyOn(kButtonUp)) {
        input.mCursorY = -step;
    } else if (pad->isKeyOn(kButtonDown)) {
        input.mCursorY = step;
    }
}

void uPairReasoningCtrl::readCamera(cMoveInput& input) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    const sPad::Pad* raw = firstPad();
    if (pad == nullptr) return;
    if (pad->isOn(kButtonCameraStick) && raw != nullptr) {
        f32 x = 0.0f, y = 0.0f;
        stickAxes(raw->Rx, raw->Ry, x, y);
        if (mPointMode == 2) input.mPitch = y * kPitchPad * mDeltaTime;
        if (!mCameraFixed) input.mYaw = x * kYawPad * mDeltaTime;
        return;
    }
    if (pad->isPadOn(kButtonUp) || pad->isPadOn(kButtonDown) || pad->isPadOn(kButtonLeft) || pad->isPadOn(kButtonRight)) {
        padCameraRule(input);
        return;
    }
    const f32 h = f32(pointViewport().bottom);
    if (mPointMode == 2) {
        if (pad->isKeyOn(kButtonCamUp)) {
            input.mPitch = h * mDeltaTime * kPitchKey;
        } else if (pad->isKeyOn(kButtonCamDown)) {
            input.mPitch = -h * mDeltaTime * kPitchKey;
        }
    }
    if (!mCameraFixed) {
        if (pad->isKeyOn(kButtonCamLeft)) {
            input.mYaw = -h * mDeltaTime * kYawKey;
        } else if (pad->isKeyOn(kButtonCamRight)) {
            input.mYaw = h * mDeltaTime * kYawKey;
        }
    }
}

void uPairReasoningCtrl::padCameraRule(cMoveInput& input) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return;
    if (mPointMode == 2) {
        if (pad->isPadOn(kButtonUp)) {
            input.mPitch = kPitchPad * mDeltaTime;
        } else if (pad->isPadOn(kButtonDown)) {
            input.mPitch = -kPitchPad * mDeltaTime;
        }
    }
    if (!mCameraFixed) {
        if (pad->isPadOn(kButtonLeft)) {
            input.mYaw = -kYawPad * mDeltaTime;
        } else if (pad->isPadOn(kButtonRight)) {
            input.mYaw = kYawPad * mDeltaTime;
        }
    }
}

// A drag turns the camera; a press that starts on a panel button is
// ignored until its release. The turns divide by the viewport's sizes
// only when they are not zero.
void uPairReasoningCtrl::dragInput(cMoveInput& input) {
    const sInputAction* action = sInputAction::getInstance();
    if (action == nullptr) return;
    if (rnoByte(1) == POINTER_IDLE && nPairReasoningRows::isAnySubPanelButtonTouched()) {
        setRno(1, POINTER_ON_BUTTON);
        return;
    }
    if (rnoByte(1) == POINTER_ON_BUTTON) return;
    const s32 x = action->getTouchX(), y = action->getTouchY();
    if (rnoByte(1) == POINTER_IDLE) {
        mLastPointerX = x;
        mLastPointerY = y;
        setRno(1, POINTER_OUTSIDE);
    }
    if (uAppGUI::isPointInScreen(x, y)) {
        if (rnoByte(1) != POINTER_GLIDE) setRno(1, POINTER_DRAG);
    } else {
        setRno(1, POINTER_OUTSIDE);
    }
    if (rnoByte(1) == POINTER_DRAG) {
        const KxRect viewport = pointViewport();
        const f32 h = f32(viewport.bottom - viewport.top), w = f32(viewport.right - viewport.left);
        if (!mCameraFixed && h != 0.0f) input.mYaw += kDragYaw / h * f32(mLastPointerX - x);
        if (mPointMode == 2 && w != 0.0f) input.mPitch -= kDragPitch / w * f32(mLastPointerY - y);
    }
    mLastPointerX = x;
    mLastPointerY = y;
}

// ---- Application ----

void uPairReasoningCtrl::applyPointing(cMoveInput& input) {
    uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (cursor == nullptr || !cursor->isShown()) return;
    moveCamera(input);
    moveCursor(input);
    uPairReasoningSubGUI* sub = getSubGUI();
    const char* line = "";
    if (mHitNo >= 0 && mpHitMsg != nullptr) line = spotLine(mHitNo);
    if (sub != nullptr) sub->setName(line);
    applyNameStyle(s32(cursor->getScreenX()), s32(cursor->getScreenY()));
    const bool keepsSpots = isQK() && (mNoQK == 21 || mNoQK == 22);
    if (line[0] == '\0' && (isVX() || (isQK() && !keepsSpots))) mHitNo = -1;
    if (isQK() && mNoQK == 21) {
        cursor->setPointHighlight(mHitNo >= 0, mHitNo);
    } else {
        cursor->setHighlight(mHitNo >= 0);
    }
    if (mHitNo >= 0) judgeSpot();
    if (sub != nullptr) sub->updateHitButtonGuide(mHitNo >= 0);
}

void uPairReasoningCtrl::moveCursor(cMoveInput& input) {
    uPairReasoningCursorGUI* cursor = getCursorGUI();
    const s32 x = s32(cursor->getScreenX()) + awayFromZero(input.mCursorX);
    const s32 y = s32(cursor->getScreenY()) + awayFromZero(input.mCursorY);
    applyWindowZone(x, y);
    cursor->setScreenX(f32(x));
    cursor->setScreenY(f32(y));
    mHitNo = hitTest();
    if (mHitNo < 0) {
        if (mPointOutTaken) {
            if (uAppMotionCamera* camera = getCamera()) camera->stopMoves(true);
            setRno(0, ROUTINE_ZOOM_LEFT);
            mPointOutTaken = false;
        }
    } else if (mPointMode == 1 && getNumber() == 30 && nPairReasoningRows::isAutoZoom(u32(mHitNo))) {
        setRno(0, ROUTINE_ZOOM_TAKEN);
        cursor->hide();
    }
}

// The message window leaves the pointer's way: it closes while the pointer
// is in its zone and opens mWindowDelay seconds after the pointer left the
// zone and the ring around it.
void uPairReasoningCtrl::applyWindowZone(s32 x, s32 y) {
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras != nullptr && cameras->mScreenLayout == 2) return;
    u32 scenario = 0, chapter = 0, scene = 0;
    nPairReasoningRows::scenarioNumbers(scenario, chapter, scene);
    const bool special = isVX() && scenario == 1 && chapter == 5;
    if (special && scene != 5 && scene != 8 && scene != 10) return;
    if (!special && isQK() && !mMsgWndShown) return;
    const KxRect viewport = pointViewport();
    const f32 W = f32(viewport.right), H = f32(viewport.bottom);
    const f32 zoneTop = special ? 0.8f : 0.6f;
    const f32 ringTop = special ? 0.71428573f : 0.5714286f;
    const f32 fx = f32(x), fy = f32(y);
    if (fy > zoneTop * H && fx > 0.2f * W && fx < 0.8f * W) {
        mInWindowZone = true;
        mWindowTimer = 0.0f;
    } else if (!(fy >= H * ringTop + mMarginY && fx >= W * 0.14285715f + mMarginX && fx <= W * 0.85714287f - mMarginX)) {
        mInWindowZone = false;
        mWindowTimer += nAreaService::frameSeconds();
    }
    nPairReasoningRows::setMessageWindowOpen(!(mInWindowZone || mWindowTimer < mWindowDelay));
    mInWindowZonePrev = mInWindowZone;
}

void uPairReasoningCtrl::applyNameStyle(s32 x, s32 y) {
    uPairReasoningSubGUI* sub = getSubGUI();
    if (sub == nullptr) return;
    const KxRect viewport = pointViewport();
    const f32 W = f32(viewport.right - viewport.left), H = f32(viewport.bottom - viewport.top);
    const f32 fx = f32(x), fy = f32(y);
    const bool middle = fx >= W / 3.0f && fx <= 2.0f * W / 3.0f;
    if (!sub->mNameShown) {
        if (fy >= H / 2.0f + kNameBand) {
            sub->setNameStyle(0);
        } else if (fy <= H / 2.0f - kNameBand) {
            sub->setNameStyle(1);
        }
    } else if (sub->mNameStyle == 1 && middle && fy >= 0.6f * H && fy <= 0.75f * H) {
        sub->setNameStyle(0);
    } else if (sub->mNameStyle == 0 && middle && fy >= 0.1f * H && fy <= 0.25f * H) {
        sub->setNameStyle(1);
    }
}

void uPairReasoningCtrl::moveCamera(cMoveInput& input) {
    uAppMotionCamera* camera = getCamera();
    if (camera == nullptr) return;
    if (mPointMode == 1) {
        // Only the sign of the turn counts.
        f32 p = camera->getCutProgress();
        const f32 step = isAutoPlaying() ? kCutStepAuto : kCutStep;
        if (input.mYaw > 0.0f && p < 1.0f) {
            p += step;
            if (p >= 1.0f) input.mYaw = 0.0f;
        } else if (input.mYaw < 0.0f) {
            if (p > 0.0f) {
                p -= step;
            } else {
                input.mYaw = 0.0f;
            }
        }
        camera->setCutProgress(p);
        if (isQK()) camera->moveCameraUp({0.0f, 1.0f, 0.0f, 0.0f}, 0.001f, 0, true);
        return;
    }
    if (mPointMode != 2) return;
    // The orbit frame is the identity at the values setupCamera leaves.
    const KxVector3 d{mEye.x - mPivot.x, mEye.y - mPivot.y, mEye.z - mPivot.z, 0.0f};
    const f32 h = d.y;
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0f)) return;
    const f32 yaw = std::atan2(d.x, d.z);
    f32 elevation = 90.0f - std::acos(std::fmax(-1.0f, std::fmin(1.0f, h / length))) * kDegrees;
    if (isAutoPlaying() && autoMode() != 1) {
        input.mPitch *= kAutoOrbitScale;
        input.mYaw *= kAutoOrbitScale;
    }
    const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(u32(getNumber()));
    elevation += mDeltaTime * input.mPitch;
    if (elevation >= row.mRotVUpper) {
        elevation = row.mRotVUpper;
        input.mPitch = 0.0f;
    } else if (elevation <= row.mRotVLower) {
        elevation = row.mRotVLower;
        input.mPitch = 0.0f;
    }
    const f32 turned = (yaw * kDegrees + mDeltaTime * input.mYaw) / kDegrees;
    const f32 theta = elevation / kDegrees;
    mOrbitOffset = {std::sin(turned) * std::cos(theta) * length, std::sin(theta) * length,
                    std::cos(turned) * std::cos(theta) * length, 0.0f};
    mEye = {mPivot.x + mOrbitOffset.x, mPivot.y + mOrbitOffset.y, mPivot.z + mOrbitOffset.z, 0.0f};
    camera->mCameraPos = mEye;
    camera->mTargetPos = mTarget;
    camera->mCameraUp = {0.0f, 1.0f, 0.0f, 0.0f};
}

// ---- Hit test ----

// The spot number of a hit triangle's attribute, or SPOT_COUNT for none.
s32 uPairReasoningCtrl::castSpot(f32 px, f32 py, bool& facing) {
    facing = false;
    uAppMotionCamera* camera = getCamera();
    sCollision* manager = sCollision::getInstance();
    const KxRect viewport = pointViewport();
    const f32 w = f32(viewport.right - viewport.left), h = f32(viewport.bottom - viewport.top);
    if (camera == nullptr || manager == nullptr || w == 0.0f || h == 0.0f) return -1;
    const f32 nx = 2.0f * (px - f32(viewport.left)) / w - 1.0f;
    const f32 ny = 1.0f - 2.0f * (py - f32(viewport.top)) / h;
    const KxMatrix44 inverseProjection = kxInverseOrIdentity(camera->getProjectionMatrix());
    f32 q[4] = {};
    const f32 clip[4] = {nx, ny, 0.0f, 1.0f};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) q[c] += clip[r] * inverseProjection.m[r][c];
    }
    KxVector3 dir = q[3] != 0.0f ? KxVector3{q[0] / q[3], q[1] / q[3], q[2] / q[3], 0.0f} : KxVector3{};
    const f32 len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (len >= kDirectionEpsilon) dir = {dir.x / len, dir.y / len, dir.z / len, 0.0f};
    const KxMatrix44 inverseView = kxInverseOrIdentity(camera->getViewMatrix());
    const f32 vw = inverseView.m[3][3] != 0.0f ? inverseView.m[3][3] : 1.0f;
    const KxVector3 start{inverseView.m[3][0] / vw, inverseView.m[3][1] / vw, inverseView.m[3][2] / vw, 0.0f};
    const KxVector3 world = kxTransformDirection(dir, inverseView);
    const KxVector3 end{start.x + world.x * camera->mFarPlane, start.y + world.y * camera->mFarPlane,
                        start.z + world.z * camera->mFarPlane, 0.0f};
    sCollision::TriangleInfo hit;
    // Kind 1 over every group.
    const sCollision::Param param(sCollision::Param::EVERY_TYPE, sCollision::Param::EVERY_ATTRIBUTE, 10, ~0u);
    const u32 answer = manager->querySegment({start, end}, true, &hit, param);
    if (answer == 0 || hit.mpPartsData == nullptr) return -1;
    facing = hit.mPlane.x * world.x + hit.mPlane.y * world.y + hit.mPlane.z * world.z < 0.0f;
    const uScrollCollisionSbc* collision = getCollision();
    if (collision == nullptr || hit.mBodyHandle != collision->getSbcHandle()) return -1;
    return s32(manager->getSbcTriangleAttribute(s32(hit.mBodyHandle), hit.mpPartsData->mFirstTriangle + hit.mTriangleIndex));
}

s32 uPairReasoningCtrl::hitTest() {
    const uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (cursor == nullptr || rnoByte(1) == POINTER_GLIDE) return -1;
    return hitTestAt(f32(s32(cursor->getScreenX())), f32(s32(cursor->getScreenY())));
}

s32 uPairReasoningCtrl::hitTestAt(f32 px, f32 py) {
    if (getCamera() == nullptr || getCollision() == nullptr) return -1;
    bool facing = false;
    s32 attribute = castSpot(px, py, facing);
    // A ray that first meets a back face is cast once more a pixel right
    // and down.
    if (attribute >= 0 && !facing) attribute = castSpot(px + 1.0f, py + 1.0f, facing);
    if (attribute < 0 || !facing) return -1;
    const s32 n = getNumber();
    if (isVX() && n == 4 && attribute == 79) return -1;
    if (isQK() && (n == 21 || n == 22) && attribute == 5) return -1;
    const s32 spot = mPointMode != 2 ? attribute - 64 : attribute;
    return spot >= 0 && u32(spot) < SPOT_COUNT ? spot : -1;
}
