// The water unit's draw: the words of its constant blocks, the blur taps,
// the mirror camera, the shadow cascades' clip matrices and the ripple
// quads; on the headless device the reflection of a red quad read back from
// the reflection map, the surface's mix of its maps, the scene shadow's
// slots and the cascades' bands of the shadow term, the flat ripple normal
// map and the alternating foam maps, with every branch closed and the state
// stack back where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "fx/environment/rRippleAnimation.h"
#include "fx/environment/uWater.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/support/UniformTexture.h"
#include "render/texture/rTexture.h"
#include "texture/RippleAnimationWriter.h"
#include "texture/TextureWriter.h"

namespace {

TEST(WaterDrawTest, BlurTapsOfTheSurfacePassesAndTheShadowTerm) {
    struct Case {
        f32 sigma;
        f32 taps[uWater::BLUR_TAPS];
    };
    // The shadow term's taps are exp(-x^2 / 8): a deviation of 2.
    const Case cases[] = {{5.0f, {0.19205f, 0.20393f, 0.20805f, 0.20393f, 0.19205f}},
                          {2.0f, {0.15247f, 0.22184f, 0.25138f, 0.22184f, 0.15247f}}};
    for (const Case& c : cases) {
        f32 weights[uWater::BLUR_TAPS];
        uWater::blurWeights(c.sigma, weights);
        f32 sum = 0.0f;
        for (u32 i = 0; i < uWater::BLUR_TAPS; ++i) {
            EXPECT_NEAR(weights[i], c.taps[i], 1e-5f) << c.sigma << " tap " << i;
            sum += weights[i];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
}

TEST(WaterDrawTest, CausticsAxisAndTheSideThatIsUsed) {
    uWater water;
    water.mAboveCausticsEnable = true;
    water.mAboveCausticsDir = {0.0f, 1.0f, 0.0f, 0.0f};
    water.mAboveCausticsRange = 0.0f;
    f32 block[uWater::CAUSTICS_BLOCK_WORDS];
    ASSERT_TRUE(water.fillCausticsBlock(0, block));
    EXPECT_FLOAT_EQ(block[20], -1.0f);
    EXPECT_FLOAT_EQ(block[21], 0.0f);
    EXPECT_FLOAT_EQ(block[22], 0.0f);
    EXPECT_FLOAT_EQ(block[24], 0.0f);
    EXPECT_FLOAT_EQ(block[25], 0.0f);
    EXPECT_FLOAT_EQ(block[26], -1.0f) << "a x d";
    EXPECT_EQ(block[7], 0.0f) << "no range: no reciprocal";
    EXPECT_FLOAT_EQ(block[8], 0.01f);
    EXPECT_FLOAT_EQ(block[12], 1.0f / 50.0f);
    EXPECT_FLOAT_EQ(block[14], -1.0f / 500.0f);
    EXPECT_FLOAT_EQ(block[15], 3.0f);
    EXPECT_FLOAT_EQ(block[29], 3.0f);
    EXPECT_TRUE(water.fillCausticsBlock(7, block)) << "other sides take the above values";
    EXPECT_FALSE(water.fillCausticsBlock(1, block)) << "below caustics are off";
    water.mBelowCausticsEnable = true;
    water.mBelowCausticsDir = {0.0f, 0.0f, -1.0f, 0.0f};
    ASSERT_TRUE(water.fillCausticsBlock(1, block));
    EXPECT_FLOAT_EQ(block[18], -1.0f);
    EXPECT_EQ(block[20], -0.0f) << "a vertical axis of no length stays unnormalised";
    EXPECT_EQ(block[21], 0.0f);
}

TEST(WaterDrawTest, FogBlocksOfThePassesAndOfTheOtherSide) {
    uWater water;
    water.mWorldMin = {-10.0f, -2.0f, -10.0f, 0.0f};
    water.mWorldMax = {10.0f, 4.0f, 10.0f, 0.0f};
    water.mWaterFogStart = 30.0f;
    water.mWaterFogEnd = 30.0f;
    f32 fog[uWater::FOG_BLOCK_WORDS];
    water.fillFogBlock(true, fog);
    EXPECT_FLOAT_EQ(fog[0], 154.0f / 255.0f);
    EXPECT_FLOAT_EQ(fog[4], 1.0f) << "the box's middle height";
    EXPECT_EQ(fog[6], 0.0f) << "end equal to start: start 0";
    EXPECT_EQ(fog[7], 0.0f) << "and scale 0";
    water.fillFogBlock(false, fog);
    EXPECT_FLOAT_EQ(fog[6], 100000.0f);
    EXPECT_FLOAT_EQ(fog[7], 1.0f / 50000.0f);

    // Above the water the surface shows the water's fog and the caustics below.
    water.mWaterFogEnd = 530.0f;
    water.mPlace = 0;
    f32 surface[uWater::SURFACE_FOG_BLOCK_WORDS];
    water.fillSurfaceFogBlock(surface);
    EXPECT_FLOAT_EQ(surface[1], 245.0f / 255.0f);
    EXPECT_FLOAT_EQ(surface[4], 30.0f);
    EXPECT_FLOAT_EQ(surface[5], 1.0f / 500.0f);
    water.mPlace = 1;
    water.fillSurfaceFogBlock(surface);
    EXPECT_FLOAT_EQ(surface[1], 128.0f / 255.0f) << "below it, the air's";
}

TEST(WaterDrawTest, WaveFoamAndSurfaceWords) {
    uWater water;
    water.setMeshDivX(3);
    water.setMeshDivZ(1);
    water.mScale = {2.0f, 1.0f, 1.0f, 0.0f};
    water.mWaveDir = {90.0f, 0.0f, 0.0f, 0.0f};
    f32 waves[uWater::WAVE_BLOCK_WORDS];
    water.fillWaveBlock(waves);
    EXPECT_NEAR(waves[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(waves[4], 1.0f);
    EXPECT_NEAR(waves[8], -1.0f, 1e-6f) << "cos(theta + 90)";
    EXPECT_FLOAT_EQ(waves[24], 6.2831855f / 1000.0f);
    EXPECT_FLOAT_EQ(waves[28], 500.0f) << "1000 / 4 x 2";
    EXPECT_FLOAT_EQ(waves[29], 500.0f);
    EXPECT_FLOAT_EQ(waves[30], -0.36666667f);

    water.mWorldMin = {0.0f, 0.0f, 100.0f, 0.0f};
    water.mWorldMax = {200.0f, 0.0f, 300.0f, 0.0f};
    water.mBubbleStart = water.mBubbleEnd = 5.0f;
    f32 foam[uWater::FOAM_BLOCK_WORDS];
    water.fillFoamBlock(false, foam);
    EXPECT_EQ(foam[4], 0.0f);
    EXPECT_EQ(foam[5], 0.0f);
    // u = (x - minX) / 200 and v = 1 - (z - minZ) / 200 at the box's corner.
    EXPECT_FLOAT_EQ(foam[20] + 200.0f * foam[22], 1.0f);
    EXPECT_FLOAT_EQ(foam[21] + 100.0f * foam[23], 1.0f);
    EXPECT_FLOAT_EQ(foam[21] + 300.0f * foam[23], 0.0f);
    water.fillFoamBlock(true, foam);
    EXPECT_FLOAT_EQ(foam[20] + 200.0f * foam[22], 1.0f) << "the foam step covers clip space";
    EXPECT_FLOAT_EQ(foam[21] + 100.0f * foam[23], -1.0f);

    water.mFluctuationStart = water.mFluctuationEnd = 3.0f;
    water.mPlace = 1;
    water.mBelowFresnelExp = 2.0f;
    const f32 viewport[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    f32 surface[uWater::SURFACE_BLOCK_WORDS];
    water.fillSurfaceBlock(viewport, surface);
    EXPECT_EQ(surface[2], 0.0f);
    EXPECT_EQ(surface[3], 1.0f);
    EXPECT_EQ(surface[6], 0.5f);
    EXPECT_EQ(surface[11], 2.0f) << "below the water, the below Fresnel values";
    EXPECT_EQ(surface[14], -16.0f);
}

TEST(WaterDrawTest, MirrorCameraAndShadowCascadeClipMatrices) {
    KxMatrix44 view, world;
    view.setLookAtRH({3.0f, 10.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
    // The camera's world matrix: the view's rotation transposed, the eye.
    world = KxMatrix44::identity();
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 3; ++c) world.m[r][c] = view.m[c][r];
    world.m[3][0] = 3.0f;
    world.m[3][1] = 10.0f;
    world.m[3][2] = 20.0f;
    const KxMatrix44 mirror = uWater::mirrorView(world, 0.0f);
    KxMatrix44 expected;
    expected.setLookAtRH({3.0f, -10.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f});
    // The mirror eye at -10 looks at the mirrored target; its up axis stays
    // a right-handed frame's (Y' = Z' x X').
    auto apply = [](const KxMatrix44& m, const KxVector3& p) {
        return KxVector3{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                         p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                         p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2], 0.0f};
    };
    const KxVector3 eye = apply(mirror, {3.0f, -10.0f, 20.0f, 0.0f});
    EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-4f) << "the eye mirrored to height -10";
    const KxVector3 target = apply(mirror, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(target.x, 0.0f, 1e-4f);
    EXPECT_LT(target.z, 0.0f) << "the mirrored target lies ahead";
    const KxVector3 mirrored = apply(mirror, {1.0f, 2.0f, 3.0f, 0.0f});
    const KxVector3 original = apply(view, {1.0f, -2.0f, 3.0f, 0.0f});
    EXPECT_NEAR(mirrored.x, original.x, 1e-4f) << "a point is seen where the camera sees its image";
    EXPECT_NEAR(mirrored.y, -original.y, 1e-4f);
    EXPECT_NEAR(mirrored.z, original.z, 1e-4f);

    // Cascade 1 of 2 keeps v from 0.5 to 1 of the light's texture space.
    KxMatrix44 light = KxMatrix44::identity();
    auto clip = [](const KxMatrix44& m, f32 u, f32 v) {
        const f32 x = u * m.m[0][0] + v * m.m[1][0] + m.m[3][0];
        const f32 y = u * m.m[0][1] + v * m.m[1][1] + m.m[3][1];
        return std::pair<f32, f32>{x, y};
    };
    const KxMatrix44 one = uWater::shadowClipMatrix(light, 0, 1);
    EXPECT_FLOAT_EQ(clip(one, 0.0f, 0.0f).first, -1.0f);
    EXPECT_FLOAT_EQ(clip(one, 0.0f, 0.0f).second, 1.0f) << "v flipped";
    const KxMatrix44 second = uWater::shadowClipMatrix(light, 1, 2);
    EXPECT_FLOAT_EQ(clip(second, 1.0f, 0.5f).second, 1.0f);
    EXPECT_FLOAT_EQ(clip(second, 1.0f, 1.0f).second, -1.0f);
    EXPECT_FLOAT_EQ(clip(second, 1.0f, 1.0f).first, 1.0f);
}

// One sequence of four frames along the sheet's top row.
std::vector<u8> rippleSheet() {
    nTextureFixture::RippleAnimation sheet;
    sheet.sequences = {{0, 4}};
    sheet.frames = {{0, 0, 16, 16}, {16, 0, 16, 16}, {32, 0, 16, 16}, {48, 8, 16, 8}};
    return nTextureFixture::writeRippleAnimation(sheet);
}

TEST(WaterDrawTest, OnlyAnimatedEntriesGiveQuadsFromTheirFrameRecords) {
    const std::vector<u8> bytes = rippleSheet();
    u32 sequences = 0, frames = 0;
    ASSERT_TRUE(rRippleAnimation::parse(bytes.data(), u32(bytes.size()), sequences, frames));
    rRippleAnimation animation;
    animation.assign(bytes.data(), sequences, frames);
    rTexture sheet;
    uWater water;
    water.setRippleNum(3);
    water.mpRippleAnimationTexture = &sheet;
    water.mPos.y = 7.0f;
    uWater::RippleStart start;
    start.frameCount = 4;
    start.x = 10.0f;
    start.halfX = 2.0f;
    start.halfZ = 3.0f;
    start.strength = 0.5f;
    ASSERT_TRUE(water.startRipple(1, &animation, start));
    water.getRipples()[1].frame = 2.9f;
    ASSERT_EQ(water.buildRippleQuads(), 1u);
    f32 vertices[4][6];
    std::memcpy(vertices, water.getRippleVertices(), sizeof(vertices));
    const f32 first[6] = {8.0f, 7.0f, -3.0f, 0.5f, 32.0f, 0.0f};
    const f32 last[6] = {12.0f, 7.0f, 3.0f, 0.5f, 48.0f, 16.0f};
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[0][i], first[i]) << "frame 2.9 takes record 2, word " << i;
        EXPECT_EQ(vertices[3][i], last[i]) << i;
    }
    const u16 quad[6] = {0, 1, 2, 1, 2, 3};
    EXPECT_EQ(std::memcmp(water.getRippleIndices(), quad, sizeof(quad)), 0);
    // A sequence the sheet lacks skips the quad instead of reading past the tables.
    water.getRipples()[1].sequence = 3;
    EXPECT_EQ(water.buildRippleQuads(), 0u);
    water.getRipples()[1].sequence = 0;
    for (f32 frame : {9.0f, -1.0f, std::nanf(""), 1e30f}) {
        water.getRipples()[1].frame = frame;
        EXPECT_EQ(water.buildRippleQuads(), 0u) << frame;
    }
    water.getRipples()[1].animation = nullptr;
    water.mpRippleAnimationTexture = nullptr;
}

// ---- On the headless device ----

class WaterPictureTest : public PrimitivePictureFixture {
protected:
    static constexpr u32 kRed = 0xFF0000FF;

    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        mpQuad = addUnlitQuad(*mpUnits, kRed, 2.0f, {0.0f, 5.0f, 0.0f}, 2);
        ASSERT_NE(mpQuad, nullptr);
        mWater.emplace();
        mWater->mAutoFog = false;
        mWater->mWorldMin = {-500.0f, -1.0f, -500.0f, 0.0f};
        mWater->mWorldMax = {500.0f, 1.0f, 500.0f, 0.0f};
    }
    void TearDown() override {
        mWater.reset();
        mpUnits.reset();
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    // A frame whose camera stands at height 10, looking along -z.
    void beginFrame() {
        beginTargetFrame(4 * kItems);
        mDraw.setPassMask(1);
        mView.setLookAtRH(mEye, {mEye.x, mEye.y, mEye.z - 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        mProjection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
        f32 view[16], projection[16];
        std::memcpy(view, mView.m, sizeof(view));
        std::memcpy(projection, mProjection.m, sizeof(projection));
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
    }
    std::vector<u8> endFrame(nDraw::Texture* texture) {
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(texture->getHandle(), 0, texture->getWidth() * 4, texture->getHeight());
    }
    static u32 texel(const std::vector<u8>& rgba, u32 width, u32 x, u32 y) {
        u32 value;
        std::memcpy(&value, &rgba[(size_t(y) * width + x) * 4], 4);
        return value;
    }
    // Pixel of world point p in a w x h viewport seen through view and projection.
    static std::pair<f32, f32> project(const KxMatrix44& vp, const KxVector3& p, u32 w, u32 h) {
        f32 out[4];
        for (u32 c = 0; c < 4; ++c) out[c] = p.x * vp.m[0][c] + p.y * vp.m[1][c] + p.z * vp.m[2][c] + vp.m[3][c];
        return {(out[0] / out[3] + 1.0f) * 0.5f * f32(w), (1.0f - out[1] / out[3]) * 0.5f * f32(h)};
    }
    // Flat water with both planar maps, its Fresnel term above the water
    // F = clamp(0.1 + 0.8 (1 - c)^1.5, 0, 1).
    bool flatWaterWithMaps() {
        mWater->mWaveHeight = {0.0f, 0.0f, 0.0f, 0.0f};
        mWater->mAboveFresnelExp = 1.5f;
        mWater->mAboveFresnelFactor = 0.8f;
        mWater->mAboveFresnelBias = 0.1f;
        mWater->setDynamicReflection(true);
        mWater->setDynamicRefraction(true);
        return mWater->buildMesh();
    }
    // Over the frame begun: the target cleared, what the draw entry writes
    // before its passes, and the planar passes.
    void drawPlanarPasses() {
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x3F, black, 1.0f, 0);
        mWater->setWorldConstants(mDraw);
        mWater->setWaveConstants(mDraw);
        mWater->drawReflection(mDraw);
        mWater->drawRefraction(mDraw);
    }
    // Those and the surface without a shadow term; the picture read back.
    std::vector<u8> drawUnshadowedSurface() {
        drawPlanarPasses();
        mWater->drawSurfacePass(mDraw, false);
        return endFrame(mpTarget);
    }
    // The applied directional shadow's block as the scene binds it: row 2
    // the cascade ends and far, rows 3-14 the three light matrices.
    bool applyShadowBlock(const f32 (&ends)[3], const KxMatrix44 (&lights)[3]) {
        f32* block = mDraw.writeConstants(1551, 96);
        if (block == nullptr) return false;
        std::fill(block, block + 96, 0.0f);
        std::copy(ends, ends + 3, block + 8);
        for (u32 i = 0; i < 3; ++i) std::memcpy(block + 12 + 16 * i, lights[i].m, sizeof(lights[i].m));
        return true;
    }
    // Each pixel below the horizon against the colour `expected` gives for
    // its screen place (u, v); pixels across an edge of the expected
    // picture are skipped.
    template <class Expected>
    static void expectSurfacePicture(const std::vector<u8>& picture, Expected expected) {
        u32 checked = 0, wrong = 0;
        for (u32 y = kSize / 2 + 6; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                f32 corners[4][3];
                const f32 u0 = f32(x) / f32(kSize), v0 = f32(y) / f32(kSize), d = 1.0f / f32(kSize);
                expected(u0, v0, corners[0]);
                expected(u0 + d, v0, corners[1]);
                expected(u0, v0 + d, corners[2]);
                expected(u0 + d, v0 + d, corners[3]);
                bool edge = false;
                for (u32 i = 1; i < 4; ++i)
                    for (u32 k = 0; k < 3; ++k) edge |= std::fabs(corners[i][k] - corners[0][k]) > 3.0f;
                if (edge) continue;
                f32 centre[3];
                expected(u0 + 0.5f * d, v0 + 0.5f * d, centre);
                ++checked;
                const u32 got = texel(picture, kSize, x, y);
                for (u32 k = 0; k < 3; ++k)
                    if (std::fabs(f32((got >> (8 * k)) & 0xFF) - centre[k]) > 2.0f) ++wrong;
            }
        }
        EXPECT_GT(checked, kSize * kSize / 4);
        EXPECT_EQ(wrong, 0u);
    }
    // The Fresnel mix of the uniform maps flatWaterWithMaps leaves (the
    // refraction the water's fog colour, the reflection the air's grey) for
    // the view ray (nx, ny, -1) meeting the surface of normal n.
    static void flatSurfaceColour(f32 nx, f32 ny, const f32 (&n)[3], f32 (&out)[3]) {
        const f32 fog[3] = {154.0f, 245.0f, 255.0f};
        flatSurfaceColour(nx, ny, n, fog, out);
    }
    // The same mix over the refraction colour `refraction`.
    static void flatSurfaceColour(f32 nx, f32 ny, const f32 (&n)[3], const f32 (&fog)[3], f32 (&out)[3]) {
        const f32 grey[3] = {128.0f, 128.0f, 128.0f};
        const f32 nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const f32 rl = std::sqrt(nx * nx + ny * ny + 1.0f);
        const f32 cosine = std::fabs(-(n[0] * nx + n[1] * ny - n[2]) / (nl * rl));
        for (u32 k = 0; k < 3; ++k) out[k] = fog[k] + (grey[k] - fog[k]) * fresnel(cosine);
    }
    static f32 fresnel(f32 cosine) { return std::clamp(0.1f + 0.8f * std::pow(1.0f - cosine, 1.5f), 0.0f, 1.0f); }
    u32 branchCount() const {
        u32 n = 0;
        while (mDraw.getBranch(n) != nullptr) ++n;
        return n;
    }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    uTestLitQuad* mpQuad = nullptr;
    std::optional<uWater> mWater;
    KxVector3 mEye{0.0f, 10.0f, 20.0f, 0.0f};
    KxMatrix44 mView, mProjection;
};

// The mirror eye stands at (0, -10, 20): the quad spanning x -2..2, y 3..7
// at z 0 is seen 13 to 17 above it, 20 ahead.
TEST_F(WaterPictureTest, TheReflectionMapShowsTheQuadWhereTheMirrorCameraSeesIt) {
    mWater->setDynamicReflection(true);
    nDraw::Texture* map = mWater->mpReflectionMap;
    ASSERT_NE(map, nullptr);
    const u32 w = map->getWidth(), h = map->getHeight();
    beginFrame();
    const u32 clip = mDraw.getSlot(1570).mWord;
    mWater->drawReflection(mDraw);
    EXPECT_EQ(branchCount(), 2u) << "the depth mask's branch and the reflection's";
    EXPECT_EQ(mDraw.getSlot(1570).mWord, clip) << "the scene after the water is not clipped at it";
    const std::vector<u8> rgba = endFrame(map);

    KxMatrix44 mirror;
    mirror.setLookAtRH({0.0f, -10.0f, 20.0f, 0.0f}, {0.0f, -10.0f, 19.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
    const KxMatrix44 vp = mirror * mProjection;
    const auto lo = project(vp, {-2.0f, 7.0f, 0.0f, 0.0f}, w, h);
    const auto hi = project(vp, {2.0f, 3.0f, 0.0f, 0.0f}, w, h);
    u32 red = 0, grey = 0, other = 0;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            const bool inside = px > lo.first + 1 && px < hi.first - 1 && py > lo.second + 1 && py < hi.second - 1;
            const bool outside = px < lo.first - 1 || px > hi.first + 1 || py < lo.second - 1 || py > hi.second + 1;
            const u32 c = texel(rgba, w, x, y);
            if (inside) {
                (c & 0xFFFFFF) == 0x0000FF ? ++red : ++other;
            } else if (outside) {
                c == 0x00808080 ? ++grey : ++other;
            }
        }
    }
    EXPECT_GT(red, 100u);
    EXPECT_GT(grey, w * h / 2);
    EXPECT_EQ(other, 0u) << "red exactly where the quad is seen, the air's fog colour with alpha 0 elsewhere";
}

TEST_F(WaterPictureTest, BelowTheWaterTheReflectionClearsToTheWaterFog) {
    mWater->setDynamicReflection(true);
    mWater->mPlace = 1;
    mpQuad->setDraw(false);
    nDraw::Texture* map = mWater->mpReflectionMap;
    ASSERT_NE(map, nullptr);
    beginFrame();
    mWater->drawReflection(mDraw);
    const std::vector<u8> rgba = endFrame(map);
    EXPECT_EQ(texel(rgba, map->getWidth(), 10, 10), 0x00FFF59Au) << "(154, 245, 255) with alpha 0";
}

TEST_F(WaterPictureTest, WithoutAnimatedEntriesTheRippleMapIsTheFlatNormal) {
    mWater->setRippleMapSize(32);
    mWater->setRippleProjectionMode(0);
    mWater->setRippleEnable(true);
    mWater->setRippleNum(3);
    ASSERT_NE(mWater->mpRippleMap, nullptr);
    beginFrame();
    mWater->drawRipples(mDraw);
    EXPECT_EQ(branchCount(), 1u);
    const std::vector<u8> rgba = endFrame(mWater->mpRippleMap);
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 32; ++x) ASSERT_EQ(texel(rgba, 32, x, y), 0xFFFF8080u) << x << ", " << y;
}

TEST_F(WaterPictureTest, FoamMapsAlternateOncePerCommonBranch) {
    mWater->mBubbleEnable = true;
    mWater->mBubbleMapEnable = true;
    mWater->mpEnvMap = nullptr;
    mWater->mLightingEnable = true;
    mWater->move();
    mWater->mWorldMin = {-500.0f, -1.0f, -500.0f, 0.0f};
    mWater->mWorldMax = {500.0f, 1.0f, 500.0f, 0.0f};
    ASSERT_NE(mWater->mpWaveSurface[0], nullptr);
    for (u32 frame = 1; frame <= 2; ++frame) {
        beginFrame();
        mDraw.setViewportNumber(9);
        mWater->draw(mDraw);
        endFrame(mpTarget);
        EXPECT_TRUE(mWater->mWaveSurfaceReady);
        EXPECT_EQ(mWater->mWaveSurfaceIndex & 1, frame & 1) << "after frame " << frame;
    }
}

TEST_F(WaterPictureTest, TheGateRecordsNothingAndTheEntryRestoresTheStack) {
    beginFrame();
    mWater->mpEnvMap = nullptr;
    mWater->mLightingEnable = false;
    mWater->draw(mDraw);
    EXPECT_EQ(branchCount(), 0u);
    mWater->mLightingEnable = true;
    mWater->setShadowReceiveEnable(true);
    mWater->setDynamicRefraction(true);
    mWater->draw(mDraw);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    EXPECT_GE(branchCount(), 3u) << "shadow, depth mask and refraction";
    // The package's blocks take the words the unit writes.
    const auto* waves = static_cast<const f32*>(mDraw.getSlot(749).mpValue);
    ASSERT_NE(waves, nullptr);
    EXPECT_FLOAT_EQ(waves[30], -0.36666667f);
    const auto* surface = static_cast<const f32*>(mDraw.getSlot(757).mpValue);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface[14], -16.0f);
    endFrame(mpTarget);
}

// Flat water seen from height 10: each surface pixel is its refraction
// texel mixed towards its mirrored reflection texel by the Fresnel term
// F = clamp(bias + factor (1 - c)^exponent, 0, 1), c the cosine between the
// view ray and the normal. The refraction holds the water's fog colour (the
// quad draws in the reflection pass only), the reflection the air's and the
// quad's red; pixels on a map's colour edge are left out.
TEST_F(WaterPictureTest, TheSurfaceMixesRefractionAndReflectionByFresnel) {
    ASSERT_TRUE(flatWaterWithMaps());
    nDraw::Texture* maps[2] = {mWater->mpRefractionMap, mWater->mpReflectionMap};
    ASSERT_NE(maps[0], nullptr);
    ASSERT_NE(maps[1], nullptr);
    beginFrame();
    const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    mDraw.clear(0x3F, black, 1.0f, 0);
    mWater->draw(mDraw);
    const std::vector<u8> picture = endFrame(mpTarget);
    std::vector<u8> texels[2];
    for (u32 i = 0; i < 2; ++i) texels[i] = readBack(maps[i]->getHandle(), 0, maps[i]->getWidth() * 4, maps[i]->getHeight());
    const u32 w = maps[0]->getWidth(), h = maps[0]->getHeight();
    // The map texel under (u, v), or false where its 3 x 3 neighbourhood differs.
    auto uniformTexel = [&](u32 map, f32 u, f32 v, u32& out) {
        const u32 x = std::clamp(u32(u * f32(w)), 1u, w - 2), y = std::clamp(u32(v * f32(h)), 1u, h - 2);
        out = texel(texels[map], w, x, y);
        for (u32 dy = 0; dy < 3; ++dy)
            for (u32 dx = 0; dx < 3; ++dx)
                if (texel(texels[map], w, x + dx - 1, y + dy - 1) != out) return false;
        return true;
    };
    u32 checked = 0, fog = 0, red = 0, wrong = 0;
    for (u32 y = kSize / 2 + 6; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            const f32 u = (f32(x) + 0.5f) / f32(kSize), v = (f32(y) + 0.5f) / f32(kSize);
            const f32 nx = 2.0f * u - 1.0f, ny = 1.0f - 2.0f * v;  // the ray (nx, ny, -1)
            const f32 c = -ny / std::sqrt(nx * nx + ny * ny + 1.0f);
            const f32 f = fresnel(c);
            u32 refraction, reflection;
            if (!uniformTexel(0, u, v, refraction) || !uniformTexel(1, u, 1.0f - v, reflection)) continue;
            ++checked;
            if ((refraction & 0xFFFFFF) == 0xFFF59A) ++fog;
            if ((reflection & 0xFFFFFF) == 0xFF) ++red;
            const u32 got = texel(picture, kSize, x, y);
            for (u32 k = 0; k < 3; ++k) {
                const f32 t = f32((refraction >> (8 * k)) & 0xFF), r = f32((reflection >> (8 * k)) & 0xFF);
                const f32 expected = t + (r - t) * f;
                if (std::fabs(f32((got >> (8 * k)) & 0xFF) - expected) > 2.0f) ++wrong;
            }
            if ((got >> 24) != 0xFF) ++wrong;
        }
    }
    EXPECT_GT(checked, kSize * kSize / 4);
    EXPECT_EQ(fog, checked);
    EXPECT_GT(red, 0u) << "the quad's reflection below the horizon";
    EXPECT_EQ(wrong, 0u);
}

// Without dynamic refraction the surface refracts the scene's copy: the
// copy step's full-viewport quad and water mask leave the scene's colour
// as it was, so over a scene cleared to green every surface pixel is the
// Fresnel mix of green and the reflection's grey (the water fog off), not
// of the mask's packed depth.
TEST_F(WaterPictureTest, WithoutDynamicRefractionTheSurfaceRefractsTheScenesColour) {
    mpQuad->setDraw(false);
    ASSERT_TRUE(flatWaterWithMaps());
    mWater->setDynamicRefraction(false);
    mWater->mWaterFogEnd = mWater->mWaterFogStart;
    nDraw::Scene scene;  // releases its copy texture
    scene.mpTempDistortionTex = makeTexture(kSize, kSize, 7, nDraw::kUsageRenderTarget);
    ASSERT_NE(scene.mpTempDistortionTex, nullptr);
    beginFrame();
    const f32 green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    mDraw.clear(0x3F, green, 1.0f, 0);
    mDraw.setScene(&scene);
    mWater->draw(mDraw);
    mDraw.setScene(nullptr);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the copy step's programs are found";
    const std::vector<u8> picture = endFrame(mpTarget);
    keep(picture, "water_scene_copy.png");
    const f32 sceneColour[3] = {0.0f, 255.0f, 0.0f};
    expectSurfacePicture(picture, [&](f32 u, f32 v, f32 (&out)[3]) {
        const f32 n[3] = {0.0f, 1.0f, 0.0f};
        flatSurfaceColour(2.0f * u - 1.0f, 1.0f - 2.0f * v, n, sceneColour, out);
    });
}

// The shadow the scene applied reaches the unit through the context's
// slots: its record (type, cascades), its map and the light matrices from
// word 12 of its block. Without a map there is no shadow to draw.
TEST_F(WaterPictureTest, TheAppliedSceneShadowIsReadFromItsSlots) {
    beginFrame();
    const u32 record[2] = {1, 3};
    mDraw.setConstants(1540, record, 2);
    f32* block = mDraw.writeConstants(1551, 96);
    ASSERT_NE(block, nullptr);
    for (u32 i = 0; i < 96; ++i) block[i] = f32(i);
    mDraw.setTexture(1552, mpTarget);
    uWater::SceneShadow shadow;
    ASSERT_TRUE(uWater::readSceneShadow(mDraw, shadow));
    EXPECT_EQ(shadow.type, 1u);
    EXPECT_EQ(shadow.cascades, 3u);
    EXPECT_EQ(shadow.texture, mpTarget);
    EXPECT_EQ(shadow.lights[0].m[0][0], 12.0f);
    EXPECT_EQ(shadow.lights[1].m[0][1], 29.0f);
    EXPECT_EQ(shadow.lights[2].m[3][3], 59.0f);
    mDraw.setTexture(1552, nullptr);
    EXPECT_FALSE(uWater::readSceneShadow(mDraw, shadow));
    endFrame(mpTarget);
}

// Two cascades of a top-down light over the whole grid, the first aimed
// past its band: the term lands in rows 256-511 of the cascade map, the
// rows of cascade 1, and rows 0-255 stay empty. A type above 3 or a
// cascade count outside 1-3 draws nothing.
TEST_F(WaterPictureTest, EachCascadesTermLandsInItsBandOfTheCascadeMap) {
    mWater->mWaveHeight = {0.0f, 0.0f, 0.0f, 0.0f};
    mWater->setShadowReceiveEnable(true);
    ASSERT_TRUE(mWater->buildMesh());
    nDraw::Texture* cascades = mWater->mpTempCascadeShadowMap;
    ASSERT_NE(cascades, nullptr);
    ASSERT_GE(cascades->getHeight(), 512u);
    // u = x / 1000 + 1/2 and v in band j of two: ((z / 1000 + 1/2) + j) / 2.
    auto light = [](f32 band) {
        KxMatrix44 f = KxMatrix44::identity();
        f.m[0][0] = 1.0f / 1000.0f;
        f.m[1][1] = 0.0f;
        f.m[1][2] = 0.0f;
        f.m[2][1] = 1.0f / 2000.0f;
        f.m[2][2] = 0.0f;
        f.m[3][0] = 0.5f;
        f.m[3][1] = (0.5f + band) / 2.0f;
        f.m[3][2] = 0.5f;
        return f;
    };
    const KxMatrix44 lights[3] = {light(2.0f), light(1.0f), light(1.0f)};
    beginFrame();
    const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    mDraw.clear(0x3F, black, 1.0f, 0);
    EXPECT_FALSE(mWater->drawShadowCascades(mDraw, 2, 4, mpTarget, lights));
    EXPECT_FALSE(mWater->drawShadowCascades(mDraw, 4, 0, mpTarget, lights));
    EXPECT_FALSE(mWater->drawShadowCascades(mDraw, 0, 0, mpTarget, lights));
    EXPECT_TRUE(mWater->drawShadowCascades(mDraw, 2, 0, mpTarget, lights));
    endFrame(mpTarget);
    const u32 w = cascades->getWidth();
    const std::vector<u8> rgba = readBack(cascades->getHandle(), 0, w * 4, cascades->getHeight());
    EXPECT_EQ(texel(rgba, w, w / 2, 128), 0u) << "cascade 0 saw nothing";
    EXPECT_EQ(texel(rgba, w, w / 2, 384), 0xFFFFFFFFu) << "cascade 1's term in rows 256-511";
}

// The screen-space term over a camera at height 10 looking along -z: the
// water point under screen place (u, v), with its view depth 20 - z, for
// each of a pixel's four corners a region test that must agree.
struct ScreenTermCase {
    const char* name;
    u32 cascades;
    f32 ends[3];  // block row 2: ends of cascades 0 and 1, far
    // The world z ranges that read back as shadowed (x within -5..5).
    f32 shadowed[2][2];
};

// Light matrices that map x -5..5 and z from `z0` over 20 into [0, 1) of
// band `band` of `bands` (texture space, as the scene's shadow block holds
// them); the water lies at depth 0.5 in them.
KxMatrix44 termLight(f32 z0, f32 band, f32 bands) {
    KxMatrix44 f = KxMatrix44::identity();
    f.m[0][0] = 0.1f;
    f.m[1][1] = 0.0f;
    f.m[1][2] = 0.0f;
    f.m[2][1] = 1.0f / (20.0f * bands);
    f.m[2][2] = 0.0f;
    f.m[3][0] = 0.5f;
    f.m[3][1] = (-z0 / 20.0f + band) / bands;
    f.m[3][2] = 0.5f;
    return f;
}

// The scene's shadow map (black: every caster nearer than the water) seen
// through one or two cascades: the shadow pass's term reaches `mpShadowMap`
// exactly where the cascade the view depth picks maps the water into its
// band. With one map the cascade ends do not matter; with two, depths 30-40
// take cascade 1, which does not cover them, and past the far end (50)
// nothing is shadowed.
TEST_F(WaterPictureTest, TheScreenTermShowsTheLightSpaceTermWhereItsCascadeMapsTheWater) {
    const ScreenTermCase cases[] = {
        {"one map", 1, {30.0f, 50.0f, 50.0f}, {{-20.0f, 0.0f}, {0.0f, 0.0f}}},
        {"two cascades", 2, {30.0f, 1000.0f, 50.0f}, {{-10.0f, 0.0f}, {-30.0f, -20.0f}}},
    };
    mWater->mWaveHeight = {0.0f, 0.0f, 0.0f, 0.0f};
    mWater->setShadowReceiveEnable(true);
    ASSERT_TRUE(mWater->buildMesh());
    nDraw::Texture* term = mWater->mpShadowMap;
    ASSERT_NE(term, nullptr);
    const u32 w = term->getWidth(), h = term->getHeight();
    for (const ScreenTermCase& c : cases) {
        SCOPED_TRACE(c.name);
        const f32 bands = f32(c.cascades);
        const KxMatrix44 lights[3] = {termLight(-20.0f, 0.0f, bands), termLight(-40.0f, 1.0f, bands),
                                      termLight(-40.0f, 1.0f, bands)};
        beginFrame();
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x3F, black, 1.0f, 0);
        ASSERT_TRUE(applyShadowBlock(c.ends, lights));
        ASSERT_TRUE(mWater->drawShadowCascades(mDraw, c.cascades, 0, mpTarget, lights));
        const std::vector<u8> rgba = endFrame(term);
        auto shadowed = [&](f32 u, f32 v) {
            const f32 nx = 2.0f * u - 1.0f, ny = 1.0f - 2.0f * v;
            if (ny >= 0.0f) return false;
            const f32 t = 10.0f / -ny, x = nx * t, z = 20.0f - t;
            if (std::fabs(x) >= 5.0f) return false;
            for (const auto& range : c.shadowed)
                if (z > range[0] && z < range[1]) return true;
            return false;
        };
        u32 dark = 0, lit = 0, wrong = 0;
        for (u32 y = 0; y < h; y += 2) {
            for (u32 x = 0; x < w; x += 2) {
                const f32 u0 = f32(x) / f32(w), u1 = f32(x + 1) / f32(w);
                const f32 v0 = f32(y) / f32(h), v1 = f32(y + 1) / f32(h);
                const bool expected = shadowed(u0, v0);
                if (shadowed(u1, v0) != expected || shadowed(u0, v1) != expected || shadowed(u1, v1) != expected)
                    continue;
                const u32 got = texel(rgba, w, x, y) & 0xFF;
                (expected ? dark : lit) += 1;
                if (got != (expected ? 0xFFu : 0u)) ++wrong;
            }
        }
        EXPECT_GT(dark, 20u);
        EXPECT_GT(lit, dark);
        EXPECT_EQ(wrong, 0u);
    }
}

