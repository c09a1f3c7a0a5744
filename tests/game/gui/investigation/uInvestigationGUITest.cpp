// The examination controller: view turning, flag conditions, the resume
// record (what it writes, what a damaged record restores as), the spots
// picked through a registered "sbc" collision with the back-face retry and
// the depth probe, the result labels, the pointer's moves and the hover
// exceptions of the sets.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "app/main/sMain.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sInputAction.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/subpanel/cSubPanelSaveData.h"
#include "game/gui/front/cTouchBuffer.h"
#include "game/gui/investigation/uInvestigationFrontGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/sScenario.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InvestigationPointerSupport.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"

namespace {

using nModelFixture::SbcMesh;
using nScreenTest::Owned;

nModelFixture::SbcTriangleIn triangle(std::array<float, 9> corners, uint16_t record) {
    nModelFixture::SbcTriangleIn t;
    t.corners = corners;
    t.attribute = record;
    return t;
}

// A wide triangle facing the camera at depth z over the view's centre.
nModelFixture::SbcTriangleIn wide(float z, uint16_t record) {
    return triangle({-50, -50, z, 0, 50, z, 50, -50, z}, record);
}

class InvestigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, 100, 0};
        mpCamera->mAspect = 1.0f;
        mpCameras->setStageCamera(mpCamera.get());
        mPointer.driveBy(mpInv.get());
        mPointer->setShown(true);
    }
    void TearDown() override {
        mpCameras->setStageCamera(nullptr);
        mpInv->setCollisionResource(nullptr);
        mpInv->requestDelete();
        mSystems.step(2);
        mpCollision->applyReservedRequests();
    }
    // The pick surface given `mesh`, as a place layout would give it.
    void bind(const SbcMesh& mesh) {
        mResources.emplace_back(kxNew<rCollision>());
        std::vector<u8> bytes = nModelFixture::sbcFile(mesh);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mResources.back()->load(stream));
        mpInv->setCollisionResource(mResources.back().get());
        ASSERT_NE(mpInv->getPickSurface(), nullptr);
        ASSERT_NE(mpInv->getPickSurface()->getSbcHandle(), uScrollCollisionSbc::NO_HANDLE);
    }
    s32 body() const { return s32(mpInv->getPickSurface()->getSbcHandle()); }
    void threeViews() {
        mpInv->begin(9);
        for (u32 cut : {10u, 11u, 12u}) mpInv->addView(cut);
    }
    void steps(u32 frames) {
        for (u32 f = 0; f < frames; ++f) mpInv->move();
    }

    nAreaTest::AreaSystems mSystems;
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<sCollision> mpCollision{sCollision::create()};
    Owned<uAppMotionCamera> mpCamera{kxNew<uAppMotionCamera>()};
    Owned<uInvestigationGUI> mpInv{uInvestigationGUI::create()};
    nInvestigationTest::AnchoredPointer mPointer;
    std::vector<Owned<rCollision>> mResources;
};

TEST_F(InvestigationTest, ViewsTurnAndWrapAndTheListsHoldTheirLimits) {
    threeViews();
    mpInv->addView(13);
    EXPECT_EQ(mpInv->mViewCount, 3u) << "a fourth view has no room";
    mpCamera->mCut = 10;
    mpInv->turnView(true, true, false);
    EXPECT_EQ(mpInv->mViewIndex, 2) << "back from the first view lands on the last";
    EXPECT_EQ(mpCamera->mCut, 12u);
    EXPECT_TRUE(mpInv->isViewChanging());
    steps(2);
    EXPECT_TRUE(mpInv->isIdle());

    mpInv->begin(9);
    mpInv->addView(10);
    mpCamera->mCut = 10;
    mpInv->turnView(false, true, false);
    steps(2);
    EXPECT_TRUE(mpInv->isIdle());
    EXPECT_EQ(mpInv->mViewIndex, 0) << "one view: the cut plays and the index stays";
    EXPECT_EQ(mpCamera->mCut, 10u);

    // A camera cut outside the list leaves the index inside it.
    threeViews();
    mpInv->mViewIndex = 1;
    mpCamera->mCut = 40;
    mpInv->syncViewIndex();
    EXPECT_EQ(mpInv->mViewIndex, 1);

    EXPECT_FALSE(mpInv->checkFlagConditions()) << "no conditions";
    for (s32 i = 0; i < 65; ++i) mpInv->addFlagCondition(1, i);
    EXPECT_EQ(mpInv->mConditionCount, 64);
    for (s32 i = 0; i < 64; ++i) mSystems.mpFlag->setFlag(1, i);
    EXPECT_TRUE(mpInv->checkFlagConditions()) << "the 65th was never listed";
}

