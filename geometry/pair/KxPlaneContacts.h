#pragma once
// Small contacts the larger routines are built from: a segment against a
// plane (plain closest-point mode and least-push mode) and its plane sweep,
// a segment against a rectangle in space or a horizontal rectangle, a sphere
// against a point, a point outside a box; region codes of a point against a
// triangle pair of points and a rectangle; the direction of two planes'
// intersection line. Out pointers may be null unless they are references.
//
// Rectangle codes: 1 before edge U's start (corner0-corner1 side), 2 past its
// length (corner2-corner3), 4 before V's start (corner0-corner2), 8 past it
// (corner1-corner3); 5, 6, 9, 10 corners, 0 inside. For the horizontal
// rectangle A, B, C, D = mCorners[0..3]: 1 x < A.x, 2 x > C.x, 4 z < A.z,
// 8 z > D.z, with the edges A-B, C-D, A-C, B-D.
#include "core/math/KxRect3d.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

enum KxPlaneContactMode : u8 {
    PLANE_CONTACT_LEAST_PUSH = 0,  // a crossing segment is pushed out by its nearer end
    PLANE_CONTACT_PLAIN = 1,       // a crossing segment meets the plane at its crossing
};

// The plane's record: its point on the plane and its normal toward the
// segment; `travel` always 0. A segment shorter than sqrt(KX_GEOM_EPSILON)
// counts as parallel. True when the segment crosses or touches the plane.
bool getContactPlaneSegment(const KxPlane& plane, const KxLineSegment& segment, f32& d0, f32& d1,
                            KxContact* planeRecord, f32* distance, u8 mode);
// True when s0 moving to s1 reaches the plane; distance FLT_MAX when the
// motion is parallel, and nothing written when it stops short or moves away.
bool sweepSegmentPlane(const KxLineSegment& segment, const KxPlane& plane, f32* distance, KxContact* segmentRecord,
                       KxContact* planeRecord);

u32 getRectRegion(const KxRect3dCollision& rect, const KxVector3& point);
u32 getRectRegionXZ(const KxRect3dXZ& rect, const KxVector3& point);
// The rectangle's record; true when the segment touches or crosses it. A
// segment lying in the rectangle's plane is classified by its start point.
bool getContactSegmentRect(const KxLineSegment& segment, const KxRect3dCollision& rect, f32& distance,
                           KxContact& rectRecord);
bool getContactSegmentRectXZ(const KxLineSegment& segment, const KxRect3dXZ& rect, f32& distance,
                             KxContact& rectRecord);

// The sphere's record; a point at the centre takes the direction (1, 0, 0).
bool getContactSpherePoint(const KxSphere& sphere, const KxVector3& point, KxContact* sphereRecord);
// True (record untouched) when the point lies in the box; otherwise the
// record gets the box's closest point and the direction out to the point.
bool getOutsideContactAABBPoint(const KxAABB& box, const KxVector3& point, KxContact* record);
// getTriangleRegion of p and of q; returns the second.
int getTriangleRegions(int (&codes)[2], const KxTriangle& triangle, const KxVector3& p, const KxVector3& q);
// False when the normals face the same way (nA.nB >= 0.9999999) or are not
// finite; opposite planes give their raw, nearly zero cross product.
bool getPlanePlaneDirection(const KxPlane& a, const KxPlane& b, KxVector3& direction);

}  // namespace KxCollision
