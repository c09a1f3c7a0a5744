// The shape casts of the collision manager: a sphere, capsule or box moved
// from a start point toward a target through the static world; and the tie
// rule the cast callbacks choose between hits with.
#include <cfloat>
#include <type_traits>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/rigid/nPhysicsCastCallbacks.h"
#include "physics/static/sCollisionWalk.h"

namespace {

constexpr f32 kCastSkin = 0.01f;
// How far a resolved position stands off the hit surface.
constexpr f32 kCastStandOff = 0.1f;
constexpr u32 kCastGeometryClassBit = 0x20;
constexpr u32 kCastQueryScratch = 1;

u32 castScratchIndex() {
    const u32 slot = jobThreadSlotOf();
    return sCollision::scratchBase(slot);
}

struct CastRequest {
    KxVector3* mpTarget;
    KxVector3 mStart;
    sCollision::TriangleInfo* mpResult;
    const sCollision::Param* mpParam;
    const sCollision::CastCallbackSet* mpCallbacks;
};

void castWriteResult(const sCollision::ScrCollisionInfoCastConvex& record, const KxVector3& normal,
                     const KxVector3& planeNormal, sCollision::TriangleInfo& result) {
    static_cast<sCollision::SbcInfo&>(result) = record.mHit;
    const sCollision::SbcInfo& hit = record.mHit;
    result.mHitPos = hit.hasWorldMatrix() ? kxTransformPoint(record.mHitPos, *hit.mpWorldMatrix) : record.mHitPos;
    result.mNormal = normal;
    result.mPlane = {planeNormal.x, planeNormal.y, planeNormal.z, -result.mHitPos.dot(planeNormal)};
    result.mHitDistance = record.mHitDistance;
    result.mDepth = -record.mSeparation;
}

}  // namespace

namespace nCollisionCast {

// The cast core: walk the static world over the cast's swept box with the
// shape's callbacks, then resolve the target from the best hit.
u32 run(sCollision& collision, sCollision::ScrCollisionInfoCastConvex& record, const CastRequest& request) {
    record.mpParam = request.mpParam;
    record.resetResult();
    record.mWork[0] = record.mStartPos + record.mMoveVec;
    record.mLocalStartPos = record.mStartPos;
    record.mLocalMoveVec = record.mMoveVec;
    record.mpCurrentGeometry = record.mpGeometry;
    KxGeomAABB* bounds = sCollision::getCastSweptBounds(collision, record, kCastQueryScratch);
    if (bounds == nullptr) return 0;
    // Widened for the box solver's 0.08 margin, which meets triangles that
    // far beyond the box.
    const KxVector3 margin{0.1f, 0.1f, 0.1f, 0.0f};
    bounds->mAABB = {bounds->mAABB.minpos - margin, bounds->mAABB.maxpos + margin};
    sCollision::ScrTraverseInfo walk;
    walk.mpReceiver = &collision;
    walk.fillSet() = *request.mpCallbacks;
    walk.mpResult = &record;
    walk.mpParam = request.mpParam;
    collision.traverseStatic(bounds, walk);
    if (record.mIsHit == 0) return 0;

    request.mpParam->notify(record, record.mHit);
    const sCollision::SbcInfo& hit = record.mHit;
    KxVector3 normal = record.mHitNormal;
    KxVector3 planeNormal{record.mHitPlane.x, record.mHitPlane.y, record.mHitPlane.z, 0.0f};
    if (hit.hasWorldMatrix()) {
        normal = kxTransformDirection(normal, *hit.mpWorldMatrix).normalized();
        planeNormal = kxTransformDirection(planeNormal, *hit.mpWorldMatrix).normalized();
    }
    const KxVector3& start = request.mStart;
    KxVector3 target = record.mHitDistance != 0.0f
                           ? start + record.mMoveVec * record.mHitTime + normal * kCastStandOff
                           : start + normal * (kCastStandOff - record.mSeparation);
    target.w = 0.0f;
    *request.mpTarget = target;
    if (request.mpResult != nullptr) castWriteResult(record, normal, planeNormal, *request.mpResult);
    u32 surface = collision.classifySurfaceY(0, planeNormal.y, hit.getAttribute());
    if (hit.isGeometryHit()) surface |= kCastGeometryClassBit;
    return surface;
}

}  // namespace nCollisionCast

u32 sCollision::castBox(KxVector3& target, const KxVector3& start, const KxVector3& minimum, const KxVector3& maximum,
                        TriangleInfo* result, const Param& param) {
    const u32 index = castScratchIndex();
    KxGeomAABB& box = mScratchAABB[index];
    box.mAABB = {{minimum.x, minimum.y, minimum.z, 0.0f}, {maximum.x, maximum.y, maximum.z, 0.0f}};
    KxGeomOBB& oriented = mScratchOBB[index];
    oriented.mOBB.coord = KxMatrix44::identity();
    const KxVector3 centre = (box.mAABB.minpos + box.mAABB.maxpos) * 0.5f;
    oriented.mOBB.coord.m[3][0] = centre.x;
    oriented.mOBB.coord.m[3][1] = centre.y;
    oriented.mOBB.coord.m[3][2] = centre.z;
    oriented.mOBB.extent = (box.mAABB.maxpos - box.mAABB.minpos) * 0.5f;
    ScrCollisionInfoCastConvex record(start, target - start, &box, &oriented, result, kCastSkin);
    return nCollisionCast::run(*this, record, {&target, start, result, &param, &nPhysics::boxCastCallbacks});
}

