// The blur filter: its tap block, colour bytes and blend table, the sphere
// mask's block, the inputs it needs, and pictures of a one-pixel line blurred
// on the headless device against the same down-sample, taps and bilinear
// reads computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/filter/uBlurFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawTexture.h"

namespace {

TEST(BlurFilterTest, TapBlockHoldsFiveNormalisedTapsAtTheirRows) {
    std::vector<f32> block(uBlurFilter::BLOCK_WORDS, -1.0f);
    const f32 clamp[4] = {0.1f, 0.2f, 0.9f, 0.8f};
    uBlurFilter::fillBlurBlock(block.data(), clamp, 100, 1.0f);
    const f32 weights[5] = {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f};
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(block[i], clamp[i]);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_NEAR(block[(16 + 16 * i) / 4], (f32(i) - 2.0f) * 0.01f, 1e-7f) << "offset " << i;
        EXPECT_NEAR(block[(192 + 16 * i) / 4], weights[i], 1e-4f) << "weight " << i;
        EXPECT_EQ(block[(16 + 16 * i) / 4 + 1], -1.0f) << "only the first word of a row is written";
    }
    // The shared work reads nine taps; the four past the filter's weigh 0.
    for (u32 i = 5; i < uBlurFilter::SHADER_TAP_NUM; ++i) EXPECT_EQ(block[(192 + 16 * i) / 4], 0.0f) << i;
}

TEST(BlurFilterTest, ColourBytesAndBlendTypes) {
    struct ColourCase {
        KxVector4 colour;
        u32 packed;
    };
    const ColourCase colours[] = {
        {{2.0f, 0.5f, 1.0f, 1.0f}, 0xFFFF7FFFu},
        {{0.0f, 1.0f, 0.25f, 0.1f}, 0x193FFF00u},
        {{-1.0f, 0.999f, 1.0001f, 0.0f}, 0x00FFFE00u},
    };
    uBlurFilter filter;
    for (const ColourCase& c : colours) {
        filter.mColor = c.colour;
        EXPECT_EQ(filter.packColor(), c.packed) << c.colour.x << " " << c.colour.y;
    }
    const u32 objects[12] = {399, 402, 408, 425, 406, 430, 442, 441, 405, 409, 426, 0};
    for (u32 type = 0; type < 12; ++type) EXPECT_EQ(uBlurFilter::blendStateOf(type), objects[type]) << type;
    EXPECT_EQ(uBlurFilter::blendStateOf(0xFFFFFFFFu), 0u) << "values past the table keep the current state";
}

