// The segment query's callback set and driver. The walk hands each
// candidate to these callbacks; they test it against the active segment
// (the world one, or the one in a moved body's frame) and keep the nearest
// hit in the query record. The driver brings that hit back to world space
// once and classifies it.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/cBVHCollisionOverlap.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/nSbcPose.h"
#include "physics/static/sCollisionSbcArrayBP.h"
#include "physics/static/sCollisionWalk.h"
#include "physics/static/sCollisionWalkStages.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

// 2^-23: segments with a squared length below it have no direction.
constexpr f32 kSegmentCbShortestSq = 1.1920929e-7f;
// Below this |n . direction| a segment runs along the plane.
constexpr f32 kSegmentCbParallel = 1e-4f;
// The inside test's tolerance on ((a - p) x (b - a)) . n.
constexpr f32 kSegmentCbInsideSlack = -0.1f;
// An edge within sqrt(0.001) of a segment along the plane is met.
constexpr f32 kSegmentCbEdgeReachSq = 0.001f;
constexpr f32 kSegmentCbEdgeParallel = 0.001f;
constexpr f32 kSegmentCbBoxGrowth = 1.0f;
// A short segment is searched piece by piece from its start, each piece
// about this long with its own box grown as above: one box over a long
// slanting segment meets many leaves far from it.
constexpr f32 kSegmentCbPieceLength = 4.0f;
constexpr u32 kSegmentCbPieceMax = 64;
constexpr f32 kSegmentCbConvexMargin = 0.04f;
constexpr u32 kSegmentCbElementCode = 0x20;
constexpr u8 kSegmentCbCornerMax = 5;
constexpr u8 kSegmentCbSecondCornerMax = 2;

KxVector3 segmentCbPoint(const KxVector3& v) { return {v.x, v.y, v.z, 0.0f}; }

// A point's x, y and z in a register, the fourth value 0 (cleared by a bit
// mask for a point already in one: the others keep their bits, and no
// shuffle is taken).
using SegmentLanes = f32 __attribute__((vector_size(16)));
using SegmentLaneBits = s32 __attribute__((vector_size(16)));
SegmentLanes segmentCbWithoutW(const SegmentLanes& v) {
    return SegmentLanes(SegmentLaneBits(v) & SegmentLaneBits{-1, -1, -1, 0});
}
SegmentLanes segmentCbLanes(const KxVector3& v) { return SegmentLanes{v.x, v.y, v.z, 0.0f}; }
template <class Vector>
void segmentCbStore(Vector& out, const SegmentLanes& v) {
    static_assert(sizeof(Vector) == sizeof(SegmentLanes));
    std::memcpy(static_cast<void*>(&out), &v, sizeof v);
}

// x, y and z of a vector read whole, the fourth lane cleared.
SegmentLanes segmentCbLoad(const KxVector3& v) {
    SegmentLanes lanes;
    std::memcpy(&lanes, &v, sizeof lanes);
    return segmentCbWithoutW(lanes);
}

// The world segment's direction, length and unit direction, formed in
// registers and stored whole: a copy read back from a vector just stored in
// pieces would wait for those stores.
SegmentLanes segmentCbWorldDir(const SegmentLanes& p0, const SegmentLanes& p1, KxVector3& dir, f32& length) {
    const SegmentLanes d = p1 - p0;
    segmentCbStore(dir, d);
    length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return d;
}
SegmentLanes segmentCbUnitDir(const SegmentLanes& d, f32 length) {
    const f32 inverse = 1.0f / length;
    return segmentCbWithoutW(d * SegmentLanes{inverse, inverse, inverse, inverse});
}
void segmentCbWorldValues(const SegmentLanes& p0, const SegmentLanes& p1, KxVector3& dir, KxVector3& unitDir,
                          f32& length) {
    segmentCbStore(unitDir, segmentCbUnitDir(segmentCbWorldDir(p0, p1, dir, length), length));
}

// What both query records do with the active segment and the best hit; the
// record gives its active segment, direction, unit direction and length.
template <class Record>
class SegmentRecordOps {
public:
    // The piece's box on the active segment for a query that passed the
    // length tests: its points are finite, so no end is a NaN that fmin and
    // fmax would pass over, and plain comparisons give their values (a
    // zero's sign is lost in the growth).
    void offerFiniteBox(KxGeomAABB& box) const {
        KxVector3 from, to;
        pieceEnds(from, to);
        const KxVector3 low{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z), 0.0f};
        const KxVector3 high{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z), 0.0f};
        growBox(box, low, high);
    }
    // The ends of the piece being searched on the active segment.
    void pieceEnds(KxVector3& from, KxVector3& to) const {
        const KxLineSegment& s = self().activeSegment();
        const KxVector3 dir = s.p1 - s.p0;
        from = s.p0 + dir * self().mPieceFrom;
        to = self().mPieceTo >= 1.0f ? s.p1 : s.p0 + dir * self().mPieceTo;
    }
    // Each corner stored whole: the walks read the box back in halves.
    static void growBox(KxGeomAABB& box, const KxVector3& low, const KxVector3& high) {
        const SegmentLanes grow{kSegmentCbBoxGrowth, kSegmentCbBoxGrowth, kSegmentCbBoxGrowth, 0.0f};
        segmentCbStore(box.mAABB.minpos, segmentCbLanes(low) - grow);
        segmentCbStore(box.mAABB.maxpos, segmentCbLanes(high) + grow);
    }
    bool takesRate(f32 rate) const { return rate >= 0.0f && rate <= 1.0f && rate <= self().mHitTime; }
    void record(const sCollision::SbcInfo& hit, const KxVector3& point, const KxVector3& normal, f32 d, f32 rate,
                u8 kind) {
        Record& r = self();
        // Stored whole: the answer reads them back at once.
        const KxVector3& unit = r.activeUnitDir();
        segmentCbStore(r.mHitPos, segmentCbLanes(point));
        segmentCbStore(r.mHitPlane, SegmentLanes{normal.x, normal.y, normal.z, d});
        segmentCbStore(r.mHitNormal, SegmentLanes{-unit.x, -unit.y, -unit.z, 0.0f});
        r.mHitKind = kind;
        r.mpKept->copy(hit);
        r.mHitTime = rate;
    }

private:
    const Record& self() const { return static_cast<const Record&>(*this); }
    Record& self() { return static_cast<Record&>(*this); }
};

