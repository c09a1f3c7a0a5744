#include "render/camera/uFreeCamera.h"

#include <cmath>

#include "app/input/sPad.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(uFreeCamera, uCamera, 0);

namespace {

constexpr u32 HELD_FORWARD = 1u << 2;
constexpr u32 HELD_FORWARD_PAD0 = 1u << 4;
constexpr u32 HELD_FAST = 1u << 8;
constexpr u32 HELD_FASTER = 1u << 9;
constexpr u32 HELD_DOLLY = 1u << 10;
constexpr u32 HELD_FORWARD_ALT = 1u << 11;

f32 stepOf(s32 analog) { return static_cast<f32>(analog / uFreeCamera::ANALOG_STEP); }

KxVector3 row(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

// The rotation of a unit quaternion (axis × sin, cos) applied to v.
KxVector3 rotate(const KxVector3& axisSin, f32 cosine, const KxVector3& v) {
    const KxVector3 t = axisSin.cross(v) * 2.0f;
    return v + t * cosine + axisSin.cross(t);
}

// The right-handed rotation about +y by `angle`.
KxVector3 rotateY(f32 angle, const KxVector3& v) {
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c, 0.0f};
}

}  // namespace

void uFreeCamera::buildPropertyList(KxPropertyList& list) {
    uCamera::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mpTarget", KX_PROP_TYPE_CLASSREF, mpTarget.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mTargetNo", KX_PROP_TYPE_S32, &mTargetNo));
    list.add(KxProperty::field(this, "mControlPad", KX_PROP_TYPE_S32, &mControlPad));
    list.add(KxProperty::field(this, "mControlSpeed", KX_PROP_TYPE_VECTOR3, &mControlSpeed));
    list.add(KxProperty::field(this, "mPadControl", KX_PROP_TYPE_BOOL, &mPadControl));
}

KxMatrix44 uFreeCamera::getViewMatrix() {
    KxVector3 eye = mCameraPos;
    KxVector3 target = mTargetPos;
    if (cUnit* parent = mpParent.get()) {
        const KxMatrix44 matrix = unitMatrix(parent, mParentNo);
        eye = kxTransformPoint(eye, matrix);
        if (mpTarget.get() == nullptr) target = kxTransformPoint(target, matrix);
    }
    if (cUnit* followed = mpTarget.get()) target = kxTransformPoint(target, unitMatrix(followed, mTargetNo));
    KxMatrix44 view;
    view.setLookAtRH(eye, target, mCameraUp);
    return view;
}

KxMatrix44 uFreeCamera::getProjectionMatrix() {
    KxMatrix44 projection;
    projection.setPerspectiveFovRH(mNearPlane, mFarPlane, mFov * DEGREES_TO_RADIANS, mAspect);
    return projection;
}

KxVector3 uFreeCamera::getViewTarget() {
    KxVector3 target{mTargetPos.x, mTargetPos.y, mTargetPos.z, 0.0f};
    if (cUnit* followed = mpTarget.get()) return kxTransformPoint(target, unitMatrix(followed, mTargetNo));
    if (cUnit* parent = mpParent.get()) return kxTransformPoint(target, unitMatrix(parent, mParentNo));
    return target;
}

void uFreeCamera::translate(const KxVector3& offset) {
    if (mpParent.get() == nullptr) mCameraPos = mCameraPos + offset;
    if (mpTarget.get() == nullptr) mTargetPos = mTargetPos + offset;
}

void uFreeCamera::move() {
    if (!isLive(mpParent.get())) mpParent.set(nullptr);
    if (!isLive(mpTarget.get())) mpTarget.set(nullptr);
    if (mControlPad < 0 || !mPadControl) return;
    sPad* pads = sPad::getInstance();
    if (pads == nullptr || mControlPad >= static_cast<s32>(sPad::PAD_NUM)) return;
    const sPad::Pad& pad = pads->mPad[mControlPad];
    const u32 held = pad.On | (pads->mPad[0].On & HELD_FORWARD_PAD0 ? HELD_FORWARD : 0u);
    flyWithPad(held, {pad.Rx, pad.Ry, pad.Lx, pad.Ly});
}

void uFreeCamera::flyWithPad(u32 held, const s32 (&analog)[4]) {
    f32 forward = 0.0f;
    f32 dollyStep = 0.0f;
    f32 side = 0.0f;
    f32 vertical = 0.0f;
    if ((held & (HELD_FORWARD | HELD_FORWARD_ALT)) != 0) {
        forward = -stepOf(analog[3]);
    } else if ((held & HELD_DOLLY) != 0) {
        dollyStep = stepOf(analog[3]);
    } else {
        side = stepOf(analog[2]);
        vertical = stepOf(analog[3]);
    }
    f32 boost = 1.0f;
    if ((held & HELD_FASTER) != 0) boost *= 4.0f;
    if ((held & HELD_FAST) != 0) boost *= 4.0f;
    const f32 mx = side * 2.0f * mControlSpeed.x * boost;
    const f32 my = vertical * 2.0f * mControlSpeed.y * boost;
    const f32 mz = forward * mControlSpeed.z * 10.0f * boost;
    const KxMatrix44 axes = kxInverseOrIdentity(getViewMatrix());
    const KxVector3 movement = (row(axes, 0) * mx + row(axes, 1) * my + row(axes, 2) * mz) * mDeltaTime;
    mCameraPos = mCameraPos + movement;
    mTargetPos = mTargetPos + movement;
    if (dollyStep != 0.0f) dolly(dollyStep);
    look(stepOf(analog[1]), stepOf(analog[0]));
}

void uFreeCamera::dolly(f32 step) {
    KxVector3 toTarget = mTargetPos - mCameraPos;
    const f32 length = toTarget.length();
    f32 amount = step * mControlSpeed.z * 10.0f;
    const f32 closest = 2.0f * mNearPlane;
    if (!(length - amount >= closest)) amount = length - closest;
    mCameraPos = mCameraPos + toTarget.normalized() * amount;
}

void uFreeCamera::look(f32 pitchStep, f32 yawStep) {
    const KxVector3 toTarget = mTargetPos - mCameraPos;
    const KxVector3 axis = toTarget.cross(mCameraUp).normalized();
    const f32 pitch = pitchStep * LOOK_STEP * mDeltaTime;
    const f32 yaw = -yawStep * LOOK_STEP * mDeltaTime;
    const KxVector3 axisSin = axis * std::sin(pitch);
    const f32 cosine = std::cos(pitch);
    const auto turn = [&](const KxVector3& v) { return rotateY(2.0f * yaw, rotate(axisSin, cosine, v)); };
    mTargetPos = mCameraPos + turn(toTarget);
    mCameraUp = turn(mCameraUp);
}
