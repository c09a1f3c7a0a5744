// What the stable and uniform directional shadows compute before anything is
// drawn: cascade splits, the bounding-sphere fit and its texel snapping, the
// footprint scissor and tightened projection of a cascade pass, the uniform
// box's snapping, and both kinds' receiver blocks and option words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/shadow/uStableShadow.h"
#include "fx/shadow/uUniformShadow.h"

namespace {

constexpr f32 kFitTestPi = 3.14159265f;

// A camera at `eye` looking along -z (yawed by `yaw` radians about y) with
// a 60-degree perspective from `zNear` to `zFar`.
uStableShadow::Camera fitTestCamera(const KxVector3& eye, f32 yaw, f32 zNear, f32 zFar) {
    uStableShadow::Camera camera;
    const KxVector3 forward{-std::sin(yaw), 0.0f, -std::cos(yaw), 0.0f};
    camera.mView.setLookAtRH(eye, eye + forward, KxVector3{0, 1, 0, 0});
    camera.mProjection.setPerspectiveFovRH(zNear, zFar, 60.0f * kFitTestPi / 180.0f, 1.0f);
    camera.mNearClip = zNear;
    return camera;
}

KxVector4 fitTestProject(const f32* m, f32 x, f32 y, f32 z) {
    f32 out[4];
    for (u32 j = 0; j < 4; ++j) out[j] = x * m[j] + y * m[4 + j] + z * m[8 + j] + m[12 + j];
    return KxVector4{out[0] / out[3], out[1] / out[3], out[2] / out[3], out[3]};
}

TEST(StableShadowSplits, PracticalCustomisedAndUniformFallback) {
    uStableShadow shadow;
    const struct {
        bool customised;
        f32 t0, t1, zNear, zFar;
        u32 n;
        f32 ranges[4][2];
    } cases[] = {
        // The practical scheme at lambda 0.3 over 1 to 1000.
        {false, 0, 0, 1.0f, 1000.0f, 3, {{1.0f, 107.2f}, {107.2f, 270.1f}, {270.1f, 1000.0f}, {}}},
        // A near distance of 0 has no logarithmic split: uniform thirds.
        {false, 0, 0, 0.0f, 900.0f, 3, {{0.0f, 300.0f}, {300.0f, 600.0f}, {600.0f, 900.0f}, {}}},
        // Threshold 1 below threshold 0: cascade 1 is empty and 2 starts at T0;
        // cascades beyond 3 have no range.
        {true, 0.5f, 0.25f, 0.0f, 100.0f, 4, {{0.0f, 50.0f}, {50.0f, 50.0f}, {50.0f, 100.0f}, {0.0f, 0.0f}}},
        // Two cascades: the second runs from T0 to the range's end, not to T1.
        {true, 0.25f, 0.5f, 0.0f, 100.0f, 2, {{0.0f, 25.0f}, {25.0f, 100.0f}, {}, {}}},
        // One cascade covers the whole range.
        {true, 0.5f, 0.25f, 10.0f, 110.0f, 1, {{10.0f, 110.0f}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        shadow.mCascadeSplitCustomizeEnable = c.customised;
        shadow.mThreshold0 = c.t0;
        shadow.mThreshold1 = c.t1;
        for (u32 i = 0; i < c.n; ++i) {
            f32 start, end;
            shadow.splitRange(i, c.n, c.zNear, c.zFar, start, end);
            EXPECT_NEAR(start, c.ranges[i][0], 0.01f) << c.customised << " " << c.zNear << " " << i;
            EXPECT_NEAR(end, c.ranges[i][1], 0.01f) << c.customised << " " << c.zNear << " " << i;
        }
    }
}

TEST(StableShadowFit, TheCameraFarClipEndsTheLastCascadeAndTheShadowDistanceShortensIt) {
    uStableShadow shadow;
    const uStableShadow::Camera camera = fitTestCamera(KxVector3{}, 0.0f, 1.0f, 1000.0f);
    const f32 ends[3] = {107.2f, 270.1f, 1000.0f};
    for (u32 i = 0; i < 3; ++i) EXPECT_NEAR(shadow.fitCascade(camera, i, 3).mEnd, ends[i], 0.05f) << i;
    shadow.mShadowViewDistance = 500.0f;
    EXPECT_NEAR(shadow.fitCascade(camera, 2, 3).mEnd, 500.0f, 0.05f);
}

TEST(StableShadowFit, SnappingKeepsTheTexelGridAndTheRadiusNeverChanges) {
    uStableShadow shadow;  // light straight down: a1 = -x, a2 = z, D = -y
    const KxVector3 axes[2] = {{-1, 0, 0, 0}, {0, 0, 1, 0}};
    auto fit = [&](const KxVector3& eye, f32 yaw) {
        return shadow.fitCascade(fitTestCamera(eye, yaw, 1.0f, 1000.0f), 1, 3);
    };
    const KxVector3 eye{3.3f, 50.0f, 7.7f, 0.0f};
    const uStableShadow::Cascade base = fit(eye, 0.0f);
    const f32 radius = 1.0f / base.mProjection.m[0][0];
    const f32 u = radius / 256.0f;
    EXPECT_FLOAT_EQ(base.mSnappedCentre.y, base.mCentre.y) << "the depth along the light is not snapped";
    for (const KxVector3& axis : axes) {
        const f32 snapped = base.mSnappedCentre.dot(axis);
        const f32 gap = snapped - base.mCentre.dot(axis);
        ASSERT_GE(gap, 0.0f);
        ASSERT_LT(gap, u);
        EXPECT_NEAR(snapped / u, std::round(snapped / u), 1e-3f) << "a whole number of texels";
        EXPECT_FLOAT_EQ(fit(eye + axis * (0.5f * gap), 0.0f).mSnappedCentre.dot(axis), snapped);
        EXPECT_NEAR(fit(eye + axis * (gap + 0.5f * u), 0.0f).mSnappedCentre.dot(axis) - snapped, u, 1e-3f * u);
        EXPECT_NEAR(fit(eye + axis * (gap + 3.5f * u), 0.0f).mSnappedCentre.dot(axis) - snapped, 4.0f * u, 1e-2f * u);
    }
    for (f32 yaw : {0.3f, 1.2f, 2.9f}) {
        const uStableShadow::Cascade moved = fit(eye + KxVector3{120.0f, 5.0f, -40.0f, 0.0f}, yaw);
        EXPECT_NEAR(1.0f / moved.mProjection.m[0][0], radius, radius * 1e-4f) << yaw;
    }
}

TEST(StableShadowPass, FootprintScissorWithItsMarginAndTheTightenedProjection) {
    uStableShadow shadow;
    KxMatrix44 box;
    box.setOrthoRH(200.0f, 200.0f, 0.0f, 1000.0f);  // r = 100
    // Light-view points over x -50..25 and y -25..50, in front of the eye.
    f32 corners[8][4];
    for (u32 k = 0; k < 8; ++k) {
        corners[k][0] = (k & 1) ? 25.0f : -50.0f;
        corners[k][1] = (k & 2) ? 50.0f : -25.0f;
        corners[k][2] = (k & 4) ? -600.0f : -100.0f;
        corners[k][3] = 0.0f;
    }
    const cDraw::Rect tile{0, 512, 512, 1024};
    EXPECT_EQ(shadow.footprintScissor(box, corners, tile), (cDraw::Rect{126, 638, 322, 834}));
    shadow.mShadowMapType = 1;
    EXPECT_EQ(shadow.footprintScissor(box, corners, tile), (cDraw::Rect{122, 634, 326, 838})) << "room for the blur";
    // Points beyond the box keep the scissor within the tile.
    for (auto& p : corners) p[0] *= 8.0f;
    const cDraw::Rect wide = shadow.footprintScissor(box, corners, tile);
    EXPECT_EQ(wide.mLeft, 0);
    EXPECT_EQ(wide.mRight, 512);

    KxMatrix44 tightened;
    for (auto& p : corners) p[0] /= 8.0f;
    ASSERT_TRUE(uStableShadow::tightenProjection(box, corners, tightened));
    EXPECT_NEAR(tightened.m[0][0], 2.0f / 75.0f, 1e-6f);
    EXPECT_NEAR(tightened.m[3][0], 25.0f / 75.0f, 1e-6f);
    EXPECT_NEAR(tightened.m[1][1], 2.0f / 75.0f, 1e-6f);
    EXPECT_NEAR(tightened.m[3][1], -25.0f / 75.0f, 1e-6f);
    EXPECT_EQ(tightened.m[2][2], box.m[2][2]);
    for (auto& p : corners) p[0] *= 8.0f, p[1] *= 8.0f;
    EXPECT_FALSE(uStableShadow::tightenProjection(box, corners, tightened)) << "the box already fits";
}

TEST(StableShadowReceivers, CascadeMatricesPlaceEachCentreInItsTileAndTwoCascadesLeaveTheThirdEmpty) {
    uStableShadow shadow;
    const uStableShadow::Camera camera = fitTestCamera(KxVector3{10.0f, 40.0f, -5.0f, 0.0f}, 0.4f, 1.0f, 1000.0f);
    for (u32 n : {3u, 2u}) {
        shadow.mCascadeMode = n;
        f32 block[nShadowShader::kShadowBlockWords] = {};
        shadow.writeReceiverBlock(camera, block);
        EXPECT_FLOAT_EQ(block[6], -1.0f);
        EXPECT_FLOAT_EQ(block[11], 1.0f / 8192.0f);
        for (u32 i = 0; i < 3; ++i) {
            const uStableShadow::Cascade cascade = shadow.fitCascade(camera, std::min(i, n - 1), n);
            const KxVector3& c = cascade.mSnappedCentre;
            const KxVector4 t = fitTestProject(block + 12 + 16 * i, c.x, c.y, c.z);
            EXPECT_NEAR(t.x, 0.5f, 1e-4f) << n << " " << i;
            EXPECT_NEAR(t.y, f32(2 * i + 1) / f32(2 * n), 1e-4f) << n << " " << i;
            EXPECT_FLOAT_EQ(block[8 + i], cascade.mEnd) << n << " " << i;
        }
    }
    // One map: one matrix over the whole map and the end of the range thrice.
    shadow.mCascadeEnable = false;
    f32 block[nShadowShader::kShadowBlockWords] = {};
    shadow.writeReceiverBlock(camera, block);
    const uStableShadow::Cascade whole = shadow.fitCascade(camera, 0, 1);
    const KxVector4 t = fitTestProject(block + 12, whole.mSnappedCentre.x, whole.mSnappedCentre.y, whole.mSnappedCentre.z);
    EXPECT_NEAR(t.y, 0.5f, 1e-4f);
    EXPECT_NEAR(whole.mEnd, 1000.0f, 0.05f);
    for (u32 i = 8; i < 11; ++i) EXPECT_FLOAT_EQ(block[i], whole.mEnd);
    // Other cascade counts write no matrices.
    shadow.mCascadeEnable = true;
    shadow.mCascadeMode = 4;
    f32 untouched[nShadowShader::kShadowBlockWords] = {};
    shadow.writeReceiverBlock(camera, untouched);
    for (u32 i = 8; i < 60; ++i) EXPECT_EQ(untouched[i], 0.0f) << i;
}

TEST(StableShadowOptions, WordsByMapTypeCascadeCountAndBorder) {
    using namespace nShadowShader;
    const struct {
        u32 mapType;
        bool cascades, smooth;
        u32 mode, pcf;
        u32 words[8];
    } cases[] = {
        {0, true, false, 3, 1, {kCascadeHardVariant[0], kCascadeHardVariant[1], kCascadeHardVariant[2], kSpotPcfVariant[1], 0, kReceiverOption[5], kDirectionalVariant, kCommonSampler}},
        {0, true, true, 2, 2, {kStableTwoCascadeSmoothVariant[0], kStableTwoCascadeSmoothVariant[1], kCascadeSmoothVariant[2], kSpotPcfVariant[2], 0, kReceiverOption[5], kDirectionalVariant, kCommonSampler}},
        {0, true, false, 2, 0, {kStableTwoCascadeHardVariant[0], kStableTwoCascadeHardVariant[1], kCascadeHardVariant[2], kSpotPcfVariant[0], 0, kReceiverOption[5], kDirectionalVariant, kCommonSampler}},
        {0, true, false, 4, 3, {0, 0, kCascadeHardVariant[2], kReceiverOption[3], 0, kReceiverOption[5], kDirectionalVariant, kCommonSampler}},
        {0, false, false, 3, 1, {kReceiverOption[0], kReceiverOption[1], kSpotDepthVariant, kSpotPcfVariant[1], 0, kReceiverOption[5], kDirectionalVariant, kCommonSampler}},
        {1, true, false, 3, 1, {kVarianceCascadeVariant, kVarianceCascadeValue, kVarianceCascadeValue, 0, 0, kReceiverOption[5], kDirectionalVariant, kCommonSampler}},
        {1, false, false, 3, 1, {kReceiverOption[0], kReceiverOption[1], kSpotDepthVariant, kSpotVarianceVariant[3], 0, kReceiverOption[5], kDirectionalVariant, kCommonSampler}},
    };
    for (const auto& c : cases) {
        uStableShadow shadow;
        shadow.mShadowMapType = c.mapType;
        shadow.mCascadeEnable = c.cascades;
        shadow.mSmoothCascade = c.smooth;
        shadow.mCascadeMode = c.mode;
        shadow.setPCFType(c.pcf);
        u32 words[8];
        shadow.getShaderOptions(words);
        for (u32 i = 0; i < 8; ++i) EXPECT_EQ(words[i], c.words[i]) << c.mapType << c.cascades << c.mode << " word " << i;
    }
}

TEST(UniformShadowBox, DefaultTexelSnappingAxesAndDepth) {
    uUniformShadow shadow;  // 1000 x 1000 over 512 texels, light straight down
    EXPECT_FLOAT_EQ(shadow.getTexelSize(), 3.90625f);
    // Straight down: a1 = x, a2 = z; the target's height is kept.
    const uUniformShadow::LightBox box = shadow.computeLightBox(KxVector3{-10.0f, 33.0f, 10.0f, 0.0f});
    ASSERT_TRUE(box.mValid);
    EXPECT_FLOAT_EQ(box.mCentre.z, 7.8125f);
    EXPECT_FLOAT_EQ(box.mCentre.x, -11.71875f);
    EXPECT_FLOAT_EQ(box.mCentre.y, 33.0f);
    // A target on a texel boundary stays there.
    EXPECT_FLOAT_EQ(shadow.computeLightBox(KxVector3{7.8125f, 0.0f, 0.0f, 0.0f}).mCentre.x, 7.8125f);
    // The box's up axis is world z; depth runs 0 at one unit below the eye to 1 at D.
    const KxMatrix44 lightView = box.mView * box.mProjection;
    const f32* m = &lightView.m[0][0];
    const KxVector3& c = box.mCentre;
    EXPECT_NEAR(fitTestProject(m, c.x, c.y, c.z + 500.0f).y, 0.5f, 1e-5f);
    EXPECT_NEAR(fitTestProject(m, c.x - 500.0f, c.y, c.z).x, 0.5f, 1e-5f) << "right-handed: x runs along -a1";
    EXPECT_NEAR(fitTestProject(m, c.x, c.y + 4000.0f - 1.0f, c.z).z, 0.0f, 1e-4f);
    EXPECT_NEAR(fitTestProject(m, c.x, c.y + 4000.0f - 12192.0f, c.z).z, 1.0f, 1e-4f);

    shadow.mShadowViewSize = KxVector4{1000.0f, 250.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(shadow.getTexelSize(), 0.9765625f) << "the smaller extent sets both axes";
    for (const KxVector4& size : {KxVector4{0.0f, 250.0f, 0, 0}, KxVector4{1000.0f, -1.0f, 0, 0}}) {
        shadow.mShadowViewSize = size;
        EXPECT_FALSE(shadow.computeLightBox(KxVector3{}).mValid) << size.x << " " << size.y;
    }
}

TEST(UniformShadowReceivers, BlockDepthsMatrixAndOptionWords) {
    using namespace nShadowShader;
    uUniformShadow shadow;
    const uUniformShadow::LightBox box = shadow.computeLightBox(KxVector3{100.0f, 0.0f, -40.0f, 0.0f});
    f32 block[kShadowBlockWords] = {};
    shadow.writeReceiverBlock(box, block);
    const f32 depths[4] = {12192.0f, 12192.0f, 12192.0f, 1.0f / 12192.0f};
    for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(block[8 + i], depths[i]) << i;
    EXPECT_FLOAT_EQ(block[6], -1.0f);
    const KxVector4 t = fitTestProject(block + 12, box.mCentre.x + 250.0f, box.mCentre.y, box.mCentre.z + 500.0f);
    EXPECT_NEAR(t.x, 0.375f, 1e-5f);
    EXPECT_NEAR(t.y, 0.25f, 1e-5f) << "texture v grows downwards";
    // A degenerate box writes no non-finite value into the block.
    uUniformShadow::LightBox broken = box;
    broken.mProjection.m[0][0] = std::numeric_limits<f32>::infinity();
    broken.mProjection.m[1][1] = std::numeric_limits<f32>::quiet_NaN();
    shadow.writeReceiverBlock(broken, block);
    for (u32 i = 12; i < 28; ++i) EXPECT_TRUE(std::isfinite(block[i])) << i;

    const struct {
        u32 mapType, pcf, word3;
    } cases[] = {{0, 1, kSpotPcfVariant[1]}, {0, 0, kSpotPcfVariant[0]}, {0, 3, kReceiverOption[3]},
                 {1, 2, kSpotVarianceVariant[3]}};
    for (const auto& c : cases) {
        shadow.mShadowMapType = c.mapType;
        shadow.setPCFType(c.pcf);
        u32 words[8];
        shadow.getShaderOptions(words);
        const u32 expected[8] = {kReceiverOption[0], kReceiverOption[1], kSpotDepthVariant, c.word3,
                                 0, kReceiverOption[5], kReceiverOption[6], kCommonSampler};
        for (u32 i = 0; i < 8; ++i) EXPECT_EQ(words[i], expected[i]) << c.mapType << c.pcf << " word " << i;
    }
}

}  // namespace

