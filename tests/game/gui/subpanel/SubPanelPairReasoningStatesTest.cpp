// The sub-panel's pair-reasoning states over a pair-reasoning controller
// that keeps its pointer still (its own move is off, so a hit stays put): a
// decision without a hit is undone; a present raises its event in its frame,
// the next and again on leaving; back turns state 41 into 40 or 43 in place
// and, in set nQK's camera topics, leads to the investigation behind the
// fade of wait code 3; leaving for the back log without a present says
// nothing and keeps the name plate; a message window that shows nothing
// counts as closed and opens for a present's answer.
#include "game/gui/subpanel/SubPanelPairReasoningStates.h"

#include <gtest/gtest.h>

#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerCore.h"
#include "sampledata/PairReasoningSamples.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;
namespace PR = nSubPanelPairReasoningStates;

constexpr u32 kPresentKey = 2;
constexpr u32 kBackKey = 1;
// The player's message window, which answers a present.
constexpr u32 kMessageWindowGUI = 0;

class SubPanelPairReasoningStateTest : public SubPanelFixture {
protected:
    void addPanelLayouts() override {
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts()) addLayout(path, layout);
    }
    void SetUp() override {
        mpFade = kxNew<sAppFade>();
        mpCameras = kxNew<sAppCamera>();
        SubPanelFixture::SetUp();
        mpFade->createFaders();
        mpCameras->setupCameras();
        activateAll(mpCtrl->getButtonGUI());
        ASSERT_TRUE(uPairReasoningCtrl::createInstance());
        mpPair = uPairReasoningCtrl::getInstance();
        mpPair->setMove(false);
        mpPair->mNoQK = 3;
    }
    void TearDown() override {
        if (uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) pair->requestDelete();
        frame();
        SubPanelFixture::TearDown();
        kxDelete(mpCameras);
        kxDelete(mpFade);
    }
    void frame(u32 key = sAppPad::BUTTON_NUM) { playFrame(key); }
    void enter(s32 state) {
        mpCtrl->setState(state);
        for (int f = 0; f < 120 && (mpCtrl->mState != state || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
        ASSERT_EQ(mpCtrl->mState, state);
        ASSERT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
        frame();
        ASSERT_EQ(mpCtrl->mLocalRno, 1u);
    }
    bool raised() const { return (mpCtrl->mEventFlagQK[0] & PR::EVENT_PAIR_REASONING) != 0; }
    B* button(s32 kind) { return mpCtrl->getButtonGUI()->getButtonOfKind(kind); }
    // The button of `kind` up and taking presses.
    B* offer(s32 kind) {
        mpCtrl->getButtonGUI()->setKindOf(kind);
        B* b = button(kind);
        b->mProc = B::PROC_IDLE;
        return b;
    }
    uMasterFader& master() { return *mpFade->getMasterFader(); }
    void runFade() {
        for (int f = 0; f < 120 && master().isMoving(); ++f) frame();
    }

    sAppFade* mpFade = nullptr;
    sAppCamera* mpCameras = nullptr;
    uPairReasoningCtrl* mpPair = nullptr;
};

TEST_F(SubPanelPairReasoningStateTest, APresentWithoutAHitIsUndoneAndWithOneRaisesItsEventThreeTimes) {
    enter(C::STATE_PAIR_REASONING);
    mpPair->mHitNo = -1;
    B* present = offer(PR::KIND_PRESENT);
    frame(kPresentKey);
    // Put back to shown, which the button's own step makes active again.
    EXPECT_TRUE(present->mProc == B::PROC_SHOW || present->mProc == B::PROC_IDLE) << present->mProc;
    EXPECT_EQ(mpCtrl->mLocalRno, 1u);
    EXPECT_EQ(mpCtrl->mStateNext, C::STATE_PAIR_REASONING);
    EXPECT_FALSE(raised());

    mpPair->mHitNo = 0;
    offer(PR::KIND_PRESENT);
    frame(kPresentKey);
    EXPECT_TRUE(raised()) << "in the frame of the decision";
    EXPECT_TRUE(mpFlag->getFlag(0, uPairReasoningCtrl::FLAG_PRESENTED));
    EXPECT_EQ(mpCtrl->mLocalRno, 2u);
    EXPECT_EQ(mpCtrl->getChoiceStatus(), 0u);
    frame();
    EXPECT_TRUE(raised()) << "and in the next";
    EXPECT_EQ(mpCtrl->mStateNext, C::STATE_MESSAGE);
    EXPECT_EQ(mpCtrl->getChoiceStatus(), 1u) << "the choice is made for the script's pointing wait";
    bool again = false;
    for (int f = 0; f < 60 && mpCtrl->mState == C::STATE_PAIR_REASONING; ++f) {
        frame();
        again = again || raised();
        EXPECT_EQ(mpCtrl->getChoiceStatus(), 0u) << "the leave takes the choice back";
    }
    EXPECT_TRUE(again) << "leaving raises it again";
    EXPECT_FALSE(mpPair->mJudgeByPresent);
}

// After the present the message window opens for the answer: one made but
// never opened, or faded out, keeps its visible bit yet shows nothing, and
// is opened all the same.
TEST_F(SubPanelPairReasoningStateTest, APresentOpensAMessageWindowThatShowsNothing) {
    for (const bool fadedOut : {false, true}) {
        SCOPED_TRACE(fadedOut ? "faded out" : "never opened");
        gui().open(kMessageWindowGUI);
        auto* window = dynamic_cast<uMsgWndGUI*>(gui().getGUI(kMessageWindowGUI));
        ASSERT_NE(window, nullptr);
        if (fadedOut) {
            window->open(true);
            window->close(true);
        }
        ASSERT_TRUE(window->isVivible());
        ASSERT_FALSE(window->isOpen());
        // Nor does the pointer's window zone count it as showing, which
        // would open it as the pointer leaves the zone.
        EXPECT_FALSE(nPairReasoningRows::isMessageWindowShown());
        enter(C::STATE_PAIR_REASONING);
        mpPair->mHitNo = 0;
        offer(PR::KIND_PRESENT);
        frame(kPresentKey);
        for (int f = 0; f < 60 && mpCtrl->mState == C::STATE_PAIR_REASONING; ++f) frame();
        ASSERT_NE(mpCtrl->mState, C::STATE_PAIR_REASONING);
        EXPECT_TRUE(window->isOpen()) << "opened for the answer";
        EXPECT_TRUE(nPairReasoningRows::isMessageWindowShown());
        gui().close(kMessageWindowGUI);
        frame();
    }
}

// A tap asks for the check: the frame after it makes the choice and turns
// to the message after a check, whose leave takes the choice back.
TEST_F(SubPanelPairReasoningStateTest, ATappedCheckMakesTheChoiceUntilTheLeave) {
    enter(C::STATE_PAIR_REASONING);
    mpPair->mHitNo = 0;
    offer(PR::KIND_CHECK);
    mpPair->mTapped = true;
    frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 2u);
    EXPECT_EQ(mpCtrl->getChoiceStatus(), 0u);
    frame();
    EXPECT_EQ(mpCtrl->mStateNext, C::STATE_MESSAGE_AFTER_CHECK);
    EXPECT_EQ(mpCtrl->getChoiceStatus(), 1u);
    EXPECT_FALSE(mpFlag->getFlag(0, uPairReasoningCtrl::FLAG_PRESENTED)) << "a check is no present";
    frame();
    EXPECT_EQ(mpCtrl->getChoiceStatus(), 0u);
}

