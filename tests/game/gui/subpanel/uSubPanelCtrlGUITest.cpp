// The sub-panel controller's machine: its way in from the set-up, the phases
// a state change passes, the return states and the nQK pair-reasoning rule,
// the fatal end of the run phase, the saved characters, the button decision,
// the one-frame event words and the frames the options screen stands still.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/system/KxErrorReporter.h"
#include "game/app/sOption.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;

class SubPanelCtrlMachineTest : public SubPanelFixture {
protected:
    // One controller frame (its move pass) after the input of the frame.
    void step(u32 key = sAppPad::BUTTON_NUM) {
        inputWithKeys(noPointer(), key, sAppPad::BUTTON_NUM);
        mpCtrl->move();
    }
    // Frames of the controller alone until its state change has ended.
    void settle() {
        for (int f = 0; f < 16 && mpCtrl->isChangingState(); ++f) step();
        ASSERT_FALSE(mpCtrl->isChangingState());
    }
    // Jumps to state `state` in its run phase, `prev` before it.
    void place(s32 state, s32 prev) {
        mpCtrl->mState = state;
        mpCtrl->mStatePrev = prev;
        mpCtrl->mStateProc = C::PROC_RUN;
        mpCtrl->mDecided = 0;
    }
    void change(s32 state) {
        mpCtrl->setState(state);
        while (mpCtrl->mStateProc != C::PROC_RUN) mpCtrl->finishPhase();
    }
};

TEST_F(SubPanelCtrlMachineTest, ANewControllerLeavesStateZeroAndEntersTheMessageStateFrameByFrame) {
    void* block = kxAllocatorOf(&C::DTI)->allocTagged(sizeof(C), 16, C::DTI.getId());
    auto* ctrl = ::new (block) C();
    ctrl->init();
    EXPECT_EQ(ctrl->mState, C::STATE_NONE);
    EXPECT_EQ(ctrl->mStateNext, C::STATE_MESSAGE);
    EXPECT_EQ(ctrl->mStateProc, C::PROC_LEAVE) << "the set-up ends in state 0's leave";
    for (u32 ref = 0; ref < C::UNIT_NUM; ++ref) EXPECT_NE(ctrl->mUnitRef[ref].get(), nullptr) << "unit " << ref;
    EXPECT_EQ(ctrl->getPageClearGUI()->mpCtrl, ctrl) << "a panel gets the controller as owner";
    EXPECT_EQ(ctrl->mSavedChr[0], -1);
    ctrl->move();
    EXPECT_EQ(ctrl->mState, C::STATE_MESSAGE);
    EXPECT_EQ(ctrl->mStatePrev, C::STATE_NONE);
    EXPECT_EQ(ctrl->mStateProc, C::PROC_ENTER);
    EXPECT_EQ(ctrl->mLocalRno, 0u) << "state 1's enter runs from the next frame";
    ctrl->move();
    EXPECT_EQ(ctrl->mLocalRno, 1u) << "the enter's first step showed the elements";
    ctrl->requestDelete();
    for (u32 ref = 0; ref < C::UNIT_NUM; ++ref) EXPECT_EQ(ctrl->mUnitRef[ref].get(), nullptr);
    kxDelete(ctrl);
    for (u32 f = 0; f < 2; ++f) mpUnits->update();
}

TEST_F(SubPanelCtrlMachineTest, TheCurrentStateIsIgnoredButStateZeroRestartsItsLeaveAndNumbersOutsideAreIgnored) {
    ASSERT_EQ(mpCtrl->mState, C::STATE_MESSAGE);
    mpCtrl->mStateProcTimer = 5.0f;
    mpCtrl->mLocalRno = 3;
    mpCtrl->setState(C::STATE_MESSAGE);
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
    EXPECT_EQ(mpCtrl->mStateProcTimer, 5.0f) << "not even the timer restarts";
    EXPECT_EQ(mpCtrl->mLocalRno, 3u);
    for (s32 outside : {-1, 47, 1000}) {
        mpCtrl->setState(outside);
        EXPECT_EQ(mpCtrl->mStateProc, C::PROC_RUN) << outside;
        EXPECT_EQ(mpCtrl->mStateNext, C::STATE_MESSAGE) << outside;
    }
    place(C::STATE_NONE, C::STATE_NONE);
    mpCtrl->mStateProcTimer = 5.0f;
    mpCtrl->setState(C::STATE_NONE);
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_LEAVE);
    EXPECT_EQ(mpCtrl->mStateProcTimer, 0.0f);
    step();
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_ENTER) << "state 0 has no leave routine: one frame";
    step();
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_RUN) << "nor an enter routine";
}

TEST_F(SubPanelCtrlMachineTest, ReturnStatesAreKeptOnTheWayIn) {
    struct Case {
        s32 from, to;
        s32 C::*word;
        s32 expected;
    };
    const Case cases[] = {
        {1, 11, &C::mStateCFilePrev, 1},   {14, 11, &C::mStateCFilePrev, 77}, {26, 5, &C::mStateCFilePrev, 77},
        {17, 5, &C::mStateCFilePrev, 17},  {1, 14, &C::mStateDetailPrev, 1},  {15, 14, &C::mStateDetailPrev, 77},
        {34, 26, &C::mStateMenuPrev, 20},  {1, 26, &C::mStateMenuPrev, 77},
    };
    for (const Case& c : cases) {
        place(c.from, 20);
        mpCtrl->*(c.word) = 77;
        mpCtrl->setState(c.to);
        EXPECT_EQ(mpCtrl->*(c.word), c.expected) << c.from << " -> " << c.to;
    }
}

