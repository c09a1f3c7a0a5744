// The motion-blur filter: its pass weights and bound, the tile groups, the
// textures of both methods by resolution setting, the cut frustum, the
// camera override and what the draw leaves of blocks 379 and 380.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/filter/uMotionBlurFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "fx/support/FilterTargetFixture.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

namespace {

using Filter = uMotionBlurFilter;

TEST(MotionBlurFilterTest, FeedbackWeightsFallHarmonicallyAndThePassCountIsBounded) {
    EXPECT_FLOAT_EQ(Filter::feedbackWeight(0, 1), 0.25f);
    const f32 thirds[3] = {6.0f / 11.0f, 3.0f / 11.0f, 2.0f / 11.0f};
    f32 sum = 0.0f;
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_NEAR(Filter::feedbackWeight(i, 3), 0.25f * thirds[i], 1e-7f) << i;
        sum += Filter::feedbackWeight(i, 3);
    }
    EXPECT_NEAR(sum, 0.25f, 1e-7f);
    Filter filter;
    struct Case {
        u32 feedback, passes;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{15, 16}, Case{16, 16}, Case{0xFFFFFFFFu, 16}}) {
        filter.mFeedbackNum = c.feedback;
        EXPECT_EQ(filter.passNum(), c.passes) << c.feedback;
    }
}

TEST(MotionBlurFilterTest, TileGroupsCoverTheMapInTwentyPixelTiles) {
    EXPECT_EQ(Filter::tileGroups(1280), 64u);
    EXPECT_EQ(Filter::tileGroups(720), 36u);
    EXPECT_EQ(Filter::tileGroups(1281), 65u);
    EXPECT_EQ(Filter::tileGroups(1), 1u);
    EXPECT_EQ(Filter::tileGroups(0), 0u);
}

