// The shadow system's pools: map sizes and types as stored, the textures a
// slot and a cached map get, and the free stack of cached maps.
#include <gtest/gtest.h>

#include <optional>

#include "fx/shadow/sShadow.h"
#include "fx/shadow/sShadowResources.h"
#include "render/objects/DrawTexture.h"

namespace {

class ShadowPoolTest : public ::testing::Test {
protected:
    sShadow::ResourceGroup& spots() { return *mShadows->getResourceGroup(0); }
    sShadow::ResourceGroup& points() { return *mShadows->getResourceGroup(1); }

    std::optional<sShadow> mShadows{std::in_place};
};

TEST_F(ShadowPoolTest, MapSizesRoundUpToMultiplesOf32AndCacheViewCountsStayOneOrTwo) {
    const struct {
        u32 written, stored;
    } sizes[] = {{100, 128}, {1000, 1024}, {64, 64}, {0xFFFFFFF0u, 0}};
    for (const auto& size : sizes) {
        mShadows->setSpotShadowMapSize(size.written);
        EXPECT_EQ(mShadows->getSpotShadowMapSize(), size.stored) << size.written;
    }
    const struct {
        u32 written, stored;
    } views[] = {{0, 1}, {7, 2}, {2, 2}, {1, 1}};
    for (const auto& view : views) {
        mShadows->setCacheEnabledViewNum(view.written);
        EXPECT_EQ(mShadows->getCacheEnabledViewNum(), view.stored) << view.written;
    }
    mShadows->setResourceNum(40);
    EXPECT_EQ(mShadows->getResourceNum(), 16u);
}

TEST_F(ShadowPoolTest, AVarianceSquareMapHasItsMipChainAndItsCachedMapOneLevel) {
    mShadows->setSpotShadowMapType(1);
    mShadows->setSpotShadowMapSize(1024);
    mShadows->setShadowMapCacheEnable(true);
    mShadows->setResourceNum(1);
    const sShadow::Resource* slot = spots().getResource(0);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->mDepthMap, nullptr);
    EXPECT_EQ(slot->mDepthMap->getLevelCount(), 8u);
    EXPECT_EQ(slot->mDepthMap->getFormat(), 12u);
    EXPECT_NE(slot->mpTempMap, nullptr);
    const sShadow::ViewConsistentResource* cached = spots().getCached(0);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->mDepthMapCache, nullptr);
    EXPECT_EQ(cached->mDepthMapCache->getLevelCount(), 1u);
    EXPECT_EQ(cached->mDepthMapCache->getWidth(), 1024u);
}

TEST_F(ShadowPoolTest, APointGroupMakesAtlasesThreeFacesWideAndTwoHigh) {
    mShadows->setPointShadowMapSize(256);
    mShadows->setResourceNum(2);
    for (u32 slot = 0; slot < 2; ++slot) {
        const sShadow::Resource* resource = points().getResource(slot);
        ASSERT_NE(resource, nullptr);
        for (const nDraw::Texture* texture : {resource->mDepthMap, resource->mpTempMap, resource->mpDepthStencilMap}) {
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getWidth(), 768u);
            EXPECT_EQ(texture->getHeight(), 512u);
        }
    }
    EXPECT_EQ(points().getResource(2), nullptr);
}

TEST_F(ShadowPoolTest, SizesAndTypesWithoutAUseMakeNoTextures) {
    mShadows->setResourceNum(1);
    mShadows->setPointShadowMapType(5);
    EXPECT_EQ(points().getResource(0), nullptr);
    mShadows->setSpotShadowMapSize(0);
    EXPECT_EQ(spots().getResource(0), nullptr);
    // An atlas beyond the device's sides gets no colour textures.
    mShadows->setPointShadowMapType(0);
    mShadows->setPointShadowMapSize(8192);
    ASSERT_NE(points().getResource(0), nullptr);
    EXPECT_EQ(points().getResource(0)->mDepthMap, nullptr);
}

TEST_F(ShadowPoolTest, CachedMapsAreAllFreeAfterBuildAndComeBackOnlyOnceLent) {
    mShadows->setShadowMapCacheEnable(true);
    mShadows->setCacheEnabledViewNum(2);
    mShadows->setResourceNum(3);
    EXPECT_EQ(spots().getFreeCount(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        ASSERT_NE(spots().getCached(i), nullptr) << i;
        EXPECT_EQ(spots().getCached(i)->mIndex, i);
        EXPECT_EQ(spots().getFreeEntry(i), i);
    }
    EXPECT_EQ(spots().getCached(6), nullptr);

    sShadow::ViewConsistentResource* lent = spots().borrow();
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->mIndex, 5u);
    EXPECT_TRUE(lent->mInUse);
    EXPECT_EQ(spots().getFreeCount(), 5u);
    spots().giveBack(spots().getCached(0));  // not lent
    EXPECT_EQ(spots().getFreeCount(), 5u);
    spots().giveBack(lent);
    spots().giveBack(lent);  // twice
    EXPECT_EQ(spots().getFreeCount(), 6u);
    EXPECT_FALSE(lent->mInUse);

    mShadows->setResourceNum(16);
    EXPECT_EQ(spots().getFreeCount(), 32u);
    mShadows->setResourceNum(0);
    EXPECT_TRUE(spots().isBuilt());
    EXPECT_EQ(spots().getFreeCount(), 0u);
    EXPECT_EQ(spots().getCached(0), nullptr);
}

TEST_F(ShadowPoolTest, NewTexturesAreAcknowledgedOnceByTheFirstUpdate) {
    mShadows->setResourceNum(1);
    ASSERT_NE(spots().getResource(0), nullptr);
    EXPECT_TRUE(spots().hasRecreatedTextures());
    mShadows->update();
    EXPECT_FALSE(spots().hasRecreatedTextures());
    EXPECT_FALSE(points().hasRecreatedTextures());
}

}  // namespace
