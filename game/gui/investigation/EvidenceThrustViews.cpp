// The 3D examination's view transitions: a move of the camera, its target,
// the model's orientation and the field of view to a stored target view,
// eased by five interpolators and stepped once a frame.
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uEvidenceModel.h"

void u3DEvidenceThrustCtrl::moveToView(s32 view, bool moveCamera, bool turnModel, s32 easing, f32 frames) {
    const bool qk = nInvestigation::isQK();
    if (!qk && !nInvestigation::isVX()) return;
    uAppMotionCamera* camera = getCamera();
    uEvidenceModel* model = getModel();
    if (camera == nullptr || model == nullptr) return;
    const KxVector3 pos = camera->mCameraPos, target = camera->mTargetPos;
    const KxQuaternion quat = model->mQuat;
    const nEvidenceThrust::ViewRow row = nEvidenceThrust::viewRow(view, qk);
    KxVector3 posEnd = pos, targetEnd = target;
    KxQuaternion quatEnd = quat;
    f32 fovEnd = camera->mFov;
    if (view == 1) {
        if (moveCamera) {
            posEnd = mSavedCamPos;
            targetEnd = mSavedCamTarget;
        }
        if (turnModel) quatEnd = mSavedQuat;
        fovEnd = mSavedFov;
    } else {
        mSavedCamPos = pos;
        mSavedCamTarget = target;
        mSavedQuat = quat;
        mSavedFovMove = camera->getFov();
        mSavedFov = camera->mFov;
        if (moveCamera) {
            if (view == 0)
                posEnd = {0.0f, 0.0f, nEvidenceThrust::evidenceRow(mEvidenceId, qk).mStartCamZ, 0.0f};
            else if (!(!qk && view == FIXED_CAMERA_VIEW_VX))
                posEnd = row.mCam;
            targetEnd = row.mTarget;
        }
        if (turnModel) quatEnd = view == 0 ? mHomeOrientation : row.mQuat;
        if (row.mValid && row.mFov >= 0.0f) fovEnd = row.mFov;
    }
    const bool differs = !nEvidenceThrust::sameVector(pos, posEnd) || !nEvidenceThrust::sameVector(target, targetEnd) || !nEvidenceThrust::sameRotation(quat, quatEnd) ||
                         camera->mFov != fovEnd;
    if (!differs) frames = 1.0f;
    else if (frames == 0.0f) frames = row.mFrame;
    mCamPosTween.start(easing, pos, posEnd, frames);
    mCamTargetTween.start(easing, target, targetEnd, frames);
    mOrientTween.start(easing, quat, quatEnd, frames);
    mSlerpTween.start(easing, 0.0f, 1.0f, frames);
    mFovTween.start(nInterpolator::KIND_EASE_IN, camera->mFov, fovEnd, frames);
    if (frames == 1.0f) {
        mCamPosTween.mStart = mCamPosTween.mEnd;
        mCamTargetTween.mStart = mCamTargetTween.mEnd;
        mOrientTween.mStart = mOrientTween.mEnd;
        mSlerpTween.mStart = mSlerpTween.mEnd;
        mFovTween.mStart = mFovTween.mEnd;
    }
    if (view >= 2) camera->moveBaseFov(row.mLevel, frames, u32(easing), false);
    else camera->moveBaseFov(mSavedFovMove, frames, u32(easing), false);
    mTransitionInstalled = true;
}

bool u3DEvidenceThrustCtrl::transitionStep() {
    uAppMotionCamera* camera = getCamera();
    uEvidenceModel* model = getModel();
    if (camera == nullptr || model == nullptr) return false;
    for (cInterpolator<f32>* tween : {&mSlerpTween, &mFovTween}) tween->advance(mDeltaTime);
    mCamPosTween.advance(mDeltaTime);
    mCamTargetTween.advance(mDeltaTime);
    mOrientTween.advance(mDeltaTime);
    camera->mCameraPos = mCamPosTween.getValue();
    camera->mTargetPos = mCamTargetTween.getValue();
    camera->mFov = mFovTween.getValue();
    model->mQuat = nEvidenceThrust::slerp(mOrientTween.mStart, mOrientTween.mEnd, mSlerpTween.getValue());
    return mCamPosTween.isRunning() || mCamTargetTween.isRunning() || mOrientTween.isRunning() || mSlerpTween.isRunning() ||
           mFovTween.isRunning();
}
