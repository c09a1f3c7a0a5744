// Colour correctors and the colour-correction filter: the corrector
// matrices, the product the move step builds, the settings' accessors and
// what a draw records on a draw context over the root package.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fx/filter/FilterSlots.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "fx/support/FilterSceneFixture.h"
#include "render/objects/DrawState.h"

namespace {

struct MatrixRows {
    f32 r[4][3];  // rows R, G, B, offset; columns R, G, B
};

void expectRows(const KxMatrix44& m, const MatrixRows& expected, f32 tolerance, const char* what) {
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], expected.r[i][j], tolerance) << what << " [" << i << "][" << j << "]";
        EXPECT_EQ(m.m[i][3], i == 3 ? 1.0f : 0.0f) << what << " column 3";
    }
}

KxMatrix44 matrixOf(u32 type, KxVector3 f, KxVector3 g = {1.0f, 1.0f, 1.0f, 0.0f}) {
    cCorrectorParam param;
    param.mType = type;
    param.mFactor = f;
    param.mFactor2 = g;
    KxMatrix44 out;
    param.makeMatrix(out);
    return out;
}

constexpr MatrixRows kIdentityRows = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};

TEST(ColorCorrector, KindsGiveTheirMatrices) {
    struct Case {
        const char* what;
        u32 type;
        KxVector3 f, g;
        MatrixRows rows;
    };
    const f32 s = 1.0f / 1.7f;
    const Case cases[] = {
        {"none", 0, {0.3f, 0.3f, 0.3f}, {1, 1, 1}, kIdentityRows},
        {"past the kinds", 24, {0.3f, 0.3f, 0.3f}, {1, 1, 1}, kIdentityRows},
        {"hue at 0.5", 1, {0.5f, 0, 0}, {1, 1, 1}, kIdentityRows},
        {"contrast", 2, {0.25f, 0.5f, 1.0f}, {1, 1, 1}, {{{0.5f, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0.25f, 0, -0.5f}}}},
        {"saturation at 0.5", 4, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, kIdentityRows},
        {"black and white at 0.5", 6, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, kIdentityRows},
        {"black, white, keep", 6, {0.0f, 1.0f, 0.5f}, {1, 1, 1}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}}}},
        {"gain", 8, {2, 3, 4}, {1, 1, 1}, {{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {0, 0, 0}}}},
        {"input levels", 10, {0.2f, 0.0f, 0.5f}, {0.6f, 1.0f, 1.0f},
         {{{2.5f, 0, 0}, {0, 1, 0}, {0, 0, 2}, {-0.5f, 0, -1}}}},
        {"output levels", 12, {0.2f, 0.0f, 0.5f}, {0.6f, 1.0f, 1.0f},
         {{{0.4f, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}, {0.2f, 0, 0.5f}}}},
        {"sepia at 0.5", 14, {0.5f, 0, 0}, {1, 1, 1}, kIdentityRows},
        {"negative", 16, {0, 0, 0}, {1, 1, 1}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 1, 1}}}},
        {"grey of nothing", 18, {0, 0, 0}, {1, 1, 1}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
        {"grey weights", 18, {0.3f, 0.6f, 0.8f}, {1, 1, 1},
         {{{0.3f * s, 0.3f * s, 0.3f * s}, {0.6f * s, 0.6f * s, 0.6f * s}, {0.8f * s, 0.8f * s, 0.8f * s}, {0, 0, 0}}}},
        {"red mixer", 19, {0.1f, 0.2f, 0.3f}, {1, 1, 1}, {{{0.1f, 0, 0}, {0.2f, 1, 0}, {0.3f, 0, 1}, {0, 0, 0}}}},
        {"blue mixer", 21, {0.1f, 0.2f, 0.3f}, {1, 1, 1}, {{{1, 0, 0.1f}, {0, 1, 0.2f}, {0, 0, 0.3f}, {0, 0, 0}}}},
        {"add", 22, {0.1f, 0.2f, 0.3f}, {1, 1, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.1f, 0.2f, 0.3f}}}},
        {"subtract", 23, {0.1f, 0.2f, 0.3f}, {1, 1, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-0.1f, -0.2f, -0.3f}}}},
        // Meeting level ends would divide by zero: the corrector is left out.
        {"input levels, equal ends", 10, {0.5f, 0.2f, 0.1f}, {0.5f, 1.0f, 1.0f}, kIdentityRows},
        {"luma input levels, equal ends", 11, {0.4f, 0, 0}, {0.4f, 1, 1}, kIdentityRows},
    };
    for (const Case& c : cases) expectRows(matrixOf(c.type, c.f, c.g), c.rows, 1e-5f, c.what);
}

