// The pursue and look-around cancel panels of the multi-witness pursue
// state, run by the controller over the sample data's layouts: set-up and
// sequence watchers, the offer and the press with its hand-over to the
// running script player, the touch holders and the saved records.
#include <gtest/gtest.h>

#include <vector>

#include "game/gui/subpanel/cSubPanelSaveData.h"

#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using P = uSubPanelPursueGUI;
using L = uSubPanelMimawasuCancelGUI;

constexpr s32 kSpeaker = 7;
constexpr s32 kWitness = 9;
constexpr u32 kPressLabel = 44;

class PursueTest : public SubPanelFixture {
protected:
    void frame(u32 key = sAppPad::BUTTON_NUM) { playFrame(key); }
    void frames(u32 n) {
        for (u32 f = 0; f < n; ++f) frame();
    }
    void untilSettled() {
        for (int f = 0; f < 40 && mpCtrl->isChangingState(); ++f) frame();
        ASSERT_FALSE(mpCtrl->isChangingState());
    }
    P& pursue() { return *mpCtrl->getPursueGUI(); }
    L& cancel() { return *mpCtrl->getMimawasuCancelGUI(); }
    uSubPanelExamMultiGUI& multi() { return *mpCtrl->getExamMultiGUI(); }
    static u32 sequenceOf(const cGUIInstAnimation* part) { return part != nullptr ? part->getSequenceId() : 0; }
    // A running script player of the current set whose speaker is `speaker`;
    // witness slots 0 (the speaker) and 1 (kWitness), the cursor on `cursor`.
    void useTrial(s32 set, s32 speaker, s32 cursor) {
        runTalker(set, speaker);
        mpScenario->setStand(0, 1, kSpeaker);
        mpScenario->setStand(1, 2, kWitness);
        mCursor = cursor;
    }
    // The player has moved the multi-witness cursor onto mCursor.
    void holdCursor() {
        multi().mCursorPos = multi().mCursorPosNext = mCursor;
        multi().mIsCursorMoving = mCursor != 0;
    }
    u32 playerFlags() const { return mpScenario->getPlayerState(0); }
    // Into the pursue state, its panels offered and at rest.
    void enterPursue() {
        mpCtrl->setState(C::STATE_MULTI_PURSUE);
        for (u32 f = 0, after = 0; f < 40 && after < nSampleData::kTrialPanelSequenceFrames + 2; ++f) {
            frame();
            holdCursor();
            if (!mpCtrl->isChangingState()) ++after;
        }
        ASSERT_EQ(mpCtrl->mState, C::STATE_MULTI_PURSUE);
        ASSERT_EQ(pursue().mState, P::STATE_OFFERED);
    }
    void expectPressHandsOver(s32 set);
    s32 mCursor = 0;
};

TEST_F(PursueTest, SetUpFindsThePartsHiddenAndBothPanelsStayUndrawn) {
    ASSERT_NE(pursue().mpInstMess, nullptr);
    ASSERT_NE(pursue().mpInstBase, nullptr);
    ASSERT_NE(pursue().mpInstNull, nullptr);
    ASSERT_NE(cancel().mpInstPanel, nullptr);
    EXPECT_EQ(sequenceOf(pursue().mpInstMess), u32(P::SEQ_OFF));
    EXPECT_EQ(sequenceOf(cancel().mpInstPanel), u32(L::SEQ_OFF));
    EXPECT_EQ(pursue().mTouch.getInstance(), pursue().mpInstBase);
    EXPECT_EQ(pursue().mState, 0);
    useTrial(sLauncher::EPISODE_QK, kSpeaker, 1);
    enterPursue();
    EXPECT_EQ(sequenceOf(pursue().mpInstMess), u32(P::SEQ_IDLE));
    EXPECT_EQ(sequenceOf(pursue().mpInstBase), u32(P::SEQ_IDLE));
    EXPECT_EQ(sequenceOf(cancel().mpInstPanel), u32(L::SEQ_SHOWN));
    EXPECT_EQ(cancel().mState, 1);
    EXPECT_FALSE(pursue().isShown()) << "never drawn";
    EXPECT_FALSE(cancel().isShown());
}