using nPictureTest::loadUniformTexture;

// Flat water seen from height 10 over uniform maps (the quad hidden: the
// refraction the water's fog colour, the reflection the air's grey), each
// pixel computed from the surface's formula: the Fresnel mix of the maps
// with the normal tilted by the detail map's (r, g) x 2 - 1 times its
// height; the foam amount clamp(l / (end - start) - start / (end - start))
// at lift l = 0 times the mask clamp(bias + gain r) times the foam's r,
// towards white; in the screen-space shadow term (x -5..5, z -20..0) the
// shadow fog colour.
TEST_F(WaterPictureTest, TheSurfaceTiltsByItsDetailMapsLaysFoamAndTakesTheShadowFog) {
    rTexture detail, white;
    loadUniformTexture(detail, 0xFF80FFu);
    loadUniformTexture(white, 0xFFFFFFu);
    mpQuad->setDraw(false);
    ASSERT_TRUE(flatWaterWithMaps());
    const f32 shadowFog[3] = {77.0f, 123.0f, 128.0f};
    const f32 tilt = 128.0f / 255.0f * 2.0f - 1.0f;
    enum Kind { Detail, Foam, Shadow };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"detail map", Detail}, {"foam", Foam}, {"shadow term", Shadow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWater->mpDetailMap = c.kind == Detail ? &detail : nullptr;
        mWater->mDetailHeight = 0.5f;
        mWater->mDetailScale = 1.0f;
        mWater->mBubbleEnable = c.kind == Foam;
        mWater->mpBubbleTexture = mWater->mpBubbleMaskTexture = c.kind == Foam ? &white : nullptr;
        mWater->mBubbleStart = -1.0f;
        mWater->mBubbleEnd = 1.0f;
        mWater->setBubbleMaskThreshold(0.5f);
        mWater->setShadowReceiveEnable(c.kind == Shadow);
        beginFrame();
        drawPlanarPasses();
        bool shadowReady = false;
        if (c.kind == Shadow) {
            const KxMatrix44 lights[3] = {termLight(-20.0f, 0.0f, 1.0f), termLight(-20.0f, 0.0f, 1.0f),
                                          termLight(-20.0f, 0.0f, 1.0f)};
            const f32 ends[3] = {1000.0f, 1000.0f, 1000.0f};
            ASSERT_TRUE(applyShadowBlock(ends, lights));
            mDraw.beginBranch(4, "WaterShadow");
            shadowReady = mWater->drawShadowCascades(mDraw, 1, 0, mpTarget, lights);
            mDraw.endBranch();
            ASSERT_TRUE(shadowReady);
        }
        mWater->drawSurfacePass(mDraw, shadowReady);
        const std::vector<u8> picture = endFrame(mpTarget);
        // The colour under screen place (u, v), or false on a region's edge.
        auto expected = [&](f32 u, f32 v, f32 (&out)[3]) {
            const f32 nx = 2.0f * u - 1.0f, ny = 1.0f - 2.0f * v;
            const f32 t = 10.0f / -ny, x = nx * t, z = 20.0f - t;
            f32 n[3] = {0.0f, 1.0f, 0.0f};
            if (c.kind == Detail) {
                n[0] = 0.5f;
                n[2] = tilt * 0.5f;
            }
            flatSurfaceColour(nx, ny, n, out);
            if (c.kind == Foam)
                for (f32& channel : out) channel += (255.0f - channel) * 0.5f;
            if (c.kind == Shadow && std::fabs(x) < 5.0f && z > -20.0f && z < 0.0f) std::copy(shadowFog, shadowFog + 3, out);
            return true;
        };
        expectSurfacePicture(picture, expected);
    }
    mWater->mpDetailMap = mWater->mpBubbleTexture = mWater->mpBubbleMaskTexture = nullptr;
}

