#include "physics/rigid/nPhysicsIslandLabels.h"

namespace nPhysics {

void IslandLabels::init(u32* labels, u32 linkNum, u32 extraNum) {
    mpLabel = labels;
    mLinkNum = linkNum;
    mExtraNum = extraNum;
    mGroupNum = 0;
    mNextLabel = 0;
    for (u32 i = 0; i < linkNum + extraNum; ++i) mpLabel[i] = NO_LABEL;
}

void IslandLabels::link(u32 a, u32 b) {
    if (b >= mLinkNum) return;
    const u32 la = mpLabel[a];
    const u32 lb = mpLabel[b];
    if (la == NO_LABEL && lb == NO_LABEL) {
        startGroup(a, b);
    } else if (la == NO_LABEL) {
        mpLabel[a] = lb;
    } else if (lb == NO_LABEL) {
        mpLabel[b] = la;
    } else if (mLeader[la] != mLeader[lb]) {
        mergeGroups(la, lb);
    }
    clearExtraLabels();
}

void IslandLabels::startGroup(u32 a, u32 b) {
    const u32 label = mNextLabel;
    mpLabel[a] = label;
    mpLabel[b] = label;
    mLeader[label] = label;
    mNext[label] = label;
    // The shared last label is reset each time and no longer counted.
    if (label < SHARED_LABEL) {
        ++mGroupNum;
        mNextLabel = label + 1;
    }
}

void IslandLabels::mergeGroups(u32 la, u32 lb) {
    --mGroupNum;
    const u32 x = mLeader[la];
    const u32 y = mLeader[lb];
    const u32 keep = x < y ? x : y;
    const u32 gone = x < y ? y : x;
    const u32 leader = mLeader[keep];
    // The shared label is reset while it may still sit inside an older chain,
    // so chains can cross; every walk stops after LABEL_NUM labels and a tail
    // is never pointed back into the chain it ends, so a walk cannot loop.
    u32 label = gone;
    for (u32 visited = 0; visited < LABEL_NUM; ++visited) {
        mLeader[label] = leader;
        if (mNext[label] == label) break;
        label = mNext[label];
    }
    u32 tail = keep;
    for (u32 visited = 0; visited < LABEL_NUM && mNext[tail] != tail; ++visited) tail = mNext[tail];
    if (mNext[tail] == tail && tail != gone && !chainHolds(gone, tail)) mNext[tail] = gone;
}

bool IslandLabels::chainHolds(u32 head, u32 label) const {
    u32 at = head;
    for (u32 visited = 0; visited < LABEL_NUM; ++visited) {
        if (at == label) return true;
        if (mNext[at] == at) return false;
        at = mNext[at];
    }
    return true;
}

void IslandLabels::clearExtraLabels() {
    for (u32 i = mLinkNum; i < mLinkNum + mExtraNum; ++i) mpLabel[i] = NO_LABEL;
}

}  // namespace nPhysics
