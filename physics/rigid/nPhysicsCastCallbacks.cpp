#include "physics/rigid/nPhysicsCastCallbacks.h"

#include <cfloat>
#include <cmath>

#include "core/math/KxRect3d.h"
#include "geometry/contact/KxBoxSweeps.h"
#include "geometry/contact/KxRectSweeps.h"
#include "geometry/contact/KxSharedContact.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleLinearContacts.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

using Record = sCollision::ScrCollisionInfoCastConvex;
using SbcInfo = sCollision::SbcInfo;

// 2^-23: below it a motion has no direction and two normals count as opposite.
constexpr f32 kCastEpsilon = 1.1920929e-7f;
// Penetrating hits are kept this much deeper than measured.
constexpr f32 kCastDepthBias = 0.001f;
// Apart by less than this, a box counts as touching.
constexpr f32 kCastTouch = 0.001f;
// The capsule's refusal of slow motions.
constexpr f32 kCastSlowMotionSq = 1.0000001e-6f;
constexpr u32 kCastGeometryScratch = 5;

Record& castRecordOf(sCollision::ScrCollisionInfoBase* result) { return *static_cast<Record*>(result); }

sCollision& castManagerOf(void* receiver) { return *static_cast<sCollision*>(receiver); }

KxGeometry* castLocalShape(Record& record) { return const_cast<KxGeometry*>(record.mpConvexGeometry); }

KxVector3 castFloat3(const KxFloat3& p) { return {p.x, p.y, p.z, 0.0f}; }

void castUseWorld(Record& record) {
    record.mpStartPos = &record.mStartPos;
    record.mpMoveVec = &record.mMoveVec;
    record.mpCurrentGeometry = record.mpGeometry;
}

void castUseLocal(Record& record, const KxGeometry* local) {
    record.mpStartPos = &record.mLocalStartPos;
    record.mpMoveVec = &record.mLocalMoveVec;
    record.mpCurrentGeometry = local;
}

// The points that bound a cast shape (relative to its position) and the
// radius they are widened by; 0 points for other kinds.
u32 castBoundPoints(const KxGeometry& shape, KxVector3 points[8], f32& radius) {
    radius = 0.0f;
    if (const auto* sphere = kxGeomAs<KxGeomSphere>(shape)) {
        points[0] = castFloat3(sphere->mSphere.pos);
        radius = sphere->mSphere.r;
        return 1;
    }
    if (const auto* capsule = kxGeomAs<KxGeomCapsule>(shape)) {
        points[0] = capsule->mCapsule.p0;
        points[1] = capsule->mCapsule.p1;
        radius = capsule->mCapsule.r;
        return 2;
    }
    if (const auto* box = kxGeomAs<KxGeomAABB>(shape)) {
        points[0] = box->mAABB.minpos;
        points[1] = box->mAABB.maxpos;
        return 2;
    }
    if (const auto* obb = kxGeomAs<KxGeomOBB>(shape)) {
        const KxMatrix44& c = obb->mOBB.coord;
        const KxVector3 e = obb->mOBB.extent;
        for (u32 i = 0; i < 8; ++i) {
            const f32 s[3] = {(i & 1) != 0 ? e.x : -e.x, (i & 2) != 0 ? e.y : -e.y, (i & 4) != 0 ? e.z : -e.z};
            points[i] = kxTransformPoint({s[0], s[1], s[2], 0.0f}, c);
        }
        return 8;
    }
    return 0;
}

// The offered box becomes the shape's box at the start joined with the same
// moved by the motion; other offered shapes stay.
void castOfferBounds(KxGeometry* offered, const KxGeometry* shape, const KxVector3& start, const KxVector3& motion) {
    auto* box = kxCast<KxGeomAABB>(offered);
    if (box == nullptr || shape == nullptr) return;
    KxVector3 points[8];
    f32 radius = 0.0f;
    const u32 count = castBoundPoints(*shape, points, radius);
    KxAABB bounds = nSbcBox::empty();
    for (u32 i = 0; i < count; ++i) {
        nSbcBox::grow(bounds, start + points[i], radius);
        nSbcBox::grow(bounds, start + points[i] + motion, radius);
    }
    if (count != 0) box->mAABB = bounds;
}

u32 castWorldFrame(void*, KxGeometry* offered, SbcInfo&, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    castUseWorld(record);
    castOfferBounds(offered, record.mpGeometry, record.mStartPos, record.mMoveVec);
    return 0;
}

