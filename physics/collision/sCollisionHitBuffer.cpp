// sCollision::collectHits: every static-body triangle a shape touches, as
// hit records in a buffer from the manager's block pool.
#include <cmath>
#include <new>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/sCollisionTraverse.h"

namespace {

constexpr u32 kHitRecordSize = sizeof(sCollision::SbcInfoBase);

struct HitCollection {
    sCollision* mpCollision;
    cCollisionHitBuffer* mpBuffer;
    const KxGeometry* mpShape;
    KxAABB mBox;
    // The world triangles of the first `mCapacity` records, when asked.
    KxVector3 (*mpTriangles)[3] = nullptr;
    u32 mCapacity = 0;
};

HitCollection& hitCollectionOf(sCollision::TraverseContext& context) {
    return *reinterpret_cast<HitCollection*>(context.mUserValue);
}

// Appends the record when the pool has room; false (overflow set) when not.
bool hitCollectionAppend(HitCollection& collection, const sCollision::SbcInfoBase& hit) {
    cCollisionHitBuffer& buffer = *collection.mpBuffer;
    if (!collection.mpCollision->getHitBlockPool().grow(&buffer, buffer.mCount * kHitRecordSize, kHitRecordSize)) {
        buffer.mOverflow = true;
        return false;
    }
    new (static_cast<u8*>(buffer.mpData) + buffer.mCount * kHitRecordSize) sCollision::SbcInfoBase(hit);
    ++buffer.mCount;
    return true;
}

// A body triangle met twice in a row (a part searched from two trees) is kept once.
bool hitCollectionIsLast(const cCollisionHitBuffer& buffer, const sCollision::SbcInfo& hit) {
    if (buffer.mCount == 0 || hit.mpPartsData == nullptr) return false;
    const sCollision::SbcInfoBase& last = *buffer.get(buffer.mCount - 1);
    return last.mSbcHandle == hit.mSbcHandle && last.mPartsIndex == hit.mPartsIndex &&
           last.mTriangleIndex == hit.mTriangleIndex && last.mpGeometry == nullptr && !last.isHeightFieldHit();
}

u32 hitCollectionTriangle(sCollision::TraverseContext& context, sCollision::SbcInfo& hit) {
    HitCollection& collection = hitCollectionOf(context);
    if (collection.mpBuffer->mOverflow) return 0;
    // The shape stands in the world, so a body triangle is taken there too.
    KxVector3 v[3];
    if (!(hit.mpPartsData != nullptr ? hit.getSbcTriangle(v) : hit.getTriangle(v))) return 0;
    if (!collection.mpShape->isHitTriangle(KxTriangle{v[0], v[1], v[2]})) return 0;
    if (hitCollectionIsLast(*collection.mpBuffer, hit)) return 0;
    if (!hitCollectionAppend(collection, hit)) return 0;
    const u32 at = collection.mpBuffer->mCount - 1;
    if (collection.mpTriangles != nullptr && at < collection.mCapacity) {
        for (u32 k = 0; k < 3; ++k) collection.mpTriangles[at][k] = v[k];
    }
    return 1;
}

// The query box as a sphere round its centre, the centre taken into the body.
void hitCollectionBody(sCollision::TraverseContext& context, const KxMatrix44& worldToBody, KxAABB* box) {
    if (box == nullptr) return;
    const KxAABB& world = hitCollectionOf(context).mBox;
    const KxVector3 centre = (world.minpos + world.maxpos) * 0.5f;
    const f32 radius = (world.maxpos - world.minpos).length() * 0.5f;
    const KxVector3 local = kxTransformPoint(centre, worldToBody);
    const KxVector3 r{radius, radius, radius, 0.0f};
    *box = {local - r, local + r};
}

void hitCollectionBounds(sCollision::TraverseContext& context, KxAABB& box) { box = hitCollectionOf(context).mBox; }

u32 hitCollectionPrimitive(sCollision::TraverseContext& context, sCollision::SbcInfo& hit, const KxGeometry& primitive) {
    HitCollection& collection = hitCollectionOf(context);
    if (collection.mpBuffer->mOverflow) return 0;
    KxAABB box;
    primitive.getAABB(box);
    const KxAABB& query = collection.mBox;
    if (box.minpos.x > query.maxpos.x || query.minpos.x > box.maxpos.x || box.minpos.y > query.maxpos.y ||
        query.minpos.y > box.maxpos.y || box.minpos.z > query.maxpos.z || query.minpos.z > box.maxpos.z) {
        return 0;
    }
    return hitCollectionAppend(collection, hit) ? 1u : 0u;
}

u32 hitCollectionGeometry(sCollision::TraverseContext& context, sCollision::SbcInfo& hit,
                          const uScrollCollisionGeometry& unit) {
    return sCollision::traverseGeometry(unit, context, hit, hitCollectionPrimitive);
}

constexpr sCollision::TraverseContext::CallbackSet kHitCollectionCallbacks{
    hitCollectionTriangle, hitCollectionBody, nullptr, hitCollectionBounds, hitCollectionGeometry};

// The calling thread's copy of the shape, or null for kinds the triangle
// tests do not take.
const KxGeometry* hitCollectionCopy(sCollision& collision, const KxGeometry& shape) {
    const u32 slot = jobThreadSlotOf();
    const u32 index = sCollision::scratchBase(slot);
    KxGeometry* copy = nullptr;
    switch (shape.mType) {
        case KX_GEOM_LINESEGMENT: copy = &collision.mScratchSegment[index]; break;
        case KX_GEOM_SPHERE: copy = &collision.mScratchSphere[index]; break;
        case KX_GEOM_CAPSULE: copy = &collision.mScratchCapsule[index]; break;
        case KX_GEOM_AABB: copy = &collision.mScratchAABB[index]; break;
        case KX_GEOM_OBB: copy = &collision.mScratchOBB[index]; break;
        default: return nullptr;
    }
    copy->set(shape);
    return copy;
}

}  // namespace

u32 sCollision::collectHits(const KxGeometry& shape, cCollisionHitBuffer& buffer, const Param& param) {
    return collectRecords(shape, buffer, param, nullptr, 0);
}

u32 sCollision::collectTriangles(const KxGeometry& shape, KxVector3 (*out)[3], u32 capacity, const Param& param) {
    cCollisionHitBuffer buffer;
    const u32 count = collectRecords(shape, buffer, param, out, capacity);
    buffer.release();
    return count < capacity ? count : capacity;
}

u32 sCollision::collectRecords(const KxGeometry& shape, cCollisionHitBuffer& buffer, const Param& param,
                               KxVector3 (*triangles)[3], u32 capacity) {
    mHitBufferPool.free(buffer.mpData);
    buffer.mpData = nullptr;
    buffer.mCount = 0;
    buffer.mOverflow = false;
    const KxGeometry* copy = hitCollectionCopy(*this, shape);
    if (copy == nullptr) return 0;

    ScrCollisionInfoPreTraverse record;
    record.setGeometries(copy, copy);
    HitCollection collection{this, &buffer, copy, {}, triangles, capacity};
    copy->getAABB(collection.mBox);
    TraverseContext context;
    context.mpRecord = &record;
    context.mpParam = &param;
    context.mUserValue = reinterpret_cast<u64>(&collection);
    context.mpSets = &kHitCollectionCallbacks;
    context.mSetCount = 1;
    context.mThreadSlot = jobThreadSlotOf();
    traverseStatic(collection.mBox, context);
    return buffer.mCount;
}
