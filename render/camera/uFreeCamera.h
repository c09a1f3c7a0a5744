#pragma once
// Least form of the free camera: a camera unit placed where it is set up;
// the player's steering of it comes later.
#include "render/camera/uCamera.h"

class uFreeCamera : public uCamera {
    KX_DECLARE_CLASS(uFreeCamera)
};
