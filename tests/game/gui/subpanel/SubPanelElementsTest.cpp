// The elements the controller's states bring in and take out: buttons that
// leave and come back new, buttons kept across a change, the page-clear
// modes of the cross-examination, the court record opened and closed and
// the pursue state's panels and message-window parts.
#include <gtest/gtest.h>

#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;

class SubPanelElementsTest : public SubPanelFixture {
protected:
    // One frame of every unit's three passes.
    void frame() {
        input(noPointer());
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
    }
    // Frames until the controller has shown the new state's elements
    // (its enter phase has run its first step) or the change has ended.
    void untilEntered(s32 state) {
        for (int f = 0; f < 40; ++f) {
            if (mpCtrl->mState == state && (mpCtrl->mStateProc == C::PROC_RUN || mpCtrl->mLocalRno != 0)) return;
            frame();
        }
        FAIL() << "state " << state << " never entered";
    }
    void untilSettled() {
        for (int f = 0; f < 40 && mpCtrl->isChangingState(); ++f) frame();
        ASSERT_FALSE(mpCtrl->isChangingState());
    }
    s32 procOf(s32 kind) { return mpCtrl->getButtonGUI()->getButtonOfKind(kind)->mProc; }
    uCourtRecordGUI* courtRecord() {
        cUnit* unit = gui().peekGUI(34);
        return kxCast<uCourtRecordGUI>(unit);
    }
};

// 1 -> 11 -> 1: the court-record, menu and back-log buttons leave, and come
// back new: the court-record button on at once, the others appearing.
TEST_F(SubPanelElementsTest, TheCourtRecordStateDropsTheMessageButtonsAndTheyComeBackNew) {
    ASSERT_EQ(mpCtrl->mState, C::STATE_MESSAGE);
    EXPECT_EQ(procOf(26), B::PROC_IDLE);
    EXPECT_EQ(procOf(7), B::PROC_IDLE);
    mpCtrl->setState(C::STATE_CFILE);
    frame();
    EXPECT_EQ(procOf(26), B::PROC_HIDDEN) << "switched off at once";
    EXPECT_TRUE(procOf(7) == B::PROC_LEAVE || procOf(7) == B::PROC_LEAVING);
    untilSettled();
    ASSERT_EQ(mpCtrl->mState, C::STATE_CFILE);
    EXPECT_EQ(procOf(7), B::PROC_HIDDEN);
    EXPECT_EQ(procOf(6), B::PROC_HIDDEN);
    EXPECT_EQ(procOf(5), B::PROC_IDLE) << "the back button of the court record";
    ASSERT_NE(courtRecord(), nullptr);
    EXPECT_EQ(courtRecord()->getState(), uCourtRecordGUI::ROUTINE_BROWSE) << "opened";

    mpCtrl->setState(C::STATE_MESSAGE);
    untilEntered(C::STATE_MESSAGE);
    EXPECT_EQ(procOf(26), B::PROC_IDLE);
    EXPECT_TRUE(procOf(7) == B::PROC_APPEAR || procOf(7) == B::PROC_APPEARING);
    EXPECT_TRUE(procOf(6) == B::PROC_APPEAR || procOf(6) == B::PROC_APPEARING);
    EXPECT_EQ(procOf(5), B::PROC_HIDDEN);
    untilSettled();
    EXPECT_EQ(procOf(7), B::PROC_IDLE);
    EXPECT_EQ(courtRecord()->getState(), 0u) << "closed";
}

// The present state left for the back log keeps the court record's list
// and entry for the way back and leaves the record open.
TEST_F(SubPanelElementsTest, ThePresentStateRemembersTheCourtRecordsPlaceForTheBackLog) {
    mpCtrl->setState(C::STATE_PRESENT);
    untilSettled();
    uCourtRecordGUI* record = courtRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->getState(), uCourtRecordGUI::ROUTINE_BROWSE);
    record->mTab = 1;
    record->mCursor = 3;
    mpCtrl->setState(C::STATE_BACKLOG);
    untilEntered(C::STATE_BACKLOG);
    EXPECT_EQ(mpCtrl->mCourtOpenList, 1);
    EXPECT_EQ(mpCtrl->mCourtOpenIndex, 3);
    EXPECT_EQ(record->getState(), uCourtRecordGUI::ROUTINE_BROWSE) << "not closed for the back log";
}

