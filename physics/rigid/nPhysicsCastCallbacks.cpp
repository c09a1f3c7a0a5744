#include "physics/rigid/nPhysicsCastCallbacks.h"

#include <cfloat>
#include <cmath>

#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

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

}  // namespace

namespace nPhysics {

// The three shapes share the callbacks; the sets stay apart for the callers
// that install one of them beside their own.
constinit const sCollision::TraverseContext::CallbackSet boxCastCallbacks{castTriangle, castBodyMatrix, castBody, nullptr,
                                                                castGeometry};
constinit const sCollision::TraverseContext::CallbackSet capsuleCastCallbacks{castTriangle, castBodyMatrix, castBody, nullptr,
                                                                    castGeometry};
constinit const sCollision::TraverseContext::CallbackSet sphereCastCallbacks{castTriangle, castBodyMatrix, castBody, nullptr,
                                                                   castGeometry};

void prepareSphereCast(sCollision& collision, const KxSphere& sphere, sCollision::ScrCollisionInfoCastConvex& record) {
    const u32 slot = jobThreadSlotOf();
    KxGeomSphere& scratch = collision.mScratchSphere[sCollision::scratchBase(slot)];
    scratch.mSphere = sphere;
    record.setGeometries(&scratch, &scratch);
}

}  // namespace nPhysics
