// The soft body's wind sampling over winds of the scene: the detailed sum
// and its point winds, the pseudo sample, the grass constants, the order of
// the three switches and the wind groups.
#include <cmath>
#include <cstring>
#include <memory>

#include "physics/secondary/SceneTestWind.h"
#include "physics/secondary/SoftBodyTestSupport.h"
#include "render/device/cDraw.h"
#include "render/scene/SceneUnits.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS(uSoftTestWind, cUnit, 0);

namespace {

constexpr u32 SLOT_WINDS = 545;

void expectVector(const KxVector4& actual, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
    EXPECT_EQ(actual.w, 0.0f);
}

}  // namespace

class SoftBodyWindTest : public SoftBodyTest {
protected:
    void SetUp() override {
        SoftBodyTest::SetUp();
        mpScene = kxNew<sScene>();
        mpScene->mUseBVH = false;
        if (!mpRender->isFrameBegun()) mpRender->beginFrame();
        mItems.assign(64, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mpBody = attached(nModelFixture::softStrip(), &mpArm);
        ASSERT_NE(mpBody, nullptr);
        // The arm's bounding sphere: centre (1, 0, 0), radius 1.5.
        mpArm->mWorldSphere = {1.0f, 0.0f, 0.0f, 1.5f};
    }
    void TearDown() override {
        mWinds.clear();
        kxDelete(mpScene);
        if (mpRender->isFrameBegun()) mpRender->endFrame();
        SoftBodyTest::TearDown();
    }
    uSoftTestWind* direction(f32 amplification, KxVector3 dir, u32 group = 1) {
        uSoftTestWind* wind = add();
        wind->mAmplification = amplification;
        wind->mDir = dir;
        wind->mGroup = group;
        return wind;
    }
    uSoftTestWind* point(f32 amplification, KxVector3 centre, f32 radius) {
        uSoftTestWind* wind = add();
        wind->mType = cSceneWind::TYPE_POINT;
        wind->mAmplification = amplification;
        wind->mCentre = centre;
        wind->mRadius = radius;
        return wind;
    }
    uSoftTestWind* add() {
        mWinds.emplace_back(kxNew<uSoftTestWind>());
        return mWinds.back().get();
    }
    void sample(bool grass, bool detailed, bool pseudo) {
        mpScene->update();
        mpBody->mGrassWind = grass;
        mpBody->mDetailedWind = detailed;
        mpBody->mPseudoWind = pseudo;
        mpBody->sampleWinds(mDraw);
    }

    struct WindDelete {
        void operator()(uSoftTestWind* wind) const { kxDelete(wind); }
    };
    sScene* mpScene = nullptr;
    uSimSoftBody* mpBody = nullptr;
    uModel* mpArm = nullptr;
    cDraw mDraw;
    std::vector<nDraw::SortItem> mItems;
    std::vector<std::unique_ptr<uSoftTestWind, WindDelete>> mWinds;
};

TEST_F(SoftBodyWindTest, DetailedWindSumsTheDirectionalWinds) {
    direction(2.0f, {0.0f, 0.0f, 1.0f, 0.0f});
    sample(false, true, false);
    expectVector(mpBody->mWindDir, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(mpBody->mWindPower, 20.0f);
    // Two equal winds blowing opposite ways cancel: no wind, along x.
    direction(2.0f, {0.0f, 0.0f, -1.0f, 0.0f});
    sample(false, true, false);
    expectVector(mpBody->mWindDir, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(mpBody->mWindPower, 0.0f);
}

TEST_F(SoftBodyWindTest, DetailedWindPassesThePointWindsThatReachTheBox) {
    mpScene->mUseBVH = true;
    point(3.0f, {1.0f, 2.0f, 0.0f, 0.0f}, 1.0f);
    // Its tree box reaches the body, its own sphere does not.
    uSoftTestWind* missing = point(5.0f, {10.0f, 0.0f, 0.0f, 0.0f}, 1.0f);
    missing->mUseTreeBox = true;
    missing->mTreeBox = {{-20.0f, -20.0f, -20.0f, 0.0f}, {20.0f, 20.0f, 20.0f, 0.0f}};
    // A wind of no radius reaches nothing.
    point(7.0f, {1.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    sample(false, true, false);
    EXPECT_EQ(mpBody->mPointWind[0].x, 1.0f);
    EXPECT_EQ(mpBody->mPointWind[0].y, 2.0f);
    EXPECT_EQ(mpBody->mPointWind[0].w, 1.0f);
    EXPECT_FLOAT_EQ(mpBody->mPointWindPower[0], 240.0f);
    for (u32 i = 1; i < uSimSoftBody::SAMPLED_WINDS; ++i) {
        EXPECT_EQ(mpBody->mPointWindPower[i], 0.0f) << i;
        EXPECT_EQ(mpBody->mPointWind[i].w, 0.0f) << i;
    }
    expectVector(mpBody->mWindDir, 1.0f, 0.0f, 0.0f);
}

TEST_F(SoftBodyWindTest, PseudoWindSamplesTheMiddleAndOverridesTheDetailedWind) {
    point(4.0f, {1.0f, -0.5f, 0.0f, 0.0f}, 1.0f);
    sample(false, true, true);
    // At the middle (1, 0, 0), half a radius from the centre: 4 x 0.5 x 10 along +y.
    expectVector(mpBody->mWindDir, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(mpBody->mWindPower, 20.0f);
    EXPECT_EQ(mpBody->mPointWindPower[0], 0.0f) << "the pseudo wind clears the point winds";
    EXPECT_EQ(mpBody->mPointWind[0].w, 0.0f);
    // Without winds: no direction and no power.
    mWinds.clear();
    sample(false, false, true);
    expectVector(mpBody->mWindDir, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(mpBody->mWindPower, 0.0f);
}

TEST_F(SoftBodyWindTest, WindsOutsideTheGroupMaskAreIgnoredByEveryMode) {
    direction(2.0f, {0.0f, 1.0f, 0.0f, 0.0f}, 4);
    mpBody->mWindGroupMask = 3;
    sample(true, true, false);
    expectVector(mpBody->mWindDir, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(mpBody->mWindPower, 0.0f);
    const f32* block = static_cast<const f32*>(mDraw.getSlot(SLOT_WINDS).mpValue);
    if (block != nullptr) EXPECT_EQ(block[4], 0.0f) << "the grass constants hold no wind";
    sample(false, false, true);
    EXPECT_EQ(mpBody->mWindPower, 0.0f);
    // In the mask the grass constants carry it, scaled as a directional wind.
    mpBody->mWindGroupMask = 4;
    sample(true, false, false);
    block = static_cast<const f32*>(mDraw.getSlot(SLOT_WINDS).mpValue);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block[4], 2.0f * mpBody->mWindScaleDirection);
}
