// Auto clear on the trial screens: the choice panel, the statements of a
// cross-examination, the evidence chosen and presented from the court
// record, and the closing of the court record; on generated QK and VX
// walkthrough rows.
#include "game/support/AutoClearTestSupport.h"

#include <vector>

#include "game/gui/subpanel/uSubPanelGUIs.h"

KX_DEFINE_CLASS(uTestExamMultiPanel, uSubPanelExamMultiGUI, 0);
KX_DEFINE_CLASS(uTestJuryPanel, uSubPanelBattleGUI, 0);

namespace {

using nAutoClearTest::keyRow;
using nAutoClearTest::kLabel;
using nMenuTest::Owned;

using AutoClearTrialTest = nAutoClearTest::AutoClearFixture;

// ---- Choices ----

TEST_F(AutoClearTrialTest, ACursorBelowTheCorrectChoiceMovesUpOncePerStepWaitThenDecides) {
    auto& row = table(tables().mCORRECT_CHOICE).list[0];
    keyRow(row);
    row.firstChoiceId = 5;
    row.correctChoiceNo = 1;
    manager().mFirstChoiceId = 5;
    *manager().getChoiceTable() = 3;

    autoPlay().stepChoice();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_UP));
    EXPECT_FLOAT_EQ(autoPlay().mWait, autoPlay().mStepWait);
    clearPresses();
    autoPlay().stepChoice();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_UP)) << "waits out mStepWait";

    *manager().getChoiceTable() = 1;
    autoPlay().mWait = -0.1f;
    autoPlay().stepChoice();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_UP));
    clearPresses();
    *manager().getChoiceTable() = 0;
    autoPlay().mWait = -0.1f;
    autoPlay().stepChoice();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DOWN));
}

TEST_F(AutoClearTrialTest, ChoiceSpecialsFollowTheirFlagsAndStayInsideTheTable) {
    auto& choices = table(tables().mCORRECT_CHOICE);
    // First-choice id 49: one further down while flag (2, 97) is clear.
    keyRow(choices.list[0]);
    choices.list[0].firstChoiceId = 49;
    choices.list[0].correctChoiceNo = 1;
    manager().mFirstChoiceId = 49;
    *manager().getChoiceTable() = 2;
    autoPlay().stepChoice();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    clearPresses();
    mSystems.mpFlag->setFlag(2, 97);
    autoPlay().mWait = -1.0f;
    autoPlay().stepChoice();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_UP));
    clearPresses();

    // First-choice id 13 with flag (1, 0) takes the next row: past the last
    // row there is none, and nothing is pressed.
    const u32 last = nQK::APP_TABLE_CORRECT_CHOICE::ROW_COUNT - 1;
    keyRow(choices.list[last]);
    choices.list[last].firstChoiceId = 13;
    manager().mFirstChoiceId = 13;
    mSystems.mpFlag->setFlag(1, 0);
    autoPlay().mWait = -1.0f;
    autoPlay().stepChoice();
    EXPECT_EQ(mSystems.reader().mPendingForceOn, 0u);
}

TEST_F(AutoClearTrialTest, WithoutTablesOrAnOpenChoiceNothingIsPressed) {
    autoPlay().mpTables = nullptr;
    autoPlay().stepChoice();
    autoPlay().stepTestimony();
    autoPlay().stepExamPresent();
    EXPECT_EQ(mSystems.reader().mPendingForceOn, 0u);
    // No matching row: nothing.
    autoPlay().mpTables = mpTables.get();
    table(tables().mCORRECT_CHOICE);
    autoPlay().stepChoice();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE));
}

// ---- Testimony ----

TEST_F(AutoClearTrialTest, AStatementNeedingNeitherPressNorPresentationAdvancesAndRearmsThePageTimer) {
    keyRow(table(tables().mEXAM_AND_JUROR).list[4]);
    keyRow(table(tables().mEXAM_AND_JUROR_PRESENT).list[4]);
    autoPlay().mStatementLabel = kLabel;
    autoPlay().mPageAdvanceDelay = 1.5f;
    autoPlay().stepTestimony();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_FLOAT_EQ(autoPlay().mPageTimer, 1.5f);
    clearPresses();
    autoPlay().stepTestimony();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE)) << "the page timer runs";
}

