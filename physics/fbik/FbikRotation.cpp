#include "physics/fbik/FbikRotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "physics/constraint/uCnsIKMath.h"
#include "physics/secondary/ChainRotation.h"

namespace {

using nCnsIK::splat;

// v.normalized() with one reciprocal for the three divisions (rounding level
// apart); the same guard leaves a short vector as it is.
KxVector3 directionOf(const KxVector3& v) {
    const f32 len = v.length();
    if (!(len >= KX_NORMALIZE_EPSILON)) return {v.x, v.y, v.z, 0.0f};
    const f32 inverse = 1.0f / len;
    return {v.x * inverse, v.y * inverse, v.z * inverse, 0.0f};
}

// The weights of a fraction u with u's powers gathered into each power of
// x: the weight times (1 + x) is the sum of c[i] x^i. A fraction fixed for
// a solve so leaves one cubic in x a step, not a cubic in u of cubics in x.
void slerpCoefficients(const FbikLanes& u, FbikLanes c[4]) {
    const auto& [e, f, g, h] = FBIK_SLERP_CUBICS;
    const FbikLanes u2 = u * u, u4 = u2 * u2;
    for (u32 i = 0; i < 4; ++i) c[i] = u * ((e[i] * u2 + f[i]) * u4 + (g[i] * u2 + h[i]));
}
// The coefficients of FbikSlerpLanes for the fractions u.
void slerpCoefficientLanes(const FbikLanes& u, FbikLanes along[4], FbikLanes whole[5]) {
    FbikLanes identity[4];
    slerpCoefficients(u, along);
    slerpCoefficients(1.0f - u, identity);
    // The result's w is x times q's weight plus the identity's.
    whole[0] = identity[0];
    for (u32 i = 1; i < 4; ++i) whole[i] = along[i - 1] + identity[i];
    whole[4] = along[3];
}

}  // namespace

FbikSlerpLanes fbikSlerpLanes(const f32 t[4], const bool use[4]) {
    FbikSlerpLanes out;
    // A fraction not used is 0, and so are its coefficients of q's weight.
    FbikLanes u;
    for (u32 k = 0; k < 4; ++k) u[k] = use[k] ? t[k] : 0.0f;
    slerpCoefficientLanes(u, out.along, out.whole);
    // The identity's w as (1 + x) / (1 + x), the division fbikSlerpsAlong takes.
    const f32 identity[5] = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (u32 k = 0; k < 4; ++k) {
        if (use[k]) continue;
        for (u32 i = 0; i < 5; ++i) out.whole[i][k] = identity[i];
    }
    return out;
}

KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t) {
    // q on the side of a positive w, x its w: the sign is exact in any factor.
    const f32 sign = q.w >= 0.0f ? 1.0f : -1.0f;
    const f32 x = std::fabs(q.w), x2 = x * x, inverse = 1.0f / (1.0f + x);
    f32 p[4];
    for (u32 i = 0; i < 4; ++i) p[i] = fbikCubicAt(FBIK_SLERP_CUBICS[i], x, x2);
    const f32 weight = fbikSlerpWeight(p, t, inverse), wq = weight * sign;
    return {wq * q.x, wq * q.y, wq * q.z, weight * x + fbikSlerpWeight(p, 1.0f - t, inverse)};
}

KxQuaternion fbikQuaternionBetween(const KxVector3& from, const KxVector3& to, f32 t) {
    FbikArcBatch batch;
    const u32 job = batch.add(from, to, t, t);
    batch.run();
    return batch.result(job, 0);
}

void FbikTurnBatch::run() {
    // The lanes past the last job turn nothing: no stale value reaches the arithmetic.
    for (u32 job = mCount; job % 4 != 0; ++job) place(job, {0.0f, 0.0f, 0.0f, 1.0f}, {}, {});
    for (u32 i = 0; i < (mCount + 3) / 4; ++i) {
        Group& g = mGroup[i];
        const FbikPointLanes p = fbikTurnLanes({g.qx, g.qy, g.qz, g.qw}, {g.vx, g.vy, g.vz}, {g.px, g.py, g.pz});
        g.px = p.x, g.py = p.y, g.pz = p.z;
    }
}

void FbikArcBatch::run() {
    // The lanes past the last job turn X into X: no stale value reaches the arithmetic.
    const KxVector3 x{1.0f, 0.0f, 0.0f, 0.0f};
    for (u32 job = mCount; job % 4 != 0; ++job) place(job, x, x, 0.0f, 0.0f);
    for (u32 i = 0; i < (mCount + 3) / 4; ++i) runGroup(mGroup[i]);
}

void FbikArcBatch::runGroup(Group& g) { fbikArcLanes({{g.fx, g.fy, g.fz}, {g.tx, g.ty, g.tz}, g.t0, g.t1}, g.out); }

FbikTurnTotals::FbikTurnTotals() {
    const FbikQuatLanes identity{splat(0.0f), splat(0.0f), splat(0.0f), splat(1.0f)};
    for (u32 i = 0; i < CAPACITY / 4; ++i) mTurn[i] = mTotal[i] = identity;
}

KxVector3 fbikRotateAboutPivot(const KxVector3& point, const KxVector3& pivot, const KxQuaternion& q) {
    FbikTurnBatch batch;
    const u32 job = batch.add(q, point, pivot);
    batch.run();
    return batch.result(job);
}

namespace {

// The turn from a toward b: its axis c = na x nb, |c| and the directions'
// cosine; false for a zero direction or directions parallel within 0.001.
bool turnBetween(const KxVector3& a, const KxVector3& b, KxVector3& c, f32& s, f32& d) {
    if (a.dot(a) < CHAIN_EPSILON || b.dot(b) < CHAIN_EPSILON) return false;
    const KxVector3 na = directionOf(a), nb = directionOf(b);
    c = na.cross(nb);
    s = c.length();
    if (!(s > 0.001f)) return false;
    d = std::clamp(na.dot(nb), -1.0f, 1.0f);
    return true;
}

}  // namespace

KxMatrix44 fbikRotationBetween(const KxVector3& a, const KxVector3& b, f32 t) {
    KxVector3 c;
    f32 s = 0.0f, d = 0.0f;
    if (!turnBetween(a, b, c, s, d)) return KxMatrix44::identity();
    const f32 half = std::acos(d) * t * 0.5f;
    const f32 sh = std::sin(half) / s;
    return chainQuatMatrix({c.x * sh, c.y * sh, c.z * sh, std::cos(half)});
}

KxMatrix44 fbikWholeTurnBetween(const KxVector3& a, const KxVector3& b) {
    KxVector3 c;
    f32 s = 0.0f, d = 0.0f;
    if (!turnBetween(a, b, c, s, d)) return KxMatrix44::identity();
    const f32 sh = std::sqrt((1.0f - d) * 0.5f) / s;
    return chainQuatMatrix({c.x * sh, c.y * sh, c.z * sh, std::sqrt((1.0f + d) * 0.5f)});
}
