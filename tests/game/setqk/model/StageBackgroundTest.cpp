// The place background and the camera-following model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/model/uBg.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setqk/model/uOrnament.h"
#include "model/support/ModelTestSupport.h"

namespace {

using nQK::uCameraFollowModel;

class StageBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpCamera->setShown(true);
    }
    void look(KxVector3 eye, KxVector3 target) {
        mpCamera->mCameraPos = eye;
        mpCamera->mTargetPos = target;
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<nQK::sScenario> mpScenario{kxNew<nQK::sScenario>()};
    Owned<uAppMotionCamera> mpCamera{kxNew<uAppMotionCamera>()};
    Owned<uCameraFollowModel> mpModel{kxNew<uCameraFollowModel>()};
};

TEST_F(StageBackgroundTest, TheBackgroundsPropertiesComeFirstAndItsDefaults) {
    Owned<nQK::uBg> bg(kxNew<nQK::uBg>());
    EXPECT_EQ(bg->getVFCullLevel(), 3);
    EXPECT_EQ(bg->mLightGroup, 0u);
    KxPropertyList list;
    bg->buildPropertyList(list);
    // The registration order of the names; -1 for a missing one.
    auto order = [&list](const char* name) {
        s32 index = 0;
        for (const KxProperty* p = list.first(); p != nullptr; p = p->mNext, ++index)
            if (std::strcmp(p->mName, name) == 0) return index;
        return -1;
    };
    EXPECT_GE(order("mpModel"), 0);
    EXPECT_EQ(order("mPos"), order("mpModel") + 1);
    EXPECT_EQ(order("mQuat"), order("mPos") + 1);
    EXPECT_GT(order("BaseColor"), order("mQuat")) << "then the scenery model's";
}

TEST_F(StageBackgroundTest, ABackgroundWithoutAModelNeitherMovesNorFades) {
    Owned<nQK::uBg> bg(kxNew<nQK::uBg>());
    bg->setBeFlag(cUnit::BE_ALIVE);
    bg->startFade(10.0f);
    const f32 before = bg->getFadeValue();
    bg->move();
    EXPECT_EQ(bg->getFadeValue(), before);

    bg->setFix(true);
    bg->requestDelete();
    EXPECT_EQ(bg->getBeFlag(), u32(cUnit::BE_ALIVE)) << "a fixed background stays";
    EXPECT_EQ(bg->getModel(), nullptr);
    bg->setFix(false);
    bg->requestDelete();
    EXPECT_EQ(bg->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
}

TEST_F(StageBackgroundTest, OrnamentsKeepTheMotionTheyWereAskedToPlay) {
    Owned<nQK::uOrnament> ornament(kxNew<nQK::uOrnament>());
    EXPECT_EQ(ornament->mPlayedMotion, -1);
    ornament->playMotion(2, true);
    EXPECT_EQ(ornament->mPlayedMotion, 2);
    EXPECT_TRUE(ornament->mPlayedReverse);
    const uModelMotion& layer = ornament->getMotionLayer(0);
    EXPECT_EQ(layer.mSpeed, -1.0f) << "backwards";
    EXPECT_NE(layer.mAttr & uModelMotion::ATTR_NO_LOOP, 0u) << "once";
    ornament->playMotion(1, false);
    EXPECT_EQ(ornament->getMotionLayer(0).mSpeed, 1.0f);
    EXPECT_FALSE(ornament->mPlayedReverse);
}

TEST_F(StageBackgroundTest, TheFollowModelSitsInFrontOfTheCameraScaledToItsView) {
    EXPECT_FALSE(mpModel->mUpdateDrawView);
    look({0, 0, -100, 0}, {0, 0, 0, 0});
    mpCamera->mFov = 40.0f;
    mpModel->setCamera(mpCamera.get());
    mpModel->move();
    // No cut: the distance is the eye-target distance, plus 10.
    const f32 d = 110.0f;
    EXPECT_NEAR(mpModel->mPos.x, 0.0f, 1e-4f);
    EXPECT_NEAR(mpModel->mPos.z, 10.0f, 1e-4f);
    const f32 extent = std::tan(40.0f * 3.14159265f / 360.0f) * d / 16.0f;
    EXPECT_NEAR(mpModel->mScale.x, extent, 1e-4f);
    EXPECT_NEAR(mpModel->mScale.y, extent, 1e-4f);
    EXPECT_EQ(mpModel->mScale.z, 1.0f);
    const KxQuaternion q = mpModel->mQuat;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);

    // On the listed pair-reasoning scenes the model covers 16/28 of the view.
    mpScenario->mScenarioNo = 2;
    mpScenario->mChapterNo = 202;
    mpScenario->mSceneNo = 85;
    mpModel->move();
    EXPECT_NEAR(mpModel->mScale.x, extent * 16.0f / 28.0f, 1e-4f);
    mpScenario->mSceneNo = 86;
    EXPECT_EQ(uCameraFollowModel::getScaleDivisor(), 16.0f);
}

