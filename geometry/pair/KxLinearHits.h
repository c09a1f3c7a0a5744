#pragma once
// Yes/no hit tests of points, lines, rays, segments, spheres, capsules and
// planes. No routine fills a contact record; t outputs may be null unless
// marked required. Linear shapes hit when their squared distance is strictly
// below tol (the hit slots pass KX_GEOM_EPSILON); radius tests count touching
// as a hit. A segment of zero length, and a line or ray of zero direction, is
// tested as its start point. Non-finite input answers false.
#include <cmath>

#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

bool isHitLineLine(const KxLine& a, const KxLine& b, f32 tol);
bool isHitLineSegment(const KxLine& line, const KxLineSegment& segment, f32 tol);
bool isHitLineRay(const KxLine& line, const KxRay& ray, f32 tol);
bool isHitLinePoint(const KxLine& line, const KxVector3& point, f32 tol);
bool isHitSegmentSegment(const KxLineSegment& a, const KxLineSegment& b, f32 tol);
bool isHitSegmentLine(const KxLineSegment& segment, const KxLine& line, f32 tol);
// Compares with KX_GEOM_EPSILON whatever tol says (callers rely on it).
bool isHitSegmentRay(const KxLineSegment& segment, const KxRay& ray, f32 tol);
bool isHitSegmentPoint(const KxLineSegment& segment, const KxVector3& point, f32 tol);
bool isHitRayRay(const KxRay& a, const KxRay& b, f32 tol);
bool isHitRayLine(const KxRay& ray, const KxLine& line, f32 tol);
bool isHitRaySegment(const KxRay& ray, const KxLineSegment& segment, f32 tol);
bool isHitRayPoint(const KxRay& ray, const KxVector3& point, f32 tol);

bool isHitSphereSphere(const KxSphere& a, const KxSphere& b);
// isHitSphereSphere's test itself, inline for the dispatchers' shortcut.
inline bool isSphereOverlap(const KxSphere& a, const KxSphere& b) {
    const KxVector3 d = kxToVector3(b.pos) - kxToVector3(a.pos);
    const f32 r = a.r + b.r;
    return d.dot(d) <= r * r && std::isfinite(r);
}
bool isHitSpherePoint(const KxSphere& sphere, const KxVector3& point);
bool isHitSphereLine(const KxSphere& sphere, const KxLine& line);
bool isHitSphereSegment(const KxSphere& sphere, const KxLineSegment& segment);
bool isHitSphereRay(const KxSphere& sphere, const KxRay& ray);
// A capsule whose axis is shorter than sqrt(KX_GEOM_EPSILON) is the sphere {p0, r}.
bool isHitCapsulePoint(const KxCapsule& capsule, const KxVector3& point);
bool isHitCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere);
bool isHitCapsuleLine(const KxCapsule& capsule, const KxLine& line);
bool isHitCapsuleSegment(const KxCapsule& capsule, const KxLineSegment& segment);
bool isHitCapsuleRay(const KxCapsule& capsule, const KxRay& ray);
bool isHitCapsuleCapsule(const KxCapsule& a, const KxCapsule& b);

// Plane tests; the normal is used as stored. Parallel means |n.dir| < 1e-5.
// A line lying in the plane hits it; a segment or ray lying in it does not.
bool isHitLinePlane(const KxLine& line, const KxPlane& plane);
// t = the distance along dir to the crossing, FLT_MAX when parallel (0 for a
// zero direction whose point lies on the plane).
bool intersectLinePlane(const KxLine& line, const KxPlane& plane, f32& t);
bool isHitSegmentPlane(const KxLineSegment& segment, const KxPlane& plane);
bool isHitRayPlane(const KxRay& ray, const KxPlane& plane);
bool intersectRayPlane(const KxRay& ray, const KxPlane& plane, f32& t);
// No upper bound: dir scales the distance but does not limit the ray.
bool isHitRayYPlane(const KxRayY& ray, const KxPlane& plane);
// The negative side counts as solid for a capsule with a real axis: one lying
// wholly below the plane hits it, while a degenerate one (a sphere) more than
// r below does not.
bool isHitCapsulePlane(const KxCapsule& capsule, const KxPlane& plane);

// distanceSq <= radius^2 with a finite radius: the inclusive radius test of
// every sphere, capsule and box routine.
bool isWithinRadius(f32 distanceSq, f32 radius);
// True when the capsule's axis is shorter than sqrt(KX_GEOM_EPSILON).
bool isDegenerateCapsule(const KxCapsule& capsule);

}  // namespace KxCollision
