#pragma once
// Hit tests of axis-aligned and oriented boxes against points, linear shapes,
// spheres, capsules and planes; the slab tests with their entry distance; the
// squared distances of a box to a point, segment, ray and line.
//
// Slab tests: a direction component below 0.001 runs along its slab; tmin
// equal to tmax (a touching line) is a hit; t is the entry distance, negative
// when the start lies inside the box. t pointers may be null unless marked
// required. An OBB is tested in its box frame (the inverse of its matrix, the
// identity when that is singular), where it is the AABB {-e, e}.
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The OBB's frame: the inverse matrix, the box {-e, e}, and the radius scale
// (the largest length among the inverse's rows 0-2, all four elements each)
// by which world radii become frame radii.
struct KxOBBFrame {
    KxMatrix44 inverse;
    KxAABB box;
    f32 radiusScale = 1.0f;
};
KxOBBFrame getOBBFrame(const KxOBB& obb);

bool intersectAABBLine(const KxAABB& box, const KxLine& line, f32* t);
bool intersectAABBRay(const KxAABB& box, const KxRay& ray, f32* t);
// On the normalised segment, axes in the order x, z, y; t from p0 in world
// units. A segment shorter than sqrt(KX_GEOM_EPSILON) is its point (t = 0).
bool intersectAABBSegment(const KxAABB& box, const KxLineSegment& segment, f32* t);
bool isHitAABBLine(const KxAABB& box, const KxLine& line);
bool isHitAABBRay(const KxAABB& box, const KxRay& ray);
bool isHitAABBSegment(const KxAABB& box, const KxLineSegment& segment);

bool isHitAABBSphere(const KxAABB& box, const KxSphere& sphere);
bool isHitAABBCapsule(const KxAABB& box, const KxCapsule& capsule);
bool isHitAABBPlane(const KxAABB& box, const KxPlane& plane);

// A line or ray whose direction vanishes in the box frame is tested as its point.
bool isHitOBBLine(const KxOBB& obb, const KxLine& line);
bool isHitOBBRay(const KxOBB& obb, const KxRay& ray);
bool isHitOBBSegment(const KxOBB& obb, const KxLineSegment& segment);
bool isHitOBBPoint(const KxOBB& obb, const KxVector3& point);
bool isHitOBBSphere(const KxOBB& obb, const KxSphere& sphere);
bool isHitSphereOBB(const KxSphere& sphere, const KxOBB& obb);
// A degenerate capsule is taken as a sphere before the transform.
bool isHitCapsuleOBB(const KxCapsule& capsule, const KxOBB& obb);
// A capsule degenerate in world space reaches the point branch after it.
bool isHitOBBCapsule(const KxOBB& obb, const KxCapsule& capsule);
bool isHitOBBPlane(const KxOBB& obb, const KxPlane& plane);

// The closest point of the box (w 0) and the squared distance to it.
f32 getClosestPointAABB(const KxAABB& box, const KxVector3& point, KxVector3& closest);
f32 getDistanceSqAABBPoint(const KxAABB& box, const KxVector3& point);
// distance: along the segment from p0 to its nearest point (the slab entry,
// negative inside, when the segment crosses the box).
f32 getDistanceSqAABBSegmentEx(const KxAABB& box, const KxLineSegment& segment, f32& distance);
f32 getDistanceSqAABBSegment(const KxAABB& box, const KxLineSegment& segment);
f32 getDistanceSqAABBRay(const KxAABB& box, const KxRay& ray, f32* distance);
// FLT_MAX when no edge is closer.
f32 getDistanceSqAABBLine(const KxAABB& box, const KxLine& line, f32& t);

}  // namespace KxCollision
