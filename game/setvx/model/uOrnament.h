#pragma once
// nVX::uOrnament: one of a place's 32 ornament models of the VX set, a
// scenery model with a hide switch, a display flag, a build-time offset and
// billboarding; the place layout writes its view limit each frame. Without a
// model resource it does nothing.
#include "game/app/sLauncher.h"
#include "game/setqk/model/OrnamentParts.h"
#include "game/setvx/model/uAppCameraModel.h"

namespace nVX {

class uOrnament : public uOrnamentParts<uAppCameraModel, sLauncher::EPISODE_VX, false> {
    KX_DECLARE_CLASS(uOrnament)
};

}  // namespace nVX