TEST(BlurFilterTest, DefaultsAndProperties) {
    uBlurFilter filter;
    EXPECT_EQ(filter.mPass, 5);
    EXPECT_EQ(filter.mPriority, 0x1021u);
    EXPECT_EQ(filter.mType, 1u);
    EXPECT_EQ(filter.mBlurCount, 1u);
    EXPECT_FLOAT_EQ(filter.mBlurParam, 1.79f);
    EXPECT_EQ(filter.mBlendStateType, 1u);
    EXPECT_EQ(filter.mStencilID, -1);
    KxPropertyList list;
    filter.buildPropertyList(list);
    for (const char* name : {"mBlendStateType", "mType", "mBlurCount", "mBlurParam", "mColor", "mStencilID",
                             "mUseAlphaMask", "mAttenuation", "mNearDistance", "mSpheres", "mpTempTexture"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

class BlurFilterSceneTest : public FilterFrameTest {};

TEST_F(BlurFilterSceneTest, SphereMaskWritesTheVisibleSpheresAndTheirCount) {
    // The identity camera sees the box -1..1 x -1..1 x 0..1.
    struct Case {
        const char* what;
        KxVector4 spheres[4];
        f32 nearDistance;
        u32 rows;
    };
    const Case cases[] = {
        {"none: every radius 0", {}, 0.0f, 0},
        {"one in view, one outside, one too small",
         {{0, 0, 0.5f, 0.25f}, {50, 0, 0.5f, 1.0f}, {0, 0, 0.5f, 1e-8f}, {0.5f, 0.5f, 0.5f, 0.5f}},
         2.0f,
         2},
    };
    for (const Case& c : cases) {
        uBlurFilter filter;
        for (u32 i = 0; i < 4; ++i) filter.mSpheres[i] = c.spheres[i];
        filter.mNearDistance = c.nearDistance;
        filter.mAttenuation = 3.0f;
        beginRenderFrame();
        beginContext();
        filter.setupSphereMask(mDraw);
        EXPECT_EQ(valueOf(cDraw::SLOT_STATE_PRESET), cDraw::SLOT_STATE_PRESET + c.rows) << c.what;
        const f32* sphereBlock = block(uBlurFilter::SLOT_SPHERE_BLOCK);
        ASSERT_NE(sphereBlock, nullptr);
        if (c.rows == 2) {
            EXPECT_FLOAT_EQ(sphereBlock[3], 4.0f) << "1 / radius";
            EXPECT_FLOAT_EQ(sphereBlock[4], 0.5f) << "the fourth sphere is the second row";
        }
        EXPECT_EQ(sphereBlock[4 * c.rows + 3], 0.0f) << c.what << ": the row after the last is empty";
        EXPECT_FLOAT_EQ(sphereBlock[32], c.nearDistance > 0 ? 0.5f : 1e4f) << c.what;
        EXPECT_FLOAT_EQ(sphereBlock[33], 3.0f);
        EXPECT_EQ(valueOf(uBlurFilter::SLOT_NEAR_OPTION),
                  c.nearDistance > 0 ? uBlurFilter::NEAR_OPTION_ON : uBlurFilter::SLOT_NEAR_OPTION)
            << c.what;
        render().endFrame();
    }
}

TEST_F(BlurFilterSceneTest, MissingInputsLeaveTheFrameAlone) {
    struct Case {
        const char* what;
        nDraw::Texture** input;
    };
    nDraw::Texture* copy = mScene.mResultTextures[nFilterSlots::QUAD_SIZE_INDEX];
    const Case cases[] = {{"no readable depth", &mScene.mpReadDepth},
                          {"no copy giving the source size", &mScene.mResultTextures[nFilterSlots::QUAD_SIZE_INDEX]}};
    for (const Case& c : cases) {
        uBlurFilter filter;
        *c.input = nullptr;
        const std::vector<u8> picture = drawFrame([](u32 x, u32) { return x == 3 ? 0xFFFFFFFFu : 0xFF000000u; }, filter);
        mScene.mpReadDepth = mpDepth;
        mScene.mResultTextures[nFilterSlots::QUAD_SIZE_INDEX] = copy;
        ASSERT_FALSE(picture.empty());
        for (u32 x : {2u, 3u, 4u}) EXPECT_EQ(at(picture, x, 5, 0), x == 3 ? 1.0f : 0.0f) << c.what << " at " << x;
    }
}

// The composite's row through a white line on black, one pixel wide at
// `line`, as the filter's passes compute it: the down-sample reads the
// frame at the clamped viewport's second coordinates, each blur tap reads
// the half-size picture bilinearly at its clamped offset, and the composite
// enlarges the half-size picture bilinearly.
std::vector<f32> blurredLineProfile(u32 line, u32 passes, f32 spacing) {
    constexpr u32 side = FilterFrameTest::kSide, half = side / 2;
    std::vector<f32> frame(side, 0.0f);
    frame[line] = 1.0f;
    const f32 low = 0.5f / side, high = (side - 0.5f) / side;
    std::vector<f32> small(half);
    for (u32 i = 0; i < half; ++i) {
        const f32 u = low + (high - low) * (f32(i) + 0.5f) / half;
        small[i] = FilterFrameTest::stored(FilterFrameTest::bilinear(frame, u * side - 0.5f));
    }
    f32 offsets[5], weights[5];
    uFilter::calcGaussianWeights(5, offsets, weights, half, spacing, 1.0f);
    for (u32 pass = 0; pass < passes; ++pass) {
        std::vector<f32> blurred(half);
        for (u32 i = 0; i < half; ++i) {
            f32 sum = 0.0f;
            for (u32 k = 0; k < 5; ++k) {
                const f32 u = std::fmin(std::fmax((f32(i) + 0.5f) / half + offsets[k], low), high);
                sum += weights[k] * FilterFrameTest::bilinear(small, u * half - 0.5f);
            }
            blurred[i] = FilterFrameTest::stored(sum);
        }
        small = blurred;  // the other direction sees a constant picture
    }
    std::vector<f32> composite(side);
    for (u32 x = 0; x < side; ++x) composite[x] = FilterFrameTest::bilinear(small, (f32(x) + 0.5f) / side * half - 0.5f);
    return composite;
}

TEST_F(BlurFilterSceneTest, LineThroughTheBlurMatchesTheComputedConvolution) {
    // The blur reads its stage's target and composites back into it, in the
    // same encoding: a tone map that writes the main target at half scale
    // changes nothing.
    struct Case {
        const char* what;
        bool vertical;
        u32 passes;
        const char* picture;
        f32 encode = 1.0f, decode = 1.0f;
    };
    const Case cases[] = {
        {"vertical line, one pass", true, 1, "filter_blur_vertical_line.png"},
        {"horizontal line, one pass", false, 1, nullptr},
        {"no passes: the half-size picture enlarged", true, 0, "filter_blur_count0.png"},
        {"main target at half scale", true, 1, nullptr, 0.5f, 2.0f},
    };
    constexpr u32 line = 6;
    for (const Case& c : cases) {
        cToneMapped<uBlurFilter> filter;
        filter.mToneMap[0] = c.encode;
        filter.mToneMap[1] = c.decode;
        ASSERT_NE(filter.getTempTexture(0), nullptr);
        EXPECT_EQ(filter.getTempTexture(0)->getWidth(), kSide / 2);
        filter.mBlurCount = c.passes;
        filter.mBlurParam = 1.0f;
        const std::vector<u8> picture = drawFrame(
            [&](u32 x, u32 y) { return (c.vertical ? x : y) == line ? 0xFFFFFFFFu : 0xFF000000u; }, filter);
        ASSERT_EQ(picture.size(), size_t(kSide) * kSide * 4) << c.what;
        if (c.picture != nullptr) writePicture(picture, c.picture);
        const std::vector<f32> profile = blurredLineProfile(line, c.passes, 1.0f);
        for (u32 across = 0; across < kSide; ++across) {
            for (u32 along : {1u, 8u, 14u}) {
                const u32 x = c.vertical ? across : along, y = c.vertical ? along : across;
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_NEAR(at(picture, x, y, k), profile[across], 2.0f / 255.0f)
                        << c.what << " at " << x << ", " << y << " channel " << k;
                }
            }
        }
    }
}

TEST_F(BlurFilterSceneTest, TintReachesTheComposite) {
    uBlurFilter filter;
    filter.mColor = {1.0f, 0.5f, 0.0f, 1.0f};
    filter.mBlendStateType = 0;
    const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFFFFFFFFu; }, filter);
    ASSERT_FALSE(picture.empty());
    const f32 expected[3] = {1.0f, 127.0f / 255.0f, 0.0f};
    for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, 9, 4, k), expected[k], 1.5f / 255.0f) << k;
}

