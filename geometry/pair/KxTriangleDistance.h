#pragma once
// Distances of points and segments to triangles, and the barycentric region
// code. A triangle of zero area (|(p1 - p0) x (p2 - p0)|^2 below
// KX_GEOM_EPSILON) has no normal: its distances come from its three edges.
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The region code of the point by its barycentric weights (w0 of p0, w1 of
// p1, w2 of p2): 4 if w0 < 0, plus 2 if w1 < 0, plus 1 if w2 < 0, so the
// codes of KxTriangleRegion. When the weights cannot be formed (zero or
// vanishing denominator, or non-finite weights) the code is
// getTriangleRegion's and the weights are (1, 0, 0). Weight pointers may be null.
u32 getBarycentricRegion(const KxTriangle& triangle, const KxVector3& point, f32* w0, f32* w1, f32* w2);

f32 getDistanceSqTrianglePoint(const KxTriangle& triangle, const KxVector3& point);

// s (may be null) is the distance along the segment from p0 to its closest point.
f32 getDistanceSqTriangleSegment(const KxTriangle& triangle, const KxLineSegment& segment, f32* s);

}  // namespace KxCollision