// The query's state: both segments, the active pointers into the world or
// the local values, and the best hit (in the base records' fields).
class SegmentQueryRecord : public sCollision::ScrCollisionInfoFind, public SegmentRecordOps<SegmentQueryRecord> {
public:
    // The ends are stored whole, each twice: both shapes hold them.
    SegmentQueryRecord(const KxLineSegment& segment, bool twoSided, sCollision::TriangleInfo* out) {
        const SegmentLanes p0 = segmentCbLanes(segment.p0);
        const SegmentLanes p1 = segmentCbLanes(segment.p1);
        segmentCbStore(mWorldShape.mLineSegment.p0, p0);
        segmentCbStore(mWorldShape.mLineSegment.p1, p1);
        segmentCbStore(mLocalShape.mLineSegment.p0, p0);
        segmentCbStore(mLocalShape.mLineSegment.p1, p1);
        mStartPos = mLocalStartPos = mMoveVec = mLocalMoveVec = {0.0f, 0.0f, 0.0f, 0.0f};
        mpResult = out;
        segmentCbWorldValues(p0, p1, mWorldDir, mWorldUnitDir, mWorldLength);
        mFlgTwoSided = twoSided ? 1 : 0;
        activateWorld();
    }

    const KxLineSegment& activeSegment() const { return *mpActiveSegment; }
    const KxVector3& activeDir() const { return *mpActiveDir; }
    const KxVector3& activeUnitDir() const { return *mpActiveUnitDir; }
    f32 activeLength() const { return *mpActiveLength; }

    void activateWorld() {
        mpActiveSegment = &mWorldShape.mLineSegment;
        mpActiveDir = &mWorldDir;
        mpActiveUnitDir = &mWorldUnitDir;
        mpActiveLength = &mWorldLength;
        mpStartPos = &mStartPos;
        mpMoveVec = &mMoveVec;
    }
    void activateLocal(const KxMatrix44& worldToLocal) {
        const KxLineSegment& w = mWorldShape.mLineSegment;
        mLocalShape.mLineSegment = {segmentCbPoint(kxTransformPoint(w.p0, worldToLocal)),
                                    segmentCbPoint(kxTransformPoint(w.p1, worldToLocal))};
        mLocalDir = mLocalShape.mLineSegment.p1 - mLocalShape.mLineSegment.p0;
        mLocalLength = std::sqrt(mLocalDir.dot(mLocalDir));
        mLocalUnitDir = segmentCbPoint(mLocalLength > 0.0f ? mLocalDir * (1.0f / mLocalLength) : mLocalDir);
        mpActiveSegment = &mLocalShape.mLineSegment;
        mpActiveDir = &mLocalDir;
        mpActiveUnitDir = &mLocalUnitDir;
        mpActiveLength = &mLocalLength;
        mpStartPos = &mLocalStartPos;
        mpMoveVec = &mLocalMoveVec;
    }
    // The active segment handed to an offered shape: its points to a
    // segment, the box of the piece being searched grown by 1 to a box;
    // other shapes stay.
    void offer(KxGeometry* shape) const {
        if (shape == nullptr) return;
        const KxLineSegment& s = *mpActiveSegment;
        if (shape->mType == KX_GEOM_LINESEGMENT) {
            static_cast<KxGeomLineSegment*>(shape)->mLineSegment = s;
        } else if (shape->mType == KX_GEOM_AABB) {
            KxVector3 from, to;
            pieceEnds(from, to);
            const KxVector3 low{std::fmin(from.x, to.x), std::fmin(from.y, to.y), std::fmin(from.z, to.z), 0.0f};
            const KxVector3 high{std::fmax(from.x, to.x), std::fmax(from.y, to.y), std::fmax(from.z, to.z), 0.0f};
            growBox(*static_cast<KxGeomAABB*>(shape), low, high);
        }
    }
    KxGeomLineSegment mWorldShape;
    KxGeomLineSegment mLocalShape;
    const KxLineSegment* mpActiveSegment = nullptr;
    KxVector3 mWorldDir;
    KxVector3 mLocalDir;
    KxVector3 mWorldUnitDir;
    KxVector3 mLocalUnitDir;
    f32 mWorldLength = 0.0f;
    f32 mLocalLength = 0.0f;
    const KxVector3* mpActiveDir = nullptr;
    const KxVector3* mpActiveUnitDir = nullptr;
    const f32* mpActiveLength = nullptr;
    // The stretch of the segment (as rates) a box search covers.
    f32 mPieceFrom = 0.0f;
    f32 mPieceTo = 1.0f;
    u8 mFlgTwoSided = 0;
    u8 mHitKind = 0;
    u8 mFlgElementContact = 0;
    f32 mElementTravel = 0.0f;
    sCollision::SbcInfo* mpKept = &mHit;
};

// The lean walk's record when nothing reads a query record: the world
// segment only (its bodies have no frames of their own) and the best hit,
// kept straight in the caller's answer.
class LeanSegmentRecord : public SegmentRecordOps<LeanSegmentRecord> {
public:
    LeanSegmentRecord(const KxLineSegment& segment, bool twoSided, sCollision::SbcInfo* kept)
        : mFlgTwoSided(twoSided ? 1 : 0), mpKept(kept) {
        const SegmentLanes p0 = segmentCbLanes(segment.p0);
        const SegmentLanes p1 = segmentCbLanes(segment.p1);
        segmentCbStore(mWorld.p0, p0);
        segmentCbStore(mWorld.p1, p1);
        segmentCbWorldDir(p0, p1, mWorldDir, mWorldLength);
    }

    const KxLineSegment& activeSegment() const { return mWorld; }
    const KxVector3& activeDir() const { return mWorldDir; }
    // Formed only where a hit or a quad asks for it: a division at the head
    // of every query would hold up all that follows.
    KxVector3 activeUnitDir() const {
        KxVector3 unit;
        segmentCbStore(unit, segmentCbUnitDir(segmentCbLoad(mWorldDir), mWorldLength));
        return unit;
    }
    f32 activeLength() const { return mWorldLength; }
    // Always in the world.
    void activateWorld() {}

    KxLineSegment mWorld;
    KxVector3 mWorldDir;
    KxVector3 mHitPos;
    KxVector3 mHitNormal;
    KxVector4 mHitPlane;
    f32 mWorldLength = 0.0f;
    f32 mPieceFrom = 0.0f;
    f32 mPieceTo = 1.0f;
    f32 mHitTime = FLT_MAX;
    u8 mFlgTwoSided;
    u8 mHitKind = 0;
    sCollision::SbcInfo* mpKept;
};

SegmentQueryRecord& segmentCbRecord(sCollision::ScrCollisionInfoBase* result) {
    return *static_cast<SegmentQueryRecord*>(result);
}