// World start and motion into the frame of M (world to body): the start as a
// point, the motion by M's rotation.
void castEnterFrame(Record& record, const KxMatrix44& m) {
    record.mLocalStartPos = kxTransformPoint(record.mStartPos, m);
    record.mLocalMoveVec = kxTransformDirection(record.mMoveVec, m);
}

u32 castBoxLocalFrame(void*, KxGeometry* offered, SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const auto* world = record.mpGeometry != nullptr ? kxGeomAs<KxGeomAABB>(*record.mpGeometry) : nullptr;
    KxGeometry* work = castLocalShape(record);
    auto* local = kxCast<KxGeomOBB>(work);
    if (world == nullptr || local == nullptr) return castWorldFrame(nullptr, offered, hit, result);
    const KxMatrix44& m = *hit.mpInvMatrix;
    castEnterFrame(record, m);
    // The box's axes are M's rows; its centre offset turns with them, so an
    // off-centre box stands where it stands in the world.
    const KxVector3 centre = kxTransformDirection((world->mAABB.minpos + world->mAABB.maxpos) * 0.5f, m);
    KxOBB& obb = local->mOBB;
    obb.coord = KxMatrix44::identity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) obb.coord.m[r][c] = m.m[r][c];
    }
    obb.coord.m[3][0] = centre.x;
    obb.coord.m[3][1] = centre.y;
    obb.coord.m[3][2] = centre.z;
    obb.extent = (world->mAABB.maxpos - world->mAABB.minpos) * 0.5f;
    castUseLocal(record, local);
    castOfferBounds(offered, local, record.mLocalStartPos, record.mLocalMoveVec);
    return 0;
}

// The world shape and the separate local work shape, both of class T; false
// (the cast stays in the world) without either.
template <class T>
bool castShapePair(Record& record, const T*& world, T*& local) {
    world = record.mpGeometry != nullptr ? kxGeomAs<T>(*record.mpGeometry) : nullptr;
    KxGeometry* work = castLocalShape(record);
    local = work != record.mpGeometry ? kxCast<T>(work) : nullptr;
    return world != nullptr && local != nullptr;
}

u32 castCapsuleLocalFrame(void*, KxGeometry* offered, SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const KxGeomCapsule* world = nullptr;
    KxGeomCapsule* local = nullptr;
    if (!castShapePair(record, world, local)) return castWorldFrame(nullptr, offered, hit, result);
    const KxMatrix44& m = *hit.mpInvMatrix;
    record.mLocalStartPos = kxTransformPoint(record.mStartPos, m);
    record.mLocalMoveVec = kxTransformPoint(record.mStartPos + record.mMoveVec, m) - record.mLocalStartPos;
    local->mCapsule = {kxTransformDirection(world->mCapsule.p0, m), kxTransformDirection(world->mCapsule.p1, m),
                       world->mCapsule.r};
    castUseLocal(record, local);
    if (auto* box = kxCast<KxGeomAABB>(offered)) record.getSweptBounds(box->mAABB);
    return 0;
}

u32 castSphereLocalFrame(void*, KxGeometry* offered, SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const KxGeomSphere* world = nullptr;
    KxGeomSphere* local = nullptr;
    if (!castShapePair(record, world, local)) return castWorldFrame(nullptr, offered, hit, result);
    const KxMatrix44& m = *hit.mpInvMatrix;
    castEnterFrame(record, m);
    const KxVector3 centre = kxTransformDirection(castFloat3(world->mSphere.pos), m);
    local->mSphere = {{centre.x, centre.y, centre.z}, world->mSphere.r};
    castUseLocal(record, local);
    castOfferBounds(offered, local, record.mLocalStartPos, record.mLocalMoveVec);
    return 0;
}

// ---- Triangles ----

struct CastFace {
    KxTriangle triangle;
    KxVector3 normal;
    f32 d = 0.0f;
    u8 edges[3] = {1, 1, 1};
};

bool castOnStaticMesh(const SbcInfo& hit) {
    return hit.mpTriangle != nullptr && hit.mFlgSkinMesh == 0 && !hit.isHeightFieldHit() && !hit.isGeometryHit();
}

