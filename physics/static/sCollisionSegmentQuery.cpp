// The segment query over static bodies: each active body's parts and
// leaves under the segment's search shape, in the body's frame when it has
// a matrix, keeping the nearest hit; the hit is brought back to world
// space once and classified by its world normal and attribute word.
#include <atomic>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/nSbcPose.h"
#include "physics/static/sCollisionSbcArrayBP.h"

namespace {

// 2^-23: segments with a squared length below it have no direction.
constexpr f32 kSegmentQueryShortestSq = 1.1920929e-7f;
// Below this |n . direction| a segment runs along the plane.
constexpr f32 kSegmentQueryParallel = 1e-4f;
// The inside test's tolerance on ((a - p) x (b - a)) . n.
constexpr f32 kSegmentQueryInsideSlack = -0.1f;
// An edge within sqrt(0.001) of a segment along the plane is met.
constexpr f32 kSegmentQueryEdgeReachSq = 0.001f;
constexpr f32 kSegmentQueryEdgeParallel = 0.001f;
// Searching boxes grow by this on every side.
constexpr f32 kSegmentQueryBoxGrowth = 1.0f;
// A short segment searches a body piece by piece from its start, each piece
// about this long (in the body's frame) with its own box grown as above: a
// long piece's box meets many leaves far from the segment.
constexpr f32 kSegmentQueryPieceLength = 4.0f;
constexpr u32 kSegmentQueryPieceMax = 64;
constexpr u16 kSegmentQueryNoTriangle = 0xFFFF;
// Moving bodies pass with target flag 1, still ones with flag 2.
constexpr u32 kSegmentQueryMovingBodies = 1u << 0;
constexpr u32 kSegmentQueryStillBodies = 1u << 1;

// One query's state: the active (body-frame) segment and the best hit.
struct SegmentQueryState {
    const rCollision* mpResource = nullptr;
    const sCollision::Sbc* mpBodyRecord = nullptr;
    u32 mHandle = 0;
    KxLineSegment mWorld;
    KxGeomAABB* mpBox = nullptr;
    KxGeomLineSegment* mpLine = nullptr;
    sCollision::SbcInfo mBody;
    KxVector3 mStart;
    KxVector3 mDir;
    KxVector3 mUnitDir;
    KxGeometry* mpShape = nullptr;
    bool mTwoSided = false;
    // The part of the active segment (as rates) the search box covers.
    f32 mPieceFrom = 0.0f;
    f32 mPieceTo = 1.0f;
    // Segments along a triangle's plane are met at the nearest edge.
    bool mEdgeTest = false;
    u32 mThreadSlot = 0;

    sCollision::SbcInfo mHit;
    f32 mHitTime = FLT_MAX;
    KxVector3 mHitPoint;
    KxVector3 mHitNormal;
    KxVector3 mPlaneNormal;
    bool mFound = false;

