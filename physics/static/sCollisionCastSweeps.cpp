// The convex casts' sweeps against single triangles and two-triangle
// leaves, the bounds of a cast's path and the better-hit rule. The
// geometric work is the geometry library's; these decide which routine
// runs and what the region flag says.
#include <cmath>

#include "geometry/contact/KxGjkRayCast.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/contact/KxSharedContact.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/pair/KxTriangleLinearContacts.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollision.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionSbcArrayBP.h"

namespace {

// Below this squared motion a sphere counts as resting.
constexpr f32 kCastSweepRestingMotionSq = 0.001f;
// 2^-23: the squared length under which a motion or axis has no direction,
// and the squared gap between -n and a contact normal that marks an edge.
constexpr f32 kCastSweepDirectionEpsilonSq = 1.1920929e-7f;
// An inner edge takes a plane contact within sqrt(0.001) of it.
constexpr f32 kCastSweepInnerEdgeReachSq = 0.001f;
// Leaf corner bytes number the six vertices of the leaf's two triangles.
constexpr u8 kCastSweepLeafCornerMax = 5;
constexpr u16 kCastSweepNoTriangle = 0xFFFF;

u8 castSweepRegionFlag(const KxVector3& normal, const KxVector3& contactNormal) {
    const KxVector3 sum = normal + contactNormal;
    return sum.dot(sum) >= kCastSweepDirectionEpsilonSq ? 1 : 0;
}

// The two triangles of a leaf with their six vertices, all bounds-checked.
struct CastSweepLeaf {
    const rCollision::cTriangle* mpTriangle[2] = {};
    u32 mTriangleIndex[2] = {};
    KxVector3 mVertex[6];
    u8 mCorner[3] = {};

    KxTriangle triangle(u32 which) const {
        return {mVertex[which * 3], mVertex[which * 3 + 1], mVertex[which * 3 + 2]};
    }
    KxTriangle sharedEdgeTriangle() const { return {mVertex[mCorner[0]], mVertex[mCorner[1]], mVertex[mCorner[2]]}; }
};

bool castSweepResolveTriangle(const rCollision& resource, const rCollision::cPart& part, u32 leafTriangle,
                              CastSweepLeaf& leaf, u32 which) {
    KxVector3 corners[3];
    const rCollision::cTriangle* triangle = resource.getPartTriangle(part, leafTriangle, corners);
    if (triangle == nullptr) return false;
    for (u32 i = 0; i < 3; ++i) leaf.mVertex[which * 3 + i] = corners[i];
    leaf.mpTriangle[which] = triangle;
    leaf.mTriangleIndex[which] = leafTriangle;
    return true;
}

bool castSweepResolveLeaf(const sCollision::SbcInfo& hit, CastSweepLeaf& leaf) {
    const sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || hit.mBodyHandle >= collision->getSbcNum()) return false;
    const sCollision::Sbc* body = collision->getSbcArray().getBody(s32(hit.mBodyHandle));
    if (body == nullptr || !body->hasResource()) return false;
    const rCollision& resource = *body->mpResource;
    const rCollision::cPart* part = resource.getPart(hit.mPartsIndex);
    const rCollision::cLeaf* record = resource.getPartLeaf(hit.mPartsIndex, hit.mLeafTriangleIndex);
    // A one-triangle leaf has no second triangle to sweep.
    if (part == nullptr || record == nullptr || record->mTriangle[1] == kCastSweepNoTriangle) return false;
    for (u32 i = 0; i < 3; ++i) {
        if (record->mCorner[i] > kCastSweepLeafCornerMax) return false;
        leaf.mCorner[i] = record->mCorner[i];
    }
    return castSweepResolveTriangle(resource, *part, record->mTriangle[0], leaf, 0) &&
           castSweepResolveTriangle(resource, *part, record->mTriangle[1], leaf, 1);
}

// The triangle edge and edge byte of a region code (0 for the face).
u32 castSweepEdgeOfRegion(int region) {
    switch (region) {
        case KxCollision::TRIANGLE_EDGE_12:
        case KxCollision::TRIANGLE_CORNER_1:
            return 1;
        case KxCollision::TRIANGLE_EDGE_20:
        case KxCollision::TRIANGLE_CORNER_2:
            return 2;
        default:
            return 0;
    }
}

