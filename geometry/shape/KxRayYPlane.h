#pragma once
// The vertical ray's cast against a plane.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Where the vertical ray meets the plane, in units of dir (no upper bound).
// A ray parallel to the plane (|n.y * dir| < 1e-5) or a plane behind it
// answers false and writes nothing. The ray's record has its normal against
// the plane's normal as turned toward the ray's side, the plane's record
// that normal.
bool sweepRayYPlane(const KxRayY& ray, const KxPlane& plane, f32* travel, KxContact* rayRecord,
                    KxContact* planeRecord);

}  // namespace KxCollision
