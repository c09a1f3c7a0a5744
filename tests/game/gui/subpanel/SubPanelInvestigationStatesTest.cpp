// The sub-panel's investigation states. The talk: a topic chosen hands over
// with its event once the topic panel has hidden; the buttons lead to the
// talk's present, the court record or the index menu; back from a talk
// entered on its own fades (or not) and then reports its event every frame.
// The index menu's entries lead to their activities unless the scenario
// has an event for them; leaving the investigation for the index brings the
// saved characters and camera back behind a fade; the move refuses a travel
// while its wait runs.
#include "game/gui/subpanel/SubPanelInvestigationStates.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/investigation/uMoveSubGUI.h"
#include "game/support/MoveScreenTestSupport.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/subpanel/SubPanelInvestigationCast.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerCore.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uScene.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
namespace I = nSubPanelInvestigationStates;

void allowEveryIndexPanel(nQK::sScenario& scenario) {
    scenario.setDetectiveButton0(1);
    scenario.setDetectiveButton1(1);
    scenario.setDetectiveButton2(1);
    scenario.setDetectiveButton3(1);
}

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
    void enterTalk() { enter(C::STATE_TALK); }
    void enter(s32 state) {
        mpCtrl->setState(state);
        for (int f = 0; f < 60 && (mpCtrl->mState != state || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
        ASSERT_EQ(mpCtrl->mState, state);
        ASSERT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
        frame();
    }
    // Frames until the examination's run watches the player (step 3): it
    // enters the examination controller while that is not shown, then waits
    // for it to be idle.
    void watching() {
        for (int f = 0; f < 10 && mpCtrl->mLocalRno != 3; ++f) frame();
        ASSERT_EQ(mpCtrl->mLocalRno, 3u);
    }
    // Frames until the controller runs a state other than `state`.
    void leave(s32 state) {
        for (int f = 0; f < 120 && mpCtrl->mState == state; ++f) frame();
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

// Entries 0-3 open the investigation, the talk, the move and the present;
// an entry with a scenario event opens nothing: state 0 and its event bit.
// The investigation clears the present record and works from the place's
// investigation record, which the place gives up; the present to the
// partner starts the court record over at its first entry.
TEST_F(SubPanelTalkStateTest, IndexEntriesLeadToTheirActivitiesUnlessTheyHaveAnEvent) {
    mpScenario->mScenarioNo = 1;  // whose map gives place 9 a move entry
    mpScenario->addMove(9, 0, 0, 0);
    allowEveryIndexPanel(*mpScenario);
    struct Case {
        u32 entry;
        s32 event, state;
    };
    const u32 place = mpScenario->getSceneTopicListId();
    for (Case c : {Case{0, -1, C::STATE_INVESTIGATE}, Case{1, -1, C::STATE_TALK}, Case{2, -1, C::STATE_MOVE},
                   Case{3, -1, C::STATE_TALK_PRESENT}, Case{2, 7, C::STATE_NONE}, Case{0, 7, C::STATE_NONE}}) {
        SCOPED_TRACE(c.entry);
        mpScenario->setIndexEvent(c.entry, c.event);
        mpScenario->setPresentedItem(6, 0);
        mpScenario->setPresentCursor(4);
        const s16 pointerX = s16(100 + c.entry * 10 + (c.event >= 0 ? 1 : 0));
        mpScenario->storeInvestigationRecord(place, {pointerX, 30, 2, false});
        enter(C::STATE_DETECTIVE_TOP);
        EXPECT_TRUE((mpScenario->mStatus >> 8 & 1u) != 0) << "the index runs";
        uSubPanelDetectiveTopGUI* menu = mpCtrl->getDetectiveTopGUI();
        ASSERT_NE(menu, nullptr);
        menu->select(c.entry, false);
        menu->mPointerDecided = true;
        mpCtrl->mEventFlagQK[0] = 0;
        frame();
        frame();
        EXPECT_EQ(mpCtrl->mStateNext, c.state);
        EXPECT_FALSE((mpScenario->mStatus >> 8 & 1u) != 0);
        leave(C::STATE_DETECTIVE_TOP);
        EXPECT_EQ(mpCtrl->mEventFlagQK[0] & I::EVENT_INDEX_EVENT, c.event >= 0 ? I::EVENT_INDEX_EVENT : 0u);
        const bool investigates = c.state == C::STATE_INVESTIGATE;
        EXPECT_EQ(mpScenario->getPresentedId(), investigates ? -1 : 6);
        EXPECT_EQ(mpScenario->getStoredInvestigationRecord(place).mKept, !investigates);
        EXPECT_EQ(mpScenario->getPresentCursor(), c.state == C::STATE_TALK_PRESENT ? 0 : 4);
        if (investigates) {
            EXPECT_EQ(mpScenario->getInvestigationRecord().mPointerX, pointerX);
            EXPECT_TRUE(mpScenario->getInvestigationRecord().mKept);
        }
        mpScenario->setIndexEvent(c.entry, -1);
        mpCtrl->setState(C::STATE_NONE);
        settleController();
    }
}

// The characters flagged to cancel the camera leave the stage; set 1
// remembers the first, set 2 the first two, with their actions.
template <class Scene, class Character>
void takeOffFlaggedCharacters(uSubPanelCtrlGUI& ctrl, sScenario& scenario, s32 remembered) {
    auto* scene = kxNew<Scene>();
    scenario.setScene(scene);
    std::vector<Character*> cast;
    for (s32 id : {2, 3, 7, 9}) {
        auto* character = kxNew<Character>();
        character->setBeFlag(cUnit::BE_ALIVE);
        character->setCancelCamera(id != 2);
        scene->setCharacter(u32(id), character);
        cast.push_back(character);
    }
    ctrl.clearSavedChr();
    nSubPanelInvestigationCast::takeOff(ctrl, true, 10.0f);
    EXPECT_EQ(ctrl.mSavedChrCount, remembered);
    EXPECT_EQ(ctrl.mSavedChr[0], 3);
    EXPECT_EQ(ctrl.mSavedChr[1], remembered == 2 ? 7 : -1);
    EXPECT_EQ(ctrl.mSavedChrAction[0], cast[1]->getAction());
    ctrl.clearSavedChr();
    nSubPanelInvestigationCast::takeOff(ctrl, false, 10.0f);
    EXPECT_EQ(ctrl.mSavedChrCount, 0) << "only an entry from the index remembers";
    for (s32 id : {2, 3, 7, 9}) scene->setCharacter(u32(id), nullptr);
    for (Character* character : cast) kxDelete(character);
    scenario.setScene(nullptr);
    kxDelete(scene);
}

TEST_F(SubPanelTalkStateTest, AnInvestigationTakesTheFlaggedCharactersOff) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    takeOffFlaggedCharacters<nVX::uScene, nVX::uCharacter>(*mpCtrl, *mpScenario, 1);
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    takeOffFlaggedCharacters<nQK::uScene, nQK::uCharacter>(*mpCtrl, *mpScenario, 2);
}

// Leaving for the index menu with characters saved covers the screen over
// wait code 2, then restores the camera and forgets them; leaving for
// another state keeps them.
TEST_F(SubPanelTalkStateTest, LeavingTheInvestigationForTheIndexRestoresTheSavedCamera) {
    uInvestigationGUI* investigation = mpCtrl->getInvestigationGUI();
    ASSERT_NE(investigation, nullptr);
    for (s32 next : {C::STATE_CFILE, C::STATE_DETECTIVE_TOP}) {
        SCOPED_TRACE(next);
        enter(C::STATE_INVESTIGATE);
        mpCtrl->mSavedChrCount = 1;
        mpCtrl->mSavedChr[0] = 3;
        mpCtrl->mSavedCameraState = 5;
        investigation->mCameraState = 0;
        mpCtrl->setState(next);
        frame();
        const bool toIndex = next == C::STATE_DETECTIVE_TOP;
        EXPECT_EQ(master().isMoving(), toIndex);
        if (toIndex) {
            EXPECT_FLOAT_EQ(master().mFrameMax, cScriptPlayerCore::getFadeFrames(2));
        }
        leave(C::STATE_INVESTIGATE);
        EXPECT_EQ(mpCtrl->mSavedChrCount, toIndex ? 0 : 1);
        EXPECT_EQ(investigation->mCameraState, toIndex ? 5 : 0);
        EXPECT_EQ(mpCtrl->mSavedCameraState, toIndex ? 0 : 5);
        mpCtrl->setState(C::STATE_NONE);
        settleController();
    }
}

// The cursor over a spot with an event offers the check as kind 25; a
// decided spot ends the check and reports it every frame once idle.
TEST_F(SubPanelTalkStateTest, ACheckedSpotReportsItsEventOnceTheInvestigationIsIdle) {
    enter(C::STATE_INVESTIGATE);
    ASSERT_NO_FATAL_FAILURE(watching());
    uInvestigationGUI* investigation = mpCtrl->getInvestigationGUI();
    ASSERT_NE(investigation, nullptr);
    EXPECT_TRUE((mpScenario->mStatus >> 12 & 1u) != 0) << "the investigation runs";
    // A held pointer keeps the hover as it is (no camera picks here).
    investigation->mMode = 1;
    uInvestigationPointGUI* pointer = investigation->getPointGUI();
    ASSERT_NE(pointer, nullptr);
    pointer->setHold(true);
    investigation->mOnSpot = 1;
    investigation->mSpotHasEvent = true;
    frame();
    frame();
    const cSubPanelButton* check = mpCtrl->getButtonGUI()->getButton(5);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->getKind(), 25);
    EXPECT_NE(check->mProc, cSubPanelButton::PROC_HIDDEN) << "offered";
    investigation->mDecided = 1;
    mpCtrl->mEventFlagQK[0] = 0;
    frame();
    EXPECT_FALSE((mpScenario->mStatus >> 12 & 1u) != 0);
    for (int f = 0; f < 3; ++f) frame();
    EXPECT_EQ(mpCtrl->mEventFlagQK[0] & I::EVENT_SPOT_CHECKED, 0u) << "not while busy";
    pointer->setHold(false);
    for (int f = 0; f < 3; ++f) frame();
    EXPECT_EQ(investigation->mDecided, 0) << "the check ended";
    EXPECT_NE(mpCtrl->mEventFlagQK[0] & I::EVENT_SPOT_CHECKED, 0u);
    mpCtrl->mEventFlagQK[0] = 0;
    frame();
    EXPECT_NE(mpCtrl->mEventFlagQK[0] & I::EVENT_SPOT_CHECKED, 0u) << "every frame";

    // The spot's label examines again (a new set-up, then state 22 once
    // more): the controller is entered again, which shows its pointer.
    mpCtrl->setState(C::STATE_NONE);
    settleController();
    EXPECT_FALSE(pointer->isShown()) << "left";
    investigation->begin(9);
    enter(C::STATE_INVESTIGATE);
    EXPECT_TRUE(investigation->isShown()) << "its front GUI opened";
    EXPECT_TRUE(pointer->isShown()) << "entered again";
}

// A travel decided by the travel button waits for the move screen's wait;
// the decision then restarts it.
TEST_F(SubPanelTalkStateTest, ATravelWaitsForTheMoveWait) {
    // Scenario 1 keeps place 9 at move entry 4.
    mpScenario->mScenarioNo = 1;
    mpScenario->addMove(9, 0, 0, 0);
    const s32 entry = s32(mpScenario->getLastMove());
    ASSERT_TRUE(mpScenario->isMoveMarked(u32(entry)));
    enter(C::STATE_MOVE);
    uMoveCtrl* move = mpCtrl->getMoveCtrl();
    ASSERT_NE(move, nullptr);
    ASSERT_NE(move->getListGUI(), nullptr);
    EXPECT_TRUE(move->getListGUI()->isShown());
    EXPECT_NE(move->getListGUI()->mInputEnabled, 0);
    mpCtrl->getButtonGUI()->setKindOf(20);
    move->getListGUI()->mSelected = u16(entry);
    move->mWait = 3;
    frame(0);
    EXPECT_EQ(move->mSelection, 0) << "refused while the wait runs";
    EXPECT_EQ(mpCtrl->mLocalRno, 0u);
    for (int f = 0; f < 8 && mpCtrl->mLocalRno == 0; ++f) frame(0);
    EXPECT_EQ(move->mSelection, entry);
    EXPECT_EQ(mpCtrl->mButtonDecType, 20);
    EXPECT_GE(move->mWait, I::MOVE_DECISION_WAIT - 1);
}

// The pointer on the move screen (the generated layouts): a press on
// another visible panel selects its entry, one on a blank panel does not;
// an arrow steps the list; pressed and released on the selected panel it
// decides the travel at once.
TEST_F(SubPanelTalkStateTest, ThePointerPicksAPlaceAndTravelsWhenReleasedOnIt) {
    mpScenario->mScenarioNo = 1;
    mpScenario->addMove(9, 0, 0, 0);
    const s32 open = s32(mpScenario->getLastMove());
    enter(C::STATE_MOVE);
    uMoveCtrl* move = mpCtrl->getMoveCtrl();
    ASSERT_NE(move, nullptr);
    ASSERT_NE(move->getListGUI(), nullptr);
    ASSERT_NE(move->getMainGUI(), nullptr);
    nMoveTest::ControllerLayouts layouts;
    layouts.attach(*move->getListGUI(), *move->getMainGUI());
    uMoveSubGUI& list = *move->getListGUI();
    list.close();
    for (int f = 0; f < 30 && list.getState() != uMoveSubGUI::STATE_CLOSED; ++f) frame();
    move->open(false);
    for (int f = 0; f < 30 && list.getState() != uMoveSubGUI::STATE_INPUT; ++f) frame();
    move->setInputEnabled(true);
    mpCtrl->getButtonGUI()->setKindOf(20);
    ASSERT_EQ(list.getSelected(), open) << "the only entry in use";
    layouts.layOut();
    const s32 selectedPanel = list.getCursorRow() - 1;
    const auto on = [&](s32 panel) {
        const KxVector2 at = nMoveTest::ControllerLayouts::panelCentre(panel);
        EXPECT_TRUE(list.getPanel(u32(panel)).hitTest(at)) << panel;
        EXPECT_FALSE(list.getPanel(u32(panel + 1)).hitTest(at)) << panel;
        return at;
    };
    const auto press = [&](const KxVector2& at) {
        playFrame(sAppPad::BUTTON_NUM, pointer(at.x, at.y, true, true));
        playFrame(sAppPad::BUTTON_NUM, pointer(at.x, at.y, false));
    };
    // A blank panel beside the only entry takes no cursor.
    const KxVector2 blank = on(selectedPanel + 1);
    ASSERT_GE(blank.x, 0.0f);
    press(blank);
    EXPECT_EQ(list.getSelected(), open);
    EXPECT_EQ(mpCtrl->mLocalRno, 0u) << "no travel";
    // Held on the selected panel, then released on it: the travel.
    move->mWait = 0;
    const KxVector2 here = on(selectedPanel);
    ASSERT_GE(here.x, 0.0f);
    playFrame(sAppPad::BUTTON_NUM, pointer(here.x, here.y, true, true));
    EXPECT_EQ(move->mSelection, 0) << "not while held";
    playFrame(sAppPad::BUTTON_NUM, pointer(here.x, here.y, false));
    EXPECT_EQ(move->mSelection, open);
    EXPECT_EQ(mpCtrl->mButtonDecType, 20);
    EXPECT_EQ(mpCtrl->mLocalRno, 1u);
    EXPECT_GE(move->mWait, I::MOVE_DECISION_WAIT - 1);
}

// Both sets, one walk from the index menu: a talk whose chosen topic is
// reported, the present to the partner, an investigation whose checked spot
// is reported and a move whose travel is reported, each entered from the
// menu's entry and left back to it.
TEST_F(SubPanelTalkStateTest, BothSetsWalkFromTheIndexThroughTalkPresentInvestigationAndMove) {
    for (const s32 set : {sLauncher::EPISODE_VX, sLauncher::EPISODE_QK}) {
        SCOPED_TRACE(set);
        useScenarioOf(set);
        const bool qk = set == sLauncher::EPISODE_QK;
        mpScenario->mScenarioNo = 1;
        mpScenario->clearPlaceTopics();
        nQK::cPlaceTopics& list = mpScenario->getSceneTopicList();
        list.mSlots[0] = {12, 0, 40, 0, nQK::cTopicSlot::NEXT_END, 0, 0};
        mpScenario->addMove(9, 0, 0, 0);
        allowEveryIndexPanel(*mpScenario);
        const auto fromIndex = [&](u32 entry, s32 state) {
            enter(C::STATE_DETECTIVE_TOP);
            uSubPanelDetectiveTopGUI* menu = mpCtrl->getDetectiveTopGUI();
            ASSERT_NE(menu, nullptr);
            menu->select(entry, false);
            menu->mPointerDecided = true;
            mpCtrl->mEventFlagQK[0] = mpCtrl->mEventFlagVX[0] = 0;
            frame();
            for (int f = 0; f < 120 && (mpCtrl->mState != state || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
            ASSERT_EQ(mpCtrl->mState, state) << "entry " << entry;
            ASSERT_EQ(mpCtrl->mStateProc, C::PROC_RUN);
        };
        const auto reported = [&](u32 event) {
            for (int f = 0; f < 60; ++f) {
                if ((mpCtrl->getEpisodeEvent(qk) & event) != 0) return true;
                frame();
            }
            return false;
        };
        // The talk: its one topic decided by button 0.
        ASSERT_NO_FATAL_FAILURE(fromIndex(1, C::STATE_TALK));
        uSubPanelTopicGUI* topics = mpCtrl->getTopicGUI();
        ASSERT_NE(topics, nullptr);
        topics->buildList();
        topics->setMode(uSubPanelTopicGUI::STATE_SELECT);
        frame(0);
        EXPECT_TRUE(reported(I::EVENT_TOPIC_CHOSEN));
        EXPECT_EQ(topics->getTopicId(), 12);
        // The present to the partner.
        ASSERT_NO_FATAL_FAILURE(fromIndex(3, C::STATE_TALK_PRESENT));
        // The investigation: a checked spot.
        ASSERT_NO_FATAL_FAILURE(fromIndex(0, C::STATE_INVESTIGATE));
        uInvestigationGUI* investigation = mpCtrl->getInvestigationGUI();
        ASSERT_NE(investigation, nullptr);
        ASSERT_NO_FATAL_FAILURE(watching());
        investigation->mDecided = 1;
        EXPECT_TRUE(reported(I::EVENT_SPOT_CHECKED));
        investigation->mDecided = 0;
        // The move: the open entry decided, the travel reported.
        ASSERT_NO_FATAL_FAILURE(fromIndex(2, C::STATE_MOVE));
        uMoveCtrl* move = mpCtrl->getMoveCtrl();
        ASSERT_NE(move, nullptr);
        mpCtrl->getButtonGUI()->setKindOf(20);
        ASSERT_NE(move->getListGUI(), nullptr);
        move->getListGUI()->mSelected = u16(mpScenario->getLastMove());
        move->mWait = 0;
        // The travel button appears for the open entry, then takes the key.
        for (int f = 0; f < 60 && mpCtrl->mLocalRno == 0; ++f) frame(0);
        EXPECT_TRUE(reported(I::EVENT_TRAVEL));
        mpCtrl->setState(C::STATE_NONE);
        settleController();
    }
}

}  // namespace

// ---- The index menu over the generated "dtc_index_sub" ----

using Menu = uSubPanelDetectiveTopGUI;

class DetectiveIndexMenuTest : public SubPanelTalkStateTest {
protected:
    void SetUp() override {
        SubPanelTalkStateTest::SetUp();
        mpScenario->mScenarioNo = 1;
        mpScenario->addMove(9, 0, 0, 0);  // the move panel has a destination
        allow({true, true, true, true});
        mpMenu = mpCtrl->getDetectiveTopGUI();
        ASSERT_NE(mpMenu, nullptr);
        mpLayout->loadImage(mImage.data(), u32(mImage.size()));
        mpMenu->setResource(mpLayout);
        mpMenu->setPlay(true);
        mpMenu->bindParts();
        activateAll(mpMenu);
        place(mpMenu);
    }
    void TearDown() override {
        mpMenu->setResource(nullptr);
        kxDelete(mpLayout);
        SubPanelTalkStateTest::TearDown();
    }
    void allow(std::array<bool, Menu::PANEL_NUM> panels) {
        mpScenario->setDetectiveButton0(panels[0] ? 1 : 0);
        mpScenario->setDetectiveButton1(panels[1] ? 1 : 0);
        mpScenario->setDetectiveButton2(panels[2] ? 1 : 0);
        mpScenario->setDetectiveButton3(panels[3] ? 1 : 0);
    }
    // Opened and run until it takes input.
    void openMenu() {
        mpMenu->open(false);
        for (int f = 0; f < 60 && mpMenu->getRoutine() != Menu::ROUTINE_RUNNING; ++f) {
            mpMenu->advanceFrame(1.0f);
            mpMenu->move();
        }
        ASSERT_EQ(mpMenu->getRoutine(), Menu::ROUTINE_RUNNING);
    }
    // One frame of the menu alone with the pointer at panel `panel`'s centre.
    void pointerFrame(u32 panel, bool on, bool pressed = false) {
        const f32 x = 960.0f + (f32(panel) - 1.5f) * nSampleData::kIndexPanelPitch;
        input(pointer(x, 540.0f, on, pressed));
        mpMenu->move();
    }
    nMoveTest::ControllerLayouts mSystem;
    std::vector<uint8_t> mImage = nMoveTest::layoutBytes(nSampleData::kDetectiveIndexLayout);
    rGUI* mpLayout = kxNew<rGUI>();
    Menu* mpMenu = nullptr;
};

TEST_F(DetectiveIndexMenuTest, WithEveryPanelDisabledTheCursorRestsOnPanel3WhichCannotBeDecided) {
    allow({false, false, false, false});
    openMenu();
    EXPECT_EQ(mpMenu->getCursor(), 3u);
    mpMenu->selectNext();
    mpMenu->selectPrevious();
    EXPECT_EQ(mpMenu->getCursor(), 3u);
    mpMenu->decideCurrent();
    EXPECT_EQ(mpMenu->getChosenEntry(), Menu::NONE);
    EXPECT_EQ(mpMenu->getRoutine(), Menu::ROUTINE_RUNNING) << "still taking input";
}

// The cursor's panel disabled between two openings: the next opening
// prefers panel 1, then 0, 2 and 3. The move panel (2, the one that opens
// the move screen) also needs a destination; the talk panel does not.
TEST_F(DetectiveIndexMenuTest, ADisabledCursorPanelMovesTheCursorByPreference) {
    struct Case {
        std::array<bool, 4> allowed;
        bool destination;
        u32 cursor;
    };
    for (Case c : {Case{{true, true, true, false}, true, 1}, Case{{true, false, true, false}, true, 0},
                   Case{{false, false, true, false}, true, 2}, Case{{false, false, true, false}, false, 3},
                   Case{{false, true, false, false}, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.allowed[0] << c.allowed[1] << c.allowed[2] << c.destination);
        mpScenario->clearMoves();
        if (c.destination) mpScenario->addMove(9, 0, 0, 0);
        mpMenu->mCursor = 3;
        allow(c.allowed);
        openMenu();
        EXPECT_EQ(mpMenu->getCursor(), c.cursor);
        mpMenu->close(true);
    }
}

TEST_F(DetectiveIndexMenuTest, APressOnAnotherPanelSelectsItAndAPressOnTheSelectedOneDecides) {
    mpMenu->mCursor = 0;
    openMenu();
    ASSERT_EQ(mpMenu->getCursor(), 0u);
    pointerFrame(2, true, true);
    pointerFrame(2, false);
    EXPECT_EQ(mpMenu->getCursor(), 2u);
    EXPECT_FALSE(mpMenu->mPointerDecided) << "selected, not decided";
    EXPECT_EQ(mpMenu->mPanels[2].getSequence(), 5u);
    pointerFrame(2, true, true);
    EXPECT_FALSE(mpMenu->mPointerDecided) << "not while held";
    pointerFrame(2, false);
    EXPECT_TRUE(mpMenu->mPointerDecided);
}

TEST_F(DetectiveIndexMenuTest, APressStartedOnTheSubPanelButtonsIsIgnoredUntilReleased) {
    mpMenu->mCursor = 0;
    openMenu();
    cSubPanelButton* button = mpCtrl->getButtonGUI()->getButton(0);
    ASSERT_NE(button, nullptr);
    button->mTouch.mFlag[0] = cSubPanelButtonTouch::FLAG_HELD;
    pointerFrame(0, true, true);
    EXPECT_EQ(mpMenu->getPointerStep(), Menu::POINTER_ON_BUTTONS);
    button->mTouch.mFlag[0] = 0;
    pointerFrame(2, true);
    pointerFrame(0, false);
    EXPECT_EQ(mpMenu->getCursor(), 0u);
    EXPECT_FALSE(mpMenu->mPointerDecided);
    EXPECT_EQ(mpMenu->getPointerStep(), Menu::POINTER_NONE);
    pointerFrame(2, true, true);
    EXPECT_EQ(mpMenu->getCursor(), 2u) << "a new press counts";
}