TEST(ColorCorrector, LumaKindsWorkThroughYcc) {
    // Y' = 0.6 Y + 0.2 with the single-precision asymmetries of the two matrices.
    const KxMatrix44 contrast = matrixOf(3, {0.3f, 0, 0});
    EXPECT_NEAR(contrast.m[0][0], 0.880346f, 1e-6f);
    EXPECT_NEAR(contrast.m[0][1], -0.119654f, 1e-6f);
    EXPECT_NEAR(contrast.m[0][2], -0.119661f, 1e-6f);
    // Grey stays grey: every row of a luma kind maps (g, g, g) to (Y', Y', Y').
    for (u32 type : {3u, 7u, 9u, 11u, 13u, 17u}) {
        const KxMatrix44 m = matrixOf(type, {0.3f, 0, 0}, {0.9f, 1, 1});
        for (u32 j = 0; j < 3; ++j) {
            const f32 out = 0.5f * (m.m[0][j] + m.m[1][j] + m.m[2][j]) + m.m[3][j];
            const f32 first = 0.5f * (m.m[0][0] + m.m[1][0] + m.m[2][0]) + m.m[3][0];
            EXPECT_NEAR(out, first, 1e-4f) << type;
        }
    }
    // Hue: a half turn either way is the same matrix.
    const KxMatrix44 low = matrixOf(1, {0.0f, 0, 0}), high = matrixOf(1, {1.0f, 0, 0});
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = 0; j < 4; ++j) EXPECT_NEAR(low.m[i][j], high.m[i][j], 1e-5f);
    }
}

TEST(ColorCorrectFilter, MoveMultipliesTheEnabledCorrectorsInOrder) {
    uColorCorrectFilter filter;
    EXPECT_EQ(filter.mPriority, 26000u);
    EXPECT_EQ(filter.mPass, 5);
    filter.mCorrector[0].mType = cCorrectorParam::KIND_ADD;
    filter.mCorrector[0].mFactor = {0.1f, 0.2f, 0.3f, 0.0f};
    // Neither a disabled corrector nor one of kind 0 takes part.
    filter.mCorrector[1].mType = cCorrectorParam::KIND_NEGATIVE;
    filter.mCorrector[1].mEnable = false;
    filter.mCorrector[2].mFactor = {9.0f, 9.0f, 9.0f, 0.0f};
    filter.mCorrector[3].mType = cCorrectorParam::KIND_GAIN;
    filter.mCorrector[3].mFactor = {2.0f, 3.0f, 4.0f, 0.0f};
    filter.move();
    expectRows(filter.mParam.mColorMatrix, {{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {0.2f, 0.6f, 1.2f}}}, 1e-6f, "product");
}

TEST(ColorCorrectFilter, CreatedObjectsStartAtTheirDefaults) {
    uColorCorrectFilter::Corrector* corrector = uColorCorrectFilter::Corrector::create();
    ASSERT_NE(corrector, nullptr);
    EXPECT_TRUE(corrector->mEnable);
    EXPECT_EQ(corrector->mType, 0u);
    EXPECT_EQ(corrector->mFactor.x, 0.5f);
    EXPECT_EQ(corrector->mFactor2.z, 1.0f);
    kxDelete(corrector);
    uColorCorrectFilter* filter = uColorCorrectFilter::create();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->mPriority, 26000u);
    EXPECT_FALSE(filter->mParam.matrixChanged());
    EXPECT_FALSE(filter->mParam.curvesChanged());
    kxDelete(filter);
}

