#pragma once
// Vector and quaternion arithmetic of the joint rows. Quaternions are
// (x, y, z, w) in a KxVector4; 3-vectors ignore their w lane.
#include "core/math/KxVector.h"

namespace nPhysics {

inline constexpr f32 JOINT_UNBOUNDED = 3.402823e38f;

namespace nJointMath {

inline KxVector4 vec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }
inline f32 dot3(const KxVector4& a, const KxVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline KxVector4 add3(const KxVector4& a, const KxVector4& b) { return vec(a.x + b.x, a.y + b.y, a.z + b.z); }
inline KxVector4 sub3(const KxVector4& a, const KxVector4& b) { return vec(a.x - b.x, a.y - b.y, a.z - b.z); }
inline KxVector4 scale3(const KxVector4& a, f32 s) { return vec(a.x * s, a.y * s, a.z * s); }
inline KxVector4 cross3(const KxVector4& a, const KxVector4& b) {
    return vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The velocity of a point at `offset` from a body's centre.
inline KxVector4 pointVelocity(const KxVector4& linear, const KxVector4& angular, const KxVector4& offset) {
    return add3(linear, cross3(angular, offset));
}
// v without its part along the unit `normal`.
inline KxVector4 tangentialPart(const KxVector4& v, const KxVector4& normal) {
    return sub3(v, scale3(normal, dot3(v, normal)));
}
// The symmetric 3 x 3 matrix of three rows times v.
inline KxVector4 mulRows(const KxVector4 rows[3], const KxVector4& v) {
    return vec(dot3(rows[0], v), dot3(rows[1], v), dot3(rows[2], v));
}

inline KxVector4 conj(const KxVector4& q) { return {-q.x, -q.y, -q.z, q.w}; }
KxVector4 quatMul(const KxVector4& a, const KxVector4& b);
KxVector4 rotate(const KxVector4& q, const KxVector4& v);
// All four lanes negated when w < 0.
KxVector4 positiveW(const KxVector4& q);

// 1 / x from an estimate refined by one Newton step.
f32 reciprocal(f32 x);
// 1 / sqrt(x), likewise refined.
f32 reciprocalSqrt(f32 x);
KxVector4 normalise3(const KxVector4& v);

bool finite3(const KxVector4& v);
bool finite4(const KxVector4& v);

}  // namespace nJointMath

// The arc cosine the joint angles use, within about 2e-3 radians.
f32 acosApprox(f32 x);
// The rotation angle of a quaternion whose w is non-negative; 0 near identity.
f32 rotationAngle(const KxVector4& q);

struct OrthonormalBasis {
    KxVector4 mP;
    KxVector4 mQ;
};
// Two unit vectors perpendicular to the unit vector n and to each other.
OrthonormalBasis orthonormalBasis(const KxVector4& n);

}  // namespace nPhysics