// A uniform ripple normal map (r 255, g 128) in the screen projection tilts
// the surface's normal by its (r, g) x 2 - 1 on x and z, as the detail map
// does with height 1; with the ripples off the same map is not read and the
// normal stays upright.
TEST_F(WaterPictureTest, TheRippleMapTiltsTheSurfaceNormal) {
    rTexture sheet;
    loadUniformTexture(sheet, 0xFFFFFFu);
    mpQuad->setDraw(false);
    ASSERT_TRUE(flatWaterWithMaps());
    mWater->setRippleMapSize(64);
    mWater->setRippleProjectionMode(1);
    const f32 tilt = 128.0f / 255.0f * 2.0f - 1.0f;
    for (const bool ripples : {true, false}) {
        SCOPED_TRACE(ripples ? "ripples" : "no ripples");
        mWater->setRippleEnable(true);
        ASSERT_NE(mWater->mpRippleMap, nullptr);
        mWater->mpRippleAnimationTexture = ripples ? &sheet : nullptr;
        beginFrame();
        const f32 normal[4] = {1.0f, 128.0f / 255.0f, 1.0f, 1.0f};
        mDraw.setRenderTarget(mWater->mpRippleMap->getRenderTargetView(0), nullptr, 0);
        mDraw.clear(0x0F, normal, 1.0f, 0);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        const std::vector<u8> picture = drawUnshadowedSurface();
        auto expected = [&](f32 u, f32 v, f32 (&out)[3]) {
            const f32 n[3] = {ripples ? 1.0f : 0.0f, 1.0f, ripples ? tilt : 0.0f};
            flatSurfaceColour(2.0f * u - 1.0f, 1.0f - 2.0f * v, n, out);
            return true;
        };
        expectSurfacePicture(picture, expected);
    }
    mWater->mpRippleAnimationTexture = nullptr;
    mWater->setRippleEnable(false);
}