// A segment along the triangle's plane: the rate of its point nearest the
// nearest edge within reach, or a negative value.
template <class Record>
f32 segmentCbEdgeRate(const Record& record, const KxVector3 (&v)[3]) {
    const f32 length = record.activeLength();
    if (!(length > 0.0f)) return -1.0f;
    f32 best = FLT_MAX;
    for (u32 i = 0; i < 3; ++i) {
        f32 along = 0.0f;
        const f32 gapSq = KxCollision::getContactSegmentSegment(record.activeSegment(), {v[i], v[(i + 1) % 3]},
                                                                &along, nullptr, kSegmentCbEdgeParallel);
        if (gapSq > kSegmentCbEdgeReachSq) continue;
        if (along / length < best) best = along / length;
    }
    return best == FLT_MAX || !(best <= record.mHitTime) ? -1.0f : best;
}

SegmentLanes segmentCbSplat(f32 s) { return SegmentLanes{s, s, s, s}; }
// The products summed in KxVector3::dot's order.
f32 segmentCbDot(const SegmentLanes& a, const SegmentLanes& b) {
    const SegmentLanes p = a * b;
    return p[0] + p[1] + p[2];
}
KxVector3 segmentCbVector(const SegmentLanes& v) {
    KxVector3 out;
    segmentCbStore(out, v);
    return out;
}

// The test of the hit's triangle, given its corners v and normal n (fourth
// lanes 0), with KxVector3's operations in their order lane by lane.
template <class Record>
u32 segmentCbCorners(const sCollision::SbcInfo& hit, const SegmentLanes (&v)[3], const SegmentLanes& n,
                     Record& record, bool twoSided, bool edges) {
    const SegmentLanes s = segmentCbLoad(record.activeSegment().p0);
    const SegmentLanes dir = segmentCbLoad(record.activeDir());
    const f32 g = segmentCbDot(n, dir);
    if (!twoSided && g > 0.0f) return 0;
    const f32 nv = segmentCbDot(n, v[0]);
    f32 rate;
    if (std::fabs(g) < kSegmentCbParallel) {
        if (!edges) return 0;
        const KxVector3 corners[3] = {segmentCbVector(v[0]), segmentCbVector(v[1]), segmentCbVector(v[2])};
        rate = segmentCbEdgeRate(record, corners);
        if (rate < 0.0f) return 0;
    } else {
        rate = (nv - segmentCbDot(n, s)) / g;
        if (!record.takesRate(rate)) return 0;
    }
    const KxVector3 p = segmentCbVector(s + dir * segmentCbSplat(rate));
    const KxVector3 normal = segmentCbVector(n);
    const KxTriangle triangle{segmentCbVector(v[0]), segmentCbVector(v[1]), segmentCbVector(v[2])};
    if (!KxCollision::isInsideTriangleByLanes(triangle, normal, p, kSegmentCbInsideSlack)) return 0;
    record.record(hit, p, normal, -nv, rate, 1);
    return 1;
}

u32 segmentCbTriangle(const sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result, bool twoSided,
                      bool edges) {
    KxVector3 v[3];
    if (!hit.getTriangle(v) || (hit.isSkinMeshHit() && sCollision::SbcInfo::isThinSkinTriangle(v))) return 0;
    KxVector3 n;
    hit.getNormal(n);
    const SegmentLanes corners[3] = {segmentCbLanes(v[0]), segmentCbLanes(v[1]), segmentCbLanes(v[2])};
    return segmentCbCorners(hit, corners, segmentCbLanes(n), segmentCbRecord(result), twoSided, edges);
}

u32 segmentTriangle(void*, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    return segmentCbTriangle(hit, result, false, false);
}
u32 segmentTriangleBoth(void*, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    return segmentCbTriangle(hit, result, true, false);
}
u32 segmentTriangleEdges(void*, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    return segmentCbTriangle(hit, result, false, true);
}
u32 segmentTriangleEdgesBoth(void*, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    return segmentCbTriangle(hit, result, true, true);
}

// A two-triangle leaf as one planar quad: its plane crossed once, then the
// corner bytes tell which of the two triangles holds the point.
template <class Record>
u32 segmentCbQuad(const sCollision& collision, sCollision::SbcInfo& hit, Record& record, bool twoSided) {
    const rCollision* resource = collision.getSbcResource(s32(hit.mBodyHandle));
    const rCollision::cLeaf* leaf =
        resource != nullptr ? resource->getPartLeaf(hit.mPartsIndex, hit.mLeafTriangleIndex) : nullptr;
    if (leaf == nullptr || hit.mpPartsData == nullptr || leaf->mTriangle[1] == rCollision::NO_TRIANGLE) return 0;
    const u8* k = leaf->mCorner;
    if (k[0] > kSegmentCbCornerMax || k[1] > kSegmentCbCornerMax || k[2] > kSegmentCbCornerMax ||
        k[3] > kSegmentCbSecondCornerMax) {
        return 0;
    }
    KxVector3 six[6];
    KxVector3 first[3];
    KxVector3 second[3];
    const rCollision::cTriangle* triangles[2] = {resource->getPartTriangle(*hit.mpPartsData, leaf->mTriangle[0], first),
                                                 resource->getPartTriangle(*hit.mpPartsData, leaf->mTriangle[1], second)};
    if (triangles[0] == nullptr || triangles[1] == nullptr) return 0;
    for (u32 i = 0; i < 3; ++i) {
        six[i] = first[i];
        six[3 + i] = second[i];
    }
    const KxVector3 n{triangles[0]->mNormal[0], triangles[0]->mNormal[1], triangles[0]->mNormal[2], 0.0f};
    const f32 nu = n.dot(record.activeUnitDir());
    if ((!twoSided && nu > 0.0f) || !(std::fabs(nu) >= kSegmentCbParallel)) return 0;
    const KxVector3 s = record.activeSegment().p0;
    const KxVector3& dir = record.activeDir();
    const f32 rate = (n.dot(six[0]) - n.dot(s)) / n.dot(dir);
    if (!record.takesRate(rate)) return 0;
    const KxVector3 p = s + dir * rate;
    u32 which = 0;
    if (KxCollision::getTriangleRegion({six[k[0]], six[k[1]], six[k[2]]}, p) != 0) {
        if (KxCollision::getTriangleRegion({six[k[0]], six[k[1]], six[3 + k[3]]}, p) != 0) return 0;
        which = 1;
    }
    hit.mTriangleIndex = leaf->mTriangle[which];
    hit.mpTriangle = triangles[which];
    record.record(hit, p, n, -n.dot(six[0]), rate, 1);
    return 1;
}

