#include "net/KxNetClock.h"

#include <gtest/gtest.h>

#include "net/KxNetLogLevel.h"

namespace {

TEST(KxNetClock, CountsOnAcrossTheWrapOfTheSystemClock) {
    KxNetClock clock(0xFFFFFF00u);
    EXPECT_EQ(0u, clock.now());
    clock.advanceTo(0xFFFFFFF0u);
    EXPECT_EQ(0xF0u, clock.now());
    clock.advanceTo(0x00000010u);
    EXPECT_EQ(0x110u, clock.now());
    clock.advanceTo(0x00000010u);
    EXPECT_EQ(0x110u, clock.now());
    for (int lap = 0; lap < 3; ++lap) {
        clock.advanceTo(0x80000010u);
        clock.advanceTo(0x00000010u);
    }
    EXPECT_EQ(0x110u + 3 * (u64{1} << 32), clock.now());
}

TEST(KxNetClock, TheNetworkClockStartsAtZeroWhenTheProgramLoads) {
    // Nothing advances it in this program before this test.
    EXPECT_EQ(0u, kxNetClock.now());
    kxNetClock.advance();
    EXPECT_LT(kxNetClock.now(), u64{24} * 3600 * 1000);
    EXPECT_EQ(3, kxNetLogLevel);
}

}  // namespace
