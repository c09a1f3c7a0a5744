// The ornament models of both sets: properties, the build-time offset,
// billboarding, the display flag and a missing model resource.
#include <gtest/gtest.h>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/uAppMotionCamera.h"
#include "render/camera/uCamera.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setvx/model/uOrnament.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"

namespace {

class VXOrnamentTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        writeNative("model\\arm", "mod", nModelFixture::writeModel(nModelFixture::arm()));
        mpResource = request("model\\arm");
        ASSERT_NE(mpResource, nullptr);
        mpOrnament->setBeFlag(cUnit::BE_ALIVE);
        mpOrnament->setModel(mpResource);
        mpOrnament->mOrder = uCoord::ORDER_XYZ;
        mpOrnament->mPos = KxVector3{5.0f, 2.0f, 0.0f, 0.0f};
    }
    void TearDown() override {
        mpOrnament.reset();
        mpManager->release(mpResource);
        ModelTest::TearDown();
    }
    static void expectRotation(const KxMatrix44& actual, const KxMatrix44& expected, const char* what) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << what << " " << r << c;
    }
    // The camera's view rotation turned back: what faces the camera.
    static KxMatrix44 facing(uAppMotionCamera& camera) {
        const KxMatrix44 view = camera.getViewMatrix();
        KxMatrix44 out = KxMatrix44::identity();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out.m[r][c] = view.m[c][r];
        return out;
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    rModel* mpResource = nullptr;
    Owned<nVX::uOrnament> mpOrnament{kxNew<nVX::uOrnament>()};
};

TEST_F(VXOrnamentTest, PropertiesComeBeforeTheSceneryModelsAndDefaultsHold) {
    KxPropertyList list;
    mpOrnament->buildPropertyList(list);
    const char* expected[] = {"HideScript", "mPrevHide", "mBillboard", "mBillboardJoint", "mOffset",
                              "UseOffset",  "DispFlagType", "DispFlagName", "mFlagDefaultVisibility", "BaseColor"};
    const KxProperty* entry = list.findByName("HideScript");
    for (const char* name : expected) {
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->mName, name);
        entry = entry->mNext;
    }
    EXPECT_TRUE(mpOrnament->mPrevHide);
    EXPECT_FALSE(mpOrnament->mBillboard);
    EXPECT_EQ(mpOrnament->mBillboardJoint, -1);
    EXPECT_EQ(mpOrnament->getVFCullLevel(), 3);
    mpOrnament->setHideScript(true);
    mpOrnament->setUseOffset(true);
    EXPECT_EQ(mpOrnament->mOrnamentState, 0x6u);
    mpOrnament->setHideScript(false);
    EXPECT_EQ(mpOrnament->mOrnamentState, 0x4u);

    mpOrnament->init();
    EXPECT_EQ(mpOrnament->getMotionLayer(0).mSpeed, 0.0f) << "still until a motion is played";
    EXPECT_EQ(mpOrnament->mLightGroup, 0u);
    EXPECT_EQ(mpOrnament->getDrawView(), 2u) << "no camera";
    Owned<uAppMotionCamera> camera(kxNew<uAppMotionCamera>());
    mpOrnament->setCamera(camera.get());
    mpOrnament->init();
    EXPECT_EQ(mpOrnament->getDrawView(), 4u);
    mpOrnament->setCamera(nullptr);
}

TEST_F(VXOrnamentTest, TheOffsetMovesTheWorldTransformButNotThePosition) {
    mpOrnament->mOffset = {0.0f, 1.0f, 0.0f, 0.0f};
    mpOrnament->move();
    EXPECT_NEAR(mpOrnament->worldMatrix().m[3][1], 2.0f, 1e-5f) << "without UseOffset";
    mpOrnament->setUseOffset(true);
    mpOrnament->move();
    EXPECT_NEAR(mpOrnament->worldMatrix().m[3][0], 5.0f, 1e-5f);
    EXPECT_NEAR(mpOrnament->worldMatrix().m[3][1], 3.0f, 1e-5f) << "one unit higher";
    EXPECT_EQ(mpOrnament->mPos.y, 2.0f) << "mPos reads unchanged";
    EXPECT_EQ(mpOrnament->mPos.w, 0.0f);
}

