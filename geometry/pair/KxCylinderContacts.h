#pragma once
// Contacts of a solid cylinder with points, spheres, capsules and linear
// shapes. Each routine reduces its partner to a point or to a crossing of
// the disc through the closest axis point, then chooses between the side
// surface and an end face. The cylinder's record holds its point and the
// normal toward the partner; travel is always 0. Distance outputs and records
// other than the point routine's may be null.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// True when the point lies inside (a point within 0.001 under the far end
// face reports that face from outside, hit false).
bool getContactCylinderPoint(const KxCylinder& cylinder, const KxVector3& point, KxContact& record);
bool getContactCylinderSphere(const KxCylinder& cylinder, const KxSphere& sphere, KxContact* cylinderRecord,
                              KxContact* sphereRecord);
bool getContactCylinderCapsule(const KxCylinder& cylinder, const KxCapsule& capsule, KxContact* cylinderRecord,
                               KxContact* capsuleRecord);
bool getContactCylinderSegment(const KxCylinder& cylinder, const KxLineSegment& segment, KxContact* cylinderRecord,
                               f32* distance);
bool getContactCylinderLine(const KxCylinder& cylinder, const KxLine& line, KxContact* cylinderRecord,
                            f32* distance);
bool getContactCylinderRay(const KxCylinder& cylinder, const KxRay& ray, KxContact* cylinderRecord, f32* distance);

}  // namespace KxCollision
