#include "physics/fbik/FbikRotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "physics/constraint/uCnsIKMath.h"
#include "physics/secondary/ChainRotation.h"

namespace {

using nCnsIK::Lanes;
using nCnsIK::splat;

// The cubic coefficients of the slerp weights for the cosine x; the weight
// of a fraction u is u (((e u^2 + f) u^2 + g) u^2 + h) / (1 + x),
// approximating sin(u theta) / sin(theta).
struct SlerpPolynomial {
    f32 e, f, g, h, denominator;
};

SlerpPolynomial slerpPolynomial(f32 x) {
    return {((0.0058487062f * x - 0.015671898f) * x + 0.014189627f) * x - 0.004354103f,
            ((0.10792796f - 0.014393978f * x) * x - 0.1730437f) * x + 0.07949824f,
            ((0.08610324f - 0.03465123f * x) * x + 0.5945658f) * x - 0.6461396f,
            ((0.043199494f * x - 0.17836577f) * x + 0.56429297f) * x + 1.5709944f, 1.0f + x};
}

// The weights of four fractions at once.
Lanes slerpWeights(const SlerpPolynomial& p, const Lanes& u) {
    const Lanes u2 = u * u;
    return u * (((splat(p.e) * u2 + splat(p.f)) * u2 + splat(p.g)) * u2 + splat(p.h)) / splat(p.denominator);
}

// v over its length, or false when the result's squared length falls short
// of the epsilon (a zero or non-finite v gives NaN, which fails the test).
bool unitOf(const KxVector3& v, KxVector3& out) {
    const Lanes u = Lanes{v.x, v.y, v.z, 0.0f} / splat(v.length());
    out = {u[0], u[1], u[2], 0.0f};
    return out.dot(out) >= CHAIN_EPSILON;
}

Lanes lanesOf(const KxQuaternion& q) { return Lanes{q.x, q.y, q.z, q.w}; }

// a b, each lane summed as the scalar product is, from the left: the w
// lane's terms are negated first, which subtracts them to the bit.
Lanes hamilton(const Lanes& a, const Lanes& b) {
    const Lanes t1 = splat(a[3]) * b;
    const Lanes t2 = Lanes{a[0], a[1], a[2], -a[0]} * Lanes{b[3], b[3], b[3], b[0]};
    const Lanes t3 = Lanes{a[1], a[2], a[0], -a[1]} * Lanes{b[2], b[0], b[1], b[1]};
    const Lanes t4 = Lanes{a[2], a[0], a[1], a[2]} * Lanes{b[1], b[2], b[0], b[2]};
    return t1 + t2 + t3 - t4;
}

}  // namespace

void fbikSlerpsFromIdentity(const KxQuaternion& q, const f32* t, u32 count, KxQuaternion* out) {
    const f32 sign = q.w >= 0.0f ? 1.0f : -1.0f;
    const SlerpPolynomial p = slerpPolynomial(std::fabs(q.w));
    for (u32 i = 0; i < count; i += 2) {
        const f32 second = i + 1 < count ? t[i + 1] : 0.0f;
        const Lanes w = slerpWeights(p, Lanes{t[i], 1.0f - t[i], second, 1.0f - second});
        for (u32 k = 0; k < 2 && i + k < count; ++k) {
            const f32 wq = sign * w[2 * k], wi = w[2 * k + 1];
            out[i + k] = {wq * q.x, wq * q.y, wq * q.z, wq * q.w + wi};
        }
    }
}

KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t) {
    KxQuaternion out;
    fbikSlerpsFromIdentity(q, &t, 1, &out);
    return out;
}

void fbikQuaternionsBetween(const KxVector3& from, const KxVector3& to, const f32* t, u32 count, KxQuaternion* out) {
    KxVector3 a, b;
    if (!unitOf(from, a) || !unitOf(to, b)) {
        std::fill(out, out + count, KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    fbikSlerpsFromIdentity(chainArcRotation(a, b), t, count, out);
}

KxQuaternion fbikQuaternionBetween(const KxVector3& from, const KxVector3& to, f32 t) {
    KxQuaternion out;
    fbikQuaternionsBetween(from, to, &t, 1, &out);
    return out;
}

FbikTurn::FbikTurn(const KxQuaternion& q) {
    const Lanes n = lanesOf(q) / splat(KxVector4{q.x, q.y, q.z, q.w}.length());
    mUnit = {n[0], n[1], n[2], n[3]};
}

KxVector3 FbikTurn::about(const KxVector3& point, const KxVector3& pivot) const {
    const Lanes n = lanesOf(mUnit);
    const Lanes v{point.x - pivot.x, point.y - pivot.y, point.z - pivot.z, 0.0f};
    const Lanes turned = hamilton(hamilton(n, v), Lanes{-n[0], -n[1], -n[2], n[3]});
    return {pivot.x + turned[0], pivot.y + turned[1], pivot.z + turned[2], 0.0f};
}

KxVector3 fbikRotateAboutPivot(const KxVector3& point, const KxVector3& pivot, const KxQuaternion& q) {
    return FbikTurn(q).about(point, pivot);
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
