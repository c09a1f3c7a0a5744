#include "physics/rigid/nPhysicsPairMerge.h"

namespace nPhysics {

namespace {

// A lasting pair carries over report count, manifold index, point count and key.
void carryPairHistory(Pair& fresh, const Pair& old) {
    fresh.mReportNum = old.mReportNum;
    fresh.mManifoldIndex = old.mManifoldIndex;
    fresh.mPointNum = old.mPointNum;
    fresh.mKey = old.mKey;
}

}  // namespace

void mergePairSlice(PairMergeSlice& slice) {
    const Pair* persistent = slice.mpPersistent;
    const u32 q = slice.mPersistentNum;
    const u32 firstKey = slice.mFreshNum > 0 ? slice.mpFresh[0].mKey : slice.mNextKey;
    u32 j = 0;
    while (j < q && persistent[j].mKey < firstKey) ++j;
    slice.mStart = j;
    slice.mCarriedNum = slice.mEndedNum = slice.mFirstTimeNum = 0;
    Pair* ended = slice.mpEnded + j;
    for (u32 i = 0; i < slice.mFreshNum; ++i) {
        Pair& fresh = slice.mpFresh[i];
        bool matched = false;
        while (j < q && persistent[j].mKey <= fresh.mKey) {
            const Pair& old = persistent[j++];
            if (old.mKey == fresh.mKey) {
                carryPairHistory(fresh, old);
                matched = true;
                break;
            }
            ended[slice.mEndedNum++] = old;
        }
        if (matched) {
            ++slice.mCarriedNum;
        } else {
            ++slice.mFirstTimeNum;
        }
    }
    while (j < q && (slice.mLast || persistent[j].mKey < slice.mNextKey)) ended[slice.mEndedNum++] = persistent[j++];
}

PairMergeResult joinPairMergeSlices(Pair* persistent, u32 persistentNum, u32 freshNum, const PairMergeSlice* slices,
                                    u32 sliceNum, Pair* ended) {
    PairMergeResult result;
    const u32 before = sliceNum > 0 ? slices[0].mStart : persistentNum;
    for (u32 i = 0; i < before; ++i) ended[i] = persistent[i];
    result.mEndedNum = before;
    result.mFirstTimeNum = sliceNum > 0 ? 0 : freshNum;
    for (u32 k = 0; k < sliceNum; ++k) {
        const PairMergeSlice& slice = slices[k];
        // Never upwards: each slice's ended pairs start at or after the packed end.
        for (u32 i = 0; i < slice.mEndedNum; ++i) ended[result.mEndedNum + i] = ended[slice.mStart + i];
        result.mEndedNum += slice.mEndedNum;
        result.mFirstTimeNum += slice.mFirstTimeNum;
    }
    const u32 e = result.mEndedNum;
    const u32 f = result.mFirstTimeNum;
    if (e > f) {
        // Beyond the new count: the spare manifolds stay findable there.
        for (u32 k = f; k < e; ++k) persistent[persistentNum - (e - f) + (k - f)] = ended[k];
    } else {
        for (u32 k = 0; k < f - e; ++k) ended[e + k] = persistent[persistentNum + k];
    }
    return result;
}

PairMergeResult startPairLists(const Pair* persistent, u32 freshNum, Pair* ended) {
    PairMergeResult result;
    for (u32 i = 0; i < freshNum; ++i) ended[i] = persistent[i];
    result.mFirstTimeNum = freshNum;
    return result;
}

PairMergeResult mergePairLists(Pair* persistent, u32 persistentNum, Pair* fresh, u32 freshNum, Pair* ended) {
    if (persistentNum == 0) return startPairLists(persistent, freshNum, ended);
    fresh[freshNum].mKey = KEY_SORT_PAD;
    PairMergeSlice slice;
    slice.mpPersistent = persistent;
    slice.mPersistentNum = persistentNum;
    slice.mpFresh = fresh;
    slice.mFreshNum = freshNum;
    slice.mNextKey = KEY_SORT_PAD;
    slice.mLast = true;
    slice.mpEnded = ended;
    if (freshNum > 0) mergePairSlice(slice);
    return joinPairMergeSlices(persistent, persistentNum, freshNum, &slice, freshNum > 0 ? 1 : 0, ended);
}

void donateManifolds(Pair* fresh, u32 freshNum, const Pair* ended, u32 firstTimeNum) {
    u32 donor = 0;
    for (u32 i = 0; i < freshNum && donor < firstTimeNum; ++i) {
        if (fresh[i].mManifoldIndex == Pair::NO_MANIFOLD) fresh[i].mManifoldIndex = ended[donor++].mManifoldIndex;
    }
}

}  // namespace nPhysics
