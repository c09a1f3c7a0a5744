// The scene's per-draw lookups over the least light, shadow, fog, tone-map
// and wind units: the harmonics block, light selection and ordering, the
// fog, tone map and shadow choices, and the wind list with its constants.
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "fx/environment/uColorFog.h"
#include "fx/filter/uToneMapControl.h"
#include "fx/grass/uGrassWind.h"
#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/uShadow.h"
#include "fx/support/SceneLookupFixture.h"

namespace {

class uSceneTestShadow : public uShadow {
    KX_DECLARE_CLASS(uSceneTestShadow)

public:
    bool overlaps(const KxSphere&) override { return mOverlaps; }
    u32 getKind() const override { return mKind; }
    void setShadowKey(u64 key) { mShadowKey = key; }
    bool mOverlaps = true;
    u32 mKind = KIND_SPOT;
};

KX_DEFINE_CLASS(uSceneTestShadow, uShadow, 0);

}  // namespace

TEST_F(SceneLookupTest, WithoutLightsTheHarmonicsBlockIsNeutral) {
    mpScene->update();
    mpScene->accumulateLights(mDraw, 1, 7, mSphere);
    std::vector<f32> expected(36, 0.0f);
    expected[3] = expected[4] = 1.0f;
    expected[7] = render().mDeferredLightingDiffuseLuminanceThreshold;
    expected[35] = 1.0f;
    EXPECT_EQ(block(561, 36), expected);
    EXPECT_EQ(mDraw.getSlot(1364).mpValue, mDraw.getDefault(1365));
    EXPECT_EQ(mDraw.getSlot(1364).mWord, 0xBEAAB555u);
    EXPECT_EQ(mDraw.getSlot(920).mpValue, mpScene->getResourceTexture(sScene::RES_DEFAULT_CUBE));
}

TEST_F(SceneLookupTest, InfiniteAndHemisphereLightsFoldIntoTheHarmonics) {
    uInfiniteLight* sun = add<uInfiniteLight>();
    sun->mDir = {0.0f, 1.0f, 0.0f, 0.0f};
    sun->mColor = {1.0f, 0.5f, 0.0f, 1.0f};
    sun->setAttr(sun->getAttr() | uLight::ATTR_APPROXIMATE);
    uHemiSphereLight* sky = add<uHemiSphereLight>();
    sky->mColor = {0.25f, 0.25f, 0.25f, 1.0f};
    sky->mRevColor = {0.25f, 0.25f, 0.25f, 0.0f};
    uAmbientLight* ambient = add<uAmbientLight>();
    ambient->mColor = {0.1f, 0.2f, 0.3f, 1.0f};
    ambient->mLightMapAtten = 0.5f;
    mpScene->update();
    mpScene->accumulateLights(mDraw, 1, 7, mSphere);
    EXPECT_TRUE(holdsDefault(1364)) << "lights contributed";
    const std::vector<f32> b = block(561, 5);
    EXPECT_EQ(b, (std::vector<f32>{0.1f, 0.2f, 0.3f, 0.5f, 0.75f}));
    // Facing the sun: two thirds of its colour plus the sky; away from it:
    // the sky alone (second-order harmonics of a clamped cosine, within 0.1).
    EXPECT_NEAR(evaluate(0, {0, 1, 0}), 0.9167f, 0.1f);
    EXPECT_NEAR(evaluate(1, {0, 1, 0}), 0.5833f, 0.1f);
    EXPECT_NEAR(evaluate(0, {0, -1, 0}), 0.25f, 0.1f);
    EXPECT_NEAR(evaluate(2, {1, 0, 0}), 0.25f, 0.1f);
    cSceneLight* gathered[4] = {};
    EXPECT_EQ(mpScene->gatherLights(gathered, 0, 1, 4, mSphere), 0u)
        << "lights of shader identity 0 draw nothing, yet they light the harmonics";
}

TEST_F(SceneLookupTest, LocalLightsSortByPriorityAmongGlobalOnes) {
    for (bool tree : {true, false}) {
        SCOPED_TRACE(tree ? "tree" : "scan");
        mpScene->mUseBVH = tree;
        uInfiniteLight* global = add<uInfiniteLight>();
        global->mKeyA = 7;
        global->setPriority(100);
        uPointLight* local = add<uPointLight>();
        local->mKeyA = 7;
        local->setPriority(200);
        local->setPlace({0.5f, 0, 0}, 1.0f);
        uPointLight* far = add<uPointLight>();
        far->mKeyA = 7;
        far->setPriority(300);
        far->setPlace({50, 0, 0}, 1.0f);
        mpScene->update();
        cSceneLight* out[2] = {};
        ASSERT_EQ(mpScene->gatherLights(out, 0, 1, 2, mSphere), 2u);
        EXPECT_EQ(out[0], static_cast<cSceneLight*>(local));
        EXPECT_EQ(out[1], static_cast<cSceneLight*>(global));
        ASSERT_EQ(mpScene->gatherLights(out, 0, 1, 1, mSphere), 1u);
        EXPECT_EQ(out[0], static_cast<cSceneLight*>(local)) << "the local light pushes the global one out";
        EXPECT_EQ(mpScene->gatherLights(out, 1, 1, 2, mSphere), 0u) << "another viewport";
        mUnits.clear();
    }
}