TEST_F(SubPanelPairReasoningStateTest, BackInStateFortyOneTurnsItIntoFortyOrFortyThreeInPlace) {
    struct Case {
        s32 number, state;
    };
    for (Case c : {Case{3, C::STATE_PAIR_REASONING}, Case{16, C::STATE_PAIR_REASONING_CHECK}}) {
        SCOPED_TRACE(c.number);
        mpPair->mNoQK = c.number;
        enter(C::STATE_PAIR_REASONING_BACK);
        offer(PR::KIND_BACK);
        frame(kBackKey);
        ASSERT_EQ(mpCtrl->mLocalRno, 3u);
        EXPECT_TRUE(master().isMoving());
        EXPECT_FLOAT_EQ(master().mFrameMax, cScriptPlayerCore::getFadeFrames(3));
        bool leftRun = false;
        for (int f = 0; f < 200 && mpCtrl->mLocalRno != 1; ++f) {
            frame();
            leftRun = leftRun || mpCtrl->mStateProc != C::PROC_RUN;
        }
        EXPECT_FALSE(leftRun) << "no leave or enter";
        EXPECT_EQ(mpCtrl->getChoiceStatus(), 0u) << "the pointing goes on";
        EXPECT_EQ(mpCtrl->mState, c.state);
        EXPECT_EQ(mpCtrl->mStateNext, c.state);
        EXPECT_EQ(button(PR::KIND_BACK)->mProc, B::PROC_HIDDEN);
        EXPECT_FALSE(master().isMoving());
    }
}

