// The static-body shape queries: the triangles (and, for contacts, geometry
// elements) one shape touches, collected by the static-world overlap walk,
// which brings the shape into each moved body's frame and refuses skin-mesh
// triangles too thin to test.
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionShapeHits.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

// The walk names a geometry unit's element by mGeometryElement.
bool shapeHitsElementTriangle(const sCollision::SbcInfo& hit, KxVector3 out[3]) {
    const uScrollCollisionGeometry::Primitive* primitive = hit.mpGeometry->getPrimitive(s32(hit.mGeometryElement));
    if (primitive == nullptr) return false;
    KxTriangle world;
    hit.mpGeometry->getWorldTriangle(*primitive, world);
    out[0] = world.p0;
    out[1] = world.p1;
    out[2] = world.p2;
    return true;
}

void shapeHitsCopyVertices(const KxVector3 in[3], KxVector4 out[3]) {
    for (u32 k = 0; k < 3; ++k) out[k] = {in[k].x, in[k].y, in[k].z, 0.0f};
}

bool isShapeQueryType(const KxGeometry& shape) {
    switch (shape.mType) {
        case KX_GEOM_LINESEGMENT:
        case KX_GEOM_SPHERE:
        case KX_GEOM_CAPSULE:
        case KX_GEOM_AABB:
        case KX_GEOM_OBB:
            return true;
        default:
            return false;
    }
}

s32 shapeContactHit(void* owner, const sCollision::SbcInfo& hit, u64, s32) {
    return s32(static_cast<sCollision::cShapeHits*>(owner)->addContact(hit));
}

s32 shapeTriangleHit(void* owner, const sCollision::SbcInfo& hit, u64, s32) {
    return s32(static_cast<sCollision::cShapeHits*>(owner)->addTriangle(hit));
}

}  // namespace

void sCollision::cShapeHits::init(u32 capacity, bool planeFilter, const KxVector3& planeNormal, f32 planeThreshold) {
    mCapacity = capacity;
    mCount = 0;
    mPlaneFilter = planeFilter;
    mPlaneNormal = planeNormal;
    mPlaneThreshold = planeThreshold;
}

void sCollision::cShapeHits::release() {
    mpContacts = nullptr;
    mpTriangles = nullptr;
}

bool sCollision::cShapeHits::worldTriangle(const SbcInfo& hit, KxVector3 out[3]) {
    if (hit.isHeightFieldHit()) return hit.getHeightFieldTriangle(out);
    if (hit.mpPartsData != nullptr) return hit.getSbcTriangle(out);
    if (hit.isGeometryHit()) return shapeHitsElementTriangle(hit, out);
    // Degenerate skin-mesh triangles give no direction to push along.
    return hit.isSkinMeshHit() && hit.getSkinMeshTriangle(out) && !SbcInfo::isThinSkinTriangle(out);
}

s32 sCollision::cShapeHits::triangleId(const SbcInfo& hit) {
    if (hit.isHeightFieldHit() || hit.mpPartsData == nullptr || hit.mTriangleIndex == SbcInfoBase::NO_HANDLE) return -1;
    return s32(hit.mpPartsData->mFirstTriangle + hit.mTriangleIndex);
}

bool sCollision::cShapeHits::isFilteredOut(const SbcInfo& hit) const {
    if (!mPlaneFilter) return false;
    KxVector3 normal;
    hit.getWorldNormal(normal);
    return mPlaneThreshold <= normal.dot(mPlaneNormal);
}

u32 sCollision::cShapeHits::addContact(const SbcInfo& hit) {
    if (isFull() || mpContacts == nullptr) return 0;
    KxVector3 v[3] = {};
    // A geometry element need not be a triangle: it is kept without corners.
    if (!worldTriangle(hit, v) && !hit.isGeometryHit()) return 0;
    ShapeContact& out = mpContacts[mCount++];
    out.mTriangleId = triangleId(hit);
    shapeHitsCopyVertices(v, out.mVertex);
    out.mHit = hit;
    return 1;
}

u32 sCollision::cShapeHits::addTriangle(const SbcInfo& hit) {
    if (isFull() || mpTriangles == nullptr || hit.isGeometryHit()) return 0;
    KxVector3 v[3];
    if (!worldTriangle(hit, v) || isFilteredOut(hit)) return 0;
    shapeHitsCopyVertices(v, mpTriangles[mCount++].mVertex);
    return 1;
}

u32 sCollision::collectShapeContacts(const KxGeometry& shape, ShapeContact* out, u32 capacity, const Param& param) {
    if (!isShapeQueryType(shape) || out == nullptr || capacity == 0) return 0;
    cShapeHits hits;
    hits.init(capacity, false, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    hits.setContacts(out);
    overlapStaticAny(shape, param, &hits, shapeContactHit, 0);
    hits.release();
    return hits.getCount();
}

u32 sCollision::collectShapeTriangles(const KxGeometry& shape, ShapeTriangle* out, u32 capacity, const Param& param) {
    if (!isShapeQueryType(shape) || out == nullptr || capacity == 0) return 0;
    cShapeHits hits;
    hits.init(capacity, param.mPlaneFilter, param.mPlaneNormal, param.mPlaneThreshold);
    hits.setTriangles(out);
    overlapStaticAny(shape, param, &hits, shapeTriangleHit, 0);
    hits.release();
    return hits.getCount();
}
