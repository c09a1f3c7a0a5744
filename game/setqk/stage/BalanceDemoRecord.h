#pragma once
// The 14-byte game-save record both sets' balance controllers keep alike:
// byte 0 is 1 once stored, byte 1 the tilt (signed), bytes 2-7 the six
// throwers' votes and bytes 8-13 their flags.
#include "game/setqk/stage/BalanceDemoBeam.h"
#include "platform/types.h"

namespace nQK::nBalanceDemo {

inline constexpr u32 RECORD_BYTES = 14;
inline constexpr u32 THROWER_NUM = 6;
inline constexpr s32 NO_VOTE = 2;
// Flag bits of a thrower.
inline constexpr u8 RECORD_PLACED = 1u << 0;
inline constexpr u8 RECORD_FLYING = 1u << 1;
inline constexpr u8 RECORD_LANDED = 1u << 2;
inline constexpr u8 RECORD_ALTERNATIVE = 1u << 3;

struct cThrowerRecord {
    s32 mVote = NO_VOTE;
    bool mPlaced = false;
    bool mFlying = false;
    bool mLanded = false;
    bool mAlternative = false;
};

struct cScalesRecord {
    s32 mTilt = 0;
    cThrowerRecord mThrowers[THROWER_NUM];
};

void writeScalesRecord(const cScalesRecord& state, u8* record);
// A record from a save file: the tilt is held to -6..6 and a vote outside
// 0-2 reads as no vote.
cScalesRecord readScalesRecord(const u8* record);

}  // namespace nQK::nBalanceDemo
