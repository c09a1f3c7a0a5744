// What every shadow unit shares: its map size, the filter it reports, the
// blur kernel of variance maps and the static-caster cache's schedule.
#include <gtest/gtest.h>

#include <optional>

#include "fx/shadow/ShadowTestUnit.h"

namespace {

class ShadowUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        mUnit->setBeFlag(cUnit::BE_ALIVE);
        mUnit->ShadowMapCacheEnable = true;
        mUnit->mManagedType = uShadow::MANAGED_NONE;
    }
    std::optional<uTestSpotShadow> mUnit{std::in_place, KxSphere{}};
};

TEST_F(ShadowUnitTest, MapSizesRoundUpAndTheFilterIsOnlyForDepthMaps) {
    const struct {
        u32 written, stored;
    } sizes[] = {{500, 512}, {512, 512}, {1, 32}, {0xFFFFFFFFu, 0}};
    for (const auto& size : sizes) {
        mUnit->setMapSize(size.written);
        EXPECT_EQ(mUnit->getMapSize(), size.stored) << size.written;
    }
    EXPECT_EQ(mUnit->getPCFType(), 1u);
    mUnit->mShadowMapType = 1;
    EXPECT_EQ(mUnit->getPCFType(), 0u);
    mUnit->setPCFType(3);
    mUnit->mShadowMapType = 0;
    EXPECT_EQ(mUnit->getPCFType(), 3u);
}

TEST_F(ShadowUnitTest, BlurKernelsOfEveryType) {
    const struct {
        u32 type;
        f32 dispersion;
        u32 count;
        f32 weights[5];
    } kernels[] = {
        {0, 1.0f, 5, {0.0544887f, 0.2442013f, 0.4026199f, 0.2442013f, 0.0544887f}},
        {0, 0.0f, 5, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
        {4, 1.0f, 3, {0.4f, 0.2f, 0.4f}},
        {5, 1.0f, 5, {2.0f / 9, 2.0f / 9, 1.0f / 9, 2.0f / 9, 2.0f / 9}},
        {9, 1.0f, 1, {0.0f}},
    };
    for (const auto& kernel : kernels) {
        mUnit->setVSMBlurType(kernel.type);
        mUnit->setDispersion(kernel.dispersion);
        ASSERT_EQ(mUnit->getBlurWeightCount(), kernel.count) << kernel.type;
        for (u32 i = 0; i < kernel.count; ++i) {
            EXPECT_NEAR(mUnit->getBlurWeights()[i], kernel.weights[i], 1e-6f) << kernel.type << " " << i;
        }
    }
    mUnit->setVSMBlurType(3);
    mUnit->setDispersion(2.0f);
    f32 sum = 0.0f;
    for (u32 i = 0; i < mUnit->getBlurWeightCount(); ++i) sum += mUnit->getBlurWeights()[i];
    EXPECT_EQ(mUnit->getBlurWeightCount(), 11u);
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

TEST_F(ShadowUnitTest, TheCacheIsValidOnTheSecondUnchangedUpdate) {
    mUnit->updateCacheState();
    EXPECT_FALSE(mUnit->isCacheValid());
    mUnit->updateCacheState();
    EXPECT_TRUE(mUnit->isCacheValid());
    // A changed parameter drops it; two quiet updates bring it back.
    mUnit->mAlphaThreshold = 0.5f;
    mUnit->updateCacheState();
    EXPECT_FALSE(mUnit->isCacheValid());
    mUnit->updateCacheState();
    EXPECT_TRUE(mUnit->isCacheValid());
    // Scheduled in 3: still valid for two updates, dropped at the third.
    mUnit->scheduleCacheRefresh(3);
    for (u32 update = 1; update <= 3; ++update) {
        mUnit->updateCacheState();
        EXPECT_EQ(mUnit->isCacheValid(), update < 3) << update;
    }
    mUnit->scheduleCacheRefresh(0);
    EXPECT_FALSE(mUnit->isCacheValid());
    mUnit->setShown(false);
    mUnit->updateCacheState();
    mUnit->updateCacheState();
    EXPECT_FALSE(mUnit->isCacheValid()) << "a hidden shadow draws no cache";
}

// A directional shadow that counts the maps it makes.
class uCountingCascadeShadow : public uTestSpotShadow {
public:
    uCountingCascadeShadow() : uTestSpotShadow(KxSphere{}, KIND_LIGHT_SPACE) {}
    void createResources() override { ++mMade; }
    u32 mMade = 0;
};

TEST(ShadowCascadeTest, TheCascadeSwitchesRemakeTheMapsOnlyWhenTheyChange) {
    uCountingCascadeShadow shadow;
    EXPECT_FALSE(shadow.getCascadeEnable());
    EXPECT_EQ(shadow.getCascadeMode(), 0u);
    EXPECT_EQ(shadow.mShadowViewSize.x, 1000.0f);
    EXPECT_EQ(shadow.mShadowViewSize.y, 1000.0f);
    shadow.setCascadeEnable(false);
    shadow.setCascadeMode(0);
    EXPECT_EQ(shadow.mMade, 0u) << "unchanged values keep the maps";
    shadow.setCascadeEnable(true);
    EXPECT_EQ(shadow.mMade, 1u);
    EXPECT_TRUE(shadow.getCascadeEnable());
    shadow.setCascadeMode(2);
    shadow.setCascadeMode(2);
    EXPECT_EQ(shadow.mMade, 2u);
    EXPECT_EQ(shadow.getCascadeMode(), 2u);
}

}  // namespace