TEST_F(InvestigationTest, TheResumeRecordWritesItsBytesAndRestoresDamageSafely) {
    std::vector<u8> record(uInvestigationGUI::RESUME_SIZE, 0xAB);
    mpInv->mMode = 0;
    mpInv->mCarriedValueA = 0x1234;
    mpInv->store(record.data());
    for (u32 i = 0; i < record.size(); ++i) {
        const bool written = i <= 4 || i == 6 || i == 7 || i == 8 || (i >= 20 && i < 28);
        if (!written) {
            EXPECT_EQ(record[i], 0xAB) << "byte " << i << " keeps the save image's value";
        }
    }
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(record[i], 0) << i;

    mpInv->begin(7);
    mpInv->addView(3);
    mpInv->addView(4);
    mpInv->setHit(40, 21, 22, 2, 40);
    mpInv->addFlagCondition(2, 5);
    mpInv->store(record.data());
    EXPECT_EQ(record[30], 255) << "the byte after the last view";
    Owned<uInvestigationGUI> other{uInvestigationGUI::create()};
    other->restore(record.data());
    EXPECT_EQ(other->mMode, 1u);
    EXPECT_EQ(other->mViewCount, 2u);
    EXPECT_EQ(other->mDefaultLabel, 7u);
    EXPECT_EQ(other->mSpots[40].mRepeatLabel, 22);
    EXPECT_EQ(other->mConditionCount, 1);
    EXPECT_EQ(other->mRestoring, 1);

    record[12] = 5;     // the view index past the views
    record[13] = 0x7F;  // the stack's top past its two entries
    std::memset(record.data() + 1064, 0, 64 * 4);  // 64 conditions, no end mark
    other->restore(record.data());
    EXPECT_EQ(other->mViewIndex, 0);
    EXPECT_EQ(other->mSubViewTop, -1);
    EXPECT_EQ(other->mConditionCount, 64);
    other->requestDelete();
}

// The sub-panel's record of either set carries the controller's resume
// record at byte 1480: stored from the live controller, given back to it.
TEST_F(InvestigationTest, TheSubPanelsRecordCarriesTheResumeRecordInBothSets) {
    Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    ASSERT_EQ(panel->getInvestigationGUI(), mpInv.get());
    const struct {
        const char* set;
        u32 bytes;
        void (uSubPanelCtrlGUI::*store)(u8*);
        void (uSubPanelCtrlGUI::*restore)(const u8*);
    } sets[] = {{"nQK", cSubPanelSaveData::BYTES, &uSubPanelCtrlGUI::storeQK, &uSubPanelCtrlGUI::restoreQK},
                {"nVX", cSubPanelSaveData::BYTES, &uSubPanelCtrlGUI::storeVX, &uSubPanelCtrlGUI::restoreVX}};
    constexpr u32 at = uSubPanelCtrlGUI::INVESTIGATION_RECORD_AT;
    for (const auto& set : sets) {
        SCOPED_TRACE(set.set);
        mpInv->begin(7);
        mpInv->addView(3);
        mpInv->addView(4);
        mpInv->setHit(40, 21, 22, 2, 40);
        std::vector<u8> record(set.bytes, 0xAB);
        (panel.get()->*set.store)(record.data());
        EXPECT_EQ(record[at + 4] & 0x0F, 1) << "mode 1";
        EXPECT_EQ(record[at + 28], 3);
        EXPECT_EQ(record[at + 29], 4);
        EXPECT_EQ(record[at + 30], 255) << "the byte after the last view";
        EXPECT_EQ(record[at + 40 + 40 * 8 + 1], 22) << "spot 40's repeat label";
        EXPECT_EQ(record[at - 1], 0xAB) << "the two bytes before it are never written";

        mpInv->begin(9);
        (panel.get()->*set.restore)(record.data());
        EXPECT_EQ(mpInv->mViewCount, 2u);
        EXPECT_EQ(mpInv->mDefaultLabel, 7u);
        EXPECT_EQ(mpInv->mSpots[40].mRepeatLabel, 22);
        EXPECT_EQ(mpInv->mRestoring, 1);
    }
}

