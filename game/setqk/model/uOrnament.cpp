#include "game/setqk/model/uOrnament.h"

#include <limits>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nQK::uOrnament, nQK::uAppCameraModel, 0);

namespace nQK {

void uOrnament::playMotion(s32 motion, bool reverse) {
    mPlayedMotion = motion;
    mPlayedReverse = reverse;
    if (motion < 0) return;
    // The layer clamps the start to the motion's last frame.
    const f32 start = reverse ? std::numeric_limits<f32>::max() : 0.0f;
    uAppCameraModel::playMotion(u32(motion), 0.0f, start, reverse ? -1.0f : 1.0f, Motion::ATTR_NO_LOOP);
}

}  // namespace nQK
