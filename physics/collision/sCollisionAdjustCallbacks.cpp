// How the position adjustment's tests ride on a shape cast in the
// static-body traversal.
#include <cfloat>
#include <cmath>

#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionTraverse.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

// The shape cast the adjustment rides on: the shape placed at its start,
// swept against each triangle, the nearest hit kept in the record.

// Scratch entries of a thread slot: 0 the shape the cast was given, 1 the
// shape placed at its start in the world, 2 the same in a body's frame.
constexpr u32 kCastScratchWorld = 1;
constexpr u32 kCastScratchBody = 2;
// Hits within this many time units of the stored one may replace it on the
// same plane (see isBetterCastHit).
constexpr f32 kCastTieTolerance = 0.001f;

sCollision::ScrCollisionInfoCastConvex& castRecordOf(sCollision::TraverseContext& context) {
    return *static_cast<sCollision::ScrCollisionInfoCastConvex*>(context.mpRecord);
}

KxGeomConvex* castScratchOf(sCollision& collision, u32 type, u32 slot, u32 entry) {
    const u32 index = sCollision::scratchBase(slot) + entry;
    switch (type) {
        case KX_GEOM_SPHERE: return &collision.mScratchSphere[index];
        case KX_GEOM_CAPSULE: return &collision.mScratchCapsule[index];
        case KX_GEOM_OBB: return &collision.mScratchOBB[index];
        default: return nullptr;
    }
}

// The convex shape at the start point, in the world or moved into a body.
void castPlaceShape(sCollision::TraverseContext& context, const KxMatrix44* worldToBody, KxAABB* box) {
    sCollision::ScrCollisionInfoCastConvex& record = castRecordOf(context);
    record.mpCurrentGeometry = nullptr;
    if (record.mpConvexGeometry == nullptr) return;
    sCollision& collision = *context.mpCollision;
    KxGeomConvex* world = castScratchOf(collision, record.mpConvexGeometry->mType, context.mThreadSlot, kCastScratchWorld);
    if (world == nullptr) return;
    world->set(*record.mpConvexGeometry);
    world->translate(record.mStartPos);
    if (worldToBody == nullptr) {
        record.mLocalStartPos = record.mStartPos;
        record.mLocalMoveVec = record.mMoveVec;
        record.mpStartPos = &record.mStartPos;
        record.mpMoveVec = &record.mMoveVec;
        record.mpCurrentGeometry = world;
    } else {
        KxGeomConvex* local = castScratchOf(collision, world->mType, context.mThreadSlot, kCastScratchBody);
        local->transform(*world, *worldToBody);
        record.mLocalStartPos = kxTransformPoint(record.mStartPos, *worldToBody);
        record.mLocalMoveVec = kxTransformDirection(record.mMoveVec, *worldToBody);
        record.mpStartPos = &record.mLocalStartPos;
        record.mpMoveVec = &record.mLocalMoveVec;
        record.mpCurrentGeometry = local;
    }
    if (box == nullptr) return;
    // The placed shape's box at both ends of the motion.
    KxAABB atStart;
    record.mpCurrentGeometry->getAABB(atStart);
    const KxVector3& move = *record.mpMoveVec;
    // Wide enough for the box solver's 0.08 margin.
    const KxVector3 slack{0.1f, 0.1f, 0.1f, 0.0f};
    const KxVector3 corners[4] = {atStart.minpos - slack, atStart.maxpos + slack, atStart.minpos + move - slack,
                                  atStart.maxpos + move + slack};
    for (const KxVector3& p : corners) nSbcBox::grow(*box, p);
}

void castBodyMatrix(sCollision::TraverseContext& context, const KxMatrix44& worldToBody, KxAABB* box) {
    castPlaceShape(context, &worldToBody, box);
}

void castBody(sCollision::TraverseContext& context, KxAABB* box) { castPlaceShape(context, nullptr, box); }

void castStore(sCollision::ScrCollisionInfoCastConvex& record, const sCollision::SbcInfo& hit, const KxTriangle& triangle,
               const KxVector3& planeNormal, f32 time, f32 distance, const KxContact& contact, f32 separation) {
    record.mHitTime = time;
    record.mHitDistance = distance;
    record.mHitPos = contact.point;
    record.mHitNormal = -contact.normal;
    record.mHitPlane = {planeNormal.x, planeNormal.y, planeNormal.z, -triangle.p0.dot(planeNormal)};
    record.mContactPos = contact.point;
    record.mContactNormal = contact.normal;
    record.mSeparation = separation;
    record.mIsHit = 1;
    record.mContactFlag = 1;
    record.mHit.copy(hit);
    record.mHitUpdated = 1;
    record.mHitStartPos = *record.mpStartPos;
    record.mHitMoveVec = *record.mpMoveVec;
}

