#pragma once
// nQK::uOrnament: one of a place's 32 ornament models of the QK set, a
// scenery model with a hide switch, a display flag, a build-time offset and
// billboarding; the place layout writes its view mask each frame. Without a
// model resource it switches its Move and Draw bits off.
#include "game/app/sLauncher.h"
#include "game/setqk/model/OrnamentParts.h"
#include "game/setqk/model/uAppCameraModel.h"

namespace nQK {

class uOrnament : public uOrnamentParts<uAppCameraModel, sLauncher::EPISODE_QK, true> {
    KX_DECLARE_CLASS(uOrnament)
};

}  // namespace nQK
