#pragma once
// The rotation operations the full-body IK solver and its rig build every
// step from. Row vectors throughout: a point p maps to p x M, and a vector v
// turned by q is v x R(q) with R the matrix of chainQuatMatrix.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/math/KxMatrix44.h"
#include "physics/secondary/ChainRotation.h"

// Four floats, or one part of four quaternions, one to a lane; the batches
// below take every lane through the scalar form's operations in its order.
using FbikLanes = f32 __attribute__((vector_size(16)));
struct FbikQuatLanes {
    FbikLanes x, y, z, w;
};
// Four points, one to a lane.
struct FbikPointLanes {
    FbikLanes x, y, z;
};
// Lane masks: every bit of a lane set or clear.
using FbikLaneMask = s32 __attribute__((vector_size(16)));

// a b in each lane, summed as nMotionMath::multiply sums it. Inline in every
// solver step, however large the step has grown: a call would spill the lanes.
[[gnu::always_inline]] inline FbikQuatLanes fbikHamilton(const FbikQuatLanes& a, const FbikQuatLanes& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// a b in each lane with each component's four products summed in pairs, so
// that a chain of products waits on two sums each, not three.
[[gnu::always_inline]] inline FbikQuatLanes fbikHamiltonPaired(const FbikQuatLanes& a, const FbikQuatLanes& b) {
    return {(a.w * b.x + a.x * b.w) + (a.y * b.z - a.z * b.y), (a.w * b.y + a.y * b.w) + (a.z * b.x - a.x * b.z),
            (a.w * b.z + a.z * b.w) + (a.x * b.y - a.y * b.x), (a.w * b.w - a.x * b.x) - (a.y * b.y + a.z * b.z)};
}
// a where the mask is set, b elsewhere, bit for bit.
inline FbikLanes fbikSelect(const FbikLaneMask& mask, const FbikLanes& a, const FbikLanes& b) {
    return (FbikLanes)(((FbikLaneMask)a & mask) | ((FbikLaneMask)b & ~mask));
}
inline FbikQuatLanes fbikSelect(const FbikLaneMask& mask, const FbikQuatLanes& a, const FbikQuatLanes& b) {
    return {fbikSelect(mask, a.x, b.x), fbikSelect(mask, a.y, b.y), fbikSelect(mask, a.z, b.z),
            fbikSelect(mask, a.w, b.w)};
}
inline FbikPointLanes fbikSelect(const FbikLaneMask& mask, const FbikPointLanes& a, const FbikPointLanes& b) {
    return {fbikSelect(mask, a.x, b.x), fbikSelect(mask, a.y, b.y), fbikSelect(mask, a.z, b.z)};
}
// v where the mask is set, +0 elsewhere.
inline FbikLanes fbikMasked(const FbikLanes& v, const FbikLaneMask& mask) { return (FbikLanes)((FbikLaneMask)v & mask); }
// Lane k of q.
inline KxQuaternion fbikLaneOf(const FbikQuatLanes& q, u32 k) { return {q.x[k], q.y[k], q.z[k], q.w[k]}; }
// std::sqrt of each lane.
inline FbikLanes fbikSqrt(const FbikLanes& v) {
    return FbikLanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
}
// Lane k of a, b, c and d into out[k], by one transpose.
inline void fbikTranspose(const FbikLanes& a, const FbikLanes& b, const FbikLanes& c, const FbikLanes& d,
                          FbikLanes out[4]) {
    const FbikLanes lo0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const FbikLanes lo1 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const FbikLanes hi0 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const FbikLanes hi1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(lo0, lo1, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(lo0, lo1, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(hi0, hi1, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(hi0, hi1, 2, 3, 6, 7);
}
// The four points of p, each x, y, z and w 0 in four lanes.
inline void fbikPointsOf(const FbikPointLanes& p, FbikLanes out[4]) {
    fbikTranspose(p.x, p.y, p.z, FbikLanes{0.0f, 0.0f, 0.0f, 0.0f}, out);
}

// A fraction t of the way from the identity to q on the shorter arc, by a
// cubic approximation of the slerp weights; not normalised afterwards.
KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t);
// The slerp weights approximate sin(u theta) / sin(theta) for a fraction u
// and the half angle's cosine x: the weight of q is
// u (((e u^2 + f) u^2 + g) u^2 + h) / (1 + x), with e to h cubics in x
// (rows 0 to 3, lowest power first).
inline constexpr f32 FBIK_SLERP_CUBICS[4][4] = {{-0.004354103f, 0.014189627f, -0.015671898f, 0.0058487062f},
                                                {0.07949824f, -0.1730437f, 0.10792796f, -0.014393978f},
                                                {-0.6461396f, 0.5945658f, 0.08610324f, -0.03465123f},
                                                {1.5709944f, 0.56429297f, -0.17836577f, 0.043199494f}};
// The cubic c at x by its even and odd parts, x2 = x^2 known before x: x
// then waits on one product and one sum.
template <class T>
inline T fbikCubicAt(const f32 c[4], const T& x, const T& x2) {
    return (c[0] + c[2] * x2) + x * (c[1] + c[3] * x2);
}
// The weight of a fraction u from the cubics p at x, with inverse = 1 / (1 + x).
template <class T>
inline T fbikSlerpWeight(const T p[4], const T& u, const T& inverse) {
    const T u2 = u * u;
    return ((p[0] * u2 + p[1]) * (u2 * u2) + (p[2] * u2 + p[3])) * (u * inverse);
}

// Four fractions for fbikSlerpsAlong, one to a lane, put there once for
// fractions that many quaternions take in turn. For q on the side of a
// positive w (w = x): `along` the coefficients of q's weight, `whole` those
// of the result's w, x q's weight plus the identity's, each polynomial in x
// times (1 + x). A lane whose `use` is clear has the coefficients of
// (0, (1 + x) / (1 + x)): the identity, its w within a rounding of 1.
struct FbikSlerpLanes {
    FbikLanes along[4], whole[5];
};
FbikSlerpLanes fbikSlerpLanes(const f32 t[4], const bool use[4]);
// Turns (a u, b) about one axis u, one to a lane; g is |u|^2 a, carried so
// that a product of two waits on one product and one sum.
struct FbikAxialLanes {
    FbikLanes a, b, g;
};
// Each lane's fraction of the way from the identity to (u, x) with x >= 0
// as (a u, b): the weights' polynomials in x are taken once for all lanes,
// the division by (1 + x) beside them. uu is |u|^2.
[[gnu::always_inline]] inline FbikAxialLanes fbikSlerpsAlong(f32 x, f32 uu, const FbikSlerpLanes& t) {
    const f32 x2 = x * x, inverse = 1.0f / (1.0f + x);
    const FbikLanes a = ((t.along[0] + t.along[1] * x) + x2 * (t.along[2] + t.along[3] * x)) * inverse;
    const FbikLanes b =
        ((t.whole[0] + t.whole[1] * x) + x2 * ((t.whole[2] + t.whole[3] * x) + t.whole[4] * x2)) * inverse;
    return {a, b, a * uu};
}
// p q for turns about one axis, in each lane; such turns commute.
[[gnu::always_inline]] inline FbikAxialLanes fbikAxialProduct(const FbikAxialLanes& p, const FbikAxialLanes& q) {
    return {p.b * q.a + p.a * q.b, p.b * q.b - p.g * q.a, p.b * q.g + p.g * q.b};
}
// |(a u, b)|^2 in each lane.
inline FbikLanes fbikAxialNorms(const FbikAxialLanes& q) { return q.g * q.a + q.b * q.b; }
// The shortest-arc rotation turning the direction of `from` into that of
// `to`, taken a fraction t of the way; the identity when either is zero or
// not finite.
KxQuaternion fbikQuaternionBetween(const KxVector3& from, const KxVector3& to, f32 t);
// pivot + (point - pivot) turned by q (normalised first); w 0.
KxVector3 fbikRotateAboutPivot(const KxVector3& point, const KxVector3& pivot, const KxQuaternion& q);

// Four of fbikQuaternionBetween's pairs of turns, one to a lane: the
// directions and the two fractions of each.
struct FbikArcLanes {
    FbikPointLanes from, to;
    FbikLanes t0, t1;
};
// out[0] the turns by t0, out[1] by t1, lane by lane as fbikQuaternionBetween
// takes them: the unit directions, their arc (the half-turn case by the
// scalar form), then the two slerps from the identity. Inline even in a
// solver step: the lanes then stay in registers on both sides.
[[gnu::always_inline]] inline void fbikArcLanes(const FbikArcLanes& in, FbikQuatLanes out[2]) {
    const FbikPointLanes &f = in.from, &t = in.to;
    // With L = |f| |t| and m = L + f . t, the half angle's cosine is
    // sqrt(m / 2L) and the arc (f x t, m) / sqrt(2 m L): one root of the
    // squared lengths' product, then one root and one division, with
    // x^2 = m / 2L taken beside them.
    const FbikLanes ff = f.x * f.x + f.y * f.y + f.z * f.z, tt = t.x * t.x + t.y * t.y + t.z * t.z;
    const FbikLanes lengths = fbikSqrt(ff * tt), dot = f.x * t.x + f.y * t.y + f.z * t.z;
    const FbikLanes m = lengths + dot, twice = lengths + lengths;
    const FbikLanes scale = 1.0f / fbikSqrt(m * twice);
    FbikQuatLanes arc{(f.y * t.z - f.z * t.y) * scale, (f.z * t.x - f.x * t.z) * scale,
                      (f.x * t.y - f.y * t.x) * scale, m * scale};
    FbikLanes x2 = m / twice;
    // The comparisons are taken in lanes with the scalar tests' outcomes (a
    // NaN fails each); only a half turn goes lane by lane. The cosine
    // f . t / L is at least CHAIN_ANTIPARALLEL where m >= (1 + that) L.
    const FbikLanes one{1.0f, 1.0f, 1.0f, 1.0f};
    const FbikLaneMask halfTurn = ~(m >= lengths * (1.0f + CHAIN_ANTIPARALLEL));
    if ((halfTurn[0] | halfTurn[1] | halfTurn[2] | halfTurn[3]) != 0) {
        for (u32 k = 0; k < 4; ++k) {
            if (halfTurn[k] == 0) continue;
            const f32 a = 1.0f / std::sqrt(ff[k]), b = 1.0f / std::sqrt(tt[k]);
            const KxQuaternion q =
                chainArcRotation({f.x[k] * a, f.y[k] * a, f.z[k] * a, 0.0f}, {t.x[k] * b, t.y[k] * b, t.z[k] * b, 0.0f});
            arc.x[k] = q.x, arc.y[k] = q.y, arc.z[k] = q.z, arc.w[k] = q.w;
            x2[k] = q.w * q.w;
        }
    }
    // The arc on the side of a positive w, x its w: a sign flip is exact.
    const FbikLaneMask flip = (FbikLaneMask)(arc.w < 0.0f) & s32(0x80000000u);
    const auto side = [&flip](const FbikLanes& v) { return (FbikLanes)((FbikLaneMask)v ^ flip); };
    const FbikLanes x = side(arc.w), inverse = 1.0f / (1.0f + x);
    // A direction of a positive, finite length is a unit vector, far above
    // CHAIN_EPSILON; a zero, infinite or NaN length fails the test.
    const FbikLaneMask usable = (ff > 0.0f) & (ff <= std::numeric_limits<f32>::max()) & (tt > 0.0f) &
                                (tt <= std::numeric_limits<f32>::max());
    // An unusable lane's weight of the arc cleared, its result's w set to 1:
    // the identity, whatever its arc holds.
    const FbikLanes ux = fbikMasked(side(arc.x), usable), uy = fbikMasked(side(arc.y), usable),
                    uz = fbikMasked(side(arc.z), usable);
    FbikLanes p[4];
    for (u32 i = 0; i < 4; ++i) p[i] = fbikCubicAt(FBIK_SLERP_CUBICS[i], x, x2);
    const FbikLanes* fractions[2] = {&in.t0, &in.t1};
    for (u32 r = 0; r < 2; ++r) {
        const FbikLanes u = *fractions[r];
        const FbikLanes wq = fbikSlerpWeight(p, u, inverse), wi = fbikSlerpWeight(p, 1.0f - u, inverse);
        const FbikLanes q = fbikMasked(wq, usable);
        out[r] = {q * ux, q * uy, q * uz, fbikSelect(usable, wq * x + wi, one)};
    }
}

// 2 / |q|^2 in each lane: the scale that stands for normalising q in
// fbikTurnScaledLanes. A zero or non-finite q gives NaN points, as
// normalising it would.
inline FbikLanes fbikTurnScales(const FbikQuatLanes& q) {
    return 2.0f / ((q.x * q.x + q.y * q.y) + (q.z * q.z + q.w * q.w));
}
// How far v moves when turned by q normalised, with scale = fbikTurnScales(q):
// q v q* / |q|^2 - v = (2 / |q|^2) (w (u x v) + u x (u x v)) for q = (u, w).
// No root and no division waits on q: the scale is taken beside the products.
inline FbikPointLanes fbikTurnShifts(const FbikQuatLanes& q, const FbikLanes& scale, const FbikPointLanes& v) {
    const FbikLanes cx = q.y * v.z - q.z * v.y, cy = q.z * v.x - q.x * v.z, cz = q.x * v.y - q.y * v.x;
    const FbikLanes tx = q.w * cx + (q.y * cz - q.z * cy), ty = q.w * cy + (q.z * cx - q.x * cz),
                    tz = q.w * cz + (q.x * cy - q.y * cx);
    return {tx * scale, ty * scale, tz * scale};
}
// A point's arm v from its pivot ready for turns about the axis u: c1 = u x v
// and c2 = u x c1, taken before the turns' weights are known.
struct FbikAxialArms {
    FbikPointLanes c1, c2;
};
inline FbikPointLanes fbikCross(const FbikPointLanes& a, const FbikPointLanes& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline FbikAxialArms fbikAxialArms(const FbikPointLanes& u, const FbikPointLanes& v) {
    const FbikPointLanes c1 = fbikCross(u, v);
    return {c1, fbikCross(u, c1)};
}
// fbikTurnShifts for q = (a u, b) with scale = 2 / |q|^2: q x v is a c1 and
// q x (q x v) is a^2 c2, so the shift is scale a (b c1 + a c2).
inline FbikPointLanes fbikAxialShifts(const FbikAxialArms& arms, const FbikAxialLanes& q, const FbikLanes& scale) {
    const FbikLanes k = q.a * scale;
    const FbikPointLanes &c1 = arms.c1, &c2 = arms.c2;
    return {k * (q.b * c1.x + q.a * c2.x), k * (q.b * c1.y + q.a * c2.y), k * (q.b * c1.z + q.a * c2.z)};
}
// v turned by q normalised, plus the pivot, with scale = fbikTurnScales(q).
inline FbikPointLanes fbikTurnScaledLanes(const FbikQuatLanes& q, const FbikLanes& scale, const FbikPointLanes& v,
                                          const FbikPointLanes& pivot) {
    const FbikPointLanes shift = fbikTurnShifts(q, scale, v);
    return {pivot.x + (v.x + shift.x), pivot.y + (v.y + shift.y), pivot.z + (v.z + shift.z)};
}
// Four points each turned about its own pivot by its own rotation (normalised
// first), lane by lane, as fbikRotateAboutPivot turns one: v is the point
// less the pivot.
inline FbikPointLanes fbikTurnLanes(const FbikQuatLanes& q, const FbikPointLanes& v, const FbikPointLanes& pivot) {
    return fbikTurnScaledLanes(q, fbikTurnScales(q), v, pivot);
}

// Points each turned about its own pivot by its own rotation, gathered and
// then taken four at a time; every result is fbikRotateAboutPivot's to the
// bit. Nothing is cleared up front, as a solver step makes one each step.
class FbikTurnBatch {
public:
    static constexpr u32 CAPACITY = 12;

    // The job's number for result(); at most CAPACITY jobs.
    u32 add(const KxQuaternion& q, const KxVector3& point, const KxVector3& pivot) {
        place(mCount, q, point, pivot);
        return mCount++;
    }
    u32 size() const { return mCount; }
    void run();
    KxVector3 result(u32 job) const {
        const Group& g = mGroup[job / 4];
        const u32 k = job % 4;
        return {g.px[k], g.py[k], g.pz[k], 0.0f};
    }

private:
    // Inline with add() and result(): each job is a few lane stores or loads.
    void place(u32 job, const KxQuaternion& q, const KxVector3& point, const KxVector3& pivot) {
        Group& g = mGroup[job / 4];
        const u32 k = job % 4;
        g.qx[k] = q.x, g.qy[k] = q.y, g.qz[k] = q.z, g.qw[k] = q.w;
        g.vx[k] = point.x - pivot.x, g.vy[k] = point.y - pivot.y, g.vz[k] = point.z - pivot.z;
        g.px[k] = pivot.x, g.py[k] = pivot.y, g.pz[k] = pivot.z;
    }

    // Four jobs, one in each lane: the rotation, the point from the pivot
    // and the pivot, which run() replaces by the turned point.
    struct Group {
        FbikLanes qx, qy, qz, qw, vx, vy, vz, px, py, pz;
    };
    Group mGroup[CAPACITY / 4];
    u32 mCount = 0;
};
// Pairs of fbikQuaternionBetween's turns, a pair sharing its directions,
// gathered and then taken four pairs at a time; every result is
// fbikQuaternionBetween's to the bit.
class FbikArcBatch {
public:
    static constexpr u32 CAPACITY = 8;

    // The job's number for result(); at most CAPACITY jobs.
    u32 add(const KxVector3& from, const KxVector3& to, f32 t0, f32 t1) {
        place(mCount, from, to, t0, t1);
        return mCount++;
    }
    u32 size() const { return mCount; }
    void run();
    // The turn by fraction t0 (which 0) or t1 (which 1).
    KxQuaternion result(u32 job, u32 which) const {
        const FbikQuatLanes& q = mGroup[job / 4].out[which];
        const u32 k = job % 4;
        return {q.x[k], q.y[k], q.z[k], q.w[k]};
    }

private:
    // Four jobs, one in each lane: the directions, the fractions and the turns.
    struct Group {
        FbikLanes fx, fy, fz, tx, ty, tz, t0, t1;
        FbikQuatLanes out[2];
    };
    void place(u32 job, const KxVector3& from, const KxVector3& to, f32 t0, f32 t1) {
        Group& g = mGroup[job / 4];
        const u32 k = job % 4;
        g.fx[k] = from.x, g.fy[k] = from.y, g.fz[k] = from.z;
        g.tx[k] = to.x, g.ty[k] = to.y, g.tz[k] = to.z;
        g.t0[k] = t0, g.t1[k] = t1;
    }
    static void runGroup(Group& g);

    Group mGroup[CAPACITY / 4];
    u32 mCount = 0;
};

// Running products of rotations, four to a group of lanes: each step's
// turns multiply in from the left, total = turn x total as
// nMotionMath::multiply gives it, to the bit. All start at the identity.
class FbikTurnTotals {
public:
    static constexpr u32 CAPACITY = 12;

    FbikTurnTotals();
    // The turn that the next multiplyIn() puts on total `slot`.
    void stage(u32 slot, const KxQuaternion& turn) {
        FbikQuatLanes& g = mTurn[slot / 4];
        const u32 k = slot % 4;
        g.x[k] = turn.x, g.y[k] = turn.y, g.z[k] = turn.z, g.w[k] = turn.w;
    }
    // Every total takes its staged turn.
    void multiplyIn() {
        for (u32 i = 0; i < CAPACITY / 4; ++i) multiplyIn(i, mTurn[i]);
    }
    // Totals 4 group to 4 group + 3 take these turns, one to a lane, and
    // not the staged ones.
    void multiplyIn(u32 group, const FbikQuatLanes& turns) { mTotal[group] = fbikHamilton(turns, mTotal[group]); }
    KxQuaternion total(u32 slot) const {
        const FbikQuatLanes& g = mTotal[slot / 4];
        const u32 k = slot % 4;
        return {g.x[k], g.y[k], g.z[k], g.w[k]};
    }

private:
    FbikQuatLanes mTurn[CAPACITY / 4];
    FbikQuatLanes mTotal[CAPACITY / 4];
};

// Lane r the four-component length of row r of m, the squares summed in
// pairs ((x x + y y) + (z z + w w)): the squares transposed, so that one sum
// and one root serve all four rows, two additions deep instead of three,
// since the matrix constraint waits on the lengths of each joint in turn.
// Inline: every row normalisation and scaled copy of a frame takes it, in
// files built without errno, where the roots are taken lane-wise.
inline FbikLanes fbikRowLengths(const KxMatrix44& m) {
    FbikLanes r[4];
    for (u32 k = 0; k < 4; ++k) std::memcpy(&r[k], m.m[k], sizeof r[k]);
    FbikLanes t[4];
    fbikTranspose(r[0] * r[0], r[1] * r[1], r[2] * r[2], r[3] * r[3], t);
    return fbikSqrt((t[0] + t[1]) + (t[2] + t[3]));
}

// The rotation matrix turning a toward b by the fraction t of their angle;
// the identity for a zero direction or directions parallel within 0.001.
KxMatrix44 fbikRotationBetween(const KxVector3& a, const KxVector3& b, f32 t);

// fbikRotationBetween(a, b, 1), the whole turn: the half angle's cosine and
// sine come from the directions' cosine d as the roots of (1 + d) / 2 and
// (1 - d) / 2, with no acos, sin and cos in between.
KxMatrix44 fbikWholeTurnBetween(const KxVector3& a, const KxVector3& b);