// A skin-mesh triangle too thin to give a direction, or any skin-mesh
// triangle while the best hit penetrates a static mesh, is not tested.
bool castRefusesSkinTriangle(const SbcInfo& hit, const KxVector3 v[3], const Record& record) {
    if (hit.mFlgSkinMesh == 0) return false;
    if (SbcInfo::isThinSkinTriangle(v)) return true;
    return record.mIsHit != 0 && castOnStaticMesh(record.mHit) && record.mSeparation < 0.0f;
}

bool castFaceOf(const SbcInfo& hit, const Record& record, CastFace& face) {
    KxVector3 v[3];
    if (!hit.getLocalTriangle(v) || castRefusesSkinTriangle(hit, v, record)) return false;
    face.triangle = {v[0], v[1], v[2]};
    hit.getNormal(face.normal);
    if (face.normal.dot(face.normal) < kCastEpsilon) face.normal = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
    face.d = -face.normal.dot(v[0]);
    // A static-mesh edge takes part when its byte is 0 or has bit 1 set.
    for (u32 e = 0; e < 3 && castOnStaticMesh(hit); ++e) {
        const u8 byte = hit.mpTriangle->mEdge[e];
        face.edges[e] = byte == 0 || (byte & 2) != 0 ? 1 : 0;
    }
    return true;
}

bool castIsEdge(const KxVector3& faceNormal, const KxVector3& contactNormal) {
    const KxVector3 sum = faceNormal + contactNormal;
    return sum.dot(sum) > kCastEpsilon;
}

// Every recorded hit: the contact, the hit record and the face.
void castStore(Record& record, SbcInfo& hit, const KxContact& contact, const KxVector3& normal, f32 d, f32 time) {
    hit.mpWorldMatrix = hit.mFlgMatrix != 0 ? hit.mpMatrix : nullptr;
    record.mContactPos = contact.point;
    record.mContactNormal = contact.normal;
    record.mSeparation = contact.separation;
    record.mHitDistance = contact.travel;
    record.mContactFlag = 1;
    record.mIsHit = 1;
    record.mHit.copy(hit);
    record.mHitUpdated = 1;
    record.mHitPos = contact.point;
    record.mHitNormal = -contact.normal;
    record.mHitPlane = {normal.x, normal.y, normal.z, d};
    record.mHitTime = time;
    record.mHitStartPos = *record.mpStartPos;
    record.mHitMoveVec = *record.mpMoveVec;
}

// Rule 1: a swept hit, offered to the manager's acceptance test.
u32 castSweptHit(sCollision& collision, Record& record, SbcInfo& hit, const KxContact& contact,
                 const CastFace& face) {
    const f32 length = record.mpMoveVec->length();
    const f32 time = length > 0.0f ? contact.travel / length : 0.0f;
    if (!collision.isBetterCastHit(time, contact.normal, hit, record, face.normal, record.mSkin)) return 0;
    castStore(record, hit, contact, face.normal, face.d, time);
    return 1;
}

// A penetrating hit at time 0, its depth kept 0.001 deeper.
u32 castRecordPenetrating(Record& record, SbcInfo& hit, KxContact contact, const CastFace& face) {
    contact.separation -= kCastDepthBias;
    contact.travel = 0.0f;
    record.mBestSeparation = contact.separation;
    record.mOverlapFlag = 1;
    castStore(record, hit, contact, face.normal, face.d, 0.0f);
    return 1;
}

// Rule 2: a penetrating hit, kept when deeper than the recorded one.
u32 castPenetratingHit(Record& record, SbcInfo& hit, const KxContact& contact, const CastFace& face) {
    return contact.separation < record.mBestSeparation ? castRecordPenetrating(record, hit, contact, face) : 0;
}

// A resting sphere's hit: the deeper one wins, and one with the centre in
// front of its face replaces one recorded with the centre behind.
u32 castRestingSphereHit(Record& record, SbcInfo& hit, const KxContact& contact, const CastFace& face, f32 g) {
    if (record.mFrontSideOnly != 0 && g < 0.0f) return 0;
    const bool frontAfterBehind = record.mHitBehind != 0 && g > 0.0f;
    if (!frontAfterBehind && !(contact.separation < record.mBestSeparation)) return 0;
    castRecordPenetrating(record, hit, contact, face);
    record.mHitBehind = g > 0.0f ? 0 : 1;
    return 1;
}

// The box at the active position, in the world or in a body's frame.
struct CastBox {
    bool world = true;
    KxAABB aabb{};
    KxOBB obb{};
};

