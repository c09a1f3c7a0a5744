#pragma once
// Where a ray first meets a shape: test(ray, target, t out, ray record,
// target record) -> bool, every output optional. The target's record holds its
// outward normal at the point (for planes and triangles the side the ray
// starts on), the ray's record the opposite; both carry the point and
// separation 0. A ray starting inside a box, sphere or capsule reports where
// it leaves. The box, plane and triangle tests take a direction of any length,
// the sphere and capsule tests a unit one. Non-finite input misses.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Ray record travel t, box record 0. At an edge or corner the face of the
// earlier axis (X, Y, Z) is taken.
bool intersectRayAABB(const KxRay& ray, const KxAABB& box, f32* t, KxContact* rayRecord, KxContact* boxRecord);
// In the box's frame (inverse of coord, the identity when singular); t is the
// same parameter in both frames.
bool intersectRayOBB(const KxRay& ray, const KxOBB& box, f32* t, KxContact* rayRecord, KxContact* boxRecord);
// Capsule record travel: the position of the point along the axis; 0 when the
// ray runs nearly along the axis (|dir.u| >= 0.999) and meets an end sphere.
bool intersectRayCapsule(const KxRay& ray, const KxCapsule& capsule, f32* t, KxContact* rayRecord,
                         KxContact* capsuleRecord);
bool intersectRaySphere(const KxRay& ray, const KxSphere& sphere, f32* t, KxContact* rayRecord,
                        KxContact* sphereRecord);
// Both records travel t. A ray parallel to the plane (|n.dir| < 1e-5) misses,
// even lying in it.
bool intersectRayPlane(const KxRay& ray, const KxPlane& plane, f32* t, KxContact* rayRecord,
                       KxContact* planeRecord);
// The plane y = -dist; a ray with |dir.y| < 0.001 misses.
bool intersectRayPlaneXZ(const KxRay& ray, const KxPlaneXZ& plane, f32* t, KxContact* rayRecord,
                         KxContact* planeRecord);
// Both records travel t. The records are written once the plane is crossed,
// also when the point then fails the edge test (tolerance 0.01).
bool intersectRayTriangle(const KxRay& ray, const KxTriangle& triangle, f32* t, KxContact* rayRecord,
                          KxContact* triangleRecord);

// The ray crosses the plane (|n.dir| >= 1e-5, t >= 0) strictly within radius
// of centre. t (FLT_MAX when parallel) and the point are written in every case.
bool getRayDiscCrossing(const KxRay& ray, const KxPlane& plane, const KxVector3& centre, f32 radius, f32* t,
                        KxVector3* point);
bool isRayCrossingDisc(const KxRay& ray, const KxPlane& plane, const KxVector3& centre, f32 radius);

// The crossing parameter of a line with a plane, FLT_MAX when |n.dir| < 1e-5,
// and the point from + t.dir at it strictly within radius of centre.
bool getDiscCrossingAt(const KxVector3& from, const KxVector3& dir, const KxPlane& plane, const KxVector3& centre,
                       f32 radius, f32& t, KxVector3& point);

}  // namespace KxCollision
