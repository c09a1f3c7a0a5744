#pragma once
// Where a segment, run from p0 to p1, meets a shape: test(segment, target,
// distance out, segment record, target record) -> bool, every output
// optional. Distances are lengths from p0. The segment's record points into
// the target and the target's holds its outward normal (for planes and
// triangles the side of p0), except where a segment starts inside: see each
// test. A segment shorter than 2^-23 keeps p1 - p0 unscaled as its direction,
// so it never divides by zero; outside a box or sphere it misses. Non-finite
// input misses.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Both ends inside: the hit is p1 at the distance h with the segment's
// direction as its own normal and the separation of the box-segment contact.
// Leaving the box: the exit point; the segment's normal is the outward normal
// of the face left. A segment ending exactly on a face hits.
bool intersectSegmentAABB(const KxLineSegment& segment, const KxAABB& box, f32* distance, KxContact* segmentRecord,
                          KxContact* boxRecord);
// In the box's frame; a segment whose squared length there is at most 0.001
// is its point p0, which hits only inside the box.
bool intersectSegmentOBB(const KxLineSegment& segment, const KxOBB& box, f32* distance, KxContact* segmentRecord,
                         KxContact* boxRecord);
// p0 inside: the capsule-segment contact. Otherwise the wall (bounds 0 and h
// included) or an end sphere, met strictly between 0 and h.
bool intersectSegmentCapsule(const KxLineSegment& segment, const KxCapsule& capsule, f32* distance,
                             KxContact* segmentRecord, KxContact* capsuleRecord);
// Both ends inside: p1 with separation |p1 - pos| - r. Leaving: the exit point.
bool intersectSegmentSphere(const KxLineSegment& segment, const KxSphere& sphere, f32* distance,
                            KxContact* segmentRecord, KxContact* sphereRecord);
// A nearly horizontal segment (|dy| < 0.001) misses, even lying in the plane.
bool intersectSegmentPlaneXZ(const KxLineSegment& segment, const KxPlaneXZ& plane, f32* distance,
                             KxContact* segmentRecord, KxContact* planeRecord);
// Crossing the plane: records written, the result the edge test. In the plane
// (within 0.001): the nearest edge crossing, the earlier edge on ties.
bool intersectSegmentTriangle(const KxLineSegment& segment, const KxTriangle& triangle, f32* distance,
                              KxContact* segmentRecord, KxContact* triangleRecord);

// The crossing distance t along the segment (FLT_MAX when parallel) with
// t >= 0 and t^2 <= h^2 + tolerance, strictly within radius of centre; t and
// the point are written in every case.
bool getSegmentDiscCrossing(const KxLineSegment& segment, const KxPlane& plane, const KxVector3& centre, f32 radius,
                            f32* t, KxVector3* point, f32 tolerance);
bool isSegmentCrossingDisc(const KxLineSegment& segment, const KxPlane& plane, const KxVector3& centre, f32 radius);

}  // namespace KxCollision
