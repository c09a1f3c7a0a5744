// What the shadow passes record into a draw context on the headless device:
// which branches a kind opens, when a map is blurred and its mips drawn,
// the caster options and filters, the view key around cascades, and which
// finishing passes run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/shadow/uLightSpaceShadow.h"
#include "fx/shadow/uPointShadow.h"
#include "fx/shadow/uSpotShadow.h"
#include "render/objects/DrawScene.h"
#include "render/support/DrawContextFixture.h"

namespace {

// What a kind sees of the context while its passes run.
template <class Kind>
class uRecordingProbeShadow : public Kind {
public:
    struct Pass {
        u32 mBiasWord;
        u32 mModeFilter;
        cDraw::Rect mViewport;
    };
    void setCasterConstants(cDraw& draw) override {
        Kind::setCasterConstants(draw);
        mPasses.push_back({draw.getSlot(nShadowShader::kCasterBiasOption).mWord, draw.mModeFilter, {}});
    }
    void stableShadowHook(cDraw& draw, const void*) override { mPasses.back().mViewport = draw.getViewport(); }
    void setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const override {
        ++mReceiverWrites;
        Kind::setReceiverConstants(draw, block, clipFlag);
    }
    // The blur's source as the mip chain starts: what the blur read last.
    void buildMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp) override {
        mMipChains.push_back(static_cast<const nDraw::Texture*>(draw.getSlot(nShadowShader::kBlurSource).mpValue));
        Kind::buildMipChain(draw, map, temp);
    }
    std::vector<Pass> mPasses;
    std::vector<const nDraw::Texture*> mMipChains;
    mutable u32 mReceiverWrites = 0;
};

class ShadowPassRecordingTest : public DrawContextTest {
protected:
    template <class Shadow>
    void prepare(Shadow& shadow, u32 size, u32 type) {
        shadow.mShadowMapType = type;
        shadow.setMapSize(size);
        shadow.mInitialised = true;
        shadow.createResources();
        ASSERT_NE(shadow.mpDepthMap, nullptr);
    }
    std::vector<std::string> branchNames(u32 first) const {
        std::vector<std::string> names;
        for (u32 i = first; i < mDraw.mBranchNum; ++i) names.emplace_back(mDraw.getBranch(i)->mpName);
        return names;
    }
    u32 lastBranchItems() const { return mDraw.getBranch(mDraw.mBranchNum - 1)->mItemCount; }
};

TEST_F(ShadowPassRecordingTest, ShadowsWithoutAMapOrPermissionRecordNothing) {
    uSpotShadow spot;
    spot.renderShadowMap(mDraw);
    uPointShadow point;
    prepare(point, 32, 1);
    point.mDrawEnable = false;
    point.renderShadowMap(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), 0u);
    EXPECT_EQ(mDraw.mBranchNum, 0u);
}

TEST_F(ShadowPassRecordingTest, OnlyVarianceMapsOutsideTheCacheBuildAreBlurredAndMipped) {
    const struct {
        u32 type, mode;
        bool blurred;
    } cases[] = {
        {0, uShadow::RENDER_ALL, false},
        {1, uShadow::RENDER_STATIC, false},
        {1, uShadow::RENDER_ALL, true},
        {1, uShadow::RENDER_DYNAMIC, true},
    };
    for (const auto& c : cases) {
        uRecordingProbeShadow<uSpotShadow> spot;
        prepare(spot, 32, c.type);
        uShadow::RenderRecord record;
        record.mpColour = spot.mpDepthMap;
        record.mpDepth = spot.mpDepthStencilMap;
        record.mViewport = cDraw::Rect{0, 0, 32, 32};
        record.mClear = true;
        record.mRenderMode = c.mode;
        spot.renderCasters(mDraw, record, true);
        ASSERT_EQ(spot.mMipChains.size(), c.blurred ? 1u : 0u) << c.type << " " << c.mode;
        if (!c.blurred) continue;
        // The second blur half read the temp texture back into the map.
        EXPECT_EQ(spot.mMipChains[0], spot.getTempTexture());
    }
}

