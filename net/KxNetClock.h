#pragma once
// KxNetClock: the online layer's millisecond time. It counts the milliseconds
// of the wrapping 32-bit system clock into a 64-bit total, so its time keeps
// growing across the wrap as long as it is advanced at least once in every
// 2^32 milliseconds (the network system advances it once a frame).
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

class KxNetClock {
public:
    // Total 0; `firstReading` is the system clock at the start.
    explicit KxNetClock(u32 firstReading);

    KxNetClock(const KxNetClock&) = delete;
    KxNetClock& operator=(const KxNetClock&) = delete;

    // Adds the milliseconds since the last reading of the system clock.
    void advance();
    // The same with `reading` as the system clock's milliseconds now.
    void advanceTo(u32 reading);
    // The total, in milliseconds; any thread may ask.
    u64 now() const;

private:
    mutable nOs::CriticalSection mLock;
    u64 mTotal = 0;
    u32 mLastReading;
};

// The one network clock, started when the program loads.
extern KxNetClock kxNetClock;
