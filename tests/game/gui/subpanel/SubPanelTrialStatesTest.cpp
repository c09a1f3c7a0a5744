// The controller's trial states: the cross-examination waits for the
// page-clear panel, the jury cross-examination follows the open-statement
// test with its press button, the choice keeps raising its answer bit and
// hides the kind-29 button outside its scene, and the item states end at
// once while script player 0 or 1 runs.
#include "game/gui/subpanel/SubPanelTrialStates.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/app/sOption.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;

constexpr s32 kSpeaker = 7;
constexpr u32 kMenuKey = 9;

class SubPanelTrialStatesTest : public SubPanelFixture {
protected:
    void untilSettled() {
        for (int f = 0; f < 40 && mpCtrl->isChangingState(); ++f) playFrame();
        ASSERT_FALSE(mpCtrl->isChangingState());
    }
    void enter(s32 state) {
        mpCtrl->setState(state);
        untilSettled();
        ASSERT_EQ(mpCtrl->mState, state);
    }
    B* buttonOfKind(s32 kind) { return mpCtrl->getButtonGUI()->getButtonOfKind(kind); }
    u32 eventWord() const { return mpCtrl->getEpisodeEvent(true); }
};

// The menu's press test runs only once the page-clear panel reaches 22.
TEST_F(SubPanelTrialStatesTest, InTheCrossExaminationNothingReactsBeforeThePageClearPanelReaches22) {
    sOption* option = kxNew<sOption>();
    enter(C::STATE_CROSS_EXAM);
    uSubPanelPageClearGUI* pageClear = mpCtrl->getPageClearGUI();
    for (s32 state : {2, 21, 22}) {
        pageClear->mState = state;
        option->mOptionOpen = false;
        buttonOfKind(7)->mProc = B::PROC_IDLE;
        nSubPanelTrialStates::crossExamRun(*mpCtrl);
        input(noPointer());
        triggerOnly(kMenuKey);
        nSubPanelTrialStates::crossExamRun(*mpCtrl);
        EXPECT_EQ(option->mOptionOpen, state == 22) << "page-clear state " << state;
    }
    option->mOptionOpen = false;
    kxDelete(option);
}

TEST_F(SubPanelTrialStatesTest, TheJuryPressButtonIsUsableOnlyWhileTheStatementIsOpen) {
    runTalker(sLauncher::EPISODE_QK, kSpeaker);
    enter(C::STATE_BATTLE_EXAM);
    const struct {
        bool listed;
        s32 witnessState;
        bool usable;
    } cases[] = {{false, 0, false}, {true, 1, false}, {true, 0, true}, {false, 0, false}};
    for (const auto& c : cases) {
        mpScenario->clearWitnessStates();
        if (c.listed) mpScenario->setWitness(2, kSpeaker, c.witnessState);
        mpCtrl->mLocalRno = 0;
        nSubPanelTrialStates::battleExamRun(*mpCtrl);
        EXPECT_EQ(nSubPanelTrialStates::isOpenStatement(), c.usable);
        ASSERT_NE(buttonOfKind(0), nullptr);
        EXPECT_EQ(buttonOfKind(0)->isDisabled(), !c.usable) << c.listed << " " << c.witnessState;
    }
}

TEST_F(SubPanelTrialStatesTest, AfterAnAnswerTheChoiceRaisesItsBitEveryFrameAndHidesKind29OutsideItsScene) {
    // The column has choices to show, as the scripts give it.
    activateAll(mpCtrl->getChoiceGUI());
    for (s32 i = 0; i < 3; ++i) mpScenario->addChoice(10 + i, u32(200 + i));
    enter(C::STATE_CHOICE);
    EXPECT_EQ(mpCtrl->mChoiceToggle, 1);
    const B* toggle = buttonOfKind(29);
    EXPECT_TRUE(toggle == nullptr || toggle->getKind() != 29 || toggle->mProc == B::PROC_HIDDEN) << "kind 29 never shows";
    mpCtrl->mLocalRno = 10;
    for (int f = 0; f < 3; ++f) {
        playFrame();
        EXPECT_NE(eventWord() & 0x20u, 0u) << "frame " << f;
    }
    mpCtrl->setState(C::STATE_MESSAGE);
    untilSettled();
    playFrame();
    EXPECT_EQ(eventWord() & 0x20u, 0u) << "ends with the state";
    EXPECT_EQ(mpCtrl->mChoiceToggle, 0);
}