TEST(MotionBlurFilterTest, DefaultsAndProperties) {
    Filter filter;
    EXPECT_EQ(filter.mPass, 5);
    EXPECT_EQ(filter.mPriority, 2u);
    EXPECT_TRUE(filter.getReconstructBlur());
    EXPECT_FLOAT_EQ(filter.mDepthLimit, 3000.0f);
    EXPECT_EQ(filter.mBuiltResolution, -1);
    KxPropertyList list;
    filter.buildPropertyList(list);
    for (const char* name : {"mStretchBlur", "mCameraBlur", "mMedianBlur", "mReconstructBlur", "mDepthLimit",
                             "mFeedbackNum", "mSampleLevel", "mResolution", "mVelocityResolution", "mFBLimit",
                             "mRBScale", "mpVelocityMap", "mpNeighborMax"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

TEST(MotionBlurFilterTest, TheReprojectionOfAnUnmovedCameraIsTheIdentity) {
    // A perspective view-projection and its inverse (computed here).
    const f32 f = 1.5f, n = 0.5f, r = 100.0f / (0.5f - 100.0f);
    const f32 vp[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, r, -1, 0, 0, n * r, 0};
    const f32 inverse[16] = {1 / f, 0, 0, 0, 0, 1 / f, 0, 0, 0, 0, 0, 1 / (n * r), 0, 0, -1, 1 / n};
    f32 out[16];
    Filter::reprojection(inverse, vp, out);
    for (u32 i = 0; i < 16; ++i) EXPECT_NEAR(out[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
}

TEST(MotionBlurFilterTest, TheCutFrustumEndsAtTheDepthLimit) {
    const f32 f = 1.0f, n = 0.5f, far = 1000.0f, r = far / (n - far);
    const f32 projection[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, r, -1, 0, 0, n * r, 0};
    const f32 inverse[16] = {1 / f, 0, 0, 0, 0, 1 / f, 0, 0, 0, 0, 0, 1 / (n * r), 0, 0, -1, 1 / n};
    f32 planes[24];
    Filter::cutFrustum(inverse, projection, 30.0f, planes);
    auto inside = [&](f32 x, f32 y, f32 z) {
        for (u32 p = 0; p < 6; ++p) {
            if (planes[4 * p] * x + planes[4 * p + 1] * y + planes[4 * p + 2] * z + planes[4 * p + 3] < 0.0f) return false;
        }
        return true;
    };
    EXPECT_TRUE(inside(0.0f, 0.0f, -10.0f));
    EXPECT_TRUE(inside(5.0f, -5.0f, -29.0f));
    EXPECT_FALSE(inside(0.0f, 0.0f, -31.0f)) << "beyond the depth limit";
    EXPECT_FALSE(inside(0.0f, 0.0f, -0.4f)) << "before the near plane";
    EXPECT_FALSE(inside(12.0f, 0.0f, -10.0f)) << "outside the side planes";
    for (u32 p = 0; p < 6; ++p) {
        EXPECT_NEAR(std::sqrt(planes[4 * p] * planes[4 * p] + planes[4 * p + 1] * planes[4 * p + 1] +
                              planes[4 * p + 2] * planes[4 * p + 2]),
                    1.0f, 1e-5f)
            << p;
    }
}

class MotionBlurTargetTest : public FilterTargetTest {};

TEST_F(MotionBlurTargetTest, TexturesFollowTheMethodAndTheResolutions) {
    struct Case {
        const char* what;
        bool reconstruct;
        s32 resolution, velocityResolution;
        u32 velocity[2], temp[2];
        bool blurTemp, tempDepth;
    };
    const Case cases[] = {
        {"reconstruction ignores both settings", true, 3, 2, {1280, 720}, {0, 0}, false, false},
        {"full size", false, 0, 0, {1280, 720}, {1280, 720}, false, false},
        {"resolution 4 sizes as 0", false, 4, 0, {1280, 720}, {1280, 720}, true, false},
        {"resolution -1 acts as 0", false, -1, 0, {1280, 720}, {1280, 720}, true, false},
        {"three quarters", false, 1, 0, {1280, 720}, {960, 540}, true, false},
        {"two thirds", false, 2, 0, {1280, 720}, {853, 480}, true, false},
        {"half, velocity a third", false, 3, 2, {426, 240}, {640, 360}, true, true},
        {"velocity 7 acts as 0", false, 0, 7, {1280, 720}, {1280, 720}, false, true},
    };
    for (const Case& c : cases) {
        Filter filter;
        filter.setReconstructBlur(c.reconstruct);
        filter.mResolution = c.resolution;
        filter.mVelocityResolution = c.velocityResolution;
        filter.updateTargets();
        EXPECT_EQ(widthOf(filter.getVelocityMap()), c.velocity[0]) << c.what;
        EXPECT_EQ(heightOf(filter.getVelocityMap()), c.velocity[1]) << c.what;
        EXPECT_EQ(widthOf(filter.getTempTexture()), c.temp[0]) << c.what;
        EXPECT_EQ(heightOf(filter.getTempTexture()), c.temp[1]) << c.what;
        // Tmp2 whenever mResolution is not 0, even where it sizes as full.
        EXPECT_EQ(filter.getBlurTempTexture() != nullptr, c.blurTemp) << c.what;
        // TempD whenever mVelocityResolution is not 0.
        EXPECT_EQ(filter.getTempDepth() != nullptr, c.tempDepth) << c.what;
        EXPECT_EQ(widthOf(filter.getTileMax()), c.reconstruct ? 64u : 0u) << c.what;
        EXPECT_EQ(heightOf(filter.getNeighborMax()), c.reconstruct ? 36u : 0u) << c.what;
    }
}

TEST_F(MotionBlurTargetTest, OnlyAChangedMethodOrResolutionRebuilds) {
    Filter filter;
    filter.updateTargets();
    const nDraw::Texture* velocity = filter.getVelocityMap();
    ASSERT_NE(velocity, nullptr);
    filter.setReconstructBlur(true);
    filter.updateTargets();
    EXPECT_EQ(filter.getVelocityMap(), velocity) << "the current value rebuilds nothing";
    filter.setReconstructBlur(false);
    EXPECT_EQ(filter.mBuiltVelocityResolution, -1);
    filter.updateTargets();
    EXPECT_EQ(filter.getTileMax(), nullptr);
    EXPECT_NE(filter.getTempTexture(), nullptr);
    const nDraw::Texture* temp = filter.getTempTexture();
    filter.updateTargets();
    EXPECT_EQ(filter.getTempTexture(), temp);
}

class MotionBlurSceneTest : public FilterFrameTest {
protected:
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mScene.mResultTextures[6] = mpCopy;
        mScene.mDepthTargets[22] = nullptr;
    }
    void TearDown() override {
        if (!IsSkipped()) mScene.mResultTextures[6] = nullptr;
        FilterFrameTest::TearDown();
    }
};

TEST_F(MotionBlurSceneTest, BlocksOfThePreviousCameraAndTheFrustumAreBoundAgain) {
    for (const bool reconstruct : {true, false}) {
        for (const bool cameraBlur : {true, false}) {
            Filter filter;
            filter.setReconstructBlur(reconstruct);
            filter.mCameraBlur = cameraBlur;
            filter.updateTargets();
            beginRenderFrame();
            beginContext();
            const f32 previous[48] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1f, 0, 0, 1};
            mDraw.setConstants(Filter::SLOT_PREVIOUS_CAMERA, previous, 48);
            const void* camera = mDraw.getSlot(Filter::SLOT_PREVIOUS_CAMERA).mpValue;
            const void* frustum = mDraw.getSlot(cDraw::SLOT_FRUSTUM).mpValue;
            const u32 flags = mDraw.getPassFlags();
            mDraw.setScene(&mScene);
            filter.draw(mDraw);
            EXPECT_EQ(mDraw.getSlot(Filter::SLOT_PREVIOUS_CAMERA).mpValue, camera) << reconstruct << cameraBlur;
            EXPECT_EQ(mDraw.getSlot(cDraw::SLOT_FRUSTUM).mpValue, frustum) << reconstruct << cameraBlur;
            EXPECT_EQ(mDraw.getPassFlags(), flags);
            EXPECT_EQ(mDraw.getStackDepth(), 0u);
            render().endFrame();
        }
    }
}

TEST_F(MotionBlurSceneTest, TheBlurSamplerIsPointAtFullSizeAndLinearAtReducedSize) {
    beginRenderFrame();
    beginContext();
    const auto* full = static_cast<const nDraw::Resource*>(mDraw.getDefault(Filter::SLOT_BLUR_SAMPLER));
    const auto* reduced = static_cast<const nDraw::Resource*>(mDraw.getDefault(Filter::BLUR_SAMPLER_REDUCED));
    ASSERT_NE(full, nullptr);
    ASSERT_NE(reduced, nullptr);
    ASSERT_EQ(full->getDTI(), &nDraw::SamplerState::DTI);
    ASSERT_EQ(reduced->getDTI(), &nDraw::SamplerState::DTI);
    // Filter byte 0: point; 7: linear in all three.
    EXPECT_EQ(static_cast<const nDraw::SamplerState*>(full)->mKey.mFlags & 0xFF, 0u);
    EXPECT_EQ(static_cast<const nDraw::SamplerState*>(reduced)->mKey.mFlags & 0xFF, 7u);
    render().endFrame();
}

TEST_F(MotionBlurSceneTest, MissingTexturesOrInputsRecordNothing) {
    struct Case {
        const char* what;
        bool build;
        bool copySix;
    };
    for (const Case& c : {Case{"textures not built yet", false, true}, Case{"no copy of index 6", true, false}}) {
        Filter filter;
        if (c.build) filter.updateTargets();
        if (!c.copySix) mScene.mResultTextures[6] = nullptr;
        beginRenderFrame();
        beginContext();
        mDraw.setScene(&mScene);
        const u32 before = mDraw.getItemCount();
        filter.draw(mDraw);
        EXPECT_EQ(mDraw.getItemCount(), before) << c.what;
        EXPECT_EQ(mDraw.mBranchNum, 0u) << c.what;
        render().endFrame();
        mScene.mResultTextures[6] = mpCopy;
    }
}

}  // namespace

namespace {

// A vertical white bar on black at view distance 4 (one device depth
// everywhere), seen by a perspective camera that moved along x since the
// previous frame.
class MotionBlurPanTest : public MotionBlurSceneTest {
protected:
    static constexpr u32 kPanSide = 64;
    static constexpr f32 kNear = 0.5f, kFar = 50.0f, kDistance = 4.0f, kPan = 0.32f;
    static constexpr u32 kBarFirst = 30, kBarEnd = 34;
    u32 frameSide() const override { return kPanSide; }

    void SetUp() override {
        MotionBlurSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const f32 r = kFar / (kNear - kFar);
        const f32 projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, r, -1, 0, 0, kNear * r, 0};
        std::memcpy(mProjection, projection, sizeof(projection));
        // The previous frame's camera stood kPan to the left: its view moves points right.
        std::memcpy(mPrevious, projection, sizeof(projection));
        for (u32 c = 0; c < 4; ++c) mPrevious[12 + c] += kPan * projection[c];
        const f32 z = -kDistance;
        const f32 device = (z * r + kNear * r) / -z;
        std::vector<f32> depths(size_t(kPanSide) * kPanSide, device);
        mpSceneDepth = nDraw::allocate<nDraw::Texture>(kPanSide, kPanSide, 1u, 1u, 14u, 0u, 0u,
                                                       static_cast<nDraw::Texture*>(nullptr),
                                                       static_cast<const void*>(depths.data()));
        ASSERT_NE(mpSceneDepth, nullptr);
        mScene.mpReadDepth = mpSceneDepth;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mpReadDepth = mpDepth;
            if (mpSceneDepth != nullptr) mpSceneDepth->release();
        }
        MotionBlurSceneTest::TearDown();
    }
    static u32 bar(u32 x, u32) { return x >= kBarFirst && x < kBarEnd ? 0xFFFFFFFFu : 0xFF000000u; }

    // The frame after `filter`, drawn over the bar picture.
    std::vector<u8> drawPan(Filter& filter) {
        using namespace nFilterSlots;
        std::vector<u32> texels(size_t(kPanSide) * kPanSide);
        for (u32 y = 0; y < kPanSide; ++y) {
            for (u32 x = 0; x < kPanSide; ++x) texels[size_t(y) * kPanSide + x] = bar(x, y);
        }
        nDraw::Texture* image = nDraw::allocate<nDraw::Texture>(kPanSide, kPanSide, 1u, 1u, nPictureTest::kFormatRGBA8,
                                                                0u, nPictureTest::kPlainTextureFlags,
                                                                static_cast<nDraw::Texture*>(nullptr),
                                                                static_cast<const void*>(texels.data()));
        if (image == nullptr) return {};
        beginRenderFrame();
        beginContext();
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const cDraw::Rect full{0, 0, s32(kPanSide), s32(kPanSide)};
        mDraw.setCamera(identity, mProjection, full, 1.0f);
        mDraw.pushState(false);
        uFilter::setScreenPassStates(mDraw, BLEND_DEFAULT, 0xFFFFFFFFu);
        mDraw.setTexture(SOURCE_TEXTURE, image);
        mDraw.setTechnique(mDraw.identityOf(FILTER_SHADER), 0);
        mDraw.setViewport(full);
        mDraw.drawOffsetScreenQuad(0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        mDraw.popState(false);
        f32 previous[48] = {};
        std::memcpy(previous, mPrevious, sizeof(mPrevious));
        mDraw.setConstants(Filter::SLOT_PREVIOUS_CAMERA, previous, 48);
        mDraw.setScene(&mScene);
        filter.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the filter's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        image->release();
        return readBack(mpColour->getHandle(), 0, kPanSide * 4, kPanSide);
    }
    // The horizontal velocity (texture coordinates a frame) the two cameras
    // predict for a pixel centre: where the current clip point was before.
    f32 predictedVelocity(u32 x) const {
        const f32 ndc = (f32(x) + 0.5f) / f32(kPanSide) * 2.0f - 1.0f;
        // The view point behind the pixel, then through the previous view-projection.
        const f32 view[4] = {ndc * kDistance, 0.0f, -kDistance, 1.0f};
        f32 clip[4];
        for (u32 c = 0; c < 4; ++c) {
            clip[c] = view[0] * mPrevious[c] + view[1] * mPrevious[4 + c] + view[2] * mPrevious[8 + c] + mPrevious[12 + c];
        }
        return (ndc - clip[0] / clip[3]) * 0.5f;
    }

    f32 mProjection[16] = {};
    f32 mPrevious[16] = {};
    nDraw::Texture* mpSceneDepth = nullptr;
};

TEST_F(MotionBlurPanTest, APanSpreadsTheBarOverThePredictedPixelsAndCameraBlurKeepsTheFrame) {
    Filter filter;
    filter.updateTargets();
    const std::vector<u8> blurred = drawPan(filter);
    ASSERT_EQ(blurred.size(), size_t(kPanSide) * kPanSide * 4);
    const f32 velocity = predictedVelocity(kPanSide / 2);
    ASSERT_GT(std::fabs(velocity * kPanSide), 2.0f) << "a pan of a few pixels";
    // The 15-tap gather along the predicted velocity, over the bar.
    const u32 row = kPanSide / 2;
    u32 spread = 0;
    for (u32 x = 0; x < kPanSide; ++x) {
        f32 sum = 0.0f;
        for (u32 i = 0; i < 15; ++i) {
            const f32 at = (f32(x) + 0.5f) / f32(kPanSide) + velocity * (f32(i) / 14.0f - 0.5f);
            const s32 texel = std::clamp(s32(std::floor(at * f32(kPanSide))), 0, s32(kPanSide) - 1);
            sum += texel >= s32(kBarFirst) && texel < s32(kBarEnd) ? 1.0f : 0.0f;
        }
        const f32 expected = sum / 15.0f;
        const f32 got = f32(blurred[(size_t(row) * kPanSide + x) * 4]) / 255.0f;
        EXPECT_NEAR(got, expected, 1.5f / 15.0f) << "x " << x;
        if (blurred[(size_t(row) * kPanSide + x) * 4] > 8) ++spread;
    }
    const u32 predicted = kBarEnd - kBarFirst + u32(std::lround(std::fabs(velocity) * kPanSide));
    EXPECT_NEAR(f32(spread), f32(predicted), 1.0f) << "lit columns";
    writePicture(blurred, "motion_blur_pan.png");
    // The compute pass wrote each 20 x 20 tile's velocity (half floats).
    const nDraw::Texture* tiles = filter.getTileMax();
    ASSERT_EQ(tiles->getWidth(), 4u);
    const std::vector<u8> tileBytes = readBack(tiles->getHandle(), 0, tiles->getWidth() * 4, tiles->getHeight());
    for (u32 t = 0; t < tiles->getWidth() * tiles->getHeight(); ++t) {
        u16 bits;
        std::memcpy(&bits, &tileBytes[t * 4], 2);
        const f32 half = std::ldexp(f32((bits & 0x3FF) | 0x400), s32((bits >> 10) & 0x1F) - 25) * ((bits & 0x8000) ? -1.0f : 1.0f);
        EXPECT_NEAR(std::fabs(half), std::fabs(velocity), 2e-3f) << "tile " << t;
    }

    // The camera's own movement leaves no motion with mCameraBlur.
    Filter still;
    still.mCameraBlur = true;
    still.updateTargets();
    const std::vector<u8> kept = drawPan(still);
    ASSERT_EQ(kept.size(), blurred.size());
    for (u32 x = 0; x < kPanSide; ++x) {
        EXPECT_EQ(kept[(size_t(row) * kPanSide + x) * 4], x >= kBarFirst && x < kBarEnd ? 255u : 0u) << x;
    }
    const std::vector<u8> map = readBack(still.getVelocityMap()->getHandle(), 0, kPanSide * 4, kPanSide);
    for (u32 x = 0; x < kPanSide; x += 7) {
        u32 word;
        std::memcpy(&word, &map[(size_t(row) * kPanSide + x) * 4], 4);
        EXPECT_NEAR(f32(word & 0x3FF), 511.5f, 1.0f) << "no motion in red at " << x;
        EXPECT_NEAR(f32((word >> 10) & 0x3FF), 511.5f, 1.0f) << "no motion in green at " << x;
    }
}

TEST_F(MotionBlurPanTest, TheFeedbackMethodSpreadsTheBarByItsOwnScaleAndLimit) {
    struct Case {
        s32 resolution;
        u32 feedback;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 1}}) {
        Filter filter;
        filter.setReconstructBlur(false);
        filter.mStretchBlur = false;
        filter.mResolution = c.resolution;
        filter.mFeedbackNum = c.feedback;
        filter.updateTargets();
        const std::vector<u8> blurred = drawPan(filter);
        ASSERT_EQ(blurred.size(), size_t(kPanSide) * kPanSide * 4);
        // The camera pass scales by 4 mFBScale and keeps the length to mFBLimit.
        const f32 reach = std::fmin(4.0f * filter.mFBScale * std::fabs(predictedVelocity(kPanSide / 2)), filter.mFBLimit);
        const u32 row = kPanSide / 2;
        u32 lit = 0;
        for (u32 x = 0; x < kPanSide; ++x) lit += blurred[(size_t(row) * kPanSide + x) * 4] > 8 ? 1 : 0;
        const f32 predicted = f32(kBarEnd - kBarFirst) + reach * f32(kPanSide);
        EXPECT_NEAR(f32(lit), predicted, c.resolution == 0 ? 1.0f : 3.0f) << "resolution " << c.resolution;
        EXPECT_GT(lit, kBarEnd - kBarFirst) << "resolution " << c.resolution;
    }
}

}  // namespace

