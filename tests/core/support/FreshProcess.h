#pragma once
// Runs a test body in a fresh run of the test program, so that it sees the
// start-up state and may change process-wide state (allocator slots, the
// registry) for good.
#include <gtest/gtest.h>

#include <cstdlib>

// Passes when `body` returns true in the fresh run.
template <class Body>
void inFreshProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(body() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
