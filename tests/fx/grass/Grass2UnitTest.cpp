// The painted-ground field unit: its defaults and point-map references, the
// fade and colour blocks of its move, the online cache filled over frames,
// and the cells a draw collects (distance, fade, share of blades, bounds).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fx/grass/rGrass2Setting.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass2.h"
#include "grass_fixture/Grass2Fixture.h"
#include "render/support/DrawContextFixture.h"

namespace {

struct Grass2UnitDelete {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Grass2Owned = std::unique_ptr<T, Grass2UnitDelete>;

// Straight down on the field's corner from 1,000 above; the projection
// keeps every box of the tests inside the frustum.
const f32 GRASS2_VIEW[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1000, 1};
const f32 GRASS2_PROJECTION[16] = {1e-6f, 0, 0, 0, 0, 1e-6f, 0, 0, 0, 0, 1e-6f, 0, 0, 0, 0.5f, 1};

class Grass2UnitTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        mpSystem.reset(kxNew<sGrass>());
        mpSystem->mFirstFrame = false;
        mpUnit.reset(kxNew<uGrass2>());
        mpUnit->setBeFlag(cUnit::BE_ALIVE);
        mDraw.setCamera(GRASS2_VIEW, GRASS2_PROJECTION, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    }
    void TearDown() override {
        mpUnit->mpGrass = nullptr;
        mpUnit.reset();
        for (rGrass2Setting*& setting : mField.mpSetting) setting = nullptr;
        mField.unload();
        mpSystem.reset();
        DrawContextTest::TearDown();
    }
    void showField(const nGrassFixture::Gr2& file) {
        const std::vector<uint8_t> bytes = nGrassFixture::writeGr2(file);
        ASSERT_TRUE(mField.loadBytes(bytes.data(), bytes.size()));
        mpUnit->mpGrass = &mField;
    }
    u32 collect() { return mpUnit->collectCells(mDraw, mItems, uGrass2::ITEM_MAX); }

    rGrass2 mField;
    Grass2Owned<sGrass> mpSystem;
    Grass2Owned<uGrass2> mpUnit;
    uGrass2::Item mItems[uGrass2::ITEM_MAX + 8];
};

TEST_F(Grass2UnitTest, DefaultsRegistrationAndPointMapReferences) {
    uGrass2& u = *mpUnit;
    EXPECT_EQ(u.getDrawMode(), 1u);
    EXPECT_FLOAT_EQ(u.mFadeParam[0], 40000.0f / 39000.0f + 0.5f);
    EXPECT_FLOAT_EQ(u.mFadeParam[1], -1.0f / 39000.0f);
    u.mTextureQuality = 9;
    EXPECT_EQ(u.getTextureQuality(), 4u);
    u.init();
    EXPECT_EQ(mpSystem->getGrassNum(), 1u);

    u.updateTargets();
    EXPECT_FALSE(u.mTargetsHeld) << "draw mode 1 takes no pass that reads the map";
    u.setDrawMode(0x104);
    u.postMove();
    EXPECT_TRUE(u.mTargetsHeld);
    EXPECT_NE(mpSystem->mpTarget, nullptr);
    u.mRenderMode |= uGrass2::RENDER_SCENE_SHADOW;
    u.updateTargets();
    EXPECT_FALSE(u.mTargetsHeld) << "the scene's shadow map replaces the point map";
    EXPECT_EQ(mpSystem->mpTarget, nullptr);
    u.mRenderMode = 9;
    u.updateTargets();
    u.setDrawMode(0);
    u.updateTargets();
    EXPECT_FALSE(u.mTargetsHeld);
    EXPECT_EQ(mpSystem->mpTarget, nullptr);
}

TEST_F(Grass2UnitTest, TheMoveFadesOverTheSystemsDistancesAndBlendsTheSettingColours) {
    uGrass2& u = *mpUnit;
    mpSystem->mForcedFade = true;
    mpSystem->mFadeBeginDistance = 100.0f;
    mpSystem->mFadeEndDistance = 300.0f;
    u.move();
    EXPECT_EQ(u.mFadeRange[0], 100.0f);
    EXPECT_EQ(u.mFadeRange[1], 300.0f);
    u.mForcedFade = true;
    u.move();
    EXPECT_EQ(u.mFadeRange[0], 1000.0f) << "the unit's own distances win when it forces them";

    rGrass2Setting setting;
    setting.mSettingList[2].mRatio = 1.0f;
    setting.mSettingList[2].mBaseColor = {0.5f, 0.25f, 0.0f, 1.0f};
    setting.mSettingList[2].mColorRange = {0.25f, 0.5f, 0.5f, 0.0f};
    setting.mSettingList[2].mColorOne = {1, 2, 3, 4};
    showField(nGrassFixture::paintedGround({}));
    mField.mpSetting[1] = &setting;
    u.mpGrass = nullptr;
    u.setGrass(&mField);
    ASSERT_EQ(u.getSettingBlock(0, 2), nullptr) << "channel 0 has no settings";
    const u32* block = u.getSettingBlock(1, 2);
    ASSERT_NE(block, nullptr);
    struct Case {
        KxVector4 tweak;
        f32 low[3], high[3];
    };
    for (const Case& c : {Case{{1, 1, 1, 1}, {0.5f, 0.25f, 0.0f}, {0.75f, 0.75f, 0.5f}},
                          Case{{0.1f, 0.2f, 0.3f, 0.0f}, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}}}) {
        u.mColorTweak = c.tweak;
        u.move();
        const KxColor one{1, 2, 3, 4};
        EXPECT_EQ(block[3], one.toWord());
        for (u32 i = 0; i < 3; ++i) {
            f32 low, span;
            std::memcpy(&low, &block[4 + i], 4);
            std::memcpy(&span, &block[8 + i], 4);
            EXPECT_FLOAT_EQ(low, c.low[i]) << i;
            EXPECT_NEAR(low + span, c.high[i], 1e-6f) << i;
        }
    }
    mField.mpSetting[1] = nullptr;
    u.setGrass(nullptr);
}

