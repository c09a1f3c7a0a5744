#pragma once
// Where a sphere {c, r} moving by d first touches a still shape:
// sweep(sphere, target, d, distance out, sphere record, target record) ->
// bool, every output optional. The distance is how far the centre travels;
// 0 when the shapes already touch, and then the records are the resting
// contact's. The sphere's record has its normal into the target, the
// target's record the opposite; both hold the touching point. Non-finite
// spheres, targets or motions answer false.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// An exact touch at the end of the motion is no hit; the distance is written
// whenever the grown sphere is met, hit or not.
bool sweepSphereSphere(const KxSphere& sphere, const KxSphere& target, const KxVector3& d, f32* distance,
                       KxContact* contactA, KxContact* contactB);
// Both faces are solid; a touch at either end of the motion is a hit. A
// motion parallel to the plane (|d.n| < 1e-4) clears the records.
bool sweepSpherePlane(const KxSphere& sphere, const KxPlane& plane, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB);
// An exact touch at the start is a start contact whose records carry hit
// false; |d.y| < 0.001 misses without writing anything.
bool sweepSpherePlaneXZ(const KxSphere& sphere, const KxPlaneXZ& plane, const KxVector3& d, f32* distance,
                        KxContact* contactA, KxContact* contactB);
// Faces, edges (as capsules) and corners (as spheres) of the box; motions
// with |d|^2 < 0.001 give the resting contact.
bool sweepSphereAABB(const KxSphere& sphere, const KxAABB& box, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB);
// The box sweep in the box's frame; the distance stays in local units.
bool sweepSphereOBB(const KxSphere& sphere, const KxOBB& box, const KxVector3& d, f32* distance,
                    KxContact* contactA, KxContact* contactB);
// The target record's travel is the contact's position along the axis.
bool sweepSphereCapsule(const KxSphere& sphere, const KxCapsule& capsule, const KxVector3& d, f32* distance,
                        KxContact* contactA, KxContact* contactB);
// The face by its plane, then the edge nearest the plane contact's region.
bool sweepSphereTriangle(const KxSphere& sphere, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                         KxContact* contactA, KxContact* contactB);
// A mesh triangle with its stored normal: an edge whose flag is clear is
// shared with a neighbour and is met only within sqrt(0.001) of the plane
// contact.
bool sweepSphereTriangleEx(const KxSphere& sphere, const KxTriangle& triangle, const KxVector3& normal,
                           const KxVector3& d, KxContact& contact, bool edge01, bool edge12, bool edge20);

}  // namespace KxCollision