// A 64 x 4 texture whose left half is `left` and right half `right`, and
// its red or green channel as linear filtering with wrapping reads it at u.
void loadStripeTexture(rTexture& texture, u32 left, u32 right) {
    nTextureFixture::Tex tex;
    tex.version = rTexture::expectedVersion();
    tex.width = 64;
    tex.height = 4;
    std::vector<u8> level(64 * 4 * 4);
    for (u32 i = 0; i < 64 * 4; ++i) {
        const u32 word = (i % 64 < 32 ? left : right) | 0xFF000000u;
        std::memcpy(&level[i * 4], &word, 4);
    }
    tex.faces = {{level}};
    const std::vector<u8> bytes = nTextureFixture::writeTex(tex);
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(texture.load(stream));
}
f32 stripeAt(f32 u, f32 left, f32 right) {
    const f32 s = u * 64.0f - 0.5f, i0 = std::floor(s), f = s - i0;
    auto texelAt = [&](f32 i) { return std::fmod(std::fmod(i, 64.0f) + 64.0f, 64.0f) < 32.0f ? left : right; };
    return texelAt(i0) * (1.0f - f) + texelAt(i0 + 1.0f) * f;
}

// The places the detail maps and the foam are read at and the three foam
// modes, over a white-and-black stripe (u 0-0.5 white): at the world place
// the stripe's u is x / 200 (white for x > 0 in view), at the grid's place
// (its texture coordinate x 2000 = (x + 500) x 32767 / 32767.5) it is
// shifted by half a period (white for x < 0). Mode 2 lays the foam where
// the mask and foam say (amount 1), mode 0 by the wave ramp (0.5 at lift 0
// for start -1, end 1) and the other modes take the brighter of the two
// layers, the second tiled by the foam phase. The mask is moved by its own
// offset. Detail: the map's (r, g) x 2 - 1 times 0.5 tilts the normal.
TEST_F(WaterPictureTest, DetailAndFoamFollowTheirPlacesAndTheFoamModes) {
    rTexture stripe, white, black, detailStripe;
    loadStripeTexture(stripe, 0xFFFFFFu, 0x000000u);
    loadUniformTexture(white, 0xFFFFFFu);
    loadUniformTexture(black, 0x000000u);
    loadStripeTexture(detailStripe, 0xFF80FFu, 0xFF8080u);
    mpQuad->setDraw(false);
    ASSERT_TRUE(flatWaterWithMaps());
    const f32 gridPlace = 32767.0f / 32767.5f;
    enum Layer { Stripe, White, Black, None };
    const struct {
        const char* name;
        u32 mode, foamCoordinate, detailCoordinate;
        Layer foam1, foam2, mask, detail;
        f32 phase, maskOffset;
    } cases[] = {
        {"mode 2 at the world place", 2, 0, 0, Stripe, None, White, None, 200.0f, 0.0f},
        {"mode 0 at the grid's place", 0, 1, 0, Stripe, None, White, None, 200.0f, 0.0f},
        {"the brighter layer, the second tiled by the phase", 1, 0, 0, Black, Stripe, White, None, 100.0f, 0.0f},
        {"the mask moved by its offset", 2, 0, 0, White, None, Stripe, None, 200.0f, 0.5f},
        {"detail at the grid's place", 0, 0, 1, None, None, None, Stripe, 200.0f, 0.0f},
    };
    auto layer = [&](Layer l) -> rTexture* {
        return l == Stripe ? &stripe : l == White ? &white : l == Black ? &black : nullptr;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool foam = c.foam1 != None;
        mWater->mBubbleEnable = foam;
        mWater->mBubbleMode = c.mode;
        mWater->mBubbleCoordinate = c.foamCoordinate;
        mWater->mpBubbleTexture = layer(c.foam1);
        mWater->mpBubbleTexture2 = layer(c.foam2);
        mWater->mpBubbleMaskTexture = layer(c.mask);
        mWater->mBubbleScale[0] = mWater->mBubbleScale[1] = 200.0f;
        mWater->mBubblePhase[0] = mWater->mBubblePhase[1] = c.phase;
        mWater->mBubbleMaskScale = 200.0f;
        mWater->mBubbleMaskOffset = c.maskOffset;
        mWater->mBubbleStart = -1.0f;
        mWater->mBubbleEnd = 1.0f;
        mWater->setBubbleMaskThreshold(0.5f);
        mWater->mpDetailMap = c.detail == Stripe ? &detailStripe : nullptr;
        mWater->mDetailCoordinate = c.detailCoordinate;
        mWater->mDetailHeight = 0.5f;
        mWater->mDetailScale = 200.0f;
        beginFrame();
        const std::vector<u8> picture = drawUnshadowedSurface();
        auto expected = [&](f32 u, f32 v, f32 (&out)[3]) {
            const f32 nx = 2.0f * u - 1.0f, ny = 1.0f - 2.0f * v;
            const f32 x = nx * 10.0f / -ny;
            const f32 world = x, grid = (x + 500.0f) * gridPlace;
            f32 n[3] = {0.0f, 1.0f, 0.0f};
            if (c.detail == Stripe) {
                const f32 at = (c.detailCoordinate == 0 ? world : grid) / 200.0f;
                n[0] = (stripeAt(at, 1.0f, 128.0f / 255.0f) * 2.0f - 1.0f) * 0.5f;
                n[2] = (128.0f / 255.0f * 2.0f - 1.0f) * 0.5f;
            }
            flatSurfaceColour(nx, ny, n, out);
            if (!foam) return;
            const f32 q = c.foamCoordinate == 0 ? world : grid;
            auto read = [&](Layer l, f32 scale) { return l == Stripe ? stripeAt(q / scale, 1.0f, 0.0f) : l == White ? 1.0f : 0.0f; };
            const f32 f1 = read(c.foam1, 200.0f), f2 = c.foam2 == None ? read(c.foam1, c.phase) : read(c.foam2, c.phase);
            const f32 amount = c.mode == 2 ? 1.0f : 0.5f;
            const f32 layers = c.mode == 0 || c.mode == 2 ? f1 + (f2 - f1) * 0.985f : std::max(f1, f2);
            const f32 maskTexel = c.mask == Stripe ? stripeAt(q / 200.0f + c.maskOffset, 1.0f, 0.0f) : 1.0f;
            const f32 mask = std::clamp(-1.0f + 2.0f * maskTexel, 0.0f, 1.0f);
            for (f32& channel : out) channel += (255.0f - channel) * amount * mask * layers;
        };
        expectSurfacePicture(picture, expected);
    }
    mWater->mpDetailMap = mWater->mpBubbleTexture = mWater->mpBubbleTexture2 = mWater->mpBubbleMaskTexture = nullptr;
}

