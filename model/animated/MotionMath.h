#pragma once
// The quaternion and vector arithmetic of the motion layers. Quaternions are
// (x, y, z, w); products are Hamilton products with the left operand first;
// blends are normalised linear interpolations on the shorter arc.
#include <cmath>

#include "core/math/KxVector.h"

namespace nMotionMath {

inline constexpr KxQuaternion kIdentity{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr KxVector3 kZero{0.0f, 0.0f, 0.0f, 0.0f};

inline KxQuaternion quatOf(const KxVector4& v) { return {v.x, v.y, v.z, v.w}; }
inline KxVector3 vectorOf(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }

inline f32 dot(const KxQuaternion& a, const KxQuaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

inline KxQuaternion multiply(const KxQuaternion& a, const KxQuaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline KxQuaternion negated(const KxQuaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// The conjugate over the squared length; the zero quaternion stays zero.
inline KxQuaternion inverse(const KxQuaternion& q) {
    const f32 lengthSquared = dot(q, q);
    if (!(lengthSquared > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {-q.x / lengthSquared, -q.y / lengthSquared, -q.z / lengthSquared, q.w / lengthSquared};
}

// Unit length; a zero (or non-finite) quaternion becomes the identity.
inline KxQuaternion normalised(const KxQuaternion& q) {
    const f32 length = std::sqrt(dot(q, q));
    if (!(length > 0.0f) || !std::isfinite(length)) return kIdentity;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// q v q*, the rotation q applied to v.
inline KxVector3 rotate(const KxQuaternion& q, const KxVector3& v) {
    const KxQuaternion p = multiply(multiply(q, KxQuaternion{v.x, v.y, v.z, 0.0f}), KxQuaternion{-q.x, -q.y, -q.z, q.w});
    return {p.x, p.y, p.z, 0.0f};
}

// normalise(q + (r' - q) w), r' being r or -r, whichever lies on q's side.
inline KxQuaternion blendShorter(const KxQuaternion& q, const KxQuaternion& r, f32 w) {
    const KxQuaternion s = dot(q, r) < 0.0f ? negated(r) : r;
    return normalised({q.x + (s.x - q.x) * w, q.y + (s.y - q.y) * w, q.z + (s.z - q.z) * w, q.w + (s.w - q.w) * w});
}

// normalise(identity + (r' - identity) w), r' being r or -r, whichever has w >= 0.
inline KxQuaternion partOfIdentity(const KxQuaternion& r, f32 w) { return blendShorter(kIdentity, r, w); }

inline KxVector3 lerp(const KxVector3& a, const KxVector3& b, f32 w) { return a + (b - a) * w; }

// Left-right mirroring of root values and of unmapped joints: x of a
// translation, y and z of a rotation.
inline KxVector3 mirrored(const KxVector3& v) { return {-v.x, v.y, v.z, 0.0f}; }
inline KxQuaternion mirrored(const KxQuaternion& q) { return {q.x, -q.y, -q.z, q.w}; }

}  // namespace nMotionMath
