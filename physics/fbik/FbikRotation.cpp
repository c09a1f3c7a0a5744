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

// Four quaternions, one in each lane.
struct Quads {
    Lanes x, y, z, w;
};

Lanes sqrtLanes(const Lanes& v) { return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])}; }

// a b, each lane as the scalar product sums it.
Quads hamilton(const Quads& a, const Quads& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

namespace {

// fbikSlerpFromIdentity of q for each fraction t[i] into slot(i).
template <class Slot>
void slerpsFromIdentity(const KxQuaternion& q, const f32* t, u32 count, Slot slot) {
    const f32 sign = q.w >= 0.0f ? 1.0f : -1.0f;
    const SlerpPolynomial p = slerpPolynomial(std::fabs(q.w));
    for (u32 i = 0; i < count; i += 2) {
        const f32 second = i + 1 < count ? t[i + 1] : 0.0f;
        const Lanes w = slerpWeights(p, Lanes{t[i], 1.0f - t[i], second, 1.0f - second});
        for (u32 k = 0; k < 2 && i + k < count; ++k) {
            const f32 wq = sign * w[2 * k], wi = w[2 * k + 1];
            slot(i + k) = {wq * q.x, wq * q.y, wq * q.z, wq * q.w + wi};
        }
    }
}

}  // namespace

void fbikSlerpsFromIdentity(const KxQuaternion& q, const f32* t, u32 count, KxQuaternion* const* out) {
    slerpsFromIdentity(q, t, count, [out](u32 i) -> KxQuaternion& { return *out[i]; });
}

KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t) {
    KxQuaternion out;
    slerpsFromIdentity(q, &t, 1, [&out](u32) -> KxQuaternion& { return out; });
    return out;
}

void fbikQuaternionsBetween(const KxVector3& from, const KxVector3& to, const f32* t, u32 count, KxQuaternion* out) {
    KxVector3 a, b;
    if (!unitOf(from, a) || !unitOf(to, b)) {
        std::fill(out, out + count, KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    slerpsFromIdentity(chainArcRotation(a, b), t, count, [out](u32 i) -> KxQuaternion& { return out[i]; });
}

KxQuaternion fbikQuaternionBetween(const KxVector3& from, const KxVector3& to, f32 t) {
    KxQuaternion out;
    fbikQuaternionsBetween(from, to, &t, 1, &out);
    return out;
}

u32 FbikTurnBatch::add(const KxQuaternion& q, const KxVector3& point, const KxVector3& pivot) {
    place(mCount, q, point, pivot);
    return mCount++;
}

void FbikTurnBatch::place(u32 job, const KxQuaternion& q, const KxVector3& point, const KxVector3& pivot) {
    Group& g = mGroup[job / 4];
    const u32 k = job % 4;
    g.qx[k] = q.x, g.qy[k] = q.y, g.qz[k] = q.z, g.qw[k] = q.w;
    g.vx[k] = point.x - pivot.x, g.vy[k] = point.y - pivot.y, g.vz[k] = point.z - pivot.z;
    g.px[k] = pivot.x, g.py[k] = pivot.y, g.pz[k] = pivot.z;
}

void FbikTurnBatch::run() {
    // The lanes past the last job turn nothing: no stale value reaches the arithmetic.
    for (u32 job = mCount; job % 4 != 0; ++job) place(job, {0.0f, 0.0f, 0.0f, 1.0f}, {}, {});
    for (u32 i = 0; i < (mCount + 3) / 4; ++i) {
        Group& g = mGroup[i];
        const Lanes length = sqrtLanes(g.qx * g.qx + g.qy * g.qy + g.qz * g.qz + g.qw * g.qw);
        const Quads n{g.qx / length, g.qy / length, g.qz / length, g.qw / length};
        const Quads turned = hamilton(hamilton(n, {g.vx, g.vy, g.vz, splat(0.0f)}), Quads{-n.x, -n.y, -n.z, n.w});
        g.px += turned.x;
        g.py += turned.y;
        g.pz += turned.z;
    }
}

KxVector3 FbikTurnBatch::result(u32 job) const {
    const Group& g = mGroup[job / 4];
    const u32 k = job % 4;
    return {g.px[k], g.py[k], g.pz[k], 0.0f};
}

KxVector3 fbikRotateAboutPivot(const KxVector3& point, const KxVector3& pivot, const KxQuaternion& q) {
    FbikTurnBatch batch;
    const u32 job = batch.add(q, point, pivot);
    batch.run();
    return batch.result(job);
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
