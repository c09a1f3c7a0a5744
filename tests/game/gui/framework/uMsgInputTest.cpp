// The message input's word: the long holds, the wait for the cancel
// release, the stops that leave the word 0, and the page-clear kinds'
// touch areas and buttons.
#include <gtest/gtest.h>

#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/MenuTestSupport.h"

namespace {

using nAreaTest::Owned;

class MsgInputTest : public ::testing::Test {
public:
    void SetUp() override {
        for (sPad::Pad& pad : mPads->mPad) pad.Be_flag = 0;
        mPads->setup();
        mScenario->setRunning();
        mPanel->mState = mPanel->mStateNext = 1;
        // A panel that was never set up plays its first transition; these
        // cases read a kind 0 panel at rest.
        mPageClear->mResType = 0;
        mPageClear->setPanelState(0);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(mPageClear.get());
        mGui->setGUI(33, mPanel.get());
    }
    void TearDown() override {
        mGui->setGUI(33, nullptr);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr);
    }
    sAppPad::cPad& reader() { return mPads->mReaders[0]; }
    // One frame with `buttons` held (pressed in the frame they start).
    u32 frame(std::initializer_list<u32> buttons = {}) {
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            bool on = false;
            for (u32 held : buttons) on = on || held == b;
            reader().mForcedTrigger[b] = on && !reader().mForcedOn[b];
            reader().mForcedOn[b] = on;
        }
        mInput->move();
        return mInput->mFlags;
    }

    nMenuTest::ScriptedWindows mWindows;
    Owned<sAppGUI> mGui{nAreaTest::makeAppGUI()};
    Owned<sLauncher> mLauncher{kxNew<sLauncher>()};
    Owned<sAppPad> mPads{kxNew<sAppPad>()};
    Owned<sInputAction> mActions{kxNew<sInputAction>()};
    // Input is open only while a scenario manager runs.
    Owned<nQK::sScenario> mScenario{kxNew<nQK::sScenario>()};
    Owned<uSubPanelCtrlGUI> mPanel{kxNew<uSubPanelCtrlGUI>()};
    Owned<uSubPanelPageClearGUI> mPageClear{kxNew<uSubPanelPageClearGUI>()};
    Owned<uMsgInput> mInput{kxNew<uMsgInput>()};
};

TEST_F(MsgInputTest, DecideAndCancelGiveTheirHeldAndPressedBits) {
    EXPECT_EQ(frame({0}), uMsgInput::DECIDE_HELD | uMsgInput::DECIDE_PRESSED);
    EXPECT_EQ(frame({0}), uMsgInput::DECIDE_HELD);
    EXPECT_EQ(frame({1}), uMsgInput::CANCEL_HELD | uMsgInput::CANCEL_PRESSED);
    EXPECT_EQ(frame(), 0u);
}

TEST_F(MsgInputTest, HoldingDecideSetsTheLongBitFromTheEleventhFrame) {
    for (int f = 1; f <= 10; ++f) EXPECT_EQ(frame({0}) & uMsgInput::DECIDE_LONG, 0u) << "frame " << f;
    EXPECT_NE(frame({0}) & uMsgInput::DECIDE_LONG, 0u);
    frame();
    EXPECT_EQ(mInput->mDecideHoldTime, 0.0f) << "releasing resets the time";
    EXPECT_EQ(frame({0}) & uMsgInput::DECIDE_LONG, 0u);
}

TEST_F(MsgInputTest, HoldingCancelSetsTheLongBitFromTheEleventhFrame) {
    for (int f = 1; f <= 10; ++f) EXPECT_EQ(frame({1}) & uMsgInput::CANCEL_LONG, 0u);
    EXPECT_NE(frame({1}) & uMsgInput::CANCEL_LONG, 0u);
}

TEST_F(MsgInputTest, AWaitForTheCancelReleaseHidesTheHeldCancelUntilReleasedOnce) {
    mInput->mWaitCancelRelease = 1;
    for (int f = 0; f < 15; ++f) {
        const u32 word = frame({1});
        EXPECT_EQ(word & (uMsgInput::CANCEL_HELD | uMsgInput::CANCEL_LONG), 0u) << "frame " << f;
    }
    frame();
    EXPECT_EQ(mInput->mWaitCancelRelease, 0u);
    EXPECT_NE(frame({1}) & uMsgInput::CANCEL_HELD, 0u);
}

