#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

void sCamera::setCurrentCamera(uCamera* camera) {
    lock();
    mCurrentCamera.set(camera);
    unlock();
}

uCamera* sCamera::getCurrentCamera() {
    lock();
    uCamera* camera = static_cast<uCamera*>(mCurrentCamera.get());
    unlock();
    return camera;
}
