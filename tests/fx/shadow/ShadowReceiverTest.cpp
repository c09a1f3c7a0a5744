// What every shadow unit gives its receivers and its casters: the light it
// is mapped to, the common part of the shadow block, the light-pass record,
// options and map, the scene-pass slots; the caster rasterizer keys and
// branch filters; the key it holds and the resources its switches make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "core/property/KxPropertyList.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/ShadowReceiverSlots.h"
#include "fx/shadow/cShadowPriorityState.h"
#include "fx/shadow/uShadow.h"
#include "fx/support/SceneLookupFixture.h"
#include "render/objects/DrawScene.h"

namespace {

class uReceiverTestShadow : public uShadow {
    KX_DECLARE_CLASS(uReceiverTestShadow)

public:
    u32 getKind() const override { return KIND_SPOT; }
    void createResources() override {
        if (mInitialised && !mStandBy) ++mCreated;
    }
    bool getRangeOBB(KxOBB& box) const override {
        box = mRange;
        return true;
    }
    void setRangeOBB(const KxOBB& box) override { mRange = box; }
    void getShaderOptions(u32 (&options)[8]) const override { std::memcpy(options, mOptions, sizeof(mOptions)); }

    u32 mCreated = 0;
    u32 mOptions[8] = {};
    KxOBB mRange{KxMatrix44::identity(), {10.0f, 20.0f, 40.0f, 0.0f}};
};

KX_DEFINE_CLASS(uReceiverTestShadow, uShadow, 0);

TEST(ShadowReceiverTest, OnlyAMappedShadowBelongsToItsTargetLight) {
    uReceiverTestShadow shadow, light, other;
    shadow.mpTargetLight.set(&light);
    EXPECT_FALSE(shadow.isMappedToLight(&light)) << "not mapped";
    shadow.mMappedToLight = true;
    EXPECT_TRUE(shadow.isMappedToLight(&light));
    EXPECT_FALSE(shadow.isMappedToLight(&other));
    EXPECT_FALSE(shadow.isMappedToLight(nullptr));
}

TEST(ShadowReceiverTest, ASpotOrPointShadowFollowsALiveLightOfItsClassAndItsRangeBox) {
    uReceiverTestShadow shadow;
    uSpotLight spot;
    uPointLight point;
    spot.setBeFlag(cUnit::BE_ALIVE);
    point.setBeFlag(cUnit::BE_ALIVE);
    shadow.mpTargetLight.set(&spot);
    EXPECT_EQ(shadow.followedLight(uSpotLight::DTI), nullptr) << "following is off";
    shadow.mTargetLightEnable = true;
    EXPECT_EQ(shadow.followedLight(uSpotLight::DTI), &spot);
    EXPECT_EQ(shadow.followedLight(uPointLight::DTI), nullptr) << "another class";

    spot.mRangeOBB.extent = {7.0f, 8.0f, 9.0f, 0.0f};
    shadow.LimitRangeEnable = true;
    shadow.copyRangeFromLight(spot);
    EXPECT_FALSE(shadow.LimitRangeEnable) << "the light limits nothing";
    spot.setLimitRangeEnable(true);
    shadow.copyRangeFromLight(spot);
    EXPECT_TRUE(shadow.LimitRangeEnable);
    EXPECT_EQ(shadow.mRange.extent.z, 9.0f);

    spot.setBeFlag(cUnit::BE_GONE);
    EXPECT_EQ(shadow.followedLight(uSpotLight::DTI), nullptr);
    EXPECT_EQ(shadow.mpTargetLight.get(), nullptr) << "a dead target is dropped";
}

TEST(ShadowReceiverTest, TheCommonBlockPartByMapType) {
    uReceiverTestShadow shadow;
    f32 block[uShadow::SHADOW_BLOCK_WORDS] = {};
    shadow.fillShadowConstants(block);
    for (u32 i = 68; i < 72; ++i) EXPECT_EQ(block[i], 1.0f) << "a depth map without a map";
    EXPECT_FLOAT_EQ(block[84], 1.0f / 0.35f);
    EXPECT_EQ(block[85], 1024.0f);
    EXPECT_EQ(block[72], 0.0f) << "no range rows without LimitRangeEnable";

    shadow.LimitRangeEnable = true;
    shadow.mRange.coord.m[3][0] = 100.0f;
    shadow.mBorderGradation = 0.0f;
    shadow.fillShadowConstants(block);
    // x row: (1/10, 0, 0, -100/10); z row scaled by 1/40.
    EXPECT_FLOAT_EQ(block[72], 0.1f);
    EXPECT_FLOAT_EQ(block[75], -10.0f);
    EXPECT_FLOAT_EQ(block[82], 1.0f / 40.0f);
    EXPECT_TRUE(std::isfinite(block[84])) << "a gradation of 0 from a document";

    f32 variance[uShadow::SHADOW_BLOCK_WORDS] = {};
    shadow.mShadowMapType = 1;
    shadow.fillShadowConstants(variance);
    EXPECT_EQ(variance[68], 0.0f) << "no size for variance maps";
    EXPECT_FLOAT_EQ(variance[87], 0.0001f);
    EXPECT_FLOAT_EQ(variance[88], 4.0f);
}

TEST(ShadowCasterTest, RasterizerKeysAndCasterFilters) {
    uReceiverTestShadow shadow;
    for (u32 cull = 0; cull < uShadow::RASTER_NUM; ++cull) {
        const nDraw::RasterizerKey& key = shadow.getRasterizerKey(cull);
        EXPECT_EQ(key.mFlags, 0x101u | cull << 3) << "solid, scissor, cull " << cull;
        EXPECT_EQ(key.mDepthBias, 0);
    }
    shadow.setSlopeScaledDepthBias(1.5f);
    shadow.setDClipEnable(true);
    EXPECT_EQ(shadow.getRasterizerKey(2).mFlags, 0x191u);
    EXPECT_EQ(shadow.getRasterizerKey(2).mDepthBias, 0x3000);
    EXPECT_EQ(shadow.getRasterizerKey(2).mSlopeScaledDepthBias, 1.5f);

    EXPECT_EQ(shadow.getCasterPassBit(), 8u);
    shadow.mShadowGroup = 1;
    EXPECT_EQ(shadow.getCasterPassBit(), 0x200u);
    // Mask in the low half, value in the high half.
    EXPECT_EQ(uShadow::casterFilterOf(8, 1), 0x2008u | 0x2008u << 16) << "static casters";
    EXPECT_EQ(uShadow::casterFilterOf(8, 2), 0x2008u | 8u << 16) << "dynamic casters";
    EXPECT_EQ(uShadow::casterFilterOf(8, 0), 0u) << "all casters";
}

TEST(ShadowLifecycleTest, KeysFromTheSystemAndResourcesByTheSwitches) {
    std::optional<sShadow> shadows;
    shadows.emplace(64u);
    std::optional<uReceiverTestShadow> first, second;
    first.emplace();
    second.emplace();
    EXPECT_NE(first->getShadowKey(), 0u);
    EXPECT_NE(first->getShadowKey(), second->getShadowKey());
    const u64 key = first->getShadowKey();
    first->requestDelete();
    EXPECT_EQ(first->getShadowKey(), 0u);
    EXPECT_EQ(shadows->registerKey(key), key) << "given back";

    // Standing by at creation: init makes nothing, leaving stand-by does.
    second->setStandBy(true);
    second->init();
    EXPECT_EQ(second->mCreated, 0u);
    second->setStandBy(false);
    EXPECT_EQ(second->mCreated, 1u);
    second->setManagedType(uShadow::MANAGED_SLOT);
    second->setManagedType(uShadow::MANAGED_SLOT);
    EXPECT_EQ(second->mCreated, 2u) << "only a change recreates";
    first.reset();
    second.reset();
}

TEST(ShadowLifecycleTest, DocumentsCannotWriteTheMapOrTheViewportState) {
    uReceiverTestShadow shadow;
    KxPropertyList list;
    shadow.buildPropertyList(list);
    for (const char* name : {"mpDepthMap", "mDrawEnable", "mShadowAttn"}) {
        const KxProperty* property = list.findByName(name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_NE(property->mAttr & KX_PROP_READONLY, 0u) << name;
        EXPECT_NE(property->mAttr & KX_PROP_TRANSIENT, 0u) << name;
    }
    list.findByName("mMapSize")->setU32(500);
    EXPECT_EQ(shadow.getMapSize(), 512u);
    EXPECT_NE(list.findByName("ShadowMapCacheEnable"), nullptr) << "a spot kind";
    EXPECT_EQ(list.findByName("mDeferredShadow"), nullptr) << "directional kinds only";
}

class ShadowPassTest : public SceneLookupTest {};

TEST_F(ShadowPassTest, TheLightPassGetsTheRecordOptionsBlockAndMap) {
    uReceiverTestShadow* shadow = add<uReceiverTestShadow>();
    shadow->mOptions[0] = nShadowReceiverSlots::RANGE_LIMITED;
    shadow->LimitRangeEnable = true;
    shadow->applyToLightPass(mDraw, false, true);
    const std::vector<f32> record = block(nShadowReceiverSlots::LIGHT_RECORD, 2);
    u32 words[2];
    std::memcpy(words, record.data(), sizeof(words));
    EXPECT_EQ(words[0], u32(uShadow::KIND_SPOT));
    EXPECT_EQ(words[1], 1u) << "no cascades";
    const std::vector<f32> shadowBlock = block(nShadowReceiverSlots::LIGHT_BLOCK, uShadow::SHADOW_BLOCK_WORDS);
    EXPECT_EQ(shadowBlock[85], 1024.0f);
    EXPECT_EQ(shadowBlock[0], 0.0f) << "the kind's part starts at zero";
    EXPECT_EQ(mDraw.getSlot(nShadowReceiverSlots::LIGHT_TEXTURE).mpValue, nullptr) << "no map";

    // The scene pass: slots past 3 are refused, clearing restores defaults.
    const u32 before = mDraw.getStateLogLength();
    shadow->applyToScenePass(mDraw, 4);
    EXPECT_EQ(mDraw.getStateLogLength(), before);
    shadow->applyToScenePass(mDraw, 2);
    const u32 range = nShadowReceiverSlots::sceneHandle(2, nShadowReceiverSlots::SCENE_RANGE);
    EXPECT_EQ(mDraw.getSlot(range).mpValue, mDraw.getDefault(nShadowReceiverSlots::RANGE_LIMITED));
    shadow->clearScenePassSlot(mDraw, 2);
    EXPECT_EQ(mDraw.getSlot(range).mpValue, mDraw.getDefault(range));
}

TEST_F(ShadowPassTest, AQueryIsDrawnOnlyForAShadowInViewWithTheCameraOutside) {
    uReceiverTestShadow* shadow = add<uReceiverTestShadow>();
    cShadowPriorityState state;
    ASSERT_NE(state.mpQuery, nullptr);
    nDraw::Scene* targets = nDraw::allocate<nDraw::Scene>();
    mDraw.setScene(targets);
    const struct {
        u32 visible, nearPlane;
        bool drawn;
    } cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}, {3, 2, true}};
    for (const auto& c : cases) {
        state.mVisibleHistory = c.visible;
        state.mIntersectNearPlaneHistory = c.nearPlane;
        const u32 before = mDraw.getItemCount();
        state.drawOcclusionQuery(mDraw, *shadow);
        // Begin, the cube and end.
        EXPECT_EQ(mDraw.getItemCount() >= before + 2, c.drawn) << c.visible << " " << c.nearPlane;
    }
    mDraw.setScene(nullptr);
    const u32 before = mDraw.getItemCount();
    state.drawOcclusionQuery(mDraw, *shadow);
    EXPECT_EQ(mDraw.getItemCount(), before) << "no scene";

    // The system draws only managed, queried kinds in the branch of pass bit 1.
    sShadow system;
    system.mManagementEnable = true;
    mDraw.setPassMask(1);
    system.drawOcclusionQuery(mDraw, shadow);
    system.drawOcclusionQuery(mDraw, nullptr);
    EXPECT_EQ(mDraw.getItemCount(), before) << "the unit has no node";
    targets->release();
}

}  // namespace
