// The grass field unit: shader modes and the point-map reference they hold,
// fade constants and wind refresh in the move, the visibility walk and the
// blades drawn per cluster, and a cluster's run cut into batches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fx/environment/uWind.h"
#include "render/objects/DrawInputLayout.h"
#include "render/texture/rTexture.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass.h"
#include "grass_fixture/GrassFixture.h"
#include "render/support/DrawContextFixture.h"

namespace {

struct GrassUnitDelete {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using UnitOwned = std::unique_ptr<T, GrassUnitDelete>;

class GrassUnitTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        mpSystem.reset(kxNew<sGrass>());
        mpUnit.reset(kxNew<uGrass>());
    }
    void TearDown() override {
        mpUnit.reset();
        mpSystem.reset();
        mField.unload();
        HeadlessRender::TearDown();
    }
    // A resource of the generated field; the unit holds no reference to it.
    void showField(const nGrassFixture::GrsFieldShape& shape) {
        const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(nGrassFixture::generatedField(shape));
        ASSERT_TRUE(mField.loadBytes(bytes.data(), bytes.size()));
        mpUnit->mpGrass = &mField;
    }
    void TearDownField() { mpUnit->mpGrass = nullptr; }

    rGrass mField;
    UnitOwned<sGrass> mpSystem;
    UnitOwned<uGrass> mpUnit;
};

TEST_F(GrassUnitTest, ShaderModesSetTheirFlagsAndThePointMapFollowsAtTheNextPass) {
    uGrass& u = *mpUnit;
    EXPECT_EQ(mpSystem->getGrassNum(), 1u);
    EXPECT_EQ(u.getDrawMode(), 1u);
    struct Case {
        u32 mode;
        bool shading, use, curve, depth;
    };
    for (const Case& c : {Case{0, 1, 1, 0, 1}, Case{1, 1, 1, 1, 1}, Case{2, 0, 1, 1, 1}, Case{3, 0, 0, 1, 0}}) {
        u.setShaderMode(c.mode);
        EXPECT_EQ(u.mPointMapShading, c.shading) << c.mode;
        EXPECT_EQ(u.mPointMapUse, c.use) << c.mode;
        EXPECT_EQ(u.mCurveVariant, c.curve) << c.mode;
        EXPECT_EQ(u.mMainDepthVariant, c.depth) << c.mode;
    }
    u.setShaderMode(7);
    EXPECT_EQ(u.getShaderMode(), 7u);
    EXPECT_FALSE(u.mPointMapUse) << "other modes keep the flags";

    u.setShaderMode(1);
    u.init();
    ASSERT_NE(mpSystem->mpTarget, nullptr);
    u.setShaderMode(2);
    u.postMove();
    EXPECT_NE(mpSystem->mpTarget, nullptr) << "mode 2 still uses the point map";
    u.setShaderMode(3);
    EXPECT_NE(mpSystem->mpTarget, nullptr);
    u.postMove();
    EXPECT_EQ(mpSystem->mpTarget, nullptr) << "mode 3 drops the reference at the next pass";

    const KxVector3 step{1, 0, 0, 0};
    u.addPosition(step, {});
    u.addPosition(step, {});
    EXPECT_EQ(u.mFieldOffset.x, 1.0f) << "the offset is replaced, not added";
}

