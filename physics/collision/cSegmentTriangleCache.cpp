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
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 length = d.length();
    if (!(length > 0.0f)) return false;
    f32 nearest = length;
    bool found = false;
    for (u32 i = 0; i < mBuffer.getCount(); ++i) {
        const KxVector3& normal = mNormals[i];
        // One-sided: a face met from behind is no hit.
        if (!(normal.dot(d) < 0.0f)) continue;
        const KxTriangle triangle{mTriangles[i][0], mTriangles[i][1], mTriangles[i][2]};
        KxVector3 point;
        f32 t = 0.0f;
        if (!KxCollision::intersectSegmentTriangle(triangle, mPlanes[i], segment, point, t) || t > nearest) continue;
        nearest = t;
        found = true;
        hit.mHitPos = point;
        hit.mNormal = normal;
        hit.mPlane = {normal.x, normal.y, normal.z, -normal.dot(point)};
        hit.mHitDistance = t;
        hit.mHitRate = t / length;
    }
    return found;
}
