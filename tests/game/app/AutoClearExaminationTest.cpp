// Auto clear on the turned and pointed screens: the evidence model's angles,
// the inspections of its spot, the pair-reasoning camera and the dial lock.
#include "game/support/CursorTestSupport.h"
#include "game/support/AutoClearTestSupport.h"

#include <cmath>

#include "app/unit/uCoord.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/support/DialLockSupport.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/gui/story/uTopViewGUIImpl.h"
#include "render/camera/sCamera.h"

// The evidence model: a placed unit whose angles are turned.
class uExamModelProbe : public uCoord {
    KX_DECLARE_CLASS(uExamModelProbe)
};
KX_DEFINE_CLASS(uExamModelProbe, uCoord, 0);

namespace {

using nMenuTest::Owned;

constexpr u32 kEvidence = 21;
constexpr f32 kDegree = 3.141592f / 180.0f;

class AutoClearExaminationTest : public nAutoClearTest::AutoClearFixture {
public:
    AutoClearExaminationTest() {
        auto& row = table(tables().mEVIDENCE_UPDATE_THRUST_3D).list[4];
        row.evidenceId = kEvidence;
        row.angleX = 30.0f;
        row.angleY = 0.0f;
        row.angleZ = 0.0f;
        row.updateNum = 2;
        row.cursorPosX = 400.0f;
        row.cursorPosY = 300.0f;
        autoPlay().mEvidenceRow = 4;
    }
};

TEST_F(AutoClearExaminationTest, AnAngleOneDegreeFromItsTargetIsReached) {
    Owned<uExamModelProbe> model{kxNew<uExamModelProbe>()};
    autoPlay().setEvidenceUpdates(kEvidence);
    EXPECT_EQ(autoPlay().mUpdatesLeft, 2);
    model->setAngle({29.0f * kDegree, 1.0f * kDegree, -1.0f * kDegree});
    EXPECT_EQ(autoPlay().rotateEvidenceModel(kEvidence, *model), 0);
    model->setAngle({28.9f * kDegree, 0.0f, 0.0f});
    EXPECT_EQ(autoPlay().rotateEvidenceModel(kEvidence, *model), 2);
}

TEST_F(AutoClearExaminationTest, AnAngleRisesByTwoHundredthsAndFallsByOneAndAHalf) {
    Owned<uExamModelProbe> model{kxNew<uExamModelProbe>()};
    autoPlay().mUpdatesLeft = 1;
    model->setAngle({0.0f, 0.5f, -0.5f});
    ASSERT_EQ(autoPlay().rotateEvidenceModel(kEvidence, *model), 2);
    const KxVector3 after = model->getAngle();
    EXPECT_NEAR(after.x, 0.02f, 1e-5f);
    EXPECT_NEAR(after.y, 0.5f - 0.015f, 1e-5f);
    EXPECT_NEAR(after.z, -0.5f + 0.02f, 1e-5f);
}

TEST_F(AutoClearExaminationTest, NothingToTurnWithoutARowOfTheEvidenceOrWithoutUpdates) {
    Owned<uExamModelProbe> model{kxNew<uExamModelProbe>()};
    autoPlay().mUpdatesLeft = 0;
    EXPECT_EQ(autoPlay().rotateEvidenceModel(kEvidence, *model), 0);
    autoPlay().mUpdatesLeft = 1;
    autoPlay().mEvidenceRow = 255;
    EXPECT_EQ(autoPlay().rotateEvidenceModel(kEvidence, *model), 1);
    autoPlay().mEvidenceRow = 5;  // a row of another evidence
    EXPECT_EQ(autoPlay().rotateEvidenceModel(kEvidence, *model), 1);
    autoPlay().mEvidenceRow = 200;  // past the table
    EXPECT_EQ(autoPlay().rotateEvidenceModel(kEvidence, *model), 1);
}

TEST_F(AutoClearExaminationTest, CheckingTheSpotInspectsThenLeavesTheDetailAndWaitsTwoSeconds) {
    autoPlay().mUpdatesLeft = 1;
    autoPlay().checkEvidencePoint(kEvidence, false);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_EQ(autoPlay().mUpdatesLeft, 0);
    clearPresses();
    autoPlay().checkEvidencePoint(kEvidence, false);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_CANCEL)) << "waits out mStepWait";
    autoPlay().mWait = -1.0f;
    autoPlay().mEvidenceCheckPending = 1;
    autoPlay().checkEvidencePoint(kEvidence, false);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_FLOAT_EQ(autoPlay().mWait, 2.0f);
    EXPECT_EQ(autoPlay().mEvidenceCheckPending, 0);
    EXPECT_EQ(autoPlay().mEvidenceRow, 255);
    clearPresses();
    autoPlay().mWait = -1.0f;
    autoPlay().checkEvidencePoint(kEvidence, true);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT)) << "the controller presents";
}

