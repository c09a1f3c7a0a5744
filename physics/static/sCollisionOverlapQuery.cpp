// The overlap query of the static world: every static triangle and geometry
// element a shape touches is handed to the caller's callback. The box form
// tests in world space throughout (a moved body's triangles and elements
// are brought out to the box); other shapes are brought into the frame of
// each moved body and tested against its local triangles.
#include <cmath>

#include "geometry/pair/KxBoxBox.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/sCollisionWalk.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

constexpr f32 kOverlapBoundsGrowth = 1.0f;

using OverlapRecord = sCollision::ScrCollisionInfoOriginal;

OverlapRecord& overlapRecordOf(sCollision::ScrCollisionInfoBase* result) { return *static_cast<OverlapRecord*>(result); }

KxVector3 overlapMoved(const KxVector3& p, const KxVector3& offset) {
    return {p.x + offset.x, p.y + offset.y, p.z + offset.z, p.w};
}

// The hit's triangle: in world space for the box form, in the hit's own
// frame for the others. False when there is none or it is a thin skin one.
bool overlapHitTriangle(const sCollision::SbcInfo& hit, bool world, KxTriangle& out) {
    KxVector3 v[3];
    bool skin = false;
    bool found;
    if (hit.isHeightFieldHit()) {
        found = hit.getHeightFieldTriangle(v);
    } else if (hit.mpPartsData != nullptr) {
        found = world ? hit.getSbcTriangle(v) : hit.getTriangle(v);
    } else {
        skin = true;
        found = hit.isSkinMeshHit() && hit.getSkinMeshTriangle(v);
    }
    // A skin mesh's thin triangles give no useful overlap.
    if (!found || (skin && sCollision::SbcInfo::isThinSkinTriangle(v))) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

// A geometry element moved by its unit's matrix against the world box.
bool overlapBoxMovedElement(const KxAABB& box, const KxGeometry& element, const KxMatrix44& frame) {
    switch (element.mType) {
        case KX_GEOM_SPHERE: {
            KxSphere sphere = static_cast<const KxGeomSphere&>(element).mSphere;
            const KxVector3 centre = kxTransformPoint({sphere.pos.x, sphere.pos.y, sphere.pos.z, 0.0f}, frame);
            sphere.pos = {centre.x, centre.y, centre.z};
            return KxCollision::isHitAABBSphere(box, sphere);
        }
        case KX_GEOM_CAPSULE: {
            KxCapsule capsule = static_cast<const KxGeomCapsule&>(element).mCapsule;
            capsule.p0 = kxTransformPoint(capsule.p0, frame);
            capsule.p1 = kxTransformPoint(capsule.p1, frame);
            return KxCollision::isHitAABBCapsule(box, capsule);
        }
        case KX_GEOM_AABB: {
            const KxAABB& local = static_cast<const KxGeomAABB&>(element).mAABB;
            KxOBB obb;
            for (u32 row = 0; row < 3; ++row) {
                for (u32 column = 0; column < 4; ++column) obb.coord.m[row][column] = column < 3 ? frame.m[row][column] : 0.0f;
            }
            const KxVector3 centre = kxTransformPoint((local.minpos + local.maxpos) * 0.5f, frame);
            obb.coord.m[3][0] = centre.x;
            obb.coord.m[3][1] = centre.y;
            obb.coord.m[3][2] = centre.z;
            obb.coord.m[3][3] = 1.0f;
            obb.extent = (local.maxpos - local.minpos) * 0.5f;
            return KxCollision::isHitAABBOBB(box, obb);
        }
        case KX_GEOM_OBB: {
            const KxOBB& local = static_cast<const KxGeomOBB&>(element).mOBB;
            KxOBB obb = local;
            f32 lengths[3];
            KxMatrix44 unit = frame;
            for (u32 row = 0; row < 3; ++row) {
                const f32 length = std::sqrt(frame.m[row][0] * frame.m[row][0] + frame.m[row][1] * frame.m[row][1] +
                                             frame.m[row][2] * frame.m[row][2]);
                lengths[row] = length;
                const f32 inverse = length > 0.0f ? 1.0f / length : 0.0f;
                for (u32 column = 0; column < 3; ++column) unit.m[row][column] = frame.m[row][column] * inverse;
            }
            obb.coord = local.coord * unit;
            obb.extent = {local.extent.x * lengths[0], local.extent.y * lengths[1], local.extent.z * lengths[2], 0.0f};
            return KxCollision::isHitAABBOBB(box, obb);
        }
        default:
            return false;
    }
}

const KxGeometry* overlapHitElement(const sCollision::SbcInfo& hit) {
    return hit.mpGeometry != nullptr ? hit.mpGeometry->refElementGeometry(hit.mGeometryElement) : nullptr;
}

u32 overlapAnswer(OverlapRecord& record, const sCollision::SbcInfo& hit, bool overlaps) {
    return overlaps ? u32(record.callHit(hit, 0)) : 0u;
}

u32 overlapBoxTriangle(void*, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    OverlapRecord& record = overlapRecordOf(result);
    const KxGeomAABB& box = static_cast<const KxGeomAABB&>(*record.mpGeometry);
    if (hit.isGeometryHit()) {
        const KxGeometry* element = overlapHitElement(hit);
        if (element == nullptr) return 0;
        const bool moved = hit.mFlgMatrix != 0;
        return overlapAnswer(record, hit,
                             moved ? overlapBoxMovedElement(box.mAABB, *element, *hit.mpMatrix)
                                   : KxCollision::isHit(box, *element));
    }
    KxTriangle triangle;
    if (!overlapHitTriangle(hit, true, triangle)) return 0;
    return overlapAnswer(record, hit, KxCollision::isHitAABBTriangle(triangle, box.mAABB));
}

u32 overlapTriangle(void*, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    OverlapRecord& record = overlapRecordOf(result);
    const KxGeometry& active = *record.mpCurrentGeometry;
    if (hit.isGeometryHit()) {
        const KxGeometry* element = overlapHitElement(hit);
        return element != nullptr ? overlapAnswer(record, hit, KxCollision::isHit(active, *element)) : 0u;
    }
    KxTriangle triangle;
    if (!overlapHitTriangle(hit, false, triangle)) return 0;
    return overlapAnswer(record, hit, active.isHitTriangle(triangle));
}

void overlapOfferBox(KxGeometry* shape, const KxAABB& box) {
    if (shape != nullptr && shape->mType == KX_GEOM_AABB) static_cast<KxGeomAABB*>(shape)->mAABB = box;
}

KxAABB overlapBoxOf(const KxGeometry& shape) {
    KxAABB box;
    shape.getAABB(box);
    return box;
}

u32 overlapWorldFrame(void*, KxGeometry* shape, sCollision::SbcInfo&, sCollision::ScrCollisionInfoBase* result) {
    OverlapRecord& record = overlapRecordOf(result);
    record.mpCurrentGeometry = record.mpGeometry;
    overlapOfferBox(shape, overlapBoxOf(*record.mpGeometry));
    return 0;
}

u32 overlapBoxLocalFrame(void* receiver, KxGeometry* shape, sCollision::SbcInfo& hit,
                         sCollision::ScrCollisionInfoBase* result) {
    if (hit.mFlgMatrix == 0) return overlapWorldFrame(receiver, shape, hit, result);
    const OverlapRecord& record = overlapRecordOf(result);
    overlapOfferBox(shape, nSbcBox::transformed(overlapBoxOf(*record.mpGeometry), *hit.mpInvMatrix));
    return 0;
}

u32 overlapLocalFrame(void* receiver, KxGeometry* shape, sCollision::SbcInfo& hit,
                      sCollision::ScrCollisionInfoBase* result) {
    if (hit.mFlgMatrix == 0) return overlapWorldFrame(receiver, shape, hit, result);
    OverlapRecord& record = overlapRecordOf(result);
    KxGeometry& local = const_cast<KxGeometry&>(*record.mpConvexGeometry);
    local.transform(*record.mpGeometry, *hit.mpInvMatrix);
    record.mpCurrentGeometry = &local;
    overlapOfferBox(shape, overlapBoxOf(local));
    return 0;
}

// An element of a geometry unit goes to the set's triangle test, which
// tells elements from triangles by the hit record.
bool overlapCallQueryFilter(sCollision&, sCollision::ScrTraverseInfo& context, sCollision::SbcInfo& hit,
                            const KxGeometry&, void*, uScrollCollisionGeometry&, u32) {
    const auto test = context.useSet().mpTestTriangle;
    if (context.mpReceiver == nullptr || test == nullptr) return false;
    return test(context.mpReceiver, hit, context.mpResult) != 0;
}

bool overlapVisitNodeGeometries(void* receiver, const KxGeometry* shape, sCollision::ScrTraverseInfo& context,
                                uScrollCollisionGeometry& unit, sCollision::ScrCollisionInfoBase*) {
    return static_cast<sCollision*>(receiver)->visitScrollGeometry(shape, context, unit, receiver,
                                                                   overlapCallQueryFilter);
}

// No quad or cell-quad test: quads and height-field cells come as single
// triangles.
constexpr sCollision::CastCallbackSet kOverlapBoxCallbacks{
    nullptr, overlapBoxTriangle, overlapBoxLocalFrame, overlapWorldFrame, overlapVisitNodeGeometries, nullptr};
constexpr sCollision::CastCallbackSet kOverlapCallbacks{
    nullptr, overlapTriangle, overlapLocalFrame, overlapWorldFrame, overlapVisitNodeGeometries, nullptr};

}  // namespace