TEST_F(ShadowPassRecordingTest, TheMipChainOfA512MapDrawsLevelsOneToSix) {
    for (bool throughTemp : {false, true}) {
        uSpotShadow spot;
        prepare(spot, 512, 1);
        ASSERT_EQ(spot.mpDepthMap->getLevelCount(), 7u);
        mDraw.pushState(true);
        spot.downsampleMipChain(mDraw, spot.mpDepthMap, throughTemp ? spot.getTempTexture() : nullptr,
                                nShadowShader::kMipDownsampleFilter);
        // The last level drawn is 8 texels wide and reads level 5.
        EXPECT_EQ(mDraw.getViewport(), (cDraw::Rect{0, 0, 8, 8})) << throughTemp;
        const f32* level = static_cast<const f32*>(mDraw.getSlot(nShadowShader::kMipLevelBlock).mpValue);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(*level, 5.0f);
        mDraw.popState(true);
    }
    uSpotShadow depth;
    prepare(depth, 512, 0);
    mDraw.pushState(true);
    const void* untouched = mDraw.getSlot(nShadowShader::kMipLevelBlock).mpValue;
    depth.downsampleMipChain(mDraw, depth.mpDepthMap, nullptr, nShadowShader::kMipDownsampleFilter);
    EXPECT_EQ(mDraw.getSlot(nShadowShader::kMipLevelBlock).mpValue, untouched) << "one level, no pass";
    mDraw.popState(true);
}

TEST_F(ShadowPassRecordingTest, TheDepthBiasSelectsTheCasterOption) {
    for (f32 bias : {0.0f, 0.5f}) {
        uRecordingProbeShadow<uSpotShadow> spot;
        prepare(spot, 32, 0);
        spot.mShadowDepthBias = bias;
        spot.renderShadowMap(mDraw);
        ASSERT_EQ(spot.mPasses.size(), 1u);
        const u32 value = bias > 0.0f ? nShadowShader::kCasterBiasOn : nShadowShader::kCasterBiasOff;
        EXPECT_EQ(spot.mPasses[0].mBiasWord, boundTo(nShadowShader::kCasterBiasOption, value)) << bias;
    }
}

TEST_F(ShadowPassRecordingTest, TheSpotCacheDrawsStaticCastersOnlyWhileInvalidThenCopiesAndAddsDynamicOnes) {
    uRecordingProbeShadow<uSpotShadow> spot;
    spot.ShadowMapCacheEnable = true;
    prepare(spot, 32, 0);
    ASSERT_NE(spot.mpDepthMapCache, nullptr);
    spot.renderShadowMap(mDraw);
    EXPECT_EQ(branchNames(0), (std::vector<std::string>{"ShadowCast", "CopyShadowMapCache", "ShadowCast"}));
    ASSERT_EQ(spot.mPasses.size(), 2u);
    EXPECT_EQ(spot.mPasses[0].mModeFilter, 0x2008u << 16 | 0x2008u) << "static casters";
    EXPECT_EQ(spot.mPasses[1].mModeFilter, 0x0008u << 16 | 0x2008u) << "dynamic casters";
    EXPECT_EQ(mDraw.mModeFilter, 0u) << "the filter ends with the branch";

    spot.mCacheValid = true;
    const u32 first = mDraw.mBranchNum;
    spot.mShadowGroup = 1;
    spot.renderShadowMap(mDraw);
    EXPECT_EQ(branchNames(first), (std::vector<std::string>{"CopyShadowMapCache", "ShadowCast"}));
    EXPECT_EQ(spot.mPasses.back().mModeFilter, 0x0200u << 16 | 0x2200u);
}

TEST_F(ShadowPassRecordingTest, APointAtlasRendersSixInnerFacesFillsMarginsAndBlursVarianceOnly) {
    for (u32 type : {1u, 0u}) {
        uRecordingProbeShadow<uPointShadow> point;
        prepare(point, 32, type);
        EXPECT_EQ(point.mpDepthMap->getWidth(), 96u);
        EXPECT_EQ(point.mpDepthMap->getHeight(), 64u);
        const u32 first = mDraw.mBranchNum;
        point.renderShadowMap(mDraw);
        std::vector<std::string> expected(7, "ShadowCast");
        expected[0] = "ShadowClear";
        expected.push_back("ShadowFillMargin");
        if (type == 1) expected.push_back("ShadowCubeBlur");
        EXPECT_EQ(branchNames(first), expected) << type;
        ASSERT_EQ(point.mPasses.size(), 6u);
        for (u32 face = 0; face < 6; ++face) {
            EXPECT_EQ(point.mPasses[face].mViewport, uPointShadow::faceViewport(face, 32)) << face;
        }
    }
}