bool castPlaceBox(const Record& record, CastBox& box) {
    const KxGeometry* shape = record.mpCurrentGeometry;
    const KxVector3& p = *record.mpStartPos;
    if (const auto* aabb = shape != nullptr ? kxGeomAs<KxGeomAABB>(*shape) : nullptr) {
        box.aabb = {aabb->mAABB.minpos + p, aabb->mAABB.maxpos + p};
        return true;
    }
    if (const auto* obb = shape != nullptr ? kxGeomAs<KxGeomOBB>(*shape) : nullptr) {
        box.world = false;
        box.obb = obb->mOBB;
        box.obb.coord.m[3][0] += p.x;
        box.obb.coord.m[3][1] += p.y;
        box.obb.coord.m[3][2] += p.z;
        return true;
    }
    return false;
}

// The world box meets a moved body's triangle in the world.
void castFaceToWorld(const SbcInfo& hit, CastFace& face) {
    const KxMatrix44& m = *hit.mpMatrix;
    face.triangle = {kxTransformPoint(face.triangle.p0, m), kxTransformPoint(face.triangle.p1, m),
                     kxTransformPoint(face.triangle.p2, m)};
    face.normal = kxTransformDirection(face.normal, m).normalized();
    face.d = -face.normal.dot(face.triangle.p0);
}

bool castSweepBox(const CastBox& box, const KxTriangle& triangle, const KxVector3& motion, KxContact& contact) {
    KxContact other;
    if (box.world) {
        f32 distance = 0.0f;
        if (!KxCollision::sweepAABBTriangle(box.aabb, triangle, motion, &distance, &contact, &other, 1e-5f, 1e-5f)) {
            return false;
        }
        contact.travel = distance;
        return true;
    }
    KxCollisionGjk gjk(0.002f, 64, 0.001f, 0.001f);
    if (!gjk.sweep(box.obb, triangle, motion, &contact, &other, false)) return false;
    contact.travel *= motion.length();
    return true;
}

}  // namespace

