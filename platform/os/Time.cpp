#include "platform/os/Time.h"

#include <ctime>

namespace nOs {

namespace {

constexpr s64 kCountsPerSecond = 10'000'000;
constexpr s64 kNanosecondsPerCount = 1'000'000'000 / kCountsPerSecond;

timespec monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

}  // namespace

u32 millisecondClock() {
    const timespec now = monotonicNow();
    const u64 ms = static_cast<u64>(now.tv_sec) * 1000u + static_cast<u64>(now.tv_nsec) / 1'000'000u;
    return static_cast<u32>(ms);
}

s64 performanceCounter() {
    const timespec now = monotonicNow();
    return static_cast<s64>(now.tv_sec) * kCountsPerSecond + now.tv_nsec / kNanosecondsPerCount;
}

s64 performanceFrequency() { return kCountsPerSecond; }

bool beginTimerResolution(u32 periodMs) { return periodMs != 0; }

bool endTimerResolution(u32 periodMs) { return periodMs != 0; }

}  // namespace nOs
