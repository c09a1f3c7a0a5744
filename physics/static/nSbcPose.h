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

// Followed poses count as unchanged within 2^-23 per component.
inline constexpr f32 TOLERANCE = 1.1920929e-7f;
bool differs(f32 a, f32 b);
// The positions' x, y, z / the rotations' four components differ.
bool moved(const KxVector3& from, const KxVector3& to);
bool turned(const KxQuaternion& from, const KxQuaternion& to);
// Exactly at the world origin and unrotated; a position's w is no part of it.
bool isOrigin(const KxVector3& position, const KxQuaternion& rotation);
// Every element within the tolerance.
bool sameMatrix(const KxMatrix44& a, const KxMatrix44& b);
// Exactly the identity.
bool isIdentity(const KxMatrix44& m);

}  // namespace nSbcPose