TEST(ColorCorrectFilter, SettingsAccessors) {
    uColorCorrectFilter filter;
    EXPECT_EQ(filter.mParam.mAttenuationEnable, 0u);
    const std::pair<f32, f32> cases[] = {{10.0f, 0.0f}, {0.0f, 20.0f}, {10.0f, 20.0f}, {0.0f, 0.0f}};
    for (const auto& [start, end] : cases) {
        filter.setStartZ(start);
        filter.setEndZ(end);
        EXPECT_EQ(filter.mParam.mAttenuationEnable, start != 0.0f || end != 0.0f ? 1u : 0u) << start << ", " << end;
    }
    KxHermiteCurve curve = cColorCorrectParam::identityCurve();
    curve.value[0] = 0.25f;
    filter.setToneCurveRGB(curve);
    for (const KxHermiteCurve* channel : {&filter.mParam.mToneCurveR, &filter.mParam.mToneCurveG, &filter.mParam.mToneCurveB}) {
        EXPECT_EQ(std::memcmp(channel, &curve, sizeof(curve)), 0);
    }
    filter.mParam.mToneCurveR.value[1] = 0.5f;
    EXPECT_EQ(filter.getToneCurveRGB().value[1], 0.5f);

    cColorCorrectParam copy;
    filter.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    copy.copySettings(filter.mParam);
    EXPECT_EQ(copy.mGamma.x, 2.0f);
    EXPECT_TRUE(copy.curvesChanged());
    EXPECT_EQ(copy.mpToneMap, nullptr) << "a copy keeps its own textures";
}

class ColorCorrectDrawTest : public FilterSceneTest {
protected:
    void SetUp() override {
        FilterSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        beginRenderFrame();
        beginContext();
    }
};

TEST_F(ColorCorrectDrawTest, NeutralOutsideABranchOrInStereoNothingIsRecorded) {
    uColorCorrectFilter filter;
    mDraw.setScene(&mScene);
    const u32 items = mDraw.getItemCount();
    const u32 sceneWord = mDraw.getState().mSceneWord;
    filter.draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), items) << "a new filter draws nothing";

    filter.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    const void* gammaBefore = mDraw.getSlot(uColorCorrectFilter::SLOT_GAMMA).mpValue;
    mDraw.setScene(nullptr);
    filter.draw(mDraw);
    render().setStereo(true);
    mDraw.setScene(&mScene);
    filter.draw(mDraw);
    render().setStereo(false);
    EXPECT_EQ(mDraw.getItemCount(), items);
    EXPECT_EQ(mDraw.getState().mSceneWord, sceneWord);
    EXPECT_EQ(mDraw.getSlot(uColorCorrectFilter::SLOT_GAMMA).mpValue, gammaBefore);
}

TEST_F(ColorCorrectDrawTest, DistanceFadeScalesTheGamma) {
    uColorCorrectFilter filter;
    filter.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    filter.setStartZ(10.0f);
    filter.setEndZ(20.0f);
    mDraw.setScene(&mScene);
    filter.mParam.mPos = {0.0f, 0.0f, 15.0f, 0.0f};
    filter.draw(mDraw);
    ASSERT_NE(block(uColorCorrectFilter::SLOT_GAMMA), nullptr);
    EXPECT_NEAR(block(uColorCorrectFilter::SLOT_GAMMA)[0], 1.0f / 1.5f, 1e-6f);
    EXPECT_NEAR(block(uColorCorrectFilter::SLOT_STRENGTH)[3], 0.5f, 1e-6f);

    const void* gammaBlock = mDraw.getSlot(uColorCorrectFilter::SLOT_GAMMA).mpValue;
    filter.mParam.mPos = {0.0f, 0.0f, 25.0f, 0.0f};
    filter.draw(mDraw);
    EXPECT_EQ(mDraw.getSlot(uColorCorrectFilter::SLOT_GAMMA).mpValue, gammaBlock) << "strength 0: block 719 not written";

    // Equal ends: anything past the start is faded out.
    filter.setEndZ(10.0f);
    filter.mParam.mPos = {0.0f, 0.0f, 12.0f, 0.0f};
    filter.draw(mDraw);
    EXPECT_EQ(mDraw.getSlot(uColorCorrectFilter::SLOT_GAMMA).mpValue, gammaBlock);
}

