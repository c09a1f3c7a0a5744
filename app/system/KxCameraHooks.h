#pragma once
// The hooks through which the shell reaches the camera system, which lives
// above it. The camera library fills them when it is loaded; each answers
// as the shell did without a camera system while none exists, and so does
// an unfilled entry.
#include "core/math/KxVector.h"
#include "platform/types.h"

struct KxCameraHooks {
    // The world eye of viewport `no`'s camera; false without a camera there.
    bool (*viewportEye)(u32 no, KxVector3& eye);
    // Gives every viewport its initial state, without a camera.
    void (*clearViewports)();
};

extern KxCameraHooks kxCameraHooks;

inline bool kxViewportCameraEye(u32 no, KxVector3& eye) {
    return kxCameraHooks.viewportEye != nullptr && kxCameraHooks.viewportEye(no, eye);
}

inline void kxClearCameraViewports() {
    if (kxCameraHooks.clearViewports != nullptr) kxCameraHooks.clearViewports();
}
