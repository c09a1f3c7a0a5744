#include "game/setvx/stage/uAppLayout.h"

#include <gtest/gtest.h>

#include "app/resource/sResource.h"
#include "fx/environment/uColorFog.h"
#include "fx/filter/PostFilters.h"
#include "fx/light/uLight.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/setvx/model/uBg.h"
#include "game/setvx/model/uCameraFollowModel.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/rCameraPosition.h"
#include "game/setvx/stage/rLayoutParameter.h"
#include "game/support/CameraTestSupport.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

using namespace nCameraTest;
using nVX::rLayoutParameter;
using nVX::uAppLayout;

namespace {

constexpr u32 kCutFrames = 10;

Owned<rCameraList> tenCuts() {
    std::vector<std::optional<kxfixture::LcmCut>> cuts;
    for (u32 i = 0; i < 10; ++i) cuts.push_back(movingCut(kCutFrames, {0, 100, -500}, {100, 100, -500}, {0, 100, 0}));
    return loadList(cuts);
}

// A VX layout on the layout line with the court table "VX\scene\court" it
// asks for and a layout parameter.
class VXAppLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
        mpCameras->setupCameras();
        mpCourt = static_cast<nVX::rCameraPosition*>(
            mpResources->createEntry(&nVX::rCameraPosition::DTI, uAppLayout::CAMERA_POSITION_PATH, 0, 0));
        ASSERT_NE(mpCourt, nullptr);
        mpParameter = static_cast<rLayoutParameter*>(
            mpResources->createEntry(&rLayoutParameter::DTI, "VX\\scene\\test\\test_lpm", 0, 0));
        ASSERT_NE(mpParameter, nullptr);
        mpLayout = kxNew<uAppLayout>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpLayout, &mask));
        step();
        ASSERT_NE(camera(), nullptr);
        mpList = tenCuts();
        camera()->setCameraList(mpList.get());
        camera()->setMove(true);
    }
    void TearDown() override {
        mpLayout->requestDelete();
        step(3);
        mpResources->release(mpParameter);
        mpResources->release(mpCourt);
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    uAppMotionCamera* camera() const { return mpLayout->getCamera(0); }
    void setCut(s32 position, s32 cut) { mpCourt->mData[position].mCut = cut; }
    void setTransition(s32 from, s32 to, s8 t) { mpCourt->mData[from].mTransition[to] = t; }
    rLayoutParameter::cOrnamentInfo* addOrnament() {
        auto* info = kxNew<rLayoutParameter::cOrnamentInfo>();
        mpParameter->mOrnamentList.push(info);
        return info;
    }

    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    AppSystems mSystems;
    Owned<sResource> mpResources{kxNew<sResource>()};
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<rCameraList> mpList;
    nVX::rCameraPosition* mpCourt = nullptr;
    rLayoutParameter* mpParameter = nullptr;
    uAppLayout* mpLayout = nullptr;
};

TEST_F(VXAppLayoutTest, ConstructionFilesTheOwnedUnitsAndSetUpGivesThemTheirViews) {
    for (u32 i = 0; i < uAppLayout::CAMERA_NUM; ++i) {
        ASSERT_NE(mpLayout->getCamera(i), nullptr);
        EXPECT_EQ(mpLayout->getCamera(i)->getMoveLine(), sAppUnit::LINE_CAMERA);
        EXPECT_FALSE(mpLayout->getCamera(i)->getDraw());
    }
    ASSERT_NE(mpLayout->getBg(), nullptr);
    EXPECT_EQ(mpLayout->getBg()->getMoveLine(), sAppUnit::LINE_BG);
    for (u32 i = 0; i < uAppLayout::ORNAMENT_NUM; ++i) {
        const nVX::uOrnament* ornament = mpLayout->getOrnament(i);
        ASSERT_NE(ornament, nullptr) << i;
        EXPECT_EQ(ornament->getMoveLine(), sAppUnit::LINE_BG);
        EXPECT_TRUE(ornament->getMove() && ornament->getDraw());
    }
    EXPECT_EQ(mpLayout->getOrnament(uAppLayout::ORNAMENT_NUM), nullptr);
    for (cUnit* unit : {mpLayout->getBloomFilter(), static_cast<cUnit*>(mpLayout->getColorFog()),
                        mpLayout->getHemiSphereLight(), mpLayout->getInfiniteLight()}) {
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getMoveLine(), sAppUnit::LINE_FILTER);
        EXPECT_EQ(unit->getDrawView(), 6u);
        EXPECT_FALSE(unit->getMove() || unit->getDraw());
    }
    nVX::uCameraFollowModel* follow = mpLayout->getCameraFollowModel();
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->isShown());
    EXPECT_EQ(follow->mTransparency, 0.0f);
    EXPECT_EQ(follow->mOffsetAngle.y, 180.0f);
    EXPECT_EQ(follow->getCamera(), camera()) << "set-up: it follows camera 0";
    EXPECT_EQ(mpLayout->getCameraPositionTable(), mpCourt);
    EXPECT_EQ(mpLayout->mType, 0);
    EXPECT_EQ(mpLayout->mDepthRange, 9.0f);
    EXPECT_EQ(mpLayout->mDepthBias, 1.0f);
    EXPECT_FALSE(mpLayout->isTalkable(-1));

    Owned<uAppLayout> fresh(kxNew<uAppLayout>());
    EXPECT_EQ(fresh->getCameraFollowModel()->getDrawView(), 1u) << "before set-up the follow model is on viewport 0";
    fresh->init();
    EXPECT_EQ(fresh->getBg()->getDrawView(), 2u);
    EXPECT_EQ(fresh->getOrnament(31)->getDrawView(), 2u);
    fresh->requestDelete();
}