TEST_F(StageBackgroundTest, EyeOnTargetPutsTheModelAtTheEye) {
    look({5, 6, 7, 0}, {5, 6, 7, 0});
    mpModel->setCamera(mpCamera.get());
    mpModel->move();
    EXPECT_FLOAT_EQ(mpModel->mPos.x, 5.0f);
    EXPECT_FLOAT_EQ(mpModel->mPos.y, 6.0f);
    EXPECT_FLOAT_EQ(mpModel->mPos.z, 7.0f);
}

TEST_F(StageBackgroundTest, WithoutACameraTheModelKeepsItsTransform) {
    mpModel->mPos = {1, 2, 3, 0};
    mpModel->mScale = {4, 4, 1, 0};
    mpModel->move();
    EXPECT_EQ(mpModel->mPos.y, 2.0f);
    EXPECT_EQ(mpModel->mScale.x, 4.0f);

    // A deleted camera clears the reference and the model stays put.
    Owned<uAppMotionCamera> camera(kxNew<uAppMotionCamera>());
    look({0, 0, -50, 0}, {0, 0, 0, 0});
    mpModel->setCamera(camera.get());
    camera.reset();
    EXPECT_EQ(mpModel->getCamera(), nullptr);
    mpModel->move();
    EXPECT_EQ(mpModel->mPos.y, 2.0f);
}

TEST_F(StageBackgroundTest, InverseViewRotationsOfEachBranch) {
    struct Case {
        const char* what;
        KxMatrix44 view;
        KxQuaternion q;
    };
    auto rotation = [](f32 m00, f32 m01, f32 m02, f32 m10, f32 m11, f32 m12, f32 m20, f32 m21, f32 m22) {
        KxMatrix44 m = KxMatrix44::identity();
        const f32 values[3][3] = {{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m.m[r][c] = values[r][c];
        return m;
    };
    const f32 h = std::sqrt(0.5f);
    // Row vectors: a view that turns +x into +y (90 degrees about z) has the
    // inverse that turns it back.
    const Case cases[] = {
        {"identity", KxMatrix44::identity(), {0, 0, 0, 1}},
        {"90 about z", rotation(0, 1, 0, -1, 0, 0, 0, 0, 1), {0, 0, -h, h}},
        {"180 about x", rotation(1, 0, 0, 0, -1, 0, 0, 0, -1), {1, 0, 0, 0}},
        {"180 about y", rotation(-1, 0, 0, 0, 1, 0, 0, 0, -1), {0, 1, 0, 0}},
        {"180 about z", rotation(-1, 0, 0, 0, -1, 0, 0, 0, 1), {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const KxQuaternion q = uCameraFollowModel::inverseViewRotation(c.view);
        // q and -q are the same rotation.
        const f32 sign = (q.x * c.q.x + q.y * c.q.y + q.z * c.q.z + q.w * c.q.w) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x * sign, c.q.x, 1e-5f) << c.what;
        EXPECT_NEAR(q.y * sign, c.q.y, 1e-5f) << c.what;
        EXPECT_NEAR(q.z * sign, c.q.z, 1e-5f) << c.what;
        EXPECT_NEAR(q.w * sign, c.q.w, 1e-5f) << c.what;
    }
}

}  // namespace
