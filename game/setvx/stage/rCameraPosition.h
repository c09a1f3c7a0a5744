#pragma once
// nVX::rCameraPosition ("cpos"): the place's 32 numbered camera positions,
// each with the camera-list cut that shows it and, towards every other
// position, the cut that carries the camera across (positive: played
// forward, negative: played backwards from its end, 0: none, the camera
// jumps). The file is an object file (header type 2) whose root is the
// resource itself.
#include <vector>

#include "app/resource/cResource.h"

namespace nVX {

class rCameraPosition : public cResource {
    KX_DECLARE_CLASS(rCameraPosition)

public:
    static constexpr u16 FILE_TYPE = 2;

#include "game/setqk/stage/CameraPositionMembers.inc"
};

}  // namespace nVX
