#pragma once
// Sweeps of a sphere or a capsule against a rectangle in space
// (KxRect3dCollision) or a horizontal one (KxRect3dXZ), and the capsule's
// resting contact with them. The record describes the moving shape, its
// normal into the rectangle. region receives where the contact lies:
// 0 the face, 1 edge corner0-corner1, 2 corner2-corner3, 4 corner0-corner2,
// 8 corner1-corner3, 5, 6, 9, 10 the corners 0, 2, 1, 3. A one-sided sweep
// only meets the front face: a motion along the normal answers false at
// once. The rectangle's plane normal is used normalised. Non-finite input
// answers false.
#include "core/math/KxRect3d.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The closest points of the capsule's axis and the rectangle: contact.point
// on the rectangle, contact.normal from it toward the axis point,
// contact.separation their distance (0 when the axis meets the face), s the
// axis point's distance from p0. True when the axis touches the rectangle.
bool getContactCapsuleRect3dCollision(const KxCapsule& capsule, const KxRect3dCollision& rect, f32& s,
                                      KxContact& contact);
bool getContactCapsuleRect3dXZ(const KxCapsule& capsule, const KxRect3dXZ& rect, f32& s, KxContact& contact);

bool sweepSphereRect3dCollision(const KxSphere& sphere, const KxRect3dCollision& rect, const KxVector3& d,
                                KxContact& contact, u32& region, bool oneSided);
bool sweepSphereRect3dXZ(const KxSphere& sphere, const KxRect3dXZ& rect, const KxVector3& d, KxContact& contact,
                         u32& region, bool oneSided);
// A capsule already within its radius of the rectangle answers its resting
// contact (separation less the radius; the rectangle in space also needs
// the axis to touch it); otherwise the point of the axis that a GJK cast
// finds first is swept as a sphere. A capsule of zero length is its sphere.
bool sweepCapsuleRect3dCollision(const KxCapsule& capsule, const KxRect3dCollision& rect, const KxVector3& d,
                                 KxContact& contact, u32& region, bool oneSided);
bool sweepCapsuleRect3dXZ(const KxCapsule& capsule, const KxRect3dXZ& rect, const KxVector3& d, KxContact& contact,
                          u32& region, bool oneSided);

}  // namespace KxCollision
