// The fog units: the base's height rows and variants, the colour fog's
// block, factor and variants, the light-scattering terms and the sun
// direction, the lent bindings by render type, and on the headless device
// the fog table's channels and the colour fog's full-screen pass against
// the documented linear law.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx/environment/rImplicitSurface.h"
#include "fx/environment/uColorFog.h"
#include "fx/environment/uLightScatteringFog.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawTexture.h"

namespace {

TEST(FogTest, HeightRowsAndVariants) {
    rImplicitSurface surface;
    struct Case {
        const char* what;
        s32 type;
        bool volume, precise;
        u32 height, height2;
    };
    const Case cases[] = {
        {"none", 0, false, false, 1306, 1307},
        {"type 1", 1, false, false, 1308, 1308},
        {"type 2", 2, false, false, 1309, 1309},
        {"volume fog without a volume", 3, false, false, 1310, 1310},
        {"volume fog", 3, true, false, 1311, 1307},
        {"volume fog, high precision", 3, true, true, 1313, 1307},
        {"unknown type", 9, true, true, 1306, 1307},
    };
    for (const Case& c : cases) {
        uColorFog fog;
        fog.mHeightType = c.type;
        fog.mpImplicitSurface = c.volume ? &surface : nullptr;
        fog.mUseHighPrecisionModel = c.precise;
        fog.update();
        EXPECT_EQ(fog.getHeightVariant(), c.height) << c.what;
        EXPECT_EQ(fog.getHeightVariant2(), c.height2) << c.what;
        fog.mpImplicitSurface = nullptr;
    }
    uColorFog fog;
    fog.mHeightStart = 10.0f;
    fog.mHeightEnd = 10.0f;
    fog.mHeightColor = {0.25f, 0.5f, 0.75f, 0};
    fog.mUVScale = 2.0f;
    fog.mUVOffset[1] = 0.5f;
    fog.update();
    const f32* b = fog.getFogBlock();
    EXPECT_EQ(b[4], 10.0f);
    EXPECT_EQ(b[5], 0.0f) << "an empty height band gives 0, not infinity";
    const f32 rows[8] = {0.25f, 0.5f, 0.75f, 1.0f, 0.002f, 0.0f, 0.0f, 0.5f};
    for (u32 i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(b[8 + i], rows[i]) << 8 + i;
    fog.mHeightEnd = 30.0f;
    fog.update();
    EXPECT_FLOAT_EQ(b[5], 0.05f);
}

TEST(FogTest, VolumeMatrixFromRotationScaleAndPosition) {
    uColorFog fog;
    // A quarter turn about z: x goes to y.
    fog.mQuat = {0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
    fog.mScale = {2.0f, 3.0f, 4.0f, 0};
    fog.mPos = {5.0f, 6.0f, 7.0f, 0};
    fog.move();
    const f32 expected[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    for (u32 i = 0; i < 16; ++i) EXPECT_NEAR(fog.getWorldMatrix()[i], expected[i], 1e-6f) << i;
}

TEST(ColorFogTest, BlockFactorAndVariants) {
    struct Case {
        const char* what;
        s32 distance, colour, height;
        bool range;
        u32 c1323, c1330, c1315;
        f32 factor;
    };
    const f32 linear = 1.0f / 29000.0f, exponential = 1.0f / (15.0f * 15.0f * 15.0f * 15.0f);
    const Case cases[] = {
        {"defaults", 0, 0, 0, false, 555, 1333, 1315, linear},
        {"defaults with height fog", 0, 0, 1, false, 1325, 1333, 1315, linear},
        {"range base", 1, 0, 0, true, 1324, 1332, 1316, linear},
        {"exponential", 2, 0, 0, false, 1325, 1333, 1317, exponential},
        {"squared exponential", 3, 0, 0, false, 1325, 1333, 1318, exponential},
        {"curve", 4, 0, 0, false, 1325, 1333, 1321, linear},
        {"law 5", 5, 0, 0, false, 1325, 1333, 1319, exponential},
        {"law 6", 6, 0, 0, false, 1325, 1333, 1320, exponential},
        {"law 7: as 0, linear factor", 7, 0, 0, false, 1325, 1333, 1315, linear},
        {"colour curves", 2, 1, 0, false, 1327, 1335, 1317, exponential},
        {"colour curves, range", 2, 1, 0, true, 1326, 1334, 1317, exponential},
        {"both curves", 4, 1, 0, false, 1329, 1337, 1321, linear},
        {"both curves, range", 4, 1, 0, true, 1328, 1336, 1321, linear},
    };
    for (const Case& c : cases) {
        uColorFog fog;
        fog.mDistanceType = c.distance;
        fog.mFogColorType = c.colour;
        fog.mHeightType = c.height;
        fog.mRangeBase = c.range;
        fog.update();
        EXPECT_EQ(fog.getColourVariant(), c.c1323) << c.what;
        EXPECT_EQ(fog.getColourVariant2(), c.c1330) << c.what;
        EXPECT_EQ(fog.getDistanceVariant(), c.c1315) << c.what;
        EXPECT_FLOAT_EQ(fog.getFogBlock()[7], c.factor) << c.what;
    }
    uColorFog fog;
    fog.mColor = {0.1f, 0.2f, 0.3f, 0};
    fog.mDensity = 0.7f;
    fog.mStart = fog.mEnd = 50.0f;
    fog.mDiffuseBlendFactor = 0.4f;
    fog.update();
    const f32 rows[8] = {0.1f, 0.2f, 0.3f, 0.7f, 100.0f, -0.01f, 50.0f, 0.0f};
    for (u32 i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(fog.getFogBlock()[i], rows[i]) << i;
    EXPECT_FLOAT_EQ(fog.getFogBlock()[16], 0.4f);
    EXPECT_EQ(fog.getFogBlock()[17], 0.0f);
}

TEST(LightScatteringFogTest, TermsAndSunDirection) {
    uLightScatteringFog fog;
    fog.mSunDir = {0.0f, 2.0f, 0.0f, 5.0f};
    fog.update();
    const f32* s = fog.getScatterBlock();
    const f32 betaR[3] = {3.014e-6f, 6.25e-6f, 2.603e-5f};
    const f32 betaM = 2.089e-7f;
    for (u32 i = 0; i < 3; ++i) {
        const f32 total = betaR[i] + betaM;
        EXPECT_NEAR(-s[i] / total, 1.0f, 1e-3f) << "extinction " << i;
        EXPECT_NEAR(s[12 + i] * total / 15.0f, 1.0f, 1e-3f) << "sun term " << i;
        EXPECT_NEAR(s[4 + i] / (15.0f / total * betaR[i] * 0.059683103f), 1.0f, 1e-3f) << "Rayleigh " << i;
        EXPECT_NEAR(s[8 + i] / (15.0f / total * betaM * 0.07957747f), 1.0f, 1e-3f) << "Mie " << i;
    }
    EXPECT_EQ(s[3], -0.0f);
    EXPECT_EQ(s[7], 1.0f);
    EXPECT_EQ(s[11], 1.0f);
    EXPECT_EQ(fog.getFogBlock()[3], 1.0f);
    EXPECT_EQ(fog.mSunDir.y, 1.0f);
    EXPECT_EQ(fog.mSunDir.w, 0.0f);
    EXPECT_EQ(s[17], 1.0f);
    fog.mSunDir = {};
    fog.mRaylieghScattering = {};
    fog.mMeiScattering = {};
    fog.update();
    EXPECT_EQ(fog.mSunDir.x + fog.mSunDir.y + fog.mSunDir.z, 0.0f) << "a zero direction stays";
    for (u32 i = 0; i < uLightScatteringFog::SCATTER_BLOCK_WORDS; ++i) EXPECT_TRUE(std::isfinite(s[i])) << i;
}

class FogSceneTest : public FilterFrameTest {
protected:
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mpTempDistortionTex = nullptr;
            mScene.mColorTargets[16][0] = nullptr;
            mScene.mpReadDepth = mpDepth;
            if (mpFogDepth != nullptr) mpFogDepth->release();
        }
        FilterFrameTest::TearDown();
    }
    nDraw::Texture* mpFogDepth = nullptr;
};

TEST_F(FogSceneTest, LentBindingsFollowTheRenderType) {
    beginRenderFrame();
    beginContext();
    mDraw.setScene(&mScene);
    uColorFog fog;
    fog.update();
    fog.apply(mDraw);
    EXPECT_EQ(valueOf(1323), 555u);
    EXPECT_EQ(valueOf(1330), 1333u);
    EXPECT_EQ(valueOf(1315), 1315u);
    EXPECT_FLOAT_EQ(block(553)[7], 1.0f / 29000.0f);
    fog.mRenderType = 1;
    mDraw.setSceneTarget(12, false);
    fog.apply(mDraw);
    EXPECT_EQ(valueOf(1323), 1323u) << "draws up to index 16 get the neutral colour";
    EXPECT_EQ(valueOf(1330), 1323u);
    uLightScatteringFog scattering;
    scattering.update();
    mDraw.setSceneTarget(22, false);
    scattering.apply(mDraw);
    EXPECT_EQ(valueOf(1323), 2185u);
    EXPECT_EQ(valueOf(1330), 2186u);
    scattering.mRenderType = 2;
    scattering.apply(mDraw);
    EXPECT_EQ(valueOf(1323), 1323u);
}

TEST_F(FogSceneTest, TheDistanceCurveAloneDrawsOnlyTheTableAlpha) {
    uColorFog fog;
    fog.mDistanceType = 4;
    fog.mCurve.key[1] = 0.5f;
    fog.mCurve.value[1] = 0.25f;
    fog.update();
    ASSERT_NE(fog.getFogTable(), nullptr);
    beginRenderFrame();
    beginContext();
    mDraw.setScene(&mScene);
    fog.draw(mDraw);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
    render().endFrame();
    const std::vector<u8> table = readBack(fog.getFogTable()->getHandle(), 0, uColorFog::TABLE_WIDTH * 4, 1);
    ASSERT_EQ(table.size(), size_t(uColorFog::TABLE_WIDTH) * 4);
    for (u32 x = 0; x < uColorFog::TABLE_WIDTH; x += 15) {
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(table[4 * x + k], 255) << "texel " << x << " channel " << k;
        const f32 expected = fog.mCurve.evaluate(f32(x) / f32(uColorFog::TABLE_WIDTH));
        EXPECT_NEAR(table[4 * x + 3] / 255.0f, expected, 2.0f / 255.0f) << "texel " << x;
    }
}

TEST_F(FogSceneTest, FullScreenPassMixesTheFrameByTheLinearLaw) {
    // The depth rises across the frame; the identity camera reads it as the
    // view depth itself.
    std::vector<u32> depth(size_t(kSide) * kSide);
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) depth[size_t(y) * kSide + x] = 0xFF000000u | (x * 16u);
    }
    mpFogDepth = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                 nPictureTest::kPlainTextureFlags, static_cast<nDraw::Texture*>(nullptr),
                                                 static_cast<const void*>(depth.data()));
    ASSERT_NE(mpFogDepth, nullptr);
    mScene.mpReadDepth = mpFogDepth;
    mScene.mColorTargets[16][0] = mpColour;
    mScene.mpTempDistortionTex = mpCopy;
    uColorFog fog;
    fog.mRenderType = 1;
    fog.mStart = 0.0f;
    fog.mEnd = 1.0f;
    fog.mColor = {0.0f, 0.0f, 1.0f, 0};
    fog.mDensity = 0.5f;
    fog.update();
    const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFF2080E0u; }, fog);
    ASSERT_FALSE(picture.empty());
    writePicture(picture, "fog_color_pass.png");
    const f32 frame[3] = {224.0f / 255.0f, 128.0f / 255.0f, 32.0f / 255.0f};
    const f32 colour[3] = {0.0f, 0.0f, 1.0f};
    for (u32 x = 0; x < kSide; ++x) {
        const f32 amount = f32(x * 16u) / 255.0f * 0.5f;
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(at(picture, x, 5, k), frame[k] + (colour[k] - frame[k]) * amount, 2.0f / 255.0f)
                << "x " << x << " channel " << k;
        }
    }
}

