// The 3D examination's view transitions: a move of the camera, its target,
// the model's orientation and the field of view to a stored target view,
// eased by five interpolators and stepped once a frame.
#include <cmath>

#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uEvidenceModel.h"

namespace {

constexpr f32 kThrustQuatTolerance = 1e-5f;
constexpr f32 kThrustSlerpLimit = 0.9999999f;

bool thrustSameVector(const KxVector3& a, const KxVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool thrustSameQuat(const KxQuaternion& a, const KxQuaternion& b) {
    return std::fabs(a.x - b.x) < kThrustQuatTolerance && std::fabs(a.y - b.y) < kThrustQuatTolerance &&
           std::fabs(a.z - b.z) < kThrustQuatTolerance && std::fabs(a.w - b.w) < kThrustQuatTolerance;
}

// The shorter-arc spherical blend of q0 and q1, normalised.
KxQuaternion thrustSlerp(const KxQuaternion& q0, const KxQuaternion& q1, f32 t) {
    const f32 c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    const f32 s = c >= 0.0f ? 1.0f : -1.0f;
    f32 w0 = 1.0f - t, w1 = t;
    if (std::fabs(c) < kThrustSlerpLimit) {
        const f32 theta = std::acos(std::fabs(c));
        const f32 sine = std::sin(theta);
        w0 = std::sin((1.0f - t) * theta) / sine;
        w1 = std::sin(t * theta) / sine;
    }
    KxQuaternion q{s * w0 * q0.x + w1 * q1.x, s * w0 * q0.y + w1 * q1.y, s * w0 * q0.z + w1 * q1.z, s * w0 * q0.w + w1 * q1.w};
    const f32 size = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (size > 0.0f) q = {q.x / size, q.y / size, q.z / size, q.w / size};
    return q;
}

}  // namespace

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
    const bool differs = !thrustSameVector(pos, posEnd) || !thrustSameVector(target, targetEnd) || !thrustSameQuat(quat, quatEnd) ||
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
    model->mQuat = thrustSlerp(mOrientTween.mStart, mOrientTween.mEnd, mSlerpTween.getValue());
    return mCamPosTween.isRunning() || mCamTargetTween.isRunning() || mOrientTween.isRunning() || mSlerpTween.isRunning() ||
           mFovTween.isRunning();
}
