#pragma once
// Small routines that the contact, ray and sweep tests share: the region of a
// point against a triangle and the end-sphere step of the ray-capsule test.
// (KxLineSegment::getAxisPosition, KxCylinder::getAABB and the triangle's
// centre and bounding sphere are declared with their value records.)
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Region codes of a point against a triangle, from the barycentric weights u
// (of p1) and v (of p2) of its projection on the triangle's plane. The code is
// a bit set of the edges the point lies beyond: 1 edge p0-p1, 2 edge p2-p0,
// 4 edge p1-p2 (3, 5 and 6 are the corners p0, p1 and p2).
enum KxTriangleRegion : int {
    TRIANGLE_FACE = 0,
    TRIANGLE_EDGE_01 = 1,
    TRIANGLE_EDGE_20 = 2,
    TRIANGLE_CORNER_0 = 3,
    TRIANGLE_EDGE_12 = 4,
    TRIANGLE_CORNER_1 = 5,
    TRIANGLE_CORNER_2 = 6,
};

// The region code 0-6, from dot products and comparisons only (no division);
// a point on an edge line belongs to the inner side. A degenerate triangle
// gives some code in 0-6.
int getTriangleRegion(const KxTriangle& triangle, const KxVector3& point);

// One intersection of a ray (unit direction) with a sphere, also behind the
// start: the near one, or the far one when `far` is set. t is the distance
// along the ray; recA gets the point, the sphere's outward normal there and
// travel t, recB the point and the opposite normal; both separation 0 and hit
// true. False, writing nothing, when the ray's line misses the sphere, the
// direction is zero or the answer would not be finite. Pointers may be null.
bool intersectRaySphereEnd(const KxRay& ray, const KxSphere& sphere, bool far, f32* t, KxContact* recA,
                           KxContact* recB);

}  // namespace KxCollision
