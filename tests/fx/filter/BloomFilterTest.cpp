// The bloom filter: level sizes, blur weights, tint block, the settings
// block's copy, the chain's stage, the robustness of a missing level, and a
// bright square drawn through the whole chain on the headless device against
// the same bright pass, reductions, blurs, gather and composite computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/filter/uBloomFilter.h"
#include "fx/filter/uMultiFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/device/DrawCommand.h"
#include "render/objects/DrawTexture.h"

namespace {

TEST(BloomFilterTest, LevelSizesFollowTheScreen) {
    struct Case {
        u32 level, width, height;
    };
    const Case cases[] = {{0, 320, 180}, {1, 160, 90}, {2, 80, 45}, {3, 40, 22}};
    for (const Case& c : cases) {
        u32 w = 0, h = 0;
        cBloomParam::levelSize(c.level, 1280, 720, w, h);
        EXPECT_EQ(w, c.width) << c.level;
        EXPECT_EQ(h, c.height) << c.level;
    }
}

TEST(BloomFilterTest, BlurWeightsWidenTowardsTheCoarseLevels) {
    cBloomParam block;
    f32 level0[cBloomParam::BLUR_TAPS], level3[cBloomParam::BLUR_TAPS];
    block.calcLevelWeights(0, level0);
    block.calcLevelWeights(3, level3);
    const f32 expected[3] = {0.39894f, 0.24197f, 0.05399f};
    for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(level0[k], expected[k], 2e-5f) << k;
    f32 sum = level3[0];
    for (u32 k = 1; k < cBloomParam::BLUR_TAPS; ++k) {
        sum += 2.0f * level3[k];
        EXPECT_NEAR(level3[k] / level3[0], std::exp(-f32(k * k) / 128.0f), 1e-6f) << k;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

TEST(BloomFilterTest, CopySettingsKeepsTheOwnTextures) {
    cBloomParam a, b;
    a.mBloomDispersion = 3.0f;
    a.mStencilID = 4;
    a.mLegacy = true;
    a.mBloomColor = {0.1f, 0.2f, 0.3f, 0.0f};
    b.copySettings(a);
    EXPECT_EQ(b.mBloomDispersion, 3.0f);
    EXPECT_EQ(b.mStencilID, 4);
    EXPECT_TRUE(b.mLegacy);
    EXPECT_EQ(b.mBloomColor.y, 0.2f);
    EXPECT_FALSE(b.hasAllTextures()) << "made without a render system: no textures";
    b.setDefaults();
    EXPECT_EQ(b.mBloomDispersion, 8.0f);
    EXPECT_EQ(b.mStencilID, -1);
    EXPECT_TRUE(b.mConeFilter);
}

class BloomSceneTest : public FilterFrameTest {
protected:
    u32 frameSide() const override { return kBloomSide; }
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpQuarter = makeQuarter(0xFFFFFFFFu);
        mScene.mpHDRTargetQuarter = mpQuarter;
        mScene.mColorTargets[uBloomFilter::CHAIN_SCENE_INDEX][0] = mpColour;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mpHDRTargetQuarter = nullptr;
            mScene.mColorTargets[uBloomFilter::CHAIN_SCENE_INDEX][0] = nullptr;
            if (mpQuarter != nullptr) mpQuarter->release();
        }
        FilterFrameTest::TearDown();
    }
    // The quarter-size reduction: the square in `bright` on black.
    static nDraw::Texture* makeQuarter(u32 bright) {
        std::vector<u32> texels(size_t(kQuarter) * kQuarter);
        for (u32 y = 0; y < kQuarter; ++y) {
            for (u32 x = 0; x < kQuarter; ++x) texels[size_t(y) * kQuarter + x] = inSquare(x, y) ? bright : 0xFF000000u;
        }
        return nDraw::allocate<nDraw::Texture>(kQuarter, kQuarter, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                               nPictureTest::kPlainTextureFlags, static_cast<nDraw::Texture*>(nullptr),
                                               static_cast<const void*>(texels.data()));
    }
    static constexpr u32 kBloomSide = 64;
    static constexpr u32 kQuarter = kBloomSide / 4;
    // The bright square: quarter-size texels 6-9 (frame pixels 24-39).
    static bool inSquare(u32 x, u32 y) { return x >= 6 && x < 10 && y >= 6 && y < 10; }
    void expectComputedGlow(const std::vector<u8>& picture, const cBloomParam& param, const char* what);
    nDraw::Texture* mpQuarter = nullptr;
};

TEST_F(BloomSceneTest, TexturesAndTintFollowTheSettings) {
    uBloomFilter filter;
    EXPECT_EQ(filter.mPriority, 1000u);
    ASSERT_TRUE(filter.mParam.hasAllTextures());
    EXPECT_EQ(filter.mParam.mpRTGather->getWidth(), kQuarter);
    EXPECT_EQ(filter.mParam.mpBloomTemp[3]->getWidth(), kBloomSide / 32);
    f32 tint[4];
    uBloomFilter::tintWords(mDraw, filter.mParam, 0.5f, tint);
    const f32 expected[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (u32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(tint[k], expected[k]) << k;
    uBloomFilter::tintWords(mDraw, filter.mParam, 1.0f, tint);
    EXPECT_FLOAT_EQ(tint[0], 1.0f) << "full strength is not weighted";
    KxPropertyList list;
    filter.buildPropertyList(list);
    for (const char* name : {"mBloomDispersion", "mBloomThrethold", "mBloomColor", "mConeFilter", "mpRTGather",
                             "mStencilID", "mLegacy", "mCTREmulation"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

TEST_F(BloomSceneTest, ChainStageAndAMissingLevel) {
    uBloomFilter filter;
    beginRenderFrame();
    beginContext();
    mDraw.setScene(&mScene);
    const u32 before = mDraw.getItemCount();
    filter.draw(mDraw);
    ASSERT_GT(mDraw.getItemCount(), before);
    EXPECT_EQ(mDraw.getItems()[before].mKey >> 27, uBloomFilter::CHAIN_SCENE_INDEX) << "no stencil: the chain's own stage";
    EXPECT_EQ(mDraw.getItems()[before].mKey & 0x7FFFFFF, uBloomFilter::CHAIN_PRIORITY);
    EXPECT_EQ(mDraw.getItems()[mDraw.getItemCount() - 1].mKey >> 27, 22u) << "the composite in the filter's stage";
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    // A level texture that could not be made: nothing at all is recorded.
    filter.mParam.mpBloomTemp[2]->release();
    filter.mParam.mpBloomTemp[2] = nullptr;
    const u32 after = mDraw.getItemCount();
    filter.draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), after);
    render().endFrame();
}

TEST_F(BloomSceneTest, StencilledWithoutTheStageCopyDrawsNoStaleGlow) {
    uBloomFilter filter;
    filter.mParam.mStencilID = 3;
    nDraw::Texture* copy = mScene.mResultTextures[22];
    mScene.mResultTextures[22] = nullptr;
    beginRenderFrame();
    beginContext();
    mDraw.setScene(&mScene);
    const u32 before = mDraw.getItemCount();
    filter.draw(mDraw);
    // The gather was not redrawn: compositing it would show an old glow.
    EXPECT_EQ(mDraw.getItemCount(), before);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    render().endFrame();
    mScene.mResultTextures[22] = copy;
}

// A square grid of values read as the chain's textures are.
struct BloomGrid {
    u32 side;
    std::vector<f32> v;
    explicit BloomGrid(u32 n) : side(n), v(size_t(n) * n, 0.0f) {}
    f32& at(u32 x, u32 y) { return v[size_t(y) * side + x]; }
    f32 texel(s32 x, s32 y) const {
        const s32 n = s32(side);
        return v[size_t(std::clamp(y, 0, n - 1)) * side + size_t(std::clamp(x, 0, n - 1))];
    }
    // Bilinear at texture coordinates (u, v), clamped to the edge.
    f32 sample(f32 u, f32 w) const {
        const f32 x = u * side - 0.5f, y = w * side - 0.5f;
        const f32 fx = std::floor(x), fy = std::floor(y);
        const f32 ax = x - fx, ay = y - fy;
        const s32 ix = s32(fx), iy = s32(fy);
        return (texel(ix, iy) * (1 - ax) + texel(ix + 1, iy) * ax) * (1 - ay) +
               (texel(ix, iy + 1) * (1 - ax) + texel(ix + 1, iy + 1) * ax) * ay;
    }
};

TEST_F(BloomSceneTest, BrightSquareGlowsAsTheChainComputes) {
    // The quarter-size frame is reduced from the main target, in its
    // encoding: under a tone map that writes the main target at half scale
    // it holds the square at half, which the bright pass reads back at the
    // decode scale, so the glow over the post target is the same.
    struct Case {
        const char* what;
        f32 encode, decode;
        u32 bright;
        const char* picture;
    };
    const Case cases[] = {{"no tone map", 1.0f, 1.0f, 0xFFFFFFFFu, "filter_bloom_square.png"},
                          {"main target at half scale", 0.5f, 2.0f, 0xFF808080u, "filter_bloom_tone_mapped.png"}};
    for (const Case& c : cases) {
        nDraw::Texture* quarter = makeQuarter(c.bright);
        ASSERT_NE(quarter, nullptr);
        mScene.mpHDRTargetQuarter = quarter;
        cToneMapped<uBloomFilter> filter;
        filter.mToneMap[0] = c.encode;
        filter.mToneMap[1] = c.decode;
        filter.mParam.mBloomThrethold = 0.5f;
        filter.mParam.mConeFilter = false;
        const std::vector<u8> picture =
            drawFrame([](u32 x, u32 y) { return inSquare(x / 4, y / 4) ? 0xFFFFFFFFu : 0xFF000000u; }, filter);
        mScene.mpHDRTargetQuarter = mpQuarter;
        quarter->release();
        ASSERT_EQ(picture.size(), size_t(kBloomSide) * kBloomSide * 4) << c.what;
        writePicture(picture, c.picture);
        expectComputedGlow(picture, filter.mParam, c.what);
    }
}

// The frame against the bright pass (the square at 1 less the threshold
// 0.5), reductions, blurs, gather and composite computed here.
void BloomSceneTest::expectComputedGlow(const std::vector<u8>& picture, const cBloomParam& param, const char* what) {

    // Bright pass, reductions, blurs, gather and composite.
    std::vector<BloomGrid> levels;
    levels.emplace_back(kQuarter);
    for (u32 y = 0; y < kQuarter; ++y) {
        for (u32 x = 0; x < kQuarter; ++x) levels[0].at(x, y) = stored(inSquare(x, y) ? 0.5f : 0.0f);
    }
    for (u32 i = 1; i < cBloomParam::LEVEL_NUM; ++i) {
        const BloomGrid& above = levels.back();
        BloomGrid level(above.side / 2);
        for (u32 y = 0; y < level.side; ++y) {
            for (u32 x = 0; x < level.side; ++x) level.at(x, y) = stored(above.sample((x + 0.5f) / level.side, (y + 0.5f) / level.side));
        }
        levels.push_back(level);
    }
    for (u32 j = 0; j < cBloomParam::LEVEL_NUM; ++j) {
        f32 w[cBloomParam::BLUR_TAPS];
        param.calcLevelWeights(j, w);
        for (u32 direction = 0; direction < 2; ++direction) {
            BloomGrid out(levels[j].side);
            for (u32 y = 0; y < out.side; ++y) {
                for (u32 x = 0; x < out.side; ++x) {
                    const s32 dx = direction == 0 ? 1 : 0, dy = 1 - dx;
                    f32 sum = w[0] * levels[j].texel(s32(x), s32(y));
                    for (s32 k = 1; k < s32(cBloomParam::BLUR_TAPS); ++k) {
                        sum += w[k] * (levels[j].texel(s32(x) + k * dx, s32(y) + k * dy) +
                                       levels[j].texel(s32(x) - k * dx, s32(y) - k * dy));
                    }
                    out.at(x, y) = stored(sum);
                }
            }
            levels[j] = out;
        }
    }
    BloomGrid gather(kQuarter);
    for (u32 y = 0; y < kQuarter; ++y) {
        for (u32 x = 0; x < kQuarter; ++x) {
            f32 sum = 0.0f;
            for (const BloomGrid& level : levels) sum += level.sample((x + 0.5f) / kQuarter, (y + 0.5f) / kQuarter);
            gather.at(x, y) = stored(sum);
        }
    }
    u32 glowing = 0;
    for (u32 y = 0; y < kBloomSide; y += 3) {
        for (u32 x = 0; x < kBloomSide; x += 3) {
            const f32 frame = inSquare(x / 4, y / 4) ? 1.0f : 0.0f;
            const f32 expected = std::fmin(frame + gather.sample((x + 0.5f) / kBloomSide, (y + 0.5f) / kBloomSide), 1.0f);
            if (frame == 0.0f && expected > 0.05f) ++glowing;
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_NEAR(at(picture, x, y, k), expected, 3.0f / 255.0f) << what << ": " << x << ", " << y << " channel " << k;
            }
        }
    }
    EXPECT_GT(glowing, 20u) << what << ": the glow reaches beyond the square";
}

TEST_F(BloomSceneTest, AMultiRegionEntryOfFullStrengthDrawsAsTheFilter) {
    const auto picture = [](u32 x, u32 y) { return inSquare(x / 4, y / 4) ? 0xFFFFFFFFu : 0xFF000000u; };
    uBloomFilter filter;
    filter.mParam.mBloomThrethold = 0.5f;
    filter.mParam.mBloomColor = {1.0f, 0.5f, 0.25f, 0.0f};
    const std::vector<u8> single = drawFrame(picture, filter);
    ASSERT_FALSE(single.empty());
    // The effect system's way: a unit for viewport 0 with room for two
    // entries, one submitted for this frame after the unit's move step.
    uMultiBloomFilter unit;
    unit.setDrawView(1);
    unit.setDrawNum(2);
    unit.setDrawMax(2);
    unit.move();
    uMultiBloomFilter::Entry entry;
    entry.mHead.mViewMask = 1;
    entry.mHead.mViewWeight[0] = 1.0f;
    entry.mBlock.copySettings(filter.mParam);
    ASSERT_TRUE(unit.addEntry(entry));
    const std::vector<u8> multi = drawFrame(picture, unit);
    ASSERT_EQ(multi.size(), single.size());
    writePicture(multi, "filter_multi_bloom.png");
    EXPECT_TRUE(multi == single) << "the same pixels as the bloom filter";
    EXPECT_GT(multi[(size_t(20) * kBloomSide + 20) * 4], 0) << "a glow beside the square";
}

}  // namespace