    // The rate where the segment meets the plane (n, point), or a negative
    // value when it runs along it or (one-sided) meets it from behind.
    f32 planeRate(const KxVector3& n, const KxVector3& point) const {
        const f32 g = n.dot(mDir);
        if (!mTwoSided && g > 0.0f) return -1.0f;
        if (std::fabs(g) < kSegmentQueryParallel) return -1.0f;
        return (n.dot(point) - n.dot(mStart)) / g;
    }
    bool takesRate(f32 rate) const { return rate >= 0.0f && rate <= 1.0f && !(rate > mHitTime); }
    void record(f32 rate, const KxVector3& point, const KxVector3& n, const sCollision::SbcInfo& hit) {
        mHitTime = rate;
        mHitPoint = point;
        mPlaneNormal = n;
        mHitNormal = -mUnitDir;
        mHit.copy(hit);
        mFound = true;
    }
};

bool segmentQueryInside(const KxVector3 (&v)[3], const KxVector3& p, const KxVector3& n) {
    for (u32 i = 0; i < 3; ++i) {
        const KxVector3& a = v[i];
        const KxVector3& b = v[(i + 1) % 3];
        if ((a - p).cross(b - a).dot(n) < kSegmentQueryInsideSlack) return false;
    }
    return true;
}

KxVector3 segmentQueryNormal(const rCollision::cTriangle& t) { return {t.mNormal[0], t.mNormal[1], t.mNormal[2], 0.0f}; }

void segmentQueryNameTriangle(const rCollision& resource, sCollision::SbcInfo& hit, u32 index,
                              const rCollision::cTriangle* triangle) {
    hit.mTriangleIndex = index;
    hit.mpTriangle = triangle;
    hit.mpAttribute = resource.getAttribute(triangle->mAttribute);
}

// A segment along the triangle's plane: the rate of its point nearest the
// nearest edge within reach, or a negative value.
f32 segmentQueryEdgeRate(const SegmentQueryState& state, const KxVector3 (&v)[3]) {
    const KxLineSegment active{state.mStart, state.mStart + state.mDir};
    const f32 length = std::sqrt(state.mDir.dot(state.mDir));
    f32 best = FLT_MAX;
    for (u32 i = 0; i < 3; ++i) {
        f32 along = 0.0f;
        const f32 gapSq = KxCollision::getContactSegmentSegment(active, {v[i], v[(i + 1) % 3]}, &along, nullptr,
                                                                kSegmentQueryEdgeParallel);
        if (gapSq > kSegmentQueryEdgeReachSq) continue;
        best = std::fmin(best, along / length);
    }
    return best == FLT_MAX || best > state.mHitTime ? -1.0f : best;
}

s32 segmentQueryTriangle(SegmentQueryState& state, const rCollision::cPart& part, u32 index) {
    KxVector3 v[3];
    const rCollision::cTriangle* triangle = state.mpResource->getPartTriangle(part, index, v);
    if (triangle == nullptr) return 0;
    const KxVector3 n = segmentQueryNormal(*triangle);
    const f32 g = n.dot(state.mDir);
    const bool along = std::fabs(g) < kSegmentQueryParallel && (state.mTwoSided || !(g > 0.0f));
    const f32 rate = along && state.mEdgeTest ? segmentQueryEdgeRate(state, v) : state.planeRate(n, v[0]);
    if (along && state.mEdgeTest ? rate < 0.0f : !state.takesRate(rate)) return 0;
    const KxVector3 p = state.mStart + state.mDir * rate;
    if (!segmentQueryInside(v, p, n)) return 0;
    segmentQueryNameTriangle(*state.mpResource, state.mBody, index, triangle);
    state.record(rate, p, n, state.mBody);
    return 1;
}

s32 segmentQueryQuad(SegmentQueryState& state, const rCollision::cPart& part, const rCollision::cLeaf& leaf) {
    KxVector3 six[6];
    KxVector3 first[3];
    KxVector3 second[3];
    const rCollision::cTriangle* triangles[2] = {state.mpResource->getPartTriangle(part, leaf.mTriangle[0], first),
                                                 state.mpResource->getPartTriangle(part, leaf.mTriangle[1], second)};
    if (triangles[0] == nullptr || triangles[1] == nullptr) return 0;
    for (u32 i = 0; i < 3; ++i) {
        six[i] = first[i];
        six[3 + i] = second[i];
    }
    const u8* k = leaf.mCorner;
    if (k[0] > 5 || k[1] > 5 || k[2] > 5 || k[3] > 2) return 0;
    const KxVector3 n = segmentQueryNormal(*triangles[0]);
    const f32 rate = state.planeRate(n, six[0]);
    if (!state.takesRate(rate)) return 0;
    const KxVector3 p = state.mStart + state.mDir * rate;
    u32 which = 0;
    if (KxCollision::getTriangleRegion({six[k[0]], six[k[1]], six[k[2]]}, p) != 0) {
        if (KxCollision::getTriangleRegion({six[k[0]], six[k[1]], six[3 + k[3]]}, p) != 0) return 0;
        which = 1;
    }
    segmentQueryNameTriangle(*state.mpResource, state.mBody, leaf.mTriangle[which], triangles[which]);
    state.record(rate, p, n, state.mBody);
    return 1;
}

s32 segmentQueryLeaf(void* context, void* partRecord, u32 index, const cGridCollision::QueryStamp*) {
    auto& state = *static_cast<SegmentQueryState*>(context);
    const auto& part = *static_cast<const rCollision::cPart*>(partRecord);
    const u32 partIndex = state.mBody.mPartsIndex;
    const rCollision::cLeaf* leaf = state.mpResource->getPartLeaf(partIndex, index);
    if (leaf == nullptr) return 0;
    state.mBody.mLeafTriangleIndex = index;
    if (leaf->mTriangle[1] == kSegmentQueryNoTriangle) return segmentQueryTriangle(state, part, leaf->mTriangle[0]);
    return segmentQueryQuad(state, part, *leaf);
}

// The search box: the active segment's piece, grown on every side.
void segmentQueryCoverPiece(SegmentQueryState& state) {
    const KxVector3 from = state.mStart + state.mDir * state.mPieceFrom;
    const KxVector3 to = state.mPieceTo >= 1.0f ? state.mStart + state.mDir : state.mStart + state.mDir * state.mPieceTo;
    const KxVector3 grow{kSegmentQueryBoxGrowth, kSegmentQueryBoxGrowth, kSegmentQueryBoxGrowth, 0.0f};
    const KxVector3 low{std::fmin(from.x, to.x), std::fmin(from.y, to.y), std::fmin(from.z, to.z), 0.0f};
    const KxVector3 high{std::fmax(from.x, to.x), std::fmax(from.y, to.y), std::fmax(from.z, to.z), 0.0f};
    state.mpBox->mAABB = {low - grow, high + grow};
}

// The active segment and search shapes in the frame `toLocal` leads into
// (the world's when null).
void segmentQueryEnterFrame(SegmentQueryState& state, const KxMatrix44* toLocal) {
    const KxLineSegment& w = state.mWorld;
    const KxVector3 start = toLocal != nullptr ? kxTransformPoint(w.p0, *toLocal) : kxClearW(w.p0);
    const KxVector3 end = toLocal != nullptr ? kxTransformPoint(w.p1, *toLocal) : kxClearW(w.p1);
    state.mStart = start;
    state.mDir = end - start;
    state.mUnitDir = kxClearW(state.mDir.normalized());
    state.mpLine->mLineSegment = {start, end};
    segmentQueryCoverPiece(state);
}

void segmentQueryEnterBody(SegmentQueryState& state) {
    state.mBody.setSbcHit(state.mHandle, sCollision::cSbcMoveMatrix::SLOT_CURRENT,
                          sCollision::cSbcMoveMatrix::SLOT_PREVIOUS);
    segmentQueryEnterFrame(state, state.mBody.mFlgMatrix != 0 ? state.mBody.mpInvMatrix : nullptr);
}

constexpr u32 kSegmentQueryEveryLeaf = 0xFFFFFFFFu;

// The part's leaves, or only `onlyLeaf`; a part with a matrix of its own is
// searched in its own frame, and the hit record carries its matrices.
s32 segmentQueryPartLeaves(SegmentQueryState& state, u32 partIndex, u32 onlyLeaf) {
    const rCollision::cPart* part = state.mpResource->getPart(partIndex);
    const sCollision::Sbc::Parts* parts = state.mpBodyRecord->getParts(partIndex);
    if (part == nullptr || (parts != nullptr && parts->mFlgActive == 0)) return 0;
    auto* partRecord = const_cast<rCollision::cPart*>(part);
    const bool ownFrame = parts != nullptr && parts->mMoveMatrix.isSet();
    if (ownFrame) {
        state.mBody.setSbcPartsHit(state.mHandle, partIndex, sCollision::cSbcMoveMatrix::SLOT_CURRENT,
                                   sCollision::cSbcMoveMatrix::SLOT_PREVIOUS);
        segmentQueryEnterFrame(state, state.mBody.mFlgMatrix != 0 ? state.mBody.mpInvMatrix : nullptr);
    } else {
        state.mBody.setParts(partIndex);
    }
    const s32 answer = onlyLeaf != kSegmentQueryEveryLeaf
                           ? segmentQueryLeaf(&state, partRecord, onlyLeaf, nullptr)
                           : s32(state.mpResource->traversePart(partIndex, state.mpShape, &state, segmentQueryLeaf,
                                                                partRecord, state.mThreadSlot));
    if (ownFrame) segmentQueryEnterBody(state);
    return answer;
}

s32 segmentQueryPart(void* context, void*, u32 partIndex, const cGridCollision::QueryStamp*) {
    return segmentQueryPartLeaves(*static_cast<SegmentQueryState*>(context), partIndex, kSegmentQueryEveryLeaf);
}

bool segmentQueryPasses(const sCollision::Sbc& body, const sCollision::Param& param) {
    if (!body.isActive() || !body.hasResource()) return false;
    if (param.mpIgnoreOwner != nullptr && param.mpIgnoreOwner == body.mpOwner) return false;
    if ((body.mFilter.getScrGroup() & param.mGroupMask) == 0) return false;
    const bool moving = body.mMoveMatrix.isSet() && !body.mMoveMatrix.isStill();
    return (param.mTargetFlags & (moving ? kSegmentQueryMovingBodies : kSegmentQueryStillBodies)) != 0;
}

// A part moved off its place by a matrix of its own is found through its
// body-frame box, which the whole segment's box may meet where no piece's
// box does; an identity stop of its own keeps it in place.
bool segmentQueryHasMovedPart(const sCollision::Sbc& body) {
    const KxMatrix44 identity = KxMatrix44::identity();
    for (u32 i = 0; i < body.mPartsNum; ++i) {
        const nCollision::cScrCollisionMoveMatrix& move = body.getParts(i)->mMoveMatrix;
        if (!move.isSet()) continue;
        const KxMatrix44& now = move.getMatrix(sCollision::cSbcMoveMatrix::SLOT_CURRENT);
        if (std::memcmp(&now, &identity, sizeof(KxMatrix44)) != 0) return true;
    }
    return false;
}

u32 segmentQueryPieceNum(const SegmentQueryState& state) {
    if (state.mpShape != state.mpBox || segmentQueryHasMovedPart(*state.mpBodyRecord)) return 1;
    const f32 pieces = std::ceil(std::sqrt(state.mDir.dot(state.mDir)) / kSegmentQueryPieceLength);
    return pieces > 1.0f ? u32(std::fmin(pieces, f32(kSegmentQueryPieceMax))) : 1u;
}

// One body: the segment in its frame, its parts and leaves under the search
// shape. A box search goes piece by piece from the start and stops after the
// piece that holds the best hit so far. Every hit point lies in its piece's
// box, so each leaf that can hit there is tested in that piece, in the tree's
// order, and the later of equal hits still wins; a leaf met again by a later
// piece would only repeat a hit past the best one.
void segmentQueryWalkBody(SegmentQueryState& state, const sCollision::Sbc& body, u32 handle) {
    state.mpResource = body.mpResource;
    state.mpBodyRecord = &body;
    state.mHandle = handle;
    state.mPieceFrom = 0.0f;
    state.mPieceTo = 1.0f;
    segmentQueryEnterBody(state);
    const u32 pieces = segmentQueryPieceNum(state);
    for (u32 k = 0; k < pieces; ++k) {
        state.mPieceFrom = f32(k) / f32(pieces);
        state.mPieceTo = k + 1 == pieces ? 1.0f : f32(k + 1) / f32(pieces);
        segmentQueryCoverPiece(state);
        state.mpResource->traverse(state.mpShape, &state, segmentQueryPart, nullptr, state.mThreadSlot);
        if (state.mFound && state.mHitTime <= state.mPieceTo) break;
    }
    state.mPieceFrom = 0.0f;
    state.mPieceTo = 1.0f;
}

// Queries running on the shared slot, and how often two overlapped there.
std::atomic<u32> gSegmentQuerySharedSlotUsers{0};
std::atomic<u32> gSegmentQuerySharedSlotOverlaps{0};

// Marks the shared slot busy for one walk; other slots need no mark.
class SegmentQuerySharedSlotGuard {
public:
    explicit SegmentQuerySharedSlotGuard(u32 slot) : mShared(slot == sCollision::THREAD_SLOTS - 1) {
        if (mShared && gSegmentQuerySharedSlotUsers.fetch_add(1, std::memory_order_acq_rel) != 0) {
            gSegmentQuerySharedSlotOverlaps.fetch_add(1, std::memory_order_relaxed);
            assert(!"two threads without a slot of their own queried at once");
        }
    }
    ~SegmentQuerySharedSlotGuard() {
        if (mShared) gSegmentQuerySharedSlotUsers.fetch_sub(1, std::memory_order_acq_rel);
    }
    SegmentQuerySharedSlotGuard(const SegmentQuerySharedSlotGuard&) = delete;
    SegmentQuerySharedSlotGuard& operator=(const SegmentQuerySharedSlotGuard&) = delete;

private:
    bool mShared;
};

void segmentQuerySetUp(SegmentQueryState& state, const sCollision& collision, const KxLineSegment& segment,
                       bool twoSided, const sCollision::Param& param) {
    const KxVector3 dir = segment.p1 - segment.p0;
    state.mTwoSided = twoSided;
    state.mEdgeTest = param.mFlgAltTriangleTest != 0;
    state.mThreadSlot = jobThreadSlotOf();
    state.mWorld = segment;
    const bool longSegment = dir.dot(dir) >= collision.mLongQueryLimitSq;
    state.mpShape = longSegment ? static_cast<KxGeometry*>(state.mpLine) : state.mpBox;
}

const sCollision::Sbc* segmentQueryBodyOf(const sCollision& collision, u32 handle, const sCollision::Param& param) {
    if (handle >= collision.getSbcNum()) return nullptr;
    const sCollision::Sbc* body = collision.getSbcArray().getBody(s32(handle));
    return body != nullptr && segmentQueryPasses(*body, param) ? body : nullptr;
}

void segmentQueryWalkAll(SegmentQueryState& state, const sCollision& collision, const sCollision::Param& param) {
    for (u32 handle = 0; handle < collision.getSbcNum(); ++handle) {
        const sCollision::Sbc* body = segmentQueryBodyOf(collision, handle, param);
        if (body != nullptr) segmentQueryWalkBody(state, *body, handle);
    }
}

// The leaf an earlier hit names, when its body still passes.
void segmentQueryEarlier(SegmentQueryState& state, const sCollision& collision, const sCollision::SbcInfoBase& earlier,
                         const sCollision::Param& param) {
    const sCollision::Sbc* body = segmentQueryBodyOf(collision, earlier.mBodyHandle, param);
    if (body == nullptr) return;
    state.mpResource = body->mpResource;
    state.mpBodyRecord = body;
    state.mHandle = earlier.mBodyHandle;
    state.mPieceFrom = 0.0f;
    state.mPieceTo = 1.0f;
    segmentQueryEnterBody(state);
    segmentQueryPartLeaves(state, earlier.mPartsIndex, earlier.mLeafTriangleIndex);
}

}  // namespace