TEST_F(SceneLookupTest, LocalLightsAreOrderedByShaderAndTheUnusedIndexesReset) {
    mpScene->mUseBVH = false;
    const u32 shaders[3] = {0x1002, 0x2002, 0x3001};
    for (u32 i = 0; i < 3; ++i) {
        uPointLight* light = add<uPointLight>();
        light->setPriority(10 - i);
        light->setPlace({f32(i) * 0.1f, 0, 0}, 1.0f);
        light->update();
        light->mKeyA = shaders[i];
    }
    mpScene->update();
    mpScene->setupLocalLights(mDraw, 1, 20, mSphere);
    const std::vector<f32> lights = block(564, 3 * 48);
    EXPECT_FLOAT_EQ(lights[0], 0.2f) << "key 1 first";
    EXPECT_FLOAT_EQ(lights[48], 0.1f) << "the swap carried the first light behind its equal";
    EXPECT_FLOAT_EQ(lights[96], 0.0f);
    for (u32 i = 3; i < 8; ++i) {
        EXPECT_TRUE(holdsDefault(1386 + i)) << i;
        EXPECT_TRUE(holdsDefault(1394 + i)) << i;
        EXPECT_EQ(mDraw.getSlot(881 + i).mpValue, nullptr) << i;
        EXPECT_EQ(mDraw.getSlot(889 + i).mpValue, nullptr) << i;
    }
    EXPECT_FLOAT_EQ(block(562, 1)[0], 1.0f / 255.0f);
    mpScene->setLightGroupConstant(mDraw, 0x1FF);
    EXPECT_FLOAT_EQ(block(562, 1)[0], 1.0f) << "only the low byte of the group counts";
}

TEST_F(SceneLookupTest, MoreThanEightLocalLightsAreClampedToTheBlocks) {
    for (u32 i = 0; i < 10; ++i) {
        uPointLight* light = add<uPointLight>();
        light->setPlace({0, 0, 0}, 2.0f);
        light->update();
        light->mKeyA = 5;
    }
    mpScene->update();
    mpScene->setupLocalLights(mDraw, 1, 12, mSphere);
    EXPECT_FLOAT_EQ(block(564, 8 * 48)[7 * 48 + 12], 100.0f) << "eight lights written, no more";
}

TEST_F(SceneLookupTest, TheLaterFogWinsAndMaskZeroWritesTheNeutralFog) {
    mDraw.setPassMask(1);
    uColorFog* fogs[2] = {add<uColorFog>(), add<uColorFog>()};
    for (uColorFog* fog : fogs) fog->setDrawMode(1);
    uColorFog* later = fogs[0] < fogs[1] ? fogs[1] : fogs[0];
    fogs[0]->mColor = {0.1f, 0.1f, 0.1f, 1};
    fogs[1]->mColor = {0.9f, 0.9f, 0.9f, 1};
    for (uColorFog* fog : fogs) fog->update();
    mpScene->update();
    mpScene->applyFog(mDraw, 1);
    EXPECT_FLOAT_EQ(block(553, 1)[0], later->mColor.x);
    mpScene->applyFog(mDraw, 0);
    const std::vector<f32> neutral = block(553, 20);
    for (u32 i : {0u, 1u, 2u, 3u, 6u, 7u}) EXPECT_EQ(neutral[i], 0.0f) << i;
    EXPECT_TRUE(holdsDefault(1323));
    EXPECT_TRUE(holdsDefault(1303));
    // A fog destroyed before the next sort is never visited: the other one lends.
    const uColorFog* earlier = later == fogs[0] ? fogs[1] : fogs[0];
    for (auto& unit : mUnits) {
        if (unit.get() == later) unit.reset();
    }
    mpScene->applyFog(mDraw, 1);
    EXPECT_FLOAT_EQ(block(553, 1)[0], earlier->mColor.x);
}