TEST_F(AutoClearTrialTest, AStatementIsPressedOrPresentedAtWhenItsRowsAskAndTheirFlagsHold) {
    auto& exam = table(tables().mEXAM_AND_JUROR).list[2];
    auto& present = table(tables().mEXAM_AND_JUROR_PRESENT).list[2];
    keyRow(exam);
    keyRow(present);
    autoPlay().mStatementLabel = kLabel;
    exam.isYusaNeeded = 1;
    exam.flagType = 2;
    exam.flagNo = 40;
    exam.flagCheck = 1;
    autoPlay().stepTestimony();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESS)) << "its flag is clear";
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    clearPresses();
    mSystems.mpFlag->setFlag(2, 40);
    autoPlay().mPageTimer = -1.0f;
    autoPlay().stepTestimony();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESS));
    clearPresses();

    exam.isYusaNeeded = 0;
    present.isTukiNeeded = 1;
    autoPlay().mListDirKnown = 1;
    autoPlay().stepTestimony();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT_HERE));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_EQ(autoPlay().mListDirKnown, 0);
}

// ---- Evidence ----

TEST_F(AutoClearTrialTest, OfTwoEquallyLongWaysAroundTheListTheForwardOneIsTaken) {
    holdEvidence({10, 11, 12, 13});
    record().mCursor = 0;
    struct Case {
        u32 mId;
        u8 mForward;
    };
    for (const Case& c : {Case{12, 1}, Case{13, 0}, Case{11, 1}, Case{10, 1}}) {
        autoPlay().mListDirKnown = 0;
        ASSERT_TRUE(autoPlay().findEvidence(c.mId, 0, false)) << c.mId;
        EXPECT_EQ(autoPlay().mListDirKnown, 1);
        EXPECT_EQ(autoPlay().mListForward, c.mForward) << c.mId;
    }
    EXPECT_FALSE(autoPlay().findEvidence(99, 0, false));
    mSystems.mpOption->mAutoMode = 1;
    EXPECT_FALSE(autoPlay().findEvidence(12, 0, false)) << "auto play does not search";
}

TEST_F(AutoClearTrialTest, AForcedPresentationScrollsForwardSelectsAndPresents) {
    auto& row = table(tables().mCORRECT_EVIDENCE_FORCE_THRUST).list[3];
    keyRow(row);
    row.evidenceID = 12;
    holdEvidence({10, 11, 12, 13});
    record().mRno = 1;
    record().mCursor = 0;
    autoPlay().stepForcedPresent(kLabel);
    EXPECT_EQ(autoPlay().mEvidenceId, 12);
    EXPECT_EQ(autoPlay().mEvidenceFinal, 1);
    autoPlay().stepForcedPresent(kLabel);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_LIST_FORWARD));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_LIST_BACK));
    clearPresses();

    record().mCursor = 2;
    autoPlay().mWait = -1.0f;
    autoPlay().stepForcedPresent(kLabel);
    EXPECT_NE(panel().mEventFlagQK[0] & uSubPanelCtrlGUI::EVENT_SELECTED, 0u);
    EXPECT_EQ(autoPlay().mPresentReady, 1);
    // This frame's scroll press re-armed the wait: the presentation comes next.
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESENT));
    clearPresses();
    autoPlay().mWait = -1.0f;
    autoPlay().stepForcedPresent(kLabel);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_LIST_FORWARD));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT));
    EXPECT_EQ(autoPlay().mEvidenceId, 0);
    EXPECT_EQ(autoPlay().mListDirKnown, 0);
}

TEST_F(AutoClearTrialTest, AClosedCourtRecordIsOpenedForAForcedPresentation) {
    table(tables().mCORRECT_EVIDENCE_FORCE_THRUST);
    autoPlay().stepForcedPresent(kLabel);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESS));
    EXPECT_FLOAT_EQ(autoPlay().mWait, autoPlay().mStepWait);
}