TEST_F(Grass2UnitTest, AnOnlineClusterFillsItsCacheOverFramesAndDrawsFromTheFourthCollection) {
    nGrassFixture::Gr2PaintShape shape;
    shape.online = true;
    showField(nGrassFixture::paintedGround(shape));
    uGrass2& u = *mpUnit;
    mpSystem->mFirstFrame = true;
    EXPECT_EQ(collect(), 0u) << "nothing in the system's first frame";
    u.move();
    mpSystem->mFirstFrame = false;
    EXPECT_EQ(collect(), 0u) << "bound, not generated";
    uGrass2::CacheEntry& entry = u.getCache().mEntries[uGrass2::CACHE_SLOTS - 1];
    ASSERT_EQ(entry.mpCluster, mField.getCluster(0)) << "the least recent slot is bound first";
    u32 frames = 0;
    while (!entry.mBlades.mDone && frames < 50) {
        u.move();
        ++frames;
    }
    EXPECT_EQ(frames, 20u) << "2,000 attempts at 100 a frame";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(collect(), 0u) << "delay " << i;
    const u32 items = collect();
    EXPECT_GT(items, 0u);
    for (u32 i = 0; i < items; ++i) {
        EXPECT_EQ(mItems[i].mpVertexBuffer, entry.mBlades.mpVertexBuffer);
        EXPECT_GE(mItems[i].mSortKey, 16u);
    }
}

TEST_F(Grass2UnitTest, CellsFollowDistanceFadeAndTheShareOfBlades) {
    showField(nGrassFixture::paintedGround({}));
    uGrass2& u = *mpUnit;
    const rGrass2::Cluster& cluster = *mField.getCluster(0);
    const KxVector4 eye = mDraw.getCameraPosition();
    ASSERT_EQ(eye.y, 1000.0f);
    u.mCacheBeginDistance = u.boxDistance(cluster.mMin, cluster.mMax, eye);
    EXPECT_EQ(collect(), 0u) << "at exactly the cache distance the cluster is skipped";
    u.mCacheBeginDistance = 400000.0f;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(collect(), 0u) << "a loaded cache waits its delay too";
    const u32 all = collect();
    ASSERT_GT(all, 0u);

    // A cell at the fade begin takes the curve at 1.
    const rGrass2::Cell& first = *mItems[0].mpCell;
    u.mFadeBeginDistance = u.boxDistance(first.mMin, first.mMax, eye);
    u.mFadeEndDistance = u.mFadeBeginDistance + 100000.0f;
    u.mForcedFade = true;
    u.move();
    ASSERT_EQ(collect(), all);
    EXPECT_FLOAT_EQ(mItems[0].mFraction, 1.0f);

    mpSystem->mForcedVisiblePercent = true;
    mpSystem->mVisiblePercent = 0.25f;
    u.mVisiblePercent = 0.75f;
    collect();
    EXPECT_FLOAT_EQ(mItems[0].mFraction, 0.25f) << "popping thins with the system's share";
    u.mPopping = false;
    collect();
    EXPECT_FLOAT_EQ(mItems[0].mFraction, 0.75f) << "without popping the unit's own share";

    // Beyond the fade end nothing is drawn.
    u.mFadeBeginDistance = 0.0f;
    u.mFadeEndDistance = 10.0f;
    u.move();
    EXPECT_EQ(collect(), 0u);
}

TEST_F(Grass2UnitTest, AFieldOfManyCellsFillsAtMostTheList) {
    nGrassFixture::Gr2PaintShape shape;
    shape.columns = 7;
    showField(nGrassFixture::paintedGround(shape));
    for (int i = 0; i < 3; ++i) collect();
    EXPECT_EQ(collect(), uGrass2::ITEM_MAX);
    EXPECT_EQ(mpUnit->collectCells(mDraw, mItems, 10), 10u);
}

}  // namespace
