#pragma once
// nQK::uBg: the background of a place, a scenery model whose model, position
// and rotation the place's timeline sets. Without a model it neither moves
// nor draws.
#include "game/setqk/model/BgParts.h"
#include "game/setqk/model/uAppCameraModel.h"

namespace nQK {

class uBg : public uBgParts<uAppCameraModel> {
    KX_DECLARE_CLASS(uBg)
};

}  // namespace nQK
