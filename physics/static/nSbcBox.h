#pragma once
// Boxes of the static bodies, the scroll-collision units and the queries:
// the box round a box under a row-vector pose, and growing boxes by points.
#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxShapeValues.h"

namespace nSbcBox {

KxAABB transformed(const KxAABB& box, const KxMatrix44& matrix);
// The box that holds nothing: minimum +FLT_MAX, maximum -FLT_MAX.
KxAABB empty();
// Grows the box to take in the point widened by the margin on every side.
void grow(KxAABB& box, const KxVector3& point, f32 margin = 0.0f);

}  // namespace nSbcBox
