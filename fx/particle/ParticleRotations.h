#pragma once
// The rotation routines that the joint records and the particle matrices
// share: Euler angles of a quaternion in a rotation order, the shortest-arc
// rotation between an axis and a direction, the quaternion's matrix, and
// the table sine and the row turn the placement and orbit steps use.
#include "core/math/KxMatrix44.h"
#include "core/math/KxSinTable.h"

// Sine and cosine of an angle in turns, from the shared sine table.
inline f32 particleTableSin(f32 turns) { return kxSinTable[kxSinTableIndex(turns)]; }
inline f32 particleTableCos(f32 turns) {
    return kxSinTable[(kxSinTableIndex(turns) + KX_SIN_TABLE_SIZE / 4) & (KX_SIN_TABLE_SIZE - 1)];
}
// v × rows 0-2 of m (w 0): a direction turned, never moved.
inline KxVector3 particleRowsRotate(const KxVector3& v, const KxMatrix44& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f};
}

// Euler angles (w 0) of the row-vector rotation of q (not normalised) in
// rotation order 0-5; (0, 0, 0) for any other order.
KxVector3& effectQuaternionToEuler(KxVector3& out, const KxQuaternion& q, u32 order);
// The shortest rotation taking unit axis a onto direction d (not
// normalised); nearly opposite vectors (dot below -0.999) give a half turn
// about a × h, h the first coordinate axis a barely has.
KxQuaternion effectShortestArc(const KxVector3& a, const KxVector3& d);
// Rows 0-2 of the row-vector rotation of q; row 3 and column 3 zero.
KxMatrix44 effectQuaternionRows(const KxQuaternion& q);
// The quaternion of rows 0-2 (trace method, then the largest diagonal).
KxQuaternion effectRowsToQuaternion(const KxMatrix44& m);
