#pragma once
// The rotation routines that the joint records and the particle matrices
// share: Euler angles of a quaternion in a rotation order, the shortest-arc
// rotation between an axis and a direction, and the quaternion's matrix.
#include "core/math/KxMatrix44.h"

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
