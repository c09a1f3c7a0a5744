// The pair-reasoning commands over the least controller and GUIs: hit
// lines only for the point hit, the panel's step 6 under the variant flag,
// the speaker kept for the camera topics, a wrong item presented, and a
// short script that points, jumps on the hit and opens and closes a balloon,
// and 553, the fade transition of 552 with its words 1 and 2 fixed.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/pairreasoning/PairReasoningGUIs.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/ScriptBits.h"
#include "game/script/commands/CommandTestSupport.h"
#include "render/camera/sCamera.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

class PairReasoningCommandTest : public QKCommandTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(run("S508", "3"));
        ASSERT_NE(ctrl(), nullptr);
        mSystems.step();
    }
    void TearDown() override {
        if (ctrl() != nullptr) ctrl()->requestDelete();
        mSystems.step(2);
    }
    static uPairReasoningCtrl* ctrl() { return uPairReasoningCtrl::getInstance(); }
    static bool spotOn(u32 spot) { return (ctrl()->getHitMask() >> spot & 1u) != 0; }
    template <class Gui>
    Gui* gui(u32 id) {
        return static_cast<Gui*>(mSystems.mpGUI->getGUI(id));
    }
    u32 runToEnd(u32 limit = 100) {
        u32 count = 0;
        while (waits() && count < limit) {
            mSystems.step();
            frames(1);
            ++count;
        }
        return count;
    }
    // As runToEnd, with the units' three passes in each frame, so the
    // sub-panel's buttons run their procedures.
    u32 runWithPanels(u32 limit = 100) {
        u32 count = 0;
        for (; waits() && count < limit; ++count) {
            mSystems.step();
            mSystems.mpUnit->postMoveAll();
            mSystems.mpUnit->updateAll();
            frames(1);
        }
        return count;
    }
};

TEST_F(PairReasoningCommandTest, AHitLineOnlyForThePointHit) {
    EXPECT_EQ(ctrl()->getNumber(), 3);
    for (s32 hit : {-1, 4}) {
        ctrl()->mHitNo = hit;
        EXPECT_FALSE(run("S588", "0 2 7")) << hit;
        EXPECT_FALSE(ctrl()->isLineShowing()) << "no line for hit " << hit;
        EXPECT_FALSE(run("S589", "0 2 40")) << hit;
    }
    ctrl()->setHitSpot(2, true);
    ctrl()->mHitNo = 2;
    EXPECT_FALSE(run("S600", "0 2 7 0 50 1")) << "flag (0, 50) is clear";
    EXPECT_TRUE(run("S600", "0 2 7 0 50 0")) << "clear and wanted clear: as 588";
    runToEnd();
    EXPECT_FALSE(spotOn(2));
    EXPECT_TRUE(spotOn(7));
}

TEST_F(PairReasoningCommandTest, PanelStepSixBecomesSevenUnderTheVariantFlag) {
    run("S585", "1 6");
    EXPECT_EQ(ctrl()->getTopicGUI()->mTopicKind, 6);
    mSystems.mpFlag->setFlag(0, 36, true);
    run("S585", "1 6");
    EXPECT_EQ(ctrl()->getTopicGUI()->mTopicKind, 7);
    EXPECT_TRUE(run("S586"));
    // The wait lasts until kind 7 closes the banner.
    EXPECT_LT(runToEnd(1000), 1000u);
    EXPECT_FALSE(ctrl()->getTopicGUI()->isShown());
}

// The speaker sets the window's caption.
TEST_F(PairReasoningCommandTest, TheCameraTopicsKeepTheSpeaker) {
    uMsgWndGUI* window = gui<uMsgWndGUI>(0);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->getCaption(), nullptr);
    for (s32 topic : {21, 5}) {
        window->setCaptionText(9);
        ctrl()->mNoQK = topic;
        EXPECT_TRUE(run("S510", "4 10 11"));
        frames(1);
        EXPECT_EQ(window->getCaptionId(), topic == 21 ? 9 : 4) << topic;
        player().clear();
    }
    // Ending a camera topic gives the stage back the motion camera and its
    // view switch.
    ctrl()->mNoQK = 22;
    mpCameras->releaseMotionCamera();
    mpCameras->setViewSwitch(false);
    EXPECT_FALSE(run("S511"));
    EXPECT_EQ(mpCameras->getCameraMode(), u32(sAppCamera::MODE_MOTION));
    EXPECT_TRUE(mpCameras->getViewSwitch());
}

