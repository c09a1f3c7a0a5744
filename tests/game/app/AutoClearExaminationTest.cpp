// Auto clear on the turned and pointed screens: the evidence model's angles,
// the inspections of its spot, the pair-reasoning camera and the dial lock.
#include "game/support/AutoClearTestSupport.h"

#include <cmath>

#include "app/unit/uCoord.h"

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

}  // namespace
