#pragma once
// Contact records of spheres and capsules against each other, points,
// linear shapes, planes and rectangles. Records and distance pointers may be
// null. A capsule whose axis is shorter than sqrt(KX_GEOM_EPSILON) is the
// sphere {p0, r}. Where the centre (or the axis) meets the partner, so that
// no direction between them exists, the normal is perpendicular to the axis:
// normalised (u x X) x u, or (u x Y) x u when |u.x| > 0.999.
#include "core/math/KxRect3d.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// The perpendicular fallback normal of the axis direction u.
KxVector3 getPerpendicularNormal(const KxVector3& u);

bool getContactSphereSphere(const KxSphere& a, const KxSphere& b, KxContact* aRecord, KxContact* bRecord);
// Two-sided, and touching is not a hit.
bool getContactSpherePlane(const KxSphere& sphere, const KxPlane& plane, KxContact* sphereRecord,
                           KxContact* planeRecord);
bool getContactSpherePlaneXZ(const KxSphere& sphere, const KxPlaneXZ& plane, KxContact* sphereRecord,
                             KxContact* planeRecord);
// These three write only point, normal and separation (travel and hit stay
// as the caller set them); touching is a hit.
bool getContactSphereLine(const KxSphere& sphere, const KxLine& line, KxContact* sphereRecord, f32* distance);
bool getContactSphereRay(const KxSphere& sphere, const KxRay& ray, KxContact* sphereRecord, f32* distance);
bool getContactSphereSegment(const KxSphere& sphere, const KxLineSegment& segment, KxContact* sphereRecord,
                             f32* distance);

bool getContactCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, KxContact* aRecord, KxContact* bRecord);
bool getContactCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, KxContact* capsuleRecord,
                             KxContact* sphereRecord);
bool getContactCapsulePoint(const KxCapsule& capsule, const KxVector3& point, KxContact* capsuleRecord);
bool getContactCapsuleSegment(const KxCapsule& capsule, const KxLineSegment& segment, KxContact* capsuleRecord,
                              f32* distance);
// The line and ray forms write only point, normal and separation.
bool getContactCapsuleLine(const KxCapsule& capsule, const KxLine& line, KxContact* capsuleRecord, f32* distance);
bool getContactCapsuleRay(const KxCapsule& capsule, const KxRay& ray, KxContact* capsuleRecord, f32* distance);
bool getContactCapsulePlane(const KxCapsule& capsule, const KxPlane& plane, KxContact* capsuleRecord,
                            KxContact* planeRecord);

// The rectangle's side of the contact, its edges and corners swollen by r;
// code receives the rectangle region of the sphere's foot on the plane.
bool getContactSphereRect(const KxSphere& sphere, const KxRect3dCollision& rect, KxContact& record, u32& code);

}  // namespace KxCollision