class ExamPresentTest : public AutoClearTrialTest {
public:
    ExamPresentTest() {
        auto& row = table(tables().mEXAM_AND_JUROR_PRESENT).list[6];
        keyRow(row);
        row.isTukiNeeded = 1;
        row.evidenceId = 30;
        row.preEvidenceId = 29;
        row.updateTableIndex = 5;
        autoPlay().mStatementLabel = kLabel;
        record().mRno = 1;
        manager().setCourtRecordOpen(true);
    }
};

TEST_F(ExamPresentTest, NeitherTheEvidenceNorItsEarlierFormHeldCancels) {
    holdEvidence({3, 4});
    autoPlay().stepExamPresent();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DETAIL));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESENT));
}

TEST_F(ExamPresentTest, HoldingOnlyTheEarlierFormOpensItsDetail) {
    holdEvidence({29, 4});
    autoPlay().stepExamPresent();
    EXPECT_EQ(autoPlay().mEvidenceId, 29);
    EXPECT_EQ(autoPlay().mEvidenceFinal, 0);
    EXPECT_EQ(autoPlay().mEvidenceRow, 5);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DETAIL));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESENT));
}

TEST_F(ExamPresentTest, TheFinalFormSelectedIsPresented) {
    holdEvidence({30});
    autoPlay().stepExamPresent();
    EXPECT_EQ(autoPlay().mPresentReady, 1);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_CANCEL));
}

TEST_F(ExamPresentTest, ARowWhoseFlagReadsOtherwiseCancels) {
    auto& row = tables().mEXAM_AND_JUROR_PRESENT->list[6];
    row.flagType = 3;
    row.flagNo = 12;
    row.flagCheck = 1;
    holdEvidence({30});
    autoPlay().stepExamPresent();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESENT));
}

// ---- The VX set ----

class VXTrialTest : public AutoClearTrialTest {
public:
    VXTrialTest() {
        mSystems.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        autoPlay().mpTables = mpVX.get();
    }
    nVX::sAppTable& vx() { return *mpVX; }
    Owned<nVX::sAppTable> mpVX{kxNew<nVX::sAppTable>()};
};

TEST_F(VXTrialTest, ChoiceRow45AimsOneChoiceEarlierWhileItsFlagIsClear) {
    auto& row = table(vx().mCORRECT_CHOICE).list[45];
    keyRow(row);
    row.firstChoiceId = 2;
    row.correctChoiceNo = 2;
    manager().mFirstChoiceId = 2;
    *manager().getChoiceTable() = 1;
    autoPlay().stepChoice();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    clearPresses();
    mSystems.mpFlag->setFlag(5, 222);
    autoPlay().mWait = -1.0f;
    autoPlay().stepChoice();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DOWN));
}

TEST_F(VXTrialTest, AJuryStatementConfrontsAJurorWhenItsPitRowAsks) {
    auto& exam = table(vx().mEXAM_AND_JUROR).list[9];
    auto& pit = table(vx().mJUROR_PIT).list[9];
    keyRow(exam);
    keyRow(pit);
    autoPlay().mStatementLabel = kLabel;
    pit.isPitNeeded = 1;
    pit.flagType = 2;
    pit.flagNo = 30;
    pit.flagCheck = 1;
    // A second flag that must read clear.
    pit.flagNo2 = 31;
    pit.flagCheck2 = 0;
    autoPlay().stepJuryTestimony();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE)) << "the first flag is clear";
    clearPresses();
    mSystems.mpFlag->setFlag(2, 30);
    autoPlay().mPageTimer = -1.0f;
    autoPlay().stepJuryTestimony();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT));
    clearPresses();
    mSystems.mpFlag->setFlag(2, 31);
    autoPlay().stepJuryTestimony();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESENT));
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
}

TEST_F(VXTrialTest, AnUpdateRowPastAByteIsNoRowNotAWrappedOne) {
    auto& row = table(vx().mEXAM_AND_JUROR_PRESENT).list[6];
    keyRow(row);
    row.evidenceId = 30;
    row.preEvidenceId = 29;
    row.updateTableIndex = 256 + 5;
    holdEvidence({29});
    EXPECT_TRUE(autoPlay().chooseEvidence(1, kLabel));
    EXPECT_EQ(autoPlay().mEvidenceId, 29);
    EXPECT_EQ(autoPlay().mEvidenceRow, 255);
}

