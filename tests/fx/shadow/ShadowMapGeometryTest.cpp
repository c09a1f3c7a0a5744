// What the shadow kinds compute before anything is drawn: the clip planes of
// a volume, the blur taps, mip counts, the spot and point receiver blocks,
// the point atlas's faces and margins, and the light-space range, cascades
// and warped matrices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/uLightSpaceShadow.h"
#include "fx/shadow/uPointShadow.h"
#include "fx/shadow/uSpotShadow.h"

namespace {

constexpr f32 kGeometryTestPi = 3.14159265f;

f32 geometryTestPlaneSide(const f32 (&plane)[4], f32 x, f32 y, f32 z) { return plane[0] * x + plane[1] * y + plane[2] * z + plane[3]; }

// (p, 1) times the matrix, divided by w.
KxVector4 geometryTestProject(const KxMatrix44& m, f32 x, f32 y, f32 z) {
    f32 out[4];
    for (u32 j = 0; j < 4; ++j) out[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
    return KxVector4{out[0] / out[3], out[1] / out[3], out[2] / out[3], out[3]};
}

TEST(ShadowClipPlanes, AFrustumCutAtADistanceAndAnOrthographicBoxGiveInwardPlanes) {
    KxMatrix44 view = KxMatrix44::identity(), projection;
    projection.setPerspectiveFovRH(1.0f, 1000.0f, 60.0f * kGeometryTestPi / 180.0f, 1.0f);
    f32 planes[6][4];
    uShadow::computeClipPlanes(view, projection, 100.0f, planes);
    // Far (row 4) 100 in front of the camera looking along -z, near (row 5) at the near plane.
    EXPECT_NEAR(planes[4][2], 1.0f, 1e-5f);
    EXPECT_NEAR(planes[4][3], 100.0f, 1e-2f);
    EXPECT_NEAR(planes[5][2], -1.0f, 1e-5f);
    EXPECT_NEAR(planes[5][3], -1.0f, 1e-4f);
    for (const auto& plane : planes) EXPECT_GT(geometryTestPlaneSide(plane, 0.0f, 0.0f, -50.0f), 0.0f) << "inward";
    EXPECT_LT(geometryTestPlaneSide(planes[4], 0.0f, 0.0f, -101.0f), 0.0f);
    // Right, left, top, bottom: a point just outside each side.
    const f32 edge = 50.0f * std::tan(30.0f * kGeometryTestPi / 180.0f);
    EXPECT_LT(geometryTestPlaneSide(planes[0], edge + 1.0f, 0.0f, -50.0f), 0.0f);
    EXPECT_LT(geometryTestPlaneSide(planes[1], -edge - 1.0f, 0.0f, -50.0f), 0.0f);
    EXPECT_LT(geometryTestPlaneSide(planes[2], 0.0f, edge + 1.0f, -50.0f), 0.0f);
    EXPECT_LT(geometryTestPlaneSide(planes[3], 0.0f, -edge - 1.0f, -50.0f), 0.0f);

    KxMatrix44 box;
    box.setOrthoRH(200.0f, 100.0f, 10.0f, 500.0f);
    uShadow::computeClipPlanes(view, box, 500.0f, planes);
    const f32 faces[6][4] = {{-1, 0, 0, 100}, {1, 0, 0, 100}, {0, -1, 0, 50},
                             {0, 1, 0, 50},   {0, 0, 1, 500}, {0, 0, -1, -10}};
    for (u32 i = 0; i < 6; ++i) {
        for (u32 k = 0; k < 4; ++k) EXPECT_NEAR(planes[i][k], faces[i][k], 1e-3f) << i << " " << k;
    }
}

TEST(ShadowBlur, TapTablesOfEveryType) {
    const struct {
        u32 type, count;
        f32 offsets[7];
    } tables[] = {
        {0, 5, {-2, -1, 0, 1, 2}},       {1, 7, {-3, -2, -1, 0, 1, 2, 3}},
        {4, 3, {-1.5f, 0, 1.5f}},        {5, 5, {-2.5f, -1.5f, 0, 1.5f, 2.5f}},
        {6, 7, {-3.5f, -2.5f, -1.5f, 0, 1.5f, 2.5f, 3.5f}}, {7, 0, {}},
    };
    const f32 weights[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const f32 offset[2] = {0.25f, 0.5f}, scale[2] = {0.75f, 1.0f};
    for (const auto& table : tables) {
        f32 rows[23][4];
        ASSERT_EQ(uShadow::buildBlurRows(table.type, 512, weights, offset, scale, rows), table.count) << table.type;
        EXPECT_EQ(rows[0][0], 0.25f);
        EXPECT_EQ(rows[0][3], 1.0f);
        for (u32 i = 0; i < table.count; ++i) {
            EXPECT_FLOAT_EQ(rows[1 + i][0], table.offsets[i] / 512.0f) << table.type << " " << i;
            EXPECT_EQ(rows[12 + i][0], weights[i]);
        }
        EXPECT_EQ(rows[1 + table.count][0], 0.0f);
    }
}

TEST(ShadowMips, VarianceChainsEndAtEightTexels) {
    const u32 cases[][2] = {{512, 7}, {32, 3}, {1024, 8}, {8, 1}, {16, 2}};
    for (const auto& c : cases) EXPECT_EQ(uShadow::mipLevelCount(c[0]), c[1]) << c[0];
}

class SpotShadowConstants : public ::testing::Test {
protected:
    uSpotShadow mShadow;
    cDraw mDraw;
    f32 mBlock[92] = {};
};

TEST_F(SpotShadowConstants, FadeRangeConesAndTheLightMatrix) {
    mShadow.mShadowViewDistance = 1000.0f;
    mShadow.mLightCone = 40.0f;
    mShadow.mLightSpread = 10.0f;
    mShadow.mLightPos = {0.0f, 10.0f, 0.0f, 0.0f};
    mShadow.mLightDir = {0.0f, -1.0f, 0.0f, 0.0f};
    mShadow.mShadowAttn = 0.5f;
    mShadow.setReceiverConstants(mDraw, mBlock, false);
    EXPECT_FLOAT_EQ(mBlock[60], 800.0f);
    EXPECT_FLOAT_EQ(mBlock[61], 1000.0f);
    EXPECT_NEAR(mBlock[62], 0.9659258f, 1e-6f);
    EXPECT_NEAR(mBlock[63], 0.9396926f, 1e-6f);
    EXPECT_FLOAT_EQ(mBlock[3], 0.001f);
    EXPECT_FLOAT_EQ(mBlock[6], -1.0f);
    EXPECT_FLOAT_EQ(mBlock[11], 0.001f);
    EXPECT_EQ(mBlock[90], 0.5f);
    // Looking straight down the up vector is (0, 0, 1): a point below the
    // light lands in the map's centre, one towards +z above it (v < 0.5).
    KxMatrix44 matrix;
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) matrix.m[r][c] = mBlock[12 + 4 * r + c];
    }
    const KxVector4 centre = geometryTestProject(matrix, 0.0f, -490.0f, 0.0f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_GT(centre.z, 0.0f);
    EXPECT_LT(centre.z, 1.0f);
    EXPECT_LT(geometryTestProject(matrix, 0.0f, -490.0f, 50.0f).y, 0.5f);
    EXPECT_NEAR(geometryTestProject(matrix, 50.0f, -490.0f, 0.0f).y, 0.5f, 1e-5f);
}

TEST_F(SpotShadowConstants, OptionWordsFollowTheMapTypeFilterAndMapping) {
    u32 words[8];
    mShadow.getShaderOptions(words);
    EXPECT_EQ(words[2], nShadowShader::kSpotDepthVariant);
    EXPECT_EQ(words[3], nShadowShader::kSpotPcfVariant[1]);
    EXPECT_EQ(words[6], nShadowShader::kSpotUnmappedVariant[0]);
    EXPECT_EQ(words[7], nShadowShader::kCommonSampler);
    mShadow.setPCFType(3);
    mShadow.mMappedToLight = true;
    mShadow.getShaderOptions(words);
    EXPECT_EQ(words[3], nShadowShader::kReceiverOption[3]) << "the option's default";
    EXPECT_EQ(words[6], nShadowShader::kReceiverOption[6]);
    EXPECT_EQ(words[7], nShadowShader::kMappedSampler);
    mShadow.mShadowMapType = 1;
    mShadow.getShaderOptions(words);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(words[i], nShadowShader::kSpotVarianceVariant[i]);
}

TEST(PointShadowAtlas, FacesMarginsAndReceiverLayout) {
    const cDraw::Rect face2 = uPointShadow::faceViewport(2, 32), face4 = uPointShadow::faceViewport(4, 32);
    EXPECT_EQ(face2, (cDraw::Rect{72, 8, 88, 24}));
    EXPECT_EQ(face4, (cDraw::Rect{40, 40, 56, 56}));

    uPointShadow shadow;
    EXPECT_EQ(shadow.mShadowMapType, 1u);
    shadow.setMapSize(32);
    cDraw draw;
    f32 block[92] = {};
    shadow.setReceiverConstants(draw, block, false);
    EXPECT_FLOAT_EQ(block[64], 8.0f / 96.0f);
    EXPECT_FLOAT_EQ(block[65], 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(block[66], 16.0f / 96.0f);
    EXPECT_FLOAT_EQ(block[67], 16.0f / 64.0f);

    static uPointShadow::MarginVertex vertices[uPointShadow::MARGIN_VERTEX_NUM];
    uPointShadow::buildMarginVertices(32, vertices);
    for (const auto& v : vertices) {
        ASSERT_TRUE(v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f);
        ASSERT_TRUE(v.x >= -1.0f && v.x <= 1.0f && v.y >= -1.0f && v.y <= 1.0f);
    }
    // Vertex k of strip or corner e of face f: (f * 8 + e) * 6 + k; corners
    // (x0, y0), (x1, y0), (x0, y1) are vertices 0-2, (x1, y1) is vertex 4.
    auto texel = [&](u32 face, u32 part, u32 k) {
        const auto& v = vertices[(face * 8 + part) * 6 + k];
        return std::array<f32, 4>{(v.x + 1.0f) * 48.0f, (1.0f - v.y) * 32.0f, v.u * 96.0f, v.v * 64.0f};
    };
    const struct {
        u32 face, part, k;
        std::array<f32, 4> expected;  // destination X, Y, source X, Y
    } corners[] = {
        // Face 2's left margin: face 1's top edge, transposed.
        {2, 0, 0, {64, 8, 40, 16}},
        {2, 0, 1, {72, 8, 40, 8}},
        {2, 0, 2, {64, 24, 56, 16}},
        {2, 0, 4, {72, 24, 56, 8}},
        // Face 2's bottom margin: face 4's top edge, direct.
        {2, 3, 0, {72, 24, 40, 40}},
        {2, 3, 1, {88, 24, 56, 40}},
        {2, 3, 4, {88, 32, 56, 48}},
        // Face 0's top-left corner: P at the inner corner, Q at the tile corner, midpoints between.
        {0, 4, 0, {8, 8, 56, 40}},
        {0, 4, 1, {0, 8, 48, 40}},
        {0, 4, 4, {0, 0, 40, 40}},
    };
    for (const auto& c : corners) {
        const auto got = texel(c.face, c.part, c.k);
        for (u32 i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-3f) << c.face << " " << c.part << " " << c.k;
    }
}

uLightSpaceShadow::Camera geometryTestSixtyDegreeCamera(f32 zNear, f32 zFar) {
    uLightSpaceShadow::Camera camera;
    camera.mView = KxMatrix44::identity();
    camera.mInverseView = KxMatrix44::identity();
    camera.mProjection.setPerspectiveFovRH(zNear, zFar, 60.0f * kGeometryTestPi / 180.0f, 1.0f);
    // The inverse projection's row 3 is all the range reads: (0, 0, -1/near-ish, w).
    KxMatrix44 inverse{};
    const KxMatrix44& p = camera.mProjection;
    inverse.m[0][0] = 1.0f / p.m[0][0];
    inverse.m[1][1] = 1.0f / p.m[1][1];
    inverse.m[2][3] = 1.0f / p.m[3][2];
    inverse.m[3][2] = -1.0f;
    inverse.m[3][3] = p.m[2][2] / p.m[3][2];
    camera.mInverseProjection = inverse;
    return camera;
}

TEST(LightSpaceShadow, RangeCascadesAndAWarpThatHoldsTheFrustum) {
    uLightSpaceShadow shadow;
    const uLightSpaceShadow::Camera camera = geometryTestSixtyDegreeCamera(1.0f, 20000.0f);
    f32 zNear = 0.0f, zFar = 0.0f;
    shadow.computeRange(camera, 0.5f, zNear, zFar);
    EXPECT_NEAR(zNear, 1.0f, 1e-3f);
    EXPECT_NEAR(zFar, 7094.48f, 0.05f);
    shadow.computeRange(camera, 1.0f, zNear, zFar);
    EXPECT_NEAR(zFar, 14188.96f, 0.1f);

    const f32 expected[3][2] = {{1.0f, 84.33333f}, {76.0f, 251.0f}, {226.0f, 1001.0f}};
    for (u32 i = 0; i < 3; ++i) {
        f32 start, end;
        shadow.cascadeRange(i, 1.0f, 1001.0f, start, end);
        EXPECT_NEAR(start, expected[i][0], 1e-3f) << i;
        EXPECT_NEAR(end, expected[i][1], 1e-3f) << i;
    }

    // Light from above and behind: points of the range's middle land inside the map.
    shadow.mLightDir = KxVector3{0.0f, 0.8f, 0.6f, 0.0f};
    KxMatrix44 view, projection;
    shadow.computeMatrices(camera, 10.0f, 500.0f, view, projection);
    const KxMatrix44 light = view * projection;
    for (f32 depth : {20.0f, 100.0f, 400.0f}) {
        const KxVector4 p = geometryTestProject(light, 0.0f, 0.0f, -depth);
        EXPECT_TRUE(std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.0f && p.z >= 0.0f && p.z <= 1.0f) << depth;
    }
}

TEST(LightSpaceShadow, ALightAlongTheViewAxisGivesFiniteMatricesAndAShorterRange) {
    uLightSpaceShadow shadow;
    const uLightSpaceShadow::Camera camera = geometryTestSixtyDegreeCamera(1.0f, 20000.0f);
    shadow.mLightDir = KxVector3{0.0f, 0.0f, 1.0f, 0.0f};
    KxMatrix44 view, projection;
    shadow.computeMatrices(camera, 1.0f, 1000.0f, view, projection);
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            EXPECT_TRUE(std::isfinite(view.m[r][c]) && std::isfinite(projection.m[r][c])) << r << " " << c;
        }
    }
    f32 zNear, zFar0, zFar;
    shadow.computeRange(camera, 0.5f, zNear, zFar0);
    shadow.mLSMMaxReduction = 0.5f;
    shadow.computeRange(camera, 0.5f, zNear, zFar);
    EXPECT_NEAR(zFar, zNear + (zFar0 - zNear) * 0.5f, 1.0f);
}

TEST(LightSpaceShadow, OptionWordsOfCascadesAndSingleMaps) {
    uLightSpaceShadow shadow;
    u32 words[8];
    shadow.getShaderOptions(words);
    EXPECT_EQ(words[0], nShadowShader::kCascadeHardVariant[0]);
    EXPECT_EQ(words[3], nShadowShader::kSpotPcfVariant[1]);
    EXPECT_EQ(words[6], nShadowShader::kDirectionalVariant);
    EXPECT_EQ(words[7], nShadowShader::kLightSpaceSampler);
    shadow.mShadowMapType = 1;
    shadow.getShaderOptions(words);
    EXPECT_EQ(words[0], nShadowShader::kVarianceCascadeVariant);
    EXPECT_EQ(words[3], 0u);
    shadow.mCascadeEnable = false;
    shadow.getShaderOptions(words);
    EXPECT_EQ(words[2], nShadowShader::kLightSpaceSingleVariant[2]);
    EXPECT_EQ(words[3], nShadowShader::kLightSpaceVarianceFilter);
}

}  // namespace

