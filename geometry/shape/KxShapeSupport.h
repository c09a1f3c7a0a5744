#pragma once
// Support points of the shape values: the farthest point of the bare shape
// (no margin) along a direction e, which need not be unit length. The shape
// classes answer getSupportNoMargin through these, and the convex solvers'
// support pairs call them directly on values. Ties fall to the minimum of a
// box, to p1 of a capsule, to corner 0 of a rectangle; a triangle prefers p1
// to p0 and either to p2. A zero direction is taken as (1, 1, 1) by the
// triangle and the oriented box.
#include "core/math/KxRect3d.h"
#include "geometry/shape/KxShapeValues.h"

// The sphere's and the box's are defined here, so that the solvers' inner
// loops inline them. The sphere's expects a unit e.
inline KxVector3 kxSupport(const KxSphere& sphere, const KxVector3& e) {
    return kxToVector3(sphere.pos) + e * sphere.r;
}
KxVector3 kxSupport(const KxCapsule& capsule, const KxVector3& e);
inline KxVector3 kxSupport(const KxAABB& box, const KxVector3& e) {
    return {e.x > 0.0f ? box.maxpos.x : box.minpos.x, e.y > 0.0f ? box.maxpos.y : box.minpos.y,
            e.z > 0.0f ? box.maxpos.z : box.minpos.z, 0.0f};
}
// e is carried into the box frame by the inverse of the coordinate matrix,
// computed on every call (the identity when the matrix is singular).
KxVector3 kxSupport(const KxOBB& box, const KxVector3& e);
KxVector3 kxSupport(const KxTriangle& triangle, const KxVector3& e);
// Corner 0, plus edge A when e points along its direction, plus edge B likewise.
KxVector3 kxSupport(const KxRect3dCollision& rect, const KxVector3& e);
// The corner (x, height, z) of the horizontal rectangle farthest along e.
KxVector3 kxSupport(const KxRect3dXZ& rect, const KxVector3& e);
