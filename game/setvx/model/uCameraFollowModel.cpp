#include "game/setvx/model/uCameraFollowModel.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/model/uCameraFollowModel.h"

KX_DEFINE_CLASS(nVX::uCameraFollowModel, nVX::uAppModel, 0);

namespace nVX {

namespace {

// Half the field of view in radians per degree.
constexpr f32 kHalfRadiansPerDegree = 0.008726646f;
constexpr f32 kScale = 0.0625f;
// Shorter directions are used as they are.
constexpr f32 kMinDirection = 1.1920929e-7f;

}  // namespace

uCameraFollowModel::uCameraFollowModel() { mUpdateDrawView = false; }

void uCameraFollowModel::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mpCamera.targetSlot(), KX_PROP_REFERENCE));
    uAppModel::buildPropertyList(list);
}

void uCameraFollowModel::follow(uAppMotionCamera& camera) {
    const f32 d = camera.getFov() + 10.0f;
    const KxVector3 eye = camera.getCameraPos();
    KxVector3 direction = camera.getTargetPos() - eye;
    if (direction.length() >= kMinDirection) direction = direction.normalized();
    mPos = eye + direction * d;
    mPos.w = 0.0f;
    const f32 extent = std::tan(camera.mFov * kHalfRadiansPerDegree) * d * kScale;
    mScale = {extent, extent, 1.0f, 0.0f};
    mQuat = nQK::uCameraFollowModel::inverseViewRotation(camera.getViewMatrix());
}

void uCameraFollowModel::move() {
    cUnit* camera = mpCamera.get();
    if (camera != nullptr && camera->isKindOf(&uAppMotionCamera::DTI)) follow(*static_cast<uAppMotionCamera*>(camera));
    uAppModel::move();
}

}  // namespace nVX
