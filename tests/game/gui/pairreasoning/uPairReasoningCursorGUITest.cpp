// The pair-reasoning pointer over the generated "together_cursor": its
// set-up, the clamped placement (a fraction inside the area kept, a
// clamped place on a whole pixel), the show that centres only a hidden
// pointer, the highlights and the decide sequence.
#include <gtest/gtest.h>

#include "app/resource/sResource.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/cTouchBuffer.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjPolygon.h"
#include "sampledata/PairReasoningSamples.h"

namespace {

class PairReasoningCursorGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mpCursor.reset(kxNew<uPairReasoningCursorGUI>());
        mpCursor->init();
        ASSERT_NE(mpCursor->mpNull, nullptr);
        ASSERT_NE(mpCursor->mpCursor, nullptr);
        ASSERT_NE(mpCursor->mpArea, nullptr);
        mpCursor->fitViewToRect(KxRect{0, 0, 1920, 1080});
    }
    void TearDown() override {
        mpCursor.reset();
        mResources.releaseAll(*mpManager);
    }

    nAreaTest::Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    nAreaTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    InMemoryResources mResources;
    nAreaTest::Owned<uPairReasoningCursorGUI> mpCursor;
};

TEST_F(PairReasoningCursorGUITest, SetUpHidesThePointerAndTheAreaKeepsItInside) {
    EXPECT_FALSE(mpCursor->isShown());
    EXPECT_EQ(mpCursor->getDrawView(), 1u);
    const s32 area[4] = {100, 50, 1000, 700};
    mpCursor->setMoveArea(area);
    // pg_area's whole width through Null's scale.
    const s32 size = s32(f32(s32(mpCursor->mpArea->getSize().x)) * mpCursor->mpNull->getSclX());
    ASSERT_GT(size, 0);
    const struct {
        f32 x, expected;
    } cases[] = {{500.25f, 500.25f}, {99.5f, 100.0f}, {20.0f, 100.0f}, {1000.0f, f32(1000 - size)}, {5000.0f, f32(1000 - size)}};
    for (const auto& c : cases) {
        mpCursor->setScreenX(c.x);
        EXPECT_FLOAT_EQ(mpCursor->getScreenX(), c.expected) << c.x;
    }
    mpCursor->setScreenY(699.0f);
    EXPECT_FLOAT_EQ(mpCursor->getScreenY(), f32(700 - size));
    mpCursor->setScreenY(300.75f);
    EXPECT_FLOAT_EQ(mpCursor->getScreenY(), 300.75f);
}

TEST_F(PairReasoningCursorGUITest, ShowingCentresOnlyAHiddenPointer) {
    const s32 area[4] = {0, 0, 1920, 1080};
    mpCursor->setMoveArea(area);
    mpCursor->show(true);
    EXPECT_TRUE(mpCursor->isShown());
    EXPECT_FLOAT_EQ(mpCursor->getScreenX(), 960.0f);
    EXPECT_FLOAT_EQ(mpCursor->getScreenY(), 540.0f);
    EXPECT_EQ(mpCursor->getCursorSequence(), uPairReasoningCursorGUI::SEQUENCE_CENTRED);
    mpCursor->setScreenX(300.0f);
    mpCursor->show(true);
    EXPECT_FLOAT_EQ(mpCursor->getScreenX(), 300.0f) << "a shown pointer is not centred again";
    mpCursor->hide();
    EXPECT_FALSE(mpCursor->isShown());
    mpCursor->show(false);
    EXPECT_EQ(mpCursor->getCursorSequence(), uPairReasoningCursorGUI::SEQUENCE_NORMAL);
    EXPECT_FLOAT_EQ(mpCursor->getScreenX(), 300.0f);
}