TEST_F(AutoClearExaminationTest, TheDetailPointerStepsHalfAPixelTowardTheSpot) {
    autoPlay().mUpdatesLeft = 1;
    f32 out[2] = {};
    EXPECT_TRUE(autoPlay().getEvidencePointTarget(kEvidence, 100.0f, 310.0f, out));
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_EQ(autoPlay().mTargetReady, 1);
    EXPECT_FALSE(autoPlay().getEvidencePointTarget(kEvidence, 405.0f, 295.0f, out));
    autoPlay().mUpdatesLeft = 0;
    EXPECT_FALSE(autoPlay().getEvidencePointTarget(kEvidence, 0.0f, 0.0f, out));
}

TEST_F(AutoClearExaminationTest, APairRowOfModeThreeNeverReportsTheCameraStillAdjusting) {
    auto& row = table(tables().mPAIR_3D_POINT_OUT).list[6];
    row.captionId = 40;
    row.isCorrect = 1;
    row.mode = 2;
    row.cameraPosX = 10.0f;
    row.cameraPosZ = 5.0f;
    autoPlay().mPairAltRow = 1;
    sAutoPlay::cPairCameraView view;
    view.mCaption = 40;
    view.mCameraMode = 2;
    view.mZ = 5.0f;
    view.mX = 0.0f;
    EXPECT_TRUE(autoPlay().stepPairCamera(view));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_LIST_FORWARD));
    clearPresses();
    row.mode = 3;
    EXPECT_FALSE(autoPlay().stepPairCamera(view));
    row.mode = 1;
    view.mCameraMode = 1;
    row.cutRate = 0.5f;
    view.mCutProgress = 0.9f;
    EXPECT_TRUE(autoPlay().stepPairCamera(view));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_LIST_BACK));
    view.mCutProgress = 0.52f;
    EXPECT_FALSE(autoPlay().stepPairCamera(view)) << "within the cut tolerance";
    view.mCaption = 41;
    EXPECT_FALSE(autoPlay().stepPairCamera(view)) << "no row of the caption";
}

TEST_F(AutoClearExaminationTest, ThePointOutTargetIsTheFirstRowOfTheSceneOnce) {
    auto& points = table(tables().mEVENTCUT_POINT_OUT);
    nAutoClearTest::keyRow(points.list[3]);
    points.list[3].correctPointX = 640.0f;
    points.list[3].correctPointY = 200.0f;
    f32 x = 0.0f, y = 0.0f;
    autoPlay().getPointOutTarget(x, y);
    EXPECT_FLOAT_EQ(x, 640.0f);
    EXPECT_FLOAT_EQ(y, 200.0f);
    EXPECT_EQ(autoPlay().mTargetReady, 1);
    points.list[3].correctPointX = 10.0f;
    autoPlay().getPointOutTarget(x, y);
    EXPECT_FLOAT_EQ(x, 640.0f) << "kept while the target is set";
}