TEST_F(PairReasoningCommandTest, AWrongItemHidesTheGaugeWaitsForThePanelAndDoesNotJump) {
    uSubPanelCtrlGUI* panel = gui<uSubPanelCtrlGUI>(33);
    ASSERT_NE(panel, nullptr);
    mSystems.step();
    ASSERT_NE(panel->getButtonGUI(), nullptr) << "the controller's set-up made its button panel";
    const cSubPanelButton* result = panel->getButtonGUI()->getButtonOfKind(1);
    uMentalGaugeGUI* gauge = gui<uMentalGaugeGUI>(16);
    ASSERT_NE(gauge, nullptr);
    gauge->mGaugeState = 2;
    uMsgWndGUI* window = gui<uMsgWndGUI>(0);
    ASSERT_NE(window, nullptr);
    window->mTypingTimers[0] = 3.0f;
    window->mTypingTimers[1] = 4.0f;
    uScrnFader* screen = mSystems.mpFade->getModelFader();
    ASSERT_NE(screen, nullptr);
    screen->start(0.7f, 0.7f, 0.0f, KxColor::BLACK);
    mSystems.step();
    ASSERT_TRUE(screen->isCovering());
    scenario().setPresentedItem(5, 0);
    player().mReqLabelNo = 0;
    EXPECT_TRUE(run("S579", "0 6 30 0"));
    frames(1);
    EXPECT_EQ(gauge->mGaugeState, 0) << "the life gauge is hidden at once";
    EXPECT_EQ(window->mTypingTimers[0], 0.0f) << "the window's typing timers are cleared";
    EXPECT_EQ(window->mTypingTimers[1], 0.0f);
    EXPECT_EQ(screen->mStart.x, 0.5f) << "the screen fader goes from 0.5";
    mSystems.step();
    EXPECT_FALSE(screen->isCovering()) << "to 0 at once";
    EXPECT_FALSE(ctrl()->mPresentCorrect);
    frames(1);
    EXPECT_TRUE(waits()) << "until the result button is decided";
    EXPECT_EQ(result->mProc, 7);
    EXPECT_LT(runWithPanels(), 10u) << "the button's decide takes a few frames";
    EXPECT_EQ(panel->mStateNext, 1) << "the sub-panel goes back to reading";
    EXPECT_FALSE(waits());
    EXPECT_EQ(player().mReqLabelNo, 0u) << "no jump";
    EXPECT_FALSE(player().testBit(nScriptBits::REQ_LABEL));

    scenario().setPresentedItem(6, 0);
    EXPECT_TRUE(run("S579", "0 6 30 1"));
    runWithPanels();
    EXPECT_TRUE(ctrl()->mPresentCorrect);
    EXPECT_EQ(player().mReqLabelNo, 30u);
}