TEST_F(SubPanelCtrlMachineTest, InSetQKAMessageAfterPairReasoningLeavesAsPairReasoning) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        useScenarioOf(set);
        place(C::STATE_MESSAGE_AFTER_CHECK, C::STATE_PAIR_REASONING);
        mpCtrl->setState(C::STATE_PRESENT);
        const bool qk = set == sLauncher::EPISODE_QK;
        EXPECT_EQ(mpCtrl->mState, qk ? C::STATE_PAIR_REASONING : C::STATE_MESSAGE_AFTER_CHECK) << set;
        while (mpCtrl->mStateProc == C::PROC_LEAVE) mpCtrl->finishPhase();
        EXPECT_EQ(mpCtrl->mStatePrev, qk ? C::STATE_PAIR_REASONING : C::STATE_MESSAGE_AFTER_CHECK) << set;
        EXPECT_EQ(mpCtrl->mState, C::STATE_PRESENT);
    }
}

TEST_F(SubPanelCtrlMachineTest, FinishingTheRunPhaseEndsTheProgram) {
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback([](const char* message, void*) { std::fputs(message, stderr); }, nullptr);
            place(C::STATE_MESSAGE, C::STATE_NONE);
            mpCtrl->finishPhase();
        },
        ::testing::ExitedWithCode(1),
        "uSubPanelCtrlGUI:WAIT\x8F\xF3\x91\xD4\x82\xA9\x82\xE7\x82\xCDsetState\x82\xF0\x8Eg\x97p\x82\xB5\x82\xC4");
}

TEST_F(SubPanelCtrlMachineTest, SavedCharacterEntriesMoveTheCountOnlyUpToTheNextEntry) {
    struct Case {
        s32 count;
        u32 entry;
        s32 countAfter;
        bool written;
    };
    for (const Case c : {Case{0, 1, 0, true}, Case{2, 0, 1, true}, Case{1, 1, 2, true}, Case{0, 2, 0, false}}) {
        mpCtrl->clearSavedChr();
        mpCtrl->mSavedChrCount = c.count;
        mpCtrl->setSavedChrEntry(c.entry, 9, 3, 4);
        EXPECT_EQ(mpCtrl->mSavedChrCount, c.countAfter) << c.count << " " << c.entry;
        if (c.entry < C::SAVED_CHR_NUM) {
            EXPECT_EQ(mpCtrl->mSavedChr[c.entry], 9);
            EXPECT_EQ(mpCtrl->mSavedChrPoint[c.entry], 4);
        }
    }
    mpCtrl->setSavedChrEntry(1, 5, 1, 1);
    mpCtrl->clearSavedChr();
    EXPECT_EQ(mpCtrl->mSavedChr[1], -1);
    EXPECT_EQ(mpCtrl->mSavedChrCount, 0);
}

TEST_F(SubPanelCtrlMachineTest, AMenuPressIsNoDecisionAndWithoutAnActiveButtonTheKindStays) {
    settle();
    uSubPanelButtonGUI* buttons = mpCtrl->getButtonGUI();
    for (u32 i = 0; i < uSubPanelButtonGUI::BUTTON_NUM; ++i) buttons->getButton(i)->mProc = B::PROC_HIDDEN;
    EXPECT_FALSE(mpCtrl->pollButtonDecision());
    EXPECT_EQ(mpCtrl->mButtonDecType, C::NO_BUTTON);

    B& menu = *buttons->getButtonOfKind(7);
    buttons->setKindOf(7);
    menu.mProc = B::PROC_IDLE;
    triggerOnly(9);
    EXPECT_FALSE(mpCtrl->pollButtonDecision());
    EXPECT_EQ(mpCtrl->mButtonDecType, 7);

    menu.mProc = B::PROC_HIDDEN;
    B& present = *buttons->getButtonOfKind(1);
    buttons->setKindOf(1);
    present.mProc = B::PROC_IDLE;
    triggerOnly(2);
    EXPECT_TRUE(mpCtrl->pollButtonDecision());
    EXPECT_EQ(mpCtrl->mButtonDecType, 1);
    mpCtrl->markDecidedButton();
    EXPECT_EQ(present.mProc, B::PROC_DECIDE);
}

TEST_F(SubPanelCtrlMachineTest, ThePagePresentStateRaisesItsBitOnceAndEveryBitLastsOneFrame) {
    settle();
    uSubPanelButtonGUI* buttons = mpCtrl->getButtonGUI();
    change(C::STATE_PAGE_PRESENT);
    buttons->setKindOf(1);
    B& present = *buttons->getButtonOfKind(1);
    present.mProc = B::PROC_IDLE;
    mpCtrl->mEventFlagQK[0] = 0x4;
    step(2);
    EXPECT_EQ(mpCtrl->mEventFlagQK[0], C::EVENT_PAGE_PRESENT) << "the frame's word cleared first";
    step(2);
    EXPECT_EQ(mpCtrl->mEventFlagQK[0], 0u) << "once: the run waits in its last step";
    EXPECT_EQ(mpCtrl->mLocalRno, 10u);
}