TEST_F(AutoClearExaminationTest, ThePairPointerMovesToTheSpotThenPointsForEachAlternateRow) {
    auto& row = table(tables().mPAIR_3D_POINT_OUT).list[2];
    row.captionId = 8;
    row.isCorrect = 1;
    row.cursorPosX = 30.0f;
    row.cursorPosY = 20.0f;
    autoPlay().mPairAltRow = 1;
    sAutoPlay::cPairCameraView view;
    view.mCaption = 8;
    f32 x = 10.0f, y = 20.0f;
    EXPECT_TRUE(autoPlay().stepPairPointer(view, x, y));
    EXPECT_FLOAT_EQ(x, 15.0f);
    EXPECT_FLOAT_EQ(y, 20.0f);
    EXPECT_TRUE(autoPlay().stepPairPointer(view, x, y));
    EXPECT_TRUE(autoPlay().stepPairPointer(view, x, y));
    EXPECT_FLOAT_EQ(x, 25.0f);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DETAIL)) << "still moving";
    autoPlay().mWait = -1.0f;
    EXPECT_FALSE(autoPlay().stepPairPointer(view, x, y));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DETAIL));
    EXPECT_EQ(autoPlay().mPairAltRow, 0);
    clearPresses();
    autoPlay().mWait = -1.0f;
    EXPECT_FALSE(autoPlay().stepPairPointer(view, x, y));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT));
}

TEST_F(AutoClearExaminationTest, TheDialLockHasSixDialsWithJapaneseTextAndSevenOtherwise) {
    gui().setLanguage(0u, 0u);
    EXPECT_EQ(autoPlay().getDialCount(), 6u);
    autoPlay().loadDialAnswer(123456);
    const u8 six[] = {1, 2, 3, 4, 5, 6};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(autoPlay().mDialDigits[i], six[i]);
    gui().setLanguage(1u, 0u);
    EXPECT_EQ(autoPlay().getDialCount(), 7u);
    autoPlay().loadDialAnswer(42);
    const u8 seven[] = {0, 0, 0, 0, 0, 4, 2};
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(autoPlay().mDialDigits[i], seven[i]);

    u8 shown[7] = {0, 0, 0, 0, 0, 4, 0};
    sAutoPlay::cDialView dials{true, 5, shown};
    EXPECT_FALSE(autoPlay().stepDial(dials));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_LIST_FORWARD)) << "dial 6 lies after the selected dial";
    clearPresses();
    dials.mSelected = 6;
    autoPlay().mWait = -1.0f;
    EXPECT_FALSE(autoPlay().stepDial(dials));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DOWN)) << "its digit is below the answer";
    shown[6] = 2;
    EXPECT_TRUE(autoPlay().stepDial(dials));
    dials.mInInput = false;
    clearPresses();
    EXPECT_FALSE(autoPlay().stepDial(dials));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESS));
}

// ---- Targets in viewport pixels ----

// A main viewport of half the reference screen's width and height.
class ViewportTargetTest : public AutoClearExaminationTest {
public:
    ViewportTargetTest() { setViewport(960, 540); }
    void setViewport(s32 width, s32 height) { mpCameras->getViewport(0).mRegion = KxRect{0, 0, width, height}; }
    Owned<sCamera> mpCameras{kxNew<sCamera>()};
};

TEST_F(ViewportTargetTest, TableRowsBecomeTargetsInPixelsOfTheMainViewport) {
    auto& invest = table(tables().mDETECTIVE_INVEST).list[3];
    invest.cursorPosX = 100.0f;
    invest.cursorPosY = 200.0f;
    auto& pair = table(tables().mPAIR_3D_POINT_OUT).list[5];
    pair.cursorPosX = 1920.0f;
    pair.cursorPosY = 1080.0f;
    auto& point = table(tables().mEVENTCUT_POINT_OUT).list[6];
    point.correctPointX = 640.0f;
    point.correctPointY = 360.0f;
    struct Case {
        const char* what;
        u32 row, table, set;
        f32 x, y;
    };
    constexpr f32 kKept = -7.0f;
    const Case cases[] = {
        {"3D update", 4, sAutoPlay::TABLE_UPDATE_3D, sAutoPlay::SET_QK, 200.0f, 150.0f},
        {"investigation", 3, sAutoPlay::TABLE_INVEST, sAutoPlay::SET_QK, 50.0f, 100.0f},
        {"pair", 5, sAutoPlay::TABLE_PAIR, sAutoPlay::SET_QK, 960.0f, 540.0f},
        {"point-out", 6, sAutoPlay::TABLE_POINT_OUT, sAutoPlay::SET_QK, 320.0f, 180.0f},
        {"another set's table", 4, sAutoPlay::TABLE_UPDATE_3D, sAutoPlay::SET_VX, kKept, kKept},
        {"no such table", 4, 9, sAutoPlay::SET_QK, kKept, kKept},
        {"past the table", 500, sAutoPlay::TABLE_PAIR, sAutoPlay::SET_QK, kKept, kKept},
    };
    for (const Case& c : cases) {
        autoPlay().mTargetX = autoPlay().mTargetY = kKept;
        autoPlay().mTargetReady = 0;
        autoPlay().setCursorTargetFromTable(c.row, c.table, c.set);
        EXPECT_EQ(autoPlay().mTargetReady, 1) << c.what;
        EXPECT_FLOAT_EQ(autoPlay().mTargetX, c.x) << c.what;
        EXPECT_FLOAT_EQ(autoPlay().mTargetY, c.y) << c.what;
    }
    // The 3D controller's target and the QK point-out take the same scale.
    f32 x = 0.0f, y = 0.0f;
    autoPlay().getEvidenceCursorTarget(kEvidence, x, y);
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, 150.0f);
    nAutoClearTest::keyRow(point);
    autoPlay().mTargetReady = 0;
    autoPlay().getPointOutTarget(x, y);
    EXPECT_FLOAT_EQ(x, 320.0f);
    EXPECT_FLOAT_EQ(y, 180.0f);
}

