// What the sub-panel controller does for its buttons and panels: its set-up
// makes the button, choice and back-log bar panels with itself as owner
// (once) and the move controller; its choice and back-log states drive the
// column and the bar; closing it takes them along; and it answers the
// input-open, sub-controller, multi-witness and option-key queries.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/investigation/uMoveSubGUI.h"
#include "game/scenario/VXScenario.h"

// A multi-witness panel of the tests.
class uCtrlTestExamMulti : public uSubPanelExamMultiGUI {
    KX_DECLARE_CLASS(uCtrlTestExamMulti)
};
KX_DEFINE_CLASS(uCtrlTestExamMulti, uSubPanelExamMultiGUI, 0);

namespace {

using namespace nSubPanelTest;

using SubPanelCtrlPanelsTest = SubPanelFixture;
using G = uSubPanelChoiceGUI;

// The controller's panels stepped frame by frame as the main loop does.
class SubPanelCtrlStatesTest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpChoice = mpCtrl->getChoiceGUI();
        mpBar = mpCtrl->getBacklogBarGUI();
        ASSERT_NE(mpChoice, nullptr);
        ASSERT_NE(mpBar, nullptr);
        activateAll(mpChoice);
        activateAll(mpBar);
        mpButtons = mpCtrl->getButtonGUI();
        ASSERT_NE(mpButtons, nullptr);
        activateAll(mpButtons);
    }
    // One frame: the pointer, a key pressed in it, one held with its repeat
    // pulse; the three passes; the layout placed as a draw does.
    void frame(const Mouse& mouse = noPointer(), u32 key = sAppPad::BUTTON_NUM, u32 held = sAppPad::BUTTON_NUM) {
        inputWithKeys(mouse, key, held);
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
        place(mpChoice);
        place(mpBar);
        place(mpButtons);
    }
    // Requests state n and steps until it has shown its elements (its enter
    // phase past the first step, or its run phase); a leave that waits for
    // panels to finish hiding gets whole frames.
    void request(s32 n) {
        mpCtrl->setState(n);
        for (int i = 0; i < 64; ++i) {
            const bool leaving = mpCtrl->mStateProc == uSubPanelCtrlGUI::PROC_LEAVE;
            if (mpCtrl->mState == n && !leaving &&
                (mpCtrl->mStateProc == uSubPanelCtrlGUI::PROC_RUN || mpCtrl->mLocalRno >= 1))
                return;
            if (mpCtrl->mLocalRno >= 1 && mpCtrl->isAnyPanelBusy())
                frame();
            else
                mpCtrl->move();
        }
        ADD_FAILURE() << "state " << n << " not reached: in " << mpCtrl->mState << " phase " << mpCtrl->mStateProc;
    }
    u32 eventWord(s32 set) const { return set == sLauncher::EPISODE_VX ? mpCtrl->mEventFlagVX[0] : mpCtrl->mEventFlagQK[0]; }
    uSubPanelChoiceGUI* mpChoice = nullptr;
    uSubPanelBacklogBarGUI* mpBar = nullptr;
    uSubPanelButtonGUI* mpButtons = nullptr;
};

TEST_F(SubPanelCtrlPanelsTest, TheControllersSetUpMakesItsPanelsOnceWithItselfAsOwner) {
    EXPECT_NE(mpCtrl->getButtonGUI(), nullptr) << "made by the set-up";
    EXPECT_NE(mpCtrl->getMoveCtrl(), nullptr);
    EXPECT_EQ(mpCtrl->getDrawView(), 1u);
    uSubPanelButtonGUI* buttons = mpCtrl->getButtonGUI();
    uSubPanelChoiceGUI* choices = mpCtrl->getChoiceGUI();
    uSubPanelBacklogBarGUI* bar = mpCtrl->getBacklogBarGUI();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(choices, nullptr);
    ASSERT_NE(bar, nullptr);
    for (uSubPanelBaseGUI* panel : {static_cast<uSubPanelBaseGUI*>(buttons), static_cast<uSubPanelBaseGUI*>(choices),
                                    static_cast<uSubPanelBaseGUI*>(bar)})
        EXPECT_EQ(panel->mpCtrl, mpCtrl);
    for (u32 ref = 0; ref < uSubPanelCtrlGUI::UNIT_NUM; ++ref)
        EXPECT_NE(mpCtrl->mUnitRef[ref].get(), nullptr) << "unit " << ref;
    mpUnits->update();
    EXPECT_TRUE(buttons->mSetupDone) << "set up as units";
    EXPECT_EQ(buttons->getButton(0)->mpInst->mId, 9u);
    EXPECT_NE(bar->mpAnimScrollBar, nullptr);
    EXPECT_EQ(uSubPanelCtrlGUI::ownerOf(buttons), mpCtrl);
    EXPECT_EQ(uSubPanelCtrlGUI::getCurrent(), mpCtrl);
}

