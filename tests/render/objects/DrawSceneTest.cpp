// The scene's targets, their sharing and the scene-target table.
#include "render/objects/DrawScene.h"

#include <gtest/gtest.h>

#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

namespace {

class DrawSceneTest : public HeadlessRender {
protected:
    nDraw::Scene* make(s32 hdr, s32 antiAlias, u32 flags, s32 count = 1, s32 formatMode = 0, s32 transparent = 0) {
        const nDraw::Scene::Param param{64, 32, hdr, antiAlias, 0, flags, 0.0f, 0xFF404040u, count, formatMode,
                                        transparent};
        return nDraw::allocate<nDraw::Scene>(param);
    }
};

}  // namespace

TEST_F(DrawSceneTest, DeferredLightingSwitchesMultisamplingOff) {
    ASSERT_NE(render().getAdapterCaps().mMultisampleRGBA8 & 0x4, 0) << "llvmpipe offers 4 samples";
    nDraw::Scene* multisampled = make(0, 2, 0);
    EXPECT_EQ(multisampled->mAntiAliasMode, 2);
    EXPECT_EQ(multisampled->mpRTMainTarget->getKind(), u32(nDraw::Texture::kKind2DMS));
    EXPECT_NE(multisampled->mpDepthTarget, multisampled->mpRTDepthTarget);
    multisampled->release();

    nDraw::Scene* deferred = make(0, 2, 0x4000);
    EXPECT_EQ(deferred->mAntiAliasMode, 0);
    EXPECT_EQ(deferred->mpRTMainTarget->getKind(), u32(nDraw::Texture::kKind2D));
    EXPECT_EQ(deferred->mpDepthTarget, deferred->mpRTDepthTarget) << "one depth texture";
    EXPECT_EQ(deferred->mpDepthTarget->RefCount, 2);
    EXPECT_NE(deferred->mpGBuffer, nullptr);
    EXPECT_EQ(deferred->mColorTargets[4][0], deferred->mpGBuffer);
    deferred->release();
    nDraw::Scene* outOfRange = make(0, 9, 0);
    EXPECT_EQ(outOfRange->mAntiAliasMode, 0);
    outOfRange->release();
}

TEST_F(DrawSceneTest, PostTargetSharesTheMainTargetOnlyWhenCompatible) {
    render().mSRGBEnable = false;
    nDraw::Scene* ldr = make(0, 0, 0);
    EXPECT_EQ(ldr->mpRTPostTarget->getHandle(), ldr->mpRTMainTarget->getHandle());
    nDraw::Scene* hdr = make(1, 0, 0);
    EXPECT_NE(hdr->mpRTPostTarget->getHandle(), hdr->mpRTMainTarget->getHandle()) << "encode modes differ";
    ldr->release();
    hdr->release();
    render().mSRGBEnable = true;
}

TEST_F(DrawSceneTest, TableBindsReductionAndTransparencyByFlags) {
    nDraw::Scene* plain = make(0, 0, 0);
    EXPECT_EQ(plain->mColorTargets[19][0], plain->mpRTMainTarget);
    EXPECT_EQ(plain->mDepthTargets[19], plain->mpRTDepthTarget);
    EXPECT_EQ(plain->mColorTargets[0][0], nullptr);
    EXPECT_EQ(plain->mResultTextures[24], plain->mpPostTarget);
    plain->release();
    nDraw::Scene* reduced = make(0, 0, 0x20);
    EXPECT_EQ(reduced->mColorTargets[19][0], reduced->mpMainTargetReduction);
    EXPECT_EQ(reduced->mDepthTargets[19], reduced->mpReductionDepth);
    EXPECT_EQ(reduced->mpMainTargetReduction->getWidth(), 32u);
    reduced->release();
    nDraw::Scene* full = make(0, 0, 0x6000, 2, 0, 2);
    ASSERT_NE(full->mpDepthTrans, nullptr);
    EXPECT_EQ(full->mDepthTargets[8], full->mpDepthTrans);
    EXPECT_EQ(full->mpGBufferTrans->getWidth(), 64u);
    EXPECT_NE(full->mpLightAccumulationTrans1, nullptr);
    full->release();
    nDraw::Scene* half = make(0, 0, 0x6000, 1, 0, 0);
    EXPECT_EQ(half->mpDepthTrans, nullptr);
    EXPECT_EQ(half->mDepthTargets[8], half->mpReductionDepth);
    EXPECT_EQ(half->mpGBufferTrans->getWidth(), 32u);
    half->release();
}

TEST_F(DrawSceneTest, LightAccumulationFormatFollowsModeCountAndCapabilities) {
    struct Case {
        u32 mSupport;
        s32 mCount, mHdr, mMode;
        u32 mFormat;
        s32 mModeAfter;
    };
    const Case cases[] = {
        {0x2, 2, 0, 2, 2, 2},  {0x8, 2, 0, 1, 38, 1}, {0x2, 2, 0, 1, 2, 1},   {0x4, 2, 2, 1, 6, 1},
        {0x0, 1, 0, 1, 7, 3},  {0x4, 2, 2, 0, 6, 0},  {0x4, 2, 1, 0, 7, 0},   {0xE, 3, 2, 1, 7, 1},
    };
    for (const Case& c : cases) {
        render().editAdapterCaps().mFormatSupport = c.mSupport;
        nDraw::Scene scene;
        scene.mLightAccumulationCount = c.mCount;
        scene.mHDRMode = c.mHdr;
        scene.mLightAccumulationFormatMode = c.mMode;
        EXPECT_EQ(scene.getLightAccumulationFormat().mFormat, c.mFormat) << c.mSupport << " " << c.mCount << " " << c.mMode;
        EXPECT_EQ(scene.mLightAccumulationFormatMode, c.mModeAfter);
    }
    render().editAdapterCaps().mFormatSupport = 0x2;
    nDraw::Scene* both = make(0, 0, 0x4000, 2, 2);
    EXPECT_EQ(both->mpLightAccumulation0->getFormat(), 2u);
    EXPECT_EQ(both->mpLightAccumulation1->getFormat(), 2u);
    both->release();
}