TEST_F(VXTrialTest, Row105IsReadAsTheNextRow) {
    // The statement found at row 105 is answered from row 106.
    auto& present = table(vx().mEXAM_AND_JUROR_PRESENT);
    keyRow(present.list[105]);
    present.list[105].evidenceId = 1;
    present.list[106].evidenceId = 44;
    holdEvidence({44});
    autoPlay().mStatementLabel = kLabel;
    EXPECT_TRUE(autoPlay().chooseEvidence(1, kLabel));
    EXPECT_EQ(autoPlay().mEvidenceId, 44);
    EXPECT_EQ(autoPlay().mRowIndex, 106u);
}

// A VX cross-examination of three statements played through: the first is
// pressed until the press has been heard, the second is presented at with
// the evidence found around the court record, and the game answers each
// press as its screens would.
TEST_F(VXTrialTest, ACrossExaminationIsPressedThenPresentedAt) {
    auto& exam = table(vx().mEXAM_AND_JUROR);
    auto& present = table(vx().mEXAM_AND_JUROR_PRESENT);
    for (u32 i = 0; i < 3; ++i) {
        keyRow(exam.list[i], i + 1);
        keyRow(present.list[i], i + 1);
    }
    // Statement 1 wants a press while flag (2, 50) is clear; statement 2
    // evidence 30 while flag (2, 51) is clear.
    exam.list[0].isPressNeeded = 1;
    exam.list[0].flagType = 2;
    exam.list[0].flagNo = 50;
    present.list[1].isPresentNeeded = 1;
    present.list[1].flagType = 2;
    present.list[1].flagNo = 51;
    present.list[1].evidenceId = 30;
    holdEvidence({3, 7, 30});
    record().mCursor = 0;
    record().mRno = 0;
    manager().setCourtRecordOpen(false);
    autoPlay().mPageAdvanceDelay = 0.5f;
    autoPlay().mStepWait = 0.1f;

    // Button 3 presses the pad's decide mask as button 0 does: one watch serves both.
    const u32 buttons[] = {sAutoPlay::BUTTON_DECIDE,       sAutoPlay::BUTTON_CANCEL,       sAutoPlay::BUTTON_PRESENT,
                           sAutoPlay::BUTTON_PRESS,        sAutoPlay::BUTTON_PRESENT_HERE, sAutoPlay::BUTTON_LIST_FORWARD,
                           sAutoPlay::BUTTON_LIST_BACK};
    std::vector<u32> presses;
    u32 label = 1;
    bool recordOpen = false, presented = false;
    for (u32 f = 0; f < 600 && !presented; ++f) {
        autoPlay().countDownWait();
        autoPlay().mPageTimer = autoPlay().mPageTimer - sAutoPlay::frameTime() < -1.0f
                                    ? -1.0f
                                    : autoPlay().mPageTimer - sAutoPlay::frameTime();
        autoPlay().mStatementLabel = u8(label);
        recordOpen ? autoPlay().stepExamPresent() : autoPlay().stepTestimony();
        for (u32 button : buttons) {
            if (!pressed(button)) continue;
            presses.push_back(button);
            if (button == sAutoPlay::BUTTON_PRESS) mSystems.mpFlag->setFlag(2, 50);
            if (button == sAutoPlay::BUTTON_DECIDE) label = label % 3 + 1;
            if (button == sAutoPlay::BUTTON_PRESENT_HERE) {
                recordOpen = true;
                record().mRno = 2;
                autoPlay().mPresentReady = 0;
            }
            if (button == sAutoPlay::BUTTON_LIST_FORWARD) record().mCursor = (record().mCursor + 1) % 3;
            if (button == sAutoPlay::BUTTON_LIST_BACK) record().mCursor = (record().mCursor + 2) % 3;
            if (button == sAutoPlay::BUTTON_PRESENT) presented = true;
        }
        clearPresses();
    }
    ASSERT_TRUE(presented);
    const std::vector<u32> expected = {sAutoPlay::BUTTON_PRESS, sAutoPlay::BUTTON_DECIDE, sAutoPlay::BUTTON_PRESENT_HERE,
                                       sAutoPlay::BUTTON_LIST_BACK, sAutoPlay::BUTTON_PRESENT};
    EXPECT_EQ(presses, expected);
    EXPECT_EQ(record().getSelectedItem().mId, 30);
    EXPECT_NE(panel().mEventFlagVX[0] & uSubPanelCtrlGUI::EVENT_SELECTED, 0u);
}