TEST_F(SubPanelCtrlPanelsTest, TheQueriesOfTheButtonsFollowTheControllersState) {
    EXPECT_TRUE(uSubPanelCtrlGUI::isInputAllowed());
    mpScenario->mState = 0;
    EXPECT_FALSE(uSubPanelCtrlGUI::isInputAllowed()) << "a scenario that is not running takes no input";
    mpScenario->setRunning();

    mpCtrl->getMoveCtrl()->getListGUI()->setRoutine(uMoveSubGUI::STATE_OPENING);
    mpCtrl->mState = uSubPanelCtrlGUI::STATE_MOVE;
    EXPECT_TRUE(mpCtrl->isControllerBusy());
    mpCtrl->mState = uSubPanelCtrlGUI::STATE_BACKLOG;
    EXPECT_FALSE(mpCtrl->isControllerBusy()) << "only the states of the controllers ask them";
    mpCtrl->getMoveCtrl()->getListGUI()->setRoutine(uMoveSubGUI::STATE_INPUT);

    uCtrlTestExamMulti multi;
    EXPECT_FALSE(mpCtrl->isExamMultiActive());
    cUnitRef made;
    made.set(mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].get());
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(&multi);
    multi.setShown(true);
    EXPECT_TRUE(mpCtrl->isExamMultiActive());
    mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(made.get());

    triggerOnly(5);
    mpCtrl->pollMenuHold();
    EXPECT_EQ(mpCtrl->mMenuTrigger, 1);
    mpScenario->mState = 0;
    mpCtrl->pollMenuHold();
    EXPECT_EQ(mpCtrl->mMenuTrigger, 0) << "not while input is closed";
    mpScenario->setRunning();
}

// A choice scene of either set through the controller: the choice state
// brings the column in one choice after another, the keys or the pointer
// select the last of three, the controller confirms the decision, the
// index and the set's event bit reach the script's side, and leaving the
// state closes the column.
TEST_F(SubPanelCtrlStatesTest, TheChoiceStateRunsAChoiceSceneOfEitherSetByKeysOrPointer) {
    struct Case {
        s32 set;
        bool byPointer;
    };
    for (const Case c : {Case{sLauncher::EPISODE_QK, false}, Case{sLauncher::EPISODE_QK, true},
                         Case{sLauncher::EPISODE_VX, false}, Case{sLauncher::EPISODE_VX, true}}) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << (c.byPointer ? " pointer" : " keys"));
        useScenarioOf(c.set);
        for (s32 i = 0; i < 3; ++i) mpScenario->addChoice(10 + i, u32(200 + i));
        // An earlier choice's bit must not answer this one.
        mpCtrl->mEventFlagQK[0] = mpCtrl->mEventFlagVX[0] = G::EVENT_DECIDED | 1u;

        request(uSubPanelCtrlGUI::STATE_CHOICE);
        EXPECT_EQ(mpChoice->getMode(), G::MODE_APPEAR);
        EXPECT_EQ(eventWord(c.set), 0u) << "the controller's frame clears the set's word";
        for (u32 f = 0; f < 30 && mpChoice->getMode() != G::MODE_SELECT; ++f) frame();
        ASSERT_EQ(mpChoice->getMode(), G::MODE_SELECT);
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mpChoice->getChoice(i).mCaptionNo, s32(10 + i)) << "the set's own table";
        frame();
        chooseLastOfThree(
            c.byPointer, [this](const Mouse& mouse, u32 key, u32 held) { frame(mouse, key, held); },
            [this] { EXPECT_EQ(mpChoice->getMode(), G::MODE_SELECT) << "the first touch only selects"; });
        frame();
        EXPECT_EQ(mpChoice->getMode(), G::MODE_DECIDE) << "the controller confirms the decision";
        EXPECT_EQ(*mpScenario->getChoiceTable(), 2);
        for (u32 f = 0; f < 30 && mpChoice->getMode() != G::MODE_OFF; ++f) frame();
        EXPECT_EQ(mpChoice->getMode(), G::MODE_OFF);
        EXPECT_EQ(eventWord(c.set), G::EVENT_DECIDED);
        EXPECT_EQ(mpScenario->getSelectedChoiceValue(), 202u);

        mpCtrl->setState(1);
        mpCtrl->move();
        EXPECT_EQ(mpChoice->getMode(), G::MODE_CLOSE) << "leaving the state closes the column";
        for (u32 f = 0; f < 30 && (mpChoice->getMode() != G::MODE_OFF || mpCtrl->isChangingState()); ++f) frame();
        EXPECT_FALSE(mpChoice->isBusy());
        EXPECT_EQ(mpCtrl->mState, 1) << "the message state once the column has left";
        for (cSubPanelChoiceButton& choice : mpChoice->mChoiceButton) choice.setState(0, false);
    }
}