TEST_F(SubPanelPairReasoningStateTest, BackInTheCameraTopicsReturnsToTheInvestigationBehindTheFadeOfWaitCode3) {
    for (s32 number : {21, 22}) {
        SCOPED_TRACE(number);
        mpPair->mNoQK = number;
        mpCameras->releaseMotionCamera();
        mpCameras->mViewportFlag[1] = 0;
        enter(C::STATE_PAIR_REASONING);
        B* back = button(PR::KIND_BACK);
        for (int f = 0; f < 30 && back->mProc != B::PROC_IDLE; ++f) frame();
        ASSERT_EQ(back->mProc, B::PROC_IDLE) << "the camera topics bring the back button in";
        frame(kBackKey);
        EXPECT_TRUE(mpFlag->getFlag(0, uPairReasoningCtrl::FLAG_BACK_DECIDED));
        // Wait code 3: 30 frames at 60 a second, 15 at 30.
        EXPECT_FLOAT_EQ(master().mFrameMax, 30.0f * cScriptPlayerCore::getFps() / 60.0f);
        u32 frames = 0;
        for (; frames < 200 && mpCtrl->mStateNext != C::STATE_INVESTIGATE; ++frames) frame();
        EXPECT_GE(f32(frames), master().mFrameMax - 1.0f) << "after the fade";
        EXPECT_EQ(mpCtrl->mStateNext, C::STATE_INVESTIGATE);
        EXPECT_EQ(mpCtrl->getChoiceStatus(), 1u) << "the way back ends the script's pointing wait";
        EXPECT_EQ(mpCameras->getCameraMode(), u32(sAppCamera::MODE_MOTION));
        EXPECT_EQ(mpCameras->mViewportFlag[1], 1);
        // Into the investigation; the next case starts from there.
        for (int f = 0; f < 120 && (mpCtrl->mState != C::STATE_INVESTIGATE || mpCtrl->isChangingState()); ++f) frame();
        mpFlag->setFlag(0, uPairReasoningCtrl::FLAG_BACK_DECIDED, false);
    }
}

TEST_F(SubPanelPairReasoningStateTest, LeavingForTheBackLogWithoutAPresentSaysNothingAndKeepsTheNamePlate) {
    struct Case {
        s32 next;
        bool event, nameKept;
    };
    // The back log last: it returns to the state it was opened from.
    for (Case c : {Case{C::STATE_MESSAGE, true, false}, Case{C::STATE_BACKLOG, false, true}}) {
        SCOPED_TRACE(c.next);
        enter(C::STATE_PAIR_REASONING);
        uPairReasoningSubGUI* sub = mpPair->getSubGUI();
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->mpName, nullptr);
        sub->mNameShown = true;
        mpPair->setPointing(false);
        mpCtrl->setState(c.next);
        bool any = false;
        for (int f = 0; f < 60 && mpCtrl->mState == C::STATE_PAIR_REASONING; ++f) {
            frame();
            any = any || raised();
        }
        EXPECT_EQ(mpCtrl->mState, c.next);
        EXPECT_EQ(any, c.event);
        EXPECT_EQ(sub->mNameShown, c.nameKept);
        for (int f = 0; f < 120 && mpCtrl->isChangingState(); ++f) frame();
    }
}

}  // namespace
