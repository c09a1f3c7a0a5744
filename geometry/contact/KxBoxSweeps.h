#pragma once
// Sweeps of a moving box: sweep(box, target, d, distance out, box record,
// target record) -> bool, every output optional. Each first asks the pair's
// static contact whether the shapes already touch (distance 0 and that
// test's records). The box's record holds the point on the moved box and the
// normal toward the target with the travelled distance |d|·t; the target's
// the point on it, the opposite normal and travel 0. Non-finite input
// answers false.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The portal sweeps (against boxes, oriented boxes, capsules and spheres):
// the travelled distance of a hit goes to the box's record only; distance
// out is written for a start contact alone. An oriented box has no sweep
// against another oriented box or a plane.
bool sweepAABBAABB(const KxAABB& box, const KxAABB& target, const KxVector3& d, f32* distance, KxContact* contactA,
                   KxContact* contactB);
bool sweepAABBCapsule(const KxAABB& box, const KxCapsule& target, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB);
bool sweepAABBOBB(const KxAABB& box, const KxOBB& target, const KxVector3& d, f32* distance, KxContact* contactA,
                  KxContact* contactB);
bool sweepAABBSphere(const KxAABB& box, const KxSphere& target, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB);
bool sweepOBBAABB(const KxOBB& box, const KxAABB& target, const KxVector3& d, f32* distance, KxContact* contactA,
                  KxContact* contactB);
bool sweepOBBCapsule(const KxOBB& box, const KxCapsule& target, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB);
bool sweepOBBSphere(const KxOBB& box, const KxSphere& target, const KxVector3& d, f32* distance,
                    KxContact* contactA, KxContact* contactB);

// The sphere sweep of the box's extent along the normal, about the box's
// centre; the box is then stopped 0.001 short of the plane and its nearest
// corner is the point. Distance out is written only for a start contact.
bool sweepAABBPlane(const KxAABB& box, const KxPlane& plane, const KxVector3& d, f32* distance,
                    KxContact* contactA, KxContact* contactB);
// The plane y = -h.
bool sweepAABBPlaneXZ(const KxAABB& box, f32 h, const KxVector3& d, f32* distance, KxContact* contactA,
                      KxContact* contactB);
// The GJK sweep with epsilon (its squared tolerance) and the simplex
// tolerance; it stops at the solvers' 0.08 margin. Distance out is written
// on every hit.
bool sweepAABBTriangle(const KxAABB& box, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                       KxContact* contactA, KxContact* contactB, f32 epsilon, f32 simplexTolerance);
bool sweepOBBTriangle(const KxOBB& box, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB, f32 epsilon, f32 simplexTolerance);

}  // namespace KxCollision
