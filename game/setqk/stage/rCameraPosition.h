#pragma once
// nQK::rCameraPosition ("cpos"): the court's 32 numbered camera positions,
// each with the camera-list cut the stage camera rests on there and, towards
// every other position, the cut that carries the camera across (positive:
// played forward, negative: played backwards, 0: none). The file is an
// object file whose root is the resource itself; nothing reads its
// look-down cut numbers.
#include <vector>

#include "app/resource/cResource.h"

namespace nQK {

class rCameraPosition : public cResource {
    KX_DECLARE_CLASS(rCameraPosition)

public:
    bool saveAlternate(KxStream& stream) override { return save(stream); }

#include "game/setqk/stage/CameraPositionMembers.inc"
};

}  // namespace nQK