TEST_F(ViewportTargetTest, TheVXPointOutOfRow10AnswersFromRow11WhileTheOverheadViewShowsItsFirstEntry) {
    Owned<nVX::sAppTable> vx{kxNew<nVX::sAppTable>()};
    auto& points = table(vx->mEVENTCUT_POINT_OUT);
    for (u32 i : {10u, 11u}) {
        nAutoClearTest::keyRow(points.list[i]);
        points.list[i].correctPointX = f32(i) * 100.0f;
        points.list[i].correctPointY = 500.0f;
    }
    autoPlay().mpTables = vx.get();
    auto* topView = static_cast<uTopViewGUI*>(gui().getGUI(18));
    ASSERT_NE(topView, nullptr);
    ASSERT_NE(topView->getPanel(0), nullptr);
    for (s8 entry : {0, 1, 2}) {
        topView->getPanel(0)->mMode = entry;
        f32 x = 0.0f, y = 0.0f;
        autoPlay().getPointOutTarget(x, y);
        EXPECT_FLOAT_EQ(x, entry == 1 ? 550.0f : 500.0f) << entry;
        EXPECT_FLOAT_EQ(y, 250.0f) << entry;
    }
    autoPlay().mpTables = mpTables.get();
}

TEST_F(ViewportTargetTest, TheDetailToleranceScalesWithTheViewportExceptAcrossInTheQKSet) {
    autoPlay().mUpdatesLeft = 1;
    f32 out[2] = {};
    // The target is (200, 150); the scaled tolerance 3.5, the QK one across 7.
    EXPECT_TRUE(autoPlay().getEvidencePointTarget(kEvidence, 195.0f, 145.0f, out));
    EXPECT_FLOAT_EQ(out[0], 0.0f) << "5 short across is within 7";
    EXPECT_FLOAT_EQ(out[1], 0.5f) << "5 short down is past 3.5";
    EXPECT_TRUE(autoPlay().getEvidencePointTarget(kEvidence, 204.0f, 150.0f, out));
    EXPECT_FLOAT_EQ(out[0], -0.5f) << "4 over across is past 3.5";
    EXPECT_FALSE(autoPlay().getEvidencePointTarget(kEvidence, 203.0f, 153.0f, out));

    Owned<nVX::sAppTable> vx{kxNew<nVX::sAppTable>()};
    auto& row = table(vx->mEVIDENCE_UPDATE_THRUST_3D).list[4];
    row.evidenceId = kEvidence;
    row.updateNum = 2;
    row.cursorPosX = 400.0f;
    row.cursorPosY = 300.0f;
    autoPlay().mpTables = vx.get();
    EXPECT_TRUE(autoPlay().getEvidencePointTarget(kEvidence, 195.0f, 150.0f, out));
    EXPECT_FLOAT_EQ(out[0], 0.5f) << "the VX set scales both axes";
    autoPlay().mpTables = mpTables.get();
}

