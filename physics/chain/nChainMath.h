#pragma once
// Small matrix and rotation helpers of the chain step: row vectors, A x B
// applies A first, rows 0-2 the axes and row 3 the translation.
#include <cmath>
#include <cstring>

#include "app/unit/uCoordRotation.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

namespace nChain {

inline constexpr f32 EPSILON = 1.1920929e-7f;
inline constexpr f32 PI = 3.1415927f;
inline constexpr f32 HALF_PI = 1.5707964f;

inline KxVector3 row(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }
inline KxVector3 position(const KxMatrix44& m) { return row(m, 3); }
inline f32 rowLength4(const KxMatrix44& m, int r) {
    return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2] + m.m[r][3] * m.m[r][3]);
}
inline void setPosition(KxMatrix44& m, const KxVector3& p) {
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    m.m[3][3] = 1.0f;
}
// A direction in the frame of m's rotation rows, in world space.
inline KxVector3 rotate(const KxVector3& v, const KxMatrix44& m) {
    return row(m, 0) * v.x + row(m, 1) * v.y + row(m, 2) * v.z;
}
// A point through the whole matrix (w taken as 1).
inline KxVector3 transformPoint(const KxVector3& p, const KxMatrix44& m) { return rotate(p, m) + position(m); }
// The matrix with its rotation rows only (translation zero, last element 1).
inline KxMatrix44 rotationPart(const KxMatrix44& m) {
    KxMatrix44 r = m;
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
    r.m[3][3] = 1.0f;
    return r;
}
inline KxVector3 lerp(const KxVector3& a, const KxVector3& b, f32 t) { return a + (b - a) * t; }