TEST_F(SceneLookupTest, TheToneMapControlOrTheNeutralToneMap) {
    mpScene->update();
    mpScene->applyToneMap(mDraw);
    EXPECT_EQ(block(385, 4), (std::vector<f32>{0.5f, 2.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(holdsDefault(1072));
    mDraw.setPassMask(1);
    uToneMapControl* control = add<uToneMapControl>();
    control->setDrawMode(1);
    control->mToneMapType = 0;
    control->mCompressRange = 4.0f;
    mpScene->update();
    mpScene->applyToneMap(mDraw);
    EXPECT_FLOAT_EQ(block(385, 1)[0], 0.25f);
}

// Directional kinds (0-2) come before the local ones (3, 4).
TEST_F(SceneLookupTest, ShadowsAreChosenByKindAndNeverThroughALight) {
    const u32 kinds[3] = {uShadow::KIND_SPOT, uShadow::KIND_STABLE, uShadow::KIND_UNIFORM};
    uSceneTestShadow* shadows[3];
    for (u32 i = 0; i < 3; ++i) {
        shadows[i] = add<uSceneTestShadow>();
        shadows[i]->mKind = kinds[i];
    }
    uSceneTestShadow* attached = add<uSceneTestShadow>();
    attached->mMappedToLight = true;
    attached->mpTargetLight.set(shadows[0]);
    attached->mKind = uShadow::KIND_LIGHT_SPACE;
    uSceneTestShadow* stray = add<uSceneTestShadow>();
    stray->mShadowIndex = 2;
    mpScene->update();
    mpScene->selectShadows(mDraw, 0xFF, 5, 0, mSphere);
    EXPECT_EQ(shadows[1]->mAppliedIndex, 0);
    EXPECT_EQ(shadows[2]->mAppliedIndex, 1);
    EXPECT_EQ(shadows[0]->mAppliedIndex, -1);
    EXPECT_EQ(attached->mAppliedIndex, -1);
    EXPECT_EQ(stray->mAppliedIndex, -1) << "index 2 has no list";
    EXPECT_TRUE(mpScene->hasMultipleShadows());
    EXPECT_EQ(mpScene->findShadowForLight(shadows[0]), attached);
    EXPECT_EQ(mpScene->findShadowForLight(nullptr), nullptr);
    EXPECT_TRUE(mpScene->applyShadow(mDraw, 0));
    EXPECT_EQ(shadows[0]->mApplyCount + shadows[1]->mApplyCount + shadows[2]->mApplyCount, 1u);
    EXPECT_EQ(attached->mApplyCount, 0u);
    EXPECT_FALSE(mpScene->applyShadow(mDraw, 1));
}

TEST_F(SceneLookupTest, AShadowKeyAppliesItsDrawnShadowOnly) {
    uSceneTestShadow* first = add<uSceneTestShadow>();
    uSceneTestShadow* second = add<uSceneTestShadow>();
    uSceneTestShadow* hidden = add<uSceneTestShadow>();
    first->setShadowKey(0x40);
    second->setShadowKey(0x80);
    hidden->setShadowKey(0xC0);
    hidden->setShown(false);
    mpScene->update();
    EXPECT_TRUE(mpScene->applyShadowOfKey(mDraw, 0x80));
    EXPECT_EQ(second->mApplyCount, 1u);
    EXPECT_EQ(first->mApplyCount, 0u);
    EXPECT_FALSE(mpScene->applyShadowOfKey(mDraw, 0xC0)) << "a shadow that does not draw";
    EXPECT_FALSE(mpScene->applyShadowOfKey(mDraw, 0x100));
    first->setShadowKey(0);
    EXPECT_FALSE(mpScene->applyShadowOfKey(mDraw, 0)) << "key 0 names no shadow";
    EXPECT_EQ(first->mApplyCount + hidden->mApplyCount, 0u);
}

TEST_F(SceneLookupTest, WindRowsAreTheWindsShapes) {
    uGrassWindDirection* direction = add<uGrassWindDirection>();
    direction->mDirection = {0.6f, 0.0f, 0.8f};
    uGrassWindLine* line = add<uGrassWindLine>();
    line->mTailPoint = {0, -1, 0, 0};
    line->mHeadPoint = {0, 2, 0, 0};
    line->mTailAttenuation = 2.0f;
    line->mHeadAttenuation = 0.5f;
    line->mElapsedPhase = 1.25f;
    line->update();
    uGrassWindPoint* point = add<uGrassWindPoint>();
    point->mPoint = {0.5f, 0, 0, 0};
    point->mAttenuation = 3.0f;
    point->update();
    mpScene->update();
    const sScene::Box box{{-1, -1, -1, 0}, {1, 1, 1, 0}};
    mpScene->setupWinds(mDraw, 8, box, ~0u, ~0u, 2.0f, 1.0f, 1.0f);
    const std::vector<f32> b = block(545, 100);
    EXPECT_EQ(std::vector<f32>(b.begin(), b.begin() + 3), (std::vector<f32>{1, 2, 3}));
    const auto row = [&](u32 at) { return std::vector<f32>(b.begin() + at, b.begin() + at + 4); };
    EXPECT_EQ(row(36), (std::vector<f32>{0.6f, 0, 0.8f, 0})) << "direction, 0";
    EXPECT_EQ(row(68), (std::vector<f32>{0, 0, 0, 0}));
    EXPECT_EQ(row(40), (std::vector<f32>{0.5f, 0, 0, 3})) << "centre, radius";
    EXPECT_EQ(row(72), (std::vector<f32>{0, 0, 0, 0}));
    EXPECT_EQ(row(44), (std::vector<f32>{0, -1, 0, 2})) << "tail, tail radius";
    EXPECT_EQ(row(76), (std::vector<f32>{0, 3, 0, -1.5f})) << "segment, head radius - tail radius";
    EXPECT_EQ(row(12), (std::vector<f32>{100, 2, 1.25f, 0})) << "amplification, scaled frequency, phase";
}

TEST_F(SceneLookupTest, WindsComeDirectionalThenByPriority) {
    for (bool tree : {true, false}) {
        SCOPED_TRACE(tree ? "tree" : "scan");
        mpScene->mUseBVH = tree;
        uGrassWindDirection* direction = add<uGrassWindDirection>();
        direction->mAmplification = 2.0f;
        uGrassWindPoint* weak = add<uGrassWindPoint>();
        weak->mPriority = 5;
        weak->mAttenuation = 1.0f;
        weak->update();
        uGrassWindPoint* strong = add<uGrassWindPoint>();
        strong->mPriority = 9;
        strong->mPoint = {0.5f, 0, 0};
        strong->mAttenuation = 1.0f;
        strong->update();
        uGrassWindPoint* far = add<uGrassWindPoint>();
        far->mPriority = 20;
        far->mPoint = {40, 0, 0};
        far->mAttenuation = 1.0f;
        far->update();
        mpScene->update();
        const sScene::Box box{{-1, -1, -1, 0}, {1, 1, 1, 0}};
        cSceneWind* out[8] = {};
        ASSERT_EQ(mpScene->gatherWinds(20, box, out, ~0u, ~0u), 3u);
        EXPECT_EQ(out[0], static_cast<cSceneWind*>(direction));
        EXPECT_EQ(out[1], static_cast<cSceneWind*>(strong));
        EXPECT_EQ(out[2], static_cast<cSceneWind*>(weak));
        mpScene->setupWinds(mDraw, 20, box, ~0u, ~0u, 1.0f, 3.0f, 1.0f);
        const std::vector<f32> b = block(545, 100);
        EXPECT_EQ(std::vector<f32>(b.begin(), b.begin() + 3), (std::vector<f32>{1, 3, 3}));
        EXPECT_FLOAT_EQ(b[4], 6.0f) << "the direction scale";
        EXPECT_FLOAT_EQ(b[36 + 4 + 3], 1.0f) << "the strong wind's radius term";
        EXPECT_EQ(mDraw.getSlot(1284).mpValue, mDraw.getDefault(1281));
        EXPECT_EQ(mDraw.getSlot(1284).mWord, 0x7D8501u);
        EXPECT_EQ(mDraw.getSlot(1285).mpValue, mDraw.getDefault(1282));
        EXPECT_TRUE(holdsDefault(1286)) << "no line wind";
        EXPECT_TRUE(holdsDefault(1288));
        mpScene->setupWinds(mDraw, 8, box, ~0u, 0, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(mDraw.getSlot(1288).mpValue, mDraw.getDefault(1289));
        EXPECT_EQ(mDraw.getSlot(1288).mWord, 0xFD9F6509u);
        mUnits.clear();
    }
}

TEST_F(SceneLookupTest, AWindLeavingBeforeTheNextSortIsNoLongerGatheredAndOneComingInItsPlaceIs) {
    add<uGrassWindDirection>();
    mpScene->update();
    const sScene::Box box{{-1, -1, -1, 0}, {1, 1, 1, 0}};
    cSceneWind* out[8] = {};
    ASSERT_EQ(mpScene->gatherWinds(8, box, out, ~0u, ~0u), 1u);
    mUnits.clear();
    EXPECT_EQ(mpScene->gatherWinds(8, box, out, ~0u, ~0u), 0u);
    // Registered at the left unit's place, before any sort.
    uGrassWindDirection* next = add<uGrassWindDirection>();
    ASSERT_EQ(mpScene->gatherWinds(8, box, out, ~0u, ~0u), 1u);
    EXPECT_EQ(out[0], static_cast<cSceneWind*>(next));
}