TEST_F(ViewportTargetTest, ThePairPointerScalesAcrossBelowAndDownAbove) {
    setViewport(960, 1080);
    auto& row = table(tables().mPAIR_3D_POINT_OUT).list[2];
    row.captionId = 8;
    row.isCorrect = 1;
    row.cursorPosX = 400.0f;
    row.cursorPosY = 300.0f;
    sAutoPlay::cPairCameraView view;
    view.mCaption = 8;
    struct Case {
        f32 x, y, nextX, nextY;
    };
    // Target (200, 300): below it the tolerance and step are 3.5 and 2.5,
    // above it 7 and 5.
    const Case cases[] = {{190.0f, 300.0f, 192.5f, 300.0f},
                          {205.0f, 300.0f, 205.0f, 300.0f},
                          {210.0f, 290.0f, 205.0f, 292.5f},
                          {200.0f, 310.0f, 200.0f, 305.0f}};
    for (const Case& c : cases) {
        f32 x = c.x, y = c.y;
        autoPlay().mWait = 0.5f;
        const bool moved = autoPlay().stepPairPointer(view, x, y);
        EXPECT_EQ(moved, c.nextX != c.x || c.nextY != c.y) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(x, c.nextX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(y, c.nextY) << c.x << ", " << c.y;
    }
}

// ---- The pair rows of particular places and captions ----

class PairRowTest : public AutoClearExaminationTest {
public:
    template <class Table>
    static void correctRow(Table& rows, u32 index, u32 caption, f32 x, u8 hasNext = 0) {
        auto& row = rows.list[index];
        row.captionId = caption;
        row.isCorrect = 1;
        row.cursorPosX = x;
        row.cursorPosY = 50.0f;
        row.hasNext = hasNext;
    }
    // The pointer target the step takes for `caption`.
    f32 targetFor(u32 caption, f32 cameraZ = 0.0f) {
        sAutoPlay::cPairCameraView view;
        view.mCaption = caption;
        view.mZ = cameraZ;
        autoPlay().mTargetX = -1.0f;
        f32 x = 0.0f, y = 50.0f;
        autoPlay().mWait = 0.5f;
        autoPlay().stepPairPointer(view, x, y);
        return autoPlay().mTargetX;
    }
};

TEST_F(PairRowTest, QKPlaceThirtyAnswersCaptionZeroFromItsFixedRowsByTwoFlags) {
    auto& rows = table(tables().mPAIR_3D_POINT_OUT);
    correctRow(rows, 1, 0, 10.0f);
    rows.list[26].cursorPosX = 260.0f;
    rows.list[28].cursorPosX = 280.0f;
    manager().mPlaceId = 30;
    EXPECT_FLOAT_EQ(targetFor(0), 260.0f);
    mSystems.mpFlag->setFlag(3, 203, true);
    EXPECT_FLOAT_EQ(targetFor(0), 280.0f);
    // Arrival points with button 3 and clears the target.
    sAutoPlay::cPairCameraView view;
    f32 x = 280.0f, y = 0.0f;
    autoPlay().mWait = -1.0f;
    autoPlay().mPairAltRow = 0;
    EXPECT_FALSE(autoPlay().stepPairPointer(view, x, y));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DETAIL));
    EXPECT_EQ(autoPlay().mTargetReady, 0);
    clearPresses();
    mSystems.mpFlag->setFlag(3, 205, true);
    EXPECT_FALSE(autoPlay().stepPairPointer(view, x, y));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL)) << "both flags: the step gives up";
    clearPresses();
    EXPECT_FALSE(autoPlay().stepPairCamera(view));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    // Elsewhere caption 0 is an ordinary caption.
    manager().mPlaceId = 31;
    EXPECT_FLOAT_EQ(targetFor(0), 10.0f);
}