// The foam persistence map keeps the foam of earlier frames: a first frame
// steps it at amount 0.5 (ramp -1..1 at lift 0) in the common branch; in the
// next frame's surface, whose own ramp (0..1) gives no foam, the map's 0.5
// lays half the white foam over the water. Without the map, no foam.
TEST_F(WaterPictureTest, TheFoamMapKeepsEarlierFoamOnTheSurface) {
    rTexture white;
    loadUniformTexture(white, 0xFFFFFFu);
    mpQuad->setDraw(false);
    ASSERT_TRUE(flatWaterWithMaps());
    mWater->mBubbleEnable = true;
    mWater->mpBubbleTexture = mWater->mpBubbleMaskTexture = &white;
    mWater->setBubbleMaskThreshold(0.5f);
    for (const bool map : {true, false}) {
        SCOPED_TRACE(map ? "with the foam map" : "without it");
        mWater->mBubbleMapEnable = map;
        mWater->move();
        mWater->mWorldMin = {-500.0f, -1.0f, -500.0f, 0.0f};
        mWater->mWorldMax = {500.0f, 1.0f, 500.0f, 0.0f};
        ASSERT_EQ(mWater->mpWaveSurface[0] != nullptr, map);
        mWater->mBubbleStart = -1.0f;
        mWater->mBubbleEnd = 1.0f;
        beginFrame();
        mDraw.setViewportNumber(9);
        mWater->draw(mDraw);
        endFrame(mpTarget);
        mWater->mBubbleStart = 0.0f;
        beginFrame();
        const f32 clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x3F, clearColour, 1.0f, 0);
        mWater->draw(mDraw);
        const std::vector<u8> picture = endFrame(mpTarget);
        expectSurfacePicture(picture, [&](f32 u, f32 v, f32 (&out)[3]) {
            const f32 n[3] = {0.0f, 1.0f, 0.0f};
            flatSurfaceColour(2.0f * u - 1.0f, 1.0f - 2.0f * v, n, out);
            if (map)
                for (f32& channel : out) channel += (255.0f - channel) * 0.5f;
        });
    }
    mWater->mpBubbleTexture = mWater->mpBubbleMaskTexture = nullptr;
}

