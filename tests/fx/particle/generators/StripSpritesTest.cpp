#include <gtest/gtest.h>

#include <vector>

#include "fx/particle/generators/StripSprites.h"

namespace {

struct StripTestSprite {
    KxVector3 point;
    u32 color;
};

std::vector<StripTestSprite> stripTestSprites(u32 m, u32 mode, u32 q, u32 sub, u32 a, u32 b) {
    std::vector<KxVector4> points;
    for (u32 j = 0; j < m; ++j) points.push_back({f32(j) * 4.0f, 1.0f, -f32(j), 0.0f});
    std::vector<StripTestSprite> out;
    stripForEachSprite(points.data(), m, mode, q, sub, a, b,
                       [&](const KxVector3& p, u32 color) { out.push_back({p, color}); });
    return out;
}

}  // namespace

TEST(StripSpritesTest, GradientWeightsByMode) {
    struct Case {
        u32 mode, q;
        f32 weights[5];
    };
    const Case cases[] = {
        {1, 0, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {2, 2, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
        {3, 4, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},  // peak at the end: all colour A
        {3, 1, {0.0f, 0.0f, 1.0f / 3, 2.0f / 3, 1.0f}},
        {4, 0, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {4, 2, {0.0f, 0.5f, 1.0f, 1.0f, 1.0f}},
        {9, 2, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        for (u32 j = 0; j < 5; ++j) {
            EXPECT_FLOAT_EQ(stripGradientWeight(c.mode, j, 4, c.q), c.weights[j]) << c.mode << " " << j;
        }
    }
}

TEST(StripSpritesTest, SpritesRunFromColourAToColourB) {
    // Mode 1, five points, alpha 0 to 255: the first sprite is not drawn.
    const std::vector<StripTestSprite> ramp = stripTestSprites(5, 1, 0, 0, 0x00000000u, 0xFF000000u);
    ASSERT_EQ(ramp.size(), 4u);
    const u32 alphas[] = {63, 127, 191, 255};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(ramp[i].color >> 24, alphas[i]) << i;
        EXPECT_EQ(ramp[i].point.x, f32(i + 1) * 4.0f);
    }
    // Mode 0 keeps colour A everywhere, sub-sprites included.
    const std::vector<StripTestSprite> flat = stripTestSprites(3, 0, 0, 2, 0x80102030u, 0xFFFFFFFFu);
    ASSERT_EQ(flat.size(), 3u + 2u * 2u);
    for (const StripTestSprite& s : flat) EXPECT_EQ(s.color, 0x80102030u);
    // A single point draws one sprite in colour A whatever the sub-sprites.
    const std::vector<StripTestSprite> one = stripTestSprites(1, 1, 0, 3, 0xFF0000FFu, 0xFFFF0000u);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].color, 0xFF0000FFu);
    EXPECT_TRUE(stripTestSprites(0, 1, 0, 3, 0xFF0000FFu, 0xFFFF0000u).empty());
}

TEST(StripSpritesTest, SubSpritesSitEvenlyInEachGapAndBlendTheirNeighbours) {
    const std::vector<StripTestSprite> s = stripTestSprites(2, 1, 0, 3, 0xFF000000u, 0xFF0000FFu);
    ASSERT_EQ(s.size(), 5u);
    const f32 at[] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};  // points 0 and 4, sub-sprites at 1/4, 1/2, 3/4
    const u32 red[] = {0, 63, 127, 191, 255};
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(s[i].point.x, at[i]) << i;
        EXPECT_FLOAT_EQ(s[i].point.z, -at[i] / 4.0f) << i;
        EXPECT_EQ(s[i].color & 0xFFu, red[i]) << i;
    }
    // Mode 2, peak 2, one sub-sprite: the last gap's sub-sprite halves
    // points 3 and 4, and the final sprite shows colour A.
    const std::vector<StripTestSprite> peak = stripTestSprites(5, 2, 2, 1, 0xFF000000u, 0xFF0000FFu);
    ASSERT_EQ(peak.size(), 9u);
    EXPECT_EQ(peak[6].color & 0xFFu, 127u);  // point 3: weight 0.5
    EXPECT_EQ(peak[7].color & 0xFFu, 63u);   // halfway from 127 to 0
    EXPECT_EQ(peak[8].color, 0xFF000000u);
}

TEST(StripSpritesTest, ParamsBlendToTheDrawInstant) {
    const cStripSpriteSlot p{0xFF000000u, 0x00000000u, 256, {1.0f, 0.0f, 2.0f, 0.0f}};
    const cStripSpriteSlot c{0xFF0000FFu, 0x00000000u, 512, {3.0f, 1.0f, 4.0f, 2.0f}};
    cStripSpriteParams out{};
    ASSERT_TRUE(stripSpriteParamsBlend(out, p, c, 0.5f, 128, 128));
    EXPECT_EQ(out.mColorA, 0x7F00007Fu);
    EXPECT_EQ(out.mFactor, 384);
    EXPECT_FLOAT_EQ(out.mSize, 2.0f);
    EXPECT_FLOAT_EQ(out.mRotation, 0.5f);
    EXPECT_FLOAT_EQ(out.mVertexValue, 3.0f);
    EXPECT_FLOAT_EQ(out.mFrame, 1.0f);
    // Both alphas faded to 0: false, nothing written.
    cStripSpriteParams untouched{};
    untouched.mFactor = 7;
    const cStripSpriteSlot dim{0x01000000u, 0x01000000u, 256, {1, 1, 1, 1}};
    EXPECT_FALSE(stripSpriteParamsBlend(untouched, dim, dim, 0.5f, 128, 128));
    EXPECT_EQ(untouched.mFactor, 7);
    EXPECT_EQ(untouched.mColorA, 0u);
}
