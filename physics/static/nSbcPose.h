#pragma once
// Poses of the static bodies and scroll-collision units from a position and
// a unit quaternion (x, y, z, w): the rotation as rows 0-2, the position as
// row 3, last column (0, 0, 0, 1).
#include "core/math/KxMatrix44.h"

namespace nSbcPose {

KxMatrix44 of(const KxVector3& position, const KxQuaternion& rotation);
// The rotation alone (translation zero).
KxMatrix44 rotationOf(const KxQuaternion& rotation);
// The vector under the pose's three axis rows (no translation); w 0.
KxVector3 rotated(const KxVector3& vector, const KxMatrix44& pose);

}  // namespace nSbcPose