TEST_F(PursueTest, InTheTutorialModeTheBaseRestsOnItsTutorialSequence) {
    useTrial(sLauncher::EPISODE_QK, kSpeaker, 1);
    multi().mTutorialMode = 2;
    enterPursue();
    EXPECT_EQ(sequenceOf(pursue().mpInstMess), u32(P::SEQ_IDLE));
    EXPECT_EQ(sequenceOf(pursue().mpInstBase), u32(P::SEQ_TUTORIAL));
}

// Button 31 presses only a witness other than the speaker, and only for a
// speaker with a witness slot.
TEST_F(PursueTest, ButtonThirtyOneDoesNothingOnTheSpeakerOrForASpeakerWithoutSlot) {
    struct Case {
        s32 speaker;
        s32 cursor;
        bool presses;
        const char* what;
    };
    const Case cases[] = {
        {kSpeaker, 0, false, "cursor on the speaker"},
        {3, 1, false, "speaker without a witness slot"},
        {kSpeaker, 1, true, "cursor on another witness"},
    };
    for (const Case& c : cases) {
        useTrial(sLauncher::EPISODE_QK, c.speaker, c.cursor);
        enterPursue();
        frame(P::PRESS_BUTTON);
        EXPECT_EQ(pursue().isPursuing(), c.presses) << c.what;
        dropTalker();
        pursue().mState = P::STATE_HIDDEN;
        multi().setDisableCursorMove(false);
        mpCtrl->setState(C::STATE_MESSAGE);
        untilSettled();
    }
}

// The whole press in set `set`: cut-in 6, the press line, the window
// closed, the cursor locked; then state 1 and the jump to the witness's label.
void PursueTest::expectPressHandsOver(s32 set) {
    {
        useTrial(set, kSpeaker, 1);
        gui().open(2);
        mpUnits->update();
        mpScenario->addPressLabel(kWitness, kPressLabel);
        enterPursue();
        cUnit* window = gui().getGUI(0);
        ASSERT_NE(window, nullptr);
        ASSERT_LT(window->mRno & 0xFFu, 4u);
        frame(P::PRESS_BUTTON);
        ASSERT_EQ(pursue().mState, P::STATE_CUT_IN) << set;
        EXPECT_TRUE(multi().mDisableCursorMoveFlag);
        EXPECT_FALSE(multi().mIsCursorMoving);
        EXPECT_EQ(multi().mMarkIndex, -1);
        auto* log = static_cast<uBackLogGUI*>(gui().peekGUI(2));
        ASSERT_NE(log, nullptr);
        const cBackLogLine* line = log->getLine(0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->mKind, 10) << set;
        EXPECT_EQ(line->mLabelNo, 13);
        EXPECT_EQ(line->mParam0, u16(kWitness));
        EXPECT_EQ(line->mMsgFileNo, mpScenario->toGlobalScriptNo(set == sLauncher::EPISODE_QK ? 15 : 14, 0));
        const cBackLogLine* page = log->getLine(1);
        ASSERT_NE(page, nullptr) << "the running player filed its page first";
        EXPECT_EQ(page->mKind, 0);
        EXPECT_GE(window->mRno & 0xFFu, 4u) << "the message window was put into its routine 4";
        cUnit* cutIn = gui().peekGUI(1);
        ASSERT_NE(cutIn, nullptr) << "the cut-in GUI was opened";
        for (u32 f = 0; f < nSampleData::kTrialPanelSequenceFrames + 2; ++f) {
            cutIn->mRno = (cutIn->mRno & ~0xFFu) | 1u;
            frame();
        }
        EXPECT_EQ(pursue().mState, P::STATE_WAIT_CUT_IN) << "waits for the cut-in";
        cutIn->mRno &= ~0xFFu;
        frame();
        EXPECT_EQ(pursue().mState, P::STATE_HAND_OVER);
        EXPECT_EQ(mpCtrl->mStateNext, C::STATE_MESSAGE);
        untilSettled();
        frame();
        EXPECT_EQ(pursue().mState, P::STATE_HIDDEN);
        EXPECT_EQ(mpCtrl->mState, C::STATE_MESSAGE);
        EXPECT_EQ(talkerLabel(), kPressLabel) << set;
        EXPECT_NE(playerFlags() & 0x80u, 0u);
        EXPECT_EQ(mpScenario->getPressLabelOf(kWitness), -1) << "press tables cleared";
        EXPECT_FALSE(multi().mDisableCursorMoveFlag);
    }
}

