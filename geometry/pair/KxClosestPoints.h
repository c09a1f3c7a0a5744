#pragma once
// Closest points of lines, rays, segments and points. Each routine returns the
// squared distance between the closest points and writes their distances along
// the shapes (from `from` or from p0, in world units) where the pointers are
// not null. Line and ray directions are taken as unit vectors; segments are
// normalised here. Two directions count as parallel when 1 - (dA.dB)^2 <= eps
// (callers pass 0.001).
//
// A segment with |p1 - p0|^2, or a line or ray with |dir|^2, below
// KX_GEOM_EPSILON is treated as its start point with the parameter 0, so no
// routine turns finite input into NaN.
#include <cfloat>
#include <cmath>

#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

f32 getContactLineLine(const KxLine& a, const KxLine& b, f32* tA, f32* tB, f32 eps);
f32 getContactLinePoint(const KxLine& line, const KxVector3& point, f32* t);
f32 getContactSegmentSegment(const KxLineSegment& a, const KxLineSegment& b, f32* sA, f32* sB, f32 eps);
// The same closest points as positions (w 0) instead of distances.
f32 getClosestPointsSegmentSegment(const KxLineSegment& a, const KxLineSegment& b, KxVector3& pointA,
                                   KxVector3& pointB, f32 eps);
f32 getContactSegmentLine(const KxLineSegment& segment, const KxLine& line, f32* sS, f32* tL, f32 eps);
f32 getContactSegmentPoint(const KxLineSegment& segment, const KxVector3& point, f32* s);
// Closest point C = p0 + u·s of the segment, offset P - C and s (all required);
// returns |P - C|^2. The length is the square root of the squared length.
f32 getClosestPointSegment(const KxLineSegment& segment, const KxVector3& point, KxVector3& offset,
                           KxVector3& closest, f32& s);
f32 getContactRayRay(const KxRay& a, const KxRay& b, f32* tA, f32* tB, f32 eps);
f32 getContactRayLine(const KxRay& ray, const KxLine& line, f32* tR, f32* tL, f32 eps);
f32 getContactRaySegment(const KxRay& ray, const KxLineSegment& segment, f32* tR, f32* sS, f32 eps);
f32 getContactRayPoint(const KxRay& ray, const KxVector3& point, f32* t);

// A segment's direction d = p1 - p0, |d|^2, |d| and unit direction u (zero
// when |d| is below KX_GEOM_EPSILON), each computed as the single-segment
// routines compute them. Queries that test one segment against many
// triangles work them out once.
struct KxSegmentAxis {
    KxVector3 d;
    f32 lengthSq = 0.0f;
    f32 length = 0.0f;
    KxVector3 u;
};
inline KxSegmentAxis getSegmentAxis(const KxLineSegment& segment) {
    KxSegmentAxis axis;
    axis.d = segment.p1 - segment.p0;
    axis.lengthSq = axis.d.dot(axis.d);
    axis.length = std::sqrt(axis.lengthSq);
    if (axis.length >= KX_GEOM_EPSILON) axis.u = axis.d * (1.0f / axis.length);
    return axis;
}

// The crossing of a segment with a plane: t is the distance from p0 along the
// unit direction; true when 0 <= t and t^2 <= |p1 - p0|^2 + tol. A segment
// parallel to the plane (|n.u| < 1e-5) gives t = FLT_MAX and false; so does a
// segment of zero length unless its start point lies on the plane (t = 0).
// Inline: the cached segment queries call it for every triangle they test.
inline bool intersectSegmentPlane(const KxLineSegment& segment, const KxSegmentAxis& axis, const KxPlane& plane,
                                  f32& t, f32 tol) {
    const KxVector3 n = kxToVector3(plane.normal);
    const f32 height = n.dot(segment.p0) + plane.dist;
    if (!(axis.lengthSq >= KX_GEOM_EPSILON)) {
        const bool onPlane = std::fabs(height) <= KX_GEOM_EPSILON;
        t = onPlane ? 0.0f : FLT_MAX;
        return onPlane;
    }
    // |d| is at least the square root of KX_GEOM_EPSILON here, so u is d / |d|.
    const f32 k = n.dot(axis.u);
    if (k > -1e-5f && k < 1e-5f) {
        t = FLT_MAX;
        return false;
    }
    t = -height / k;
    return t >= 0.0f && t * t <= axis.lengthSq + tol;
}
inline bool intersectSegmentPlane(const KxLineSegment& segment, const KxPlane& plane, f32& t, f32 tol) {
    return intersectSegmentPlane(segment, getSegmentAxis(segment), plane, t, tol);
}

}  // namespace KxCollision
