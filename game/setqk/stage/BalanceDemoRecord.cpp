#include "game/setqk/stage/BalanceDemoRecord.h"

namespace nQK::nBalanceDemo {

void writeScalesRecord(const cScalesRecord& state, u8* record) {
    record[0] = 1;
    record[1] = u8(s8(state.mTilt));
    for (u32 i = 0; i < THROWER_NUM; ++i) {
        const cThrowerRecord& thrower = state.mThrowers[i];
        record[2 + i] = u8(thrower.mVote);
        record[8 + i] = u8((thrower.mPlaced ? RECORD_PLACED : 0) | (thrower.mFlying ? RECORD_FLYING : 0) |
                           (thrower.mLanded ? RECORD_LANDED : 0) | (thrower.mAlternative ? RECORD_ALTERNATIVE : 0));
    }
}

cScalesRecord readScalesRecord(const u8* record) {
    cScalesRecord state;
    const s32 tilt = s8(record[1]);
    state.mTilt = tilt < -TILT_LIMIT ? -TILT_LIMIT : (tilt > TILT_LIMIT ? TILT_LIMIT : tilt);
    for (u32 i = 0; i < THROWER_NUM; ++i) {
        cThrowerRecord& thrower = state.mThrowers[i];
        const u8 vote = record[2 + i];
        thrower.mVote = vote <= 2 ? s32(vote) : NO_VOTE;
        const u8 flags = record[8 + i];
        thrower.mPlaced = (flags & RECORD_PLACED) != 0;
        thrower.mFlying = (flags & RECORD_FLYING) != 0;
        thrower.mLanded = (flags & RECORD_LANDED) != 0;
        thrower.mAlternative = (flags & RECORD_ALTERNATIVE) != 0;
    }
    return state;
}

}  // namespace nQK::nBalanceDemo
