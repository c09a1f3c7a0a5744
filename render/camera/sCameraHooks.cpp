// The camera system's side of the shell's camera hooks
// (app/system/KxCameraHooks.h): filled while the library is loaded, each
// asks the camera system that exists at the time of the call.
#include "app/system/KxCameraHooks.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

namespace {

bool viewportEye(u32 no, KxVector3& eye) {
    const sCamera* cameras = sCamera::getInstance();
    const uCamera* camera = cameras != nullptr ? cameras->getViewportCamera(no) : nullptr;
    if (camera == nullptr) return false;
    eye = camera->getWorldEye();
    return true;
}

void clearViewports() {
    if (sCamera* cameras = sCamera::getInstance()) cameras->clear();
}

const bool kHooksFilled = (kxCameraHooks = KxCameraHooks{&viewportEye, &clearViewports}, true);

}  // namespace