// The sweep of the placed shape against one triangle of the current frame.
u32 castTestTriangle(sCollision::TraverseContext& context, const sCollision::SbcInfo& hit, const KxTriangle& triangle,
                     KxVector3 planeNormal) {
    sCollision::ScrCollisionInfoCastConvex& record = castRecordOf(context);
    if (record.mpCurrentGeometry == nullptr) return 0;
    if (planeNormal.dot(planeNormal) < KX_GEOM_EPSILON) {
        planeNormal = (triangle.p1 - triangle.p0).cross(triangle.p2 - triangle.p0).normalized();
    }
    const KxGeometry& shape = *record.mpCurrentGeometry;
    const KxVector3& move = *record.mpMoveVec;
    KxContact swept;
    if (!shape.sweepTriangle(triangle, move, &swept)) return 0;
    const f32 length = move.length();
    if (swept.travel > 0.0f && length >= KX_GEOM_EPSILON) {
        const f32 time = swept.travel / length;
        if (!context.mpCollision->isBetterCastHit(time, swept.normal, hit, record, record.mHitNormal,
                                                  kCastTieTolerance)) {
            return 0;
        }
        castStore(record, hit, triangle, planeNormal, time, swept.travel, swept, 0.0f);
        return 1;
    }
    KxContact resting = swept;
    resting.separation = 0.0f;
    if (!shape.getContactTriangle(triangle, &resting)) {
        resting = swept;
        resting.normal = -planeNormal;
        resting.separation = 0.0f;
    }
    const f32 separation = std::fmin(resting.separation, 0.0f);
    if (record.mBestSeparation != FLT_MAX && !(separation < record.mBestSeparation)) return 0;
    record.mBestSeparation = separation;
    record.mOverlapFlag = 1;
    castStore(record, hit, triangle, planeNormal, 0.0f, 0.0f, resting, separation);
    return 1;
}

u32 castTriangle(sCollision::TraverseContext& context, sCollision::SbcInfo& hit) {
    KxVector3 v[3];
    if (!hit.getLocalTriangle(v)) return 0;
    KxVector3 normal;
    hit.getNormal(normal);
    return castTestTriangle(context, hit, KxTriangle{v[0], v[1], v[2]}, normal);
}

u32 castPrimitive(sCollision::TraverseContext& context, sCollision::SbcInfo& hit, const KxGeometry& primitive) {
    const auto* triangle = kxGeomAs<KxGeomTriangle>(primitive);
    if (triangle == nullptr) return 0;
    return castTestTriangle(context, hit, triangle->mTriangle, KxVector3{});
}

u32 castGeometry(sCollision::TraverseContext& context, sCollision::SbcInfo& hit, const uScrollCollisionGeometry& unit) {
    return sCollision::traverseGeometry(unit, context, hit, castPrimitive);
}

// The shapes share the callbacks.
constexpr sCollision::TraverseContext::CallbackSet kAdjustCastCallbacks{castTriangle, castBodyMatrix, castBody, nullptr,
                                                                        castGeometry};

}  // namespace

namespace {

using AdjustRecord = sCollision::ScrCollisionInfoAdjustPosition;

// The record as an adjustment, or null for the other kinds the sets serve.
AdjustRecord* adjustRecordOf(sCollision::TraverseContext& context) {
    sCollision::ScrCollisionInfoBase* record = context.mpRecord;
    return record != nullptr && record->isKind(AdjustRecord::DTI) ? static_cast<AdjustRecord*>(record) : nullptr;
}

template <const sCollision::TraverseContext::CallbackSet& Physics, bool Sphere>
struct AdjustWiring {
    static void bodyMatrix(sCollision::TraverseContext& context, const KxMatrix44& worldToBody, KxAABB* box) {
        Physics.mpBodyMatrix(context, worldToBody, box);
        AdjustRecord* record = adjustRecordOf(context);
        if (record == nullptr) return;
        if (Sphere) {
            record->prepareSphereInBody(worldToBody, box);
        } else {
            record->prepareCapsuleInBody(worldToBody, box);
        }
    }
    static void body(sCollision::TraverseContext& context, KxAABB* box) {
        Physics.mpBody(context, box);
        AdjustRecord* record = adjustRecordOf(context);
        if (record == nullptr) return;
        if (Sphere) {
            record->prepareSphere(box);
        } else {
            record->prepareCapsule(box);
        }
    }
    static u32 triangle(sCollision::TraverseContext& context, sCollision::SbcInfo& hit) {
        u32 answer = Physics.mpTriangle(context, hit);
        if (AdjustRecord* record = adjustRecordOf(context)) {
            answer |= Sphere ? record->testSphereTriangle(hit) : record->testCapsuleTriangle(hit);
        }
        return answer;
    }
    static u32 primitive(sCollision::TraverseContext& context, sCollision::SbcInfo& hit, const KxGeometry& geometry) {
        AdjustRecord* record = adjustRecordOf(context);
        if (record == nullptr) return 0;
        return record->testGeometry(geometry, hit);
    }
    static u32 geometry(sCollision::TraverseContext& context, sCollision::SbcInfo& hit,
                        const uScrollCollisionGeometry& unit) {
        u32 answer = Physics.mpGeometry(context, hit, unit);
        if (adjustRecordOf(context) != nullptr) answer |= sCollision::traverseGeometry(unit, context, hit, primitive);
        return answer;
    }
    static constexpr sCollision::TraverseContext::CallbackSet SET{triangle, bodyMatrix, body, nullptr, geometry};
};

}  // namespace

const sCollision::TraverseContext::CallbackSet sCollision::ScrCollisionInfoAdjustPosition::CAPSULE_CALLBACKS[2] = {
    AdjustWiring<kAdjustCastCallbacks, false>::SET, kAdjustCastCallbacks};
const sCollision::TraverseContext::CallbackSet sCollision::ScrCollisionInfoAdjustPosition::SPHERE_CALLBACKS[2] = {
    AdjustWiring<kAdjustCastCallbacks, true>::SET, kAdjustCastCallbacks};