namespace nCollisionCast {

// The shape's world form and its work copy for bodies with a matrix, in two
// of the calling thread's scratch entries.
constexpr u32 kCastScratchLocal = 2;

// The shape in the calling thread's world and work entries of its kind.
template <class Shape, class Value>
u32 castValue(sCollision& collision, Shape* scratch, Value Shape::* value, const Value& given, KxVector3& target,
              const KxVector3& start, sCollision::TriangleInfo* result, const sCollision::Param& param,
              const sCollision::CastCallbackSet& callbacks) {
    const u32 index = castScratchIndex();
    Shape& shape = scratch[index];
    Shape& local = scratch[index + kCastScratchLocal];
    shape.*value = given;
    local.*value = given;
    sCollision::ScrCollisionInfoCastConvex record(start, target - start, &shape, &local, result, kCastSkin);
    if constexpr (std::is_same_v<Value, KxSphere>) nPhysics::setSphereCastBounds(record, given);
    return run(collision, record, {&target, start, result, &param, &callbacks});
}

u32 capsule(sCollision& collision, KxVector3& target, const KxVector3& start, const KxCapsule& value,
            sCollision::TriangleInfo* result, const sCollision::Param& param) {
    return castValue(collision, collision.mScratchCapsule, &KxGeomCapsule::mCapsule, value, target, start, result, param,
                     nPhysics::capsuleCastCallbacks);
}

u32 sphere(sCollision& collision, KxVector3& target, const KxVector3& start, const KxSphere& value,
           sCollision::TriangleInfo* result, const sCollision::Param& param) {
    return castValue(collision, collision.mScratchSphere, &KxGeomSphere::mSphere, value, target, start, result, param,
                     nPhysics::sphereCastCallbacks);
}

}  // namespace nCollisionCast

u32 sCollision::castCapsule(KxVector3& target, const KxVector3& start, const KxCapsule& capsule, TriangleInfo* result,
                            const Param& param) {
    return nCollisionCast::capsule(*this, target, start, capsule, result, param);
}

u32 sCollision::castSphere(KxVector3& target, const KxVector3& start, const KxSphere& sphere, TriangleInfo* result,
                           const Param& param) {
    return nCollisionCast::sphere(*this, target, start, sphere, result, param);
}

// The casts' callbacks take no user value: the user forms are the plain casts.
u32 sCollision::castCapsuleUser(KxVector3& target, const KxVector3& start, const KxCapsule& capsule,
                                TriangleInfo* result, const Param& param, u64) {
    return nCollisionCast::capsule(*this, target, start, capsule, result, param);
}

u32 sCollision::castSphereUser(KxVector3& target, const KxVector3& start, const KxSphere& sphere, TriangleInfo* result,
                               const Param& param, u64) {
    return nCollisionCast::sphere(*this, target, start, sphere, result, param);
}

u32 sCollision::castShape(KxVector3& target, const KxVector3& start, const KxGeometry& shape, TriangleInfo* result,
                          const Param& param) {
    switch (shape.mType) {
        case KX_GEOM_SPHERE: return castSphere(target, start, static_cast<const KxGeomSphere&>(shape).mSphere, result, param);
        case KX_GEOM_CAPSULE:
            return castCapsule(target, start, static_cast<const KxGeomCapsule&>(shape).mCapsule, result, param);
        case KX_GEOM_AABB: {
            const KxAABB& box = static_cast<const KxGeomAABB&>(shape).mAABB;
            return castBox(target, start, box.minpos, box.maxpos, result, param);
        }
        default: return 0;
    }
}

u32 sCollision::compareFloorHits(const SbcInfo& hit, const KxVector3& normal, const ScrCollisionInfoFind& query,
                                 f32 difference) const {
    if (difference > 0.001f) return 0;
    const u32 mode = query.mpParam != nullptr ? query.mpParam->mSurfaceMode : 0;
    const bool newFloor = (classifySurface(mode, -normal, hit.getAttribute()) & SURFACE_FLOOR) != 0;
    KxVector3 stored;
    query.mHit.getWorldNormal(stored);
    const bool storedFloor = (classifySurface(mode, stored, query.mHit.getAttribute()) & SURFACE_FLOOR) != 0;
    if (newFloor == storedFloor) return 0;
    return newFloor ? 2u : 1u;
}

bool sCollision::isBetterCastHit(f32 time, const KxVector3& normal, const SbcInfo& hit,
                                 const ScrCollisionInfoFind& query, const KxVector3& reference, f32 tolerance) const {
    if (time == 0.0f || query.mBestSeparation != FLT_MAX) return false;
    const f32 stored = query.mHitTime;
    if (time <= stored) return compareFloorHits(hit, normal, query, stored - time) != 1;
    const f32 difference = time - stored;
    const u32 floors = compareFloorHits(hit, normal, query, difference);
    if (floors != 0) return floors == 2;
    const bool contact = query.isKindOf(&ScrCollisionInfoCastConvex::DTI) &&
                         static_cast<const ScrCollisionInfoCastConvex&>(query).mContactFlag != 0;
    const KxVector3 flipped = -reference;
    return contact && flipped.x == normal.x && flipped.y == normal.y && flipped.z == normal.z && difference <= tolerance;
}
