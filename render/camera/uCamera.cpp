#include "render/camera/uCamera.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uCamera, cUnit, KxDTI::ABSTRACT);

uCamera::uCamera() { update(); }

void uCamera::update() {
    mViewMatrix.setLookAtRH(mCameraPos, mTargetPos, mCameraUp);
    mWorldEye = mCameraPos;
    mViewTarget = mTargetPos;
}

const KxMatrix44& uCamera::getViewMatrix() { return mViewMatrix; }