// The back log in the middle of a choice: the column closes the other way
// and comes back at once; the bar shows with the back log (once it has a
// range) and hides when it ends; a state kept does not touch the panels.
TEST_F(SubPanelCtrlStatesTest, TheBackLogStateShowsTheBarAndTheColumnComesBackAtOnce) {
    uSubPanelBacklogBarGUI* bar = mpCtrl->getBacklogBarGUI();
    ASSERT_NE(bar, nullptr);
    for (s32 i = 0; i < 2; ++i) mpScenario->addChoice(i + 1, 0);
    request(uSubPanelCtrlGUI::STATE_CHOICE);
    for (u32 f = 0; f < 30 && mpChoice->getMode() != G::MODE_SELECT; ++f) frame();
    ASSERT_EQ(mpChoice->getMode(), G::MODE_SELECT);

    bar->mRangeSet = true;
    bar->mScrollBarSize = 600.0f;
    mpCtrl->setState(uSubPanelCtrlGUI::STATE_BACKLOG);
    mpCtrl->move();
    EXPECT_EQ(mpChoice->getMode(), G::MODE_CLOSE_OTHER) << "the leave's first step";
    request(uSubPanelCtrlGUI::STATE_BACKLOG);
    EXPECT_TRUE(bar->isShown());
    frame();
    request(uSubPanelCtrlGUI::STATE_BACKLOG);
    EXPECT_TRUE(bar->mRangeSet) << "the state kept: the bar stays";
    for (u32 f = 0; f < 30 && mpChoice->getMode() != G::MODE_OFF; ++f) frame();

    request(uSubPanelCtrlGUI::STATE_CHOICE);
    EXPECT_FALSE(bar->mRangeSet) << "hidden with the back log";
    EXPECT_EQ(mpChoice->getMode(), G::MODE_APPEAR_AT_ONCE) << "back from the back log";
    frame();
    frame();
    EXPECT_EQ(mpChoice->getChoice(1).getState(), cSubPanelChoiceButton::STATE_APPEAR_AT_ONCE);
}

