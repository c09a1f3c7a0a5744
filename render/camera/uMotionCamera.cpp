#include "render/camera/uMotionCamera.h"

#include <algorithm>
#include <cmath>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/rCameraList.h"

KX_DEFINE_CLASS(uMotionCamera, uCamera, 0);

namespace {

KxVector3 columnOf(const KxMatrix44& m, int c) { return {m.m[0][c], m.m[1][c], m.m[2][c], 0.0f}; }

// The view whose camera axes are right, up and back at the eye.
KxMatrix44 viewOfAxes(const KxVector3& right, const KxVector3& up, const KxVector3& back, const KxVector3& eye) {
    KxMatrix44 view = KxMatrix44::identity();
    const KxVector3 axes[3] = {right, up, back};
    for (int c = 0; c < 3; ++c) {
        view.m[0][c] = axes[c].x;
        view.m[1][c] = axes[c].y;
        view.m[2][c] = axes[c].z;
        view.m[3][c] = -axes[c].dot(eye);
    }
    return view;
}

}  // namespace

uMotionCamera::~uMotionCamera() { setCameraList(nullptr); }

void uMotionCamera::buildPropertyList(KxPropertyList& list) {
    uCamera::buildPropertyList(list);
    list.add(KxProperty::field(this, "mFovType", KX_PROP_TYPE_U32, &mFovType));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mOffsetPos", KX_PROP_TYPE_VECTOR3, &mOffsetPos));
    list.add(KxProperty::field(this, "mTrackPos", KX_PROP_TYPE_VECTOR3, &mTrackPos));
    list.add(KxProperty::field(this, "mTrackTarget", KX_PROP_TYPE_VECTOR3, &mTrackTarget));
    list.add(KxProperty::field(this, "mTrackLink", KX_PROP_TYPE_BOOL, &mTrackLink));
    list.add(KxProperty::field(this, "mZoom", KX_PROP_TYPE_F32, &mZoom));
    list.add(KxProperty::field(this, "mRoll", KX_PROP_TYPE_F32, &mRoll));
    KxProperty resource;
    list.add(KxProperty::initCustom<&uMotionCamera::getCameraList, &uMotionCamera::setCameraList>(
        resource, this, "mpCameraList", "resource", 0));
    list.add(KxProperty::field(this, "mCut", KX_PROP_TYPE_U32, &mCut));
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mRepeat", KX_PROP_TYPE_BOOL, &mRepeat));
    list.add(KxProperty::field(this, "mCutRepeat", KX_PROP_TYPE_BOOL, &mCutRepeat));
    list.add(KxProperty::field(this, "mShowPath", KX_PROP_TYPE_BOOL, &mShowPath));
    list.add(KxProperty::field(this, "mShowLineOfSight", KX_PROP_TYPE_BOOL, &mShowLineOfSight));
}

void uMotionCamera::setCameraList(rCameraList* list) {
    sResource* manager = sResource::getInstance();
    if (manager != nullptr && list != nullptr) manager->addRef(list);
    if (manager != nullptr && mpCameraList != nullptr) manager->release(mpCameraList);
    mpCameraList = list;
    mCurveCut = -1;
}

bool uMotionCamera::hasCut(u32 cut) const { return mpCameraList != nullptr && mpCameraList->getCut(cut) != nullptr; }

f32 uMotionCamera::getCutLength() const {
    const u8* cut = mpCameraList != nullptr ? mpCameraList->getCut(mCut) : nullptr;
    return cut != nullptr ? static_cast<f32>(rCameraList::getFrameCount(cut)) : 0.0f;
}

void uMotionCamera::translate(const KxVector3& offset) {
    if (mpParent.get() == nullptr) uCamera::translate(offset);
}

void uMotionCamera::move() {
    if (!isLive(mpParent.get())) mpParent.set(nullptr);
    if (mpCameraList != nullptr && isShown() && !playCut()) return;
    if (mTrackLink) mTrackTarget = mTrackPos;
}