// The moving leaf sweep once the plane contact is known: face, inner edge
// or the sphere's path against the edge's capsule.
bool castSweepLeafEdge(const sCollision::SbcInfo& hit, const KxTriangle& triangle, const rCollision::cTriangle& record,
                       const KxVector3& normal, const KxVector3& centre, const KxVector3& motion, f32 radius,
                       KxContact& contact, u8& regionFlag) {
    const int region = KxCollision::getTriangleRegion(triangle, contact.point);
    regionFlag = 0;
    if (region == KxCollision::TRIANGLE_FACE) return true;
    const u32 which = castSweepEdgeOfRegion(region);
    const KxVector3 corners[3] = {triangle.p0, triangle.p1, triangle.p2};
    const KxLineSegment edge{corners[which], corners[(which + 1) % 3]};
    const u8 edgeByte = record.mEdge[which];
    if (hit.mpPartsData != nullptr && edgeByte != 0 && (edgeByte & 2) == 0) {
        return KxCollision::getContactSegmentPoint(edge, contact.point, nullptr) < kCastSweepInnerEdgeReachSq;
    }
    if (!KxCollision::intersectSegmentCapsule({centre, centre + motion}, {edge.p0, edge.p1, radius}, nullptr,
                                              &contact, nullptr)) {
        return false;
    }
    regionFlag = castSweepRegionFlag(normal, contact.normal);
    contact.point = contact.point + contact.normal * radius;
    return true;
}

KxAABB castSweepBoundsOf(const KxVector3* points, u32 count, const KxVector3& motion, f32 margin) {
    KxAABB box{kxClearW(points[0]), kxClearW(points[0])};
    for (u32 i = 0; i < count; ++i) {
        nSbcBox::grow(box, points[i]);
        nSbcBox::grow(box, points[i] + motion);
    }
    const KxVector3 grow{margin, margin, margin, 0.0f};
    return {box.minpos - grow, box.maxpos + grow};
}

}  // namespace

bool sCollision::sphereTriangleCast(const KxSphere& sphere, const KxVector3& motion, const KxTriangle& triangle,
                                    const KxVector3& normal, u8& region, KxContact& contact, const u8 edges[3]) {
    const KxVector3 centre = kxToVector3(sphere.pos);
    if (normal.dot(centre) - normal.dot(triangle.p0) < -sphere.r) return false;
    if (motion.dot(motion) >= kCastSweepRestingMotionSq) {
        if (normal.dot(motion) > 0.0f) return false;
        if (!KxCollision::sweepSphereTriangleEx(sphere, triangle, normal, motion, contact, edges[0] != 0,
                                                edges[1] != 0, edges[2] != 0)) {
            return false;
        }
    } else if (!KxCollision::getContactSphereTriangle(triangle, sphere, nullptr, &contact)) {
        return false;
    }
    region = castSweepRegionFlag(normal, contact.normal);
    return true;
}

bool sCollision::sphereLeafQuadCast(SbcInfo& hit, const KxVector3& position, const KxVector3& motion,
                                    const KxSphere& sphere, KxContact& contact, u8& region, KxVector3 triangle[3],
                                    f32& planeDistance) {
    CastSweepLeaf leaf;
    if (!castSweepResolveLeaf(hit, leaf)) return false;
    const rCollision::cTriangle& first = *leaf.mpTriangle[0];
    const KxVector3 normal{first.mNormal[0], first.mNormal[1], first.mNormal[2], 0.0f};
    const f32 d0 = -normal.dot(leaf.mVertex[0]);
    const KxVector3 centre = kxToVector3(sphere.pos) + position;
    const KxSphere moving{kxToFloat3(centre), sphere.r};
    const bool moves = motion.dot(motion) >= kCastSweepRestingMotionSq;
    if (moves && normal.dot(motion) > 0.0f) return false;
    const f32 gap = normal.dot(centre) + d0;
    if (gap < -sphere.r) return false;
    planeDistance = gap;
    const KxVector3 planePoint = moves ? KxVector3{} : centre - normal * gap;
    if (moves && !KxCollision::sweepSpherePlane(moving, {kxToFloat3(normal), d0}, motion, nullptr, &contact,
                                                nullptr)) {
        return false;
    }
    const KxVector3& meeting = moves ? contact.point : planePoint;
    const u32 which = KxCollision::getTriangleRegion(leaf.sharedEdgeTriangle(), meeting) == 1 ? 1 : 0;
    hit.mpTriangle = leaf.mpTriangle[which];
    hit.mTriangleIndex = leaf.mTriangleIndex[which];
    const KxTriangle hitTriangle = leaf.triangle(which);
    if (moves) {
        if (!castSweepLeafEdge(hit, hitTriangle, *leaf.mpTriangle[which], normal, centre, motion, sphere.r, contact,
                               region)) {
            return false;
        }
    } else {
        if (!KxCollision::getContactSphereTriangle(hitTriangle, moving, nullptr, &contact)) return false;
        // The region against the triangle hit: a face contact inside the
        // second triangle is no edge contact.
        region = KxCollision::getTriangleRegion(hitTriangle, planePoint) != 0 ? 1 : 0;
    }
    triangle[0] = kxClearW(hitTriangle.p0);
    triangle[1] = kxClearW(hitTriangle.p1);
    triangle[2] = kxClearW(hitTriangle.p2);
    return true;
}

