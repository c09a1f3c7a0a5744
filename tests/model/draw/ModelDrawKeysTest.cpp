// The context-free arithmetic of model draws: LOD bands, sort keys with
// their float clamps, and the noise of noise materials.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/draw/ModelDrawKeys.h"

using namespace nModelDraw;

TEST(ModelDrawKeysTest, LODBandsByTruncatedDistance) {
    struct Case {
        s32 type;
        f32 distance, low, mid;
        u32 mask;
    };
    const Case cases[] = {
        {-1, 350.0f, 500.0f, 200.0f, LOD_MID},   {-1, 501.0f, 500.0f, 200.0f, LOD_FAR},
        {-1, 500.9f, 500.0f, 200.0f, LOD_MID},   // truncated to 500: not beyond
        {-1, 2000.0f, 1000.0f, 3000.0f, LOD_FAR}, {-1, 2000.0f, 3000.0f, 1000.0f, LOD_MID},
        {-1, 10.0f, 500.0f, 200.0f, LOD_NEAR},   {2, 1e9f, 500.0f, 200.0f, LOD_MID},
        {-1, std::numeric_limits<f32>::quiet_NaN(), 500.0f, 200.0f, LOD_NEAR},
        {-1, 1e30f, 500.0f, 200.0f, LOD_FAR},
    };
    for (const Case& c : cases) EXPECT_EQ(lodMask(c.type, c.distance, c.low, c.mid), c.mask) << c.distance;
}

TEST(ModelDrawKeysTest, SortWordsClampBeforeConverting) {
    // Depth + radius 105.75, priority 3, sort byte 2, target 3.
    EXPECT_EQ(sortWord(2 + opaqueKeyBase(105.75f, 3), 3), 0x60000D63u);
    // Only three bits of the draw priority survive the shift.
    EXPECT_EQ(sortWord(opaqueKeyBase(50.0f, 3), 1), sortWord(opaqueKeyBase(50.0f, 11), 1));
    EXPECT_EQ(opaqueKeyBase(std::numeric_limits<f32>::quiet_NaN(), 0), 0u);
    EXPECT_EQ(opaqueKeyBase(-5.0f, 0), 0u);
    EXPECT_EQ(opaqueKeyBase(1e20f, 0), 0xffffffu);
    EXPECT_EQ(translucentKeyBase(0.0f), 0x7fff000u);
    EXPECT_EQ(translucentKeyBase(1e20f), 0x7fff000u - 0x7fffu * 4096);
    EXPECT_EQ(translucentKeyBase(std::numeric_limits<f32>::quiet_NaN()), 0x7fff000u);
}

TEST(ModelDrawKeysTest, NoiseMatchesTheThirtyTwoBitSequence) {
    EXPECT_EQ(noise(0.0f, 0.0f), 0.3221524f);
    EXPECT_EQ(noise(7.0f, 1.0f), 0.7389667f);
    const f32 offsets[8] = {};
    f32 out[16];
    // Ticks below the period: m = 0 for every pair.
    noiseValues(offsets, 120.0f, 119, out);
    for (f32 value : out) EXPECT_EQ(value, 0.3221524f);
    noiseValues(offsets, 120.0f, 120, out);
    EXPECT_EQ(out[0], noise(1.0f, 7.0f));
    EXPECT_EQ(out[1], noise(7.0f, 1.0f));
    EXPECT_EQ(out[15], noise(56.0f, 8.0f));
}