namespace nPhysics {

u32 castBoxTriangle(void* receiver, SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    CastFace face;
    CastBox box;
    if (!castFaceOf(hit, record, face) || !castPlaceBox(record, box)) return 0;
    if (box.world && hit.mFlgMatrix != 0) castFaceToWorld(hit, face);
    const KxVector3& motion = *record.mpMoveVec;
    if (face.normal.dot(motion) > 0.0f) return 0;
    KxContact still;
    KxContact triangleSide;
    const bool overlap = box.world ? KxCollision::getContactAABBTriangle(face.triangle, box.aabb, &triangleSide, &still)
                                   : KxCollision::getContactOBBTriangle(face.triangle, box.obb, &triangleSide, &still);
    u32 answer = 0;
    if (!overlap && still.separation >= kCastTouch) {
        KxContact swept;
        if (!castSweepBox(box, face.triangle, motion, swept)) return 0;
        if (swept.travel == 0.0f && swept.separation == 0.0f) {
            swept.separation = 0.0f;
            answer = castPenetratingHit(record, hit, swept, face);
        } else if (swept.travel < 0.0f || swept.separation >= 0.0f) {
            answer = castSweptHit(castManagerOf(receiver), record, hit, swept, face);
        } else {
            answer = castPenetratingHit(record, hit, still, face);
        }
    } else {
        if (!overlap) still.separation = 0.0f;
        answer = castPenetratingHit(record, hit, still, face);
    }
    if (answer != 0) record.mHitEdge = castIsEdge(face.normal, record.mContactNormal) ? 1 : 0;
    return answer;
}

u32 castCapsuleTriangle(void* receiver, SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const auto* shape = record.mpCurrentGeometry != nullptr ? kxGeomAs<KxGeomCapsule>(*record.mpCurrentGeometry)
                                                           : nullptr;
    CastFace face;
    if (shape == nullptr || !castFaceOf(hit, record, face)) return 0;
    const KxVector3& p = *record.mpStartPos;
    const KxCapsule capsule{shape->mCapsule.p0 + p, shape->mCapsule.p1 + p, shape->mCapsule.r};
    const KxVector3& motion = *record.mpMoveVec;
    const f32 length = motion.length();
    const KxVector3 direction = length >= kCastEpsilon ? motion * (1.0f / length) : motion;
    const bool moving = motion.x != 0.0f || motion.y != 0.0f || motion.z != 0.0f;
    const bool away = moving && face.normal.dot(direction) > 0.0f;
    f32 time = 0.0f;
    KxContact contact;
    u8 region = 0;
    if (!sCollision::capsuleTriangleCast(capsule, face.triangle, face.normal, motion, record.mHitTime, &time, contact,
                                         region, face.edges)) {
        return 0;
    }
    u32 answer = 0;
    if (away || contact.separation >= 0.0f) {
        if (record.mBestSeparation < FLT_MAX || motion.dot(motion) < kCastSlowMotionSq ||
            face.normal.dot(direction) > 0.0f) {
            return 0;
        }
        if (contact.travel != 0.0f || contact.separation != 0.0f) {
            answer = castSweptHit(castManagerOf(receiver), record, hit, contact, face);
        } else {
            contact.separation = 0.0f;
            castStore(record, hit, contact, face.normal, face.d, 0.0f);
            answer = 1;
        }
    } else {
        if (record.mFrontSideOnly != 0) {
            f32 along = 0.0f;
            const KxLineSegment axis{capsule.p0, capsule.p1};
            KxCollision::getContactTriangleSegment(face.triangle, axis, nullptr, &along);
            const KxVector3 span = capsule.p1 - capsule.p0;
            const f32 spanLength = span.length();
            const KxVector3 point = spanLength > 0.0f ? capsule.p0 + span * (along / spanLength) : capsule.p0;
            if (face.normal.dot(point) + face.d < 0.0f) return 0;
        }
        answer = castPenetratingHit(record, hit, contact, face);
    }
    if (answer != 0) record.mHitEdge = region;
    return answer;
}

u32 castSphereTriangleAt(sCollision& collision, SbcInfo& hit, Record& record, const KxSphere& sphere) {
    CastFace face;
    if (!castFaceOf(hit, record, face)) return 0;
    const KxVector3& motion = *record.mpMoveVec;
    KxContact contact;
    u8 region = 0;
    if (!sCollision::sphereTriangleCast(sphere, motion, face.triangle, face.normal, region, contact, face.edges)) {
        return 0;
    }
    const f32 g = face.normal.dot(castFloat3(sphere.pos)) + face.d;
    const u32 answer = contact.travel != 0.0f ? castSweptHit(collision, record, hit, contact, face)
                                              : castRestingSphereHit(record, hit, contact, face, g);
    if (answer != 0) record.mHitEdge = region;
    return answer;
}

u32 castSphereTriangle(void* receiver, SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const auto* shape = record.mpCurrentGeometry != nullptr ? kxGeomAs<KxGeomSphere>(*record.mpCurrentGeometry)
                                                           : nullptr;
    if (shape == nullptr) return 0;
    const KxVector3 centre = castFloat3(shape->mSphere.pos) + *record.mpStartPos;
    return castSphereTriangleAt(castManagerOf(receiver), hit, record, {{centre.x, centre.y, centre.z}, shape->mSphere.r});
}

}  // namespace nPhysics

