#include "physics/static/nSbcPose.h"

namespace nSbcPose {

KxMatrix44 rotationOf(const KxQuaternion& q) {
    KxMatrix44 m = KxMatrix44::identity();
    const f32 xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const f32 xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const f32 wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m.m[0][0] = 1.0f - 2.0f * (yy + zz);
    m.m[0][1] = 2.0f * (xy + wz);
    m.m[0][2] = 2.0f * (xz - wy);
    m.m[1][0] = 2.0f * (xy - wz);
    m.m[1][1] = 1.0f - 2.0f * (xx + zz);
    m.m[1][2] = 2.0f * (yz + wx);
    m.m[2][0] = 2.0f * (xz + wy);
    m.m[2][1] = 2.0f * (yz - wx);
    m.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return m;
}

KxMatrix44 of(const KxVector3& position, const KxQuaternion& rotation) {
    KxMatrix44 m = rotationOf(rotation);
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

KxVector3 rotated(const KxVector3& v, const KxMatrix44& pose) {
    auto column = [&](u32 c) { return v.x * pose.m[0][c] + v.y * pose.m[1][c] + v.z * pose.m[2][c]; };
    return {column(0), column(1), column(2), 0.0f};
}

}  // namespace nSbcPose
