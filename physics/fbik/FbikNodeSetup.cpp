#include "physics/fbik/FbikNodeSetup.h"

#include "physics/constraint/uCnsIKMath.h"
#include "physics/secondary/ChainRotation.h"

KxMatrix44 fbikLookAtTarget(const KxMatrix44& head) {
    KxMatrix44 out = head;
    for (int c = 0; c < 4; ++c) out.m[3][c] = head.m[3][c] + 100.0f * head.m[2][c];
    return out;
}

void fbikPlaceEffectorOffset(KxMatrix44& e, const KxVector3& offset, const KxMatrix44& m) {
    const KxVector3 p = chainProjectPoint(offset, m);
    e.m[3][0] = p.x;
    e.m[3][1] = p.y;
    e.m[3][2] = p.z;
    e.m[3][3] = 1.0f;
}

namespace {

void setRow(KxMatrix44& m, int r, const KxVector3& v, f32 w) {
    m.m[r][0] = v.x;
    m.m[r][1] = v.y;
    m.m[r][2] = v.z;
    m.m[r][3] = w;
}

}  // namespace

KxVector3 fbikUpdateBodyFrame(KxMatrix44& body, const FbikTrunkPoints& trunk) {
    const KxVector3 shoulders = (trunk.mRightArm + trunk.mLeftArm) * 0.5f;
    const KxVector3 thighs = (trunk.mRightLeg + trunk.mLeftLeg) * 0.5f;
    const KxVector3 up = shoulders - thighs;
    const KxVector3 forward = (trunk.mLeftArm - trunk.mRightArm).cross(up);
    if (forward.dot(forward) >= CHAIN_EPSILON) {
        const KxVector3 y = up.normalized();
        const KxVector3 z = forward.normalized();
        setRow(body, 0, y.cross(z), 0.0f);
        setRow(body, 1, y, 0.0f);
        setRow(body, 2, z, 0.0f);
    }
    setRow(body, 3, trunk.mRoot, 1.0f);
    return shoulders;
}

KxMatrix44 fbikInFrame(const KxMatrix44& m, const KxMatrix44& frame) {
    return fbikThroughInverse(m, nCnsIK::rigidInverse(frame));
}

void fbikFollowTarget(KxMatrix44& e, const KxMatrix44& source, bool align) {
    if (align) {
        const KxMatrix44 rows = fbikNormalizedRows(source);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) e.m[r][c] = rows.m[r][c];
        }
    }
    for (int c = 0; c < 4; ++c) e.m[3][c] = source.m[3][c];
}
