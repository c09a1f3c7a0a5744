#include "physics/static/nSbcPose.h"

#include <cmath>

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

bool differs(f32 a, f32 b) { return std::fabs(a - b) > TOLERANCE; }

bool moved(const KxVector3& from, const KxVector3& to) {
    return differs(from.x, to.x) || differs(from.y, to.y) || differs(from.z, to.z);
}

bool turned(const KxQuaternion& from, const KxQuaternion& to) {
    return differs(from.x, to.x) || differs(from.y, to.y) || differs(from.z, to.z) || differs(from.w, to.w);
}

bool isOrigin(const KxVector3& p, const KxQuaternion& q) {
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

bool sameMatrix(const KxMatrix44& a, const KxMatrix44& b) {
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            if (differs(a.m[r][c], b.m[r][c])) return false;
        }
    }
    return true;
}

bool isIdentity(const KxMatrix44& m) {
    const KxMatrix44 identity = KxMatrix44::identity();
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            if (m.m[r][c] != identity.m[r][c]) return false;
        }
    }
    return true;
}

}  // namespace nSbcPose