// 1 -> 12 lists the same codes: the buttons only return to their shown
// state and the page-clear panel keeps its state.
TEST_F(SubPanelElementsTest, TheMenuOnlyStateKeepsEveryElementOfTheMessageState) {
    uSubPanelPageClearGUI* pageClear = mpCtrl->getPageClearGUI();
    ASSERT_NE(pageClear, nullptr);
    pageClear->setPanelState(6);
    mpCtrl->setState(C::STATE_MESSAGE_MENU_ONLY);
    untilEntered(C::STATE_MESSAGE_MENU_ONLY);
    for (s32 kind : {26, 7, 6}) EXPECT_TRUE(procOf(kind) == B::PROC_SHOW || procOf(kind) == B::PROC_IDLE) << kind;
    EXPECT_EQ(pageClear->mState, 6);
    untilSettled();
    EXPECT_EQ(pageClear->mState, 6);
}

// Entering the cross-examination from the message state opens the two
// page panels only at the listed scene positions; the kind is 1 in both.
TEST_F(SubPanelElementsTest, TheCrossExaminationOpensThePagePanelsAtItsListedScenes) {
    struct Case {
        u32 scene;
        bool opens;
    };
    for (const Case& c : {Case{6, true}, Case{5, false}}) {
        mpScenario->mScenarioNo = 2;
        mpScenario->mChapterNo = 103;
        mpScenario->mSceneNo = c.scene;
        uSubPanelPageClearGUI* pageClear = mpCtrl->getPageClearGUI();
        pageClear->setPanelState(0);
        mpCtrl->setState(C::STATE_CROSS_EXAM);
        untilEntered(C::STATE_CROSS_EXAM);
        EXPECT_EQ(pageClear->mResType, 1) << c.scene;
        const bool twoPanelFamily = pageClear->mState >= 19 && pageClear->mState <= 24;
        EXPECT_EQ(twoPanelFamily, c.opens) << c.scene << " state " << pageClear->mState;
        untilSettled();
        mpCtrl->setState(C::STATE_MESSAGE);
        untilSettled();
    }
}

// 7 -> 8 -> 7: the pursue state opens the pursue and cancel panels and
// brings in the message window's parts (the speaker's look of the window
// and its name tag); leaving it closes the window and restyles them back.
TEST_F(SubPanelElementsTest, ThePursueStateBringsInTheMessageWindowsPartsAndTakesThemOut) {
    gui().open(0);
    frame();
    cUnit* unit = gui().peekGUI(0);
    ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI));
    auto* window = static_cast<uMsgWndGUI*>(unit);
    ASSERT_NE(window->getNameTag(), nullptr);
    window->open(true);
    mpCtrl->setState(C::STATE_MULTI_EXAM);
    untilSettled();
    ASSERT_EQ(window->getStyle(), uMsgWndGUI::STYLE_FOLLOW);

    mpCtrl->setState(C::STATE_MULTI_PURSUE);
    untilEntered(C::STATE_MULTI_PURSUE);
    EXPECT_EQ(mpCtrl->getPursueGUI()->mState, 1);
    EXPECT_EQ(mpCtrl->getMimawasuCancelGUI()->mState, 1);
    const u8 shown = window->getStyle();
    EXPECT_TRUE(shown == uMsgWndGUI::STYLE_PICTURE || shown == uMsgWndGUI::STYLE_HELD) << int(shown);
    const u8 tagShown = window->getNameTag()->getStyleState();
    EXPECT_TRUE(tagShown == uNameTagGUI::STYLE_SHOWING || tagShown == uNameTagGUI::STYLE_HELD) << int(tagShown);
    untilSettled();
    EXPECT_EQ(window->getStyle(), uMsgWndGUI::STYLE_HELD) << "the speaker's look stays while the state runs";

    mpCtrl->setState(C::STATE_MULTI_EXAM);
    untilEntered(C::STATE_MULTI_EXAM);
    EXPECT_EQ(mpCtrl->getPursueGUI()->mState, 0);
    EXPECT_EQ(mpCtrl->getMimawasuCancelGUI()->mState, 0);
    EXPECT_EQ(window->getRoutine(), uMsgWndGUI::RNO_CLOSING) << "the window fades out";
    const u8 hidden = window->getStyle();
    EXPECT_TRUE(hidden == uMsgWndGUI::STYLE_RESTYLE || hidden == uMsgWndGUI::STYLE_FOLLOW) << int(hidden);
    const u8 tagHidden = window->getNameTag()->getStyleState();
    EXPECT_TRUE(tagHidden == uNameTagGUI::STYLE_RESTYLING || tagHidden == uNameTagGUI::STYLE_IDLE) << int(tagHidden);
}

}  // namespace