TEST_F(PairRowTest, QKRowsFollowOnAwayFromPlaceThirtyAndChapter202AlsoTakesRow39) {
    auto& rows = table(tables().mPAIR_3D_POINT_OUT);
    correctRow(rows, 3, 7, 30.0f, 1);
    rows.list[4].cursorPosX = 40.0f;
    correctRow(rows, 39, 99, 390.0f);
    autoPlay().mPairAltRow = 0;
    EXPECT_FLOAT_EQ(targetFor(7), 40.0f) << "a row with a next one hands over to it";
    autoPlay().mPairAltRow = 2;
    EXPECT_FLOAT_EQ(targetFor(7), 30.0f) << "not while alternate rows remain";
    autoPlay().mPairAltRow = 0;
    manager().mPlaceId = 30;
    EXPECT_FLOAT_EQ(targetFor(7), 30.0f) << "not at place 30";
    manager().mPlaceId = 0;
    EXPECT_FLOAT_EQ(targetFor(5), -1.0f) << "no row of caption 5";
    manager().mScenarioNo = 2;
    manager().mChapterNo = 202;
    EXPECT_FLOAT_EQ(targetFor(5), 390.0f);
    EXPECT_FLOAT_EQ(targetFor(7), 40.0f) << "an earlier row of the caption comes first";
}

TEST_F(PairRowTest, VXCaptionFifteenFromTheFrontAndFlag87TakeOtherRows) {
    Owned<nVX::sAppTable> vx{kxNew<nVX::sAppTable>()};
    auto& rows = table(vx->mPAIR_3D_POINT_OUT);
    correctRow(rows, 12, 15, 120.0f, 1);
    rows.list[13].cursorPosX = 130.0f;
    rows.list[35].cursorPosX = 350.0f;
    rows.list[35].cameraPosX = 35.0f;
    autoPlay().mpTables = vx.get();
    autoPlay().mPairAltRow = 0;
    EXPECT_FLOAT_EQ(targetFor(15, 0.0f), 120.0f) << "the VX set does not follow hasNext";
    EXPECT_FLOAT_EQ(targetFor(15, 2.0f), 350.0f) << "seen from the front";
    mSystems.mpFlag->setFlag(0, 87, true);
    EXPECT_FLOAT_EQ(targetFor(15, 0.0f), 130.0f);
    // The camera step aims at row 35's camera from the front too.
    rows.list[13].mode = 2;
    sAutoPlay::cPairCameraView view;
    view.mCaption = 15;
    view.mCameraMode = 2;
    view.mX = 20.0f;
    view.mZ = 2.0f;
    rows.list[35].cameraPosZ = 1.0f;
    EXPECT_TRUE(autoPlay().stepPairCamera(view));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_LIST_FORWARD)) << "20 is short of 35";
    autoPlay().mpTables = mpTables.get();
}

// ---- The controllers that call the steps ----

class ControllerRunTest : public AutoClearExaminationTest {
public:
    ControllerRunTest() {
        autoPlay().mHoldTime = 0.05f;
        autoPlay().mStepWait = 0.1f;
    }
    // One frame: the pad takes the presses, auto-play's wait runs down, the unit moves.
    template <class Unit>
    void frame(Unit& unit) {
        mSystems.mpPad->update();
        autoPlay().countDownWait();
        unit.move();
    }
};

// Auto clear learns the code at the reset, waits its delay, then turns and
// selects the dials through pad presses until they show the code.
TEST_F(ControllerRunTest, AutoClearSolvesTheDialLock) {
    gui().setLanguage(0u, 0u);
    Owned<uDialUnlockCtrl> dial{kxNew<uDialUnlockCtrl>()};
    nDialTest::HandMadeLock parts(*dial);
    dial->reset(1.0f, 2.125f, 4.0f);
    frame(*dial);
    EXPECT_EQ(dial->getStep(), u32(uDialUnlockCtrl::STEP_IDLE));
    const u8 wanted[] = {3, 1, 4, 0, 2, 5};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(autoPlay().mDialDigits[i], wanted[i]);
    dial->setDialsVisible(true);
    dial->setInputEnabled(true);
    u32 frames = 0;
    for (; !dial->isSolved() && frames < 3000; ++frames) {
        frame(*dial);
        parts.moveDials();
    }
    EXPECT_TRUE(dial->isSolved()) << "after " << frames << " frames";
    EXPECT_GT(frames, 60u) << "not before the delay of a second";
}

