#pragma once
// Horizontal push-outs: for two overlapping shapes, how far and in which
// direction in the XZ plane one of them (the moved shape) must go so that they
// no longer overlap. The moved shape is placed well outside along a horizontal
// direction and swept back until it touches the other.
//
// push(A, B, record of A, record of B) -> bool, records optional. Overlapping:
// true; the record of the shape that stays gets normal m (toward the moved
// shape), the moved shape's record -m, both separation -L (L the push
// length), travel 0, hit true. Apart: the pair's plain contact. A capsule
// whose axis is shorter than sqrt(2^-23) is pushed as the sphere at its p0.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// B is moved.
bool pushCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, KxContact* aRecord, KxContact* bRecord);
// The capsule is moved.
bool pushCapsuleAABB(const KxCapsule& capsule, const KxAABB& box, KxContact* capsuleRecord, KxContact* boxRecord);
bool pushCapsuleOBB(const KxCapsule& capsule, const KxOBB& box, KxContact* capsuleRecord, KxContact* boxRecord);
// The sphere is moved.
bool pushCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, KxContact* capsuleRecord,
                       KxContact* sphereRecord);
// B is moved; concentric or stacked spheres go along +X.
bool pushSphereSphere(const KxSphere& a, const KxSphere& b, KxContact* aRecord, KxContact* bRecord);
// The sphere is moved, always through a side face (+-X or +-Z, a tie takes Z).
bool pushAABBSphere(const KxAABB& box, const KxSphere& sphere, KxContact* boxRecord, KxContact* sphereRecord);
// The sphere is moved away from the nearest edge of the box's horizontal
// section through its centre; a centre outside the box goes on outward.
bool pushOBBSphere(const KxOBB& box, const KxSphere& sphere, KxContact* boxRecord, KxContact* sphereRecord);

// The nearest side face of the box for a point inside it: true with the
// point carried onto the face, the face normal and the (non-positive)
// distance. A point outside: false with the box's outside contact.
bool getPushFaceAABBPoint(const KxAABB& box, const KxVector3& point, KxContact* record);
// A horizontal unit direction perpendicular to the capsule's axis a
// (p1 - p0), pointing from P toward its foot on the axis line.
KxVector3 getPushDirectionCapsule(const KxCapsule& capsule, const KxVector3& axis, const KxVector3& point);

}  // namespace KxCollision
