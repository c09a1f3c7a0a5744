#pragma once
// Hit tests of triangles against points, lines, rays, segments, vertical
// rays, spheres, capsules, boxes and other triangles, and the crossings of
// the linear shapes with a triangle.
//
// The normal is (p1 - p0) x (p2 - p0) normalised. A triangle whose cross
// product is shorter than KX_GEOM_EPSILON has no normal: it never hits, and
// its crossing routines answer false. The inside test of a point in (or
// near) the plane allows 0.01 on each edge value, unscaled by edge length.
// Crossing routines write t = 0 first, FLT_MAX for a parallel direction,
// and the hit point (w 0) only when they computed a crossing.
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The triangle's unit normal and plane offset k = n.p0; `valid` is false for
// a triangle whose cross product is too short to normalise (or not finite).
struct KxTrianglePlane {
    KxVector3 n;
    f32 k = 0.0f;
    bool valid = false;
};
KxTrianglePlane getTrianglePlane(const KxTriangle& triangle);
// Box axis `axis` (0 X, 1 Y, 2 Z) crossed with e. Inline: the separating-axis
// loops call it for each of their nine axes.
inline KxVector3 getBoxAxisCross(int axis, const KxVector3& e) {
    if (axis == 0) {
        return {0.0f, -e.z, e.y, 0.0f};
    }
    if (axis == 1) {
        return {e.z, 0.0f, -e.x, 0.0f};
    }
    return {-e.y, e.x, 0.0f, 0.0f};
}

// The hit slot passes planeCheck true and tolerance 0.001.
bool isHitTrianglePoint(const KxTriangle& triangle, const KxVector3& point, bool planeCheck, f32 tolerance);

// A line lying in the plane never hits. A zero direction is its point.
bool intersectLineTriangle(const KxTriangle& triangle, const KxLine& line, KxVector3& point, f32& t);
bool isHitLineTriangle(const KxTriangle& triangle, const KxLine& line);
bool intersectRayTriangle(const KxTriangle& triangle, const KxRay& ray, KxVector3& point, f32& t);
bool isHitRayTriangle(const KxTriangle& triangle, const KxRay& ray);
// A segment lying in the plane meets the triangle where it comes within
// 0.001 (squared) of an edge, or at an end point that lies inside.
bool intersectSegmentTriangle(const KxTriangle& triangle, const KxLineSegment& segment, KxVector3& point, f32& t);
// The inside test of a point in (or near) the plane of a triangle with unit
// normal n: the three edge values in order; the first below -0.01 (or NaN)
// ends it.
inline bool isInsideTriangle(const KxTriangle& triangle, const KxVector3& n, const KxVector3& x) {
    constexpr f32 slack = -0.01f;
    return n.dot((triangle.p0 - x).cross(triangle.p1 - triangle.p0)) >= slack &&
           n.dot((triangle.p1 - x).cross(triangle.p2 - triangle.p1)) >= slack &&
           n.dot((triangle.p2 - x).cross(triangle.p0 - triangle.p2)) >= slack;
}
// The same test with the three edges side by side in four lanes: each edge
// value comes from the scalar test's operations in its order, so the answer
// is the same; only the early exits are gone. Inline: the segment queries
// run it for every crossing they find. The slack is the lowest edge value
// that still counts as inside.
inline bool isInsideTriangleByLanes(const KxTriangle& triangle, const KxVector3& n, const KxVector3& x, f32 slack) {
    using Lanes = f32 __attribute__((vector_size(16)));
    const auto splat = [](f32 s) { return Lanes{s, s, s, s}; };
    const auto next = [](const Lanes& v) { return __builtin_shufflevector(v, v, 1, 2, 0, 3); };
    const Lanes px{triangle.p0.x, triangle.p1.x, triangle.p2.x, 0.0f};
    const Lanes py{triangle.p0.y, triangle.p1.y, triangle.p2.y, 0.0f};
    const Lanes pz{triangle.p0.z, triangle.p1.z, triangle.p2.z, 0.0f};
    // Edge e runs from its corner to the next; a is the corner less x.
    const Lanes ex = next(px) - px, ey = next(py) - py, ez = next(pz) - pz;
    const Lanes ax = px - splat(x.x), ay = py - splat(x.y), az = pz - splat(x.z);
    const Lanes cx = ay * ez - az * ey, cy = az * ex - ax * ez, cz = ax * ey - ay * ex;
    const Lanes value = splat(n.x) * cx + splat(n.y) * cy + splat(n.z) * cz;
    return value[0] >= slack && value[1] >= slack && value[2] >= slack;
}
inline bool isInsideTriangleByLanes(const KxTriangle& triangle, const KxVector3& n, const KxVector3& x) {
    return isInsideTriangleByLanes(triangle, n, x, -0.01f);
}
// The segment along the plane (intersectSegmentPlane gave false): its edge
// touch or inside end point. u and length are the segment's.
bool intersectSegmentTriangleAlongPlane(const KxTriangle& triangle, const KxTrianglePlane& plane,
                                        const KxLineSegment& segment, const KxVector3& u, f32 length,
                                        KxVector3& point, f32& t);
// The same for a triangle whose plane (getTrianglePlane of it) is already
// known, and for a segment whose axis (getSegmentAxis of it) is known too.
// Inline: the cached segment queries run it for every triangle.
inline bool intersectSegmentTriangle(const KxTriangle& triangle, const KxTrianglePlane& plane,
                                     const KxLineSegment& segment, const KxSegmentAxis& axis, KxVector3& point,
                                     f32& t) {
    t = 0.0f;
    if (!plane.valid) {
        return false;
    }
    const KxPlane trianglePlane{kxToFloat3(plane.n), -plane.k};
    if (intersectSegmentPlane(segment, axis, trianglePlane, t, KX_GEOM_EPSILON)) {
        point = kxClearW(segment.p0 + axis.u * t);
        return isInsideTriangleByLanes(triangle, plane.n, point);
    }
    return intersectSegmentTriangleAlongPlane(triangle, plane, segment, axis.u, axis.length, point, t);
}
inline bool intersectSegmentTriangle(const KxTriangle& triangle, const KxTrianglePlane& plane,
                                     const KxLineSegment& segment, KxVector3& point, f32& t) {
    return intersectSegmentTriangle(triangle, plane, segment, getSegmentAxis(segment), point, t);
}
bool isHitSegmentTriangle(const KxTriangle& triangle, const KxLineSegment& segment);

// t in units of the ray's dir; the records (may be null) get the crossing,
// the ray's with the normal toward the ray's start side negated.
bool intersectRayYTriangle(const KxRayY& ray, const KxTriangle& triangle, f32* t, KxContact* rayRecord,
                           KxContact* triangleRecord);
bool isHitRayYTriangle(const KxRayY& ray, const KxTriangle& triangle);

// Distances squared minus r^2 within a slack of 0.001.
bool isHitSphereTriangle(const KxTriangle& triangle, const KxSphere& sphere);
bool isHitCapsuleTriangle(const KxTriangle& triangle, const KxCapsule& capsule);
// Separating axes: nine edge cross axes, the box axes, the triangle normal.
bool isHitAABBTriangle(const KxTriangle& triangle, const KxAABB& box);
bool isHitOBBTriangle(const KxTriangle& triangle, const KxOBB& obb);
// Coplanar pairs (|nA.nB| >= 0.9999999) test the edges of each against the
// other, so one lying inside the other is found too.
bool isHitTriangleTriangle(const KxTriangle& a, const KxTriangle& b);

}  // namespace KxCollision
