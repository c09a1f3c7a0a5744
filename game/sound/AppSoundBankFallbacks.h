#pragma once
// The QK set's bank fallbacks: a sound whose row names a bank that is not
// held plays from the first held bank of the bank's list; and the VX set's
// single alternatives, tried by its SE request alone.
#include "platform/types.h"

namespace nAppSoundBanks {

// The alternatives of QK bank `bank` in order (the bank itself not included),
// with their count; none for banks without a list.
const u8* fallbacksQK(s32 bank, u32& count);
// The VX bank that stands in for `bank`, or -1.
s32 alternativeVX(s32 bank);

}  // namespace nAppSoundBanks