u32 segmentQuad(void* receiver, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    return segmentCbQuad(*static_cast<sCollision*>(receiver), hit, segmentCbRecord(result), false);
}
u32 segmentQuadBoth(void* receiver, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result) {
    return segmentCbQuad(*static_cast<sCollision*>(receiver), hit, segmentCbRecord(result), true);
}

u32 segmentWorldFrame(void*, KxGeometry* shape, sCollision::SbcInfo&, sCollision::ScrCollisionInfoBase* result) {
    SegmentQueryRecord& record = segmentCbRecord(result);
    record.activateWorld();
    record.offer(shape);
    return 0;
}

u32 segmentLocalFrame(void* receiver, KxGeometry* shape, sCollision::SbcInfo& hit,
                      sCollision::ScrCollisionInfoBase* result) {
    if (hit.mFlgMatrix == 0) return segmentWorldFrame(receiver, shape, hit, result);
    SegmentQueryRecord& record = segmentCbRecord(result);
    record.activateLocal(*hit.mpInvMatrix);
    record.offer(shape);
    return 0;
}

// The element test: the active segment swept against the element's shape.
bool segmentShapeGeometry(sCollision&, sCollision::ScrTraverseInfo& context, sCollision::SbcInfo& hit,
                          const KxGeometry& element, void*, uScrollCollisionGeometry&, u32) {
    SegmentQueryRecord& record = segmentCbRecord(context.mpResult);
    KxGeomLineSegment active;
    active.mLineSegment = *record.mpActiveSegment;
    KxContact contact;
    contact.separation = FLT_MAX;
    if (!KxCollision::sweep(active, element, *record.mpMoveVec, &contact)) return false;
    const KxVector3 normal = segmentCbPoint(-contact.normal);
    const f32 length = *record.mpActiveLength;
    const f32 rate = length > 0.0f ? contact.travel / length : 0.0f;
    if (!sCollision::isBetterHit(record.mBestSeparation, record.mHitTime, contact.separation, rate)) return false;
    record.mHitTime = rate;
    record.mHitKind = 1;
    record.mpKept->copy(hit);
    record.mHitPos = segmentCbPoint(contact.point);
    record.mHitNormal = normal;
    record.mHitPlane = {normal.x, normal.y, normal.z, -contact.point.dot(normal)};
    record.mBestSeparation = contact.separation;
    record.mElementTravel = contact.travel;
    record.mFlgElementContact = 1;
    return true;
}

bool segmentTestNodeObject(void* receiver, const KxGeometry* shape, sCollision::ScrTraverseInfo& context,
                           uScrollCollisionGeometry& unit, sCollision::ScrCollisionInfoBase* result) {
    return static_cast<sCollision*>(receiver)->visitScrollGeometry(shape, context, unit, result, segmentShapeGeometry);
}

// The segment against a cell's flat rectangle or planar quad (corners c,
// one-sided); the cell's plane normal comes back in `normal`.
bool segmentCbCellCrossing(const KxLineSegment& segment, const rCollisionHeightField::Patch& patch,
                           const KxVector3 (&c)[4], KxVector3& normal, f32& distance, KxContact& contact) {
    normal = {0.0f, 1.0f, 0.0f, 0.0f};
    if (patch.mFlat != 0) {
        sCollision::RectXZInfo rect;
        const f32 corners[4][2] = {{c[0].x, c[0].z}, {c[0].x, c[3].z}, {c[3].x, c[0].z}, {c[3].x, c[3].z}};
        for (u32 i = 0; i < 4; ++i) {
            rect.mCorner[i][0] = corners[i][0];
            rect.mCorner[i][1] = corners[i][1];
        }
        rect.mHeight = c[0].y;
        return sCollision::intersectSegmentRectXZ(segment, rect, distance, contact, true);
    }
    if (patch.mPlanar == 0) return false;
    sCollision::QuadInfo quad;
    for (u32 i = 0; i < 4; ++i) quad.mCorner[i] = segmentCbPoint(c[i]);
    normal = {patch.mNormal0[0], patch.mNormal0[1], patch.mNormal0[2], 0.0f};
    quad.mNormal[0] = normal.x;
    quad.mNormal[1] = normal.y;
    quad.mNormal[2] = normal.z;
    quad.mD = -normal.dot(quad.mCorner[0]);
    quad.prepare();
    return sCollision::intersectSegmentQuad(segment, quad, distance, contact, true);
}

// A height-field cell whose triangles form one quad, met from above only.
u32 segmentCellQuad(void* receiver, sCollision::ScrTraverseInfo& context, sCollision::ScrCollisionInfoBase* result) {
    SegmentQueryRecord& record = segmentCbRecord(result);
    sCollision::SbcInfo& hit = *context.mpHit;
    const auto* entry = static_cast<sCollision*>(receiver)->getHeightFieldTable().getEntry(u32(hit.mHeightFieldIndex));
    const rCollisionHeightField* field = entry != nullptr ? entry->getHeightField() : nullptr;
    if (field == nullptr || field->getPatchNum() == 0) return 0;
    const u32 patchIndex = field->getCellIndex(hit.mCellX, hit.mCellZ);
    const rCollisionHeightField::Patch* patch = field->getPatch(patchIndex);
    KxVector3 t0[3];
    KxVector3 t1[3];
    KxVector3 c[4];
    if (patch == nullptr || !field->getTriangles(t0, t1, c, patchIndex)) return 0;
    KxVector3 normal;
    f32 distance = 0.0f;
    KxContact contact;
    if (!segmentCbCellCrossing(*record.mpActiveSegment, *patch, c, normal, distance, contact)) return 0;
    const f32 rate = distance / *record.mpActiveLength;
    if (!(rate <= record.mHitTime)) return 0;
    hit.mCellTriangle = KxCollision::getTriangleRegion({t0[0], t0[1], t0[2]}, contact.point) == 0 ? 0 : 1;
    record.record(hit, contact.point, normal, -normal.dot(c[0]), rate, 0);
    return 1;
}

