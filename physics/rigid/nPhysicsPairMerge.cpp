#include "physics/rigid/nPhysicsPairMerge.h"

namespace nPhysics {

namespace {

constexpr u32 kPairMergeEndKey = 0xFFFFFFFF;

// A lasting pair carries over report count, manifold index, point count and key.
void carryPairHistory(Pair& fresh, const Pair& old) {
    fresh.mReportNum = old.mReportNum;
    fresh.mManifoldIndex = old.mManifoldIndex;
    fresh.mPointNum = old.mPointNum;
    fresh.mKey = old.mKey;
}

}  // namespace

PairMergeResult mergePairLists(Pair* persistent, u32 persistentNum, Pair* fresh, u32 freshNum, Pair* ended) {
    PairMergeResult result;
    if (persistentNum == 0) {
        for (u32 i = 0; i < freshNum; ++i) ended[i] = persistent[i];
        result.mFirstTimeNum = freshNum;
        return result;
    }
    fresh[freshNum].mKey = kPairMergeEndKey;
    u32 old = 0;
    for (u32 i = 0; i < freshNum; ++i) {
        while (old < persistentNum && persistent[old].mKey < fresh[i].mKey) ended[result.mEndedNum++] = persistent[old++];
        if (old < persistentNum && persistent[old].mKey == fresh[i].mKey) {
            carryPairHistory(fresh[i], persistent[old++]);
        } else {
            ++result.mFirstTimeNum;
        }
    }
    while (old < persistentNum) ended[result.mEndedNum++] = persistent[old++];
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

void donateManifolds(Pair* fresh, u32 freshNum, const Pair* ended, u32 firstTimeNum) {
    u32 donor = 0;
    for (u32 i = 0; i < freshNum && donor < firstTimeNum; ++i) {
        if (fresh[i].mManifoldIndex == Pair::NO_MANIFOLD) fresh[i].mManifoldIndex = ended[donor++].mManifoldIndex;
    }
}

}  // namespace nPhysics
