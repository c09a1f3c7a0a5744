#include "geometry/shape/KxShapeSupport.h"

#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"

namespace {

KxVector3 nonZero(const KxVector3& e) {
    const bool zero = e.x == 0.0f && e.y == 0.0f && e.z == 0.0f;
    return zero ? KxVector3{1.0f, 1.0f, 1.0f, 0.0f} : e;
}

KxVector3 rowOf(const KxMatrix44& m, int row) {
    return {m.m[row][0], m.m[row][1], m.m[row][2], 0.0f};
}

}  // namespace

KxVector3 kxSupport(const KxCapsule& capsule, const KxVector3& e) {
    return kxFartherEnd(capsule.p0, capsule.p1, e) + e * capsule.r;
}

KxVector3 kxSupport(const KxOBB& box, const KxVector3& e) {
    const KxVector3 local = kxTransformDirection(nonZero(e), kxInverseOrIdentity(box.coord));
    KxVector3 point = rowOf(box.coord, 3);
    for (int axis = 0; axis < 3; ++axis) {
        const f32 extent = kxComponent(box.extent, axis);
        point = point + rowOf(box.coord, axis) * (kxComponent(local, axis) > 0.0f ? extent : -extent);
    }
    return point;
}

KxVector3 kxSupport(const KxTriangle& triangle, const KxVector3& e) {
    const KxVector3 direction = nonZero(e);
    const KxVector3& best = kxFartherEnd(triangle.p0, triangle.p1, direction);
    const f32 p2Reach = triangle.p2.dot(direction);
    const bool p2Wins = p2Reach > triangle.p0.dot(direction) && p2Reach > triangle.p1.dot(direction);
    return kxClearW(p2Wins ? triangle.p2 : best);
}

KxVector3 kxSupport(const KxRect3dCollision& rect, const KxVector3& e) {
    KxVector3 point = rect.mCorners[0];
    if (e.dot(rect.mDirectionA) > 0.0f) {
        point = point + rect.mEdgeA;
    }
    if (e.dot(rect.mDirectionB) > 0.0f) {
        point = point + rect.mEdgeB;
    }
    return kxClearW(point);
}

KxVector3 kxSupport(const KxRect3dXZ& rect, const KxVector3& e) {
    const KxVector2& low = rect.mCorners[0];
    const KxVector2& high = rect.mCorners[3];
    return {e.x > 0.0f ? high.x : low.x, rect.mHeight, e.z > 0.0f ? high.y : low.y, 0.0f};
}