TEST_F(PairReasoningCommandTest, AScriptPointsJumpsOnTheHitAndOpensAndClosesABalloon) {
    uSubPanelCtrlGUI* panel = gui<uSubPanelCtrlGUI>(33);
    ASSERT_NE(panel, nullptr);
    mSystems.step();  // its set-up and the way into the message state
    endSubPanelChange();
    run("S578", "0 3 1");
    EXPECT_TRUE(spotOn(3));
    EXPECT_TRUE(run("S510", "4 10 11"));
    frames(1);
    EXPECT_EQ(panel->mStateNext, 40) << "pointing without a camera cut";
    ctrl()->setPointing(true);
    mSystems.step();
    frames(1);
    // The player points at point 3 and decides.
    ctrl()->mHitNo = 3;
    panel->mChoiceStatus = 1;
    mSystems.mpFlag->setFlag(0, 18, true);
    frames(1);
    EXPECT_FALSE(waits()) << "the pointing step is over";
    EXPECT_TRUE(run("S589", "0 3 44"));
    frames(1);
    EXPECT_FALSE(waits());
    EXPECT_EQ(player().mReqLabelNo, 44u);
    EXPECT_TRUE(player().testBit(nScriptBits::REQ_LABEL));

    uTogetherBalloonGUI* balloon = gui<uTogetherBalloonGUI>(47);
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(run("S580", "2 0 100 120 1"));
    const u32 opened = runToEnd();
    EXPECT_EQ(balloon->mBalloonKind, 2) << "kind 2 opens";
    EXPECT_TRUE(balloon->isShown());
    EXPECT_FLOAT_EQ(balloon->mBalloonPos[2], 120.0f) << "z as given";
    EXPECT_GE(opened, 5u) << "after five frames";
    EXPECT_TRUE(run("S581", "0"));
    runToEnd();
    for (const char* kind : {"-1", "4", "2147483647"}) {
        EXPECT_TRUE(run("S580", kind));
        frames(1);
        EXPECT_FALSE(waits()) << "balloon kind " << kind << " opens nothing";
    }
    EXPECT_FALSE(run("S511"));
    mSystems.step(2);
    EXPECT_EQ(ctrl(), nullptr) << "the reasoning ended";
}

// 570 puts the line GUI where the text types, in 1920 by 1080 units half a
// line lower; a screen of no size keeps the text's own units.
TEST_F(PairReasoningCommandTest, TheLineGoesWhereTheTextTypes) {
    mpText->setPosX(100.0f);
    mpText->setPosY(200.0f);
    mpText->setFontSize(KxSize{20, 40});
    f32 cx = 0.0f, cy = 0.0f;
    mpText->getCharPosition(mpText->getShownCharCount(), 0, mpText->getCurrentPage(), true, cx, cy);
    sCamera* cameras = sCamera::getInstance();
    ASSERT_NE(cameras, nullptr);
    const KxRect saved = cameras->mScreenRect;
    struct Case {
        KxRect screen;
        f32 sx, sy;
    } cases[] = {{{0, 0, 960, 540}, 2.0f, 2.0f}, {{0, 0, 1920, 1080}, 1.0f, 1.0f}, {{0, 0, 0, 0}, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        cameras->mScreenRect = c.screen;
        EXPECT_FALSE(run("S570"));
        EXPECT_FLOAT_EQ(ctrl()->getMessageGUI()->getBasePos().x, (100.0f + cx) * c.sx) << c.screen.right;
        EXPECT_FLOAT_EQ(ctrl()->getMessageGUI()->getBasePos().y, (200.0f + cy + 20.0f) * c.sy) << c.screen.right;
    }
    cameras->mScreenRect = saved;
}

// The end of a page shown in the together text (590) winds the reasoning
// up and asks for its still picture again.
TEST_F(PairReasoningCommandTest, ThePartnersPageEndAsksTheReasoningToFinish) {
    uSubPanelCtrlGUI* panel = gui<uSubPanelCtrlGUI>(33);
    ASSERT_NE(panel, nullptr);
    mSystems.step();
    ASSERT_NE(panel->getButtonGUI(), nullptr);
    nScreenTest::Owned<uMsgInput> input{kxNew<uMsgInput>()};
    ctrl()->mStillRequest = ctrl()->mStillDone = true;
    player().mPageClearType = 590;
    player().mRoutineNo = 0;
    player().updatePageEnd();
    EXPECT_TRUE(ctrl()->isFinishRequested());
    EXPECT_FALSE(ctrl()->mStillRequest);
    EXPECT_FALSE(ctrl()->mStillDone);
}

// Set nVX frames balloons 1 and 3 with the spotlight's mode 11, whose
// shrink runs over 70 frames (set nQK: 15, in the pair-reasoning script test).
TEST_F(VXCommandTest, TheVXSpotlightFramesItsBalloonsWithMode11) {
    EXPECT_FALSE(run("S508", "3"));
    EXPECT_TRUE(run("S580", "3 0 100 120 1"));
    u32 count = 0;
    for (; waits() && count < 40; ++count) {
        mSystems.step();
        frames(1);
    }
    EXPECT_FALSE(waits());
    EXPECT_GE(count, 10u) << "after ten frames";
    const auto* spotlight = static_cast<const uSpotLightGUI*>(mSystems.mpGUI->peekGUI(40));
    ASSERT_NE(spotlight, nullptr);
    EXPECT_EQ(spotlight->mSclMove.mDuration, 70.0f);
    const auto* balloon = static_cast<const uTogetherBalloonGUI*>(mSystems.mpGUI->peekGUI(47));
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->mBalloonKind, 3);
    uPairReasoningCtrl::getInstance()->requestDelete();
    mSystems.step(2);
}