TEST_F(ColorCorrectDrawTest, AngleFadeScalesTheGammaBetweenItsEnds) {
    // The camera sits 10 units down +z from the filter; the light direction
    // is 0.75 rad off that line, halfway through the 0.5..1.0 ramp.
    uColorCorrectFilter filter;
    filter.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    filter.mParam.mPos = {0.0f, 0.0f, -10.0f, 0.0f};
    filter.mParam.mLightDir = {std::sin(0.75f), 0.0f, std::cos(0.75f), 0.0f};
    filter.mParam.mAngleAttenuationEnable = true;
    filter.mParam.mAngleStart = 0.5f;
    filter.mParam.mAngleEnd = 1.0f;
    filter.mParam.mAngleFloor = 0.0f;
    mDraw.setScene(&mScene);
    filter.draw(mDraw);
    ASSERT_NE(block(uColorCorrectFilter::SLOT_GAMMA), nullptr);
    EXPECT_NEAR(block(uColorCorrectFilter::SLOT_GAMMA)[0], 1.0f / 1.5f, 1e-4f);
    EXPECT_NEAR(block(uColorCorrectFilter::SLOT_STRENGTH)[3], 0.5f, 1e-4f);
}

TEST_F(ColorCorrectDrawTest, WithoutAFrameCopyNothingIsDrawn) {
    uColorCorrectFilter filter;
    filter.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    mScene.mResultTextures[22] = nullptr;
    mDraw.setScene(&mScene);
    const u32 items = mDraw.getItemCount();
    filter.draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), items);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    mScene.mResultTextures[22] = mpCopy;
}

TEST_F(ColorCorrectDrawTest, ConstantBlocksHoldTheWordsAskedFor) {
    // The curve slot has no descriptor: its block is as long as asked.
    f32* curve = mDraw.setConstantBuffer(uColorCorrectFilter::SLOT_CURVE, false, 32);
    f32* next = mDraw.setConstantBuffer(uColorCorrectFilter::SLOT_CURVE, false, 4);
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next >= curve + 32 || next + 4 <= curve) << "blocks overlap";
}

TEST_F(ColorCorrectDrawTest, ANeutralValueAfterAStrongCorrectionDrawsNeutral) {
    mDraw.setScene(&mScene);
    uColorCorrectFilter strong;
    strong.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    strong.mParam.mColorMatrix.m[0][0] = 0.5f;
    strong.setStartZ(10.0f);
    strong.setEndZ(20.0f);
    strong.mParam.mPos = {0.0f, 0.0f, 15.0f, 0.0f};
    strong.draw(mDraw);
    // Only the matrix differs, unfaded: gamma and strength are neutral.
    uColorCorrectFilter matrixOnly;
    matrixOnly.mParam.mColorMatrix.m[1][1] = 0.5f;
    matrixOnly.draw(mDraw);
    ASSERT_NE(block(uColorCorrectFilter::SLOT_GAMMA), nullptr);
    EXPECT_EQ(block(uColorCorrectFilter::SLOT_GAMMA)[0], 1.0f);
    EXPECT_EQ(block(uColorCorrectFilter::SLOT_STRENGTH)[3], 1.0f);
    // Only the gamma differs: the matrix is the identity.
    uColorCorrectFilter gammaOnly;
    gammaOnly.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    gammaOnly.draw(mDraw);
    ASSERT_NE(block(uColorCorrectFilter::SLOT_MATRIX), nullptr);
    EXPECT_EQ(block(uColorCorrectFilter::SLOT_MATRIX)[0], 1.0f);
    EXPECT_EQ(block(uColorCorrectFilter::SLOT_MATRIX)[5], 1.0f);
}

