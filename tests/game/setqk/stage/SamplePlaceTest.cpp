// The sample place loaded headless from its archive and schedule: the
// layout the schedule makes, its stage camera on cut 0, and camera-position
// changes through the transition cut, frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSystems.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/rCameraPosition.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/support/StageFixture.h"
#include "game/support/EyePathView.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/rCameraList.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using nEyePath::Point;
using nEyePath::easeInOut;
using nEyePath::lerp;

class SamplePlaceTest : public QKStageFixture {
protected:
    // The layout scheduler makes the stage camera only while the sub-panel
    // controller (GUI 33) is open.
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        QKStageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadSamplePlace());
        createSystems(0);
        sAppGUI::getInstance()->open(33);
    }
    void TearDown() override {
        if (mpScheduler != nullptr) mpScheduler->requestDelete();
        sAppGUI::getInstance()->closeAll();
        step(3);
        if (mpList != nullptr) mpResource->release(mpList);
        QKStageFixture::TearDown();
    }
    // The eye and target after a frame, against the expected ones.
    void expectView(const Point& eye, const Point& target, const std::string& what) {
        mPaths.expectView(*mpLayout->getCamera(0), eye, target, what);
    }
    void loadPlace() {
        mpScheduler = mpUnits->createQKLayoutScheduler(nStageWriter::kPlacePath);
        ASSERT_NE(mpScheduler, nullptr);
        mpLayout = static_cast<nQK::uLayoutScheduler*>(mpScheduler)->getLayout();
        ASSERT_NE(mpLayout, nullptr);
        uAppMotionCamera* camera = mpLayout->getCamera(0);
        ASSERT_NE(camera, nullptr);
        mpList = static_cast<rCameraList*>(
            mpResource->getResource(&rCameraList::DTI, nStageWriter::kPlaceCameraListPath, sResource::OPTION_SYNC));
        ASSERT_NE(mpList, nullptr);
        ASSERT_TRUE(mpList->isLoaded());
        camera->setCameraList(mpList);
        camera->setMove(true);
    }

    uScheduler* mpScheduler = nullptr;
    nQK::uAppLayout* mpLayout = nullptr;
    rCameraList* mpList = nullptr;
    nEyePath::EyePaths mPaths;
};

TEST_F(SamplePlaceTest, TheScheduleMakesTheLayoutWithItsParameterAndCourtTable) {
    EXPECT_EQ(nQK::uAppLayout::DTI.getId(), nStageWriter::kLayoutClassId);
    EXPECT_EQ(nQK::rLayoutParameter::DTI.getId(), nStageWriter::kLayoutParameterClassId);
    loadPlace();
    const u32 track = mpScheduler->findUnitTrack(&nQK::uAppLayout::DTI, "Layout");
    ASSERT_NE(track, uScheduler::NO_INDEX);
    EXPECT_EQ(mpScheduler->getUnit(track), mpLayout) << "the schedule's own unit, not one made beside it";
    EXPECT_EQ(mpLayout->getMoveLine(), sAppUnit::LINE_LAYOUT);
    ASSERT_NE(mpLayout->getLayoutParameter(), nullptr);
    EXPECT_TRUE(mpLayout->isTalkable(1));
    EXPECT_TRUE(mpLayout->isTalkable(2));
    EXPECT_FALSE(mpLayout->isTalkable(3));
    const nQK::rCameraPosition* court = mpLayout->getCameraPositionTable();
    ASSERT_NE(court, nullptr);
    EXPECT_EQ(court->getCut(1), 1);
    EXPECT_EQ(court->getTransition(0, 1), 2);
    EXPECT_EQ(court->getTransition(1, 0), -2);
    nStageTest::expectRoomCollision(mpLayout->getCollisionResource(), nStageWriter::kPlaceCollisionPath);
    EXPECT_EQ(mpCameras->getStageCamera(), mpLayout->getCamera(0));
    EXPECT_EQ(mpCameras->getCameraMode(), sAppCamera::MODE_MOTION);
    EXPECT_EQ(mpLayout->getCameraCut(), 0);
    EXPECT_EQ(mpLayout->getCameraSpeed(), 0.0f);
}