TEST_F(InvestigationTest, ResultLabelsFollowTheExaminedFlagUnlessPointing) {
    mpInv->begin(9);
    mpInv->setHit(40, 21, 22, 2, 40);
    mpInv->mPickedSpot = 40;
    EXPECT_EQ(mpInv->getResultLabel(), 21u);
    EXPECT_EQ(mpInv->getResultLabel(), 22u);
    mpInv->setHit(41, 31, 32, 2, 41);
    mpInv->setPointingMode(true, 5);
    mpInv->mPickedSpot = 41;
    EXPECT_EQ(mpInv->getResultLabel(), 31u);
    EXPECT_EQ(mpInv->getResultLabel(), 31u) << "pointing sets no flag";
    mpInv->mPickedSpot = -1;
    EXPECT_EQ(mpInv->getResultLabel(), 9u);
    // A spot flag of a negative type neither reads nor sets anything.
    mpInv->setPointingMode(false, 0);
    mpInv->setHit(42, 51, 52, -1, 3);
    mpInv->mPickedSpot = 42;
    EXPECT_EQ(mpInv->getResultLabel(), 51u);
    EXPECT_EQ(mpInv->getResultLabel(), 51u);
}

TEST_F(InvestigationTest, SpotsArePickedThroughTheCollisionWithTheBackFaceRetry) {
    SbcMesh mesh;
    mesh.attributes = {40, 1, 70};
    mesh.parts.resize(1);
    // A tiny back face over the centre pixel alone, in front of spot 40.
    mesh.parts[0].triangles = {wide(50, 0), triangle({-0.005f, -0.005f, 20, 0.005f, -0.005f, 20, 0, 0.005f, 20}, 1), wide(80, 2)};
    ASSERT_NO_FATAL_FAILURE(bind(mesh));
    mpInv->begin(9);
    mpInv->setHit(40, 21, 22, 2, 40);
    mpInv->applyView(0);
    EXPECT_EQ(mpInv->pickAttribute(960, 540), 40) << "the back face in front is cast past a pixel down and right";
    EXPECT_EQ(mpInv->pickSpotAtPointer(), 40);
    mpInv->updateHover();
    EXPECT_EQ(mpInv->mOnSpot, 1);
    EXPECT_EQ(mPointer->getSequence(), 0u) << "no layout: no sequence, yet the hover is known";

    mpInv->setHitEnable(40, false, true);
    EXPECT_EQ(mpInv->pickAttribute(960, 540), -1) << "spot 40 off, 70 off by the view (64 and above)";
    mpInv->setHitEnable(70, true, true);
    EXPECT_EQ(mpInv->pickAttribute(960, 540), 70);
    EXPECT_EQ(mpInv->pickSpotAtPointer(), -1) << "enabled, but without labels no spot";
    mpInv->setHit(70, 5, 6, 2, 70);
    EXPECT_EQ(mpInv->pickSpotAtPointer(), 70);
    mpInv->setHitEnable(70, false, false);
    mpInv->setHitEnable(200, true, true);
    EXPECT_EQ(mpInv->pickAttribute(960, 540), -1) << "a spot above 127 enables nothing";
    mpInv->applyView(0);
    EXPECT_EQ(mpInv->pickAttribute(960, 540), 70) << "the view re-applies the stored marks: 40 off, 70 on";
}