TEST_F(GrassUnitTest, TheMoveWritesFadeConstantsAndRefreshesTheWindOncePastEachSecond) {
    uGrass& u = *mpUnit;
    u.move();
    EXPECT_EQ(u.mFadeScale, 0.0f) << "nothing moves without a resource";
    showField({1, 2, 2, 100.0f, 20.0f, 2});
    u.move();
    EXPECT_NEAR(u.mFadeScale, 1.510101f, 1e-6f);
    EXPECT_NEAR(u.mFadeSlope, -3.367003e-6f, 1e-11f);
    mpSystem->mForcedFade = true;
    u.move();
    EXPECT_NEAR(u.mFadeSlope, -1.0f / 29000.0f, 1e-10f) << "the system's forced fade";
    u.mForcedFade = true;
    u.move();
    EXPECT_NEAR(u.mFadeSlope, -3.367003e-6f, 1e-11f) << "unless the unit forces its own";

    UnitOwned<uWind> wind(kxNew<uWind>());
    wind->setBeFlag(cUnit::BE_ALIVE);
    u.mpWind.set(wind.get());
    u.mWindTimer = 2.5f;
    rGrass::cCluster& cluster = *mField.getCluster(0);
    cluster.mWindSamples[0][4].x = 7.0f;
    cluster.mWindSamples[0][0].x = 9.0f;
    u.move();
    EXPECT_EQ(cluster.mWindIndex, 1u);
    EXPECT_EQ(u.mWindTimer, 1.0f) << "floor(timer) - 1";
    EXPECT_EQ(cluster.mWindSamples[1][0].x, 7.0f) << "previous vectors from the other block's current ones";
    EXPECT_EQ(cluster.mWindSamples[1][4].x, 0.0f) << "a wind without a grid blows nothing";
    u.move();
    EXPECT_EQ(cluster.mWindIndex, 0u) << "a timer past 2 refreshes again on the next frame";
    EXPECT_EQ(u.mWindTimer, 0.0f);
    EXPECT_EQ(cluster.mWindSamples[0][0].x, 0.0f);
    const f32 blend = (std::sin((u.mWindTimer - 0.5f) * 3.1415927f) + 1.0f) * 0.5f;
    for (u32 i = 0; i < rGrass::SETTING_COUNT; ++i) {
        EXPECT_FLOAT_EQ(mField.getSetting(i).mWindBlend, blend);
        EXPECT_FLOAT_EQ(mField.getSetting(i).mWindPhase, 2.0f / 60.0f);
    }
    wind->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    u.move();
    EXPECT_EQ(u.mpWind.get(), nullptr) << "a dead wind is dropped";
    EXPECT_FLOAT_EQ(mField.getSetting(0).mWindBlend, blend) << "the settings keep their last blend";
    TearDownField();
}

TEST_F(GrassUnitTest, TheWalkKeepsAtMost1024ClustersWithinTheFadeEnd) {
    uGrass& u = *mpUnit;
    showField({0, 33, 1, 100.0f, 10.0f, 1});
    const KxVector4 down{0, -1, 0, 0};
    uGrass::cVisibility all(u, {0, 50, 0, 1}, down, 8);
    u.walkClusters(all, nullptr);
    EXPECT_EQ(all.mVisibleNum, uGrass::VISIBLE_MAX) << "1,089 clusters pass; the rest are dropped";
    EXPECT_LT(all.mNearest, 0.0f);
    EXPECT_GT(all.mFarthest, 2000.0f);
    const rGrass::cCluster& corner = *mField.getCluster(0);
    EXPECT_NEAR(corner.mCameraDistance, std::hypot(-1650.0f, -1650.0f) - std::hypot(100.0f, 100.0f), 1e-2f);

    u.mFadeEndDistance = 1000.0f;
    u.mFadeBeginDistance = 100.0f;
    uGrass::cVisibility far(u, {100000, 50, 0, 1}, down, 8);
    u.walkClusters(far, nullptr);
    EXPECT_EQ(far.mVisibleNum, 0u);
    TearDownField();
}

TEST_F(GrassUnitTest, BladesDrawnFollowTheFractionAndOnlyPoppingGrassThinsWithDistance) {
    uGrass& u = *mpUnit;
    showField({1, 1, 1, 100.0f, 10.0f, 1});
    rGrass::cCluster cluster;
    cluster.mIndexCount = 1000 * 18;
    cluster.mVertexCount = 1000 * 8;
    rGrass::cSetting setting;
    setting.mWidth = 0.3f;
    setting.mBegin = 0.5f;
    uGrass::cVisibility v(u, {0, 0, 0, 1}, {0, 0, 1, 0}, 0);
    const uGrass::BladeRun run = u.bladeRun(v, cluster, setting, 0.5f, 1001);
    EXPECT_EQ(run.mCount, 150u);
    EXPECT_EQ(run.mFirstVertex, 4000u);
    EXPECT_EQ(run.mPriority, 1001u);
    EXPECT_EQ(u.bladeRun(v, cluster, setting, 0.0f, 1001).mCount, 0u);
    // Shares from a file that reach past the cluster's run stop at its end.
    setting.mBegin = 0.9f;
    setting.mWidth = 1e30f;
    EXPECT_EQ(u.bladeRun(v, cluster, setting, 1.0f, 1001).mCount, 100u);
    setting.mBegin = 5.0f;
    const uGrass::BladeRun past = u.bladeRun(v, cluster, setting, 1.0f, 1001);
    EXPECT_EQ(past.mCount, 0u);
    EXPECT_EQ(past.mFirstVertex, 8000u);
    setting.mBegin = NAN;
    setting.mWidth = NAN;
    EXPECT_EQ(u.bladeRun(v, cluster, setting, 1.0f, 1001).mCount, 0u);
    EXPECT_EQ(u.bladeRun(v, cluster, setting, 1.0f, 1001).mFirstVertex, 0u);

    u.mVisiblePercent = 0.8f;
    for (f32 d : {0.0f, 3000.0f, 250000.0f}) {
        cluster.mCameraDistance = d;
        uGrass::cVisibility steady(u, {0, 0, 0, 1}, {0, -1, 0, 0}, 0);
        EXPECT_FLOAT_EQ(u.visibleFraction(steady, cluster, 0.25f), 0.8f) << d;
    }
    u.mPoppingGrass = true;
    uGrass::cVisibility popping(u, {0, 0, 0, 1}, {0, 0, 1, 0}, 0);
    cluster.mCameraDistance = 3000.0f;
    EXPECT_FLOAT_EQ(u.visibleFraction(popping, cluster, 0.5f), 0.4f) << "the fade begin: percent x h";
    cluster.mCameraDistance = 300000.0f;
    EXPECT_FLOAT_EQ(u.visibleFraction(popping, cluster, 1.0f), 0.0f);
    cluster.mCameraDistance = -50000.0f;
    EXPECT_FLOAT_EQ(u.visibleFraction(popping, cluster, 1.0f), 0.8f) << "never more than the percent";
    TearDownField();
}

