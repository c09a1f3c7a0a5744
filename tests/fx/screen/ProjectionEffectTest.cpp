// The projection effect: its setters and what they forward to the owned
// projection unit, the view position that follows the unit, and the particle
// view that only branches of pass-mask bit 0 render.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/screen/uProjectionEffect.h"
#include "fx/screen/uProjectionTexture.h"
#include "fx/support/EffectFileFixture.h"
#include "render/device/cDraw.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

using ProjectionEffectTest = EffectFileTest;

TEST(ProjectionEffect, SettersStoreAndForwardAndTheUnitIsBuiltFromTheCurrentValues) {
    uProjectionEffect effect;
    EXPECT_TRUE(effect.getDrawEffect());
    EXPECT_TRUE(effect.getDrawProjection());
    EXPECT_FALSE(effect.getCalcViewPos());
    effect.setViewDir({0, 3, 4, 7});
    EXPECT_EQ(effect.getViewDir().y, 0.6f);
    EXPECT_EQ(effect.getViewDir().z, 0.8f);
    EXPECT_EQ(effect.getViewDir().w, 0.0f);
    effect.setViewDir({0, 0, 0, 0});
    EXPECT_EQ(effect.getViewDir().x, 0.0f);
    EXPECT_EQ(effect.getViewDir().z, 0.0f) << "too short to normalise: kept";

    effect.setViewWidth(300);
    effect.setProjectionMode(0x101);
    effect.setFadeInEnd(50);
    effect.setViewDir({1, 0, 0, 0});
    EXPECT_EQ(effect.getProjectionMode(), 1u) << "a byte";
    EXPECT_EQ(effect.getProjection(), nullptr);
    effect.setProjectionTexture(true);
    uProjectionTexture* projection = effect.getProjection();
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->mWidth, 300.0f);
    EXPECT_EQ(projection->mProjectionMode, 1u);
    EXPECT_EQ(projection->mFadeInEnd, 50.0f);
    EXPECT_EQ(projection->mCameraDir.x, 1.0f);
    EXPECT_EQ(projection->getMoveLine(), u32(cUnit::MOVE_LINE_NONE)) << "only the effect draws it";
    effect.setViewFar(500);
    effect.setColor({0.5f, 0.25f, 1, 1});
    effect.setDrawPass(9);
    EXPECT_EQ(projection->mFar, 500.0f);
    EXPECT_EQ(projection->mColor.y, 0.25f);
    EXPECT_EQ(projection->mDrawPass, 9u);
    effect.setProjectionTexture(true);
    EXPECT_EQ(effect.getProjection(), projection) << "kept";

    // Following the unit: a set position is stored, not forwarded; the check-in computes it.
    effect.setCalcViewPos(true);
    effect.setViewDir({0, -1, 0, 0});
    effect.setViewOfs({1, 2, 3, 0});
    effect.setViewDirDist(10);
    effect.mPos = {100, 0, 0, 0};
    effect.setViewPos({7, 7, 7, 0});
    EXPECT_EQ(effect.getViewPos().x, 7.0f);
    EXPECT_NE(projection->mCameraPos.x, 7.0f);
    effect.checkParent();
    EXPECT_EQ(effect.getViewPos().x, 101.0f);
    EXPECT_EQ(effect.getViewPos().y, 12.0f);
    EXPECT_EQ(projection->mCameraPos.y, 12.0f);
    effect.setCalcViewPos(false);
    effect.setViewPos({7, 7, 7, 0});
    EXPECT_EQ(projection->mCameraPos.x, 7.0f);

    effect.setProjectionTexture(false);
    EXPECT_EQ(effect.getProjection(), nullptr);
    effect.setProjectionTexture(true);
    ASSERT_NE(effect.getProjection(), nullptr);
    EXPECT_EQ(effect.getProjection()->mFar, 500.0f) << "rebuilt from the current values";
}

TEST(ProjectionEffect, PropertiesFollowTheEffectsInTheirOrder) {
    uProjectionEffect effect;
    KxPropertyList list;
    effect.buildPropertyList(list);
    const char* names[] = {"mDrawEffect", "mDrawProjection", "mViewWidth", "mViewHeight", "mViewNear",
                           "mViewFar", "mCalcViewPos", "mViewDirDist", "mpRTTexture", "mViewPos",
                           "mViewDir", "mViewUpVec", "mViewOfs", "mProjectionTexture", "mDrawPass",
                           "mBlendMode", "mProjectionMode", "mColor", "mFov", "mAspectRatio",
                           "mUVWrap", "mFadeInEnd", "mFadeOutStart"};
    ASSERT_GE(list.count(), std::size(names));
    const u32 first = list.count() - u32(std::size(names));
    for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.get(s32(first + i))->mName, names[i]) << i;
}

TEST_F(ProjectionEffectTest, OnlyABranchOfPassMaskBitZeroRendersTheParticleView) {
    auto* effect = kxNew<uProjectionEffect>();
    cResource* target = mpManager->getResource(&rRenderTargetTexture::DTI, "tex\\target", 1);
    ASSERT_NE(target, nullptr);
    effect->setRTTexture(target);
    EXPECT_EQ(effect->getRTTexture(), target);
    effect->setProjectionTexture(true);
    EXPECT_EQ(effect->getProjection()->mpTexture, target) << "the view is what it projects";
    for (const u16 mask : {u16(8), u16(1)}) {
        SCOPED_TRACE(mask);
        render().applyDisplayChanges();
        render().beginFrame();
        std::vector<cDraw::SortItem> items(256);
        cDraw draw;
        draw.beginFrame(items.data(), u32(items.size()));
        draw.beginBranch(mask, "test");
        effect->draw(draw);
        draw.endBranch();
        // The particle view is a branch of its own inside the test's.
        u32 branches = 0;
        while (draw.getBranch(branches) != nullptr) ++branches;
        EXPECT_EQ(branches, mask == 1 ? 2u : 1u);
        render().endFrame();
    }
    kxDelete(effect);
    mpManager->release(target);
}

}  // namespace