// The crossing of the segment with the plane (n, d) as a distance along
// it, with its unit direction; false for a segment without a direction or
// (one-sided) one running along the normal.
bool segmentCbPlaneCrossing(const KxLineSegment& segment, const KxVector3& n, f32 d, bool oneSided, f32& distance,
                            KxVector3& unit) {
    const KxVector3 dir = segmentCbPoint(segment.p1 - segment.p0);
    const f32 lengthSq = dir.dot(dir);
    if (!(lengthSq >= kSegmentCbShortestSq)) return false;
    unit = dir * (1.0f / std::sqrt(lengthSq));
    if (oneSided && unit.dot(n) > 0.0f) return false;
    const KxPlane plane{{n.x, n.y, n.z}, d};
    return KxCollision::intersectSegmentPlane(segment, plane, distance, kSegmentCbShortestSq);
}

void segmentCbContact(KxContact& contact, const KxVector3& point, const KxVector3& unit, f32 distance) {
    contact = {segmentCbPoint(point), segmentCbPoint(unit), 0.0f, distance, true};
}

// A long segment searches with itself.
bool segmentCbWalkLine(sCollision& collision, SegmentQueryRecord& record, sCollision::ScrTraverseInfo& context,
                       sCollision::StaticWalk walk) {
    KxGeomLineSegment line;
    line.mLineSegment = record.mWorldShape.mLineSegment;
    line.mMargin = kSegmentCbConvexMargin;
    return (collision.*walk)(&line, context) != 0;
}

// The earlier hit is taken as it stands when it meets the whole segment,
// before any piece is walked.
bool segmentCbEarlierHits(sCollision& collision, SegmentQueryRecord& record, sCollision::ScrTraverseInfo& context,
                          KxGeomAABB& box) {
    if (context.mpPrevHit == nullptr) return false;
    record.offer(&box);
    nSbcWalk::WalkCall call{&collision, &context};
    nSbcWalk::begin(call, &box);
    nSbcWalk::FrameMemo memo;
    return nSbcWalk::retest(call, *context.mpPrevHit, memo) != 0;
}

template <class Record>
u32 segmentCbPieceNum(const Record& record) {
    // Not past one piece's length: one piece (the quotient's ceiling is at most 1), without the rounding.
    if (!(record.mWorldLength > kSegmentCbPieceLength)) return 1u;
    const f32 pieces = std::ceil(record.mWorldLength / kSegmentCbPieceLength);
    return pieces > 1.0f ? u32(std::fmin(pieces, f32(kSegmentCbPieceMax))) : 1u;
}

// Piece k of pieces: its share of the segment, the record in world space.
template <class Record>
void segmentCbEnterPiece(Record& record, u32 k, u32 pieces) {
    // The first piece starts at 0, the quotient it would give, without waiting on a division.
    record.mPieceFrom = k == 0 ? 0.0f : f32(k) / f32(pieces);
    record.mPieceTo = k + 1 == pieces ? 1.0f : f32(k + 1) / f32(pieces);
    record.activateWorld();
}

// A short segment walks piece by piece from its start and stops after the
// piece holding the best hit so far. Every hit point lies in its piece's
// box (a triangle's inside tolerance reaches less than the growth past its
// box), so every candidate that can hit there is tested in that piece in
// the walk's order and the later of equal hits still wins; an earlier
// piece's candidate met again only repeats its hit.
bool segmentCbWalkPieces(sCollision& collision, SegmentQueryRecord& record, sCollision::ScrTraverseInfo& context,
                         sCollision::StaticWalk walk) {
    KxGeomAABB box;
    box.mMargin = kSegmentCbConvexMargin;
    if (walk == &sCollision::traverseStaticHitFirst) {
        if (segmentCbEarlierHits(collision, record, context, box)) return true;
        walk = &sCollision::traverseStatic;
    }
    const u32 pieces = segmentCbPieceNum(record);
    bool found = false;
    for (u32 k = 0; k < pieces; ++k) {
        segmentCbEnterPiece(record, k, pieces);
        record.offer(&box);
        if ((collision.*walk)(&box, context) != 0) found = true;
        if (found && record.mHitTime <= record.mPieceTo) break;
    }
    record.activateWorld();
    return found;
}


// ---- The lean walk ----
// The short-segment full walk over a world whose only candidates are static
// bodies without a move matrix, each of one part or a tree of parts, whose
// leaves lie in trees: the same trees walked by the same traversals in the
// same order, their candidates gathered and then tested directly, without
// the callback set's indirections and the stages of the sets that are empty.
// Anything else (a filter function, another set with content, a grid, more
// candidates than a gathering holds) makes it give up before anything
// shared was touched, and the query takes the full walk instead.

enum class LeanWalk { MISSED, FOUND, GAVE_UP };

constexpr u32 kLeanWalkGather = 32;

// The bodies a traversal reported, in its order; full when one more came.
struct LeanGather {
    u32 mCount = 0;
    bool mOverflow = false;
    // Only the first mCount entries are ever read.
    const void* mpPayload[kLeanWalkGather];
};

s32 leanGatherPayload(void* gather, const KxGeometry*, void* payload, void*) {
    auto& g = *static_cast<LeanGather*>(gather);
    if (g.mCount == kLeanWalkGather) {
        g.mOverflow = true;
    } else {
        g.mpPayload[g.mCount++] = payload;
    }
    return 0;
}

// The leaves (parts, or a part's triangles) of a tree the piece's box meets,
// as its traversal reports them.
struct LeanLeaves {
    u32 mCount = 0;
    // Only the first mCount entries are ever read.
    u32 mIndex[kLeanWalkGather];

    // False when more met than the gathering holds.
    bool gather(const cBVHCollision& tree, const KxGeomAABB& box, u32 slot) {
        mCount = tree.gatherBoxLeaves(box, slot, mIndex, kLeanWalkGather);
        return mCount <= kLeanWalkGather;
    }
};

// The trees of the four sets other than the bodies without a move matrix,
// in the selected groups, hold nothing (a group at a time: the mask usually
// names one).
bool leanOtherSetsEmpty(const sCollision::cSbcArrayBP& array, u32 groups) {
    for (; groups != 0; groups &= groups - 1) {
        const u32 group = u32(std::countr_zero(groups));
        if (array.getTree(sCollision::Sbc::SET_MOVED_STILL, group).hasRoot() ||
            array.getTree(sCollision::Sbc::SET_MOVING, group).hasRoot() ||
            array.getTree(sCollision::Sbc::SET_PART_STILL, group).hasRoot() ||
            array.getTree(sCollision::Sbc::SET_PART_MOVING, group).hasRoot()) {
            return false;
        }
    }
    return true;
}

