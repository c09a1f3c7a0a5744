#include <gtest/gtest.h>

#include "fx/particle/generators/FilterParticleRules.h"

TEST(FilterParticleRules, SamplesFollowTheFilterVolume) {
    struct Case {
        u32 samples, volume, want;
    };
    const Case cases[] = {{5, 2, 5}, {5, 1, 2}, {5, 0, 2}, {16, 2, 16}, {16, 1, 8}, {16, 0, 4},
                          {16, 7, 8}, {1, 2, 1}, {0, 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(filterParticleSamples(c.samples, c.volume), c.want) << c.samples << " at volume " << c.volume;
    }
}

TEST(FilterParticleRules, AShrinkingWindowStopsAtZeroWithItsEndNotBeforeItsStart) {
    f32 start = 10.0f, end = 12.0f;
    const f32 want[3][2] = {{6, 6}, {2, 2}, {0, 0}};
    for (const auto& w : want) {
        filterParticleGrowWindow(start, end, -4.0f, -20.0f);
        EXPECT_EQ(start, w[0]);
        EXPECT_EQ(end, w[1]);
    }
    start = 1.0f, end = 2.0f;
    filterParticleGrowWindow(start, end, 0.5f, 1.5f);
    EXPECT_EQ(start, 1.5f);
    EXPECT_EQ(end, 3.5f);
}