TEST_F(ColorCorrectDrawTest, TheDrawReadsTheFrameCopyAndPutsThePixelWorkBack) {
    uColorCorrectFilter filter;
    mDraw.setScene(&mScene);
    filter.mParam.mGamma = {2.0f, 2.0f, 2.0f, 0.0f};
    filter.draw(mDraw);
    // The work chosen is seen in the pictures; after the draw it is the default again.
    EXPECT_EQ(valueOf(nFilterSlots::PIXEL_WORK), nFilterSlots::PIXEL_WORK);
    EXPECT_EQ(mDraw.getSlot(nFilterSlots::SOURCE_TEXTURE).mpValue, mpCopy) << "the frame copy is the source";

    // Only the green curve differs: the tone table is drawn and read.
    filter.mParam.mGamma = {1.0f, 1.0f, 1.0f, 0.0f};
    filter.mParam.mToneCurveG.value[1] = 0.5f;
    const u32 items = mDraw.getItemCount();
    filter.draw(mDraw);
    EXPECT_EQ(valueOf(nFilterSlots::PIXEL_WORK), nFilterSlots::PIXEL_WORK);
    ASSERT_NE(filter.mParam.mpToneMap, nullptr);
    EXPECT_EQ(mDraw.getSlot(uColorCorrectFilter::SLOT_TONE_TABLE).mpValue, filter.mParam.mpToneMap);
    EXPECT_GT(mDraw.getItemCount(), items);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
}

TEST_F(ColorCorrectDrawTest, ToneTableFollowsTheColourSetting) {
    struct Case {
        bool srgb;
        u32 width, format;
    };
    const Case cases[] = {{false, 256, 7}, {true, 1024, 9}};
    for (const Case& c : cases) {
        render().mSRGBEnable = c.srgb;
        cColorCorrectParam block;
        const nDraw::Texture* table = block.createToneMapTexture();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getWidth(), c.width);
        EXPECT_EQ(table->getFormat(), c.format);
        EXPECT_TRUE(block.hasAllTextures());
        block.releaseTextures();
        EXPECT_FALSE(block.hasAllTextures());
    }
    render().mSRGBEnable = true;
}

TEST_F(ColorCorrectDrawTest, PackageBlendStatesWriteTheChannelsTheirDrawsNeed) {
    // Tone lines write their one channel; the occlusion queries and the
    // shadow cache's depth pass write none.
    struct Case {
        u32 object;
        u8 writeMask;
        u32 sourceFactor, destinationFactor;  // table indexes (1 one, 0 zero: a plain write)
    };
    const Case cases[] = {
        {uColorCorrectFilter::BLEND_RED_ONLY, 0x1, 1, 0},
        {uColorCorrectFilter::BLEND_RED_ONLY + 1, 0x2, 1, 0},
        {uColorCorrectFilter::BLEND_RED_ONLY + 2, 0x4, 1, 0},
        {uColorCorrectFilter::BLEND_RED_ONLY + 3, 0x8, 1, 0},
        {cDraw::QUERY_BLEND_SLOT, 0x0, 1, 0},
    };
    for (const Case& c : cases) {
        const auto* state = static_cast<const nDraw::BlendState*>(mDraw.getDefault(c.object));
        ASSERT_NE(state, nullptr) << c.object;
        EXPECT_EQ(state->mKey.mWriteMask[0], c.writeMask) << c.object;
        EXPECT_EQ(state->mKey.mColour >> 9 & 0xFF, c.sourceFactor) << c.object;
        EXPECT_EQ(state->mKey.mColour >> 17 & 0xFF, c.destinationFactor) << c.object;
    }
}

}  // namespace
