#pragma once
// The tilt of camera-facing grass billboards: the camera's pitch, so that
// blades seen from above lean towards the view instead of vanishing edge-on.
#include <cmath>

#include "core/math/KxVector.h"

namespace nGrassDraw {

constexpr f32 BILLBOARD_MAX_TILT = 1.2f;

// -asin of the view direction's height, at most the limit either way; 0
// for a zero direction.
inline f32 billboardPitch(const KxVector4& direction) {
    const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0.0f)) return 0.0f;
    return std::fmin(std::fmax(-std::asin(direction.y / length), -BILLBOARD_MAX_TILT), BILLBOARD_MAX_TILT);
}

}  // namespace nGrassDraw
