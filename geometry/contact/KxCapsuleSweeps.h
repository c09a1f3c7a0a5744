#pragma once
// Sweeps of a moving capsule: sweep(capsule, target, d, distance out,
// capsule record, target record) -> bool, every output optional. A capsule
// whose axis is shorter than sqrt(2^-23) is the sphere {p0, r} and goes to
// the sphere sweeps; a proper one to the capsule casts. A degenerate target
// capsule is swept against as the sphere at its p0.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

bool sweepCapsuleCapsule(const KxCapsule& capsule, const KxCapsule& target, const KxVector3& d, f32* distance,
                         KxContact* contactA, KxContact* contactB);
bool sweepCapsuleAABB(const KxCapsule& capsule, const KxAABB& box, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB);
bool sweepCapsuleOBB(const KxCapsule& capsule, const KxOBB& box, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB);
bool sweepCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, const KxVector3& d, f32* distance,
                        KxContact* contactA, KxContact* contactB);
bool sweepCapsuleTriangle(const KxCapsule& capsule, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                          KxContact* contactA, KxContact* contactB);

}  // namespace KxCollision
