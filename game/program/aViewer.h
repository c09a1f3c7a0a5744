#pragma once
// aViewer: the sample area that shows a lit free-camera view. It is ready at
// once; starting it replaces every unit by a free camera, an infinite light
// and a hemisphere light, and makes the camera the current one. The main
// system registers it with the benchmark system.
#include "app/area/cArea.h"

class uFreeCamera;

class aViewer : public cArea {
    KX_DECLARE_CLASS(aViewer)

public:
    static constexpr u32 CAMERA_LINE = 1;
    static constexpr u32 LIGHT_LINE = 3;
    static constexpr u32 CLEAR_COLOR = 0xFF404040;
    // The infinite light's direction "mDir" (x, y, z; w is 0).
    static constexpr f32 LIGHT_DIR[3] = {0.5f, 1.0f, 0.2f};

    bool prepare() override { return true; }
    void start() override;
    void finish() override;
};
