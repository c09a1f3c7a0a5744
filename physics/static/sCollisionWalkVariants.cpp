// The two variants of the walk: re-testing a list of earlier candidates, or
// one earlier hit before the full walk.
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/static/sCollisionWalk.h"
#include "physics/static/sCollisionWalkStages.h"

sCollision::ScrHitList sCollision::ScrHitList::of(const cCollisionHitBuffer& buffer) {
    ScrHitList list;
    list.mpBuffer = &buffer;
    list.mCount = buffer.getCount();
    list.mFlgForceFull = buffer.mOverflow ? 1 : 0;
    return list;
}

const sCollision::SbcInfoBase* sCollision::ScrHitList::get(u32 index) const {
    if (index >= mCount) return nullptr;
    if (mpBuffer != nullptr) return mpBuffer->get(index);
    return mpRecords != nullptr ? &mpRecords[index] : nullptr;
}

u32 sCollision::traverseStaticHitList(const KxGeometry* shape, ScrTraverseInfo& context) {
    const ScrHitList* list = context.mpHitList;
    if (list != nullptr && list->mFlgForceFull != 0) return traverseStatic(shape, context);
    nSbcWalk::WalkCall call{this, &context};
    nSbcWalk::begin(call, shape);
    if (list == nullptr || shape == nullptr) return 0;
    nSbcWalk::FrameMemo memo;
    u32 answer = 0;
    for (u32 i = 0; i < list->mCount; ++i) {
        const SbcInfoBase* record = list->get(i);
        if (record != nullptr) answer |= nSbcWalk::retest(call, *record, memo);
    }
    return answer;
}

u32 sCollision::traverseStaticHitFirst(const KxGeometry* shape, ScrTraverseInfo& context) {
    if (context.mpPrevHit != nullptr && shape != nullptr) {
        nSbcWalk::WalkCall call{this, &context};
        nSbcWalk::begin(call, shape);
        nSbcWalk::FrameMemo memo;
        const u32 answer = nSbcWalk::retest(call, *context.mpPrevHit, memo);
        if (answer != 0) return answer;
    }
    return traverseStatic(shape, context);
}
