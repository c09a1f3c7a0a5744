#pragma once
// Vertical rays, the probes of ground and ceiling queries: test(ray, target,
// distance out, contactA (the ray), contactB (the target)) -> bool, every
// output optional; distance = t. The records follow the general ray tests:
// contactB the target's outward normal, contactA its opposite. A ray with
// |dir| < 0.00001 misses every target; the sphere and capsule tests take dir
// as +1 or -1.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The cheap test of the tree walks: x and z within the box and the start at
// or above the box's bottom (downwards, dir < 0) or at or below its top.
bool isHitAABBRayY(const KxRayY& ray, const KxAABB& box);

bool intersectRayYAABB(const KxRayY& ray, const KxAABB& box, f32* distance, KxContact* contactA,
                       KxContact* contactB);
// contactB travels the position of the hit along the capsule's axis.
bool intersectRayYCapsule(const KxRayY& ray, const KxCapsule& capsule, f32* distance, KxContact* contactA,
                          KxContact* contactB);
bool intersectRayYOBB(const KxRayY& ray, const KxOBB& box, f32* distance, KxContact* contactA, KxContact* contactB);
// Both records travel t; a ray starting on the plane hits at t 0 with n' +Y.
bool intersectRayYPlaneXZ(const KxRayY& ray, const KxPlaneXZ& plane, f32* distance, KxContact* contactA,
                          KxContact* contactB);
bool intersectRayYSphere(const KxRayY& ray, const KxSphere& sphere, f32* distance, KxContact* contactA,
                         KxContact* contactB);
// One intersection with the ray's line, also behind the start (the far one
// when `far` is set); recA the sphere's outward normal, recB the opposite.
bool intersectRayYSphereEnd(const KxRayY& ray, const KxSphere& sphere, bool far, f32* t, KxContact* recA,
                            KxContact* recB);

}  // namespace KxCollision
