#include "game/camera/AppGUICameras.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppSystems.h"

KX_DEFINE_CLASS(uAppTopGUICamera, uFreeCamera, 0);
KX_DEFINE_CLASS(uAppBottomGUICamera, uFreeCamera, 0);
KX_DEFINE_CLASS(uAppVoiceModelGUICamera, uFreeCamera, 0);
KX_DEFINE_CLASS(uAppGUICamera, uFreeCamera, 0);

namespace {

// A screen camera looking down -z from `eyeZ` at the height it already has.
void placeScreenCamera(uCamera& camera, f32 eyeZ, f32 aspect) {
    camera.mCameraPos = {0.0f, camera.mCameraPos.y, eyeZ, 0.0f};
    camera.mTargetPos = {0.0f, camera.mTargetPos.y, 0.0f, 0.0f};
    camera.mCameraUp = {0.0f, 1.0f, 0.0f, 0.0f};
    camera.mFov = 17.0f;
    camera.mAspect = aspect;
}

}  // namespace

void uAppTopGUICamera::resetParameters() {
    placeScreenCamera(*this, 1140.0f, 1.6666666f);
    mNearPlane = 40.0f;
}

void uAppBottomGUICamera::resetParameters() {
    placeScreenCamera(*this, 810.0f, 1.3333333f);
    mNearPlane = 16.0f;
}

KxMatrix44 uAppBottomGUICamera::getViewMatrix() {
    const sAppEffect* effect = sAppEffect::getInstance();
    const KxVector3 quake = effect != nullptr ? effect->getQuakeOffset((getDrawView() & 1u) != 0 ? 0 : 1) : KxVector3{};
    KxMatrix44 view;
    view.setLookAtRH(mCameraPos + quake, mTargetPos + quake, mCameraUp);
    return view;
}

void uAppVoiceModelGUICamera::resetParameters() {
    mCameraPos = {0.0f, 141.3f, -496.0f, 0.0f};
    mTargetPos = {0.0f, 172.1f, -109.5f, 0.0f};
    mCameraUp = {0.0f, 1.0f, 0.0f, 0.0f};
    mNearPlane = 16.0f;
    mFov = 23.4375f;
    mAspect = 1.1384615f;
}
