// uCourtRecordGUI::cDetail, the model kind driven from outside the player's
// hands: the zoom toward an examined spot, the scripted moves to stored
// views with the saved view, and the model's motions with their waits.
#include <cmath>

#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/scenario/sScenario.h"
#include "model/resource/rMotionList.h"

namespace {

constexpr f32 kViewZoomFrames = 10.0f;
constexpr f32 kViewZoomShare = 7e-05f;
constexpr s32 kViewZoomEase = nInterpolator::KIND_EASE_IN_OUT;
constexpr f32 kViewDirectionLimit = 1.1920929e-7f;
constexpr f32 kViewBlendFrames = 10.0f;
constexpr u32 kViewLastLayer = 3;

// One spot-action row: an evidence, a spot (-1 any) and the zoom amount.
struct ViewSpotAction {
    s32 mEvidence;
    s32 mSpot;
    f32 mZoom;
};
// Both sets' tables hold sixteen rows, every one {0, 0, 0.0}.
constexpr u32 kViewSpotActionRows = 16;
constexpr ViewSpotAction kViewSpotActions[kViewSpotActionRows] = {};

f32 viewOwnerDelta(const uCourtRecordGUI::cDetail& detail) {
    const cUnit* owner = detail.mOwner.get();
    return owner != nullptr ? owner->mDeltaTime : 1.0f;
}

template <class T>
void viewTakeEnd(cInterpolator<T>& tween) {
    tween.mStart = tween.mEnd;
}

}  // namespace

// ---- The zoom ----

bool uCourtRecordGUI::cDetail::findSpotAction() {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || scenario->getRunningPlayerIndex() != 0) return false;
    const s32 spot = pickSpot();
    const uCourtRecordGUI* owner = getOwner();
    if (spot < 0 || owner == nullptr) return false;
    const s32 evidence = s32(owner->getDetailIndex(0));
    for (const ViewSpotAction& row : kViewSpotActions) {
        if (row.mEvidence != evidence || (row.mSpot != spot && row.mSpot != -1)) continue;
        mZoomAmount = row.mZoom;
        return true;
    }
    return false;
}

void uCourtRecordGUI::cDetail::zoomOut() {
    const uAppMotionCamera* camera = getCamera();
    if (camera == nullptr) return;
    mZoom.start(kViewZoomEase, camera->mZoom, 0.0f, kViewZoomFrames);
    mZoomTarget.start(kViewZoomEase, camera->mTargetPos, KxVector3{}, kViewZoomFrames);
    mZoomTargetSet = 0;
}

void uCourtRecordGUI::cDetail::startZoom(u32 kind, f32 frames) {
    const uAppMotionCamera* camera = getCamera();
    const uCursorGUI* cursor = getCursor();
    if (camera == nullptr) return;
    f32 zoom = 0.0f;
    KxVector3 target{};
    if (kind == 0) {
        const KxRect rect = nInvestigation::viewport();
        const f32 w = f32(rect.right - rect.left), h = f32(rect.bottom - rect.top);
        const f32 s = mZoomAmount * camera->mCameraPos.z * kViewZoomShare;
        const f32 x = cursor != nullptr ? cursor->getScreenX() : 0.0f, y = cursor != nullptr ? cursor->getScreenY() : 0.0f;
        zoom = mZoomAmount;
        target = {-(x - w / 2.0f) * s, (y - h / 2.0f) * s, 0.0f, 0.0f};
        mLastZoomTarget = target;
    } else if (kind == 1) {
        zoom = mZoomAmount;
        target = mLastZoomTarget;
    }
    mZoomTargetSet = target.x != 0.0f || target.y != 0.0f || target.z != 0.0f ? 1 : 0;
    // A negative frame count keeps the running timing.
    mZoom.start(kViewZoomEase, camera->mZoom, zoom, frames);
    mZoomTarget.start(kViewZoomEase, camera->mTargetPos, target, frames);
}

bool uCourtRecordGUI::cDetail::stepZoom() {
    uAppMotionCamera* camera = getCamera();
    if (camera == nullptr) return false;
    const f32 delta = viewOwnerDelta(*this);
    mZoom.advance(delta);
    mZoomTarget.advance(delta);
    camera->mZoom = mZoom.getValue();
    camera->mTargetPos = mZoomTarget.getValue();
    return mZoom.isRunning();
}