KxGeometry* sCollision::getThreadGeometry(const KxGeometry& geometry, u32 index, const KxVector3& offset) {
    if (index >= THREAD_GEOMETRY_INDICES) return nullptr;
    const u32 at = scratchBase(jobThreadSlotOf()) + index;
    switch (geometry.mType) {
        case KX_GEOM_LINESEGMENT: {
            KxLineSegment& out = mScratchSegment[at].mLineSegment;
            out = static_cast<const KxGeomLineSegment&>(geometry).mLineSegment;
            out.p0 = overlapMoved(out.p0, offset);
            out.p1 = overlapMoved(out.p1, offset);
            return &mScratchSegment[at];
        }
        case KX_GEOM_SPHERE: {
            KxSphere& out = mScratchSphere[at].mSphere;
            out = static_cast<const KxGeomSphere&>(geometry).mSphere;
            out.pos = {out.pos.x + offset.x, out.pos.y + offset.y, out.pos.z + offset.z};
            return &mScratchSphere[at];
        }
        case KX_GEOM_CAPSULE: {
            KxCapsule& out = mScratchCapsule[at].mCapsule;
            out = static_cast<const KxGeomCapsule&>(geometry).mCapsule;
            out.p0 = overlapMoved(out.p0, offset);
            out.p1 = overlapMoved(out.p1, offset);
            return &mScratchCapsule[at];
        }
        case KX_GEOM_AABB: {
            KxAABB& out = mScratchAABB[at].mAABB;
            out = static_cast<const KxGeomAABB&>(geometry).mAABB;
            out.minpos = overlapMoved(out.minpos, offset);
            out.maxpos = overlapMoved(out.maxpos, offset);
            return &mScratchAABB[at];
        }
        case KX_GEOM_OBB: {
            KxOBB& out = mScratchOBB[at].mOBB;
            out = static_cast<const KxGeomOBB&>(geometry).mOBB;
            out.coord.m[3][0] += offset.x;
            out.coord.m[3][1] += offset.y;
            out.coord.m[3][2] += offset.z;
            return &mScratchOBB[at];
        }
        case KX_GEOM_TRIANGLE: {
            KxTriangle& out = mScratchTriangle[at].mTriangle;
            out = static_cast<const KxGeomTriangle&>(geometry).mTriangle;
            out.p0 = overlapMoved(out.p0, offset);
            out.p1 = overlapMoved(out.p1, offset);
            out.p2 = overlapMoved(out.p2, offset);
            return &mScratchTriangle[at];
        }
        default:
            return nullptr;
    }
}