TEST_F(InvestigationTest, AnUndefinedSpotIsNeverPickedAndTheDepthProbeAnimates) {
    SbcMesh mesh;
    mesh.attributes = {1, 34};
    mesh.parts.resize(1);
    mesh.parts[0].triangles = {wide(50, 0), wide(90, 1)};
    ASSERT_NO_FATAL_FAILURE(bind(mesh));
    mpInv->begin(9);
    mpInv->applyView(0);
    mpInv->setHitEnable(1, true, true);
    EXPECT_EQ(mpInv->pickAttribute(960, 540), 1);
    EXPECT_EQ(mpInv->pickSpotAtPointer(), -1) << "first label 255: no spot";
    EXPECT_EQ(mpInv->mDepthClass, 2u) << "depth triangle 34 behind spot 1";
    EXPECT_EQ(mpInv->mDepthCurve.mEnd, 29.0f);
    EXPECT_TRUE(sCollision::getInstance()->isSbcTriangleEnabled(body(), 0)) << "the probe gives spot 1 back";
    EXPECT_FALSE(sCollision::getInstance()->isSbcTriangleEnabled(body(), 1)) << "and takes the depth triangles away";

    // A probe meeting nothing: class 4, depth 80 over 8 frames, eased out.
    mpInv->setHitEnable(1, false, true);
    mPointer->setDepth(0.0f);
    mpInv->mDepthCurve = cInterpolator<f32>{};
    mpInv->mDepthClass = 0;
    mpCamera->mTargetPos = {0, 0, -100, 0};
    mpInv->pickSpotAtPointer();
    EXPECT_EQ(mpInv->mDepthClass, 4u);
    steps(4);
    EXPECT_FLOAT_EQ(mPointer->getDepth(), nInterpolator::ease(nInterpolator::KIND_EASE_OUT, 0.0f, 80.0f, 4.0f, 8.0f));
    steps(6);
    EXPECT_FLOAT_EQ(mPointer->getDepth(), 80.0f);
}

TEST_F(InvestigationTest, ThePointerMovesByPixelsWhenPressedAndByScaledStepsOtherwise) {
    Owned<sInputAction> actions{kxNew<sInputAction>()};
    ASSERT_NE(actions->mpTouchNow, nullptr);
    // Stored position: twice the delta, or the delta with status flag 6.
    mPointer->moveBy({10.0f, -4.0f});
    EXPECT_FLOAT_EQ(mPointer->mPosX, 20.0f);
    EXPECT_FLOAT_EQ(mPointer->mPosY, -8.0f);
    mSystems.mpFlag->setFlag(0, 6);
    mPointer->moveBy({10.0f, -4.0f});
    EXPECT_FLOAT_EQ(mPointer->mPosX, 30.0f);
    mSystems.mpFlag->clearFlag(0, 6);

    // Pressed: the delta truncated to whole pixels.
    mPointer->setPosX(0.0f);
    mPointer->setPosY(0.0f);
    actions->mpTouchNow->mState.mOn = 1;
    mPointer->moveBy({3.7f, -2.2f});
    EXPECT_FLOAT_EQ(mPointer->getPixelX(), 3.0f);
    EXPECT_FLOAT_EQ(mPointer->getPixelY(), -2.0f);
    actions->mpTouchNow->mState.mOn = 0;

    // Not pressed, at 30 frames a second on a 1920-pixel viewport without a
    // layout (its width the viewport's): a key step of 20 moves 40 pixels.
    Owned<sMain> main{kxNew<sInvestigationTestMain>()};
    mPointer->setPosX(0.0f);
    mPointer->moveBy({20.0f, 0.0f});
    EXPECT_FLOAT_EQ(mPointer->getPixelX(), 40.0f);
}

TEST_F(InvestigationTest, HoverReadsTheSetsExceptionFlags) {
    sScenario& s = *mSystems.mpScenario;
    mSystems.mpFlag->setFlag(2, 62);
    const struct {
        u32 scenario, chapter, scene;
        bool examined;
    } cases[] = {{1, 1, 0, true}, {1, 1, 29, true}, {1, 1, 30, false}, {1, 2, 5, false}, {2, 1, 5, false}};
    for (const auto& c : cases) {
        s.mScenarioNo = c.scenario;
        s.mChapterNo = c.chapter;
        s.mSceneNo = c.scene;
        EXPECT_EQ(uInvestigationGUI::isShownExamined(2, 23), c.examined) << c.scenario << " " << c.chapter << " " << c.scene;
    }
    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    s.mScenarioNo = s.mChapterNo = 1;
    s.mSceneNo = 0;
    EXPECT_FALSE(uInvestigationGUI::isShownExamined(2, 23)) << "set nVX reads the flag itself";
    EXPECT_FALSE(uInvestigationGUI::isShownExamined(-1, 4)) << "a negative type reads false";
}