class GrassBatchTest : public DrawContextTest {};

TEST_F(GrassBatchTest, ThePackageHoldsTheFieldLayoutsAndBlocksBesideTheModelFormats) {
    const auto* plain = static_cast<const nDraw::InputLayout*>(defaultOf(90).mpValue);
    const auto* packed = static_cast<const nDraw::InputLayout*>(defaultOf(91).mpValue);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(plain->mStride, nGrassFixture::GRS_VERTEX_STRIDE);
    EXPECT_EQ(packed->mStride, 8u);
    // Model files name their formats by hash; none of them sits in a grass slot.
    for (const char* format : {"ModelVtxRigid", "ModelVtxSkin4", "ModelVtxSkin8", "ModelVtxUpdateA", "ModelVtxUpdateB"}) {
        const u32 slot = mpShader->findObjectByName(format) & 0xFFF;
        EXPECT_NE(slot, 0u) << format;
        EXPECT_NE(slot, 90u) << format;
        EXPECT_NE(slot, 91u) << format;
    }
    UnitOwned<sGrass> system(kxNew<sGrass>());
    system->setupMarks(mDraw, {0, 0, 0, 0}, {1, 1, 1, 0});
    ASSERT_NE(mDraw.getSlot(sGrass::BLOCK_MARKS).mpValue, nullptr);
}

TEST_F(GrassBatchTest, FourThousandChainBladesDrawAsTwoBatches) {
    UnitOwned<sGrass> system(kxNew<sGrass>());
    rGrass field;
    const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(nGrassFixture::generatedField({1, 1, 2, 10.0f, 5.0f, 1}));
    ASSERT_TRUE(field.loadBytes(bytes.data(), bytes.size()));
    rGrass::cCluster cluster;
    cluster.mVertexBase = 16;
    prepareDraws(mDraw);
    mDraw.setIndexBuffer(system->getBladeIndices(0));
    mDraw.setVertexBuffer(field.getVertexBuffer(), field.mVertexStride, 0);
    mDraw.beginDraw();
    cluster.drawBatches(mDraw, 4000 * 18, uGrass::CHAIN_BATCH_INDICES, 8, uGrass::CHAIN_BATCH_VERTICES);
    mDraw.endDraw();
    ASSERT_EQ(mDraw.getItemCount(), 2u);
    EXPECT_EQ(commandOf(0)->mArgs[0], 65520u);
    EXPECT_EQ(commandOf(0)->mArgs[2], 16u + 8u);
    EXPECT_EQ(commandOf(1)->mArgs[0], 6480u);
    EXPECT_EQ(commandOf(1)->mArgs[2], 16u + 8u + 29120u);
}

}  // namespace