// The manager is the current one, every set but the static bodies without a
// move matrix holds nothing the query could meet, and no filter function
// asks about candidates.
bool leanWalkable(sCollision& collision, const sCollision::Param& param) {
    // Hit records read the current manager's bodies.
    if (&collision != sCollision::getInstance()) return false;
    if (param.mpFilterObject != nullptr && param.mpFilterFunc != nullptr) return false;
    if ((param.mTargetFlags & nSbcWalk::TARGET_BODIES) == 0) return false;
    const u32 groups = param.mGroupMask;
    if (!leanOtherSetsEmpty(collision.getSbcArray(), groups)) return false;
    sCollision::SbcObject& units = collision.getSbcObjectTable();
    if (param.mOptionFlags[nSbcWalk::OPTION_GEOMETRY] != 0 && (param.mTargetFlags & nSbcWalk::TARGET_GEOMETRY) != 0 &&
        units.mEnable != 0) {
        for (u32 g = groups; g != 0; g &= g - 1) {
            const u32 group = u32(std::countr_zero(g));
            if (units.getTree(sCollision::SbcObject::TREE_STILL, group).hasRoot() ||
                units.getTree(sCollision::SbcObject::TREE_MOVING, group).hasRoot()) {
                return false;
            }
        }
    }
    sCollision::cSbcSkinMesh& skins = collision.getSkinMeshTable();
    if (param.mOptionFlags[nSbcWalk::OPTION_SKIN_MESH] != 0 && skins.mEnable != 0 && skins.getTree().hasRoot()) return false;
    const sCollision::cSbcHeightField& fields = collision.getHeightFieldTable();
    for (u32 e = 0; e < fields.getEntryNum(); ++e) {
        const auto* entry = fields.getEntry(e);
        if (entry == nullptr || entry->mEnable == 0 || entry->getHeightField() == nullptr) continue;
        if (!(param.mExcludeKind == nSbcWalk::EXCLUDE_HEIGHT_FIELD && param.mpExclude == entry)) return false;
    }
    return true;
}

template <class Record>
struct LeanPass {
    sCollision& mCollision;
    Record& mRecord;
    const sCollision::Param& mParam;
    const KxGeomAABB& mBox;
    u32 mSlot;
    bool mTwoSided;
    bool mEdges;
};

// A body triangle's corners and normal read as the hit record reads them
// (the walked manager is the current one, whose body resource it asks).
template <class Record>
u32 leanTriangle(const LeanPass<Record>& pass, const rCollision& resource, sCollision::SbcInfo& hit) {
    if (hit.mpPartsData == nullptr || hit.mpTriangle == nullptr || hit.mpVertices == nullptr) return 0;
    SegmentLanes v[3];
    for (u32 i = 0; i < 3; ++i) {
        const rCollision::cVertex* vertex = resource.getVertex(hit.mpPartsData->mFirstVertex + hit.mpTriangle->mVertex[i]);
        if (vertex == nullptr) return 0;
        // Read whole: the record's fourth word is not part of the point.
        static_assert(sizeof(rCollision::cVertex) == sizeof(SegmentLanes));
        std::memcpy(&v[i], vertex, sizeof v[i]);
        v[i] = segmentCbWithoutW(v[i]);
    }
    const f32* normal = hit.mpTriangle->mNormal;
    const SegmentLanes n{normal[0], normal[1], normal[2], 0.0f};
    return segmentCbCorners(hit, v, n, pass.mRecord, pass.mTwoSided, pass.mEdges);
}

// The leaf stage and its dispatch as the full walk runs them without a filter function.
template <class Record>
u32 leanLeaf(const LeanPass<Record>& pass, const sCollision::Sbc& body, const rCollision& resource,
             const rCollision::cPart& part, u32 leafIndex, sCollision::SbcInfo& hit) {
    const rCollision::cLeaf* leaf = resource.getPartLeaf(hit.mPartsIndex, leafIndex);
    if (leaf == nullptr) return 0;
    hit.mLeafTriangleIndex = leafIndex;
    hit.mpVertices = resource.getVertex(part.mFirstVertex);
    hit.mpAttribute = resource.getAttribute(leaf->mAttribute);
    if (!pass.mCollision.isAttributeHit(pass.mParam.mAttributeMask, hit.mpAttribute)) return 0;
    if (leaf->mTriangle[1] == rCollision::NO_TRIANGLE) {
        if (!nSbcWalk::leafTriangleEnabled(body, part, *leaf, 0) || !nSbcWalk::leafTriangle(resource, part, *leaf, 0, hit)) return 0;
        return leanTriangle(pass, resource, hit);
    }
    if (!body.hasDisabledTriangles()) {
        return nSbcWalk::leafTriangle(resource, part, *leaf, 0, hit) ? segmentCbQuad(pass.mCollision, hit, pass.mRecord, pass.mTwoSided)
                                                       : 0;
    }
    bool accepted[2];
    for (u32 w = 0; w < 2; ++w) accepted[w] = nSbcWalk::leafTriangleEnabled(body, part, *leaf, w) && nSbcWalk::leafTriangle(resource, part, *leaf, w, hit);
    if (accepted[0] && accepted[1]) {
        nSbcWalk::leafTriangle(resource, part, *leaf, 0, hit);
        return segmentCbQuad(pass.mCollision, hit, pass.mRecord, pass.mTwoSided);
    }
    u32 answer = 0;
    for (u32 w = 0; w < 2; ++w) {
        if (accepted[w] && nSbcWalk::leafTriangle(resource, part, *leaf, w, hit)) answer |= leanTriangle(pass, resource, hit);
    }
    return answer;
}

// The part stage of a part reached without a grid stamp.
template <class Record>
LeanWalk leanPart(const LeanPass<Record>& pass, const sCollision::Sbc& body, u32 partIndex) {
    const rCollision& resource = *body.mpResource;
    const sCollision::Sbc::Parts* parts = body.getParts(partIndex);
    const rCollision::cPart* part = resource.getPart(partIndex);
    if (parts == nullptr || part == nullptr || parts->mFlgActive == 0 || parts->mMoveMatrix.isSet()) {
        return LeanWalk::MISSED;
    }
    if (pass.mParam.mExcludeKind == nSbcWalk::EXCLUDE_BODY && pass.mParam.mpExcludeParts == parts) return LeanWalk::MISSED;
    if (part->mpTree == nullptr) return part->mpGrid != nullptr ? LeanWalk::GAVE_UP : LeanWalk::MISSED;
    LeanLeaves leaves;
    if (!leaves.gather(*part->mpTree, pass.mBox, pass.mSlot)) return LeanWalk::GAVE_UP;
    // What setSbcPartsHit leaves in a fresh record for a part without a move
    // matrix: the handles, the part index and the part's pointers; every
    // other field keeps its default.
    sCollision::SbcInfo hit;
    hit.mSbcHandle = hit.mBodyHandle = body.mHandle;
    hit.mPartsIndex = partIndex;
    hit.mpPartsData = part;
    hit.mpVertices = resource.getVertex(part->mFirstVertex);
    pass.mRecord.activateWorld();
    u32 answer = 0;
    for (u32 i = 0; i < leaves.mCount; ++i) answer |= leanLeaf(pass, body, resource, *part, leaves.mIndex[i], hit);
    return answer != 0 ? LeanWalk::FOUND : LeanWalk::MISSED;
}