TEST_F(PairReasoningCursorGUITest, HighlightsAndTheDecideSequence) {
    mpCursor->setHighlight(true);
    EXPECT_EQ(mpCursor->getCursorSequence(), uPairReasoningCursorGUI::SEQUENCE_OVER);
    mpCursor->setHighlight(false);
    EXPECT_EQ(mpCursor->getCursorSequence(), uPairReasoningCursorGUI::SEQUENCE_NORMAL);
    mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
    const struct {
        bool over;
        s32 point;
        bool flag;
        u32 sequence;
    } cases[] = {{true, 1, false, 1000000}, {true, 2, true, 1000001}, {true, 5, true, 1},
                 {true, 0, true, 1},        {false, 3, true, 1}};
    for (const auto& c : cases) {
        mSystems.mpFlag->setFlag(3, c.point == 2 ? 204 : 205, c.flag);
        mpCursor->setPointHighlight(c.over, c.point);
        EXPECT_EQ(mpCursor->getCursorSequence(), c.sequence) << c.point;
    }
    mpCursor->show(false);
    mpCursor->playDecide();
    EXPECT_TRUE(mpCursor->isPlayingDecide());
    for (u32 f = 0; f < 2 * nSampleData::kPairReasoningSequenceFrames + 2; ++f) mpCursor->update();
    EXPECT_FALSE(mpCursor->isPlayingDecide()) << "the decide ends";
    mpCursor->show(false);
    EXPECT_EQ(mpCursor->getCursorSequence(), uPairReasoningCursorGUI::SEQUENCE_NORMAL) << "a later show ends it";
}

}  // namespace

namespace {

// The controller's cursor step over the generated pointer: the
// message-window zone and its ring, and the hold before the window returns.
class PairReasoningZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        ASSERT_TRUE(uPairReasoningCtrl::createInstance());
        mpCtrl = uPairReasoningCtrl::getInstance();
        mSystems.step();
        mpPointer = mpCtrl->getCursorGUI();
        ASSERT_NE(mpPointer, nullptr);
        ASSERT_NE(mpPointer->mpNull, nullptr) << "set up by its first frame";
        const s32 area[4] = {0, 0, 1920, 1080};
        mpPointer->setMoveArea(area);
        mpPointer->fitViewToRect(KxRect{0, 0, 1920, 1080});
        mpPointer->show(false);
        mpPointer->setScreenX(960.0f);
        mpPointer->setScreenY(300.0f);
        mpCtrl->mMsgWndShown = true;
    }
    void TearDown() override {
        mpCtrl->requestDelete();
        mSystems.step(2);
        mResources.releaseAll(*mpManager);
    }
    void moveBy(f32 dx, f32 dy) {
        uPairReasoningCtrl::cMoveInput input;
        input.mCursorX = dx;
        input.mCursorY = dy;
        mpCtrl->applyPointing(input);
    }

    nMenuTest::ScriptedWindows mWindows;
    nAreaTest::Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    nAreaTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    nAreaTest::Owned<sAppPad> mpPads{kxNew<sAppPad>()};
    nAreaTest::Owned<sInputAction> mpActions{kxNew<sInputAction>()};
    InMemoryResources mResources;
    uPairReasoningCtrl* mpCtrl = nullptr;
    uPairReasoningCursorGUI* mpPointer = nullptr;
};

TEST_F(PairReasoningZoneTest, TheWindowZoneHoldsTheWindowBackUntilHalfASecondAfterTheRing) {
    moveBy(0.0f, 500.0f);
    EXPECT_FLOAT_EQ(mpPointer->getScreenY(), 800.0f);
    EXPECT_TRUE(mpCtrl->mInWindowZone) << "below 0.6 of the height, between 0.2 and 0.8 of the width";
    EXPECT_EQ(mpCtrl->mWindowTimer, 0.0f);
    // The ring around the zone changes nothing.
    moveBy(-600.0f, -100.0f);
    EXPECT_TRUE(mpCtrl->mInWindowZone) << "in the ring at (360, 700)";
    moveBy(600.0f, -400.0f);
    EXPECT_FALSE(mpCtrl->mInWindowZone);
    u32 frames = 1;
    while (mpCtrl->mWindowTimer < mpCtrl->mWindowDelay && frames < 40) {
        moveBy(0.0f, 0.0f);
        ++frames;
    }
    EXPECT_GE(frames, 15u) << "0.5 s at 30 frames a second";
    EXPECT_LE(frames, 16u);
    // Fractional moves round away from zero to whole pixels.
    moveBy(0.2f, -0.2f);
    EXPECT_FLOAT_EQ(mpPointer->getScreenX(), 961.0f);
    EXPECT_FLOAT_EQ(mpPointer->getScreenY(), 299.0f);
}