// The controller's own button panel under the main loop's passes: a button
// of kind 28 comes in through its appear sequence to its normal look, blinks
// whenever it is at its normal look, answers its key, and a button of kind 12
// answers a click of the pointer; deciding plays the decide sequence.
TEST_F(SubPanelCtrlStatesTest, TheControllersButtonsAppearBlinkAndAnswerTheirKeyAndThePointer) {
    using B = cSubPanelButton;
    mpButtons->setKindOf(28);
    mpButtons->setKindOf(12);
    B& key = *mpButtons->getButtonOfKind(28);
    B& touch = *mpButtons->getButtonOfKind(12);
    key.mProc = touch.mProc = B::PROC_APPEAR;
    std::vector<u32> seen;
    for (u32 f = 0; f < 20 && !(key.mProc == B::PROC_IDLE && key.mRno == 0); ++f) {
        frame();
        if (seen.empty() || seen.back() != key.getSequenceId()) seen.push_back(key.getSequenceId());
    }
    EXPECT_EQ(seen, (std::vector<u32>{10012, 2, 1})) << "hidden, appearing, normal";
    ASSERT_EQ(key.mProc, B::PROC_IDLE);
    key.setBlink(true);
    EXPECT_EQ(key.getSequenceId(), 1000013u);
    frame();
    EXPECT_FALSE(key.isPressed());
    inputWithKeys(noPointer(), 1, sAppPad::BUTTON_NUM);
    EXPECT_TRUE(key.isPressed()) << "kind 28 answers button 1";
    // Decided from its normal look, the decide sequence starts one step after
    // the empty leave step: frame by frame the blink, then 10009.
    key.mProc = B::PROC_DECIDE;
    std::vector<u32> decided;
    for (u32 f = 0; f < 3; ++f) {
        frame();
        decided.push_back(key.getSequenceId());
    }
    EXPECT_EQ(decided, (std::vector<u32>{1000013, 10009, 10009}));
    EXPECT_EQ(key.mProc, B::PROC_DECIDING);
    // Back at rest, the key no longer keeps the panel busy, so a press counts.
    key.mProc = B::PROC_IDLE;

    const f32 x = nSampleData::kButtonX + nSampleData::kButtonStep * 5 + nSampleData::kButtonWidth / 2;
    const f32 y = nSampleData::kButtonY + nSampleData::kButtonHeight / 2;
    ASSERT_EQ(mpButtons->entryOfKind(12), 5);
    frame(pointer(x, y, true, true));
    EXPECT_FALSE(touch.isPressed()) << "not before the release";
    EXPECT_TRUE(mpCtrl->isAnyButtonTouched());
    frame(pointer(x, y, false));
    EXPECT_TRUE(touch.isPressed()) << "the click";
    EXPECT_FALSE(mpCtrl->isAnyButtonTouched()) << "released: no touch held";
    touch.mProc = B::PROC_DECIDE;
    for (u32 f = 0; f < 10 && touch.mProc != B::PROC_DECIDED; ++f) frame();
    EXPECT_EQ(touch.mProc, B::PROC_DECIDED);
    EXPECT_EQ(touch.getSequenceId(), 10009u);
    EXPECT_EQ(key.getSequenceId(), 10009u) << "the decided key keeps its decide sequence";
}

// The back log's state opens the controller's bar once the back log has set
// its range; the pointer drags it to a whole position; leaving the state
// closes it.
TEST_F(SubPanelCtrlStatesTest, TheBackLogStateOpensTheBarThePointerDragsItAndLeavingClosesIt) {
    cScrollGUI& scroll = mpBar->getScroll();
    scroll.setRange(300, 900, 300);
    mpBar->mScrollBarSize = 0.0f;
    mpBar->mRangeSet = true;
    request(uSubPanelCtrlGUI::STATE_BACKLOG);
    EXPECT_TRUE(scroll.isOpening());
    for (u32 f = 0; f < 5; ++f) frame();
    EXPECT_EQ(scroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_SHOWN));

    const f32 x = nSampleData::kHitSize / 2;
    frame(pointer(x, 10, true, true));
    frame(pointer(x, 11, true));
    EXPECT_TRUE(mpBar->isDragging());
    frame(pointer(x, 221, true));
    frame(pointer(x, 221, false));
    EXPECT_FALSE(mpBar->isDragging());
    EXPECT_EQ(scroll.getScrollPos(), 300);

    request(1);
    for (u32 f = 0; f < 5; ++f) frame();
    EXPECT_EQ(scroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_OFF));
    EXPECT_FALSE(scroll.isActive());
}

