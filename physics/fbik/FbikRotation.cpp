#include "physics/fbik/FbikRotation.h"

#include <algorithm>
#include <cmath>

#include "physics/secondary/ChainRotation.h"

namespace {

// The slerp weight of the fraction u for the cosine x, approximating
// sin(u theta) / sin(theta).
f32 slerpWeight(f32 x, f32 u) {
    const f32 e = ((0.0058487062f * x - 0.015671898f) * x + 0.014189627f) * x - 0.004354103f;
    const f32 f = ((0.10792796f - 0.014393978f * x) * x - 0.1730437f) * x + 0.07949824f;
    const f32 g = ((0.08610324f - 0.03465123f * x) * x + 0.5945658f) * x - 0.6461396f;
    const f32 h = ((0.043199494f * x - 0.17836577f) * x + 0.56429297f) * x + 1.5709944f;
    const f32 u2 = u * u;
    return u * (((e * u2 + f) * u2 + g) * u2 + h) / (1.0f + x);
}

// v over its length, or false when the result's squared length falls short
// of the epsilon (a zero or non-finite v gives NaN, which fails the test).
bool unitOf(const KxVector3& v, KxVector3& out) {
    const f32 len = v.length();
    out = {v.x / len, v.y / len, v.z / len, 0.0f};
    return out.dot(out) >= CHAIN_EPSILON;
}

KxQuaternion hamilton(const KxQuaternion& a, const KxQuaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t) {
    const f32 sign = q.w >= 0.0f ? 1.0f : -1.0f;
    const f32 x = std::fabs(q.w);
    const f32 wq = sign * slerpWeight(x, t);
    const f32 wi = slerpWeight(x, 1.0f - t);
    return {wq * q.x, wq * q.y, wq * q.z, wq * q.w + wi};
}

KxQuaternion fbikQuaternionBetween(const KxVector3& from, const KxVector3& to, f32 t) {
    KxVector3 a, b;
    if (!unitOf(from, a) || !unitOf(to, b)) return {0.0f, 0.0f, 0.0f, 1.0f};
    return fbikSlerpFromIdentity(chainArcRotation(a, b), t);
}

KxVector3 fbikRotateAboutPivot(const KxVector3& point, const KxVector3& pivot, const KxQuaternion& q) {
    const f32 len = KxVector4{q.x, q.y, q.z, q.w}.length();
    const KxQuaternion n{q.x / len, q.y / len, q.z / len, q.w / len};
    const KxVector3 v = point - pivot;
    const KxQuaternion turned = hamilton(hamilton(n, {v.x, v.y, v.z, 0.0f}), {-n.x, -n.y, -n.z, n.w});
    return pivot + KxVector3{turned.x, turned.y, turned.z, 0.0f};
}

KxMatrix44 fbikRotationBetween(const KxVector3& a, const KxVector3& b, f32 t) {
    const KxMatrix44 identity = KxMatrix44::identity();
    if (a.dot(a) < CHAIN_EPSILON || b.dot(b) < CHAIN_EPSILON) return identity;
    const KxVector3 na = a.normalized(), nb = b.normalized();
    const KxVector3 c = na.cross(nb);
    const f32 s = c.length();
    if (!(s > 0.001f)) return identity;
    const f32 half = std::acos(std::clamp(na.dot(nb), -1.0f, 1.0f)) * t * 0.5f;
    const f32 sh = std::sin(half) / s;
    return chainQuatMatrix({c.x * sh, c.y * sh, c.z * sh, std::cos(half)});
}
