#include "render/camera/sCamera.h"

#include "app/vibration/sVibration.h"
#include "core/object/KxDefineClass.h"
#include "render/camera/uCamera.h"

KX_DEFINE_CLASS(sCamera, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sCamera::Viewport, "sCamera::Viewport", KxObject, 0);

sCamera* sCamera::mpInstance = nullptr;

sCamera::sCamera() { mpInstance = this; }

sCamera::~sCamera() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sCamera::setViewport(u32 no, uCamera* camera, bool enabled) {
    if (no >= VIEWPORT_NUM) return;
    mViewports[no].mCamera.set(camera);
    mViewports[no].mEnabled = enabled;
}

void sCamera::setViewport(const Assignment& assignment) {
    if (mAssignmentNum < ASSIGNMENT_MAX) mAssignments[mAssignmentNum++] = assignment;
    setViewport(assignment.mViewport, assignment.mpCamera, assignment.mEnabled);
}

uCamera* sCamera::getViewportCamera(u32 no) const {
    if (no >= VIEWPORT_NUM) return nullptr;
    return static_cast<uCamera*>(mViewports[no].mCamera.get());
}

void sCamera::updateViewports() {
    sVibration* vibration = sVibration::getInstance();
    for (u32 no = 0; no < VIEWPORT_NUM; ++no) {
        uCamera* camera = getViewportCamera(no);
        if (camera == nullptr) continue;
        const bool shaken = vibration != nullptr && vibration->mCameraVibrationEnable &&
                            vibration->getCameraOutput(no).mActive;
        mViewports[no].mViewMatrix = shaken ? vibration->applyCameraVibration(no, camera) : camera->getViewMatrix();
    }
}