// Player 0 or 1 running: both phases end in one frame; player 2: the
// panels are shown and hidden first. The get-item start files the entry.
TEST_F(SubPanelTrialStatesTest, TheItemStatesEndBothPhasesInOneFrameWhilePlayerZeroOrOneRuns) {
    for (u32 player : {0u, 2u}) {
        auto* talker = kxNew<nQK::uScriptPlayer>();
        talker->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING;
        mpScenario->setScriptPlayer(player, talker);
        mpCtrl->mGetItemType = 0;
        mpCtrl->mGetItemId = 40 + player;
        mpCtrl->setState(C::STATE_GET_ITEM);
        for (int f = 0; f < 40 && mpCtrl->mState != C::STATE_GET_ITEM; ++f) playFrame();
        u32 enterFrames = 0;
        for (; enterFrames < 40 && mpCtrl->isChangingState(); ++enterFrames) playFrame();
        EXPECT_EQ(mpScenario->getEvidenceAt(player == 0 ? 0 : 1), 40 + player);
        mpCtrl->setState(C::STATE_MESSAGE);
        u32 leaveFrames = 0;
        for (; leaveFrames < 40 && mpCtrl->mState == C::STATE_GET_ITEM; ++leaveFrames) playFrame();
        if (player == 0) {
            EXPECT_EQ(enterFrames, 1u) << "the enter ends in its first frame";
            EXPECT_EQ(leaveFrames, 1u) << "the leave ends in its first frame";
        } else {
            EXPECT_GT(enterFrames, 1u);
            EXPECT_GT(leaveFrames, 1u);
        }
        untilSettled();
        mpScenario->setScriptPlayer(player, nullptr);
        kxDelete(talker);
    }
}

// The court record shows the scenario's list of its tab, as the record
// commands and the item states filed it, on opening and on a tab switch;
// a tab whose list is empty shows nothing.
TEST_F(SubPanelTrialStatesTest, TheCourtRecordListsWhatTheScenarioFiled) {
    uCourtRecordGUI record;
    record.setTab(1, true);
    record.requestOpen();
    record.postMove();
    EXPECT_EQ(record.getCount(), 0) << "no profile filed";
    EXPECT_EQ(record.getSelectedItem().mId, 0);
    mpScenario->addEvidence(6);
    mpScenario->addEvidence(9);
    mpScenario->addCast(3);
    record.setTab(0, true);
    record.mCursor = 5;
    record.setRoutine(0);
    record.requestOpen();
    record.postMove();
    EXPECT_EQ(record.getCount(), 2);
    EXPECT_EQ(record.getSelectedItem().mId, 9) << "the cursor stays inside the list";
    record.setTab(1, false);
    for (int f = 0; f < 5; ++f) record.postMove();
    EXPECT_EQ(record.getState(), uCourtRecordGUI::ROUTINE_BROWSE);
    EXPECT_EQ(record.getCount(), 1);
    EXPECT_EQ(record.getSelectedItem().mTab, 1);
    EXPECT_EQ(record.getSelectedItem().mId, 3);
}

// A restored record bounds its cursor by the list of the tab it restores.
TEST_F(SubPanelTrialStatesTest, TheCourtRecordRestoresItsCursorInTheRestoredTab) {
    for (u32 id : {6u, 9u, 12u}) mpScenario->addEvidence(id);
    mpScenario->addCast(3);
    uCourtRecordGUI record;
    record.setTab(1, true);
    ASSERT_EQ(record.getCount(), 1);
    const s32 words[3] = {0, 2, 0};
    u8 bytes[uCourtRecordGUI::RECORD_BYTES];
    std::memcpy(bytes, words, sizeof(bytes));
    record.restoreState(bytes);
    EXPECT_EQ(record.getTab(), 0);
    EXPECT_EQ(record.getCursor(), 2u);
    EXPECT_EQ(record.getSelectedItem().mId, 12);
}

}  // namespace
