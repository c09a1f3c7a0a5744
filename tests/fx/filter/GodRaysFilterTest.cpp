// The god rays: defaults, the working textures of every mode and quality,
// the rebuild rules, the ray samples and composite choice, and pictures of
// a bright point over a dark frame on the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/filter/uGodRaysFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawTexture.h"

namespace {

using P = cGodRaysParam;

TEST(GodRaysFilterTest, DefaultsSamplesAndCompositeChoice) {
    uGodRaysFilter filter;
    EXPECT_EQ(filter.mPriority, 1024u);
    EXPECT_EQ(filter.getDrawMode(), 1u);
    EXPECT_EQ(filter.getMode(), 2u);
    EXPECT_EQ(filter.getQuality(), 1u);
    EXPECT_EQ(filter.getIterativeNum(), 3u);
    EXPECT_TRUE(filter.getCutoff());
    EXPECT_FALSE(filter.getUsePoint());
    EXPECT_TRUE(filter.needsRebuild());
    EXPECT_FLOAT_EQ(filter.mParam.mDecay, 0.9f);
    EXPECT_FLOAT_EQ(filter.mParam.mEndZ, 20000.0f);
    filter.setIterativeNum(0x1FF);
    EXPECT_EQ(filter.getIterativeNum(), 0xFFu) << "the 8-bit field";
    EXPECT_EQ(filter.getMode(), 2u);

    // The default iteration: spacings x 0.25, x 0.5, x 1 for passes 2, 1, 0.
    P block;
    block.mScale = 2.0f;
    f32 words[uGodRaysFilter::SAMPLE_WORDS];
    const f32 spacing[3] = {2.0f, 1.0f, 0.5f};
    for (u32 n = 0; n < 3; ++n) {
        uGodRaysFilter::iterateSampleWords(block, n, words);
        for (u32 k = 0; k < 8; ++k) {
            EXPECT_FLOAT_EQ(words[2 * k], f32(k) * spacing[n]) << n << " " << k;
            EXPECT_FLOAT_EQ(words[2 * k + 1], 0.125f * std::pow(0.9f, f32(k))) << n << " " << k;
        }
    }
    // Mode 1, two iterations, decay 1: 32 samples of 1/32 at 0 .. 31 x scale.
    block.setField(P::ITERATIVE_SHIFT, 0xFF, 2);
    block.mDecay = 1.0f;
    block.mScale = 1.5f;
    for (u32 i = 0; i < 2; ++i) {
        uGodRaysFilter::accumulateSampleWords(block, i, words);
        for (u32 j = 0; j < 16; ++j) {
            EXPECT_FLOAT_EQ(words[2 * j], 1.5f * f32(16 * i + j));
            EXPECT_FLOAT_EQ(words[2 * j + 1], 1.0f / 32.0f);
        }
    }
    EXPECT_EQ(uGodRaysFilter::compositeWork(1.0000001f), 2313u);
    EXPECT_EQ(uGodRaysFilter::compositeWork(0.99999988f), 2313u);
    EXPECT_EQ(uGodRaysFilter::compositeWork(1.01f), 2314u);
    EXPECT_EQ(uGodRaysFilter::compositeWork(0.5f), 2314u);

    KxPropertyList list;
    filter.buildPropertyList(list);
    for (const char* name : {"mMode", "mQuality", "mCutoff", "mUseLDR", "mUseShadow", "mIterativeNum", "mUseGray",
                             "mDecay", "mScale", "mUsePoint", "mDirection", "mDirectionLength", "mPoint",
                             "mOcclusionSphereRadius", "mUseOcclusionBlurWidth", "mUseOcclusionAlpha",
                             "mOcclusionBlurWidthScale", "mOcclusionBlurWidthOffset", "mMaskWeight", "mMaskRadius",
                             "mThreshold", "mShadowThreshold", "mStartZ", "mEndZ", "mShadowFactor", "mGamma", "mpFinal",
                             "mpOcclusionFactor", "mpTempTexture", "mpBlur"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

class GodRaysSceneTest : public FilterFrameTest {
protected:
    static constexpr u32 kRaysSide = 64;
    u32 frameSide() const override { return kRaysSide; }
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The half-size scene: a bright disc round (0.75, 0.25), dark elsewhere.
        const u32 half = kRaysSide / 2;
        std::vector<u32> texels(size_t(half) * half);
        for (u32 y = 0; y < half; ++y) {
            for (u32 x = 0; x < half; ++x) {
                const f32 dx = (f32(x) + 0.5f) / f32(half) - 0.75f, dy = (f32(y) + 0.5f) / f32(half) - 0.25f;
                texels[size_t(y) * half + x] = dx * dx + dy * dy < 0.01f ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        mpHalf = nDraw::allocate<nDraw::Texture>(half, half, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                 nPictureTest::kPlainTextureFlags, static_cast<nDraw::Texture*>(nullptr),
                                                 static_cast<const void*>(texels.data()));
        ASSERT_NE(mpHalf, nullptr);
        mScene.mpHDRTarget = mpHalf;
    }
    void TearDown() override {
        mScene.mpHDRTarget = nullptr;
        if (mpHalf != nullptr) mpHalf->release();
        FilterFrameTest::TearDown();
    }
    f32 brightness(const std::vector<u8>& rgba, u32 x, u32 y) const {
        return at(rgba, x, y, 0) + at(rgba, x, y, 1) + at(rgba, x, y, 2);
    }
    nDraw::Texture* mpHalf = nullptr;
};

TEST_F(GodRaysSceneTest, OnlySizeDecidingSettingsRebuild) {
    uGodRaysFilter filter;
    filter.update();
    EXPECT_FALSE(filter.needsRebuild());
    struct Step {
        const char* what;
        void (*apply)(uGodRaysFilter&);
        bool rebuild;
    };
    const Step steps[] = {
        {"the same mode", [](uGodRaysFilter& f) { f.setMode(2); }, false},
        {"another mode", [](uGodRaysFilter& f) { f.setMode(1); }, true},
        {"another quality", [](uGodRaysFilter& f) { f.setQuality(2); }, true},
        {"the shadow form", [](uGodRaysFilter& f) { f.setUseShadow(true); }, true},
        {"the shadow form again", [](uGodRaysFilter& f) { f.setUseShadow(true); }, false},
        {"the cut-off and decay", [](uGodRaysFilter& f) { f.setCutoff(false), f.mParam.mDecay = 0.5f; }, false},
        {"the occlusion width", [](uGodRaysFilter& f) { f.setUseOcclusionBlurWidth(true); }, true},
        {"the alpha while the width is on", [](uGodRaysFilter& f) { f.setUseOcclusionAlpha(true); }, false},
        // Either bit on counts as on: turning one off rebuilds.
        {"the width off while the alpha is on", [](uGodRaysFilter& f) { f.setUseOcclusionBlurWidth(false); }, true},
    };
    for (const Step& step : steps) {
        step.apply(filter);
        EXPECT_EQ(filter.needsRebuild(), step.rebuild) << step.what;
        filter.update();
    }
}

TEST_F(GodRaysSceneTest, WorkingTexturesByModeAndQuality) {
    render().mScreenSize[0] = 1280;
    render().mScreenSize[1] = 720;
    struct Case {
        const char* what;
        u32 mode, quality;
        u32 blur[2], temp[2], final[2];
        u32 blurCount;
    };
    const Case cases[] = {
        {"defaults", 2, 1, {320, 180}, {320, 180}, {640, 360}, 2},
        {"mode 1, quality 0", 1, 0, {640, 360}, {640, 360}, {1280, 720}, 1},
        {"quality 7 acts as 2", 2, 7, {160, 90}, {160, 90}, {320, 180}, 2},
        {"mode 0, quality 1", 0, 1, {1024, 256}, {1024, 512}, {640, 360}, 5},
        {"mode 3: none", 3, 1, {0, 0}, {0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        uGodRaysFilter filter;
        filter.setMode(c.mode);
        filter.setQuality(c.quality);
        filter.update();
        const P& p = filter.mParam;
        u32 made = 0;
        for (const nDraw::Texture* blur : p.mpBlur) made += blur != nullptr ? 1 : 0;
        EXPECT_EQ(made, c.blurCount) << c.what;
        EXPECT_EQ(p.mpOcclusionFactor, nullptr) << c.what;
        EXPECT_FALSE(p.hasAllTextures()) << c.what;
        if (c.blurCount == 0) {
            EXPECT_EQ(p.mpFinal, nullptr) << c.what;
            EXPECT_EQ(p.mpTempTexture, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(p.mpFinal, nullptr) << c.what;
        ASSERT_NE(p.mpTempTexture, nullptr) << c.what;
        EXPECT_EQ(p.mpBlur[0]->getWidth(), c.blur[0]) << c.what;
        EXPECT_EQ(p.mpBlur[0]->getHeight(), c.blur[1]) << c.what;
        EXPECT_EQ(p.mpTempTexture->getWidth(), c.temp[0]) << c.what;
        EXPECT_EQ(p.mpTempTexture->getHeight(), c.temp[1]) << c.what;
        EXPECT_EQ(p.mpFinal->getWidth(), c.final[0]) << c.what;
        EXPECT_EQ(p.mpFinal->getHeight(), c.final[1]) << c.what;
        if (c.mode == 0) {
            EXPECT_EQ(p.mpBlur[4]->getHeight(), 512u >> 5) << c.what;
        }
    }
    // The occlusion bits add the 1 x 1 visibility; copies keep their own textures.
    uGodRaysFilter filter;
    filter.setUseOcclusionAlpha(true);
    filter.setMode(0);
    filter.update();
    ASSERT_NE(filter.mParam.mpOcclusionFactor, nullptr);
    EXPECT_EQ(filter.mParam.mpOcclusionFactor->getWidth(), 1u);
    EXPECT_TRUE(filter.mParam.hasAllTextures());
    P other;
    other.mDecay = 0.25f;
    nDraw::Texture* final = filter.mParam.mpFinal;
    filter.mParam.copySettings(other);
    EXPECT_FLOAT_EQ(filter.mParam.mDecay, 0.25f);
    EXPECT_EQ(filter.mParam.getMode(), 2u);
    EXPECT_EQ(filter.mParam.mpFinal, final);
    EXPECT_FALSE(filter.needsRebuild()) << "a copied block does not rebuild";
}

// A dark frame with a faint gradient, so that an unchanged frame is told
// from a cleared one.
u32 darkFrame(u32 x, u32 y) { return 0xFF000000u | (x & 0x1F) | (y & 0x1F) << 8; }

TEST_F(GodRaysSceneTest, ABrightPointStreamsTowardsItsScreenPosition) {
    struct Case {
        const char* what;
        u32 mode;
        const char* png;
    };
    const Case cases[] = {
        {"iterated", 2, "filter_god_rays.png"},
        {"accumulated", 1, "filter_god_rays_accumulated.png"},
    };
    for (const Case& c : cases) {
        uGodRaysFilter filter;
        filter.setMode(c.mode);
        filter.setCutoff(false);
        filter.setUsePoint(true);
        filter.setIterativeNum(c.mode == 1 ? 1 : 3);
        filter.mParam.mPoint = {0.5f, 0.5f, -0.5f, 0.0f};
        filter.mParam.mStartZ = 100.0f;
        filter.mParam.mEndZ = 200.0f;
        filter.update();
        const std::vector<u8> picture = drawFrame(darkFrame, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        writePicture(picture, c.png);
        // The light lands at (0.75, 0.25) of the frame: (48, 16).
        const f32 atLight = brightness(picture, 48, 16);
        const f32 between = brightness(picture, 36, 28);
        const f32 farAway = brightness(picture, 8, 56);
        EXPECT_GT(atLight, 0.5f) << c.what;
        EXPECT_GT(atLight, between) << c.what;
        EXPECT_GT(between, farAway + 0.02f) << c.what << ": the rays reach past the disc";
        // Nothing is taken from the frame: pixels only brighten.
        for (u32 y = 0; y < kRaysSide; y += 7) {
            for (u32 x = 0; x < kRaysSide; x += 5) {
                for (u32 k = 0; k < 3; ++k) {
                    const f32 before = f32((darkFrame(x, y) >> (8 * k)) & 0xFF) / 255.0f;
                    EXPECT_GE(at(picture, x, y, k) + 0.5f / 255.0f, before) << c.what << " " << x << ", " << y;
                }
            }
        }
    }
}

// The pyramid blurs along the rays in polar form: with the light at the
// frame's centre the disc at (48, 16) streams outwards along the ray
// through (1, -1), not across it.
TEST_F(GodRaysSceneTest, ThePyramidStreamsLightOutwardsAlongTheRays) {
    uGodRaysFilter filter;
    filter.setMode(0);
    filter.setUsePoint(true);
    filter.mParam.mPoint = {0.0f, 0.0f, -0.5f, 0.0f};
    filter.mParam.mStartZ = 100.0f;
    filter.mParam.mEndZ = 200.0f;
    filter.update();
    const std::vector<u8> picture = drawFrame(darkFrame, filter);
    ASSERT_FALSE(picture.empty());
    writePicture(picture, "filter_god_rays_pyramid.png");
    const f32 outwards = brightness(picture, 57, 7);
    const f32 across = brightness(picture, 57, 25);
    const f32 farAway = brightness(picture, 8, 56);
    EXPECT_GT(brightness(picture, 48, 16), outwards);
    EXPECT_GT(outwards, across + 0.05f);
    EXPECT_GT(outwards, farAway + 0.05f);
}

TEST_F(GodRaysSceneTest, BeyondTheEndDistanceTheFrameStaysBitForBit) {
    const u32 modes[] = {0, 1, 2, 3};
    for (u32 mode : modes) {
        uGodRaysFilter filter;
        filter.setMode(mode);
        filter.setUsePoint(true);
        filter.mParam.mPoint = {0.5f, 0.5f, -0.5f, 0.0f};
        filter.mParam.mStartZ = 0.1f;
        filter.mParam.mEndZ = 0.2f;  // the light is 0.87 away
        filter.update();
        const std::vector<u8> picture = drawFrame(darkFrame, filter);
        ASSERT_FALSE(picture.empty()) << mode;
        for (u32 y = 0; y < kRaysSide; ++y) {
            for (u32 x = 0; x < kRaysSide; ++x) {
                const u32 expected = darkFrame(x, y);
                for (u32 k = 0; k < 4; ++k) {
                    ASSERT_EQ(picture[(size_t(y) * kRaysSide + x) * 4 + k], u8(expected >> (8 * k)))
                        << "mode " << mode << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(GodRaysSceneTest, EveryVariantFindsItsPrograms) {
    struct Case {
        const char* what;
        u32 mode, quality;
        u32 flags;
        bool point;
        f32 gamma;
    };
    using F = cGodRaysParam;
    const Case cases[] = {
        {"a direction with the weighted cut-off", 2, 1, F::FLAG_CUTOFF, false, 1.0f},
        {"a point with the cut-off, grey", 2, 1, F::FLAG_CUTOFF | F::FLAG_USE_GRAY, true, 1.0f},
        {"the frame copy, gamma 2", 1, 2, F::FLAG_USE_LDR, true, 2.0f},
        {"the visibility scaling both", 2, 1, F::FLAG_OCCLUSION, true, 1.0f},
        {"the pyramid at quality 2", 0, 2, 0, true, 1.0f},
    };
    for (const Case& c : cases) {
        uGodRaysFilter filter;
        filter.setMode(c.mode);
        filter.setQuality(c.quality);
        filter.mParam.setFlag(~0u & ~(F::MODE_MASK | 0xFFu << F::QUALITY_SHIFT | 0xFFu << F::ITERATIVE_SHIFT), false);
        filter.mParam.setFlag(c.flags, true);
        filter.mParam.setFlag(F::FLAG_USE_POINT, c.point);
        filter.mParam.mPoint = {0.5f, 0.5f, -0.5f, 0.0f};
        filter.mParam.mGamma = c.gamma;
        filter.mParam.mStartZ = 100.0f;
        filter.mParam.mEndZ = 200.0f;
        filter.update();
        const std::vector<u8> picture = drawFrame(darkFrame, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        // The bright disc is in the half-size scene only, the visibility
        // depends on the fixture's depth, and a direction along the up
        // axis has strength 0 for this camera.
        if (!c.point || (c.flags & (F::FLAG_USE_LDR | F::FLAG_OCCLUSION)) != 0) continue;
        EXPECT_GT(brightness(picture, 48, 16), brightness(picture, 8, 56)) << c.what;
    }
}

TEST_F(GodRaysSceneTest, TheShadowFormDarkensOnlyUnderItsFactor) {
    const auto grey = [](u32, u32) { return 0xFF808080u; };
    struct Case {
        const char* what;
        f32 factor;
    };
    const Case cases[] = {{"factor 0: the frame as it was", 0.0f}, {"factor 1: darker towards the light", 1.0f}};
    for (const Case& c : cases) {
        uGodRaysFilter filter;
        filter.setUseShadow(true);
        filter.setCutoff(false);
        filter.setUsePoint(true);
        filter.mParam.mPoint = {0.5f, 0.5f, -0.5f, 0.0f};
        filter.mParam.mStartZ = 100.0f;
        filter.mParam.mEndZ = 200.0f;
        filter.mParam.mShadowFactor = c.factor;
        filter.update();
        const std::vector<u8> picture = drawFrame(grey, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        if (c.factor == 0.0f) {
            for (size_t i = 0; i < picture.size(); ++i) ASSERT_EQ(picture[i], (i % 4 == 3) ? 0xFF : 0x80) << c.what << " " << i;
            continue;
        }
        writePicture(picture, "filter_god_rays_shadow.png");
        EXPECT_LT(brightness(picture, 48, 16), brightness(picture, 8, 56) - 0.1f) << c.what;
        EXPECT_LE(brightness(picture, 8, 56), 3.0f * 128.0f / 255.0f + 1e-4f) << c.what << ": never brighter";
    }
}

}  // namespace