TEST_F(AutoClearTrialTest, TheJurorPickTurnsTowardTheJurorOfTheStatement) {
    auto* jury = kxNew<uTestJuryPanel>();
    ASSERT_TRUE(mSystems.mpUnit->addUnit(15, jury, nullptr));
    panel().mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(jury);
    auto& row = table(tables().mJUROR_PIT).list[8];
    keyRow(row);
    row.isButsuNeeded = 1;
    row.jurorPos = 4;
    autoPlay().mStatementLabel = kLabel;
    struct Case {
        u32 mJuror, mButton;
    };
    for (const Case& c : {Case{1, sAutoPlay::BUTTON_LIST_FORWARD}, Case{5, sAutoPlay::BUTTON_LIST_BACK},
                          Case{4, sAutoPlay::BUTTON_PRESENT}}) {
        clearPresses();
        jury->mCursorPos = s32(c.mJuror);
        autoPlay().mWait = -1.0f;
        autoPlay().stepJurorPick();
        EXPECT_TRUE(pressed(c.mButton)) << c.mJuror;
    }
    clearPresses();
    row.isButsuNeeded = 0;
    autoPlay().mWait = -1.0f;
    autoPlay().stepJurorPick();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL)) << "no juror to confront";
    panel().mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(nullptr);
    jury->requestDelete();
}

TEST_F(AutoClearTrialTest, TheMultiWitnessPanelGoesToItsTargetThenDecides) {
    auto* multi = kxNew<uTestExamMultiPanel>();
    ASSERT_TRUE(mSystems.mpUnit->addUnit(15, multi, nullptr));
    panel().mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(multi);
    autoPlay().mChoiceTarget = 2;
    autoPlay().mPageTimer = 0.2f;
    EXPECT_FALSE(autoPlay().stepExamChoice()) << "the page timer runs";
    autoPlay().mPageTimer = -1.0f;
    EXPECT_TRUE(autoPlay().stepExamChoice());
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_LIST_FORWARD));
    EXPECT_FLOAT_EQ(autoPlay().mPageTimer, autoPlay().mStepWait);
    clearPresses();
    multi->mCursorPos = 2;
    autoPlay().mPageTimer = -1.0f;
    EXPECT_TRUE(autoPlay().stepExamChoice());
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    // In its own choice mode the designated entry is the target.
    clearPresses();
    multi->mMarkActive = true;
    multi->mMarkIndex = 0;
    autoPlay().mPageTimer = -1.0f;
    EXPECT_TRUE(autoPlay().stepExamChoice());
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_LIST_BACK));
    // A hidden marker decides at once.
    clearPresses();
    multi->setShown(false);
    autoPlay().mPageTimer = -1.0f;
    EXPECT_TRUE(autoPlay().stepExamChoice());
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    panel().mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(nullptr);
    multi->requestDelete();
}

TEST_F(AutoClearTrialTest, TheMenuStateClosesTheCourtRecordOnceThePageTimerRanOut) {
    panel().mState = 11;
    autoPlay().mTargetReady = 1;
    autoPlay().mPageTimer = 0.5f;
    autoPlay().closeCourtRecordForMenu();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_CANCEL));
    autoPlay().mPageTimer = -0.1f;
    autoPlay().closeCourtRecordForMenu();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_EQ(autoPlay().mTargetReady, 0);

    // The browsing record gives auto-play that chance each frame, in the
    // menu state only.
    for (s32 state : {11, 5}) {
        clearPresses();
        panel().mState = state;
        panel().mStateProc = uSubPanelCtrlGUI::PROC_RUN;
        record().setRoutine(uCourtRecordGUI::ROUTINE_BROWSE);
        record().postMove();
        EXPECT_EQ(pressed(sAutoPlay::BUTTON_CANCEL), state == 11) << state;
    }
}

}  // namespace
