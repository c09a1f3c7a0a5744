#include "platform/os/Time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/os/Thread.h"

namespace {

u64 monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<u64>(now.tv_sec) * 1000u + static_cast<u64>(now.tv_nsec) / 1'000'000u;
}

TEST(Time, PerformanceFrequencyIsTenMegahertz) { EXPECT_EQ(nOs::performanceFrequency(), 10'000'000); }

TEST(Time, MillisecondClockIsTheMonotonicCountCutToThirtyTwoBits) {
    const u64 before = monotonicMilliseconds();
    const u32 clock = nOs::millisecondClock();
    const u64 after = monotonicMilliseconds();
    // Unsigned 32-bit differences, as callers take them, also across a wrap.
    EXPECT_LE(static_cast<u32>(clock - static_cast<u32>(before)), static_cast<u32>(after - before));
}

TEST(Time, BothClocksAdvanceWithRealTime) {
    const u32 clockBefore = nOs::millisecondClock();
    const s64 countBefore = nOs::performanceCounter();
    nOs::sleep(60);
    const u32 elapsedMs = nOs::millisecondClock() - clockBefore;
    const s64 elapsedCounts = nOs::performanceCounter() - countBefore;
    EXPECT_GE(elapsedMs, 59u);
    EXPECT_GE(elapsedCounts, 59 * 10'000);
    // Same rate: the counter read in milliseconds matches the clock, allowing
    // for a preemption between the two final readings.
    EXPECT_LE(elapsedCounts / 10'000, static_cast<s64>(elapsedMs) + 50);
}

TEST(Time, PerformanceCounterNeverGoesBack) {
    s64 previous = nOs::performanceCounter();
    for (int i = 0; i < 10000; ++i) {
        const s64 now = nOs::performanceCounter();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Time, TimerResolutionAcceptsAnyNonzeroPeriod) {
    EXPECT_TRUE(nOs::beginTimerResolution(1));
    EXPECT_TRUE(nOs::endTimerResolution(1));
    EXPECT_FALSE(nOs::beginTimerResolution(0));
    EXPECT_FALSE(nOs::endTimerResolution(0));
}

}  // namespace