// How the column comes in by the state before the choice state: one after
// another from reading, at once back from the court record, the back log
// or the menu; in set 1's scene whose choices can be hidden, hidden choices
// stay hidden and only the selection resumes.
TEST_F(SubPanelCtrlStatesTest, TheColumnsWayInFollowsThePreviousStateAndTheHiddenChoicesOfItsScene) {
    struct Case {
        s32 set;
        bool specialScene, shown;
        s32 prev;
        s32 mode;
    };
    const Case cases[] = {
        {sLauncher::EPISODE_QK, false, true, 1, G::MODE_APPEAR},
        {sLauncher::EPISODE_QK, false, true, 26, G::MODE_APPEAR_AT_ONCE},
        {sLauncher::EPISODE_QK, false, false, 11, G::MODE_APPEAR_AT_ONCE},
        {sLauncher::EPISODE_QK, false, false, 34, G::MODE_APPEAR_AT_ONCE},
        {sLauncher::EPISODE_VX, true, true, 26, G::MODE_APPEAR_AT_ONCE},
        {sLauncher::EPISODE_VX, true, false, 26, G::MODE_SELECT},
        {sLauncher::EPISODE_VX, true, false, 1, G::MODE_APPEAR},
        {sLauncher::EPISODE_VX, false, false, 26, G::MODE_APPEAR_AT_ONCE},
        {sLauncher::EPISODE_QK, true, false, 26, G::MODE_APPEAR_AT_ONCE},
    };
    for (const Case& c : cases) {
        mpLauncher->changeEpisodeSet(c.set);
        mpScenario->mScenarioNo = c.specialScene ? 4 : 0;
        mpScenario->mChapterNo = c.specialScene ? 302 : 0;
        mpScenario->mSceneNo = c.specialScene ? 3 : 0;
        mpChoice->setMode(G::MODE_OFF);
        mpChoice->mChoicesShown = c.shown;
        mpCtrl->mState = mpCtrl->mStateNext = c.prev;
        // The back log returns to the state it was opened from: here the choice.
        if (c.prev == uSubPanelCtrlGUI::STATE_BACKLOG) mpCtrl->mStatePrev = uSubPanelCtrlGUI::STATE_CHOICE;
        request(uSubPanelCtrlGUI::STATE_CHOICE);
        EXPECT_EQ(mpChoice->getMode(), c.mode) << "set " << c.set << " scene " << c.specialScene << " shown " << c.shown
                                               << " from " << c.prev;
    }
}

// A controller that closes takes its panels and its move controller along;
// one deleted outright leaves none of them reaching back into it.
TEST_F(SubPanelCtrlPanelsTest, ClosingTheControllerTakesItsPanelsAlong) {
    cUnitRef buttons, choices, bar, move;
    buttons.set(mpCtrl->getButtonGUI());
    choices.set(mpCtrl->getChoiceGUI());
    bar.set(mpCtrl->getBacklogBarGUI());
    move.set(mpCtrl->getMoveCtrl());
    gui().closeAll();
    for (u32 f = 0; f < 3; ++f) mpUnits->update();
    for (cUnitRef* ref : {&buttons, &choices, &bar, &move}) EXPECT_EQ(ref->get(), nullptr);

    void* block = kxAllocatorOf(&uSubPanelCtrlGUI::DTI)->allocTagged(sizeof(uSubPanelCtrlGUI), 16, uSubPanelCtrlGUI::DTI.getId());
    auto* ctrl = ::new (block) uSubPanelCtrlGUI();
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_NOPAUSE_GUI, ctrl, nullptr));
    mpUnits->update();
    uSubPanelButtonGUI* own = ctrl->getButtonGUI();
    ASSERT_NE(own, nullptr);
    buttons.set(own);
    mpUnits->removeUnit(ctrl);
    kxDelete(ctrl);
    ASSERT_NE(buttons.get(), nullptr);
    EXPECT_EQ(own->mpCtrl, nullptr) << "no pointer into the deleted controller";
    for (u32 f = 0; f < 3; ++f) mpUnits->update();
    EXPECT_EQ(buttons.get(), nullptr);
}

}  // namespace