TEST_F(PursueTest, APressFilesTheLineAndHandsTheWitnessLabelToTheRunningPlayerQK) {
    expectPressHandsOver(sLauncher::EPISODE_QK);
}
TEST_F(PursueTest, APressFilesTheLineAndHandsTheWitnessLabelToTheRunningPlayerVX) {
    expectPressHandsOver(sLauncher::EPISODE_VX);
}

TEST_F(PursueTest, WithoutAPressLabelThereIsNoJumpAndAHideDuringThePressLetsItComplete) {
    useTrial(sLauncher::EPISODE_QK, kSpeaker, 1);
    enterPursue();
    frame(P::PRESS_BUTTON);
    ASSERT_TRUE(pursue().isPursuing());
    pursue().hide();
    EXPECT_EQ(pursue().mState, P::STATE_CUT_IN) << "a hide keeps the press";
    for (u32 f = 0; f < 20 && pursue().mState == P::STATE_CUT_IN; ++f) frame();
    EXPECT_EQ(pursue().mState, P::STATE_WAIT_CUT_IN) << "once the leave has played";
    cUnit* cutIn = gui().peekGUI(1);
    ASSERT_NE(cutIn, nullptr);
    cutIn->mRno &= ~0xFFu;
    frame();
    untilSettled();
    frame();
    EXPECT_EQ(pursue().mState, P::STATE_HIDDEN);
    EXPECT_EQ(mpCtrl->mState, C::STATE_MESSAGE);
    EXPECT_EQ(playerFlags() & 0x80u, 0u) << "no jump";
    EXPECT_EQ(sequenceOf(pursue().mpInstMess), u32(P::SEQ_OFF));
}

// The holders are updated in the move (the recorded choice): a press on the
// base is a touch the multi-witness panel sees, and holds the touched look.
TEST_F(PursueTest, ATouchOnTheBaseIsReportedAndHoldsTheTouchedLook) {
    useTrial(sLauncher::EPISODE_QK, kSpeaker, 1);
    enterPursue();
    // Never drawn, so the test places the layout as a draw would.
    place(&pursue());
    const f32 x = nSampleData::kPursuePartX + nSampleData::kPursuePartStep + 10.0f;
    const f32 y = nSampleData::kPursuePartY + 10.0f;
    for (bool pressed : {true, false}) {
        input(pointer(x, y, true, pressed));
        triggerOnly(sAppPad::BUTTON_NUM);
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
        EXPECT_TRUE(pursue().isTouched()) << pressed;
    }
    EXPECT_EQ(sequenceOf(pursue().mpInstBase), u32(P::SEQ_TOUCHED));
    frame();
    EXPECT_FALSE(pursue().isTouched());
    EXPECT_EQ(sequenceOf(pursue().mpInstBase), u32(P::SEQ_IDLE)) << "released: idle again";
    EXPECT_FALSE(cancel().isTouched());
}

