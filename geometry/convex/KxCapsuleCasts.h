#pragma once
// Sweeps of a capsule with a proper axis against a still shape:
// cast(capsule, target, motion, distance out, capsule record, target record)
// -> bool, every output optional. A GJK ray cast of the pair finds the point
// of the axis that touches first; the closed-form sphere sweep of that point
// gives the time, the point and the normals. Shapes touching at the start
// answer the static contact with distance 0; a motion with |m|^2 < 0.001
// never hits otherwise. Non-finite input answers false.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

bool castCapsuleAABB(const KxCapsule& capsule, const KxAABB& box, const KxVector3& motion, f32* distance,
                     KxContact* capsuleRecord, KxContact* targetRecord);
bool castCapsuleCapsule(const KxCapsule& capsule, const KxCapsule& target, const KxVector3& motion, f32* distance,
                        KxContact* capsuleRecord, KxContact* targetRecord);
bool castCapsuleOBB(const KxCapsule& capsule, const KxOBB& box, const KxVector3& motion, f32* distance,
                    KxContact* capsuleRecord, KxContact* targetRecord);
bool castCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, const KxVector3& motion, f32* distance,
                       KxContact* capsuleRecord, KxContact* targetRecord);
bool castCapsuleTriangle(const KxCapsule& capsule, const KxTriangle& triangle, const KxVector3& motion,
                         f32* distance, KxContact* capsuleRecord, KxContact* targetRecord);

}  // namespace KxCollision
