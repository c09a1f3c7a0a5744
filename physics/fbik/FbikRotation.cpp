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
// T is one cosine (f32) or one in each lane.
template <class T>
struct SlerpPolynomial {
    T e, f, g, h, denominator;
};

template <class T>
SlerpPolynomial<T> slerpPolynomial(T x) {
    return {((0.0058487062f * x - 0.015671898f) * x + 0.014189627f) * x - 0.004354103f,
            ((0.10792796f - 0.014393978f * x) * x - 0.1730437f) * x + 0.07949824f,
            ((0.08610324f - 0.03465123f * x) * x + 0.5945658f) * x - 0.6461396f,
            ((0.043199494f * x - 0.17836577f) * x + 0.56429297f) * x + 1.5709944f, 1.0f + x};
}

// The weights of four fractions at once, u2 being u * u.
template <class T>
Lanes slerpWeights(const SlerpPolynomial<T>& p, const Lanes& u, const Lanes& u2) {
    return u * (((p.e * u2 + p.f) * u2 + p.g) * u2 + p.h) / p.denominator;
}
template <class T>
Lanes slerpWeights(const SlerpPolynomial<T>& p, const Lanes& u) {
    return slerpWeights(p, u, u * u);
}

}  // namespace

FbikSlerpLanes fbikSlerpLanes(const f32 t[4], const bool use[4]) {
    FbikSlerpLanes out;
    for (u32 k = 0; k < 4; ++k) {
        out.t[k] = use[k] ? t[k] : 0.0f;
        out.rest[k] = 1.0f - out.t[k];
        out.use[k] = use[k] ? -1 : 0;
    }
    out.t2 = out.t * out.t;
    out.rest2 = out.rest * out.rest;
    return out;
}

void fbikSlerpsFromIdentity(const KxQuaternion& q, const FbikSlerpLanes* t, u32 groups, FbikQuatLanes* out) {
    const f32 sign = q.w >= 0.0f ? 1.0f : -1.0f;
    const SlerpPolynomial<f32> p = slerpPolynomial(std::fabs(q.w));
    const FbikQuatLanes identity{splat(0.0f), splat(0.0f), splat(0.0f), splat(1.0f)};
    for (u32 g = 0; g < groups; ++g) {
        const Lanes wq = sign * slerpWeights(p, t[g].t, t[g].t2), wi = slerpWeights(p, t[g].rest, t[g].rest2);
        out[g] = fbikSelect(t[g].use, FbikQuatLanes{wq * q.x, wq * q.y, wq * q.z, wq * q.w + wi}, identity);
    }
}

KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t) {
    const f32 fractions[4] = {t, 0.0f, 0.0f, 0.0f};
    const bool use[4] = {true, false, false, false};
    const FbikSlerpLanes lanes = fbikSlerpLanes(fractions, use);
    FbikQuatLanes out;
    fbikSlerpsFromIdentity(q, &lanes, 1, &out);
    return fbikLaneOf(out, 0);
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

// fbikQuaternionsBetween lane by lane: the unit directions, their arc (the
// half-turn case by the scalar form), then the two slerps from the identity.
void FbikArcBatch::runGroup(Group& g) {
    const Lanes fromLength = fbikSqrt(g.fx * g.fx + g.fy * g.fy + g.fz * g.fz);
    const Lanes ax = g.fx / fromLength, ay = g.fy / fromLength, az = g.fz / fromLength;
    const Lanes toLength = fbikSqrt(g.tx * g.tx + g.ty * g.ty + g.tz * g.tz);
    const Lanes bx = g.tx / toLength, by = g.ty / toLength, bz = g.tz / toLength;
    const Lanes usableA = ax * ax + ay * ay + az * az, usableB = bx * bx + by * by + bz * bz;
    const Lanes d = ax * bx + ay * by + az * bz;
    const Lanes s = fbikSqrt(2.0f * d + 2.0f);
    FbikQuatLanes arc{(ay * bz - az * by) / s, (az * bx - ax * bz) / s, (ax * by - ay * bx) / s, s / 2.0f};
    // The comparisons are taken in lanes with the scalar tests' outcomes (a
    // NaN fails each); only a half turn goes lane by lane.
    const FbikLaneMask halfTurn = ~(d >= splat(CHAIN_ANTIPARALLEL));
    if ((halfTurn[0] | halfTurn[1] | halfTurn[2] | halfTurn[3]) != 0) {
        for (u32 k = 0; k < 4; ++k) {
            if (halfTurn[k] == 0) continue;
            const KxQuaternion q = chainArcRotation({ax[k], ay[k], az[k], 0.0f}, {bx[k], by[k], bz[k], 0.0f});
            arc.x[k] = q.x, arc.y[k] = q.y, arc.z[k] = q.z, arc.w[k] = q.w;
        }
    }
    const Lanes sign = fbikSelect(arc.w >= splat(0.0f), splat(1.0f), splat(-1.0f));
    // fabs: the sign bit cleared.
    const Lanes cosine = (Lanes)((FbikLaneMask)arc.w & FbikLaneMask{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
    const FbikLaneMask usable = (usableA >= splat(CHAIN_EPSILON)) & (usableB >= splat(CHAIN_EPSILON));
    const FbikQuatLanes identity{splat(0.0f), splat(0.0f), splat(0.0f), splat(1.0f)};
    const SlerpPolynomial<Lanes> p = slerpPolynomial(cosine);
    const Lanes* fractions[2] = {&g.t0, &g.t1};
    for (u32 r = 0; r < 2; ++r) {
        const Lanes wq = sign * slerpWeights(p, *fractions[r]), wi = slerpWeights(p, 1.0f - *fractions[r]);
        g.out[r] = fbikSelect(usable, FbikQuatLanes{wq * arc.x, wq * arc.y, wq * arc.z, wq * arc.w + wi}, identity);
    }
}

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
