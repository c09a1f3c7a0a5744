// The common camera list of the sample data set, loaded by the camera system
// for both episode sets and played by the game's motion camera.
#include <gtest/gtest.h>

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "sampledata/SampleData.h"

class CommonCameraListTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
    }
};

TEST_F(CommonCameraListTest, BothSetsPlayTheirCommonCameraList) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        mpLauncher->changeEpisodeSet(set);
        sAppUnit* units = kxNew<sAppUnit>();
        sAppCamera* cameras = kxNew<sAppCamera>();
        cameras->setupCameras();
        cameras->loadCommonCameraList();
        uAppMotionCamera* camera = cameras->getMotionCamera();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->getCameraList(), nullptr) << "set " << set;
        EXPECT_EQ(camera->mCut, 0u);
        EXPECT_GE(camera->getCutLength(0), 2.0f);
        const f32 nearPlane = set == sLauncher::EPISODE_QK ? 55.0f : 35.0f;
        camera->move();
        const KxVector3 first = camera->mCameraPos;
        camera->move();
        EXPECT_GT(camera->mCameraPos.x, first.x) << "set " << set;
        EXPECT_EQ(camera->mNearPlane, nearPlane);
        camera->setCameraList(nullptr);
        kxDelete(cameras);
        kxDelete(units);
    }
}