bool sCollision::capsuleTriangleCast(const KxCapsule& capsule, const KxTriangle& triangle, const KxVector3& normal,
                                     const KxVector3& motion, f32 timeLimit, f32* time, KxContact& contact,
                                     u8& region, const u8 edges[3]) {
    const f32 motionSq = motion.dot(motion);
    if (!KxCollision::isHitCapsuleTriangle(triangle, capsule)) {
        if (motionSq >= kCastSweepDirectionEpsilonSq && motion.normalized().dot(normal) > 0.0f) return false;
    } else if (KxCollision::getContactCapsuleTriangle(triangle, capsule, nullptr, &contact)) {
        if (time != nullptr) *time = 0.0f;
        return true;
    }
    if (motionSq < kCastSweepDirectionEpsilonSq) return false;
    f32 fraction = 0.0f;
    if (!kxCastCapsuleRay(capsule, triangle, motion, fraction)) return false;
    const KxVector3 shift = motion * fraction;
    f32 along = 0.0f;
    KxCollision::getContactTriangleSegment(triangle, {capsule.p0 + shift, capsule.p1 + shift}, nullptr, &along);
    const KxVector3 axis = capsule.p1 - capsule.p0;
    // A point-like axis has no direction to divide by: its sphere is end 0's.
    const KxVector3 centre =
        axis.dot(axis) < kCastSweepDirectionEpsilonSq ? capsule.p0 : capsule.p0 + axis.normalized() * along;
    const KxSphere sphere{kxToFloat3(centre), capsule.r};
    if (!KxCollision::sweepSphereTriangleEx(sphere, triangle, normal, motion, contact, edges[0] != 0,
                                            edges[1] != 0, edges[2] != 0)) {
        return false;
    }
    const f32 hitTime = contact.travel / std::sqrt(motionSq);
    if (!(timeLimit >= hitTime)) return false;
    if (time != nullptr) *time = hitTime;
    region = castSweepRegionFlag(normal, contact.normal);
    return true;
}

KxGeomAABB* sCollision::getCastSweptBounds(sCollision& collision, const ScrCollisionInfoBase& cast, u32 boxSet) {
    const auto* query =
        cast.isKindOf(&ScrCollisionInfo::DTI) ? static_cast<const ScrCollisionInfo*>(&cast) : nullptr;
    const KxGeometry* shape = query != nullptr ? query->mpGeometry : nullptr;
    if (shape == nullptr || boxSet >= SCRATCH_PER_SLOT) return nullptr;
    const KxVector3 start = cast.mStartPos;
    const KxVector3 motion = cast.mMoveVec;
    KxAABB box;
    if (shape->mType == KX_GEOM_SPHERE) {
        const KxSphere& sphere = static_cast<const KxGeomSphere*>(shape)->mSphere;
        const KxVector3 centre = start + kxToVector3(sphere.pos);
        box = castSweepBoundsOf(&centre, 1, motion, sphere.r);
    } else if (shape->mType == KX_GEOM_CAPSULE) {
        const KxCapsule& capsule = static_cast<const KxGeomCapsule*>(shape)->mCapsule;
        const KxVector3 ends[2] = {start + capsule.p0, start + capsule.p1};
        box = castSweepBoundsOf(ends, 2, motion, capsule.r);
    } else if (shape->mType == KX_GEOM_AABB) {
        const KxAABB& local = static_cast<const KxGeomAABB*>(shape)->mAABB;
        const KxVector3 corners[2] = {start + local.minpos, start + local.maxpos};
        box = castSweepBoundsOf(corners, 2, motion, 0.0f);
    } else {
        return nullptr;
    }
    KxGeomAABB& out = collision.mScratchAABB[scratchBase(jobThreadSlotOf()) + boxSet];
    out.mAABB = {kxClearW(box.minpos), kxClearW(box.maxpos)};
    return &out;
}
