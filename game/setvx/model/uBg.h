#pragma once
// nVX::uBg: the background of a VX place, a scenery model whose model,
// position and rotation the place's timeline sets. Without a model it
// neither moves nor draws.
#include "game/setqk/model/BgParts.h"
#include "game/setvx/model/uAppCameraModel.h"

namespace nVX {

class uBg : public uBgParts<uAppCameraModel> {
    KX_DECLARE_CLASS(uBg)
};

}  // namespace nVX
