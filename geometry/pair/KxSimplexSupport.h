#pragma once
// The closest-point step shared by the GJK simplex cases: the point of a
// triangle nearest the origin by Voronoi regions, and the reduction of a
// simplex to the vertices of a feature. The tetrahedron step, the face test
// and the witness points are KxCollisionGjk members (KxCollisionGjk.h),
// defined in KxSimplexSupport.cpp.
#include "geometry/contact/KxSharedContact.h"
#include "geometry/convex/KxCollisionGjk.h"

namespace KxCollision {

// The point of triangle (x, y, z) closest to the origin and its region
// (KxTriangleRegion, with x, y, z as p0, p1, p2). The
// first matching region wins in the order x, y, x-y, z, x-z, y-z, face; an
// edge whose weight comes out negative falls back to x. A triangle with no
// area that reaches the face case answers x.
u32 getClosestTriangleOrigin(const KxVector3& x, const KxVector3& y, const KxVector3& z, KxVector3& point);

// Keeps the vertices of the region's feature of the face whose simplex
// indices are `face` (x, y, z), moved to the front in x, y, z order with
// their support points; the count becomes the feature's vertex count.
void keepSimplexFeature(KxCollisionGjk::Simplex& simplex, const u32 (&face)[3], u32 region);

}  // namespace KxCollision