TEST_F(ControllerRunTest, WithoutAutoClearTheDialLockWaitsForThePlayer) {
    mSystems.mpOption->mAutoMode = 1;
    Owned<uDialUnlockCtrl> dial{kxNew<uDialUnlockCtrl>()};
    nDialTest::HandMadeLock parts(*dial);
    dial->reset(1.0f, 2.125f, 4.0f);
    dial->setDialsVisible(true);
    dial->setInputEnabled(true);
    for (u32 f = 0; f < 120; ++f) frame(*dial), parts.moveDials();
    for (const auto& each : parts.mDials) EXPECT_EQ(each->mDigit, 0);
    EXPECT_EQ(dial->mCurrentDial, 0);
}

TEST_F(ControllerRunTest, ThePairPointingSetUpLoadsTheCaptionsAlternateRows) {
    auto* window = static_cast<uMsgWndGUI*>(gui().getGUI(sAutoPlay::MESSAGE_WINDOW_ID));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->getCaption(), nullptr);
    window->setCaptionText(40);
    auto& row = table(tables().mPAIR_3D_POINT_OUT).list[6];
    row.captionId = 40;
    row.isCorrect = 1;
    row.mode = 2;
    row.cameraPosX = 10.0f;
    row.cameraPosZ = 5.0f;
    row.cursorPosX = 900.0f;
    row.cursorPosY = 500.0f;
    // The pointing set-up prepares auto-play: the caption's row tells the
    // alternate rows.
    autoPlay().mPairAltRow = 9;
    nPairReasoningRows::preparePointingAutoPlay();
    EXPECT_EQ(autoPlay().mPairAltRow, row.updateNum) << "the caption's row tells the alternate rows";
}

TEST_F(ControllerRunTest, TheEvidenceControllerTurnsTheModelAimsInspectsThenPresents) {
    Owned<uExamModelProbe> model{kxNew<uExamModelProbe>()};
    Owned<u3DEvidenceThrustCtrl> ctrl{kxNew<u3DEvidenceThrustCtrl>()};
    autoPlay().mUpdatesLeft = 0;
    autoPlay().mPresentReady = 1;
    ctrl->setupItem(kEvidence, model.get());
    // Examining, with the cursor on screen.
    ctrl->mRno = u3DEvidenceThrustCtrl::STEP_EXAMINING;
    nCursorTest::CursorLayout cursorLayout;
    if (uCursorGUI* cursor = ctrl->getCursorGUI()) {
        cursorLayout.attach(*cursor);
        cursor->show(true);
    }
    EXPECT_EQ(autoPlay().mUpdatesLeft, 2) << "the item's inspections";
    EXPECT_EQ(autoPlay().mPresentReady, 0);
    u32 frames = 0;
    auto until = [&](u32 button) {
        while (!pressed(button) && frames < 600) {
            frame(*ctrl);
            ++frames;
        }
        return pressed(button);
    };
    ASSERT_TRUE(until(sAutoPlay::BUTTON_DECIDE)) << "the first inspection";
    EXPECT_NEAR(model->getAngle().x * 180.0f / 3.141592f, 30.0f, 1.0f);
    EXPECT_NEAR(ctrl->getPointerX(), 400.0f, 4.0f);
    EXPECT_NEAR(ctrl->getPointerY(), 300.0f, 4.0f);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESENT));
    ASSERT_TRUE(until(sAutoPlay::BUTTON_PRESENT)) << "presented once no inspection is left";
    EXPECT_EQ(autoPlay().mUpdatesLeft, 0);
    EXPECT_EQ(autoPlay().mEvidenceRow, 255);

    // A pending check is confirmed with button 2 on arrival.
    clearPresses();
    autoPlay().mEvidenceCheckPending = 1;
    frame(*ctrl);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT));
    EXPECT_EQ(autoPlay().mEvidenceCheckPending, 0);
}

TEST_F(ControllerRunTest, TheVXEvidenceThirteenTakesItsSpotByScene) {
    Owned<nVX::sAppTable> vx{kxNew<nVX::sAppTable>()};
    auto& rows = table(vx->mEVIDENCE_UPDATE_THRUST_3D);
    rows.list[10].cursorPosX = 100.0f;
    rows.list[11].cursorPosX = 110.0f;
    autoPlay().mpTables = vx.get();
    Owned<uExamModelProbe> model{kxNew<uExamModelProbe>()};
    Owned<u3DEvidenceThrustCtrl> ctrl{kxNew<u3DEvidenceThrustCtrl>()};
    ctrl->setupItem(13, model.get());
    ctrl->mRno = u3DEvidenceThrustCtrl::STEP_EXAMINING;
    for (u32 scene : {1u, 5u}) {
        manager().mSceneNo = scene;
        autoPlay().mTargetReady = 0;
        frame(*ctrl);
        EXPECT_FLOAT_EQ(autoPlay().mTargetX, scene == 1 ? 100.0f : 110.0f) << scene;
        EXPECT_EQ(model->getAngle().x, 0.0f) << "the model is not turned";
    }
    autoPlay().mpTables = mpTables.get();
}

