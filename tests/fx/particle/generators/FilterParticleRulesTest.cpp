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

TEST(FilterParticleRules, ColourCorrectionKeepsAndAddsByTheBlendAmount) {
    const f32 rgb[3] = {1.0f, 0.5f, 0.25f};
    const cFilterParticleCorrection one = filterParticleCorrection(3, 0, 1.0f, rgb);
    ASSERT_EQ(one.mCount, 1u);
    EXPECT_EQ(one.mType[0], 3u);
    EXPECT_EQ(one.mFactor[0][1], 0.5f);
    EXPECT_EQ(one.mFactor[0][3], 0.0f);

    const cFilterParticleCorrection two = filterParticleCorrection(3, 128, 1.0f, rgb);
    ASSERT_EQ(two.mCount, 2u);
    EXPECT_EQ(two.mType[0], 8u);
    EXPECT_EQ(two.mType[1], 3u);
    for (u32 c = 0; c < 3; ++c) {
        EXPECT_NEAR(two.mFactor[0][c], 0.498039f, 1e-6f) << c;
        EXPECT_NEAR(two.mFactor[1][c], rgb[c] * 0.501961f, 1e-6f) << c;
    }
    EXPECT_EQ(two.mFactor[0][3], 0.0f);
    EXPECT_NEAR(filterParticleCorrection(3, 255, 0.5f, rgb).mFactor[0][0], 0.5f, 1e-5f) << "scaled by the intensity";
}

TEST(FilterParticleRules, GodRaysFlagWord) {
    struct Case {
        u32 selectors, switches, iterations, want;
    };
    const Case cases[] = {
        {0x00, 0, 0, 0x2},         {0x01, 0, 0, 0x1},         {0x05, 0, 0, 0x0},
        {0x10, 0, 0, 0x12},        {0x30, 0, 0, 0x22},        {0x00, 0, 7, 0x702},
        {0x00, 0x01, 0, 0x10002},  {0x00, 0x08, 0, 0x20002},  {0x00, 0x02, 0, 0x40002},
        {0x00, 0x10, 0, 0x80002},  {0x00, 0x20, 0, 0x100002}, {0x00, 0x04, 0, 0x2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filterParticleGodRaysFlags(c.selectors, c.switches, c.iterations), c.want)
            << std::hex << c.selectors << " " << c.switches;
    }
}