// Each row starts from position 0 at rest on cut 9 (frame 3) and asks for a
// change; the table's cuts: position 1 -> 4, 2 -> 9 (camera's own cut),
// 3 -> -1, 5 -> 6.
TEST_F(VXAppLayoutTest, PositionChangesChooseTheirCutFrameAndSpeed) {
    setCut(0, 0);
    setCut(1, 4);
    setCut(2, 9);
    setCut(3, -1);
    setCut(5, 6);
    setTransition(0, 1, 7);
    setTransition(0, 5, -4);
    struct Case {
        s32 position;
        bool direct;
        u32 cut;
        f32 frame;
        f32 speed;
        s32 positionAfter;
    } cases[] = {
        {0, false, 9, 3, 0, 0},                      // the current position: nothing
        {1, false, 7, 0, 1, 1},                      // forward transition 7
        {5, false, 4, f32(kCutFrames), -1, 5},       // transition -4: cut 4 from its length backwards
        {2, false, 9, 3, 1, 2},                      // no transition, its cut is the camera's: keeps the frame
        {1, true, 4, 0, 0, 1},                       // direct
        {3, true, 9, 3, 0, 0},                       // direct to a position without a cut: stays
    };
    for (const Case& c : cases) {
        mpLayout->stopCameraMove();
        camera()->mCut = 9;
        camera()->mFrame = 3.0f;
        camera()->mSpeed = 0.0f;
        mpLayout->changeCameraPosition(c.position, c.direct, true);
        EXPECT_EQ(camera()->mCut, c.cut) << c.position << " direct " << c.direct;
        EXPECT_EQ(camera()->mFrame, c.frame) << c.position << " direct " << c.direct;
        EXPECT_EQ(camera()->mSpeed, c.speed) << c.position << " direct " << c.direct;
        EXPECT_EQ(mpLayout->getCameraPosition(), c.positionAfter) << c.position << " direct " << c.direct;
        const bool moved = c.positionAfter != 0;
        EXPECT_EQ(mpLayout->getMoveState(), moved ? uAppLayout::MOVE_TO_POSITION : uAppLayout::MOVE_IDLE);
        if (moved) {
            EXPECT_TRUE(camera()->mEyeOffsetFreeMove && camera()->mTargetOffsetFreeMove);
        }
    }
}

TEST_F(VXAppLayoutTest, ABackwardTransitionEndsAtFrameZeroAndRestsOnTheTargetsCut) {
    mpLayout->setLayoutParameter(mpParameter);
    setCut(1, 2);
    setTransition(0, 1, -4);
    mpLayout->getCameraFollowModel()->setShown(true);
    mpLayout->changeCameraPosition(1, false, false);
    int frames = 0;
    while (mpLayout->isCameraMotionPlaying() && frames < 100) {
        EXPECT_EQ(camera()->mCut, 4u);
        step();
        ++frames;
    }
    EXPECT_EQ(camera()->mFrame, 0.0f);
    EXPECT_EQ(frames, int(kCutFrames) - 1);
    step();
    EXPECT_EQ(camera()->mCut, 2u) << "the target position's cut";
    EXPECT_EQ(camera()->mSpeed, 0.0f);
    EXPECT_EQ(mpLayout->getMoveState(), uAppLayout::MOVE_IDLE);
    EXPECT_FALSE(mpLayout->getCameraFollowModel()->isShown());
    EXPECT_EQ(mpLayout->getPreviousCameraPosition(), 0);

    // State 2 ends at the next move.
    mpLayout->getCameraFollowModel()->setShown(true);
    mpLayout->setMoveState(uAppLayout::MOVE_FINISHING);
    step();
    EXPECT_EQ(mpLayout->getMoveState(), uAppLayout::MOVE_IDLE);
    EXPECT_FALSE(mpLayout->getCameraFollowModel()->isShown());
}