TEST_F(ShadowPassRecordingTest, CascadesRenderThreeTilesAndLeaveTheViewKeyAsItWas) {
    uRecordingProbeShadow<uLightSpaceShadow> shadow;
    prepare(shadow, 32, 0);
    EXPECT_EQ(shadow.mpDepthMap->getHeight(), 96u);
    KxMatrix44 view = KxMatrix44::identity(), projection;
    projection.setPerspectiveFovRH(1.0f, 1000.0f, 1.0471976f, 1.0f);
    mDraw.setCamera(*reinterpret_cast<const f32(*)[16]>(&view.m[0][0]),
                    *reinterpret_cast<const f32(*)[16]>(&projection.m[0][0]), cDraw::Rect{0, 0, 8, 8}, 100.0f);
    const u64 key = mDraw.getViewKey();
    shadow.mLightDir = KxVector3{0.0f, 0.8f, 0.6f, 0.0f};
    shadow.renderShadowMap(mDraw);
    EXPECT_EQ(mDraw.getViewKey(), key);
    ASSERT_EQ(shadow.mPasses.size(), 3u);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(shadow.mPasses[i].mViewport, (cDraw::Rect{0, s32(32 * i), 32, s32(32 * i + 32)}));

    shadow.setCascadeEnable(false);
    ASSERT_NE(shadow.mpDepthMap, nullptr);
    EXPECT_EQ(shadow.mpDepthMap->getHeight(), 32u);
}

TEST_F(ShadowPassRecordingTest, FinishingRunsTheDeferredResolveOnlyForDirectionalKindsAndNothingForMappedShadows) {
    nDraw::Scene* scene = nDraw::allocate<nDraw::Scene>();
    scene->mSceneFlags = 0x4 | 0x4000;
    uRecordingProbeShadow<uSpotShadow> spot;
    uRecordingProbeShadow<uLightSpaceShadow> sun;
    uRecordingProbeShadow<uSpotShadow> mapped;
    for (uShadow* shadow : std::initializer_list<uShadow*>{&spot, &sun, &mapped}) shadow->mDeferredShadow = true;
    mapped.mMappedToLight = true;
    mDraw.setScene(scene);
    spot.finishRendering(mDraw);
    mDraw.setScene(scene);
    sun.finishRendering(mDraw);
    mDraw.setScene(scene);
    mapped.finishRendering(mDraw);
    EXPECT_EQ(spot.mReceiverWrites, 1u) << "the receiver pass only";
    EXPECT_EQ(sun.mReceiverWrites, 2u) << "the resolve, then the receiver pass";
    EXPECT_EQ(mapped.mReceiverWrites, 0u);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    mDraw.setScene(nullptr);
    scene->release();
}

}  // namespace

namespace {

TEST_F(ShadowPassRecordingTest, MapsBeyondTheDeviceLimitAreNotMadeAndTheShadowDrawsNothing) {
    uSpotShadow spot;
    uPointShadow point;
    uLightSpaceShadow sun;
    // A square map past the side limit, an atlas three faces wide past it,
    // and three cascades stacked past it.
    const struct {
        uShadow* shadow;
        u32 size;
    } cases[] = {{&spot, 16416}, {&point, 5472 + 32}, {&sun, 5472 + 32}};
    for (const auto& c : cases) {
        c.shadow->setMapSize(c.size);
        c.shadow->mInitialised = true;
        c.shadow->createResources();
        EXPECT_EQ(c.shadow->mpDepthMap, nullptr) << c.size;
        c.shadow->renderShadowMap(mDraw);
        c.shadow->applyToLightPass(mDraw, false, true);
        EXPECT_EQ(mDraw.getSlot(nShadowShader::kShadowTexture).mpValue, nullptr) << "the receivers get no texture";
    }
    EXPECT_EQ(mDraw.mBranchNum, 0u);
}

}  // namespace
