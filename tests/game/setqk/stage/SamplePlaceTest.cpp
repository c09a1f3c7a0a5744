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
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/rCameraPosition.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/support/StageFixture.h"
#include "game/support/EyePathView.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/rCameraList.h"
#include "stage_writer/ExaminationSamples.h"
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
        EXPECT_EQ(camera->getCameraList(), mpList) << "the schedule gives the examined place's stage camera its cuts";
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
    nStageTest::expectPlaceCollision(mpLayout->getCollisionResource(), nStageWriter::kPlaceCollisionPath);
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

// The pixel of viewport 0 a camera shows world point (x, y, z) at.
std::array<s32, 2> pixelOf(uCamera& camera, const KxRect& viewport, f32 x, f32 y, f32 z) {
    const KxMatrix44 m = camera.getViewMatrix() * camera.getProjectionMatrix();
    f32 clip[4];
    for (u32 c = 0; c < 4; ++c) clip[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
    const f32 nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    return {s32(f32(viewport.left) + (nx + 1.0f) * 0.5f * f32(viewport.right - viewport.left)),
            s32(f32(viewport.top) + (1.0f - ny) * 0.5f * f32(viewport.bottom - viewport.top))};
}

// The place built while an examination controller lives gives it the
// place's collision and hit list: in each view a spot is picked through its
// square exactly when the hit list shows it at that camera position, spot
// 70 only once a script enables it, and the depth bands answer behind.
// (The VX place is written from the same mesh and a hit list alike.)
TEST_F(SamplePlaceTest, TheExaminationPicksThePlacesSpotsAsTheHitListShowsThemPerCut) {
    using namespace nStageWriter;
    sCollision* collision = sCollision::create();
    uInvestigationGUI* inv = uInvestigationGUI::create();
    loadPlace();
    step();
    ASSERT_NE(inv->getPickSurface(), nullptr);
    ASSERT_EQ(inv->getPickSurface()->getResource(), mpLayout->getCollisionResource());
    ASSERT_EQ(inv->getLayoutParameter(), mpLayout->getLayoutParameter());
    EXPECT_EQ(inv->mCarriedValueB, 1);
    const s32 body = s32(inv->getPickSurface()->getSbcHandle());
    ASSERT_GE(body, 0);
    uAppMotionCamera* camera = mpLayout->getCamera(0);
    const KxRect viewport{0, 0, 1280, 720};
    mpCameras->getViewport(0).mRegion = viewport;
    const auto depthBands = [&](bool on) {
        for (u32 band = 0; band < kDepthBandNum; ++band) inv->setHitEnable(kDepthAttribute + band, on, false);
    };
    for (const bool enabled70 : {false, true}) {
        if (enabled70) inv->setHitEnable(70, true, true);
        for (u32 cut = 0; cut < 3; ++cut) {
            camera->mCut = cut;
            camera->mFrame = 0.0f;
            camera->mSpeed = 0.0f;
            step();
            inv->applyView(s32(cut));
            depthBands(false);  // as every probe leaves them
            for (const ExamineSpot& spot : kExamineSpots) {
                // The ray query's attribute mask shares no bit with spot 0's
                // attribute word, so no ray ever meets it.
                if (spot.spot == 0) continue;
                const bool shown = spot.spot == 70 ? enabled70 : isHitShown(spot.spot, cut);
                const auto pixel = pixelOf(*camera, viewport, spot.x, spot.y, 0.0f);
                EXPECT_EQ(inv->pickAttribute(pixel[0], pixel[1]), shown ? s32(spot.spot) : -1)
                    << "spot " << spot.spot << " in cut " << cut << (enabled70 ? " with 70 enabled" : "");
            }
        }
    }
    // Cut 0 looks at the middle band's squares, band 2 at depth 250.
    camera->mCut = 0;
    step();
    depthBands(true);
    const auto centre = pixelOf(*camera, viewport, 0.0f, 100.0f, 0.0f);
    EXPECT_EQ(inv->pickAttribute(centre[0], centre[1]), s32(kDepthAttribute + 2));
    depthBands(false);
    EXPECT_EQ(inv->pickAttribute(centre[0], centre[1]), -1);

    inv->setCollisionResource(nullptr);
    inv->requestDelete();
    step(2);
    kxDelete(inv);
    collision->applyReservedRequests();
    kxDelete(collision);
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