namespace {

TEST_F(MotionBlurPanTest, TheMedianBlursKeepTheBarsEdgesWhereTheMeanSmearsThem) {
    // Nine taps over about three pixels: at an edge fewer than half the taps
    // reach into the bar (its pixels keep their value under the median), but
    // the mean lights the pixels beside it.
    const u32 row = kPanSide / 2;
    for (const s32 level : {1, 2}) {
        std::vector<u8> frames[2];
        for (const bool median : {false, true}) {
            Filter filter;
            filter.setReconstructBlur(false);
            filter.mStretchBlur = false;
            filter.mSampleLevel = level;
            filter.mMedianBlur = median;
            filter.updateTargets();
            frames[median] = drawPan(filter);
            ASSERT_EQ(frames[median].size(), size_t(kPanSide) * kPanSide * 4) << level;
        }
        u32 litMean = 0, litMedian = 0, softMean = 0;
        for (u32 x = 0; x < kPanSide; ++x) {
            const u32 mean = frames[0][(size_t(row) * kPanSide + x) * 4];
            const u32 median = frames[1][(size_t(row) * kPanSide + x) * 4];
            EXPECT_TRUE(median < 8 || median > 247) << "level " << level << " x " << x << ": " << median;
            EXPECT_EQ(median > 128, x >= kBarFirst && x < kBarEnd) << "level " << level << " x " << x;
            litMean += mean > 8 ? 1 : 0;
            litMedian += median > 8 ? 1 : 0;
            softMean += mean > 8 && mean < 247 ? 1 : 0;
        }
        EXPECT_EQ(litMedian, kBarEnd - kBarFirst) << level;
        EXPECT_GT(litMean, litMedian) << level;
        EXPECT_GE(softMean, 2u) << "the mean shades both edges, level " << level;
    }
}

}  // namespace
