#pragma once
// Merging the new sorted pair list with the last step's, so that lasting pairs
// keep their manifolds and ended pairs hand theirs to the first-time pairs.
#include "physics/rigid/nPhysicsKeySort.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

struct PairMergeResult {
    u32 mEndedNum = 0;      // E: pairs of the last step that found no partner
    u32 mFirstTimeNum = 0;  // F: new pairs without a partner in the last step
};

// One worker's slice of the new list against the whole persistent list.
struct PairMergeSlice {
    const Pair* mpPersistent = nullptr;
    u32 mPersistentNum = 0;
    Pair* mpFresh = nullptr;  // the slice
    u32 mFreshNum = 0;
    u32 mNextKey = 0;     // the key of the pair after the slice
    bool mLast = false;   // the last slice ends every persistent pair left
    Pair* mpEnded = nullptr;  // the whole ended list; the slice writes from mStart
    u32 mCarriedNum = 0;
    u32 mEndedNum = 0;
    u32 mFirstTimeNum = 0;
    u32 mStart = 0;  // persistent pairs keyed below the slice's first
};
void mergePairSlice(PairMergeSlice& slice);

// Packs the slices' ended pairs after the persistent pairs before the first
// slice, then evens the ended list and the persistent list's spares out.
PairMergeResult joinPairMergeSlices(Pair* persistent, u32 persistentNum, u32 freshNum, const PairMergeSlice* slices,
                                    u32 sliceNum, Pair* ended);

// Without persistent pairs every new pair is first-time: the donors are the
// spare records of persistent, copied to ended. Fresh lists end with
// KEY_SORT_PAD, above every pair key.
PairMergeResult startPairLists(const Pair* persistent, u32 freshNum, Pair* ended);

// persistent holds Q records plus, beyond them, the spare records whose
// manifold indices are free; fresh holds N records sorted by key and room for
// one more (the end key is written there). ended must hold max(N, Q) records.
PairMergeResult mergePairLists(Pair* persistent, u32 persistentNum, Pair* fresh, u32 freshNum, Pair* ended);

// The first F ended records give their manifold indices, in order, to the
// pairs of fresh that have none.
void donateManifolds(Pair* fresh, u32 freshNum, const Pair* ended, u32 firstTimeNum);

}  // namespace nPhysics