void uCourtRecordGUI::cDetail::updateZoom() {
    const uCursorGUI* cursor = getCursor();
    if (cursor == nullptr || !cursor->hasAnchor() || getCamera() == nullptr) return;
    const bool examine = mExamineRequested != 0;
    const bool action = examine && findSpotAction();
    mExamineRequested = 0;
    switch (mZoomState) {
    case ZOOM_OUT:
        if (action) {
            startZoom(0, kViewZoomFrames);
            mZoomState = ZOOM_ZOOMING_IN;
        }
        break;
    case ZOOM_ZOOMING_IN:
        if (examine && !action) {
            zoomOut();
            mZoomState = ZOOM_ZOOMING_OUT;
        } else if (!stepZoom()) {
            mZoomState = ZOOM_IN;
        }
        break;
    case ZOOM_IN:
        if (examine && !action) {
            zoomOut();
            mZoomState = ZOOM_ZOOMING_OUT;
        }
        break;
    case ZOOM_ZOOMING_OUT:
        if (action) {
            startZoom(1, kViewZoomFrames);
            mZoomState = ZOOM_ZOOMING_IN;
        } else if (!stepZoom()) {
            mZoomState = ZOOM_OUT;
        }
        break;
    default: break;
    }
}

// ---- Scripted views ----

void uCourtRecordGUI::cDetail::moveToView(s32 view, bool useCamera, bool useRotation, s32 ease, f32 frames) {
    uAppMotionCamera* camera = getCamera();
    uEvidenceModel* model = getModel();
    const uCourtRecordGUI* owner = getOwner();
    const bool qk = nInvestigation::isQK();
    if (camera == nullptr || model == nullptr || (!qk && !nInvestigation::isVX())) return;
    const KxVector3 eye = camera->mCameraPos, target = camera->mTargetPos;
    const KxQuaternion rotation = model->mQuat;
    const f32 fov = camera->mFov;
    KxVector3 eyeEnd = eye, targetEnd = target;
    KxQuaternion rotationEnd = rotation;
    f32 fovEnd = fov;
    const nEvidenceThrust::ViewRow row = nEvidenceThrust::viewRow(view, qk);
    if (view == 1) {
        if (useCamera) {
            eyeEnd = mSavedEye;
            targetEnd = mSavedTarget;
        }
        if (useRotation) rotationEnd = mSavedRotation;
        fovEnd = mSavedFov;
        camera->mFovScale = false;
    } else {
        if (useCamera) {
            if (view == 0) {
                eyeEnd = {0.0f, 0.0f, nEvidenceThrust::evidenceRow(owner != nullptr ? s32(owner->getDetailIndex(0)) : -1, qk).mStartCamZ, 0.0f};
            } else if (!qk && view >= 19 && view <= 21) {
                f32 hx = eye.x, hz = eye.z;
                const f32 size = std::sqrt(hx * hx + hz * hz);
                if (size >= kViewDirectionLimit) hx /= size, hz /= size;
                eyeEnd = {hx * row.mCam.x, row.mCam.y, hz * row.mCam.z, 0.0f};
            } else if (qk || view != 23) {
                eyeEnd = row.mCam;
            }
            targetEnd = row.mTarget;
        }
        if (useRotation) rotationEnd = view == 0 ? mStartQuat : row.mQuat;
        camera->mFovScale = row.mValid && row.mFov >= 0.0f;
        if (camera->mFovScale) fovEnd = row.mFov;
    }
    const bool same = nEvidenceThrust::sameVector(eye, eyeEnd) && nEvidenceThrust::sameVector(target, targetEnd) && nEvidenceThrust::sameRotation(rotation, rotationEnd) && fov == fovEnd;
    const f32 duration = same ? 1.0f : frames != 0.0f ? frames : row.mFrame;
    mEyeTween.start(ease, eye, eyeEnd, duration);
    mTargetTween.start(ease, target, targetEnd, duration);
    mRotationTween.start(ease, rotation, rotationEnd, duration);
    mProgressTween.start(ease, 0.0f, 1.0f, duration);
    mFovTween.start(nInterpolator::KIND_EASE_IN, fov, fovEnd, duration);
    if (duration == 1.0f) {
        viewTakeEnd(mEyeTween);
        viewTakeEnd(mTargetTween);
        viewTakeEnd(mRotationTween);
        viewTakeEnd(mProgressTween);
        viewTakeEnd(mFovTween);
    }
    camera->moveBaseFov(view >= 2 ? row.mLevel : mBaseFov, duration, u32(ease), false);
    setStepCallback(0, &cDetail::stepViewMove);
}

