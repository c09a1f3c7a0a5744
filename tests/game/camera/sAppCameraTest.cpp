#include "game/camera/sAppCamera.h"

#include <gtest/gtest.h>

#include "game/camera/AppGUICameras.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/unit/sAppUnit.h"
#include "game/support/CameraTestSupport.h"

using namespace nCameraTest;

namespace {

class AppCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpCameras->setupCameras();
    }
    uCamera* on(u32 viewport) const { return mpCameras->getViewport(viewport).getCamera(); }
    cUnit* top() const { return mpCameras->getTopGUICamera(); }

    AppSystems mSystems;
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
};

TEST_F(AppCameraTest, SetUpPutsTheTopGUICameraOnViewportZero) {
    ASSERT_NE(top(), nullptr);
    EXPECT_TRUE(top()->isKindOf(&uAppTopGUICamera::DTI));
    EXPECT_EQ(on(0), top());
    EXPECT_TRUE(mpCameras->getViewport(0).mVisible);
    EXPECT_EQ(mpCameras->mBGColor, 0xFF000000u);
    ASSERT_NE(mpCameras->getMotionCamera(), nullptr);
    EXPECT_EQ(mpCameras->getMotionCamera()->mDefaultNear, 55.0f);
    EXPECT_EQ(mpCameras->getDefaultCamera()->getDrawView(), 1u);
    for (cUnit* unit : {top(), mpCameras->getBottomGUICamera(), mpCameras->getVoiceModelGUICamera()}) {
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getMoveLine(), 6u);
        EXPECT_EQ(unit->mUnitGroup & sAppUnit::GROUP_KEEP, sAppUnit::GROUP_KEEP);
    }
}

TEST_F(AppCameraTest, TheStageCameraDecidesTheFourViewports) {
    Owned<uAppMotionCamera> stage(kxNew<uAppMotionCamera>());
    cUnit* fallback = mpCameras->getDefaultCamera();
    mpCameras->setStageCamera(nullptr);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(on(i), fallback) << i;
        EXPECT_TRUE(mpCameras->getViewport(i).mVisible) << i;
    }
    mpCameras->setStageCamera(stage.get());
    EXPECT_EQ(on(0), top());
    EXPECT_EQ(on(1), mpCameras->getMotionCamera());
    EXPECT_EQ(on(2), stage.get());
    EXPECT_EQ(on(3), stage.get());
    EXPECT_EQ(mpCameras->getStageCamera(), stage.get());

    // Modes: activate once, split once, release only with a camera on 2.
    mpCameras->activateMotionCamera();
    EXPECT_EQ(mpCameras->getCameraMode(), 1u);
    mpCameras->getViewport(1).setCamera(nullptr);
    mpCameras->activateMotionCamera();
    EXPECT_EQ(on(1), nullptr);
    mpCameras->splitStageCuts(3, 4);
    ASSERT_EQ(mpCameras->getCameraMode(), 3u);
    auto* first = static_cast<uAppMotionCamera*>(on(2));
    auto* second = static_cast<uAppMotionCamera*>(on(1));
    EXPECT_EQ(first->mCut, 3u);
    EXPECT_EQ(second->mCut, 4u);
    mpCameras->splitStageCuts(5, 6);
    EXPECT_EQ(on(2), first);
    mpCameras->getViewport(2).setCamera(nullptr);
    mpCameras->releaseMotionCamera();
    EXPECT_EQ(mpCameras->getCameraMode(), 3u);
    mpCameras->setStageCamera(mpCameras->getDefaultCamera());
    mpCameras->releaseMotionCamera();
    EXPECT_EQ(mpCameras->getCameraMode(), 2u);
    // A stage camera that is not a motion camera splits nothing.
    mpCameras->splitStageCuts(1, 2);
    EXPECT_EQ(mpCameras->getCameraMode(), 2u);
}

