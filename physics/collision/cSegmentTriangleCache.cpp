#include "physics/collision/cSegmentTriangleCache.h"

#include "geometry/pair/KxTriangleHits.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/sCollisionWalk.h"

u32 cSegmentTriangleCache::collect(sCollision& collision, const KxGeometry& shape, const sCollision::Param& param) {
    const u32 count = collision.collectRecords(shape, mBuffer, param, mTriangles, CAPACITY);
    mAllTriangles = !mBuffer.mOverflow && count <= CAPACITY;
    for (u32 i = 0; i < count && mAllTriangles; ++i) {
        // Geometry-unit elements are kept without a triangle.
        if (mBuffer.get(i)->mpGeometry != nullptr) mAllTriangles = false;
        const KxVector3* v = mTriangles[i];
        mNormals[i] = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
        mPlanes[i] = KxCollision::getTrianglePlane({v[0], v[1], v[2]});
    }
    return count;
}

bool cSegmentTriangleCache::hitSegment(sCollision& collision, const KxLineSegment& segment,
                                       sCollision::TriangleInfo& hit, const sCollision::Param& param) const {
    if (!mAllTriangles) {
        return collision.querySegmentCached(segment, sCollision::ScrHitList::of(mBuffer), false, &hit, param) != 0;
    }
    // The segment's direction and length serve every triangle: worked out once.
    const KxCollision::KxSegmentAxis axis = KxCollision::getSegmentAxis(segment);
    const f32 length = axis.length;
    if (!(length > 0.0f)) return false;
    f32 nearest = length;
    u32 found = CAPACITY;
    KxVector3 foundPoint;
    for (u32 i = 0; i < mBuffer.getCount(); ++i) {
        // One-sided: a face met from behind is no hit.
        if (!(mNormals[i].dot(axis.d) < 0.0f)) continue;
        const KxTriangle triangle{mTriangles[i][0], mTriangles[i][1], mTriangles[i][2]};
        KxVector3 point;
        f32 t = 0.0f;
        if (!KxCollision::intersectSegmentTriangle(triangle, mPlanes[i], segment, axis, point, t) || t > nearest) {
            continue;
        }
        // An equal distance goes to the later triangle.
        nearest = t;
        found = i;
        foundPoint = point;
    }
    if (found == CAPACITY) return false;
    const KxVector3& normal = mNormals[found];
    hit.mHitPos = foundPoint;
    hit.mNormal = normal;
    hit.mPlane = {normal.x, normal.y, normal.z, -normal.dot(foundPoint)};
    hit.mHitDistance = nearest;
    hit.mHitRate = nearest / length;
    return true;
}
