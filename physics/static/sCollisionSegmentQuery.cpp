// The segment query's three entry points: the segment callbacks over the
// full walk, over a list of earlier candidates, or over one earlier hit
// first.
#include <atomic>
#include <cassert>

#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionWalk.h"

namespace {

// Whether a query runs on the shared slot, and how often one found it busy.
std::atomic<bool> gSegmentQuerySharedSlotBusy{false};
std::atomic<u32> gSegmentQuerySharedSlotOverlaps{0};

// Marks the shared slot busy for one walk; other slots need no mark. Plain
// loads and stores rather than read-modify-writes keep the mark off the
// query's cost: a second thread that starts while the mark is up is seen,
// though two starting in the same instant may both miss each other.
class SegmentQuerySharedSlotGuard {
public:
    explicit SegmentQuerySharedSlotGuard(u32 slot) : mShared(slot >= sCollision::THREAD_SLOTS - 1) {
        if (!mShared) return;
        if (gSegmentQuerySharedSlotBusy.load(std::memory_order_relaxed)) {
            gSegmentQuerySharedSlotOverlaps.fetch_add(1, std::memory_order_relaxed);
            assert(!"two threads without a slot of their own queried at once");
        }
        gSegmentQuerySharedSlotBusy.store(true, std::memory_order_relaxed);
    }
    ~SegmentQuerySharedSlotGuard() {
        if (mShared) gSegmentQuerySharedSlotBusy.store(false, std::memory_order_relaxed);
    }
    SegmentQuerySharedSlotGuard(const SegmentQuerySharedSlotGuard&) = delete;
    SegmentQuerySharedSlotGuard& operator=(const SegmentQuerySharedSlotGuard&) = delete;

private:
    bool mShared;
};

// The calling thread's slot, asked for once a query.
void takeThreadSlot(sCollision::ScrTraverseInfo& context, u32 slot = jobThreadSlotOf()) {
    context.mThreadSlot = slot;
    context.mFlgSlotKnown = true;
}

}  // namespace

u32 sCollision::getSharedSlotOverlapNum() { return gSegmentQuerySharedSlotOverlaps.load(std::memory_order_relaxed); }

u32 sCollision::querySegment(const KxLineSegment& segment, bool twoSided, TriangleInfo* out, const Param& param) {
    const u32 slot = jobThreadSlotOf();
    const SegmentQuerySharedSlotGuard guard(slot);
    u32 answer = 0;
    if (runLeanSegmentQuery(segment, twoSided, out, param, slot, answer)) return answer;
    ScrTraverseInfo context;
    setSegmentCallbacks(this, context, &param, twoSided);
    takeThreadSlot(context, slot);
    return runSegmentQuery(segment, twoSided, out, context, &sCollision::traverseStatic);
}

u32 sCollision::querySegmentCached(const KxLineSegment& segment, const ScrHitList& list, bool twoSided,
                                   TriangleInfo* out, const Param& param) {
    ScrTraverseInfo context;
    setSegmentCallbacks(this, context, &param, twoSided);
    context.mpHitList = &list;
    takeThreadSlot(context);
    const SegmentQuerySharedSlotGuard guard(context.mThreadSlot);
    return runSegmentQuery(segment, twoSided, out, context, &sCollision::traverseStaticHitList);
}

u32 sCollision::querySegmentNear(const KxLineSegment& segment, const SbcInfoBase* earlier, bool twoSided,
                                 TriangleInfo* out, const Param& param) {
    ScrTraverseInfo context;
    setSegmentCallbacks(this, context, &param, twoSided);
    context.mpPrevHit = earlier;
    takeThreadSlot(context);
    const SegmentQuerySharedSlotGuard guard(context.mThreadSlot);
    return runSegmentQuery(segment, twoSided, out, context, &sCollision::traverseStaticHitFirst);
}
