#pragma once
// The rotation operations the chain passes and the joint animator share, in
// 32-bit floats in the written order (the sources build without contraction,
// so two runs and two compilers agree bit for bit).
#include "core/math/KxMatrix44.h"

// Squared lengths at or below this count as zero.
inline constexpr f32 CHAIN_EPSILON = 1.1920929e-07f;
// Below this cosine the arc rotation takes the half-turn branch.
inline constexpr f32 CHAIN_ANTIPARALLEL = -0.999f;
// The scalar part of a half-turn quaternion (cos of a quarter turn in f32).
inline constexpr f32 CHAIN_HALF_TURN_W = -4.371139e-08f;
// At or above this |cosine| slerp takes linear weights.
inline constexpr f32 CHAIN_SLERP_LINEAR = 0.9999999f;

// The rotation taking unit vector a onto unit vector b; nearly opposite
// vectors give a half turn about an axis perpendicular to a.
KxQuaternion chainArcRotation(const KxVector3& a, const KxVector3& b);
// The rotation matrix of q for row vectors; row 3 (0, 0, 0, 1).
KxMatrix44 chainQuatMatrix(const KxQuaternion& q);
// From a to b by t on the shorter arc, not normalised.
KxQuaternion chainSlerp(const KxQuaternion& a, const KxQuaternion& b, f32 t);
// p through m with the projective divide (0 for w exactly 0).
KxVector3 chainProjectPoint(const KxVector3& p, const KxMatrix44& m);
// Rows 0 to `rows` - 1 of m with their x, y, z times the 3 x 3 of r; every
// fourth component and the other rows as they are.
KxMatrix44 chainRotateRows(const KxMatrix44& m, const KxMatrix44& r, int rows);
// v (x, y, z) through rows 0 to 2 of m; w 0.
KxVector3 chainRotateVector(const KxVector3& v, const KxMatrix44& m);
// The translation row of m; w 0.
inline KxVector3 chainTranslation(const KxMatrix44& m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f}; }
// The length of row r of m over all four components.
inline f32 chainRowLength(const KxMatrix44& m, int r) {
    return KxVector4{m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}.length();
}
// The unit vector of v, or false (v untouched) when v . v is at or below
// CHAIN_EPSILON or the result is not finite.
bool chainNormalize(const KxVector3& v, KxVector3& out);