TEST_F(InvestigationTest, OneViewAndNoMotionCameraGuidesWithTheFirstRequest) {
    Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    mSystems.mpGUI->setGUI(33, panel.get());
    panel->mState = uSubPanelCtrlGUI::STATE_INVESTIGATE;
    mpCameras->setStageCamera(nullptr);
    mpInv->begin(9);
    mpInv->addView(10);
    uInvestigationFrontGUI* front = mpInv->getFrontGUI();
    ASSERT_NE(front, nullptr);
    mSystems.step();  // its set-up builds the requests
    front->openIfSubPanelReady();
    front->mRoutine = &uInvestigationFrontGUI::routineReady;
    front->updateButtonGuide();
    EXPECT_EQ(front->getShownRequest(), 0);
    const cButtonGuideRequest& request = front->getRequest(0);
    ASSERT_EQ(request.itemCount(), 5u);
    const s32 items[] = {28, 7, 56, 9, 1};
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(request.mItems[i].mAction, items[i]) << i;
    EXPECT_FALSE(front->getRequest(3).hasAction(0));
    EXPECT_EQ(front->getRequest(5).mItems[0].mCaption, 54);
    mSystems.mpGUI->setGUI(33, nullptr);
}

// A script that enters a sub-view before its examination starts: the
// sub-panel enters the controller while the sub-view's cut still plays,
// which the change is not broken off for; once the cut has played the
// examination comes up in the sub-view, the pointer in its appear look and
// the front GUI taking input. Backing out plays the cut back to the view the
// sub-view was entered from and pops its label.
TEST_F(InvestigationTest, AnExaminationEnteredWhileItsSubViewTurnsComesUpOnceTheCutHasPlayed) {
    Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    mSystems.mpGUI->setGUI(33, panel.get());
    panel->mState = uSubPanelCtrlGUI::STATE_INVESTIGATE;
    mPointer->mpOwner = mpInv.get();
    mPointer->hide();
    mSystems.step();  // the front GUI's set-up
    threeViews();
    mpCamera->mCut = 10;
    mpInv->enterSubView(10, 12, 5, false);
    ASSERT_TRUE(mpInv->isViewChanging());
    EXPECT_EQ(mpCamera->mCut, 12u);
    EXPECT_TRUE(mpInv->isStacked());
    mpInv->enter();
    EXPECT_TRUE(mpInv->isViewChanging()) << "the change goes on";
    EXPECT_FALSE(mPointer->isShown());
    for (u32 f = 0; f < 20 && !(mpInv->isIdle() && mpInv->isShown()); ++f) {
        mpInv->move();
        mPointer->move();
        mSystems.step();
    }
    EXPECT_TRUE(mpInv->isIdle());
    EXPECT_TRUE(mPointer->isShown()) << "the pointer comes up in the sub-view";
    EXPECT_TRUE(mpInv->isFrontShown()) << "and the front GUI takes input";
    EXPECT_EQ(mpCamera->mCut, 12u);
    EXPECT_EQ(mpInv->mSubViewTop, 0);
    EXPECT_FALSE(mpInv->canTurnForward()) << "no turns in a sub-view";

    mpInv->backOut();
    ASSERT_TRUE(mpInv->isViewChanging());
    steps(2);
    EXPECT_TRUE(mpInv->isIdle());
    EXPECT_EQ(mpInv->mSubViewTop, -1);
    EXPECT_EQ(mpInv->getAltLabel(), 5u);
    EXPECT_EQ(mpCamera->mCut, 10u) << "back on the view it was entered from";
    mSystems.mpGUI->setGUI(33, nullptr);
}

}  // namespace

namespace {

// A tap within 2.5 % of a 720-pixel screen's height (18 pixels) of the
// pointer decides; a farther one pulls the pointer there, halving the
// distance each frame until it is within 4 pixels.
TEST_F(InvestigationTest, ATapNearThePointerDecidesAndAFarOnePullsItInHalvingSteps) {
    mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1280, 720};
    Owned<sInputAction> actions{kxNew<sInputAction>()};
    ASSERT_NE(actions->mpTouchNow, nullptr);
    mpInv->begin(9);
    uInvestigationFrontGUI* front = mpInv->getFrontGUI();
    ASSERT_NE(front, nullptr);
    const auto tapAt = [&](f32 x) {
        actions->mpTouchNow->mState.mTap = 1;
        actions->mpTouchNow->mState.mNow = {640.0f + x, 360.0f};
        front->mRoutine = &uInvestigationFrontGUI::routineDrag;
        front->routineDrag();
        actions->mpTouchNow->mState.mTap = 0;
    };
    tapAt(17.0f);
    EXPECT_FLOAT_EQ(front->mTapRadius, 18.0f);
    EXPECT_EQ(mpInv->mDecided, 1) << "17 pixels away";
    EXPECT_TRUE(front->isIdle());

