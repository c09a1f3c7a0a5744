// The tone-map control: adaptation, the curve step and its clamp, the
// query count's scale, the served slots, the exposure block and operator,
// and the measurement on the headless device over bright and dark frames,
// handed back by queries and by the ring texture (each frame written as a
// picture, with its exposed half).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fx/filter/uToneMapControl.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawTexture.h"

namespace {

TEST(ToneMapControlTest, AdaptationAndFactor) {
    uToneMapControl control;
    for (u32 i = 0; i < uToneMapControl::SLOT_NUM; ++i) {
        control.adapt(i);
        EXPECT_NEAR(control.mToneMapFactor[i], 1.0f, 1e-5f) << "defaults, slot " << i;
    }
    struct Case {
        const char* what;
        f32 measured, current, min, max;
        u32 frames;
        f32 adapted, factor;
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    const Case cases[] = {
        {"a jump to 10 moves 5.56 to 5.78", 10.0f, 5.56f, 0.1f, 50.0f, 1, 5.782f, 1.0f / (5.782f * 0.18f)},
        {"100 is held at the maximum", 100.0f, 5.56f, 0.1f, 50.0f, 400, 50.0f, 1.0f / (50.0f * 0.18f)},
        {"NaN measures the mid grey", nan, 1.0f / 0.18f, 0.1f, 50.0f, 1, 1.0f / 0.18f, 1.0f},
        {"infinity measures the mid grey", inf, 1.0f / 0.18f, 0.1f, 50.0f, 1, 1.0f / 0.18f, 1.0f},
        {"an empty range skips the curve", 3.0f, 3.0f, 2.0f, 2.0f, 1, 2.0f, 1.0f / (2.0f * 0.18f)},
        {"the factor's floor", 0.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        control.mMinLuminance = c.min;
        control.mMaxLuminance = c.max;
        control.mAvgLuminance[3] = c.measured;
        control.mCurLuminance[3] = c.current;
        for (u32 f = 0; f < c.frames; ++f) control.adapt(3);
        EXPECT_NEAR(control.mCurLuminance[3], c.adapted, 1e-3f) << c.what;
        EXPECT_NEAR(control.mToneMapFactor[3] / c.factor, 1.0f, 1e-3f) << c.what;
    }
    EXPECT_FLOAT_EQ(uToneMapControl::countToLuminance(32768, 4.0f), 2.0f);
}

TEST(ToneMapControlTest, OnlyServedSlotsAdapt) {
    uToneMapControl control;
    control.setDrawView(0x5);
    control.mQueryEnable = false;
    for (f32& value : control.mAvgLuminance) value = 10.0f;
    control.move();
    for (u32 i = 0; i < uToneMapControl::SLOT_NUM; ++i) {
        const bool served = i == 0 || i == 2;
        EXPECT_EQ(control.mCurLuminance[i] != 1.0f / 0.18f, served) << "slot " << i;
    }
}

class ToneMapSceneTest : public FilterFrameTest {
protected:
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mpHDRTargetQuarter = nullptr;
            mScene.mColorTargets[uToneMapControl::MEASURE_SCENE_INDEX][0] = nullptr;
            if (mpQuarter != nullptr) mpQuarter->release();
        }
        FilterFrameTest::TearDown();
    }
    // The quarter-size frame in one grey `level`.
    void setFrame(u8 level) {
        if (mpQuarter != nullptr) mpQuarter->release();
        const u32 grey = 0xFF000000u | u32(level) * 0x010101u;
        const std::vector<u32> texels(size_t(kSide) * kSide, grey);
        mpQuarter = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                    nPictureTest::kPlainTextureFlags,
                                                    static_cast<nDraw::Texture*>(nullptr),
                                                    static_cast<const void*>(texels.data()));
        mScene.mpHDRTargetQuarter = mpQuarter;
        mScene.mColorTargets[uToneMapControl::MEASURE_SCENE_INDEX][0] = mpColour;
    }
    void runFrame(uToneMapControl& control) {
        beginRenderFrame();
        beginContext();
        mDraw.setScene(&mScene);
        control.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the measurement's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        control.move();
    }
    nDraw::Texture* mpQuarter = nullptr;
};

TEST_F(ToneMapSceneTest, ExposureBlockAndOperator) {
    beginRenderFrame();
    beginContext();
    uToneMapControl control;
    control.mToneMapFactor[0] = 4.0f;
    struct Case {
        u32 type, op;
        f32 f;
    };
    const Case cases[] = {{0, 1072, 1.0f}, {1, 2222, 4.0f}, {4, 2225, 4.0f}, {5, 1072, 4.0f}};
    for (const Case& c : cases) {
        control.mToneMapType = c.type;
        control.apply(mDraw);
        const f32 expected[4] = {1.0f / (2.0f * c.f), 2.0f * c.f, 1.0f / c.f, c.f};
        for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(block(385)[i], expected[i]) << "type " << c.type;
        EXPECT_EQ(valueOf(1072), c.op) << "type " << c.type;
    }
}

TEST_F(ToneMapSceneTest, BrightAndDarkFramesDriveTheFactorOverFrames) {
    struct Case {
        const char* what;
        bool queries;
        u8 level;
        bool brighter;
        const char* picture;
    };
    const Case cases[] = {
        {"queries, bright", true, 255, true, "tone_map_bright_queries.png"},
        {"queries, dark", true, 13, false, "tone_map_dark_queries.png"},
        {"ring texture, bright", false, 255, true, "tone_map_bright_ring.png"},
        {"ring texture, dark", false, 13, false, "tone_map_dark_ring.png"},
    };
    for (const Case& c : cases) {
        uToneMapControl control;
        control.setDrawView(1);
        control.mQueryEnable = c.queries;
        control.mCurLuminance[0] = 0.5f;
        control.adapt(0);
        const f32 before = control.mToneMapFactor[0];
        setFrame(c.level);
        for (u32 frame = 0; frame < 8; ++frame) runFrame(control);
        // The measured frame as the device holds it (left) and exposed by the
        // adapted factor (right), for a person to compare.
        std::vector<u8> picture = readBack(mpQuarter->getHandle(), 0, kSide * 4, kSide);
        ASSERT_EQ(picture.size(), size_t(kSide) * kSide * 4);
        for (size_t p = 0; p < picture.size(); p += 4) {
            if ((p / 4) % kSide < kSide / 2) continue;
            for (u32 k = 0; k < 3; ++k) picture[p + k] = u8(std::fmin(picture[p + k] * control.mToneMapFactor[0], 255.0f));
        }
        writePicture(picture, c.picture);
        const f32 y = f32(c.level) / 255.0f;
        EXPECT_NEAR(control.mAvgLuminance[0], y, 0.02f + 0.02f * y) << c.what << ": the measured luminance";
        if (c.brighter) {
            EXPECT_LT(control.mToneMapFactor[0], before) << c.what;
        } else {
            EXPECT_GT(control.mToneMapFactor[0], before) << c.what;
        }
    }
}

}  // namespace
