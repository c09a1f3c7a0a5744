#pragma once
// The triangle's contact record against a segment, a capsule, a line and a
// ray. A segment is sorted into lying in the triangle's plane, passing through
// the triangle (a penetration contact: the shortest way off it, over an edge
// or along the normal) or passing by it; the capsule is the segment result
// less the radius. Lines and rays use their crossing with the triangle's plane
// and its barycentric region. Distances are world units along the linear
// shape from its start. Records and distances may be null unless references.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The closest-feature record of the segment with the crossing flag clear.
bool getContactTriangleSegment(const KxTriangle& triangle, const KxLineSegment& segment, KxContact* triangleRecord,
                               f32* distance);
// True when the axis comes strictly closer to the triangle than r; an axis
// with squared length below 0.001 is the sphere at p0.
bool getContactCapsuleTriangle(const KxTriangle& triangle, const KxCapsule& capsule, KxContact* triangleRecord,
                               KxContact* capsuleRecord);
// True when the line crosses the triangle; outside, the record's point lies on
// the line and its normal points toward the triangle. A line parallel to the
// plane gives distance 0 and the point contact of `from`.
bool getContactTriangleLine(const KxTriangle& triangle, const KxLine& line, KxContact* triangleRecord, f32* distance);
// As the line; a ray whose plane crossing lies behind it gives the point
// contact of `from`. Inside, backing out along the ray wins when shorter.
bool getContactTriangleRay(const KxTriangle& triangle, const KxRay& ray, KxContact* triangleRecord, f32* distance);

// Writes the triangle's unit normal and the signed plane distances of s0 and
// s1, then answers by the in-plane, crossing or outside routine. A segment of
// zero length is the point contact of s0.
bool getClosestTriangleSegment(const KxTriangle& triangle, const KxLineSegment& segment, KxVector3& normal, f32& d0,
                               f32& d1, KxContact* record, f32* distance, bool crossing);
bool getClosestTriangleSegmentInPlane(const KxTriangle& triangle, const KxLineSegment& segment, const KxPlane& plane,
                                      f32 d0, f32 d1, KxContact* record, f32* distance);
// Without a crossing point inside the segment (reached only at the
// tolerances of the crossing test) this answers as the outside routine.
bool getClosestTriangleSegmentCrossing(const KxTriangle& triangle, const KxLineSegment& segment, const KxPlane& plane,
                                       f32 d0, f32 d1, KxContact* record, f32* distance, bool crossing);
// Always false; the record holds the nearest features and their gap.
bool getClosestTriangleSegmentOutside(const KxTriangle& triangle, const KxLineSegment& segment, const KxPlane& plane,
                                      f32 d0, f32 d1, KxContact* record, f32* distance);

}  // namespace KxCollision