bool uCourtRecordGUI::cDetail::stepViewMove(cDetail& detail) {
    uAppMotionCamera* camera = detail.getCamera();
    uEvidenceModel* model = detail.getModel();
    if (camera == nullptr || model == nullptr) return false;
    const f32 delta = viewOwnerDelta(detail);
    detail.mEyeTween.advance(delta);
    detail.mTargetTween.advance(delta);
    detail.mRotationTween.advance(delta);
    detail.mProgressTween.advance(delta);
    detail.mFovTween.advance(delta);
    camera->mCameraPos = detail.mEyeTween.getValue();
    camera->mTargetPos = detail.mTargetTween.getValue();
    model->mQuat = nEvidenceThrust::slerp(detail.mRotationTween.mStart, detail.mRotationTween.mEnd, detail.mProgressTween.getValue());
    camera->mFov = detail.mFovTween.getValue();
    camera->applyFovScale();
    return detail.mEyeTween.isRunning() || detail.mTargetTween.isRunning() || detail.mRotationTween.isRunning() ||
           detail.mProgressTween.isRunning() || detail.mFovTween.isRunning();
}

void uCourtRecordGUI::cDetail::saveView() {
    uAppMotionCamera* camera = getCamera();
    const uEvidenceModel* model = getModel();
    if (camera == nullptr || model == nullptr) return;
    mSavedEye = camera->mCameraPos;
    mSavedTarget = camera->mTargetPos;
    mSavedRotation = model->mQuat;
    mBaseFov = camera->getFov();
    mSavedFov = camera->mFov;
}

// ---- Motions ----

void uCourtRecordGUI::cDetail::playModelMotion(s32 motion, bool reverse, s32 layer) {
    uEvidenceModel* model = getModel();
    if (model == nullptr) return;
    const bool qk = nInvestigation::isQK();
    const u32 onLayer = qk && layer > 0 ? (u32(layer) < kViewLastLayer ? u32(layer) : kViewLastLayer) : 0u;
    if (motion < 0) {
        if (qk && model->getMotionList(0) == nullptr) return;
        model->playMotionLayer(onLayer, 0, kViewBlendFrames, 0.0f, 0.0f, 0);
        setStepCallback(1, &cDetail::waitMotionBlend);
        return;
    }
    if (!qk) {
        model->playMotion(u32(motion), 0.0f, 0.0f, 1.0f, 0);
        setStepCallback(1, &cDetail::waitMotionEnd);
        return;
    }
    // Set nQK plays only what the model's list holds.
    const rMotionList* list = model->getMotionList(0);
    const rMotionList::Motion* entry = list != nullptr ? list->getMotion(u32(motion)) : nullptr;
    if (entry == nullptr) return;
    const f32 last = entry->mFrameNum > 0 ? f32(entry->mFrameNum - 1) : 0.0f;
    model->playMotionLayer(onLayer, u32(motion), 0.0f, reverse ? last : 0.0f, reverse ? -1.0f : 1.0f, uModelMotion::ATTR_NO_LOOP);
    setStepCallback(1, &cDetail::waitMotionEnd);
}

s32 uCourtRecordGUI::cDetail::getModelMotionNo() const {
    uEvidenceModel* model = getModel();
    if (model == nullptr) return -1;
    const u16 number = model->getMotionLayer(0).mMotionNo;
    return number == uModelMotion::NO_MOTION ? -1 : s32(number);
}

bool uCourtRecordGUI::cDetail::waitMotionEnd(cDetail& detail) {
    uEvidenceModel* model = detail.getModel();
    if (model == nullptr) return false;
    if (!nInvestigation::isQK()) return model->getMotionLayer(0).isEnded() == 0;
    for (u32 layer = 0; layer < uModel::LAYER_NUM; ++layer) {
        const uModelMotion& motion = model->getMotionLayer(layer);
        if (motion.hasMotion() && motion.mSpeed != 0.0f && motion.isEnded() == 0) return true;
    }
    return false;
}

bool uCourtRecordGUI::cDetail::waitMotionBlend(cDetail& detail) {
    uEvidenceModel* model = detail.getModel();
    if (model == nullptr) return false;
    const uModelMotion& motion = model->getMotionLayer(0);
    return (motion.mState & uModelMotion::STATE_CROSS_FADE) != 0 && motion.mInterCount > 0.0f;
}
