#pragma once
// The box round a box under a row-vector pose, for the static bodies and
// the scroll-collision units.
#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxShapeValues.h"

namespace nSbcBox {

KxAABB transformed(const KxAABB& box, const KxMatrix44& matrix);

}  // namespace nSbcBox
