// The choice column over the sample layout and a QK scenario's choices: the
// column's places, the staggered appear, selection by keys and by pointer,
// the decision with its event bit, closing, and the record.
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/scenario/VXScenario.h"

namespace {

using namespace nSubPanelTest;
using C = cSubPanelChoiceButton;
using G = uSubPanelChoiceGUI;

class SubPanelChoiceGUITest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpPanel = makePanel<uSubPanelChoiceGUI>();
    }
    void addChoices(u32 count) {
        for (u32 i = 0; i < count; ++i) mpScenario->addChoice(s32(i + 1), 100 + i);
    }
    // One frame of the three passes: the pointer, a key pressed this frame,
    // a key held with its repeat pulse.
    void frame(const Mouse& mouse = noPointer(), u32 key = sAppPad::BUTTON_NUM, u32 held = sAppPad::BUTTON_NUM) {
        inputWithKeys(mouse, key, held);
        mpPanel->move();
        mpPanel->update();
        mpPanel->postMove();
        place(mpPanel);
    }
    // The choices shown and selectable.
    void showChoices(u32 count) {
        addChoices(count);
        mpPanel->setMode(G::MODE_APPEAR_AT_ONCE);
        for (u32 f = 0; f < 20 && mpPanel->getMode() != G::MODE_SELECT; ++f) frame();
        ASSERT_EQ(mpPanel->getMode(), G::MODE_SELECT);
        frame();
    }
    f32 choiceY(u32 i) { return mpPanel->getChoice(i).getPosY(); }
    s32 scenarioIndex() { return *mpScenario->getChoiceTable(); }

    uSubPanelChoiceGUI* mpPanel = nullptr;
};