// The depth mask holds the surface's window depth in its four bytes, finer
// than one byte can: flat water seen from height 10, each texel decoded
// (r + g / 255 + b / 255^2 + a / 255^3) against the depth of the point the
// pixel's ray meets, q (1 - near / d) for view depth d, near 0.1 and far
// 100 (q = far / (far - near)); white where no water lies.
TEST_F(WaterPictureTest, TheDepthMaskPacksTheWindowDepthIntoFourBytes) {
    mWater->mWaveHeight = {0.0f, 0.0f, 0.0f, 0.0f};
    mWater->setDynamicRefraction(true);
    ASSERT_TRUE(mWater->buildMesh());
    nDraw::Texture* mask = mWater->mpWaterDepth;
    ASSERT_NE(mask, nullptr);
    const u32 w = mask->getWidth(), h = mask->getHeight();
    beginFrame();
    mWater->setWorldConstants(mDraw);
    mWater->setWaveConstants(mDraw);
    mWater->drawWaterDepth(mDraw, mask, mView, mProjection, cDraw::Rect{0, 0, s32(w), s32(h)});
    const std::vector<u8> rgba = endFrame(mask);
    u32 checked = 0, sky = 0, wrong = 0;
    f64 worst = 0.0;
    for (u32 y = 0; y < h; y += 3) {
        for (u32 x = 0; x < w; x += 3) {
            const f64 ny = 1.0 - 2.0 * (f64(y) + 0.5) / f64(h);
            const u32 word = texel(rgba, w, x, y);
            if (ny > -0.15) {
                if (ny > 0.0) {
                    ++sky;
                    if (word != 0xFFFFFFFFu) ++wrong;
                }
                continue;
            }
            const f64 depth = 10.0 / -ny;
            const f64 expected = 100.0 / 99.9 * (1.0 - 0.1 / depth);
            f64 decoded = 0.0, unit = 1.0 / 255.0;
            for (u32 k = 0; k < 4; ++k, unit /= 255.0) decoded += f64((word >> (8 * k)) & 0xFF) * unit;
            worst = std::max(worst, std::fabs(decoded - expected));
            ++checked;
        }
    }
    EXPECT_GT(checked, 100u);
    EXPECT_GT(sky, 100u);
    EXPECT_EQ(wrong, 0u) << "white above the horizon";
    EXPECT_LT(worst, 2e-5) << "a byte alone would be 1/255 off";
}

