// The radial blur: the fades and the placement of a world point, the sample
// count and colour words, the occlusion pass's depth mapping, the property
// list, and pictures of a checker blurred on the headless device against the
// shader's sample sum computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/filter/uRadialBlurFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawTexture.h"

namespace {

TEST(RadialBlurFilterTest, DefaultsAndProperties) {
    uRadialBlurFilter filter;
    EXPECT_EQ(filter.mPass, 5);
    EXPECT_EQ(filter.mPriority, 0x1004u);
    const cRadialBlurParam& p = filter.mParam;
    EXPECT_EQ(p.mSamples, 15);
    EXPECT_FLOAT_EQ(p.mBlurWidth, -0.1f);
    EXPECT_EQ(p.mEndZ, 10000.0f);
    EXPECT_TRUE(p.mUseMaskRect);
    EXPECT_EQ(p.rb[0], 1.0f);
    filter.setMode(0x105);
    EXPECT_EQ(filter.getMode(), 5u) << "the byte accessors keep the low byte";
    filter.setUseOcclusionAlpha(true);
    EXPECT_EQ(p.mFlags, cRadialBlurParam::FLAG_OCCLUSION_ALPHA);
    EXPECT_FALSE(filter.getUseOcclusionBlurWidth());
    KxPropertyList list;
    filter.buildPropertyList(list);
    for (const char* name : {"mBlendStateType", "mMode", "mSamples", "mBlurStart", "mBlurWidth", "mBrightThreshold",
                             "mColor", "mCenter", "mStartW", "mEndW", "mStartH", "mEndH", "mWPos", "mStartZ", "mEndZ",
                             "MaskTexture", "lt", "rb", "mUseOcclusionBlurWidth", "mUseOcclusionAlpha",
                             "mOcclusionSphereRadius", "mOcclusionBlurWidthScale", "mOcclusionBlurWidthOffset"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

TEST(RadialBlurFilterTest, SampleCountAndColourWords) {
    cRadialBlurParam p;
    p.mColor = {0.5f, 0.25f, 1.0f, 0.8f};
    struct Case {
        const char* what;
        u8 mode, samples, blend;
        f32 x;
        u32 n;
        f32 words[4];
    };
    const Case cases[] = {
        {"mode 0, full intensity: the tint", 0, 15, 0, 1.0f, 15, {0.5f, 0.25f, 1.0f, 0.8f}},
        {"mode 0, intensity 0: white", 0, 15, 0, 0.0f, 15, {1.0f, 1.0f, 1.0f, 0.8f}},
        {"mode 1 blended: alpha carries x", 1, 4, 2, 0.5f, 4, {0.5f, 0.25f, 1.0f, 0.4f}},
        {"mode 3, 20 samples: 15, colour / 15", 3, 20, 0, 1.0f, 15, {0.5f / 15, 0.25f / 15, 1.0f / 15, 0.8f}},
        {"mode 5 blended, 0 samples: one", 5, 0, 1, 1.0f, 1, {0.5f, 0.25f, 1.0f, 0.8f}},
    };
    for (const Case& c : cases) {
        p.mMode = c.mode;
        p.mSamples = c.samples;
        p.mBlendStateType = c.blend;
        EXPECT_EQ(p.sampleCount(), c.n) << c.what;
        f32 words[4];
        p.colourWords(c.x, words);
        for (u32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(words[k], c.words[k]) << c.what << " word " << k;
    }
}

TEST(RadialBlurFilterTest, OcclusionMappingOfAViewport) {
    f32 words[uRadialBlurFilter::MAPPING_BLOCK_WORDS];
    uRadialBlurFilter::mappingWords(cDraw::Rect{320, 180, 960, 540}, 1280, 720, words);
    const f32 expected[10] = {2.0f, -2.0f, 0.25f, -0.25f, 1280.0f, 720.0f, 1.0f / 1280, 1.0f / 720, 1.0f / 640, 1.0f / 360};
    for (u32 i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(words[i], expected[i]) << i;
    // Clip x -1 lands on the viewport's left edge, y +1 on its top.
    EXPECT_FLOAT_EQ((-1.0f + words[0]) * words[2], 0.25f);
    EXPECT_FLOAT_EQ((1.0f + words[1]) * words[3], 0.25f);
}

class RadialBlurSceneTest : public FilterFrameTest {
protected:
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mScene.mResultTextures[24] = mpCopy;
    }
    void TearDown() override {
        mScene.mResultTextures[24] = nullptr;
        FilterFrameTest::TearDown();
    }
};

TEST_F(RadialBlurSceneTest, PlacementByModeAndFades) {
    beginRenderFrame();
    beginContext();
    // The camera stands at the origin looking down -z; clip space is world
    // space. World points fade from the camera out to 10000.
    struct Case {
        const char* what;
        u8 mode;
        KxVector4 centre;
        KxVector3 point;
        f32 u, v, intensity, strength;
    };
    const f32 k = 1.0f / std::sqrt(3.0f);
    const f32 leaning = -0.1f * (k * 0.5f + 0.5f);
    const f32 near = 1.0f - std::sqrt(0.75f) / 10000.0f, far = 1.0f - std::sqrt(201.0f) / 10000.0f;
    const Case cases[] = {
        {"mode 0 within the start", 0, {0.75f, 0.5f, 0, 0}, {}, 0.75f, 0.5f, 1.0f, -0.1f},
        {"mode 0 in the horizontal fade", 0, {1.1f, 0.5f, 0, 0}, {}, 1.1f, 0.5f, 0.8f, -0.1f},
        {"mode 0 beyond the end", 0, {1.6f, 0.5f, 0, 0}, {}, 1.6f, 0.5f, 0.0f, -0.1f},
        {"mode 3 in the vertical fade", 3, {0.5f, -0.2f, 0, 0}, {}, 0.5f, -0.2f, 0.6f, -0.1f},
        {"mode 1 in front", 1, {}, {0.5f, 0.5f, -0.5f, 0}, 0.75f, 0.25f, near, leaning},
        {"mode 1 behind: mirrored", 1, {}, {0.5f, 0.5f, 0.5f, 0}, 0.25f, 0.75f, near, leaning},
        {"mode 1 past the end distance", 1, {}, {0, 0, -20000.0f, 0}, 0.5f, 0.5f, 0.0f, -0.1f},
        {"mode 2 far off screen: clamped", 2, {}, {10.0f, -10.0f, -1.0f, 0}, 2.0f, 2.0f, far,
         -0.1f * (0.5f + 0.5f / std::sqrt(201.0f))},
        {"mode 4 at the camera: along the view", 4, {}, {0, 0, 0, 0}, 0.5f, 0.5f, 1.0f, -0.1f},
        {"mode 9: as set", 9, {0.3f, 0.4f, 0, 0}, {5, 5, 5, 0}, 0.3f, 0.4f, 1.0f, -0.1f},
    };
    for (const Case& c : cases) {
        cRadialBlurParam p;
        p.mMode = c.mode;
        p.mCenter = c.centre;
        p.mWPos = c.point;
        const cRadialBlurParam::Placement place = p.place(mDraw, 1.0f);
        EXPECT_NEAR(place.mU, c.u, 1e-5f) << c.what;
        EXPECT_NEAR(place.mV, c.v, 1e-5f) << c.what;
        EXPECT_NEAR(place.mIntensity, c.intensity, 1e-5f) << c.what;
        EXPECT_NEAR(place.mStrength, c.strength * (c.mode == 2 ? place.mIntensity : 1.0f), 1e-5f) << c.what;
    }
}

// A checker of 4-pixel cells shifted so that pixels 6-9 share one cell.
u32 checker(u32 x, u32 y) { return ((x + 2) / 4 + (y + 2) / 4) % 2 == 0 ? 0xFF2040E0u : 0xFFE0C020u; }

f32 checkerChannel(s32 x, s32 y, u32 k, s32 side) {
    x = x < 0 ? 0 : x >= side ? side - 1 : x;
    y = y < 0 ? 0 : y >= side ? side - 1 : y;
    return f32((checker(u32(x), u32(y)) >> (8 * k)) & 0xFF) / 255.0f;
}

// A bilinear read of the checker at texture coordinates (u, v).
f32 checkerAt(f32 u, f32 v, u32 k, s32 side) {
    const f32 x = u * f32(side) - 0.5f, y = v * f32(side) - 0.5f;
    const f32 x0 = std::floor(x), y0 = std::floor(y);
    const f32 fx = x - x0, fy = y - y0;
    const s32 ix = s32(x0), iy = s32(y0);
    const f32 top = checkerChannel(ix, iy, k, side) * (1 - fx) + checkerChannel(ix + 1, iy, k, side) * fx;
    const f32 bottom = checkerChannel(ix, iy + 1, k, side) * (1 - fx) + checkerChannel(ix + 1, iy + 1, k, side) * fx;
    return top * (1 - fy) + bottom * fy;
}

// The shader's sum: n samples from the pixel towards the centre (scales b
// to b + s), averaged, clamped to the texel centres of the frame.
f32 radialSum(u32 px, u32 py, u32 k, f32 cu, f32 cv, f32 b, f32 s, u32 n, s32 side) {
    const f32 u = (f32(px) + 0.5f) / f32(side), v = (f32(py) + 0.5f) / f32(side);
    const f32 lo = 0.5f / f32(side), hi = 1.0f - lo;
    f32 sum = 0.0f;
    for (u32 i = 0; i < n; ++i) {
        const f32 scale = b + (n > 1 ? s * f32(i) / f32(n - 1) : 0.0f);
        sum += checkerAt(std::fmin(std::fmax(cu + (u - cu) * scale, lo), hi),
                         std::fmin(std::fmax(cv + (v - cv) * scale, lo), hi), k, side);
    }
    return sum / f32(n);
}

TEST_F(RadialBlurSceneTest, CheckerBlursTowardsTheCentre) {
    struct Case {
        const char* what;
        u8 mode, samples;
        f32 width;
        const char* picture;
    };
    const Case cases[] = {
        {"mode 0, 15 samples", 0, 15, -0.1f, "filter_radial_blur.png"},
        {"mode 3, 6 samples, a wider blur", 3, 6, -0.3f, "filter_radial_blur_wide.png"},
    };
    for (const Case& c : cases) {
        uRadialBlurFilter filter;
        filter.mParam.mMode = c.mode;
        filter.mParam.mSamples = c.samples;
        filter.mParam.mBlurWidth = c.width;
        const std::vector<u8> picture = drawFrame(checker, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        writePicture(picture, c.picture);
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(at(picture, 8, 8, k), checkerChannel(8, 8, k, s32(kSide)), 1.0f / 255.0f)
                << c.what << ": the centre pixel stays, channel " << k;
        }
        for (u32 i = 0; i < kSide; ++i) {
            // Along the row through the centre and along the diagonal.
            const u32 points[2][2] = {{i, 8}, {i, i}};
            for (const auto& pt : points) {
                for (u32 k = 0; k < 3; ++k) {
                    const f32 expected = radialSum(pt[0], pt[1], k, 0.5f, 0.5f, 1.0f, c.width, c.samples, s32(kSide));
                    EXPECT_NEAR(at(picture, pt[0], pt[1], k), expected, 2.0f / 255.0f)
                        << c.what << " at (" << pt[0] << ", " << pt[1] << ") channel " << k;
                }
            }
        }
    }
}

TEST_F(RadialBlurSceneTest, BlendedAndOccludedPassesFindTheirPrograms) {
    struct Case {
        const char* what;
        u8 blend, flags;
        f32 alpha;
    };
    // Blend type 1 mixes by alpha: alpha 0 leaves the frame as it was.
    const Case cases[] = {
        {"blend type 1, alpha 0", 1, 0, 0.0f},
        {"occlusion width and alpha, alpha 0", 1,
         cRadialBlurParam::FLAG_OCCLUSION_WIDTH | cRadialBlurParam::FLAG_OCCLUSION_ALPHA, 0.0f},
        {"blend type 11 keeps the current blend", 11, 0, 0.0f},
    };
    for (const Case& c : cases) {
        uRadialBlurFilter filter;
        filter.mParam.mBlendStateType = c.blend;
        filter.mParam.mFlags = c.flags;
        filter.mParam.mColor.w = c.alpha;
        const std::vector<u8> picture = drawFrame(checker, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        if (c.blend > 10) continue;
        for (u32 y = 0; y < kSide; y += 5) {
            for (u32 x = 0; x < kSide; x += 3) {
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_NEAR(at(picture, x, y, k), checkerChannel(s32(x), s32(y), k, s32(kSide)), 1.0f / 255.0f)
                        << c.what << " at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST_F(RadialBlurSceneTest, TheOcclusionFactorFollowsTheDepth) {
    // A small sphere half a unit deep in front of the identity camera's
    // clip space: a depth of 0 hides it, 1 leaves it seen; with the
    // occlusion alpha the blur shows only where it is seen.
    struct Case {
        const char* what;
        u8 depth;
        bool blurred;
    };
    const Case cases[] = {{"hidden", 0, false}, {"seen", 255, true}};
    for (const Case& c : cases) {
        const std::vector<u32> texels(size_t(kSide) * kSide, 0xFF000000u | c.depth);
        nDraw::Texture* depth = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                                nPictureTest::kPlainTextureFlags,
                                                                static_cast<nDraw::Texture*>(nullptr),
                                                                static_cast<const void*>(texels.data()));
        ASSERT_NE(depth, nullptr);
        mScene.mpReadDepth = depth;
        uRadialBlurFilter filter;
        filter.mParam.mWPos = {0.0f, 0.0f, 0.5f, 0.0f};
        filter.mParam.mOcclusionSphereRadius = 0.1f;
        filter.setUseOcclusionAlpha(true);
        filter.mParam.mBlurWidth = -0.3f;
        const std::vector<u8> picture = drawFrame(checker, filter);
        mScene.mpReadDepth = mpDepth;
        depth->release();
        ASSERT_FALSE(picture.empty()) << c.what;
        for (u32 x = 0; x < kSide; ++x) {
            for (u32 k = 0; k < 3; ++k) {
                const f32 expected = c.blurred ? radialSum(x, 8, k, 0.5f, 0.5f, 1.0f, -0.3f, 15, s32(kSide))
                                               : checkerChannel(s32(x), 8, k, s32(kSide));
                EXPECT_NEAR(at(picture, x, 8, k), expected, 2.0f / 255.0f) << c.what << " at x " << x << " channel " << k;
            }
        }
    }
}

}  // namespace