TEST_F(VXAppLayoutTest, PlayTypesSetFrameAndSpeedAndStopThePositionMove) {
    constexpr f32 L = f32(kCutFrames);
    struct Case {
        s32 type;
        f32 previous;
        f32 frame;
        f32 speed;
        bool playing;
    } cases[] = {
        {0, 0, 0, 1, true},     {1, 0, L - 1, -1, true}, {2, 0, 0, 0, false},     {3, 0, L - 1, 0, false},
        {5, 3, L - 1, -1, true}, {5, 0, 0, 0, false},    {6, L - 1, L - 1, 0, false}, {6, L - 2, 0, 1, true},
        {7, 0, 0, 2, true},     {8, 0, L - 1, -2, true}, {9, 0, 0, 1, false},
    };
    setCut(2, 1);
    for (const Case& c : cases) {
        mpLayout->changeCameraPosition(2, true, false);
        camera()->mFrame = c.previous;
        mpLayout->playCameraMotion(8, c.type);
        EXPECT_EQ(camera()->mCut, 8u) << c.type;
        EXPECT_EQ(camera()->mFrame, c.frame) << c.type << " after " << c.previous;
        EXPECT_EQ(camera()->mSpeed, c.speed) << c.type << " after " << c.previous;
        EXPECT_EQ(mpLayout->isCameraMotionPlaying(), c.playing) << c.type << " after " << c.previous;
        EXPECT_EQ(mpLayout->getCameraPosition(), 0);
        EXPECT_EQ(mpLayout->getMoveState(), uAppLayout::MOVE_IDLE);
    }
}

TEST_F(VXAppLayoutTest, SetCameraCutStandsCameraZeroStillAndAsksTheSceneToPlaceItsCharacters) {
    Owned<nVX::uScene> scene(kxNew<nVX::uScene>());
    mSystems.mpScenario->setScene(scene.get());
    setCut(1, 3);
    setTransition(0, 1, 5);
    // The scene moves its layout's camera and answers the layout's position.
    scene->setLayout(mpLayout);
    scene->setCameraPosition(1, false);
    EXPECT_EQ(scene->getCameraPosition(), 1);
    EXPECT_EQ(camera()->mCut, 5u) << "the transition cut";
    camera()->mCameraOffset = {1.0f, 2.0f, 3.0f, 0.0f};
    camera()->mAppFlags |= uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET;
    mpLayout->setCameraCut(0);
    EXPECT_EQ(camera()->mCut, 0u);
    EXPECT_EQ(camera()->mFrame, 0.0f);
    EXPECT_EQ(camera()->mSpeed, 0.0f);
    EXPECT_EQ(camera()->mCameraOffset.x, 0.0f);
    EXPECT_EQ(camera()->mAppFlags & (uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET), 0u);
    EXPECT_EQ(mpLayout->getMoveState(), uAppLayout::MOVE_IDLE);
    EXPECT_EQ(mpLayout->getCameraPosition(), 0);
    EXPECT_EQ(scene->mCutPlacements, 1u);
    mSystems.mpScenario->setScene(nullptr);
}

TEST_F(VXAppLayoutTest, OrnamentLimitsFollowBothCamerasCutsForTheFirst32Entries) {
    mpLayout->setLayoutParameter(mpParameter);
    for (u32 i = 0; i < 40; ++i) {
        rLayoutParameter::cOrnamentInfo* info = addOrnament();
        info->mVisible[3] = i % 2 != 0;
        info->mVisible[8] = i % 4 < 2;
    }
    camera()->mCut = 3;
    uAppMotionCamera* motion = mpCameras->getMotionCamera();
    ASSERT_NE(motion, nullptr);
    motion->mCut = 8;
    struct Case {
        bool onTop;
        u32 ornament;
        u32 limit;
    } cases[] = {
        {false, 0, 0xFFFFFFFB}, {false, 1, 0xFFFFFFFF}, {false, 2, 0xFFFFFFF9},
        {false, 3, 0xFFFFFFFD}, {true, 0, 0xFFFFFFFE},  {true, 2, 0xFFFFFFFC},
    };
    for (const Case& c : cases) {
        mpCameras->mStageOnTop = c.onTop;
        mpLayout->move();
        EXPECT_EQ(u32(mpLayout->getOrnament(c.ornament)->mViewLimit), c.limit) << c.ornament << " on top " << c.onTop;
    }
    mpCameras->mStageOnTop = false;
}