LeanWalk leanJoin(LeanWalk a, LeanWalk b) {
    if (a == LeanWalk::GAVE_UP || b == LeanWalk::GAVE_UP) return LeanWalk::GAVE_UP;
    return a == LeanWalk::FOUND || b == LeanWalk::FOUND ? LeanWalk::FOUND : LeanWalk::MISSED;
}

template <class Record>
LeanWalk leanBody(const LeanPass<Record>& pass, const sCollision::Sbc& body) {
    if (!nSbcWalk::bodyPasses(body, pass.mParam, nullptr) || !body.hasResource()) return LeanWalk::MISSED;
    const rCollision& resource = *body.mpResource;
    if (!resource.isLoaded()) return LeanWalk::MISSED;
    if (resource.getPartNum() == 1) {
        const bool meets = nBVHCollisionOverlap::boxesOverlap(pass.mBox.mAABB, resource.getPart(0)->getAABB());
        return meets ? leanPart(pass, body, 0) : LeanWalk::MISSED;
    }
    if (resource.getTopTree() == nullptr) return resource.getTopGrid() != nullptr ? LeanWalk::GAVE_UP : LeanWalk::MISSED;
    LeanLeaves parts;
    if (!parts.gather(*resource.getTopTree(), pass.mBox, pass.mSlot)) return LeanWalk::GAVE_UP;
    LeanWalk answer = LeanWalk::MISSED;
    for (u32 i = 0; i < parts.mCount && answer != LeanWalk::GAVE_UP; ++i) {
        answer = leanJoin(answer, leanPart(pass, body, parts.mIndex[i]));
    }
    return answer;
}

// One piece's box over the bodies without a move matrix.
template <class Record>
LeanWalk leanPiece(const LeanPass<Record>& pass) {
    if ((pass.mParam.mTargetFlags & nSbcWalk::TARGET_STILL) == 0) return LeanWalk::MISSED;
    const sCollision::cSbcArrayBP& array = pass.mCollision.getSbcArray();
    LeanWalk answer = LeanWalk::MISSED;
    for (u32 groups = pass.mParam.mGroupMask; groups != 0 && answer != LeanWalk::GAVE_UP; groups &= groups - 1) {
        const cDynamicBVHCollision& tree = array.getTree(sCollision::Sbc::SET_NEVER_MOVED, u32(std::countr_zero(groups)));
        if (!tree.hasRoot()) continue;
        LeanGather bodies;
        tree.traverseBox(pass.mBox.mAABB, &bodies, leanGatherPayload, nullptr, false, s32(pass.mSlot));
        if (bodies.mOverflow) return LeanWalk::GAVE_UP;
        for (u32 i = 0; i < bodies.mCount && answer != LeanWalk::GAVE_UP; ++i) {
            answer = leanJoin(answer, leanBody(pass, *static_cast<const sCollision::Sbc*>(bodies.mpPayload[i])));
        }
    }
    return answer;
}

// The pieces as segmentCbWalkPieces walks them.
template <class Record>
LeanWalk leanPieces(sCollision& collision, Record& record, const sCollision::Param& param, u32 slot) {
    KxGeomAABB box;
    box.mMargin = kSegmentCbConvexMargin;
    const LeanPass<Record> pass{collision, record, param, box, slot, record.mFlgTwoSided != 0, param.mFlgAltTriangleTest != 0};
    const u32 pieces = segmentCbPieceNum(record);
    bool found = false;
    for (u32 k = 0; k < pieces; ++k) {
        segmentCbEnterPiece(record, k, pieces);
        record.offerFiniteBox(box);
        const LeanWalk piece = leanPiece(pass);
        if (piece == LeanWalk::GAVE_UP) return LeanWalk::GAVE_UP;
        if (piece == LeanWalk::FOUND) found = true;
        if (found && record.mHitTime <= record.mPieceTo) break;
    }
    record.activateWorld();
    return found ? LeanWalk::FOUND : LeanWalk::MISSED;
}

// The whole record reports its kept hit to the parameter's notify object;
// the lean one is taken only without one.
void segmentCbNotify(const SegmentQueryRecord& record, const sCollision::SbcInfo& kept) {
    record.mpParam->notify(record, kept);
}
void segmentCbNotify(const LeanSegmentRecord&, const sCollision::SbcInfo&) {}

// The record's best hit reported, brought to world space and classified; 0
// when it holds none.
template <class Record>
u32 segmentCbFinish(const sCollision& collision, const Record& record, sCollision::TriangleInfo* out) {
    if (record.mHitTime == FLT_MAX) return 0;
    const sCollision::SbcInfo& kept = *record.mpKept;
    segmentCbNotify(record, kept);
    KxVector3 point = record.mHitPos;
    KxVector3 normal = record.mHitNormal;
    KxVector3 planeNormal{record.mHitPlane.x, record.mHitPlane.y, record.mHitPlane.z, 0.0f};
    f32 planeD = record.mHitPlane.w;
    if (kept.mFlgMatrix != 0) {
        point = kxTransformPoint(point, *kept.mpMatrix);
        normal = nSbcPose::rotated(normal, *kept.mpMatrix);
        planeNormal = nSbcPose::rotated(planeNormal, *kept.mpMatrix);
        planeD = -planeNormal.dot(point);
    }
    if (out != nullptr) {
        if (&kept != out) out->assign(kept);
        // Stored whole: callers read them back at once.
        segmentCbStore(out->mPlane, SegmentLanes{planeNormal.x, planeNormal.y, planeNormal.z, planeD});
        segmentCbStore(out->mHitPos, segmentCbLanes(point));
        segmentCbStore(out->mReverseDir, segmentCbLanes(normal));
        segmentCbStore(out->mNormal, segmentCbLanes(planeNormal));
        out->mHitRate = record.mHitTime;
    }
    const u32 code = collision.classifySurface(0, planeNormal, kept.getAttribute());
    return kept.mpGeometry != nullptr ? code | kSegmentCbElementCode : code;
}