void uMotionCamera::setupCursors(const u8* cut) {
    const u8* end = mpCameraList->getImageEnd();
    mEyeCursor.init(cut + rCameraList::CUT_EYE, end);
    mTargetCursor.init(cut + rCameraList::CUT_TARGET, end);
    mRotationCursor.init(cut + rCameraList::CUT_ROTATION, end);
    mFovCursor.init(cut + rCameraList::CUT_FOV, end);
    mCurveCut = static_cast<s32>(mCut);
}

bool uMotionCamera::playCut() {
    const u8* cut = mpCameraList->getCut(mCut);
    if (cut == nullptr || rCameraList::getFrameCount(cut) == 1) return false;
    const f32 last = static_cast<f32>(rCameraList::getFrameCount(cut) - 1);
    if (!(mFrame >= 0.0f)) mFrame = 0.0f;
    if (!mRepeat && mFrame > last) mFrame = last;
    if (static_cast<s32>(mCut) != mCurveCut) setupCursors(cut);
    const f32 t = std::min(last, mFrame);
    const KxVector4 eye = mEyeCursor.sample(t);
    const KxVector4 target = mTargetCursor.sample(t);
    const KxVector4 q = mRotationCursor.sample(t);
    mCameraPos = {eye.x, eye.y, eye.z, 0.0f};
    mTargetPos = {target.x, target.y, target.z, 0.0f};
    mCameraUp = {2.0f * q.x * q.y - 2.0f * q.w * q.z, 1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z,
                 2.0f * q.y * q.z + 2.0f * q.w * q.x, 0.0f};
    mFov = mFovCursor.sample(t);
    mFovType = rCameraList::getFovType(cut);
    mFrame += mSpeed * mDeltaTime;
    if (mFrame >= last) {
        if (!mRepeat) {
            mFrame = last;
        } else {
            mFrame = 0.0f;
            if (!mCutRepeat) mCut = hasCut(mCut + 1) ? mCut + 1 : 0;
        }
    }
    return true;
}

KxMatrix44 uMotionCamera::getProjectionMatrix() {
    const f32 fov = std::clamp(mFov + mZoom, FOV_MIN, FOV_MAX);
    KxMatrix44 projection;
    projection.setPerspectiveFovRH(mNearPlane, mFarPlane, fov * DEGREES_TO_RADIANS, mAspect);
    if (mFovType != 0) {
        projection.m[0][0] *= mAspect;
        projection.m[1][1] *= mAspect;
    }
    return projection;
}

KxMatrix44 uMotionCamera::getViewMatrix() {
    KxVector3 eye = mCameraPos + mOffsetPos;
    KxVector3 target = mTargetPos + mOffsetPos;
    KxVector3 up = mCameraUp;
    if (cUnit* parent = mpParent.get()) {
        const KxMatrix44 matrix = unitMatrix(parent, mParentNo);
        eye = kxTransformPoint(eye, matrix);
        target = kxTransformPoint(target, matrix);
        up = kxTransformDirection(up, matrix);
    }
    KxMatrix44 view;
    view.setLookAtRH(eye, target, up);
    const KxVector3 axes[3] = {columnOf(view, 0), columnOf(view, 1), columnOf(view, 2)};
    const auto along = [&](const KxVector3& v) { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; };
    eye = eye + along(mTrackPos);
    target = target + along(mTrackTarget);
    view.setLookAtRH(eye, target, up);
    if (mRoll == 0.0f) return view;
    return rollView(view, mRoll, eye);
}

KxMatrix44 uMotionCamera::rollView(const KxMatrix44& view, f32 degrees, const KxVector3& eye) {
    // Turn right towards up about the back axis.
    const f32 angle = degrees * DEGREES_TO_RADIANS;
    const KxVector3 right = columnOf(view, 0);
    const KxVector3 upAxis = columnOf(view, 1);
    const KxVector3 turnedRight = right * std::cos(angle) + upAxis * std::sin(angle);
    const KxVector3 turnedUp = upAxis * std::cos(angle) - right * std::sin(angle);
    return viewOfAxes(turnedRight, turnedUp, columnOf(view, 2), eye);
}
