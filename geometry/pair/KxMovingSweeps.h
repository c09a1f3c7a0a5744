#pragma once
// Moving sweeps: two shapes that both move along straight lines within one
// step; when they first touch and where. sweepMoving(A, B, motion A,
// motion B, f out, record A, record B) -> bool, every output optional. A hit
// gives the contact at first touch with travel f, the fraction of the step.
// A miss writes only the records' hit bytes (false), except where the
// routine says the records already hold a contact.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Motions both shorter than sqrt(2^-23), or capsules overlapping at the
// start: f 0 and the static contact. Otherwise the coarse GJK cast of the
// pair (squared tolerance 0.75) finds f.
bool sweepMovingCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, const KxVector3& motionA,
                               const KxVector3& motionB, f32* fraction, KxContact* aRecord, KxContact* bRecord);
bool sweepMovingCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, const KxVector3& capsuleMotion,
                              const KxVector3& sphereMotion, f32* fraction, KxContact* capsuleRecord,
                              KxContact* sphereRecord);
bool sweepMovingSphereCapsule(const KxSphere& sphere, const KxCapsule& capsule, const KxVector3& sphereMotion,
                              const KxVector3& capsuleMotion, f32* fraction, KxContact* sphereRecord,
                              KxContact* capsuleRecord);
// A sphere moves when its motion is at least sqrt(0.001) long. Only one
// moving: the single sphere sweep, so f and travel hold the distance
// travelled. Both: the normals point from the other sphere toward the
// record's own sphere (opposite to the other moving sweeps).
bool sweepMovingSphereSphere(const KxSphere& a, const KxSphere& b, const KxVector3& motionA,
                             const KxVector3& motionB, f32* fraction, KxContact* aRecord, KxContact* bRecord);

}  // namespace KxCollision
