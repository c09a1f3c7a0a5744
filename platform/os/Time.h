#pragma once
// Clocks: a wrapping millisecond clock and a fixed-frequency performance counter.
#include "platform/types.h"

namespace nOs {

// Milliseconds of a monotonic clock as a u32 that wraps after 2^32; callers
// take unsigned 32-bit differences.
u32 millisecondClock();

// Monotonic counts at exactly performanceFrequency() a second. The frequency
// is 10 MHz so that 32-bit deltas of the counter wrap after minutes, not seconds.
s64 performanceCounter();
s64 performanceFrequency();

// Requests for a finer scheduler tick. Linux timers are already fine-grained,
// so these only check the period: false for 0, true otherwise.
bool beginTimerResolution(u32 periodMs);
bool endTimerResolution(u32 periodMs);

}  // namespace nOs