TEST_F(SubPanelChoiceGUITest, TheColumnCentresOneToFourChoicesOn490) {
    struct Case {
        u32 count;
        std::vector<f32> offsets;
    };
    for (const Case& c : {Case{1, {0}}, Case{2, {-50, 50}}, Case{3, {-100, 0, 100}}, Case{4, {-150, -50, 50, 150}}})
        for (u32 i = 0; i < c.count; ++i) EXPECT_FLOAT_EQ(G::columnOffset(c.count, i), c.offsets[i]) << c.count << " " << i;
    addChoices(3);
    mpPanel->setMode(G::MODE_APPEAR);
    frame();
    for (u32 i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(mpPanel->getChoice(i).getPosX(), 960.0f);
    EXPECT_FLOAT_EQ(choiceY(0), 390.0f);
    EXPECT_FLOAT_EQ(choiceY(1), 490.0f);
    EXPECT_FLOAT_EQ(choiceY(2), 590.0f);
    EXPECT_EQ(mpPanel->getChoice(1).mCaptionNo, 2) << "the scenario's caption id";
    EXPECT_TRUE(mpPanel->getRequest(G::REQUEST_B).hasAction(9));
}

TEST_F(SubPanelChoiceGUITest, ModeTwoShowsFourChoicesOneEveryTwoFramesThenSelects) {
    addChoices(4);
    mpPanel->setMode(G::MODE_APPEAR);
    EXPECT_TRUE(mpPanel->isBusy());
    std::vector<u32> appeared(4, 0);
    for (u32 f = 1; f <= 30 && mpPanel->getMode() == G::MODE_APPEAR; ++f) {
        frame();
        for (u32 i = 0; i < 4; ++i)
            if (appeared[i] == 0 && mpPanel->getChoice(i).getState() == C::STATE_APPEAR) appeared[i] = f;
    }
    EXPECT_EQ(appeared, (std::vector<u32>{2, 4, 6, 8}));
    EXPECT_EQ(mpPanel->getMode(), G::MODE_SELECT);
    EXPECT_EQ(mpPanel->mRoutineNo, 1);
    EXPECT_FALSE(mpPanel->isBusy());
}

TEST_F(SubPanelChoiceGUITest, TheKeysWrapTheSelectionBothWays) {
    showChoices(3);
    EXPECT_EQ(mpPanel->getChoice(0).getState(), C::STATE_SELECTED);
    struct Step {
        u32 held;
        s32 selected;
    };
    for (Step step : {Step{10, 2}, Step{10, 1}, Step{12, 2}, Step{12, 0}, Step{12, 1}}) {
        frame(noPointer(), sAppPad::BUTTON_NUM, step.held);
        EXPECT_EQ(mpPanel->getSelected(), step.selected) << step.held;
        EXPECT_EQ(scenarioIndex(), step.selected) << "written back";
    }
    frame();
    EXPECT_EQ(mpPanel->getChoice(1).getState(), C::STATE_SELECTED);
    EXPECT_EQ(mpPanel->getChoice(0).getState(), C::STATE_NORMAL);
    frame(noPointer(), 0);
    EXPECT_TRUE(mpPanel->isDecided()) << "button 0 decides";
}

TEST_F(SubPanelChoiceGUITest, AFirstTouchSelectsAndASecondReleasedOnTheChoiceDecides) {
    showChoices(3);
    const f32 x = 960.0f, y = 590.0f;
    frame(pointer(x, y, true, true));
    frame(pointer(x, y, true));
    EXPECT_EQ(mpPanel->getSelected(), 2);
    EXPECT_EQ(scenarioIndex(), 2);
    frame(pointer(x, y, false));
    EXPECT_FALSE(mpPanel->isDecided()) << "the first touch only selects";
    frame();
    frame(pointer(x, y, true, true));
    frame(pointer(x, y, true));
    EXPECT_EQ(mpPanel->getChoice(2).getState(), C::STATE_TOUCHED);
    frame(pointer(x, y, false));
    EXPECT_TRUE(mpPanel->isDecided());
    EXPECT_EQ(mpPanel->getSelected(), 2);
}

TEST_F(SubPanelChoiceGUITest, AChoiceSceneOfEitherSetIsDecidedByKeysOrPointerAndHandsTheIndexOver) {
    struct Case {
        s32 set;
        bool byPointer;
    };
    for (const Case c : {Case{sLauncher::EPISODE_QK, false}, Case{sLauncher::EPISODE_QK, true},
                         Case{sLauncher::EPISODE_VX, false}, Case{sLauncher::EPISODE_VX, true}}) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << (c.byPointer ? " pointer" : " keys"));
        useScenarioOf(c.set);
        ASSERT_EQ(sScenario::getCurrent(), mpScenario);
        mpCtrl->mEventFlagQK[0] = mpCtrl->mEventFlagVX[0] = 0;
        addChoices(3);
        mpPanel->setMode(G::MODE_APPEAR);
        for (u32 f = 0; f < 20 && mpPanel->getMode() != G::MODE_SELECT; ++f) frame();
        ASSERT_EQ(mpPanel->getMode(), G::MODE_SELECT);
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mpPanel->getChoice(i).mCaptionNo, s32(i + 1)) << i;
        frame();
        chooseLastOfThree(
            c.byPointer, [this](const Mouse& mouse, u32 key, u32 held) { frame(mouse, key, held); }, [this] { frame(); });
        EXPECT_TRUE(mpPanel->isDecided());
        EXPECT_EQ(scenarioIndex(), 2) << "the last choice, reached by wrapping up or by touch";
        mpPanel->setMode(G::MODE_DECIDE);
        for (u32 f = 0; f < 20 && mpPanel->getMode() != G::MODE_OFF; ++f) frame();
        EXPECT_EQ(mpPanel->getMode(), G::MODE_OFF);
        EXPECT_EQ(mpScenario->getSelectedChoiceValue(), 102u);
        const u32 event = c.set == sLauncher::EPISODE_VX ? mpCtrl->mEventFlagVX[0] : mpCtrl->mEventFlagQK[0];
        EXPECT_EQ(event, G::EVENT_DECIDED);
        for (C& choice : mpPanel->mChoiceButton) choice.setState(0, false);
    }
}