namespace {

u32 castQuadHit(sCollision& collision, Record& record, SbcInfo& hit, const KxContact& contact, const CastFace& face,
                f32 g) {
    return contact.travel != 0.0f ? castSweptHit(collision, record, hit, contact, face)
                                  : castRestingSphereHit(record, hit, contact, face, g);
}

// A height-field cell's quad: a flat horizontal rectangle, a planar quad,
// or nothing (its two triangles are tested on their own).
struct CastCell {
    bool flat = false;
    KxRect3dXZ rect;
    KxRect3dCollision quad;
    KxVector3 firstTriangle[3];
    KxVector3 normal;
    f32 d = 0.0f;
};

bool castCellOf(sCollision& collision, const SbcInfo& hit, CastCell& cell) {
    const auto* entry = collision.getHeightFieldTable().getEntry(u32(hit.mHeightFieldIndex));
    const rCollisionHeightField* field = entry != nullptr ? entry->getHeightField() : nullptr;
    if (field == nullptr || field->getPatchNum() == 0) return false;
    const u32 index = field->getCellIndex(hit.mCellX, hit.mCellZ);
    const rCollisionHeightField::Patch* patch = field->getPatch(index);
    KxVector3 second[3];
    KxVector3 c[4];
    if (patch == nullptr || !field->getTriangles(cell.firstTriangle, second, c, index)) return false;
    if (patch->mFlat != 0) {
        const f32 x0 = std::fmin(c[0].x, c[3].x), x1 = std::fmax(c[0].x, c[3].x);
        const f32 z0 = std::fmin(c[0].z, c[3].z), z1 = std::fmax(c[0].z, c[3].z);
        cell.flat = true;
        cell.rect.mCorners[0] = {x0, z0};
        cell.rect.mCorners[1] = {x0, z1};
        cell.rect.mCorners[2] = {x1, z0};
        cell.rect.mCorners[3] = {x1, z1};
        cell.rect.mHeight = c[0].y;
        cell.normal = {0.0f, 1.0f, 0.0f, 0.0f};
        cell.d = -c[0].y;
        return true;
    }
    if (patch->mPlanar == 0) return false;
    cell.normal = {patch->mNormal0[0], patch->mNormal0[1], patch->mNormal0[2], 0.0f};
    cell.d = -cell.normal.dot(c[0]);
    KxRect3dCollision& q = cell.quad;
    for (u32 i = 0; i < 4; ++i) q.mCorners[i] = c[i];
    q.mPlane = {cell.normal.x, cell.normal.y, cell.normal.z, cell.d};
    q.mEdgeA = c[2] - c[0];
    q.mEdgeB = c[1] - c[0];
    q.mLengthA = q.mEdgeA.length();
    q.mLengthB = q.mEdgeB.length();
    q.mDirectionA = q.mLengthA > 0.0f ? q.mEdgeA * (1.0f / q.mLengthA) : KxVector3{};
    q.mDirectionB = q.mLengthB > 0.0f ? q.mEdgeB * (1.0f / q.mLengthB) : KxVector3{};
    return true;
}

// A cell hit replaces the best one when it is met no later; no acceptance
// test and no penetration rule.
u32 castCellHit(Record& record, SbcInfo& hit, const CastCell& cell, const KxContact& contact, u32 region) {
    const f32 length = record.mpMoveVec->length();
    const f32 time = length > 0.0f ? contact.travel / length : 0.0f;
    if (time > record.mHitTime) return 0;
    const KxTriangle first{cell.firstTriangle[0], cell.firstTriangle[1], cell.firstTriangle[2]};
    hit.mCellTriangle = KxCollision::getTriangleRegion(first, contact.point) != 0 ? 1 : 0;
    castStore(record, hit, contact, cell.normal, cell.d, time);
    record.mHitEdge = region != 0 ? 1 : 0;
    return 1;
}

}  // namespace