TEST_F(VXAppLayoutTest, DrawViewMasksByPositionRulesAndCameraPositions) {
    EXPECT_EQ(mpLayout->getDrawViewMask(-1), 0xFFFFFFFFu) << "no position: every viewport";
    EXPECT_EQ(mpLayout->getDrawViewMask(27), ~0x2u) << "no parameter: only the pair-reasoning rule";
    mpLayout->setLayoutParameter(mpParameter);
    for (s32 p = 0; p < 16; ++p) setCut(p, p);
    mpLayout->changeCameraPosition(3, true, false);
    mpLayout->changeCameraPosition(4, true, false);
    EXPECT_EQ(mpLayout->getDrawViewMask(27), ~0x6u) << "3 -> 4: bit 2 goes";
    EXPECT_EQ(mpLayout->getDrawViewMask(42), ~0x6u);
    EXPECT_EQ(mpLayout->getDrawViewMask(23), ~0x2u);
    mpLayout->changeCameraPosition(13, true, false);
    EXPECT_EQ(mpLayout->getDrawViewMask(27), ~0x2u) << "13 is a front position";

    auto* general = kxNew<rLayoutParameter::cPositionInfo>();
    general->mVisible[5] = false;
    auto* forCut = kxNew<rLayoutParameter::cPositionInfo>();
    forCut->mCutNo = 13;
    forCut->mVisible[6] = false;
    mpParameter->mPositionList.push(general);
    mpParameter->mPositionList.push(forCut);
    EXPECT_EQ(mpLayout->getDrawViewMask(6), ~0x6u) << "hidden in camera 0's cut";
    mpCameras->mStageOnTop = true;
    EXPECT_EQ(mpLayout->getDrawViewMask(6), ~0x3u);
    mpCameras->mStageOnTop = false;

    uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    ASSERT_NE(pair, nullptr);
    pair->getSubGUI()->showPlate(true, false);
    EXPECT_EQ(mpLayout->getDrawViewMask(1), 0xFFFFFFFFu);
    EXPECT_EQ(mpLayout->getDrawViewMask(5), ~0x2u) << "the motion camera's rule still hides viewport 1";
    pair->requestDelete();
}

TEST_F(VXAppLayoutTest, MoveCameraByFrameOrByOffsets) {
    camera()->mCut = 1;
    camera()->mSpeed = 1.0f;
    camera()->mFrame = 2.0f;
    mpLayout->moveCamera({}, {}, 6.0f);
    EXPECT_EQ(camera()->mSpeed, 0.0f) << "a running cut stops and eases to the frame";
    EXPECT_TRUE(camera()->isMoving());

    mpLayout->stopCameraMove();
    camera()->mSpeed = 0.0f;
    mpLayout->moveCamera({}, {}, 4.0f);
    EXPECT_NEAR(camera()->mFrame, 4.0f, 1e-4f) << "a still camera goes there at once";

    mpLayout->moveCamera({10.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f, 0.0f}, -1.0f);
    const u32 offsetBits = uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET;
    EXPECT_EQ(camera()->mAppFlags & offsetBits, offsetBits);
    EXPECT_NEAR(camera()->mCameraOffset.x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera()->mTargetOffset.y, 5.0f, 1e-4f);

    mpLayout->stopCameraMove();
    EXPECT_EQ(camera()->mAppFlags & offsetBits, 0u);
    EXPECT_EQ(camera()->mCameraOffset.x, 0.0f);
}

TEST_F(VXAppLayoutTest, CameraValuesHaveTheirDefaultsWithoutACamera) {
    Owned<uAppLayout> bare(kxNew<uAppLayout>());
    bare->requestDelete();  // its units go; the layout is left without cameras
    step(2);
    EXPECT_EQ(bare->getCameraMotion(), -1);
    EXPECT_EQ(bare->getCameraFrame(), 0.0f);
    EXPECT_EQ(bare->getCameraSpeed(), 0.0f);
    EXPECT_EQ(bare->getCameraNearPlane(), 50.0f);
    EXPECT_FALSE(bare->isCameraRepeat());
    EXPECT_FALSE(bare->isCameraMotionPlaying());
    bare->setCameraFrame(3.0f);
    bare->changeCameraPosition(2, true, false);
    EXPECT_EQ(bare->getCameraPosition(), 0);
    mpLayout->setCameraNearPlane(12.0f);
    EXPECT_EQ(mpLayout->getCameraNearPlane(), 12.0f);
}

}  // namespace