namespace {

TEST_F(GrassBatchTest, TheWalkSeesTheClustersWhoseOwnBoxesTheFrustumKeeps) {
    UnitOwned<sGrass> system(kxNew<sGrass>());
    rGrass field;
    const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(nGrassFixture::generatedField({1, 8, 2, 100.0f, 10.0f, 1}));
    ASSERT_TRUE(field.loadBytes(bytes.data(), bytes.size()));
    UnitOwned<uGrass> unit(kxNew<uGrass>());
    unit->mpGrass = &field;
    unit->mFieldOffset = {20, 0, -10, 0};
    // Straight down over a part of the field off its centre: subtrees wholly
    // inside some planes and cut by others.
    const f32 view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, -130, 60, -1000, 1};
    const f32 projection[16] = {1.0f / 250, 0, 0, 0, 0, 1.0f / 200, 0, 0, 0, 0, -0.0001f, 0, 0, 0, 0.5f, 1};
    mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    uGrass::cVisibility v(*unit, mDraw.getCameraPosition(), mDraw.getCameraDirection(), 0);
    unit->walkClusters(v, &mDraw);
    unit->mpGrass = nullptr;
    std::vector<const rGrass::cClusterVolume*> expected;
    const rGrass::cClusterTree::FlatNode* nodes = field.mClusterTree.getFlatNodes();
    for (u32 i = 0; i < field.mClusterTree.getFlatNodeCount(); ++i) {
        if (nodes[i].mpData == nullptr) continue;
        const KxVector3 min = nodes[i].mMin + unit->mFieldOffset, max = nodes[i].mMax + unit->mFieldOffset;
        const f32 box[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
        if (mDraw.cullAabb(box) >= 0) expected.push_back(nodes[i].mpVolume);
    }
    ASSERT_GT(expected.size(), 0u);
    ASSERT_LT(expected.size(), 64u) << "the frustum cuts the field";
    EXPECT_EQ(std::vector<const rGrass::cClusterVolume*>(v.mpVisible, v.mpVisible + v.mVisibleNum), expected);
}

TEST_F(GrassBatchTest, AFixedBillboardIgnoresTheCameraAndAFacingOneTiltsAtMostTheLimit) {
    // Straight down from 1,000 above the origin (right-handed, looking along -y).
    const f32 view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1000, 1};
    const f32 projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    UnitOwned<sGrass> system(kxNew<sGrass>());
    UnitOwned<uGrass> unit(kxNew<uGrass>());
    rGrass::cSetting setting;
    setting.mScale = 10.0f;
    setting.mAspect = 2.0f;
    setting.mRootWeight = 0.25f;
    KxVector4 rows[5];
    unit->billboardCorners(mDraw, setting, rows);
    const f32 expected[4][4] = {{-10, 0, 0, 0.25f}, {10, 0, 0, 0.25f}, {-10, 40, 0, 1}, {10, 40, 0, 1}};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[1 + i].x, expected[i][0]) << i;
        EXPECT_EQ(rows[1 + i].y, expected[i][1]) << i;
        EXPECT_EQ(rows[1 + i].z, expected[i][2]) << i;
        EXPECT_EQ(rows[1 + i].w, expected[i][3]) << i;
    }
    EXPECT_EQ(rows[0].x, -1.0f) << "row 0 points from corner 1 to corner 0";

    unit->mFixedBillboardEnable = false;
    unit->billboardCorners(mDraw, setting, rows);
    const f32* world = mDraw.getInverseViewMatrix();
    const KxVector3 up{world[4], world[5], world[6], 0};
    const KxVector3 rise{rows[3].x - rows[1].x, rows[3].y - rows[1].y, rows[3].z - rows[1].z, 0};
    EXPECT_NEAR(rise.length(), 40.0f, 1e-3f);
    EXPECT_NEAR(rise.dot(up) / 40.0f, std::cos(1.2f), 1e-4f) << "looking straight down tilts by the 1.2 limit";
    EXPECT_NEAR(rows[1].x, 10.0f * world[0], 1e-4f);
}

