#pragma once
// The rotation rows of a unit quaternion, in line: what uCoord::rotationOf
// puts in its matrix, for loops that turn many frames a step.
#include "core/math/KxVector.h"

inline void kxRotationRows(const KxQuaternion& q, f32 r[3][3]) {
    r[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    r[0][1] = 2.0f * (q.x * q.y + q.w * q.z);
    r[0][2] = 2.0f * (q.x * q.z - q.w * q.y);
    r[1][0] = 2.0f * (q.x * q.y - q.w * q.z);
    r[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    r[1][2] = 2.0f * (q.y * q.z + q.w * q.x);
    r[2][0] = 2.0f * (q.x * q.z + q.w * q.y);
    r[2][1] = 2.0f * (q.y * q.z - q.w * q.x);
    r[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
}