TEST_F(SubPanelChoiceGUITest, ThePadsChoiceMarkerStandsOnlyWhileTheColumnSelects) {
    addChoices(2);
    mpPanel->setMode(G::MODE_APPEAR);
    frame();
    EXPECT_EQ(mpPad->mChoiceActive, 0) << "not while the choices appear";
    for (u32 f = 0; f < 20 && mpPanel->getMode() != G::MODE_SELECT; ++f) frame();
    frame();
    EXPECT_EQ(mpPad->mChoiceActive, 1);
    mpPanel->setMode(G::MODE_DECIDE);
    EXPECT_EQ(mpPad->mChoiceActive, 0) << "a decision ends the selection";
    mpPanel->setMode(G::MODE_SELECT);
    frame();
    mpPanel->setMode(G::MODE_CLOSE);
    EXPECT_EQ(mpPad->mChoiceActive, 0) << "so does a close";
}

TEST_F(SubPanelChoiceGUITest, DecidingSetsBit5OfTheSetsEventWordAndEndsThePanel) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        mpLauncher->changeEpisodeSet(set);
        mpCtrl->mEventFlagQK[0] = mpCtrl->mEventFlagVX[0] = 0;
        mpPanel->mCount = 3;
        mpPanel->mSelected = 1;
        mpPanel->setMode(G::MODE_DECIDE);
        frame();
        EXPECT_EQ(mpPanel->getChoice(1).getState(), C::STATE_DECIDED);
        EXPECT_EQ(mpPanel->getChoice(0).getState(), C::STATE_LEAVE);
        for (u32 f = 0; f < 20 && mpPanel->getMode() != G::MODE_OFF; ++f) frame();
        EXPECT_EQ(mpPanel->getMode(), G::MODE_OFF);
        const u32 qk = mpCtrl->mEventFlagQK[0], vx = mpCtrl->mEventFlagVX[0];
        EXPECT_EQ(set == sLauncher::EPISODE_QK ? qk : vx, G::EVENT_DECIDED) << set;
        EXPECT_EQ(set == sLauncher::EPISODE_QK ? vx : qk, 0u) << set;
        for (C& choice : mpPanel->mChoiceButton) choice.setState(0, false);
    }
}

TEST_F(SubPanelChoiceGUITest, TheRecordTravelsAndBadValuesRestoreInsideTheirRanges) {
    showChoices(3);
    frame(noPointer(), sAppPad::BUTTON_NUM, 12);
    u8 record[G::RECORD_BYTES] = {};
    mpPanel->storeState(record);
    uSubPanelChoiceGUI* other = makePanel<uSubPanelChoiceGUI>();
    other->restoreState(record);
    EXPECT_EQ(other->getMode(), G::MODE_SELECT);
    EXPECT_EQ(other->getCount(), 3u);
    EXPECT_EQ(other->getSelected(), 1);
    EXPECT_TRUE(other->areChoicesShown());
    EXPECT_FLOAT_EQ(other->getChoice(2).getPosY(), 590.0f);

    struct Bad {
        u32 offset;
        s32 value;
    };
    for (Bad bad : {Bad{0, 7}, Bad{0, -3}, Bad{4, 1000}, Bad{8, 9}, Bad{8, -1}, Bad{140, 55}, Bad{12, 77}, Bad{16, -2}}) {
        u8 broken[G::RECORD_BYTES];
        std::memcpy(broken, record, sizeof(broken));
        std::memcpy(broken + bad.offset, &bad.value, 4);
        other->restoreState(broken);
        EXPECT_GE(other->getMode(), 0);
        EXPECT_LT(other->getMode(), G::MODE_NUM);
        EXPECT_LE(other->getCount(), 4u);
        EXPECT_TRUE(other->getSelected() == 0 || u32(other->getSelected()) < other->getCount());
        EXPECT_LE(other->mRoutineNo, 2) << bad.offset;
        other->setMode(G::MODE_CLOSE);
        for (u32 f = 0; f < 30 && other->getMode() != G::MODE_OFF; ++f) {
            other->move();
            other->update();
            other->postMove();
        }
        EXPECT_FALSE(other->isBusy()) << "closes: " << bad.offset << " " << bad.value;
    }
}

}  // namespace
