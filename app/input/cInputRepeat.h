#pragma once
// Repeat pulses of one key or button: on the press, once `start` ms have
// passed, then every `interval` ms while it stays held. A held flag stands
// apart from the stamp, so a press while the clock reads 0 repeats as any
// other. Also the clock, window system and bit-set helpers the input
// systems share.
#include "platform/types.h"

struct cInputRepeat {
    u64 mStamp = 0;  // the clock base of the next repeat
    bool mHeld = false;

    // One update; true when the key pulses.
    bool step(bool held, u64 now, u32 start, u32 interval) {
        if (!held) {
            mHeld = false;
            mStamp = 0;
            return false;
        }
        if (!mHeld) {
            mHeld = true;
            mStamp = now;
            return true;
        }
        if (now - mStamp < start) return false;
        mStamp = now + interval - start;
        return true;
    }
};

namespace nWin {
class System;
}

// The millisecond clock of the main system; 0 while none exists.
u64 inputClockMs();
// The window system whose devices the input systems read; without one the
// devices cannot exist, which is fatal.
nWin::System& inputWindowSystem();

inline bool isBitSet(const u32* set, u32 bit) { return (set[bit / 32] >> (bit % 32) & 1u) != 0; }
inline void setBit(u32* set, u32 bit) { set[bit / 32] |= 1u << (bit % 32); }
