#pragma once
// Overlap tests of a solid cylinder (flat end discs) against the other
// shapes. Most compare the other shape's distance to the axis segment with
// the radius and, when the closest axis point lies at an end, decide against
// that end's disc. A cylinder whose axis is shorter than 2^-23, and a
// degenerate capsule, hit nothing.
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

bool isHitCylinderPoint(const KxCylinder& cylinder, const KxVector3& point);
bool isHitCylinderLine(const KxCylinder& cylinder, const KxLine& line);
bool isHitCylinderRay(const KxCylinder& cylinder, const KxRay& ray);
bool isHitCylinderSegment(const KxCylinder& cylinder, const KxLineSegment& segment);
bool isHitCylinderPlane(const KxCylinder& cylinder, const KxPlane& plane);
bool isHitCylinderSphere(const KxCylinder& cylinder, const KxSphere& sphere);
// The sphere against the disc of radius R about centre, across axis.
bool isHitDiscSphere(const KxVector3& centre, f32 radius, const KxVector3& axis, const KxSphere& sphere);
bool isHitCylinderCapsule(const KxCylinder& cylinder, const KxCapsule& capsule);
bool isHitCylinderAABB(const KxCylinder& cylinder, const KxAABB& box);
// In the box frame with the radius unscaled.
bool isHitCylinderOBB(const KxCylinder& cylinder, const KxOBB& box);
// In the cylinder frame (p0 at the origin, axis along +Y); a corner or an
// edge point counts only between the heights 0 and H of the two ends.
bool isHitCylinderTriangle(const KxCylinder& cylinder, const KxTriangle& triangle);
// The GJK distance query with the 0.08 margin, without records.
bool isHitCylinderCylinder(const KxCylinder& a, const KxCylinder& b);

}  // namespace KxCollision