TEST_F(SubPanelCtrlMachineTest, LeavingTheMessageStateForThePlainOneDoesNotWaitForThePanels) {
    struct Case {
        s32 next;
        bool waits;
    };
    for (const Case c : {Case{C::STATE_MESSAGE_PLAIN, false}, Case{C::STATE_MESSAGE_MENU_ONLY, true}}) {
        place(C::STATE_MESSAGE, C::STATE_NONE);
        mpCtrl->getPageClearGUI()->mRoutineNo = 2;  // a panel busy
        mpCtrl->setState(c.next);
        step();
        step();
        EXPECT_EQ(mpCtrl->mStateProc == C::PROC_LEAVE, c.waits) << c.next;
        mpCtrl->getPageClearGUI()->mRoutineNo = 0;
    }
}

TEST_F(SubPanelCtrlMachineTest, WhileTheOptionsAreOpenNoRoutineRunsTheTimerStandsAndTheWordsStay) {
    std::unique_ptr<sOption, void (*)(sOption*)> option{kxNew<sOption>(), [](sOption* o) { kxDelete(o); }};
    place(C::STATE_MESSAGE, C::STATE_NONE);
    mpCtrl->setState(C::STATE_MESSAGE_PLAIN);
    mpCtrl->mEventFlagQK[0] = 0x8;
    option->mOptionOpen = true;
    for (int f = 0; f < 3; ++f) step();
    EXPECT_EQ(mpCtrl->mStateProc, C::PROC_LEAVE);
    EXPECT_EQ(mpCtrl->mLocalRno, 0u);
    EXPECT_EQ(mpCtrl->mStateProcTimer, 0.0f);
    EXPECT_EQ(mpCtrl->mEventFlagQK[0], 0x8u);
    option->mOptionOpen = false;
    step();
    EXPECT_EQ(mpCtrl->mStateProcTimer, 1.0f);
    EXPECT_EQ(mpCtrl->mEventFlagQK[0], 0u);
    mpScenario->mState = 0;  // a manager that is not running
    mpCtrl->mEventFlagQK[0] = 0x8;
    step();
    EXPECT_EQ(mpCtrl->mEventFlagQK[0], 0x8u);
    mpScenario->setRunning();
}

TEST_F(SubPanelCtrlMachineTest, TheElementTableListsEachStatesCodes) {
    struct Case {
        s32 state, code;
        bool listed;
    };
    for (const Case c : {Case{1, 16, true}, Case{1, 9, false}, Case{4, 42, true}, Case{6, 1, false}, Case{46, 9, false},
                         Case{45, 9, true}, Case{26, 7, true}, Case{20, 19, true}}) {
        place(c.state, C::STATE_NONE);
        EXPECT_EQ(mpCtrl->hasStateElement(c.code), c.listed) << c.state << " " << c.code;
    }
}

// The court record as the states drive it: busy outside its resting
// routines, open and close, tab bounds, the suspend swap and a record that
// restores only inside the list.
TEST(CourtRecordForSubPanelTest, ItsOperationsAnswerFromItsRoutineAndList) {
    uCourtRecordGUI record;
    for (u32 routine : {0u, 2u, 9u, 10u}) {
        record.setRoutine(routine);
        EXPECT_FALSE(record.isBusy()) << routine;
    }
    record.setRoutine(0);
    record.requestOpen();
    EXPECT_TRUE(record.isBusy()) << "opening";
    record.setRoutine(9);
    record.toggleSuspend();
    EXPECT_EQ(record.getState(), 10u);
    record.toggleSuspend();
    EXPECT_EQ(record.getState(), 9u);
    record.setRoutine(0);
    record.setShown(false);
    record.requestClose();
    EXPECT_EQ(record.getState(), 0u) << "hidden and stopped: nothing to close";

    record.setTab(1, true);
    record.setTab(7, true);
    EXPECT_EQ(record.getTab(), 1) << "tabs 0-2 only";
    record.mCheckKind = 9;
    EXPECT_EQ(record.getCheckKind(), 0);

    const s32 wild[3] = {-5, 1000, 77};
    u8 bytes[uCourtRecordGUI::RECORD_BYTES];
    std::memcpy(bytes, wild, sizeof(bytes));
    record.restoreState(bytes);
    EXPECT_EQ(record.getTab(), 0);
    EXPECT_EQ(record.getCursor(), 0u) << "no scenario list to restore into";
    record.setTab(1, true);
    record.setRoutine(0);
    record.storeState(bytes);
    uCourtRecordGUI copy;
    copy.restoreState(bytes);
    EXPECT_EQ(copy.getTab(), 1);
    EXPECT_EQ(copy.getState(), 0u) << "a closed state stays closed";
}

}  // namespace