TEST_F(ControllerRunTest, TheDetailLeavesUnlessOpenedToPresentAndElseInspectsTheSpot) {
    Owned<uExamModelProbe> model{kxNew<uExamModelProbe>()};
    record().openDetail(kEvidence, model.get());
    EXPECT_EQ(record().getViewMode(), 1);
    EXPECT_EQ(autoPlay().mUpdatesLeft, 2);
    record().move();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL)) << "not opened to present";
    EXPECT_EQ(model->getAngle().x, 0.0f);
    clearPresses();
    record().mPresentMode = 45;
    autoPlay().mEvidenceRow = 9;
    record().move();
    EXPECT_EQ(autoPlay().mEvidenceRow, 2) << "QK mode 45 examines row 2";
    // Row 2 is another evidence's: the detail took the updates of "evidence 0".
    autoPlay().mEvidenceRow = 4;
    autoPlay().mUpdatesLeft = 2;
    record().mPresentMode = 17;
    for (u32 f = 0; f < 40 && model->getAngle().x < 29.0f * kDegree; ++f) record().move();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_CANCEL));
    // Turned: the pointer steps half a pixel toward (400, 300) a frame.
    record().mDetail.mScreen.mPointerX = 390.0f;
    record().mDetail.mScreen.mPointerY = 300.0f;
    record().move();
    EXPECT_FLOAT_EQ(record().mDetail.mScreen.mPointerX, 390.5f);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE));
    record().mDetail.mScreen.mPointerX = 400.0f;
    record().mDetail.mScreen.mSpotUnderPointer = true;
    autoPlay().mWait = -1.0f;
    record().move();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE)) << "a spot under the pointer is inspected";
    EXPECT_EQ(autoPlay().mUpdatesLeft, 1);
    record().closeDetail();
}

TEST_F(ControllerRunTest, ThePointOutGoesToTheSpotAndConfirmsAfterASecondThere) {
    auto& point = table(tables().mEVENTCUT_POINT_OUT).list[3];
    nAutoClearTest::keyRow(point);
    point.correctPointX = 640.0f;
    point.correctPointY = 360.0f;
    Owned<uPointOutCtrl> ctrl{kxNew<uPointOutCtrl>()};
    ctrl->start(0.0f, 0.0f);
    mSystems.mpOption->mAutoMode = 1;
    frame(*ctrl);
    EXPECT_EQ(ctrl->getPointerX(), 0.0f) << "auto play leaves the pointer to the player";
    mSystems.mpOption->mAutoMode = 2;
    u32 frames = 0, arrived = 0;
    while (!pressed(sAutoPlay::BUTTON_PRESENT) && frames < 300) {
        frame(*ctrl);
        ++frames;
        const bool there = std::fabs(ctrl->getPointerX() - 640.0f) <= 5.0f && std::fabs(ctrl->getPointerY() - 360.0f) <= 5.0f;
        if (there && arrived == 0) arrived = frames;
    }
    ASSERT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT)) << "after " << frames << " frames";
    ASSERT_NE(arrived, 0u);
    EXPECT_GE(frames - arrived, u32(1.0f / sAutoPlay::frameTime())) << "confirmed only after a second there";
    EXPECT_LE(frames - arrived, u32(1.0f / sAutoPlay::frameTime()) + 2);
    EXPECT_EQ(autoPlay().mTargetReady, 1);
    autoPlay().mPresentReady = 1;
    ctrl->finish();
    EXPECT_EQ(autoPlay().mTargetReady, 0);
    EXPECT_EQ(autoPlay().mPresentReady, 0);
}

}  // namespace