TEST_F(GrassBatchTest, TheCommonOptionsFollowTheBladeKindAndTheUnitsSwitches) {
    UnitOwned<sGrass> system(kxNew<sGrass>());
    const f32 view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1000, 1};
    const f32 projection[16] = {0.001f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, -0.0001f, 0, 0, 0, 0.5f, 1};
    mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    mDraw.setPassMask(0x1);
    // Options are functions with no value: a binding shows only in the
    // slot's identity word, so the draw's word is checked against the one an
    // explicit binding of the expected value leaves.
    const auto boundAs = [&](u32 option, u32 value) {
        const u32 drawn = mDraw.getSlot(option).mWord;
        mDraw.bindDefault(option, value);
        return drawn == mDraw.getSlot(option).mWord;
    };
    // {blade type, fixed billboard, swing, curve variant, UV switch} and the
    // values the options take: 2616, 2656, 2644, 2604, 2601, 2607, 2610, 2620.
    struct Case {
        u32 bladeType;
        bool fixed, swing, curve, uvSwitch;
        u32 values[8];
    };
    const Case cases[] = {
        {1, true, true, false, false, {2617, 2656, 2645, 2606, 2603, 2607, 2610, 2620}},
        {2, false, true, true, true, {2616, 2657, 2645, 2605, 2602, 2608, 2611, 2621}},
        {1, false, false, true, false, {2616, 2656, 2645, 2606, 2603, 2609, 2612, 2620}},
    };
    const u32 options[8] = {2616, 2656, 2644, 2604, 2601, 2607, 2610, 2620};
    for (const Case& c : cases) {
        rGrass field;
        const std::vector<uint8_t> bytes =
            nGrassFixture::writeGrs(nGrassFixture::generatedField({c.bladeType, 1, 2, 10.0f, 5.0f, 1}));
        ASSERT_TRUE(field.loadBytes(bytes.data(), bytes.size()));
        UnitOwned<uGrass> unit(kxNew<uGrass>());
        unit->mpGrass = &field;
        unit->mFixedBillboardEnable = c.fixed;
        unit->mBillboardSwingEnable = c.swing;
        unit->mCurveVariant = c.curve;
        unit->mUVSwitchEnable = c.uvSwitch;
        unit->draw(mDraw);
        for (u32 i = 0; i < 8; ++i)
            EXPECT_TRUE(boundAs(options[i], c.values[i])) << "type " << c.bladeType << " option " << options[i];
        EXPECT_TRUE(boundAs(1277, 1276));
        EXPECT_TRUE(boundAs(2613, field.mUseComp ? 2614 : 2613));
        unit->mpGrass = nullptr;
    }
}

TEST_F(GrassBatchTest, SettingsWithoutRatioAndSecondaryPassesOutsideModeThreeDrawNothing) {
    UnitOwned<sGrass> system(kxNew<sGrass>());
    rGrass field;
    const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(nGrassFixture::generatedField({1, 2, 2, 10.0f, 5.0f, 2}));
    ASSERT_TRUE(field.loadBytes(bytes.data(), bytes.size()));
    UnitOwned<uGrass> unit(kxNew<uGrass>());
    unit->mpGrass = &field;
    const f32 view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1000, 1};
    const f32 projection[16] = {0.001f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, -0.0001f, 0, 0, 0, 0.5f, 1};
    mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    const auto written = [&](u32 slot) { return mDraw.getSlot(slot).mpValue != defaultOf(slot).mpValue; };

    for (u32 i = 0; i < rGrass::SETTING_COUNT; ++i) field.getSetting(i).mRatio = 0.0f;
    field.getSetting(1).mWidth = 1.0f;
    mDraw.setPassMask(0x1);
    unit->draw(mDraw);
    EXPECT_TRUE(written(799)) << "the main pass ran";
    EXPECT_FALSE(written(803)) << "no setting with a ratio, none drawn whatever its width";

    for (u32 mode : {0u, 1u, 2u}) {
        UnitOwned<uGrass> other(kxNew<uGrass>());
        other->mpGrass = &field;
        other->setShaderMode(mode);
        other->setDrawMode(0x104);
        mDraw.setPassMask(0x104);
        const void* before = mDraw.getSlot(799).mpValue;
        other->draw(mDraw);
        EXPECT_EQ(mDraw.getSlot(799).mpValue, before) << "mode " << mode << " has no secondary pass";
        other->mpGrass = nullptr;
    }
    unit->mpGrass = nullptr;
}

}  // namespace

namespace {

TEST_F(GrassBatchTest, ThePointMapPassSkipsSettingsWithoutAnAlbedoMap) {
    UnitOwned<sGrass> system(kxNew<sGrass>());
    rGrass field;
    const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(nGrassFixture::generatedField({1, 2, 2, 10.0f, 5.0f, 1}));
    ASSERT_TRUE(field.loadBytes(bytes.data(), bytes.size()));
    UnitOwned<uGrass> unit(kxNew<uGrass>());
    unit->mpGrass = &field;
    unit->setDrawMode(0x4);
    const f32 view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1000, 1};
    const f32 projection[16] = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, -0.0001f, 0, 0, 0, 0.5f, 1};
    mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    const void* cluster = mDraw.getSlot(805).mpValue;
    unit->drawPointMap(mDraw);
    EXPECT_EQ(mDraw.getSlot(805).mpValue, cluster) << "no albedo map: nothing drawn";

    UnitOwned<rTexture> albedo(kxNew<rTexture>());
    field.getSetting(0).mpAlbedoMap = albedo.get();
    unit->drawPointMap(mDraw);
    EXPECT_NE(mDraw.getSlot(805).mpValue, cluster) << "with one the visible clusters draw their points";
    field.getSetting(0).mpAlbedoMap = nullptr;
    unit->mpGrass = nullptr;
}

}  // namespace