// The lean walk's answer in the record; false when it gave up.
template <class Record>
bool leanAnswer(sCollision& collision, Record& record, const sCollision::Param& param, u32 slot,
                sCollision::TriangleInfo* out, u32& answer) {
    const LeanWalk lean = leanPieces(collision, record, param, slot);
    if (lean == LeanWalk::GAVE_UP) return false;
    answer = lean == LeanWalk::FOUND ? segmentCbFinish(collision, record, out) : 0;
    return true;
}

}  // namespace

void sCollision::QuadInfo::prepare() {
    mEdgeA = segmentCbPoint(mCorner[2] - mCorner[0]);
    mEdgeB = segmentCbPoint(mCorner[1] - mCorner[0]);
    mLengthA = std::sqrt(mEdgeA.dot(mEdgeA));
    mLengthB = std::sqrt(mEdgeB.dot(mEdgeB));
    const KxVector3 zero{0.0f, 0.0f, 0.0f, 0.0f};
    mUnitA = mLengthA > 0.0f ? segmentCbPoint(mEdgeA * (1.0f / mLengthA)) : zero;
    mUnitB = mLengthB > 0.0f ? segmentCbPoint(mEdgeB * (1.0f / mLengthB)) : zero;
}

bool sCollision::intersectSegmentQuad(const KxLineSegment& segment, const QuadInfo& quad, f32& distance,
                                      KxContact& contact, bool oneSided) {
    // A quad with a zero edge holds no area: no point lies inside it.
    if (!(quad.mLengthA > 0.0f && quad.mLengthB > 0.0f)) return false;
    const KxVector3 n{quad.mNormal[0], quad.mNormal[1], quad.mNormal[2], 0.0f};
    KxVector3 unit;
    f32 along = 0.0f;
    if (!segmentCbPlaneCrossing(segment, n, quad.mD, oneSided, along, unit)) return false;
    const KxVector3 q = segmentCbPoint(segment.p0 + unit * along);
    const f32 a = (q - quad.mCorner[0]).dot(quad.mUnitA);
    const f32 b = (q - quad.mCorner[0]).dot(quad.mUnitB);
    if (!(a >= 0.0f && a <= quad.mLengthA && b >= 0.0f && b <= quad.mLengthB)) return false;
    distance = along;
    segmentCbContact(contact, q, unit, along);
    return true;
}

bool sCollision::intersectSegmentRectXZ(const KxLineSegment& segment, const RectXZInfo& rect, f32& distance,
                                        KxContact& contact, bool oneSided) {
    const KxVector3 up{0.0f, 1.0f, 0.0f, 0.0f};
    KxVector3 unit;
    f32 along = 0.0f;
    if (!segmentCbPlaneCrossing(segment, up, -rect.mHeight, oneSided, along, unit)) return false;
    const KxVector3 q = segmentCbPoint(segment.p0 + unit * along);
    if (!(q.x >= rect.mCorner[0][0] && q.x <= rect.mCorner[2][0])) return false;
    if (!(q.z >= rect.mCorner[0][1] && q.z <= rect.mCorner[3][1])) return false;
    distance = along;
    segmentCbContact(contact, q, unit, along);
    return true;
}

void sCollision::setSegmentCallbacks(void* receiver, ScrTraverseInfo& context, const Param* param, bool twoSided) {
    context.mpReceiver = receiver;
    context.mpParam = param;
    context.mFlgParamByte = 0;
    const bool edges = param != nullptr && param->mFlgAltTriangleTest != 0;
    CastCallbackSet& set = context.fillSet();
    set.mpTestQuad = twoSided ? segmentQuadBoth : segmentQuad;
    if (edges) {
        set.mpTestTriangle = twoSided ? segmentTriangleEdgesBoth : segmentTriangleEdges;
    } else {
        set.mpTestTriangle = twoSided ? segmentTriangleBoth : segmentTriangle;
    }
    set.mpEnterLocalFrame = segmentLocalFrame;
    set.mpEnterWorldFrame = segmentWorldFrame;
    set.mpTestNodeObject = segmentTestNodeObject;
    set.mpTestCellQuad = segmentCellQuad;
}

u32 sCollision::runSegmentQuery(const KxLineSegment& segment, bool twoSided, TriangleInfo* out,
                                ScrTraverseInfo& context, StaticWalk walk) {
    const KxVector3 dir = segmentCbPoint(segment.p1 - segment.p0);
    const f32 lengthSq = dir.dot(dir);
    // Too short to give a direction: every plane test would divide by it.
    if (!(lengthSq >= kSegmentCbShortestSq)) return 0;
    const bool pieces = lengthSq < mLongQueryLimitSq;
    SegmentQueryRecord record(segment, twoSided, out);
    context.mpResult = &record;
    record.mpParam = context.mpParam;
    const bool found = !pieces ? segmentCbWalkLine(*this, record, context, walk)
                               : segmentCbWalkPieces(*this, record, context, walk);
    // The record lives on this frame; the caller's context must not keep it.
    context.mpResult = nullptr;
    return found ? finishSegmentQuery(record, out) : 0;
}

bool sCollision::runLeanSegmentQuery(const KxLineSegment& segment, bool twoSided, TriangleInfo* out,
                                     const Param& param, u32 threadSlot, u32& answer) {
    const KxVector3 dir = segmentCbPoint(segment.p1 - segment.p0);
    const f32 lengthSq = dir.dot(dir);
    if (!(lengthSq >= kSegmentCbShortestSq) || !(lengthSq < mLongQueryLimitSq) || !leanWalkable(*this, param)) {
        return false;
    }
    const u32 slot = threadSlot < THREAD_SLOTS ? threadSlot : THREAD_SLOTS - 1;
    // A walk that gives up may have kept a hit in the answer already; the
    // full walk then keeps the same one first and writes the whole answer
    // over it.
    if (out != nullptr && param.mpNotifyObject == nullptr) {
        LeanSegmentRecord record(segment, twoSided, out);
        return leanAnswer(*this, record, param, slot, out, answer);
    }
    // A notify object reads the whole record; without an answer the record
    // keeps the hit itself.
    SegmentQueryRecord record(segment, twoSided, out);
    record.mpParam = &param;
    return leanAnswer(*this, record, param, slot, out, answer);
}

u32 sCollision::finishSegmentQuery(ScrCollisionInfoFind& found, TriangleInfo* out) {
    return segmentCbFinish(*this, static_cast<const SegmentQueryRecord&>(found), out);
}
