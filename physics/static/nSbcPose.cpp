#include "physics/static/nSbcPose.h"

#include "app/unit/uCoord.h"

namespace nSbcPose {

KxMatrix44 rotationOf(const KxQuaternion& rotation) { return uCoord::rotationOf(rotation); }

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