    mpInv->mDecided = 0;
    mPointer->setPosX(0.0f);
    tapAt(100.0f);
    EXPECT_EQ(mpInv->mDecided, 0);
    EXPECT_FLOAT_EQ(mPointer->getPixelX(), 50.0f);
    for (f32 x : {75.0f, 87.5f, 93.75f, 96.875f, 100.0f}) {
        front->routineDrag();
        EXPECT_FLOAT_EQ(mPointer->getPixelX(), x);
    }
    front->routineDrag();
    EXPECT_TRUE(front->isDragEnding()) << "settled and released";
}

}  // namespace

#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"
#include "gui/object/cGUIObjMessage.h"

namespace {

// A text object that records what it was given.
class RecordingMessage : public cGUIObjMessage {
public:
    void setMessage(const char* text, u32 length, s32 page) override {
        mText.assign(text, length);
        mPage = page;
    }
    void clearMessage() override { ++mClears; }
    std::string mText;
    s32 mPage = -1;
    u32 mClears = 0;
};

// The event plate: opened at once or animated, closed to hidden with its
// shown bit cleared; a null text clears the plate's text object.
TEST(InvestigationPlateTest, ThePlateOpensClosesAndANullTextClearsIt) {
    uInvestigationPointOutPanelGUI plate;
    RecordingMessage text;
    plate.mpText = &text;
    plate.setPageText("Look here", 2);
    EXPECT_EQ(text.mText, "Look here");
    EXPECT_EQ(text.mPage, 2);
    plate.setPageText(nullptr, 0);
    EXPECT_EQ(plate.getText(), "");
    EXPECT_EQ(text.mClears, 1u) << "cleared";

    plate.open(false);
    EXPECT_TRUE(plate.isShown());
    EXPECT_TRUE(plate.isAnimating());
    for (s32 f = 0; f < plate.mSequenceFrames; ++f) plate.move();
    EXPECT_EQ(plate.getSequence(), uInvestigationPointOutPanelGUI::SEQ_SHOWN);
    plate.close(false);
    for (s32 f = 0; f < plate.mSequenceFrames; ++f) plate.move();
    EXPECT_EQ(plate.getSequence(), uInvestigationPointOutPanelGUI::SEQ_HIDDEN);
    EXPECT_FALSE(plate.isShown());
    plate.open(true);
    EXPECT_FALSE(plate.isAnimating()) << "at once";
    plate.close(true);
    EXPECT_FALSE(plate.isShown());
    plate.mpText = nullptr;
}

}  // namespace

#include "stage_writer/ExaminationSamples.h"
#include "stage_writer/PlaceSamples.h"

namespace {

// The sample examination seen through cut 0 of its place (the stage camera
// the place's schedule sets up) on the 1280 x 720 screen: the centre shows
// only depth band 2, so the pointer rests in its normal look; nine key steps
// of 240 / 9 pixels to the left (the camera looks along +z, so +x is on the
// left) bring it onto spot 40, which shows the hover.
TEST_F(InvestigationTest, TheSampleExaminationShowsNoSpotAtTheCentreAndSpot40LeftOfIt) {
    using namespace nStageWriter;
    mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1280, 720};
    mpCamera->mCameraPos = {kPlaceEye0[0], kPlaceEye0[1], kPlaceEye0[2], 0};
    mpCamera->mTargetPos = {kPlaceTarget0[0], kPlaceTarget0[1], kPlaceTarget0[2], 0};
    mpCamera->mAspect = 1280.0f / 720.0f;
    mpCamera->mFov = 40.0f;
    ASSERT_NO_FATAL_FAILURE(bind(examinationCollision()));
    mpInv->begin(9);
    for (u32 k = 0; k < std::size(kExamineSpots); ++k) mpInv->setHit(kExamineSpots[k].spot, 21, 22, 2, s32(200 + k));
    mpInv->applyView(0);
    mpInv->updateHover();
    EXPECT_EQ(mpInv->mPickedSpot, -1) << "the centre";
    EXPECT_EQ(mpInv->mOnSpot, 0);
    EXPECT_EQ(mpInv->mDepthClass, 2u) << "band 2 behind it";
    mPointer->setPosX(-240.0f);
    mpInv->updateHover();
    EXPECT_EQ(mpInv->mPickedSpot, 40);
    EXPECT_EQ(mpInv->mOnSpot, 1);
}

}  // namespace
