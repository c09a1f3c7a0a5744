// The reflective shadow map unit: its property list, the setters that drop
// targets, the targets and reduced buffers it makes, following a light, the
// light camera's axes, coverage and texel snapping, the screen passes' block
// and choices, and what a draw records under each precondition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "fx/screen/uReflectiveShadowMap.h"
#include "fx/support/ScreenUnitFrameFixture.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

namespace {

using RSM = uReflectiveShadowMap;

// (x, y, z, 1) times m, divided by w.
KxVector3 transformed(const KxMatrix44& m, const KxVector3& p) {
    f32 out[4];
    for (u32 c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
}

// The world position of a view matrix's eye (the inverse's row 3).
KxVector3 eyeOf(const KxMatrix44& view) {
    KxVector3 eye;
    f32* out[3] = {&eye.x, &eye.y, &eye.z};
    for (u32 r = 0; r < 3; ++r) *out[r] = -(view.m[3][0] * view.m[r][0] + view.m[3][1] * view.m[r][1] + view.m[3][2] * view.m[r][2]);
    return eye;
}

KxMatrix44 viewerAt(const KxVector3& eye) {
    KxMatrix44 view;
    view.setLookAtRH(eye, {eye.x, eye.y, eye.z - 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
    return view;
}

KxMatrix44 viewerProjection(f32 far) {
    KxMatrix44 projection;
    projection.setPerspectiveFovRH(1.0f, far, 3.14159265f / 2.0f, 1.0f);
    return projection;
}

TEST(ReflectiveShadowMap, DefaultsAndPropertiesInTheirOrder) {
    RSM unit;
    EXPECT_EQ(unit.getDrawMode(), 1u);
    EXPECT_EQ(unit.getMapSize(), 128u);
    EXPECT_EQ(unit.getUpsamplingScale(), 2.0f);
    EXPECT_EQ(unit.mLightDir.y, 1.0f);
    EXPECT_EQ(unit.mLightingIntensity, 10000.0f);
    KxPropertyList list;
    unit.buildPropertyList(list);
    const struct {
        const char* name;
        u32 flags;  // the serialiser's bits of the attribute word
    } expected[] = {{"mViewDistance", 0},          {"mBackwardViewDistance", 0},  {"mMapSize", KX_PROP_ACCESSOR},
                    {"mpTargetLight", KX_PROP_REFERENCE}, {"mLightDir", 0x30000}, {"mLightColor", 0x30000},
                    {"mTargetLightEnable", 0x30000}, {"mIndirectLighting", 0},     {"mReductionRatio", KX_PROP_ACCESSOR},
                    {"mGatherType", 0},            {"mGatherSize", 0},             {"mGatherStep", 0},
                    {"mDistanceBias", 0},          {"mLightingIntensity", 0},      {"mBlurSize", 0},
                    {"mBlurFactorDepth", 0},       {"mBlurFactorNormal", 0},       {"mUpsamplingType", 0},
                    {"mUpsamplingFactorDepth", 0}, {"mUpsamplingFactorNormal", 0}, {"mRSMBuffer0", 0x30000},
                    {"mRSMBuffer1", 0x30000},      {"mGBufferReduction", 0x30000}, {"mDiffuseBufferReduction", 0x30000}};
    const u32 first = list.count() - u32(std::size(expected));
    for (u32 i = 0; i < std::size(expected); ++i) {
        const KxProperty* property = list.get(s32(first + i));
        EXPECT_STREQ(property->mName, expected[i].name) << i;
        EXPECT_EQ(property->mAttr & 0x9B0000u, expected[i].flags) << expected[i].name;
    }
}

TEST(ReflectiveShadowMap, ReductionFactorsAndTheChoicesOfTheScreenPasses) {
    const struct {
        u32 ratio;
        f32 factor;
    } factors[] = {{0, 0.25f}, {1, 0.2f}, {2, 1.0f / 6.0f}, {3, 0.125f}, {4, 0.25f}, {0xFFFFFFFFu, 0.25f}};
    for (const auto& c : factors) EXPECT_FLOAT_EQ(RSM::reductionFactor(c.ratio), c.factor) << c.ratio;

    RSM unit;
    const u32 gathers[][2] = {{0, 1919}, {1, 1920}, {2, 1921}, {3, 1922}, {4, 1919}, {100, 1919}};
    for (const auto& c : gathers) {
        unit.mGatherType = c[0];
        EXPECT_EQ(unit.gatherVariant(), c[1]) << c[0];
    }
    // Sizes past the four-entry tables take the last entry.
    const u32 blurs[][3] = {{0, 2, 5}, {1, 3, 6}, {2, 4, 7}, {3, 0, 0}, {4, 0, 0}, {0xFFFFFFFFu, 0, 0}};
    for (const auto& c : blurs) {
        unit.mBlurSize = c[0];
        EXPECT_EQ(unit.firstBlurPass(), c[1]) << c[0];
        EXPECT_EQ(unit.secondBlurPass(), c[2]) << c[0];
    }
    nDraw::Scene scene;
    const s32 layouts[][3] = {{1, 0, 449}, {2, 0, 663}, {1, 3, 664}, {2, 3, 665}, {1, 2, 449}};
    for (const auto& c : layouts) {
        scene.mLightAccumulationCount = c[0];
        scene.mLightAccumulationFormatMode = c[1];
        EXPECT_EQ(RSM::compositeBlend(scene), u32(c[2])) << c[0] << " targets, mode " << c[1];
    }
}

TEST(ReflectiveShadowMap, LightAxesAcrossTheLightAndDegenerateDirections) {
    const struct {
        KxVector3 light, right, up;
    } cases[] = {
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}},
        // No direction: the axes stay zero instead of dividing by zero.
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        KxVector3 right, up;
        RSM::lightAxes(c.light, right, up);
        EXPECT_FLOAT_EQ(right.x, c.right.x);
        EXPECT_FLOAT_EQ(right.y, c.right.y);
        EXPECT_FLOAT_EQ(right.z, c.right.z);
        EXPECT_FLOAT_EQ(up.x, c.up.x);
        EXPECT_FLOAT_EQ(up.y, c.up.y);
        EXPECT_FLOAT_EQ(up.z, c.up.z);
    }
    // A slanted light: both axes unit length and across it.
    KxVector3 right, up;
    const KxVector3 light = KxVector3{1.0f, 2.0f, 0.5f, 0.0f}.normalized();
    RSM::lightAxes(light, right, up);
    EXPECT_NEAR(right.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(up.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(right.dot(light), 0.0f, 1e-6f);
    EXPECT_NEAR(up.dot(light), 0.0f, 1e-6f);
}

TEST(ReflectiveShadowMap, TheLightCameraCoversTheNearFrustumAndSnapsToTexels) {
    RSM unit;
    unit.mViewDistance = 100.0f;
    const KxMatrix44 projection = viewerProjection(1000.0f);
    const RSM::LightCamera base = unit.buildLightCamera(viewerAt({0, 0, 0, 0}), projection);
    EXPECT_EQ(base.mViewport, (cDraw::Rect{0, 0, 128, 128}));
    // The frustum cut at a tenth of its depth: near corners (+-1, +-1, -1),
    // far ones 1 + 0.1 x 999 = 100.9 out.
    const f32 radius = std::sqrt(100.9f * 100.9f * 2.0f + 49.95f * 49.95f);
    EXPECT_NEAR(base.mProjection.m[0][0] * radius, 1.0f, 1e-5f) << "an orthographic view 2R wide";
    EXPECT_NEAR(base.mProjection.m[1][1] * radius, 1.0f, 1e-5f);
    // The view looks down -y (the light points up) from R + 2000 above the centre.
    const KxVector3 eye = eyeOf(base.mView);
    EXPECT_NEAR(eye.y, radius + 2000.0f, 1e-2f);
    const KxVector3 centre = transformed(base.mView * base.mProjection, {0.0f, 0.0f, -50.95f, 0.0f});
    const f32 texel = radius / 64.0f;
    EXPECT_NEAR(std::fabs(centre.x), 0.0f, 1.0f / 64.0f + 1e-5f) << "the sphere's centre within a texel of the map's";

    // The viewer moved within one texel across the light: the light camera
    // does not move at all; moved a texel further, it moves by one texel.
    auto eyeFor = [&](f32 x) { return eyeOf(unit.buildLightCamera(viewerAt({x, 0, 0, 0}), projection).mView); };
    const KxVector3 a = eyeFor(-5.4f * texel), b = eyeFor(-5.6f * texel), c = eyeFor(-6.5f * texel);
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.z, b.z);
    EXPECT_NEAR(c.x - a.x, -texel, 1e-3f);
    EXPECT_NEAR(std::remainder(a.x, texel), 0.0f, 1e-3f) << "on whole texels";
    // The viewer moved along the light: only the component along it follows.
    const KxVector3 raised = eyeOf(unit.buildLightCamera(viewerAt({-5.4f * texel, 30.0f, 0, 0}), projection).mView);
    EXPECT_FLOAT_EQ(raised.x, a.x);
    EXPECT_NEAR(raised.y - a.y, 30.0f, 1e-3f);

    // A view distance beyond the far plane covers the whole frustum.
    unit.mViewDistance = 1e6f;
    const RSM::LightCamera whole = unit.buildLightCamera(viewerAt({0, 0, 0, 0}), projection);
    const f32 wholeRadius = std::sqrt(1000.0f * 1000.0f * 2.0f + 499.5f * 499.5f);
    EXPECT_NEAR(whole.mProjection.m[0][0] * wholeRadius, 1.0f, 1e-4f);
}

TEST(ReflectiveShadowMap, SingularCamerasGiveAFiniteLightCamera) {
    RSM unit;
    KxMatrix44 zero;
    std::memset(zero.m, 0, sizeof(zero.m));
    const RSM::LightCamera camera = unit.buildLightCamera(zero, zero);
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            EXPECT_TRUE(std::isfinite(camera.mView.m[r][c]));
            EXPECT_TRUE(std::isfinite(camera.mProjection.m[r][c]));
        }
    }
}

TEST(ReflectiveShadowMap, TheLightingBlockMapsTheMapCentreAndCarriesTheSettings) {
    RSM unit;
    unit.mLightColor = {0.5f, 0.25f, 2.0f, 0.0f};
    unit.mGatherSize = 12.0f;
    unit.mBlurFactorNormal = 3.0f;
    const KxMatrix44 projection = viewerProjection(1000.0f);
    const RSM::LightCamera camera = unit.buildLightCamera(viewerAt({0, 0, 0, 0}), projection);
    f32 words[RSM::LIGHTING_BLOCK_WORDS];
    unit.fillLightingBlock(camera, words);
    KxMatrix44 m, inverse;
    std::memcpy(m.m, words, sizeof(m.m));
    std::memcpy(inverse.m, words + 16, sizeof(inverse.m));
    // The eye's target lies in the middle of the map, the light camera's
    // right edge (+x of its view) at u = 1.
    const KxVector3 eye = eyeOf(camera.mView);
    const KxVector3 target{eye.x, eye.y - 100.0f, eye.z, 0.0f};
    const KxVector3 middle = transformed(m, target);
    EXPECT_NEAR(middle.x, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.y, 0.5f, 1e-5f);
    const KxVector3 back = transformed(inverse, middle);
    EXPECT_NEAR(back.x, target.x, 1e-2f);
    EXPECT_NEAR(back.y, target.y, 1e-2f);
    EXPECT_NEAR(back.z, target.z, 1e-2f);
    const f32 tail[] = {128, 128, 1.0f / 128, 1.0f / 128, 0.5f, 0.25f, 2.0f, 6.0f, 1.0f, 6000.0f, 50.0f, 10000.0f,
                        0.4f, 3.0f, 1.0f, 4.0f, 2.0f};
    for (u32 i = 0; i < std::size(tail); ++i) EXPECT_FLOAT_EQ(words[32 + i], tail[i]) << 32 + i;
}

// ---- Targets and draws on the headless device ----

class ReflectiveShadowMapDrawTest : public ScreenUnitFrameTest {
protected:
    void SetUp() override {
        ScreenUnitFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpGBuffer = makeTexture(kSize, kSize, 7, nDraw::kUsageRenderTarget);
        mScene.mSceneFlags = 0x4000;
        mScene.mColorTargets[4][0] = mpGBuffer;
        mScene.mpReadDepth = mpDepth;
        mScene.mLightAccumulationCount = 2;
        mScene.mLightAccumulationFormatMode = 3;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mColorTargets[4][0] = nullptr;
            mScene.mpReadDepth = nullptr;
            if (mpGBuffer != nullptr) mpGBuffer->release();
            render().mDeferredLightingForcedForwardRendering = false;
        }
        ScreenUnitFrameTest::TearDown();
    }
    // A unit following a live directional light, its targets made.
    RSM* followedUnit() {
        auto* light = addUnit<uInfiniteLight>();
        light->mDir = {0.0f, 1.0f, 0.0f, 0.0f};
        auto* unit = addUnit<RSM>();
        unit->mpTargetLight.set(light);
        unit->update();
        unit->postMove();
        return unit;
    }
    struct Recorded {
        std::vector<std::string> branches;
        std::vector<u32> keys;  // each branch's sort key
        u32 technique = 0, pass = 0, key = 0;
        bool addsIntoTwoStandIns = false;  // the composite's blend is the package's 665
    };
    Recorded drawOnce(RSM& unit, u16 passMask) {
        beginUnitFrame(passMask);
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        KxMatrix44 projection = viewerProjection(1000.0f);
        f32 words[16];
        std::memcpy(words, projection.m, sizeof(words));
        mDraw.setCamera(identity, words, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
        unit.draw(mDraw);
        Recorded out;
        out.branches = branchNames();
        for (u32 i = 0; const nDraw::BranchCommand* branch = mDraw.getBranch(i); ++i) {
            for (u32 k = 0; k < mDraw.getItemCount(); ++k) {
                if (mDraw.getItems()[k].mpCommand == branch) out.keys.push_back(mDraw.getItems()[k].mKey);
            }
        }
        out.technique = mDraw.getState().mTechnique & 0xFFF;
        out.pass = mDraw.getState().mPassIndex;
        out.key = mDraw.getCurrentKey();
        const void* standIns = mDraw.getSlot(665).mpValue;
        out.addsIntoTwoStandIns = standIns != nullptr && mDraw.getState().mFixed.mpBlend == standIns;
        endUnitFrame();
        return out;
    }

    nDraw::Texture* mpGBuffer = nullptr;
};

TEST_F(ReflectiveShadowMapDrawTest, TargetsAtTheirSizesAndTheSettersDropOnlyTheirOwn) {
    auto* unit = addUnit<RSM>();
    unit->setReductionRatio(3);
    unit->postMove();
    ASSERT_TRUE(unit->targetsReady());
    EXPECT_EQ(unit->mRSMBuffer0->getWidth(), 128u);
    EXPECT_EQ(unit->getMapDepth()->getFormat(), 15u);
    EXPECT_EQ(unit->mGBufferReduction->getWidth(), 240u);
    EXPECT_EQ(unit->mGBufferReduction->getHeight(), 135u);
    EXPECT_EQ(unit->getBlurBuffer()->getFormat(), 2u);
    EXPECT_EQ(unit->getUpsamplingScale(), 4.0f);

    // Sizes round up to whole 32s; the current size, 0 and sizes the device
    // cannot make keep the map.
    const u32 sizes[][2] = {{100, 128}, {129, 160}, {160, 160}, {0, 160}, {20000, 160}, {0xFFFFFFF0u, 160}, {16384, 16384}};
    nDraw::Texture* reduced = unit->mGBufferReduction;
    for (const auto& c : sizes) {
        nDraw::Texture* map = unit->mRSMBuffer0;
        const u32 before = unit->getMapSize();
        unit->setMapSize(c[0]);
        EXPECT_EQ(unit->getMapSize(), c[1]) << c[0];
        EXPECT_EQ(unit->mRSMBuffer0 == map, c[1] == before) << "a new size drops the map, " << c[0];
        if (c[1] != 16384) unit->postMove();
    }
    EXPECT_EQ(unit->mGBufferReduction, reduced) << "the map size leaves the reduced buffers";
    unit->setMapSize(64);
    unit->postMove();

    unit->setReductionRatio(3);
    EXPECT_EQ(unit->mGBufferReduction, reduced) << "the same ratio again drops nothing";
    unit->setReductionRatio(9);
    EXPECT_EQ(unit->mGBufferReduction, nullptr);
    EXPECT_EQ(unit->getBlurBuffer(), nullptr);
    EXPECT_NE(unit->mRSMBuffer0, nullptr) << "the ratio leaves the map";
    unit->postMove();
    EXPECT_EQ(unit->mDiffuseBufferReduction->getWidth(), 480u) << "outside 1-3 a quarter";
    EXPECT_EQ(unit->getUpsamplingScale(), 2.0f);

    // A screen too small for a reduced texel asks the device for nothing.
    render().mScreenSize[0] = render().mScreenSize[1] = 3;
    unit->setReductionRatio(0);
    unit->postMove();
    EXPECT_EQ(unit->mGBufferReduction, nullptr);
    EXPECT_FALSE(unit->targetsReady());
}

TEST_F(ReflectiveShadowMapDrawTest, FollowsOnlyALiveDirectionalLight) {
    auto* light = addUnit<uInfiniteLight>();
    light->mDir = {0.0f, 0.0f, -1.0f, 0.0f};
    light->mColor = {0.5f, 0.6f, 0.7f, 1.0f};
    auto* point = addUnit<uPointLight>();
    auto* unit = addUnit<RSM>();
    unit->followLight();
    EXPECT_FALSE(unit->mTargetLightEnable) << "no light";
    unit->mpTargetLight.set(light);
    unit->followLight();
    EXPECT_TRUE(unit->mTargetLightEnable);
    EXPECT_EQ(unit->mLightDir.z, -1.0f);
    EXPECT_EQ(unit->mLightColor.y, 0.6f);
    EXPECT_EQ(unit->mLightColor.w, 0.0f);
    unit->mpTargetLight.set(point);
    unit->followLight();
    EXPECT_FALSE(unit->mTargetLightEnable) << "a point light is not followed";
    EXPECT_EQ(unit->mpTargetLight.get(), point);
    unit->mpTargetLight.set(light);
    light->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit->followLight();
    EXPECT_FALSE(unit->mTargetLightEnable);
    EXPECT_EQ(unit->mpTargetLight.get(), nullptr) << "a dying light is dropped";
}

TEST_F(ReflectiveShadowMapDrawTest, RecordsTheMapSceneAndTheLightingChainInTheirPlaces) {
    RSM* unit = followedUnit();
    unit->mUpsamplingType = 1;
    const Recorded drawn = drawOnce(*unit, 1);
    ASSERT_EQ(drawn.branches, (std::vector<std::string>{"ReflectiveShadowMapScene", "Indirect diffuse lighting"}));
    EXPECT_EQ(drawn.keys, (std::vector<u32>{0u << 27 | 20u, 7u << 27 | 99u}));
    EXPECT_EQ(drawn.technique, RSM::LIGHTING_TECHNIQUE) << "the composite comes last";
    EXPECT_EQ(drawn.pass, RSM::PASS_UPSAMPLE_EDGE);
    EXPECT_EQ(drawn.key, 7u << 27 | 101u);
    EXPECT_TRUE(drawn.addsIntoTwoStandIns) << "two 8-bit accumulation targets";
}

TEST_F(ReflectiveShadowMapDrawTest, MissingPreconditionsSkipTheChainOrTheWholeDraw) {
    RSM* unit = followedUnit();
    const std::vector<std::string> sceneOnly{"ReflectiveShadowMapScene"};
    unit->mIndirectLighting = false;
    EXPECT_EQ(drawOnce(*unit, 1).branches, sceneOnly) << "the map is still drawn";
    unit->mIndirectLighting = true;
    render().mDeferredLightingForcedForwardRendering = true;
    EXPECT_EQ(drawOnce(*unit, 1).branches, sceneOnly);
    render().mDeferredLightingForcedForwardRendering = false;
    mScene.mSceneFlags = 0;
    EXPECT_EQ(drawOnce(*unit, 1).branches, sceneOnly) << "no deferred lighting";
    mScene.mSceneFlags = 0x4000;
    mScene.mColorTargets[4][0] = nullptr;
    EXPECT_EQ(drawOnce(*unit, 1).branches, sceneOnly) << "no G-buffer";
    mScene.mColorTargets[4][0] = mpGBuffer;

    EXPECT_TRUE(drawOnce(*unit, 2).branches.empty()) << "another pass";
    unit->setMapSize(256);
    EXPECT_TRUE(drawOnce(*unit, 1).branches.empty()) << "a released map until the next move";
    unit->postMove();
    EXPECT_EQ(drawOnce(*unit, 1).branches.size(), 2u);
    unit->mpTargetLight.set(addUnit<uPointLight>());
    unit->update();
    EXPECT_TRUE(drawOnce(*unit, 1).branches.empty()) << "a point light";
}

}  // namespace