TEST_F(VXOrnamentTest, BillboardsTurnTheUnitOrOneJointTowardAMotionCamera) {
    Owned<uAppMotionCamera> camera(kxNew<uAppMotionCamera>());
    camera->mCameraPos = {300.0f, 200.0f, -400.0f, 0.0f};
    camera->mTargetPos = {0.0f, 0.0f, 0.0f, 0.0f};
    mpOrnament->setCamera(camera.get());
    mpOrnament->update();
    expectRotation(uCoord::rotationOf(mpOrnament->mQuat), KxMatrix44::identity(), "no billboard");

    mpOrnament->mBillboard = true;
    mpOrnament->update();
    expectRotation(uCoord::rotationOf(mpOrnament->mQuat), facing(*camera), "the whole unit faces the camera");

    // One joint: its rotation faces the camera, its translation stays.
    mpOrnament->mQuat = {0.0f, 0.0f, 0.0f, 1.0f};
    mpOrnament->mBillboardJoint = 20;
    uModel::Joint* joint = mpOrnament->findJoint(20);
    ASSERT_NE(joint, nullptr);
    const KxVector3 translation = joint->mTrans;
    mpOrnament->update();
    expectRotation(uCoord::rotationOf(joint->mQuat), facing(*camera), "joint 20 faces the camera");
    EXPECT_EQ(joint->mTrans.x, translation.x);
    expectRotation(uCoord::rotationOf(mpOrnament->mQuat), KxMatrix44::identity(), "the unit stays");

    // A joint number the model does not map leaves every joint alone.
    mpOrnament->mBillboardJoint = 99;
    const KxQuaternion before = mpOrnament->findJoint(10)->mQuat;
    mpOrnament->update();
    EXPECT_EQ(mpOrnament->findJoint(10)->mQuat.w, before.w);

    // A camera that is not a motion camera turns nothing.
    Owned<uCamera> plain(kxNew<uCamera>());
    mpOrnament->setCamera(plain.get());
    mpOrnament->mBillboardJoint = -1;
    mpOrnament->update();
    expectRotation(uCoord::rotationOf(mpOrnament->mQuat), KxMatrix44::identity(), "plain camera");
    mpOrnament->setCamera(nullptr);
}

// Whether an ornament of a set shows, by the live set, its display flag and
// the flag value it shows for.
TEST_F(VXOrnamentTest, TheDisplayFlagDecidesByTheLiveSetAndTheOrnamentsOwnSet) {
    Owned<nQK::uOrnament> qk(kxNew<nQK::uOrnament>());
    struct Case {
        s32 liveSet;
        bool vxOrnament;
        s32 type;
        s32 index;
        bool flagOn;
        bool shownFor;
        bool visible;
    } cases[] = {
        {1, true, -1, 5, true, false, true},    // no display flag
        {1, true, 0, -1, true, false, true},    // no index: no display flag
        {1, true, 1, 3, false, false, true},    // drawn while clear
        {1, true, 1, 3, true, false, false},    // hidden while set
        {1, true, 1, 3, true, true, true},
        {3, true, 1, 3, true, true, true},      // the collection reads the VX table for a VX ornament
        {3, false, 1, 3, true, true, false},    // and the QK table for a QK one
        {3, true, 6, 3, true, false, true},     // types above 5 read 0 there
        {2, false, 1, 3, true, true, false},    // the QK set reads its own table
    };
    for (const Case& c : cases) {
        // The VX tables hold the flag as the case says, the QK table clear.
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        mpFlags->setFlag(1, 3, c.flagOn);
        mpFlags->setFlag(6, 3, c.flagOn);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpFlags->setFlag(1, 3, false);
        mpLauncher->changeEpisodeSet(c.liveSet);
        const bool visible = c.vxOrnament ? (mpOrnament->mDispFlagType = c.type, mpOrnament->mDispFlagName = c.index,
                                             mpOrnament->mFlagDefaultVisibility = c.shownFor, mpOrnament->isFlagVisible())
                                          : (qk->mDispFlagType = c.type, qk->mDispFlagName = c.index,
                                             qk->mFlagDefaultVisibility = c.shownFor, qk->isFlagVisible());
        EXPECT_EQ(visible, c.visible) << "set " << c.liveSet << " vx " << c.vxOrnament << " type " << c.type
                                      << " flag " << c.flagOn << " shown for " << c.shownFor;
    }
}

TEST_F(VXOrnamentTest, WithoutAModelTheQKOrnamentSwitchesItselfOffAndTheVXOneOnlyWaits) {
    Owned<nQK::uOrnament> qk(kxNew<nQK::uOrnament>());
    Owned<nVX::uOrnament> vx(kxNew<nVX::uOrnament>());
    for (cUnit* unit : {static_cast<cUnit*>(qk.get()), static_cast<cUnit*>(vx.get())}) {
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setMove(true);
        unit->setDraw(true);
        unit->move();
    }
    EXPECT_FALSE(qk->getMove() || qk->getDraw());
    EXPECT_TRUE(vx->getMove() && vx->getDraw());
    vx->mPos = {1.0f, 2.0f, 3.0f, 0.0f};
    vx->setUseOffset(true);
    vx->mOffset = {0.0f, 5.0f, 0.0f, 0.0f};
    vx->move();
    EXPECT_EQ(vx->mPos.y, 2.0f);
}

}  // namespace