// The cursor stick's dead zone is on the squared magnitude: below 0.2 of
// full deflection nothing moves; above it the cursor moves 13.5 a frame at
// full deflection over a 1080 high view, rounded away from zero.
TEST_F(PairReasoningZoneTest, TheCursorSticksDeadZoneIsOnItsSquaredMagnitude) {
    mpCtrl->getSubGUI()->setMode(1);
    mpPads->mReaders[0].mForcedOn[25] = true;
    const struct {
        s32 x, y;
        f32 dx, dy;
    } cases[] = {{14000, 3000, 0, 0}, {-3000, -14000, 0, 0}, {15000, 0, 17, 0}, {32767, 0, 37, 0}, {0, -32767, 0, 37}};
    for (const auto& c : cases) {
        mpPointer->setScreenX(960.0f);
        mpPointer->setScreenY(300.0f);
        mpPads->mPad[0].Lx = c.x;
        mpPads->mPad[0].Ly = c.y;
        mpCtrl->updateInput();
        EXPECT_FLOAT_EQ(mpPointer->getScreenX(), 960.0f + c.dx) << c.x << " " << c.y;
        EXPECT_FLOAT_EQ(mpPointer->getScreenY(), 300.0f + c.dy) << c.x << " " << c.y;
    }
    mpPads->mReaders[0].mForcedOn[25] = false;
}

// A release reported as a tap (not a flick) within 2.5 % of the view's
// height of the cursor is a tap; farther the cursor glides there, halving
// the distance every frame until it is within that step.
TEST_F(PairReasoningZoneTest, AShortTapIsTappedAndAFarOneGlidesHalvingTheDistance) {
    mpCtrl->getSubGUI()->setMode(1);
    ASSERT_NE(mpActions->mpTouchNow, nullptr);
    mpActions->mpTouchNow->mState.mTap = 1;
    mpCtrl->setRno(1, uPairReasoningCtrl::POINTER_DRAG);
    mpCtrl->mLastPointerX = 970;
    mpCtrl->mLastPointerY = 310;
    mpCtrl->updateInput();
    EXPECT_TRUE(mpCtrl->mTapped);
    EXPECT_EQ(mpCtrl->rnoByte(1), uPairReasoningCtrl::POINTER_IDLE);
    EXPECT_FLOAT_EQ(mpCtrl->mGlideStep, 27.0f);

    mpCtrl->mTapped = false;
    mpCtrl->setRno(1, uPairReasoningCtrl::POINTER_DRAG);
    mpCtrl->mLastPointerX = 1160;
    mpCtrl->updateInput();
    EXPECT_FALSE(mpCtrl->mTapped);
    EXPECT_EQ(mpCtrl->rnoByte(1), uPairReasoningCtrl::POINTER_GLIDE);
    EXPECT_TRUE(mpCtrl->isPointerDragging());
    mpActions->mpTouchNow->mState.mTap = 0;
    for (f32 x : {1060.0f, 1110.0f, 1135.0f, 1160.0f}) {
        mpCtrl->updateInput();
        EXPECT_FLOAT_EQ(mpPointer->getScreenX(), x);
    }
    EXPECT_EQ(mpCtrl->rnoByte(1), uPairReasoningCtrl::POINTER_IDLE) << "within the step it lands";
}

}  // namespace