TEST_F(AppCameraTest, ScreenModesSwitchesAndScales) {
    mpCameras->setStageCamera(mpCameras->getDefaultCamera());
    mpCameras->setBottomScreenMode(2);
    EXPECT_TRUE(mpCameras->getViewport(1).mVisible && mpCameras->getViewport(2).mVisible);
    EXPECT_EQ(mpCameras->getBottomScreenMode(), 2u);
    mpCameras->setBottomScreenMode(1);
    EXPECT_TRUE(mpCameras->getViewport(1).mVisible);
    EXPECT_FALSE(mpCameras->getViewport(2).mVisible);
    mpCameras->setBottomScreenMode(0);
    mpCameras->swapUpperLowerCamera();
    EXPECT_FALSE(mpCameras->getViewport(2).mVisible);
    EXPECT_TRUE(mpCameras->getViewport(1).mVisible);
    mpCameras->toggleGUICamera();
    EXPECT_FALSE(mpCameras->getViewport(0).mVisible);

    mpCameras->getViewport(0).mRegion = {0, 0, 1920, 1080};
    EXPECT_FLOAT_EQ(mpCameras->getScreenScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(mpCameras->getScreenScaleY(), 1.0f);

    // The QK flag (0, 4) sets the modes once, when it changes.
    mSystems.mpFlag->setFlag(0, 4, true);
    mpCameras->updateViewports();
    EXPECT_EQ(mpCameras->getViewport(1).mMode, 3);
    EXPECT_EQ(mpCameras->getViewport(2).mMode, 2);
    mpCameras->getViewport(1).mMode = 0;
    mpCameras->updateViewports();
    EXPECT_EQ(mpCameras->getViewport(1).mMode, 0);
    mSystems.mpFlag->setFlag(0, 4, false);
    mpCameras->updateViewports();
    EXPECT_EQ(mpCameras->getViewport(2).mMode, 0);
}

TEST_F(AppCameraTest, GUICamerasResetToTheirScreens) {
    auto* topCamera = static_cast<uAppTopGUICamera*>(top());
    topCamera->mCameraPos = {5, 300, 5, 0};
    topCamera->mTargetPos = {5, 300, 5, 0};
    topCamera->mFov = 90.0f;
    mpCameras->resetGUICamera();
    EXPECT_EQ(topCamera->mCameraPos.y, 300.0f);
    EXPECT_EQ(topCamera->mCameraPos.z, 1140.0f);
    EXPECT_EQ(topCamera->mNearPlane, 40.0f);
    EXPECT_EQ(mpCameras->getDefaultCamera()->mFov, 17.0f);
    EXPECT_EQ(mpCameras->getDefaultCamera()->mCameraPos.z, 1140.0f);

    Owned<uAppVoiceModelGUICamera> voice(kxNew<uAppVoiceModelGUICamera>());
    EXPECT_FLOAT_EQ(voice->mFov, 23.4375f);
    EXPECT_FLOAT_EQ(voice->mTargetPos.z, -109.5f);

    // The bottom camera's view follows quake offset 0 in view 0, else offset 1.
    auto* bottom = static_cast<uAppBottomGUICamera*>(mpCameras->getBottomGUICamera());
    EXPECT_EQ(bottom->mCameraPos.z, 810.0f);
    mSystems.mpEffect->mQuakeOffset[0] = {4, 0, 0, 0};
    mSystems.mpEffect->mQuakeOffset[1] = {0, 6, 0, 0};
    for (auto [views, shift] : {std::pair<u32, KxVector3>{1, {4, 0, 0, 0}}, {2, {0, 6, 0, 0}}}) {
        bottom->setDrawView(views);
        KxMatrix44 expected;
        expected.setLookAtRH(bottom->mCameraPos + shift, bottom->mTargetPos + shift, bottom->mCameraUp);
        expectMatrixNear(bottom->getViewMatrix(), expected, 1e-4f, "bottom");
    }
}

}  // namespace
