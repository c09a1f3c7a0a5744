#pragma once
// The row-vector helpers the IK unit's solve, limits and joint children
// share: axis codes, rigid inverses, guarded row normalisation and the
// rotation of an unnormalised quaternion, on whole rows where they can.
#include <cmath>
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "model/animated/uModel.h"

namespace nCnsIK {

inline constexpr f32 EPSILON = 1.1920929e-7f;
inline constexpr f32 DEG_TO_RAD = 0.017453292f;

inline KxVector3 row(const KxMatrix44& m, u32 r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }
inline KxVector4 row4(const KxMatrix44& m, u32 r) { return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}; }
// A joint's world translation (w 0).
inline KxVector3 jointPosition(const uModel::Joint* joint) { return row(joint->mWorldMatrix, 3); }
inline KxVector4 position(const KxVector3& v) { return {v.x, v.y, v.z, 1.0f}; }
inline KxVector3 withoutW(const KxVector3& v) { return {v.x, v.y, v.z, 0.0f}; }
inline KxVector3 vec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

inline bool isAxisCode(s32 code) { return code >= 0 && code < 6; }
// The row an axis code names (negated for codes 3-5); zero for other codes.
inline KxVector3 axisOf(const KxMatrix44& m, s32 code) {
    if (!isAxisCode(code)) return {};
    const KxVector3 r = row(m, u32(code % 3));
    return code >= 3 ? -r : r;
}

// A matrix row in four lanes. Every lane takes the same operations in the
// same order as the scalar forms, so the results are the same to the bit;
// whole rows are loaded and stored at once, which keeps the chain's matrices
// out of partial stores that a following row load would wait for.
using Lanes = f32 __attribute__((vector_size(16)));

inline Lanes lanesOf(const KxMatrix44& m, u32 r) {
    Lanes v;
    std::memcpy(&v, m.m[r], sizeof v);
    return v;
}
inline void storeLanes(KxMatrix44& m, u32 r, const Lanes& v) { std::memcpy(m.m[r], &v, sizeof v); }
inline Lanes splat(f32 s) { return Lanes{s, s, s, s}; }
// Lane k of a row already in a register, in every lane: one shuffle, no reload from memory.
// Shuffled as integers, which leaves the source in place (no copy of it
// first) and moves the bits unchanged.
using LaneWords = s32 __attribute__((vector_size(16)));
template <int k>
inline Lanes lane(const Lanes& v) {
    const LaneWords w = LaneWords(v);
    return Lanes(__builtin_shufflevector(w, w, k, k, k, k));
}
// The row a[r] times b as product sums it.
inline Lanes rowTimes(const Lanes& e, const Lanes& b0, const Lanes& b1, const Lanes& b2, const Lanes& b3) {
    return lane<0>(e) * b0 + lane<1>(e) * b1 + lane<2>(e) * b2 + lane<3>(e) * b3;
}
inline void setRow(KxMatrix44& m, u32 r, const KxVector3& v, f32 w = 0.0f) {
    storeLanes(m, r, Lanes{v.x, v.y, v.z, w});
}
// ((x*x + y*y) + z*z) + w*w, as KxVector4::dot sums it.
inline f32 lengthOf(const Lanes& v) {
    const Lanes q = v * v;
    return std::sqrt(q[0] + lane<1>(q)[0] + lane<2>(q)[0] + lane<3>(q)[0]);
}

// a * b as operator* sums it (each element a[r][0] b[0][c] + ... + a[r][3] b[3][c]
// from the left), a row at a time and inline: the chain takes some fifteen a leg.
inline KxMatrix44 product(const KxMatrix44& a, const KxMatrix44& b) {
    const Lanes b0 = lanesOf(b, 0), b1 = lanesOf(b, 1), b2 = lanesOf(b, 2), b3 = lanesOf(b, 3);
    KxMatrix44 out;
    for (u32 r = 0; r < 4; ++r) storeLanes(out, r, rowTimes(lanesOf(a, r), b0, b1, b2, b3));
    return out;
}

