// The depth of field and its bokeh form: the near and far settings against
// the focus and the viewport camera, the focus depths and lens constants of
// a right-handed perspective camera, the bokeh tap patterns, tap block and
// snapped source rectangle, the layer textures, and a depth ramp drawn
// through the bokeh chain on the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/uBokehFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/objects/DrawTexture.h"

namespace {

TEST(DepthOfFieldTest, NearAndFarFollowTheFocusAndTheViewportCamera) {
    struct Case {
        const char* what;
        bool camera;
        f32 focal, value;
        bool far;
        f32 expected;
    };
    const Case cases[] = {
        {"near past the focus", false, 300.0f, 500.0f, false, 300.0f},
        {"negative near without a camera", false, 300.0f, -5.0f, false, 0.0f},
        {"near inside the camera's near plane", true, 300.0f, 0.05f, false, 0.1f},
        {"far before the focus", false, 1000.0f, 100.0f, true, 1000.0f},
        {"far beyond the camera's far plane", true, 1000.0f, 1e9f, true, 50000.0f},
    };
    for (const Case& c : cases) {
        sCamera* cameras = c.camera ? kxNew<sCamera>() : nullptr;
        uFreeCamera* eye = c.camera ? kxNew<uFreeCamera>() : nullptr;
        if (c.camera) {
            eye->mNearPlane = 0.1f;
            eye->mFarPlane = 50000.0f;
            cameras->setViewportCamera(0, eye);
        }
        uDOFFilter filter;
        filter.setFocal(c.focal);
        if (c.far) {
            filter.setFar(c.value);
            EXPECT_EQ(filter.getFar(), c.expected) << c.what;
        } else {
            filter.setNear(c.value);
            EXPECT_EQ(filter.getNear(), c.expected) << c.what;
        }
        if (c.camera) {
            cameras->setViewportCamera(0, nullptr);
            kxDelete(eye);
            kxDelete(cameras);
        }
    }
}

TEST(DepthOfFieldTest, DefaultsPropertiesAndOwnStates) {
    uDOFFilter dof;
    EXPECT_EQ(dof.mPriority, 16u);
    EXPECT_FLOAT_EQ(dof.getFocal(), 1000.0f);
    EXPECT_FLOAT_EQ(dof.getNear(), 200.0f);
    EXPECT_FLOAT_EQ(dof.getFar(), 200000.0f);
    EXPECT_FLOAT_EQ(dof.mCoCScale, 0.953756f);
    uBokehFilter bokeh;
    EXPECT_EQ(bokeh.mPattern, 0xEFFFEEu);
    EXPECT_FLOAT_EQ(bokeh.mAlphaScale, 10.0f);
    EXPECT_TRUE(bokeh.mDisableNear);
    EXPECT_TRUE(bokeh.mUseFarReduction);
    KxPropertyList list;
    bokeh.buildPropertyList(list);
    EXPECT_EQ(list.findByName("mType"), nullptr) << "the bokeh lists the filter base's properties, not the DOF's";
    for (const char* name : {"mGradateColor", "mFocal", "mNear", "mFar", "mPreset", "mPattern", "mTapPattern",
                             "mTapCount", "mpSmallZ", "mDithering"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

class DepthOfFieldSceneTest : public FilterFrameTest {
protected:
    // The cameras' right-handed perspective (near 1, far 1000) from the origin.
    void setPerspective() {
        KxMatrix44 projection;
        projection.setPerspectiveFovRH(1.0f, 1000.0f, 1.0f, 1.0f);
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        f32 p[16];
        std::memcpy(p, projection.m, sizeof(p));
        mDraw.setCamera(identity, p, cDraw::Rect{0, 0, s32(kSide), s32(kSide)}, 1.0f);
    }
};

TEST_F(DepthOfFieldSceneTest, LensConstantsOfARightHandedCamera) {
    beginRenderFrame();
    beginContext();
    setPerspective();
    uDOFFilter filter;
    filter.setFocal(100.0f);
    const uDOFFilter::Focus focus = filter.calcFocus(mDraw);
    EXPECT_NEAR(focus.mFocal, 0.990991f, 1e-6f);
    f32 scale = 0.0f, bias = 0.0f;
    filter.calcLensConstants(mDraw, focus.mFocal, scale, bias);
    EXPECT_NEAR(bias, 4.14679f, 1e-3f);
    EXPECT_NEAR(scale, 0.0090909f, 1e-6f);
    EXPECT_EQ(filter.mCoCBias, bias) << "the fields show the last draw's constants";
    // mNear equal to mFocal: the near range reciprocal is infinite.
    filter.setNear(100.0f);
    const uDOFFilter::Focus same = filter.calcFocus(mDraw);
    std::vector<f32> block(uDOFFilter::FILTER_BLOCK_WORDS, 0.0f);
    filter.writeFocusWords(block.data(), same);
    EXPECT_EQ(block[188 / 4], std::numeric_limits<f32>::infinity());
    EXPECT_EQ(block[156 / 4], same.mFocal);
    render().endFrame();
}

TEST_F(DepthOfFieldSceneTest, GaussianMethodBlursByTheNearAmountWithACamera) {
    // Depth 0 everywhere, the focus at depth 0.5 and the near end at 0 (the
    // identity camera maps distance d to depth -d): the near amount is 1, so
    // the composite lays the blurred half-size colour over the whole frame.
    // Without a camera in the viewport the frame is left alone. The
    // half-size frame is reduced from the main target, in its encoding:
    // under a tone map that writes the main target at half scale it holds
    // half the colour, which the composite shows at the decode scale.
    const u32 colour = 0xFF3050A0u;  // (160, 80, 48)
    const u32 black[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    nDraw::Texture* depth = nPictureTest::makeQuadrantTexture(kSide, black);
    ASSERT_NE(depth, nullptr);
    mScene.mpReadDepth = depth;
    sCamera* cameras = kxNew<sCamera>();
    uFreeCamera* eye = kxNew<uFreeCamera>();
    struct Case {
        const char* what;
        bool camera;
        f32 encode, decode;
        u32 half;
    };
    const Case cases[] = {{"no camera", false, 1.0f, 1.0f, colour},
                          {"camera", true, 1.0f, 1.0f, colour},
                          {"main target at half scale", true, 0.5f, 2.0f, 0xFF182850u}};
    for (const Case& c : cases) {
        const u32 quadrants[4] = {c.half, c.half, c.half, c.half};
        nDraw::Texture* half = nPictureTest::makeQuadrantTexture(kSide / 2, quadrants);
        ASSERT_NE(half, nullptr);
        mScene.mpHDRTarget = half;
        cameras->setViewportCamera(0, c.camera ? eye : nullptr);
        cToneMapped<uDOFFilter> filter;
        filter.mToneMap[0] = c.encode;
        filter.mToneMap[1] = c.decode;
        filter.setFocal(-2.0f);
        filter.setFar(-1.0f);
        filter.setFocal(-0.5f);
        filter.postMove();
        ASSERT_NE(filter.getTempTexture(1), nullptr);
        const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFF808080u; }, filter);
        mScene.mpHDRTarget = nullptr;
        half->release();
        ASSERT_FALSE(picture.empty()) << c.what;
        if (c.camera && c.encode == 1.0f) writePicture(picture, "filter_dof_near.png");
        for (u32 k = 0; k < 3; ++k) {
            const f32 expected = c.camera ? f32(colour >> (8 * k) & 0xFF) / 255.0f : 128.0f / 255.0f;
            EXPECT_NEAR(at(picture, 7, 7, k), expected, 2.0f / 255.0f) << c.what << " " << k;
        }
    }
    cameras->setViewportCamera(0, nullptr);
    kxDelete(eye);
    kxDelete(cameras);
    mScene.mpReadDepth = mpDepth;
    depth->release();
}

TEST(BokehFilterTest, TapPatternsOfThePresetsAndThePatternBits) {
    struct Case {
        const char* what;
        u32 preset, pattern;
        u32 count;
        KxVector2 first, last;
        u32 patternAfter;
    };
    const Case cases[] = {
        {"preset 0: the grid without corners", 0, 0xEFFFEE, 21, {0.5f, 1.0f}, {-0.5f, -1.0f}, 0xEFFFEE},
        {"preset 1: the whole grid", 1, 0, 25, {1.0f, 1.0f}, {-1.0f, -1.0f}, 0},
        {"preset 2: the hexagon", 2, 0, 19, {0.0f, 0.0f}, {-0.433013f, 0.25f}, 0},
        {"pattern 0: the centre alone", 3, 0, 1, {0.0f, 0.0f}, {0.0f, 0.0f}, 0x1000},
        {"default pattern: as preset 0", 3, 0xEFFFEE, 21, {0.5f, 1.0f}, {-0.5f, -1.0f}, 0xEFFFEE},
        {"every bit: as preset 1", 7, 0x1FFFFFF, 25, {1.0f, 1.0f}, {-1.0f, -1.0f}, 0x1FFFFFF},
        {"bits past the grid select nothing", 3, 0xFE000001, 2, {1.0f, 1.0f}, {0.0f, 0.0f}, 0xFE001001},
    };
    for (const Case& c : cases) {
        uBokehFilter filter;
        filter.mPreset = c.preset;
        filter.mPattern = c.pattern;
        filter.updateTapPattern();
        EXPECT_EQ(filter.mTapCount, c.count) << c.what;
        EXPECT_EQ(filter.mPattern, c.patternAfter) << c.what;
        ASSERT_GE(filter.mTapCount, 1u);
        EXPECT_FLOAT_EQ(filter.mTapPattern[0].x, c.first.x) << c.what;
        EXPECT_FLOAT_EQ(filter.mTapPattern[0].y, c.first.y) << c.what;
        EXPECT_FLOAT_EQ(filter.mTapPattern[c.count - 1].x, c.last.x) << c.what;
        EXPECT_FLOAT_EQ(filter.mTapPattern[c.count - 1].y, c.last.y) << c.what;
    }
}

TEST(BokehFilterTest, SnappedSourceKeepsWholeThirdTexelsWithinTheTarget) {
    struct Case {
        const char* what;
        f32 fractions[4];
        cDraw::QuadSize target, bound;
        cDraw::Rect expected;
    };
    const Case cases[] = {
        {"whole 1280-wide target", {0, 0, 1, 1}, {1280, 720}, {1280, 720}, {0, 0, 1280, 720}},
        {"a viewport inside", {0.1f, 0.25f, 0.5f, 0.75f}, {1280, 720}, {1280, 720}, {126, 180, 642, 540}},
    };
    for (const Case& c : cases) {
        const cDraw::Rect r = uBokehFilter::snappedSource(c.fractions, c.target, c.bound);
        EXPECT_EQ(r, c.expected) << c.what << ": " << r.mLeft << " " << r.mTop << " " << r.mRight << " " << r.mBottom;
    }
}

class BokehSceneTest : public FilterFrameTest {
protected:
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The half-size frame: one colour.
        const u32 colour[4] = {kHalfColour, kHalfColour, kHalfColour, kHalfColour};
        mpHalf = nPictureTest::makeQuadrantTexture(kSide / 2, colour);
        mScene.mpHDRTarget = mpHalf;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mpHDRTarget = nullptr;
            if (mpHalf != nullptr) mpHalf->release();
        }
        FilterFrameTest::TearDown();
    }
    static constexpr u32 kHalfColour = 0xFF2080E0u;  // (224, 128, 32)
    nDraw::Texture* mpHalf = nullptr;
};

TEST_F(BokehSceneTest, TargetsFollowTheLayerSwitches) {
    uBokehFilter filter;
    filter.prepareTargets();
    ASSERT_NE(filter.getTempTexture(0), nullptr);
    EXPECT_EQ(filter.getTempTexture(0)->getWidth(), kSide / 2);
    EXPECT_EQ(filter.getTempTexture(0)->getLevelCount(), 3u);
    ASSERT_NE(filter.getFarTexture(), nullptr);
    EXPECT_EQ(filter.getFarTexture()->getWidth(), kSide / 3) << "far layer at third size";
    EXPECT_EQ(filter.getNearTexture(), nullptr) << "the near layer is off by default";
    filter.mDisableFar = true;
    filter.mDisableNear = false;
    filter.prepareTargets();
    EXPECT_EQ(filter.getFarTexture(), nullptr);
    ASSERT_NE(filter.getNearTexture(), nullptr);
    filter.updateTapPattern();
    EXPECT_EQ(filter.mTapCount, 21u);
}

TEST_F(BokehSceneTest, TapBlockStaysWithinItsTwentyFiveRows) {
    uBokehFilter filter;
    filter.mMipBias = 0.5f;
    filter.mAlphaScale = 2.0f;
    f32 rows[uBokehFilter::TAP_MAX][4];
    for (u32 i = 0; i < uBokehFilter::TAP_MAX; ++i) {
        for (u32 k = 0; k < 4; ++k) rows[i][k] = f32(i);
    }
    struct Case {
        u32 count, written;
    };
    const Case cases[] = {{21, 21}, {200, 25}};
    for (const Case& c : cases) {
        filter.mTapCount = c.count;
        beginRenderFrame();
        beginContext();
        filter.setTapConstants(mDraw, 0.75f, rows);
        const f32* tapBlock = block(uBokehFilter::SLOT_TAP_BLOCK);
        ASSERT_NE(tapBlock, nullptr);
        const f32 header[5] = {0.5f, 0.75f, 2.0f, 0.25f, 0.0f};
        for (u32 k = 0; k < 5; ++k) EXPECT_EQ(tapBlock[k], header[k]) << k;
        EXPECT_EQ(tapBlock[5], f32(c.written)) << "the gathers' tap count";
        EXPECT_EQ(tapBlock[8 + 4 * (c.written - 1)], f32(c.written - 1)) << "the last row at byte 32 + 16 i";
        render().endFrame();
    }
}

TEST_F(BokehSceneTest, DepthRampBlursTheFarSideByItsAmount) {
    // Depth rises left to right as the pixel's centre, (x + 0.5) / 16. The
    // identity camera maps distance d to depth -d: focus at depth 0 and far
    // at 1 make the far amount the depth itself. The taps are a hundredth
    // of the texture apart and the amount is linear, so every gather and
    // bilinear read gives back the amount at the pixel: the frame shows
    // the half-size colour over the frame by that amount. The half-size
    // frame is reduced from the main target, in its encoding: under a tone
    // map that writes the main target at half scale it holds half the
    // colour, which the layers read back at the decode scale.
    std::vector<u32> ramp(size_t(kSide) * kSide);
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) ramp[size_t(y) * kSide + x] = 0xFF000000u | u32(std::lround((x + 0.5f) / kSide * 255.0f));
    }
    nDraw::Texture* depth = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                            nPictureTest::kPlainTextureFlags,
                                                            static_cast<nDraw::Texture*>(nullptr),
                                                            static_cast<const void*>(ramp.data()));
    ASSERT_NE(depth, nullptr);
    mScene.mpReadDepth = depth;
    struct Case {
        const char* what;
        f32 encode, decode;
        u32 half;
        const char* picture;
    };
    const Case cases[] = {{"no tone map", 1.0f, 1.0f, kHalfColour, "filter_bokeh_depth_ramp.png"},
                          {"main target at half scale", 0.5f, 2.0f, 0xFF104070u, "filter_bokeh_tone_mapped.png"}};
    for (const Case& c : cases) {
        const u32 colour[4] = {c.half, c.half, c.half, c.half};
        nDraw::Texture* half = nPictureTest::makeQuadrantTexture(kSide / 2, colour);
        ASSERT_NE(half, nullptr);
        mScene.mpHDRTarget = half;
        cToneMapped<uBokehFilter> filter;
        filter.mToneMap[0] = c.encode;
        filter.mToneMap[1] = c.decode;
        filter.setFocal(-2.0f);
        filter.setFar(-1.0f);
        filter.setFocal(0.0f);
        filter.mAlphaScale = 1.0f;
        filter.mFarBlurLimit = 1.0f;
        filter.update();
        filter.postMove();
        const u32 frameColour = 0xFF404040u;
        const std::vector<u8> picture = drawFrame([&](u32, u32) { return frameColour; }, filter);
        mScene.mpHDRTarget = mpHalf;
        half->release();
        ASSERT_FALSE(picture.empty()) << c.what;
        writePicture(picture, c.picture);
        for (u32 x = 2; x + 2 < kSide; ++x) {
            const f32 a = (x + 0.5f) / kSide;
            for (u32 k = 0; k < 3; ++k) {
                const f32 shown = f32(kHalfColour >> (8 * k) & 0xFF) / 255.0f, frame = 64.0f / 255.0f;
                EXPECT_NEAR(at(picture, x, 8, k), shown * a + frame * (1.0f - a), 4.0f / 255.0f)
                    << c.what << ": " << x << " channel " << k;
            }
        }
    }
    mScene.mpReadDepth = mpDepth;
    depth->release();
}

}  // namespace