u32 sCollision::getSharedSlotOverlapNum() { return gSegmentQuerySharedSlotOverlaps.load(std::memory_order_relaxed); }

u32 sCollision::querySegment(const KxLineSegment& segment, bool twoSided, TriangleInfo* out, const Param& param) {
    return querySegmentNear(segment, nullptr, twoSided, out, param);
}

u32 sCollision::querySegmentNear(const KxLineSegment& segment, const SbcInfoBase* earlier, bool twoSided,
                                 TriangleInfo* out, const Param& param) {
    const KxVector3 worldDir = segment.p1 - segment.p0;
    // Too short to give a direction: every plane test would divide by it.
    if (!(worldDir.dot(worldDir) >= kSegmentQueryShortestSq)) return 0;
    SegmentQueryState state;
    KxGeomAABB box;
    KxGeomLineSegment line;
    state.mpBox = &box;
    state.mpLine = &line;
    segmentQuerySetUp(state, *this, segment, twoSided, param);
    {
        const SegmentQuerySharedSlotGuard guard(state.mThreadSlot);
        if (earlier != nullptr) segmentQueryEarlier(state, *this, *earlier, param);
        if (!state.mFound) segmentQueryWalkAll(state, *this, param);
    }
    if (!state.mFound) return 0;
    const ScrCollisionInfoFind record;
    param.notify(record, state.mHit);
    KxVector3 point = state.mHitPoint;
    KxVector3 normal = state.mHitNormal;
    KxVector3 planeNormal = state.mPlaneNormal;
    if (state.mHit.mFlgMatrix != 0) {
        point = kxTransformPoint(point, *state.mHit.mpMatrix);
        normal = nSbcPose::rotated(normal, *state.mHit.mpMatrix);
        planeNormal = nSbcPose::rotated(planeNormal, *state.mHit.mpMatrix);
    }
    if (out != nullptr) {
        out->assign(state.mHit);
        out->mPlane = {planeNormal.x, planeNormal.y, planeNormal.z, -planeNormal.dot(point)};
        out->mHitPos = kxClearW(point);
        out->mReverseDir = kxClearW(normal);
        out->mNormal = kxClearW(planeNormal);
        out->mHitRate = state.mHitTime;
    }
    return classifySurface(0, planeNormal, state.mHit.getAttribute());
}
