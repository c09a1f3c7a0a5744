#pragma once
// The game's fixed GUI cameras: free cameras without a pad whose reset puts
// back the eye, target, up, near plane, fov and aspect of their screen. The
// eye and target height y is left as it is. The bottom-screen camera also
// follows the screen quake of its viewport.
#include "render/camera/uFreeCamera.h"

class uAppTopGUICamera : public uFreeCamera {
    KX_DECLARE_CLASS(uAppTopGUICamera)

public:
    uAppTopGUICamera() { resetParameters(); }
    void resetParameters();
};

class uAppBottomGUICamera : public uFreeCamera {
    KX_DECLARE_CLASS(uAppBottomGUICamera)

public:
    uAppBottomGUICamera() { resetParameters(); }
    void resetParameters();
    // Eye and target shifted by quake offset 0 while the camera's view bit 0
    // is set, else by offset 1.
    KxMatrix44 getViewMatrix() override;
};

class uAppVoiceModelGUICamera : public uFreeCamera {
    KX_DECLARE_CLASS(uAppVoiceModelGUICamera)

public:
    uAppVoiceModelGUICamera() { resetParameters(); }
    void resetParameters();
};

// A plain GUI camera with the free camera's defaults and an empty set-up
// step of its own.
class uAppGUICamera : public uFreeCamera {
    KX_DECLARE_CLASS(uAppGUICamera)

public:
    void init() override { setupCamera(); }
    virtual void setupCamera() {}
};
