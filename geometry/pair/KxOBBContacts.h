#pragma once
// Contact records of oriented boxes, and of lines, rays, segments and points
// against planes. An oriented box is the AABB {-extent, +extent} in its own
// frame (the inverse of its matrix, the identity when that is singular): the
// other shape goes into that frame, the AABB routine runs, and the records
// come back (points by the matrix, normals by its axes, renormalised).
// Separations and distances stay in box units. Records and distance
// pointers may be null.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

bool getContactOBBPoint(const KxOBB& box, const KxVector3& point, KxContact* boxRecord);
bool getContactOBBSphere(const KxOBB& box, const KxSphere& sphere, KxContact* boxRecord, KxContact* sphereRecord);
// The box comes first; the radius is not carried into the frame.
bool getContactCapsuleOBB(const KxOBB& box, const KxCapsule& capsule, KxContact* boxRecord,
                          KxContact* capsuleRecord);
bool getContactOBBSegment(const KxOBB& box, const KxLineSegment& segment, KxContact* boxRecord, f32* distance);
// The same with the box's kxInverseOrIdentity already at hand.
bool getContactOBBSegment(const KxOBB& box, const KxMatrix44& inverse, const KxLineSegment& segment,
                          KxContact* boxRecord, f32* distance);
// The ray's direction enters the frame as it is; the line's is renormalised there.
bool getContactOBBRay(const KxOBB& box, const KxRay& ray, KxContact* boxRecord, f32* distance);
bool getContactOBBLine(const KxOBB& box, const KxLine& line, KxContact* boxRecord, f32* distance);
bool getContactOBBPlane(const KxOBB& box, const KxPlane& plane, KxContact* boxRecord, KxContact* planeRecord);
bool getContactOBBPlaneXZ(const KxOBB& box, const KxPlaneXZ& plane, KxContact* boxRecord, KxContact* planeRecord);
bool getContactOBBOBB(const KxOBB& a, const KxOBB& b, KxContact* aRecord, KxContact* bRecord);
bool getContactAABBOBB(const KxAABB& box, const KxOBB& obb, KxContact* boxRecord, KxContact* obbRecord);
// The box's point nearest the point (w 0); the squared distance in box units.
f32 getClosestPointOBB(const KxOBB& box, const KxVector3& point, KxVector3& closest);
// The same with the box's kxInverseOrIdentity already at hand.
f32 getClosestPointOBB(const KxOBB& box, const KxMatrix44& inverse, const KxVector3& point, KxVector3& closest);
// The AABB as an oriented box with identity axes.
KxOBB getOBBOfAABB(const KxAABB& box);

// The plane's record of a linear shape or point: where it crosses the plane
// or its foot there, the plane normal, the distance along the shape as
// travel (lines and rays), hit false for the linear shapes.
bool getContactLinePlane(const KxLine& line, const KxPlane& plane, f32* distance, KxContact* planeRecord);
bool getContactRayPlane(const KxRay& ray, const KxPlane& plane, f32* distance, KxContact* planeRecord);
bool getContactSegmentPlaneXZ(const KxLineSegment& segment, const KxPlaneXZ& plane, f32* distance,
                              KxContact* planeRecord);
// On the plane within 0.001.
bool getContactPlanePoint(const KxPlane& plane, const KxVector3& point, KxContact* planeRecord);
bool getContactPlaneXZPoint(const KxPlaneXZ& plane, const KxVector3& point, KxContact* planeRecord);

}  // namespace KxCollision