u32 sCollision::overlapStatic(const KxGeometry& shape, const Param& param, void* owner, OverlapCallback callback,
                              u64 userValue) {
    // Segments and vertical rays would need the walk's segment mode, which
    // no caller asks for.
    if (shape.mType == KX_GEOM_LINESEGMENT || shape.mType == KX_GEOM_RAY_Y) return 0;
    return overlapStaticAny(shape, param, owner, callback, userValue);
}

u32 sCollision::overlapStaticAny(const KxGeometry& shape, const Param& param, void* owner, OverlapCallback callback,
                                 u64 userValue) {
    const KxVector3 zero{0.0f, 0.0f, 0.0f, 0.0f};
    KxGeometry* world = getThreadGeometry(shape, 1, zero);
    KxGeometry* local = getThreadGeometry(shape, 2, zero);
    if (world == nullptr || local == nullptr) return 0;
    ScrCollisionInfoOriginal record(owner, callback, nullptr, userValue);
    record.setGeometries(world, local);
    record.mpCurrentGeometry = world;
    ScrTraverseInfo context;
    context.mpReceiver = this;
    context.mpParam = &param;
    context.mpResult = &record;
    context.fillSet() = shape.mType == KX_GEOM_AABB ? kOverlapBoxCallbacks : kOverlapCallbacks;
    KxGeomAABB bounds;
    bounds.mAABB = overlapBoxOf(*world);
    const KxVector3 growth{kOverlapBoundsGrowth, kOverlapBoundsGrowth, kOverlapBoundsGrowth, 0.0f};
    bounds.mAABB.minpos = bounds.mAABB.minpos - growth;
    bounds.mAABB.maxpos = bounds.mAABB.maxpos + growth;
    return traverseStatic(&bounds, context);
}