namespace nPhysics {

u32 castSphereQuad(void* receiver, SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const auto* shape = record.mpCurrentGeometry != nullptr ? kxGeomAs<KxGeomSphere>(*record.mpCurrentGeometry)
                                                           : nullptr;
    if (shape == nullptr) return 0;
    KxContact contact;
    u8 region = 0;
    KxVector3 corners[3];
    f32 g = 0.0f;
    if (!sCollision::sphereLeafQuadCast(hit, *record.mpStartPos, *record.mpMoveVec, shape->mSphere, contact, region,
                                        corners, g)) {
        return 0;
    }
    CastFace face;
    face.triangle = {corners[0], corners[1], corners[2]};
    hit.getNormal(face.normal);
    face.d = -face.normal.dot(corners[0]);
    const u32 answer = castQuadHit(castManagerOf(receiver), record, hit, contact, face, g);
    if (answer != 0) record.mHitEdge = region;
    return answer;
}

u32 castSphereCellQuad(void* receiver, sCollision::ScrTraverseInfo& context, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const auto* shape = record.mpCurrentGeometry != nullptr ? kxGeomAs<KxGeomSphere>(*record.mpCurrentGeometry)
                                                           : nullptr;
    CastCell cell;
    if (shape == nullptr || context.mpHit == nullptr || !castCellOf(castManagerOf(receiver), *context.mpHit, cell)) {
        return 0;
    }
    const KxVector3 centre = castFloat3(shape->mSphere.pos) + *record.mpStartPos;
    const KxSphere sphere{{centre.x, centre.y, centre.z}, shape->mSphere.r};
    const KxVector3& motion = *record.mpMoveVec;
    KxContact contact;
    u32 region = 0;
    bool met = false;
    if (cell.flat) {
        met = KxCollision::sweepSphereRect3dXZ(sphere, cell.rect, motion, contact, region, true);
    } else if (motion.dot(motion) < kCastEpsilon) {
        met = KxCollision::getContactSphereRect(sphere, cell.quad, contact, region);
        contact.travel = 0.0f;
    } else {
        met = KxCollision::sweepSphereRect3dCollision(sphere, cell.quad, motion, contact, region, true);
    }
    return met ? castCellHit(record, *context.mpHit, cell, contact, region) : 0;
}

u32 castCapsuleCellQuad(void* receiver, sCollision::ScrTraverseInfo& context, sCollision::ScrCollisionInfoBase* result) {
    Record& record = castRecordOf(result);
    const auto* shape = record.mpCurrentGeometry != nullptr ? kxGeomAs<KxGeomCapsule>(*record.mpCurrentGeometry)
                                                           : nullptr;
    CastCell cell;
    if (shape == nullptr || context.mpHit == nullptr || !castCellOf(castManagerOf(receiver), *context.mpHit, cell)) {
        return 0;
    }
    const KxVector3& p = *record.mpStartPos;
    const KxCapsule capsule{shape->mCapsule.p0 + p, shape->mCapsule.p1 + p, shape->mCapsule.r};
    KxContact contact;
    u32 region = 0;
    const bool met = cell.flat
                         ? KxCollision::sweepCapsuleRect3dXZ(capsule, cell.rect, *record.mpMoveVec, contact, region, true)
                         : KxCollision::sweepCapsuleRect3dCollision(capsule, cell.quad, *record.mpMoveVec, contact,
                                                                   region, true);
    return met ? castCellHit(record, *context.mpHit, cell, contact, region) : 0;
}

bool castTestNodeObject(void* receiver, const KxGeometry* shape, sCollision::ScrTraverseInfo& context,
                        uScrollCollisionGeometry& unit, sCollision::ScrCollisionInfoBase*) {
    return castManagerOf(receiver).visitScrollGeometry(shape, context, unit, nullptr, castShapeGeometry);
}

bool castShapeGeometry(sCollision& collision, sCollision::ScrTraverseInfo& context, SbcInfo& hit,
                       const KxGeometry& element, void*, uScrollCollisionGeometry&, u32 index) {
    Record& record = castRecordOf(context.mpResult);
    if (record.mpCurrentGeometry == nullptr) return false;
    const KxGeometry* moving =
        collision.getThreadGeometry(*record.mpCurrentGeometry, kCastGeometryScratch, *record.mpStartPos);
    if (moving == nullptr) return false;
    const KxVector3& motion = *record.mpMoveVec;
    KxContact contact;
    f32 time = 0.0f;
    if (motion.dot(motion) >= kCastEpsilon) {
        if (!KxCollision::sweep(*moving, element, motion, &contact)) return false;
        time = contact.travel / motion.length();
    } else if (!KxCollision::getContact(*moving, element, &contact)) {
        return false;
    }
    if (!sCollision::isBetterHit(record.mBestSeparation, record.mHitTime, contact.separation, time)) return false;
    contact.separation = contact.separation != 0.0f ? contact.separation + kCastDepthBias : 0.0f;
    record.mBestSeparation = contact.separation;
    const KxVector3 normal = -contact.normal;
    // The hit's element reads (attribute, triangle) go through its triangle index.
    hit.mTriangleIndex = index;
    castStore(record, hit, contact, normal, -normal.dot(contact.point), time);
    record.mGeometryHit = 1;
    return true;
}

void setSphereCastBounds(Record& record, const KxSphere& sphere) {
    const KxVector3 centre = castFloat3(sphere.pos);
    const f32 reach = sphere.r + 0.01f;
    record.mSphereBoundsMin = centre - KxVector3{reach, reach, reach, 0.0f};
    record.mSphereBoundsMax = centre + KxVector3{reach, reach, reach, 0.0f};
    record.mSphereRadius = {sphere.r, sphere.r, sphere.r, 0.0f};
}

constinit const sCollision::CastCallbackSet boxCastCallbacks{
    nullptr, castBoxTriangle, castBoxLocalFrame, castWorldFrame, castTestNodeObject, nullptr};
constinit const sCollision::CastCallbackSet capsuleCastCallbacks{
    nullptr, castCapsuleTriangle, castCapsuleLocalFrame, castWorldFrame, castTestNodeObject, castCapsuleCellQuad};
constinit const sCollision::CastCallbackSet sphereCastCallbacks{
    castSphereQuad, castSphereTriangle, castSphereLocalFrame, castWorldFrame, castTestNodeObject, castSphereCellQuad};

}  // namespace nPhysics