TEST_F(FogSceneTest, ScatteringPassDimsAndLightsTheFrameCopy) {
    std::vector<u32> depth(size_t(kSide) * kSide);
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) depth[size_t(y) * kSide + x] = 0xFF000000u | (x * 16u);
    }
    mpFogDepth = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                 nPictureTest::kPlainTextureFlags, static_cast<nDraw::Texture*>(nullptr),
                                                 static_cast<const void*>(depth.data()));
    ASSERT_NE(mpFogDepth, nullptr);
    mScene.mpReadDepth = mpFogDepth;
    mScene.mColorTargets[16][0] = mpColour;
    mScene.mpTempDistortionTex = mpCopy;
    uLightScatteringFog fog;
    fog.mRenderType = 1;
    // Rayleigh terms of 1 make the extinction exp(-z) and the in-scatter
    // 15 x 3 / (16 pi) x (1 + cos^2) x (1 - exp(-z)); the Mie term is small.
    fog.mRaylieghScattering = {1.0f, 1.0f, 1.0f, 0};
    fog.mMeiScattering = {1e9f, 1e9f, 1e9f, 0};
    fog.mSunColor = {0.5f, 0.25f, 0.1f, 0};
    fog.update();
    const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFF2080E0u; }, fog);
    ASSERT_FALSE(picture.empty());
    writePicture(picture, "fog_scattering_pass.png");
    const f32 frame[3] = {224.0f / 255.0f, 128.0f / 255.0f, 32.0f / 255.0f};
    const f32 sun[3] = {0.5f, 0.25f, 0.1f};
    const u32 row = 5;
    for (u32 x = 0; x < kSide; ++x) {
        // The pixel's point through the identity camera, seen from the origin.
        const f32 px = (f32(x) + 0.5f) / f32(kSide) * 2.0f - 1.0f, py = 1.0f - (f32(row) + 0.5f) / f32(kSide) * 2.0f;
        const f32 pz = f32(x * 16u) / 255.0f;
        const f32 z = std::sqrt(px * px + py * py + pz * pz);
        const f32 c = py / z;
        const f32 f = std::exp(-z);
        for (u32 k = 0; k < 3; ++k) {
            const f32 in = sun[k] * 0.059683103f * (1.0f + c * c) * (1.0f - f);
            EXPECT_NEAR(at(picture, x, row, k), std::fmin(frame[k] * f + in, 1.0f), 3.0f / 255.0f)
                << "x " << x << " channel " << k;
        }
    }
}

}  // namespace