// Each of these leaves the word 0 whatever is held.
TEST_F(MsgInputTest, TheWordIsZeroWhileTheSubPanelCannotTakeInput) {
    struct Case {
        const char* name;
        void (*apply)(MsgInputTest&);
    };
    const Case cases[] = {
        {"state change", [](MsgInputTest& t) { t.mPanel->mStateProc = uSubPanelCtrlGUI::PROC_LEAVE; }},
        {"busy panel", [](MsgInputTest& t) { t.mPageClear->mRoutineNo = 2; }},
        {"no page-clear panel", [](MsgInputTest& t) { t.mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr); }},
        {"no sub-panel", [](MsgInputTest& t) { t.mGui->setGUI(33, nullptr); }},
        {"set 2 without a running player", [](MsgInputTest& t) { t.mLauncher->changeEpisodeSet(sLauncher::EPISODE_QK); }},
        {"set 1 without a running player", [](MsgInputTest& t) { t.mLauncher->changeEpisodeSet(sLauncher::EPISODE_VX); }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.apply(*this);
        EXPECT_EQ(frame({0, 1}), 0u) << c.name;
        EXPECT_EQ(frame(), 0u) << c.name;
        mLauncher->changeEpisodeSet(sLauncher::EPISODE_NONE);
        mPanel->mStateProc = uSubPanelCtrlGUI::PROC_RUN;
        mPageClear->mRoutineNo = 0;
    }
}

TEST_F(MsgInputTest, TheWordIsZeroInEveryFrameOfAStateChange) {
    mPanel->setState(7);
    int frames = 0;
    for (; frames < 10 && mPanel->isChangingState(); ++frames) {
        EXPECT_EQ(frame({0}), 0u) << "frame " << frames;
        mPanel->move();
        mPageClear->move();
    }
    EXPECT_GE(frames, 2) << "a leave and an enter phase";
    EXPECT_FALSE(mPanel->isChangingState());
    EXPECT_NE(frame({0}) & uMsgInput::DECIDE_HELD, 0u);
}

TEST_F(MsgInputTest, ClosedInputGivesNoButtonBits) {
    // A scenario manager that is not running closes the sub-panel's input.
    Owned<nQK::sScenario> scenario{kxNew<nQK::sScenario>()};
    EXPECT_EQ(frame({0, 1}), 0u);
}

// Page-clear kind 4 takes its held bits from buttons 10 and 12 and not from
// decide and cancel.
TEST_F(MsgInputTest, KindFourHoldsThroughItsOwnButtons) {
    mPageClear->mResType = 4;
    EXPECT_EQ(frame({0}), uMsgInput::DECIDE_PRESSED);
    EXPECT_EQ(frame({12}), uMsgInput::DECIDE_HELD);
    EXPECT_EQ(frame({10}), uMsgInput::CANCEL_HELD);
}

// Kinds 1 and 2: buttons 11 and 13 press decide and cancel; the touch
// areas click, hold and flick.
TEST_F(MsgInputTest, KindsOneAndTwoReadTheirPageButtonsAndTouchAreas) {
    for (s32 kind : {1, 2}) {
        mPageClear->mResType = kind;
        EXPECT_EQ(frame({11}) & uMsgInput::DECIDE_PRESSED, uMsgInput::DECIDE_PRESSED) << kind;
        frame();
        EXPECT_EQ(frame({13}) & uMsgInput::CANCEL_PRESSED, uMsgInput::CANCEL_PRESSED) << kind;
        frame();
        mPageClear->mTouchR.mFlag[0] = cSubPanelButtonTouch::FLAG_HELD;
        EXPECT_EQ(frame(), uMsgInput::DECIDE_HELD) << kind;
        mPageClear->mTouchR.mFlag[0] = 0;
        mPageClear->mTouch.mFlag[0] = cSubPanelButtonTouch::FLAG_CLICKED;
        EXPECT_EQ(frame(), uMsgInput::CANCEL_PRESSED) << kind;
        mPageClear->mTouch.mFlag[0] = 0;
    }
}

}  // namespace

namespace {

// The least forms the message window family reads of its neighbours.
TEST(MsgWindowNeighboursTest, TheTalkPartnersHighlightedSlotIsTheFirstPlayingAHighlight) {
    Owned<uTalkCharGUI> talk{kxNew<uTalkCharGUI>()};
    EXPECT_EQ(talk->getHighlightedSide(), -1);
    talk->mRightLook = uTalkCharGUI::LOOK_HIGHLIGHTED;
    EXPECT_EQ(talk->getHighlightedSide(), 1);
    talk->mLeftLook = uTalkCharGUI::LOOK_HIGHLIGHT;
    EXPECT_EQ(talk->getHighlightedSide(), 0);
    talk->clearHighlight();
    EXPECT_EQ(talk->getHighlightedSide(), -1);
}

TEST(MsgWindowNeighboursTest, TheCourtRecordHidesTheWindowOutsideItsStateTwo) {
    Owned<nQK::sScenario> scenario{kxNew<nQK::sScenario>()};
    Owned<uCourtRecordGUI> record{kxNew<uCourtRecordGUI>()};
    EXPECT_FALSE(record->hidesMessageWindow());
    scenario->mStatus |= 1u << 5;
    EXPECT_TRUE(record->hidesMessageWindow());
    record->mRno = 2;
    EXPECT_FALSE(record->hidesMessageWindow());
}

}  // namespace