TEST_F(BlurFilterSceneTest, SphereModeWithAStencilBlursInsideTheSphere) {
    // One sphere around the whole view (depth 0 lies within 1.5 of its
    // centre): the mask stays above 0.98, so the blurred line shows.
    uBlurFilter filter;
    filter.mType = uBlurFilter::TYPE_SPHERE_MASK;
    filter.mSpheres[0] = {0.0f, 0.0f, 0.5f, 100.0f};
    filter.mStencilID = 0;
    filter.mBlurParam = 1.0f;
    constexpr u32 line = 9;
    const std::vector<u8> picture = drawFrame([](u32 x, u32) { return x == line ? 0xFFFFFFFFu : 0xFF000000u; }, filter);
    ASSERT_FALSE(picture.empty());
    writePicture(picture, "filter_blur_sphere_mask.png");
    const std::vector<f32> profile = blurredLineProfile(line, 1, 1.0f);
    for (u32 x = 0; x < kSide; ++x) EXPECT_NEAR(at(picture, x, 7, 1), profile[x], 6.0f / 255.0f) << x;
}

TEST_F(BlurFilterSceneTest, AlphaMaskKeepsTheBlurOffClearPixels) {
    // A grey line whose pixels are clear (alpha 0) on an opaque black frame,
    // blurred and added by alpha: the blurred alpha spreads over the line,
    // so only the frame's own alpha keeps the line unchanged.
    constexpr u32 line = 6;
    const u32 grey = 0x00808080u;
    f32 opaqueNeighbour[2] = {};
    for (const bool masked : {false, true}) {
        uBlurFilter filter;
        filter.mBlurParam = 1.0f;
        filter.mBlendStateType = 7;
        filter.mUseAlphaMask = masked;
        const std::vector<u8> picture = drawFrame([&](u32 x, u32) { return x == line ? grey : 0xFF000000u; }, filter);
        ASSERT_FALSE(picture.empty()) << masked;
        if (masked) writePicture(picture, "filter_blur_alpha_mask.png");
        const f32 onLine = at(picture, line, 8, 1);
        if (masked) {
            EXPECT_NEAR(onLine, 128.0f / 255.0f, 1.5f / 255.0f) << "the clear line is left as it was";
        } else {
            EXPECT_GT(onLine, 132.0f / 255.0f) << "without the mask the blur adds over the line";
        }
        opaqueNeighbour[masked ? 1 : 0] = at(picture, line + 2, 8, 1);
    }
    EXPECT_GT(opaqueNeighbour[0], 2.0f / 255.0f) << "the glow reaches the opaque pixels";
    EXPECT_NEAR(opaqueNeighbour[1], opaqueNeighbour[0], 1.5f / 255.0f) << "opaque pixels blur alike";
}

TEST_F(BlurFilterSceneTest, AdditiveBlendFollowsTheSourceAlpha) {
    // Blend type 4 is the additive object the GUI's blend index 3 shares: a
    // fade to alpha 0 must add nothing, full alpha the whole blur.
    constexpr u32 line = 6;
    for (const f32 alpha : {0.0f, 1.0f}) {
        uBlurFilter filter;
        filter.mBlurParam = 1.0f;
        filter.mBlendStateType = 4;
        filter.mColor = {1.0f, 1.0f, 1.0f, alpha};
        const std::vector<u8> picture = drawFrame([](u32 x, u32) { return x == line ? 0xFFFFFFFFu : 0xFF000000u; }, filter);
        ASSERT_FALSE(picture.empty()) << alpha;
        const std::vector<f32> profile = blurredLineProfile(line, 1, 1.0f);
        for (u32 x = 0; x < kSide; ++x) {
            const f32 frame = x == line ? 1.0f : 0.0f;
            EXPECT_NEAR(at(picture, x, 8, 0), std::fmin(frame + alpha * profile[x], 1.0f), 2.0f / 255.0f)
                << "alpha " << alpha << " at " << x;
        }
    }
}

}  // namespace