// The general inverse; the identity when the determinant is 0.
KxMatrix44 inverse(const KxMatrix44& m);
// The shortest-arc rotation from unit a to unit b; near-opposite vectors
// turn half a revolution about an axis across a. Inline, as rotateRows: the
// chain kernels call them once a segment, the quaternion kept in registers.
KxQuaternion shortestArcOpposite(const KxVector3& a);
inline KxQuaternion shortestArc(const KxVector3& a, const KxVector3& b) {
    const f32 c = a.dot(b);
    if (!(c >= -0.999f)) return shortestArcOpposite(a);
    const f32 s = std::sqrt(2.0f * c + 2.0f);
    const KxVector3 axis = a.cross(b) * (1.0f / s);
    return {axis.x, axis.y, axis.z, s * 0.5f};
}
// Rows and quaternions (x, y, z, w) in lanes; the rows' fourth lanes are not read.
using Lanes = f32 __attribute__((vector_size(16)));
// As KxVector3::cross: y * z' - z * y', z * x' - x * z', x * y' - y * x'.
inline Lanes crossLanes(const Lanes& a, const Lanes& d) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(d, d, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(d, d, 1, 2, 0, 3);
}
// The shortest arc from unit a to the direction of the segment d of the
// given length, d not made unit first, as the unnormalised quaternion
// (a x d, length + a.d) and the factor its rotation rows take for the doubled
// products: 2 over its squared norm 2 length (length + a.d). A frame turned
// by it waits on the length's root and one division, not on a unit
// quaternion's second root. Near-opposite directions give shortestArcOpposite
// (unit, factor 2).
struct ArcLanes {
    Lanes mQuat;
    f32 mTwiceOverNorm;
};
inline ArcLanes arcAlongLanes(const Lanes& a, const Lanes& d, f32 length) {
    const Lanes products = a * d;
    const f32 along = products[0] + products[1] + products[2];
    ArcLanes arc{{}, 2.0f};
    if (!(along >= -0.999f * length)) {
        const KxQuaternion opposite = shortestArcOpposite(KxVector3{a[0], a[1], a[2], 0.0f});
        std::memcpy(&arc.mQuat, &opposite, sizeof arc.mQuat);
        return arc;
    }
    const f32 w = length + along;
    arc.mQuat = crossLanes(a, d);
    arc.mQuat[3] = w;
    arc.mTwiceOverNorm = 1.0f / (length * w);
    return arc;
}
// The arc's unit quaternion.
inline Lanes unitArcLanes(const ArcLanes& arc) {
    const f32 scale = std::sqrt(0.5f * arc.mTwiceOverNorm);
    return arc.mQuat * Lanes{scale, scale, scale, scale};
}
// From a toward b by t; b's sign follows a, linear weights when nearly equal.
KxQuaternion slerp(const KxQuaternion& a, const KxQuaternion& b, f32 t);
// The quaternion of m's rotation rows by the trace method, rows as they are;
// roots of rounding negatives are 0 and a degenerate block gives the identity.
KxQuaternion quaternionOfRotation(const KxMatrix44& m);
// The rows rotated by q (the row vectors times its matrix), w kept.
inline void rotateRowsLanes(KxMatrix44& m, const Lanes& v, int rows);
inline void rotateRows(KxMatrix44& m, const KxQuaternion& q, int rows) {
    Lanes v;
    std::memcpy(&v, &q, sizeof v);
    rotateRowsLanes(m, v, rows);
}
// The rotation rows of the quaternion x, y, z, w in lanes, as kxRotationRows
// makes them: each entry takes the same products, sum or difference, doubling
// and 1 - t as the scalar form (fourth lanes unused).
struct RotationLanes {
    Lanes r0, r1, r2;
};
inline RotationLanes rotationLanes(const Lanes& v) {
    const Lanes squares = v * v;                                            // xx yy zz
    const Lanes pairs = v * __builtin_shufflevector(v, v, 1, 2, 0, 3);      // xy yz zx
    const Lanes turns = __builtin_shufflevector(v, v, 3, 3, 3, 3) * __builtin_shufflevector(v, v, 2, 0, 1, 3);  // wz wx wy
    const Lanes diagonal = 1.0f - (__builtin_shufflevector(squares, squares, 1, 0, 0, 3) +
                                   __builtin_shufflevector(squares, squares, 2, 2, 1, 3)) * 2.0f;
    const Lanes sums = (pairs + turns) * 2.0f;         // r01 r12 r20
    const Lanes differences = (pairs - turns) * 2.0f;  // r10 r21 r02
    return {__builtin_shufflevector(__builtin_shufflevector(diagonal, sums, 0, 0, 4, 4), differences, 0, 2, 6, 6),
            __builtin_shufflevector(__builtin_shufflevector(differences, diagonal, 0, 0, 5, 5), sums, 0, 2, 5, 5),
            __builtin_shufflevector(__builtin_shufflevector(sums, differences, 2, 2, 5, 5), diagonal, 0, 2, 6, 6)};
}
// The rotation of an arc as the identity plus mTwice times the rows p: the
// products of its quaternion do not wait on the division of its factor, and a
// row turned by it takes the factor once, at the end (fourth lanes unused).
struct ArcTurnLanes {
    Lanes p0, p1, p2;
    Lanes mTwice;
};
inline ArcTurnLanes arcTurnLanes(const ArcLanes& arc) {
    const Lanes v = arc.mQuat;
    const Lanes squares = v * v;                                            // xx yy zz
    const Lanes pairs = v * __builtin_shufflevector(v, v, 1, 2, 0, 3);      // xy yz zx
    const Lanes turns = __builtin_shufflevector(v, v, 3, 3, 3, 3) * __builtin_shufflevector(v, v, 2, 0, 1, 3);  // wz wx wy
    const Lanes diagonal = -(__builtin_shufflevector(squares, squares, 1, 0, 0, 3) +
                             __builtin_shufflevector(squares, squares, 2, 2, 1, 3));
    const Lanes sums = pairs + turns;         // p01 p12 p20
    const Lanes differences = pairs - turns;  // p10 p21 p02
    const f32 t = arc.mTwiceOverNorm;
    return {__builtin_shufflevector(__builtin_shufflevector(diagonal, sums, 0, 0, 4, 4), differences, 0, 2, 6, 6),
            __builtin_shufflevector(__builtin_shufflevector(differences, diagonal, 0, 0, 5, 5), sums, 0, 2, 5, 5),
            __builtin_shufflevector(__builtin_shufflevector(sums, differences, 2, 2, 5, 5), diagonal, 0, 2, 6, 6),
            Lanes{t, t, t, t}};
}
// Rows p0, p1 and p2 times the row's x, y and z, summed lane by lane in that
// order (as rotate sums them).
inline Lanes rowsTimes(const Lanes& p0, const Lanes& p1, const Lanes& p2, const Lanes& row) {
    return p0 * __builtin_shufflevector(row, row, 0, 0, 0, 0) + p1 * __builtin_shufflevector(row, row, 1, 1, 1, 1) +
           p2 * __builtin_shufflevector(row, row, 2, 2, 2, 2);
}
// x, y and z of out with the fourth lane of row: two logic operations, not a
// lane's shuffles in and out.
inline Lanes withFourthLaneOf(const Lanes& out, const Lanes& row) {
    using LaneBits = s32 __attribute__((vector_size(16)));
    constexpr LaneBits KEEP_XYZ{-1, -1, -1, 0};
    return Lanes(((LaneBits)out & KEEP_XYZ) | ((LaneBits)row & ~KEEP_XYZ));
}
// One row turned by the rotation, its fourth lane kept.
inline Lanes rotatedRow(const RotationLanes& r, const Lanes& row) {
    return withFourthLaneOf(rowsTimes(r.r0, r.r1, r.r2, row), row);
}
// One row turned by the arc's rotation, its fourth lane left as the sums make
// it: for a row whose fourth lane nothing reads, three operations fewer.
inline Lanes turnedRowXYZ(const ArcTurnLanes& r, const Lanes& row) {
    return row + rowsTimes(r.p0, r.p1, r.p2, row) * r.mTwice;
}
// One row turned by the arc's rotation, its fourth lane kept.
inline Lanes turnedRow(const ArcTurnLanes& r, const Lanes& row) { return withFourthLaneOf(turnedRowXYZ(r, row), row); }
// rotateRows with the quaternion x, y, z, w in lanes.
inline void rotateRowsLanes(KxMatrix44& m, const Lanes& v, int rows) {
    const RotationLanes r = rotationLanes(v);
    for (int i = 0; i < rows; ++i) {
        Lanes row;
        std::memcpy(&row, m.m[i], sizeof row);
        const Lanes out = rotatedRow(r, row);
        std::memcpy(m.m[i], &out, sizeof out);
    }
}
// Rows 0-2 divided by their lengths where those are at least EPSILON.
void normalizeRows3(KxMatrix44& m);
// The quaternion of m's rotation rows, each divided by its length.
KxQuaternion rotationOfRows(const KxMatrix44& m);

}  // namespace nChain