// a * b as product sums it, with a's rows given.
inline KxMatrix44 productOfRows(const Lanes& a0, const Lanes& a1, const Lanes& a2, const Lanes& a3,
                               const KxMatrix44& b) {
    const Lanes b0 = lanesOf(b, 0), b1 = lanesOf(b, 1), b2 = lanesOf(b, 2), b3 = lanesOf(b, 3);
    KxMatrix44 out;
    storeLanes(out, 0, rowTimes(a0, b0, b1, b2, b3));
    storeLanes(out, 1, rowTimes(a1, b0, b1, b2, b3));
    storeLanes(out, 2, rowTimes(a2, b0, b1, b2, b3));
    storeLanes(out, 3, rowTimes(a3, b0, b1, b2, b3));
    return out;
}

inline f32 rowLength4(const KxMatrix44& m, u32 r) { return lengthOf(lanesOf(m, r)); }
inline void divideRow(KxMatrix44& m, u32 r, f32 length) { storeLanes(m, r, lanesOf(m, r) / splat(length)); }
// Rows 0-2 divided by the given four-component lengths unless those are below EPSILON.
inline void normalizeRows(KxMatrix44& m, const f32 (&lengths)[3]) {
    for (u32 r = 0; r < 3; ++r) {
        if (!(lengths[r] < EPSILON)) divideRow(m, r, lengths[r]);
    }
}
inline void normalizeRows(KxMatrix44& m) {
    const f32 lengths[3] = {rowLength4(m, 0), rowLength4(m, 1), rowLength4(m, 2)};
    normalizeRows(m, lengths);
}
// The four columns of rows 0-2 of m, fourth values 0: the transpose by
// shuffles (moves only, no arithmetic).
struct RowColumns {
    Lanes mColumn[4];
};
inline RowColumns columnsOfRows(const KxMatrix44& m) {
    const Lanes r0 = lanesOf(m, 0), r1 = lanesOf(m, 1), r2 = lanesOf(m, 2);
    const Lanes zero = splat(0.0f);
    const Lanes low01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const Lanes low2 = __builtin_shufflevector(r2, zero, 0, 4, 1, 5);
    const Lanes high01 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const Lanes high2 = __builtin_shufflevector(r2, zero, 2, 6, 3, 7);
    return {{__builtin_shufflevector(low01, low2, 0, 1, 4, 5), __builtin_shufflevector(low01, low2, 2, 3, 6, 7),
             __builtin_shufflevector(high01, high2, 0, 1, 4, 5), __builtin_shufflevector(high01, high2, 2, 3, 6, 7)}};
}
// Transposed 3x3 block, translation -T . rows.
inline KxMatrix44 rigidInverse(const KxMatrix44& m) {
    const Lanes t = lanesOf(m, 3);
    const RowColumns columns = columnsOfRows(m);
    const Lanes c0 = columns.mColumn[0], c1 = columns.mColumn[1], c2 = columns.mColumn[2];
    Lanes translation = -(lane<0>(t) * c0 + lane<1>(t) * c1 + lane<2>(t) * c2);
    translation[3] = 1.0f;
    KxMatrix44 out;
    storeLanes(out, 0, c0);
    storeLanes(out, 1, c1);
    storeLanes(out, 2, c2);
    storeLanes(out, 3, translation);
    return out;
}
// One row of the rotation of the quaternion q (lanes x, y, z, w): lane k is
// a1[k] * a2[k] + sign[k] * b1[k] * b2[k], doubled, and taken from 1 in the
// diagonal lane; the fourth value 0. The operands keep the scalar form's
// order, and a + b * -1 is a - b to the bit (a NaN passes unchanged either
// way), so every element is the one the scalar form computes.
template <int a0, int a1, int a2, int b0, int b1, int b2, int c0, int c1, int c2, int d0, int d1, int d2, int diagonal>
inline Lanes rotationRow(const LaneWords& q, const Lanes& sign) {
    const Lanes a = Lanes(__builtin_shufflevector(q, q, a0, a1, a2, 3)) * Lanes(__builtin_shufflevector(q, q, b0, b1, b2, 3));
    const Lanes b = Lanes(__builtin_shufflevector(q, q, c0, c1, c2, 3)) * Lanes(__builtin_shufflevector(q, q, d0, d1, d2, 3));
    const Lanes doubled = splat(2.0f) * (a + b * sign);
    const LaneWords fromOne = LaneWords(splat(1.0f) - doubled);
    const LaneWords onDiagonal{diagonal == 0 ? -1 : 0, diagonal == 1 ? -1 : 0, diagonal == 2 ? -1 : 0, 0};
    const LaneWords offDiagonal{diagonal == 0 ? 0 : -1, diagonal == 1 ? 0 : -1, diagonal == 2 ? 0 : -1, 0};
    return Lanes((fromOne & onDiagonal) | (LaneWords(doubled) & offDiagonal));
}
// Rows 0-2 of the rotation of q (fourth values 0) as lanes, as the joint's
// local matrix builds them: row 0 is 1 - 2(yy + zz), 2(xy + wz), 2(xz - wy),
// row 1 2(xy - wz), 1 - 2(xx + zz), 2(yz + wx), row 2 2(xz + wy), 2(yz - wx), 1 - 2(xx + yy).
inline void localRotation(const KxQuaternion& q, Lanes (&rows)[3]) {
    LaneWords v;
    std::memcpy(&v, &q, sizeof v);
    rows[0] = rotationRow<1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 0>(v, Lanes{1.0f, 1.0f, -1.0f, 1.0f});
    rows[1] = rotationRow<0, 0, 1, 1, 0, 2, 3, 2, 3, 2, 2, 0, 1>(v, Lanes{-1.0f, 1.0f, 1.0f, 1.0f});
    rows[2] = rotationRow<0, 1, 0, 2, 2, 0, 3, 3, 1, 1, 0, 1, 2>(v, Lanes{1.0f, -1.0f, 1.0f, 1.0f});
}
// The same rows written into m (row 3 stays).
inline void writeRotation(KxMatrix44& m, const KxQuaternion& q) {
    Lanes rows[3];
    localRotation(q, rows);
    for (u32 r = 0; r < 3; ++r) storeLanes(m, r, rows[r]);
}
inline f32 dot(const KxQuaternion& a, const KxQuaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline KxQuaternion combine(const KxQuaternion& a, f32 wa, const KxQuaternion& b, f32 wb) {
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}
// A square root that takes 0 for values rounding made negative.
inline f32 safeSqrt(f32 v) { return v > 0.0f ? std::sqrt(v) : 0.0f; }
// Clamped to [-1, 1]; a quotient that is not a number becomes 1. Past the
// NaN test the comparisons give what fmin and fmax give, without the calls.
inline f32 clampCosine(f32 v) {
    if (std::isnan(v)) return 1.0f;
    const f32 upper = v < 1.0f ? v : 1.0f;
    return upper > -1.0f ? upper : -1.0f;
}
// fmax(v, 0) for a v that arithmetic produced (so never a signalling NaN):
// a NaN gives 0 and -0 gives +0, as fmax does.
inline f32 atLeastZero(f32 v) { return v > 0.0f ? v : 0.0f; }
// The parent joint's world matrix, or the model's own for a joint under the model root.
inline KxMatrix44 parentWorldOf(const uModel::Joint* joint, uModel* model) {
    const uModel::Joint* parent = joint->getParent();
    return parent != nullptr ? parent->mWorldMatrix : *model->getJointMatrix(-1);
}
// v - v is 0 for every finite v and NaN for infinities and NaNs, which the
// sum then keeps.
inline bool isFinite(const KxMatrix44& m) {
    Lanes sum = splat(0.0f);
    for (u32 r = 0; r < 4; ++r) {
        const Lanes v = lanesOf(m, r);
        sum += v - v;
    }
    return sum[0] == 0.0f && sum[1] == 0.0f && sum[2] == 0.0f && sum[3] == 0.0f;
}

}  // namespace nCnsIK