TEST_F(PursueTest, RecordsKeepTheOfferedStateOnly) {
    struct Case {
        u8 shown;
        s32 state;
        s32 restored;
    };
    // The offer's own display byte is clear: a stored offer comes back all the same.
    const Case cases[] = {{1, 1, 1}, {1, 3, 0}, {0, 1, 1}, {0, 2, 0}, {1, -5, 0}};
    for (const Case& c : cases) {
        pursue().mState = 0;
        u8 record[P::RECORD_BYTES] = {c.shown};
        std::memcpy(record + 4, &c.state, 4);
        pursue().restoreState(record);
        EXPECT_EQ(pursue().mState, c.restored) << int(c.shown) << " " << c.state;
        EXPECT_FALSE(pursue().isShown());
    }
    u8 out[P::RECORD_BYTES] = {0xEE, 0xEE, 0xEE, 0xEE};
    pursue().mState = 2;
    pursue().storeState(out);
    EXPECT_EQ(out[0], 0) << "the display bit is never set";
    EXPECT_EQ(out[1], 0xEE) << "padding not written";
    s32 state = 0;
    std::memcpy(&state, out + 4, 4);
    EXPECT_EQ(state, 2);
}

// A game stored with the press offered comes back with it offered, though the
// offer cleared its display byte: the step brings the idle look back and
// button 31 presses.
TEST_F(PursueTest, AStoredOfferSurvivesTheControllersRecordAndPresses) {
    useTrial(sLauncher::EPISODE_QK, kSpeaker, 1);
    enterPursue();
    std::vector<u8> room(cSubPanelSaveData::BYTES);
    mpCtrl->storeQK(room.data());
    pursue().hide();
    frames(nSampleData::kTrialPanelSequenceFrames + 2);
    ASSERT_EQ(pursue().mState, P::STATE_HIDDEN);
    mpCtrl->restoreQK(room.data());
    EXPECT_EQ(pursue().mState, P::STATE_OFFERED);
    frame();
    holdCursor();
    EXPECT_EQ(sequenceOf(pursue().mpInstBase), u32(P::SEQ_IDLE));
    frame(P::PRESS_BUTTON);
    EXPECT_TRUE(pursue().isPursuing());
}

// The look-around panel's watcher: a hide while appearing ends off, a show
// while leaving ends shown; a zero record changes nothing.
TEST_F(PursueTest, TheLookAroundPanelSwitchesMidSequenceAndIgnoresAZeroRecord) {
    cancel().show();
    frame();
    ASSERT_EQ(sequenceOf(cancel().mpInstPanel), u32(L::SEQ_APPEAR));
    cancel().hide();
    frames(nSampleData::kTrialPanelSequenceFrames + 2);
    EXPECT_EQ(sequenceOf(cancel().mpInstPanel), u32(L::SEQ_OFF));
    EXPECT_EQ(cancel().mState, 0);
    cancel().show();
    frames(nSampleData::kTrialPanelSequenceFrames + 2);
    cancel().hide();
    frame();
    cancel().show();
    frames(nSampleData::kTrialPanelSequenceFrames + 2);
    EXPECT_EQ(sequenceOf(cancel().mpInstPanel), u32(L::SEQ_SHOWN));
    EXPECT_EQ(cancel().mState, 1);
    cancel().hide();
    frames(nSampleData::kTrialPanelSequenceFrames + 2);
    const u8 zero[L::RECORD_BYTES] = {0};
    cancel().restoreState(zero);
    EXPECT_EQ(cancel().mState, 0);
    EXPECT_EQ(sequenceOf(cancel().mpInstPanel), u32(L::SEQ_OFF));
    const u8 shown[L::RECORD_BYTES] = {1};
    cancel().restoreState(shown);
    EXPECT_EQ(cancel().mState, 1);
    EXPECT_EQ(sequenceOf(cancel().mpInstPanel), u32(L::SEQ_SHOWN));
    u8 out[L::RECORD_BYTES] = {0xEE};
    cancel().storeState(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(cancel().isCancelling());
}

}  // namespace