// The fixture's water textures load as the texture reader takes them, at
// their side, on the device.
TEST_F(WaterPictureTest, TheFixturesWaterTexturesLoadOnTheDevice) {
    std::vector<nTextureFixture::NamedFile> files = nTextureFixture::waterTextures(rTexture::expectedVersion());
    ASSERT_EQ(files.size(), 3u);
    rTexture textures[3];
    for (u32 i = 0; i < 3; ++i) {
        KxMemoryStream stream;
        stream.attach(files[i].bytes.data(), u32(files[i].bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(textures[i].load(stream)) << files[i].name;
        ASSERT_NE(textures[i].getTexture(), nullptr) << files[i].name;
        EXPECT_EQ(textures[i].getTexture()->getWidth(), nTextureFixture::kWaterTextureSide);
    }
}

// One animated ripple over the middle fifth of a top-down ripple map, its
// frame the whole of the fixture's caustics net (red 255 on the lines, 32
// between): the heights' edges tilt the normals there, and the corners,
// which no ripple reaches, keep the flat normal.
TEST_F(WaterPictureTest, AnAnimatedRippleTiltsTheNormalsOnlyWhereItLies) {
    nTextureFixture::RippleAnimation sheetRecords;
    sheetRecords.sequences = {{0, 1}};
    sheetRecords.frames = {{0, 0, 32, 32}};
    const std::vector<u8> bytes = nTextureFixture::writeRippleAnimation(sheetRecords);
    u32 sequences = 0, frames = 0;
    ASSERT_TRUE(rRippleAnimation::parse(bytes.data(), u32(bytes.size()), sequences, frames));
    rRippleAnimation animation;
    animation.assign(bytes.data(), sequences, frames);
    auto files = nTextureFixture::waterTextures(rTexture::expectedVersion());
    rTexture sheet;
    KxMemoryStream stream;
    stream.attach(files[1].bytes.data(), u32(files[1].bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(sheet.load(stream));
    mWater->setRippleMapSize(64);
    mWater->setRippleProjectionMode(0);
    mWater->setRippleEnable(true);
    mWater->setRippleNum(3);
    mWater->mpRippleAnimationTexture = &sheet;
    uWater::RippleStart start;
    start.halfX = start.halfZ = 500.0f;
    ASSERT_TRUE(mWater->startRipple(1, &animation, start));
    ASSERT_NE(mWater->mpRippleMap, nullptr);
    beginFrame();
    mWater->drawRipples(mDraw);
    const std::vector<u8> rgba = endFrame(mWater->mpRippleMap);
    constexpr u32 kFlat = 0xFFFF8080u;
    for (const auto& [x, y] : {std::pair{1u, 1u}, std::pair{62u, 1u}, std::pair{1u, 62u}, std::pair{62u, 62u}})
        EXPECT_EQ(texel(rgba, 64, x, y), kFlat) << x << ", " << y;
    u32 tilted = 0;
    for (u32 y = 26; y < 38; ++y)
        for (u32 x = 26; x < 38; ++x) tilted += texel(rgba, 64, x, y) != kFlat ? 1 : 0;
    EXPECT_GT(tilted, 0u);
    mWater->getRipples()[1].animation = nullptr;
    mWater->mpRippleAnimationTexture = nullptr;
}

}  // namespace