namespace {

TEST(ShadowLightFollowing, EachKindFollowsItsOwnLightClassOnly) {
    uSpotLight spotLight;
    spotLight.setBeFlag(cUnit::BE_ALIVE);
    spotLight.mCone = 50.0f;
    spotLight.mEnd = 700.0f;
    uPointLight pointLight;
    pointLight.setBeFlag(cUnit::BE_ALIVE);
    pointLight.mEnd = 300.0f;

    uSpotShadow spot;
    spot.mTargetLightEnable = true;
    spot.mpTargetLight.set(&pointLight);
    spot.update();
    EXPECT_EQ(spot.mLightCone, 45.0f) << "a point light is not followed";
    spot.mpTargetLight.set(&spotLight);
    spot.update();
    EXPECT_EQ(spot.mLightCone, 50.0f);
    EXPECT_EQ(spot.mShadowViewDistance, 700.0f);

    uPointShadow point;
    point.mTargetLightEnable = true;
    point.mpTargetLight.set(&pointLight);
    point.update();
    EXPECT_EQ(point.mShadowViewDistance, 300.0f);

    uLightSpaceShadow sun;
    sun.mTargetLightEnable = true;
    sun.mpTargetLight.set(&pointLight);
    sun.update();
    EXPECT_EQ(sun.mLightDir.y, 1.0f) << "only infinite lights are followed";

    // A light that died is dropped.
    spotLight.setBeFlag(0);
    spot.update();
    EXPECT_EQ(spot.mpTargetLight.get(), nullptr);
}

}  // namespace
