// The sub-panel's talk state: a topic chosen hands over with its event once
// the topic panel has hidden; the buttons lead to the talk's present, the
// court record or the index menu; back from a talk entered on its own fades
// (or not) and then reports its event every frame.
#include "game/gui/subpanel/SubPanelInvestigationStates.h"

#include <gtest/gtest.h>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerCore.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
namespace I = nSubPanelInvestigationStates;

class SubPanelTalkStateTest : public SubPanelFixture {
protected:
    void SetUp() override {
        mpFade = kxNew<sAppFade>();
        SubPanelFixture::SetUp();
        mpFade->createFaders();
        // The sample layouts' instances switched on, so that their sequences play.
        activateAll(mpCtrl->getTopicGUI());
        activateAll(mpCtrl->getButtonGUI());
    }
    void TearDown() override {
        C::mUseFadeOnSubTopic = true;
        SubPanelFixture::TearDown();
        kxDelete(mpFade);
    }
    void frame(u32 key = sAppPad::BUTTON_NUM) { playFrame(key); }
    void enterTalk() {
        mpCtrl->setState(C::STATE_TALK);
        for (int f = 0; f < 60 && (mpCtrl->mState != C::STATE_TALK || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
        ASSERT_EQ(mpCtrl->mState, C::STATE_TALK);
        ASSERT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
        frame();
    }
    u32 events() const { return mpCtrl->mEventFlagQK[0]; }
    // The button of `kind` has been decided in step 1.
    void decided(s32 kind) {
        cSubPanelButton* button = mpCtrl->getButtonGUI()->getButtonOfKind(kind);
        ASSERT_NE(button, nullptr);
        mpCtrl->mButtonDecType = kind;
        button->mProc = cSubPanelButton::PROC_DECIDED;
        mpCtrl->mLocalRno = 1;
    }
    uMasterFader& master() { return *mpFade->getMasterFader(); }
    sAppFade* mpFade = nullptr;
};

TEST_F(SubPanelTalkStateTest, AChosenTopicHidesThePanelThenRaisesItsEvent) {
    mpScenario->clearPlaceTopics();
    nQK::cPlaceTopics& list = mpScenario->getSceneTopicList();
    list.mSlots[0] = {12, 0, 40, 0, nQK::cTopicSlot::NEXT_END, 0, 0};
    enterTalk();
    EXPECT_TRUE((mpScenario->mStatus >> 9 & 1u) != 0) << "the talk runs";
    uSubPanelTopicGUI* topics = mpCtrl->getTopicGUI();
    ASSERT_NE(topics, nullptr);
    topics->buildList();
    topics->setMode(uSubPanelTopicGUI::STATE_SELECT);
    frame(0);
    EXPECT_EQ(topics->mState, uSubPanelTopicGUI::STATE_DECIDE);
    EXPECT_FALSE((mpScenario->mStatus >> 9 & 1u) != 0);
    bool raised = false;
    for (int f = 0; f < 60 && !raised; ++f) {
        EXPECT_EQ(events() & I::EVENT_TOPIC_CHOSEN, 0u) << "not while the panel hides";
        frame();
        raised = (events() & I::EVENT_TOPIC_CHOSEN) != 0;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(topics->mState, uSubPanelTopicGUI::STATE_HIDDEN);
    EXPECT_EQ(topics->getTopicId(), 12);
}

TEST_F(SubPanelTalkStateTest, TheButtonsLeadToTheirStates) {
    enterTalk();
    struct Case {
        s32 kind, result, state;
    };
    for (Case c : {Case{2, 0, C::STATE_TALK_PRESENT}, Case{27, 0, C::STATE_TALK_PRESENT}, Case{3, 0, C::STATE_CFILE},
                   Case{26, 0, C::STATE_CFILE}, Case{5, 0, C::STATE_DETECTIVE_TOP}, Case{5, 3, C::STATE_DETECTIVE_TOP}}) {
        SCOPED_TRACE(c.kind);
        mpScenario->setInvestigationResult(c.result);
        decided(c.kind);
        frame();
        EXPECT_EQ(mpCtrl->mStateNext, c.state);
        // Back in the talk's run for the next case, the states asked for
        // not entered.
        mpCtrl->mStateNext = mpCtrl->mState = C::STATE_TALK;
        mpCtrl->mStateProc = C::PROC_RUN;
    }
}

TEST_F(SubPanelTalkStateTest, BackFromATalkOfItsOwnFadesOverWaitCode2ThenReportsEveryFrame) {
    enterTalk();
    mpScenario->setInvestigationResult(I::OWN_TALK_MODE);
    decided(5);
    frame();
    EXPECT_EQ(mpCtrl->mStateNext, C::STATE_TALK) << "the talk stays";
    EXPECT_EQ(mpScenario->getInvestigationResult(), 0);
    ASSERT_TRUE(master().isMoving());
    EXPECT_FLOAT_EQ(master().mFrameMax, 15.0f * cScriptPlayerCore::getFps() / 60.0f) << "15 frames at 60 a second";
    EXPECT_EQ(master().mEnd.w, 1.0f) << "clear to opaque";
    u32 frames = 0;
    for (; frames < 60 && (events() & I::EVENT_OWN_TALK_LEFT) == 0; ++frames) frame();
    EXPECT_GE(frames, 2u) << "after the fade";
    EXPECT_FALSE(master().isMoving());
    frame();
    EXPECT_NE(events() & I::EVENT_OWN_TALK_LEFT, 0u) << "every frame";
}

TEST_F(SubPanelTalkStateTest, WithoutTheFadeBackFromATalkOfItsOwnReportsInTheSameFrame) {
    C::mUseFadeOnSubTopic = false;
    enterTalk();
    mpScenario->setInvestigationResult(I::OWN_TALK_MODE);
    decided(5);
    frame();
    EXPECT_FALSE(master().isMoving());
    EXPECT_NE(events() & I::EVENT_OWN_TALK_LEFT, 0u) << "in the frame of the decision";
    frame();
    EXPECT_NE(events() & I::EVENT_OWN_TALK_LEFT, 0u) << "and every frame after";
}

}  // namespace
