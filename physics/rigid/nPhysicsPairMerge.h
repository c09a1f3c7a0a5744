#pragma once
// Merging the new sorted pair list with the last step's, so that lasting pairs
// keep their manifolds and ended pairs hand theirs to the first-time pairs.
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

struct PairMergeResult {
    u32 mEndedNum = 0;      // E: pairs of the last step that found no partner
    u32 mFirstTimeNum = 0;  // F: new pairs without a partner in the last step
};

// persistent holds Q records plus, beyond them, the spare records whose
// manifold indices are free; fresh holds N records sorted by key and room for
// one more (the end key is written there). ended must hold max(N, Q) records.
PairMergeResult mergePairLists(Pair* persistent, u32 persistentNum, Pair* fresh, u32 freshNum, Pair* ended);

// The first F ended records give their manifold indices, in order, to the
// pairs of fresh that have none.
void donateManifolds(Pair* fresh, u32 freshNum, const Pair* ended, u32 firstTimeNum);

}  // namespace nPhysics
