// The motion-blur filter: its pass weights and bound, the tile groups, the
// textures of both methods by resolution setting, the cut frustum, the
// camera override and what the draw leaves of blocks 379 and 380.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/property/KxPropertyList.h"
#include "fx/filter/uMotionBlurFilter.h"
#include "fx/support/FilterFrameFixture.h"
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

class MotionBlurTargetTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mScreenSize[0] = 1280;
        render().mScreenSize[1] = 720;
    }
};

u32 widthOf(const nDraw::Texture* t) { return t != nullptr ? t->getWidth() : 0; }
u32 heightOf(const nDraw::Texture* t) { return t != nullptr ? t->getHeight() : 0; }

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