TEST_F(SamplePlaceTest, CameraPositionsChangeThroughTheTransitionCutFrameByFrame) {
    using namespace nStageWriter;
    loadPlace();
    step();
    expectView(kPlaceEye0, kPlaceTarget0, "cut 0 at rest");

    // 0 -> 1 plays cut 2 forwards: frame k shows the cut at frame k - 1.
    EXPECT_FALSE(mpLayout->changeCameraPosition(1, false, false));
    const u32 last = kPlaceCutFrames - 1;
    for (u32 k = 1; k <= last + 1; ++k) {
        // The last frame shown ends the wait: the cut stands at its end.
        EXPECT_EQ(mpLayout->isCameraMotionPlaying(), k <= last) << k;
        step();
        const f32 t = f32(k - 1) / f32(last);
        expectView(lerp(kPlaceEye0, kPlaceEye1, t), lerp(kPlaceTarget0, kPlaceTarget1, t), "forward " + std::to_string(k));
    }
    EXPECT_FALSE(mpLayout->isCameraMotionPlaying());
    step();
    EXPECT_EQ(mpLayout->getCameraCut(), 1) << "resting on the new position's cut";
    EXPECT_EQ(mpLayout->mRno, 0u);
    expectView(kPlaceEye1, kPlaceTarget1, "cut 1 at rest");

    // 1 -> 0 plays it backwards from its length.
    EXPECT_FALSE(mpLayout->changeCameraPosition(0, false, false));
    EXPECT_EQ(mpLayout->getCameraCut(), 2);
    EXPECT_EQ(mpLayout->getCameraFrame(), f32(kPlaceCutFrames));
    for (u32 k = 1; k <= last; ++k) {
        step();
        const f32 t = f32(last - (k - 1)) / f32(last);
        expectView(lerp(kPlaceEye0, kPlaceEye1, t), lerp(kPlaceTarget0, kPlaceTarget1, t), "backward " + std::to_string(k));
    }
    step();
    EXPECT_EQ(mpLayout->getCameraCut(), 0);

    // An eased eye move on the resting cut: cubic ease-in-out over 8 frames.
    uAppMotionCamera* camera = mpLayout->getCamera(0);
    step();
    const Point from{camera->mCameraPos.x, camera->mCameraPos.y, camera->mCameraPos.z};
    const Point to{from[0] + 80.0f, from[1], from[2] + 160.0f};
    camera->moveCameraPos({to[0], to[1], to[2], 0.0f}, 8.0f, 3, false);
    for (u32 k = 1; k <= 8; ++k) {
        step();
        expectView(lerp(from, to, easeInOut(f32(k) / 8.0f)), kPlaceTarget0, "eased " + std::to_string(k));
    }

    mPaths.expectSamePaths("sample_place_eye_path.png");
}

TEST_F(SamplePlaceTest, AChangeOfPlaceUnloadsTheLayoutAndComesBackIdle) {
    nQK::uScene* scene = kxNew<nQK::uScene>();
    const u64 mask = 0;
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
    step();
    EXPECT_TRUE(scene->isStageReady());
    loadPlace();
    scene->setLayout(mpLayout);
    scene->changePlace(7, true);
    mpScheduler = nullptr;  // the scene let it go
    EXPECT_EQ(scene->getLayout(), nullptr);
    EXPECT_EQ(scene->mPlaceNo, 7u);
    EXPECT_TRUE(scene->isCourtPlace());
    EXPECT_FALSE(scene->isStageReady());
    EXPECT_EQ(scene->getStep(), u32(nQK::uScene::STEP_PLACE_CHANGE));
    for (u32 sub = 1; sub <= 3; ++sub) {
        step();
        EXPECT_EQ(scene->getStep(), u32(nQK::uScene::STEP_PLACE_CHANGE));
        EXPECT_EQ(scene->getSubStep(), sub);
    }
    step();
    EXPECT_EQ(scene->getStep(), u32(nQK::uScene::STEP_PLACE_LOADING));
    step();
    EXPECT_TRUE(scene->isStageReady()) << "a place without a table row loads nothing";
    scene->requestDelete();
}

}  // namespace