// 553 runs 552's transition with word 2 set to 4 and word 1 (the master
// fade) cleared, whatever the script gave: frame for frame the same as 552
// given those words.
template <class Fixture>
void expectFadeTransitionIn(Fixture& f) {
    f.mSystems.mpFade->createBokehFader();
    struct Case {
        const char* in;
        const char* same;
    } cases[] = {{"0 7 0 0 0 0 0", "0 0 4 0 0 0 0"}, {"1 1 9 0 0 0 2", "1 0 4 0 0 0 2"}, {"1 0 4 0 0 0 5", "1 0 4 0 0 0 5"}};
    for (const Case& c : cases) {
        std::vector<u32> lengths;
        std::vector<cScriptParam> params;
        for (const auto& [code, words] : {std::pair{"S553", c.in}, std::pair{"S552", c.same}}) {
            f.player().clear();
            f.player().mFlag[0] = 1;
            f.run(code, words);
            params.push_back(f.player().mParam);
            u32 frames = 0;
            while (f.waits() && frames < 200) {
                f.player().runExtendRoutine();
                f.mSystems.step();
                ++frames;
            }
            EXPECT_FALSE(f.waits()) << code << " " << words;
            lengths.push_back(frames);
        }
        EXPECT_EQ(params[0].arg[1], 0) << c.in;
        EXPECT_EQ(params[0].arg[2], 4) << c.in;
        EXPECT_EQ(params[0].arg[0], params[1].arg[0]) << c.in;
        EXPECT_EQ(params[0].arg[6], params[1].arg[6]) << c.in;
        EXPECT_EQ(lengths[0], lengths[1]) << c.in;
        if (c.in[0] == '0') {
            EXPECT_GT(lengths[0], 1u) << "without the bokeh the transition runs its fade";
        }
    }
}

TEST_F(QKCommandTest, FadeTransitionInIsTheTransitionWithItsWordsFixed) { expectFadeTransitionIn(*this); }
TEST_F(VXCommandTest, FadeTransitionInIsTheTransitionWithItsWordsFixed) { expectFadeTransitionIn(*this); }

// 608's forms 2 and 3 without flag 36: set nQK shows the first form (still
// for 3), set nVX leaves the caption alone; with the flag both switch forms
// of a shown caption; 1 hides.
template <class Fixture>
void expectCaptionForms(Fixture& f, bool qk) {
    f.mSystems.mpGUI->open(42);
    auto* caption = static_cast<uTogetherCaptionGUI*>(f.mSystems.mpGUI->peekGUI(42));
    ASSERT_NE(caption, nullptr);
    for (const char* form : {"2", "3"}) {
        caption->hide();
        EXPECT_FALSE(f.run("S608", form));
        EXPECT_EQ(caption->isShown(), qk) << form;
    }
    f.mSystems.mpFlag->setFlag(0, 36, true);
    caption->hide();
    EXPECT_FALSE(f.run("S608", "0"));
    EXPECT_TRUE(caption->isShown());
    EXPECT_FALSE(f.run("S608", "3"));
    EXPECT_TRUE(caption->isShown());
    EXPECT_FALSE(f.run("S608", "1"));
    EXPECT_FALSE(caption->isShown());
}

TEST_F(QKCommandTest, TheCaptionsFormsFollowFlag36) { expectCaptionForms(*this, true); }
TEST_F(VXCommandTest, TheCaptionsFormsFollowFlag36) { expectCaptionForms(*this, false); }

}  // namespace
