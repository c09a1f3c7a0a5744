// The trial and evidence-presentation commands of both sets: the present
// check and its rotated form, the flag gate, the tables' bounds, the
// witness entries, the multi-witness bar, the gauge's scenario test, the
// judge's wait outside a courtroom, the statement loop, the present
// command with auto-play, and the sub-panel's choice and investigation
// sequences.
#include <gtest/gtest.h>

#include "game/support/BackLogLines.h"

#include <string>

#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/gui/story/uVerdictDemoGUIs.h"
#include "game/gui/trial/uStartProductionGUI.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/TrialSamples.h"
#include "sampledata/VerdictSamples.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/script/SampleCutIn.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/support/ScreenTestSupport.h"
#include "game/support/CourtRecordSelection.h"

class uTrialTestMultiPanel : public uSubPanelExamMultiGUI {
    KX_DECLARE_CLASS(uTrialTestMultiPanel)
};
KX_DEFINE_CLASS(uTrialTestMultiPanel, uSubPanelExamMultiGUI, 0);

namespace {

using nCommandTest::CommandFixture;
using nCommandTest::parse;
using nScreenTest::Owned;

// A player of the set with the sub-panel (GUI 33), its button panel and the
// multi-witness panel, the back log, the court record and auto-play.
template <class Scenario, class Player, s32 Set>
class TrialFixture : public ::testing::Test, public CommandFixture<Scenario, Player> {
public:
    TrialFixture() : CommandFixture<Scenario, Player>(Set) {
        gui().setGUI(33, mPanel.get());
        gui().setGUI(2, mLog.get());
        gui().setGUI(34, mRecord.get());
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(mButtons.get());
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(mMulti.get());
        // State changes end at once: the panel does not move here.
    }
    ~TrialFixture() override {
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(nullptr);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(nullptr);
        for (u32 id : {2u, 33u, 34u}) gui().setGUI(id, nullptr);
        // The demo GUIs drop their demos while the resource manager that
        // lent them is still there.
        for (u32 id : {10u, 11u, 12u, 13u}) gui().close(id);
    }
    sAppGUI& gui() { return *this->mSystems.mpGUI; }
    template <class T>
    T* open(u32 id) {
        cUnit* unit = gui().getGUI(id);
        return kxCast<T>(unit);
    }
    template <class T>
    T* peekGUI(u32 id) {
        cUnit* unit = gui().peekGUI(id);
        return kxCast<T>(unit);
    }
    cSubPanelButton& presentButton() { return *mButtons->getButtonOfKind(1); }
    // Runs the continuation `frames` times; true while it still waits.
    bool step(u32 frames = 1) {
        for (u32 f = 0; f < frames && this->waits(); ++f) {
            this->player().runExtendRoutine();
            this->endSubPanelChange();
        }
        return this->waits();
    }
    void clearRequests() {
        this->player().mFlag[0] = 1;
        this->player().mReqLabelNo = 0;
    }
    bool jumped(u32 label) { return this->player().testBit(nScriptBits::REQ_LABEL) && this->player().mReqLabelNo == label; }

    Owned<uSubPanelCtrlGUI> mPanel{kxNew<uSubPanelCtrlGUI>()};
    Owned<uSubPanelButtonGUI> mButtons{kxNew<uSubPanelButtonGUI>()};
    Owned<uTrialTestMultiPanel> mMulti{kxNew<uTrialTestMultiPanel>()};
    Owned<uBackLogGUI> mLog{kxNew<uBackLogGUI>()};
    Owned<uCourtRecordGUI> mRecord{kxNew<uCourtRecordGUI>()};
    Owned<sAutoPlay> mAutoPlay{kxNew<sAutoPlay>()};
    Owned<sOption> mOption{kxNew<sOption>()};
    // The cut-in over the sample layout, whose routines the checks wait for.
    nScriptTest::SampleCutIn mCutIn{gui()};
};

using QKTrialCommandTest = TrialFixture<nQK::sScenario, nQK::uScriptPlayer, sLauncher::EPISODE_QK>;
using VXTrialCommandTest = TrialFixture<nVX::sScenario, nVX::uScriptPlayer, sLauncher::EPISODE_VX>;

// ---- The present check ----

// A check through its three steps: the push, the finished button, the jump.
template <class Fixture>
void runCheck(Fixture& f, const char* code, const char* words) {
    f.clearRequests();
    ASSERT_TRUE(f.run(code, words));
    EXPECT_TRUE(f.step());
    EXPECT_EQ(f.presentButton().mProc, 7) << "the present button is pushed";
    EXPECT_TRUE(f.step()) << "until the push finishes";
    f.presentButton().mProc = 9;
    EXPECT_TRUE(f.step());
    EXPECT_EQ(f.mPanel->mStateNext, 1);
    // The state change puts the decided button back to rest (the panel is
    // not moved here), so only the cut-in keeps the panels busy.
    f.presentButton().mProc = cSubPanelButton::PROC_IDLE;
    // The check waits for the cut-in to play its sequence out.
    EXPECT_TRUE(f.step()) << "the cut-in plays";
    EXPECT_GT(f.mCutIn.playOut(), 0u);
    EXPECT_FALSE(f.step());
}

template <class Fixture>
void presentCheck(Fixture& f) {
    auto& s = f.scenario();
    s.setPresentedItem(6, 0);
    struct Case {
        const char* code;
        const char* words;
        s32 label;  // -1: no jump
    } cases[] = {
        {"S225", "0 6 40 1", 40},
        {"S225", "0 7 40 1", -1},
        {"S225", "1 6 40 1", -1},
        // 231 (a, b, c, d, e, f) checks (a, b, c, f, d, e): the second id
        // wins even when the first matches too.
        {"S231", "0 6 40 6 50 1", 50},
        {"S231", "0 6 40 9 51 1", 40},
        {"S231", "0 9 40 0 51 1", -1},
        {"S231", "0 9 40 6 50 1", 50},
    };
    for (const Case& c : cases) {
        runCheck(f, c.code, c.words);
        const std::string name = std::string(c.code) + " " + c.words;
        if (c.label < 0) {
            EXPECT_FALSE(f.player().testBit(nScriptBits::REQ_LABEL)) << name;
        } else {
            EXPECT_TRUE(f.jumped(static_cast<u32>(c.label))) << name;
        }
    }
}

TEST_F(QKTrialCommandTest, ThePresentCheckJumpsOnTheRightItem) { presentCheck(*this); }
TEST_F(VXTrialCommandTest, ThePresentCheckJumpsOnTheRightItem) { presentCheck(*this); }

TEST_F(QKTrialCommandTest, TheRotatedCheckHandsItsArgumentsOn) {
    run("S231", "1 2 3 4 5 6");
    const s32 expected[6] = {1, 2, 3, 6, 4, 5};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(player().mParam.arg[i], expected[i]) << i;
    EXPECT_TRUE(waits());
}

// Tab 2 logs message 11 of the common file and never fades the screen; a
// match still compares arg[0] and arg[1].
template <class Fixture>
void partCheck(Fixture& f) {
    f.mSystems.master()->start(0.0f, 1.0f, 0.0f, KxColor::BLACK);
    f.mSystems.master()->move();
    ASSERT_TRUE(f.mSystems.master()->isActive());
    auto* screen = f.mSystems.mpFade->getModelFader();
    ASSERT_NE(screen, nullptr);
    screen->start(0.7f, 0.7f, 0.0f, KxColor::BLACK);
    f.scenario().setPresentedItem(3, 2);
    runCheck(f, "S225", "2 3 40 1");
    EXPECT_TRUE(f.jumped(40));
    EXPECT_TRUE(screen->isCovering()) << "no fade for a part";
    ASSERT_FALSE(nBackLogTest::loggedLines(*f.mLog).empty());
    EXPECT_EQ(nBackLogTest::loggedLines(*f.mLog).back().message, 11);
    runCheck(f, "S225", "0 3 40 1");
    EXPECT_EQ(nBackLogTest::loggedLines(*f.mLog).back().message, 8);
    EXPECT_FALSE(f.player().testBit(nScriptBits::REQ_LABEL));
    EXPECT_FALSE(screen->isCovering()) << "the screen fades back at once";
}

TEST_F(QKTrialCommandTest, APartCheckLogsItsOwnLineWithoutAFade) { partCheck(*this); }
TEST_F(VXTrialCommandTest, APartCheckLogsItsOwnLineWithoutAFade) { partCheck(*this); }

// A blood-sample page presented: the pages close once the check's held
// cut-in is taken down after the check, so the check does not wait for
// the court record, busy closing them, only for the buttons and the cut-in.
TEST_F(VXTrialCommandTest, APartCheckEndsWhileTheCourtRecordClosesItsPages) {
    scenario().setPresentedItem(2, 2);
    mRecord->setRoutine(uCourtRecordGUI::ROUTINE_DETAIL_CLOSE);
    ASSERT_TRUE(mRecord->isBusy());
    runCheck(*this, "S225", "2 2 40 0");
    EXPECT_TRUE(jumped(40));
    mRecord->setRoutine(0);
}

// The check closes the message window at once and clears its two typing
// timers; the text keeps its place.
template <class Fixture>
void checkClosesTheWindow(Fixture& f) {
    Owned<uMsgWndGUI> window{kxNew<uMsgWndGUI>()};
    f.gui().setGUI(0, window.get());
    window->show(true);
    window->mTypingTimers[0] = 12.0f;
    window->mTypingTimers[1] = 3.0f;
    window->mTextOffsetY = -30.0f;
    f.scenario().setPresentedItem(6, 0);
    ASSERT_TRUE(f.run("S225", "0 6 40 1"));
    f.step();
    EXPECT_FALSE(window->isShown());
    EXPECT_EQ(window->mTypingTimers[0], 0.0f);
    EXPECT_EQ(window->mTypingTimers[1], 0.0f);
    EXPECT_EQ(window->mTextOffsetY, -30.0f);
    f.player().endExtendRoutine();
    f.gui().setGUI(0, nullptr);
}

TEST_F(QKTrialCommandTest, ThePresentCheckClosesTheWindowAndClearsItsTypingTimers) { checkClosesTheWindow(*this); }
TEST_F(VXTrialCommandTest, ThePresentCheckClosesTheWindowAndClearsItsTypingTimers) { checkClosesTheWindow(*this); }

// ---- Tables ----

template <class Fixture>
void gatedCommands(Fixture& f) {
    auto& s = f.scenario();
    f.run("S533");
    f.run("S535", "0 0 0 7 70");
    EXPECT_EQ(s.getPressLabelOf(7), 70) << "an open gate";
    f.run("S533");
    f.mSystems.mpFlag->setFlag(2, 9);
    f.run("S535", "2 9 0 7 70");
    EXPECT_EQ(s.getPressLabelOf(7), -1) << "the flag set and arg[2] 0";
    f.run("S535", "2 9 1 7 71");
    EXPECT_EQ(s.getPressLabelOf(7), 71);
    // Conditional entries 0-5 only, negative ones included.
    for (const char* words : {"0 0 0 6 8 80", "0 0 0 -1 8 80", "0 0 0 -2147483648 8 80"}) {
        f.run("S537", words);
        EXPECT_EQ(s.getPressLabelOf(8), -1) << words;
    }
    f.run("S537", "0 0 0 5 8 85");
    EXPECT_EQ(s.getPressLabelOf(8), 85);
    f.run("S538", "0 0 0 -1");
    EXPECT_EQ(s.getPressLabelOf(8), 85);
    f.run("S538", "0 0 0 5");
    EXPECT_EQ(s.getPressLabelOf(8), -1);
}

TEST_F(QKTrialCommandTest, GatedCommandsFollowTheirFlagAndTheTablesBounds) { gatedCommands(*this); }
TEST_F(VXTrialCommandTest, GatedCommandsFollowTheirFlagAndTheTablesBounds) { gatedCommands(*this); }

template <class Fixture>
void witnessesAndSeats(Fixture& f, bool writesZero) {
    auto& s = f.scenario();
    f.run("S542");
    f.run("S543", "2 0 1");
    EXPECT_EQ(s.getWitnessState(2), writesZero ? 1 : 2) << "character id 0";
    for (const char* words : {"6 9 1", "-1 9 1", "-2147483648 9 1"}) {
        f.run("S543", words);
        EXPECT_EQ(s.findWitness(9), -1) << words;
    }
    // The icon count follows 2-6 used seats; other counts are ignored (the
    // panel keeps its two icons); 529 waits in every case.
    f.run("S531");
    const u32 expected[7] = {2, 2, 2, 3, 4, 5, 6};
    for (s32 seats = 0; seats <= 6; ++seats) {
        if (seats > 0) f.run("S532", (std::to_string(seats - 1) + " 1 2").c_str());
        f.run("S532", "-1 1 2");
        f.run("S532", "6 1 2");
        EXPECT_TRUE(f.run("S529")) << seats;
        EXPECT_EQ(f.mMulti->mIconNum, expected[seats]) << seats;
    }
}

TEST_F(QKTrialCommandTest, WitnessEntriesAndTheMultiWitnessBar) { witnessesAndSeats(*this, false); }
TEST_F(VXTrialCommandTest, WitnessEntriesAndTheMultiWitnessBar) { witnessesAndSeats(*this, true); }

template <class Fixture>
void fifteenthStatement(Fixture& f) {
    auto& s = f.scenario();
    s.clearStatements();
    for (u32 n = 0; n < 15; ++n) f.run("S544", ("0 0 " + std::to_string(100 + n) + " 0 0 3 60 0").c_str());
    EXPECT_EQ(s.getStatementCount(), 14u);
    EXPECT_EQ(s.getStatement(13)->mLabel, 113u);
    EXPECT_EQ(s.getStatement(13)->mPressKey, 3u);
}

TEST_F(QKTrialCommandTest, AFifteenthStatementIsIgnored) { fifteenthStatement(*this); }
TEST_F(VXTrialCommandTest, AFifteenthStatementIsIgnored) { fifteenthStatement(*this); }

// 544's arguments as the page end reads them: the statement's label, the
// press label (arg[3]), the contradicting item (arg[5]) with the label
// after it (arg[6]), and the label after a wrong item (arg[4]), which a
// statement without one leaves 0.
template <class Fixture>
void statementLabels(Fixture& f) {
    struct Case {
        const char* words;
        u32 label, press, item, right;
        s32 wrong;
    } cases[] = {
        {"0 0 31 35 36 6 34 0", 31, 35, 6, 34, 36},
        {"0 0 32 0 0 0 0 0", 32, 0, 0, 0, 0},
        {"1 4 33 0 37 2 0 255", 33, 0, 2, 0, 37},
    };
    auto& s = f.scenario();
    s.clearStatements();
    for (const Case& c : cases) f.run("S544", c.words);
    for (u32 n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.words);
        const auto* statement = s.getStatement(n);
        ASSERT_NE(statement, nullptr);
        EXPECT_EQ(statement->mLabel, c.label);
        EXPECT_EQ(statement->mValue2, c.press);
        EXPECT_EQ(statement->mPressKey, c.item);
        EXPECT_EQ(statement->mPressAnswer, c.right);
        EXPECT_EQ(statement->mExtra, c.wrong);
    }
}

TEST_F(QKTrialCommandTest, TheStatementCommandFilesTheLabelAfterAWrongItem) { statementLabels(*this); }
TEST_F(VXTrialCommandTest, TheStatementCommandFilesTheLabelAfterAWrongItem) { statementLabels(*this); }

// The contradicting item's key of 544 is the key the present entries (244)
// answer: each statement takes only its own item, and a statement without
// one takes none.
template <class Fixture>
void presentKeys(Fixture& f) {
    auto& s = f.scenario();
    s.clearStatements();
    f.run("S544", "0 0 40 0 49 1 41 0");
    f.run("S544", "0 0 42 0 49 2 43 0");
    f.run("S544", "0 0 44 0 49 0 0 0");
    f.run("S244", "1 7 0");
    f.run("S244", "2 8 1");
    struct Case {
        u32 statement;
        s32 id, tab;
        bool right;
    } cases[] = {
        {0, 7, 0, true},  {0, 8, 1, false}, {0, 7, 1, false}, {1, 8, 1, true},
        {1, 7, 0, false}, {2, 7, 0, false}, {2, 8, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "statement " << c.statement << " item " << c.tab << "/" << c.id);
        s.gotoFirstStatement();
        for (u32 n = 0; n < c.statement; ++n) s.gotoNextStatement();
        s.setPresentedItem(c.id, c.tab);
        EXPECT_EQ(s.isCorrectPresent(), c.right);
        EXPECT_EQ(s.hasNoPresentEntry(), c.statement == 2);
    }
}

TEST_F(QKTrialCommandTest, EachStatementTakesOnlyItsOwnItem) { presentKeys(*this); }
TEST_F(VXTrialCommandTest, EachStatementTakesOnlyItsOwnItem) { presentKeys(*this); }

// ---- The gauge, the judge and the statement loop ----

TEST_F(QKTrialCommandTest, TheGaugeStaysHiddenInScenarioEight) {
    auto* gauge = open<uMentalGaugeGUI>(16);
    ASSERT_NE(gauge, nullptr);
    scenario().mScenarioNo = 8;
    run("S280", "1");
    EXPECT_FALSE(gauge->isShown());
    EXPECT_FALSE(run("S282")) << "no wait either";
    scenario().mScenarioNo = 3;
    run("S280", "1");
    EXPECT_TRUE(gauge->isShown());
}

TEST_F(VXTrialCommandTest, TheGaugeHasNoScenarioTest) {
    auto* gauge = open<uMentalGaugeGUI>(16);
    ASSERT_NE(gauge, nullptr);
    scenario().mScenarioNo = 8;
    run("S280", "1");
    EXPECT_TRUE(gauge->isShown());
    scenario().mLife = 3;
    run("S279");
    run("S283");
    EXPECT_EQ(scenario().mLife, 2) << "the flashing mark comes off";
    run("S286");
    EXPECT_EQ(scenario().mLife, 5);
}

template <class Fixture>
void judgeOutsideCourt(Fixture& f) {
    EXPECT_TRUE(f.run("S200"));
    EXPECT_FALSE(f.step()) << "no courtroom: the wait ends at once";
}

TEST_F(QKTrialCommandTest, TheJudgesWaitEndsOutsideACourtroom) { judgeOutsideCourt(*this); }
TEST_F(VXTrialCommandTest, TheJudgesWaitEndsOutsideACourtroom) { judgeOutsideCourt(*this); }

// Two statements: the first jumps to its label and opens the press and
// present buttons; the last jumps, goes back to the first and reads on.
template <class Fixture>
void statementLoop(Fixture& f) {
    auto& s = f.scenario();
    s.clearStatements();
    f.run("S544", "0 0 30 0 0 1 60 0");
    f.run("S544", "0 0 31 0 0 1 60 0");
    s.gotoFirstStatement();
    f.clearRequests();
    ASSERT_TRUE(f.run("S529"));
    f.step();
    EXPECT_TRUE(f.jumped(30));
    EXPECT_EQ(f.mPanel->mStateNext, 4);
    EXPECT_TRUE(s.isStatementRun());
    s.gotoNextStatement();
    f.clearRequests();
    ASSERT_TRUE(f.run("S529"));
    f.step(3);
    EXPECT_TRUE(f.jumped(31)) << "once, on the first run";
    EXPECT_FALSE(s.isStatementRun());
    EXPECT_EQ(s.getStatementIndex(), s.getFirstStatement());
    EXPECT_EQ(f.mPanel->mStateNext, 1);
}

TEST_F(QKTrialCommandTest, TheStatementLoopJumpsStatementByStatement) { statementLoop(*this); }
TEST_F(VXTrialCommandTest, TheStatementLoopJumpsStatementByStatement) { statementLoop(*this); }

// A press label that ends the testimony from inside the loop (the pursue's
// jump leaves the loop's state set): the end takes the cross-examination's
// state with it, so the page ends leave its mode.
template <class Fixture>
void endInsideTheLoop(Fixture& f) {
    auto& s = f.scenario();
    s.clearStatements();
    f.run("S544", "0 0 30 0 0 1 60 0");
    f.run("S544", "0 0 31 0 0 1 60 0");
    s.gotoFirstStatement();
    ASSERT_TRUE(f.run("S529"));
    f.step();
    ASSERT_TRUE(s.isStatementRun());
    ASSERT_TRUE(f.run("S530"));
    f.step(2);
    EXPECT_FALSE(s.isStatementRun());
    EXPECT_FALSE(s.isStatusA22());
    EXPECT_EQ(f.mPanel->mStateNext, 1);
}

TEST_F(QKTrialCommandTest, TheTestimonysEndInsideItsLoopEndsTheCrossExamination) { endInsideTheLoop(*this); }
TEST_F(VXTrialCommandTest, TheTestimonysEndInsideItsLoopEndsTheCrossExamination) { endInsideTheLoop(*this); }

// ---- The present command ----

// Set nQK presents the part examined in the detail view; set nVX presents
// from the blood-sample pages, the page showing (2 of 0-3).
template <class Fixture>
void presentPart(Fixture& f, bool qk) {
    auto& p = f.player();
    f.mRecord->mExaminedPart = 4;
    uCourtRecordGUI::cDetail& detail = f.mRecord->mDetail;
    Owned<uPageNoGUI> pageNo{kxNew<uPageNoGUI>()};
    detail.mPanels[uCourtRecordGUI::cDetail::PANEL_PAGE_NO].set(pageNo.get());
    pageNo->setPageMax(3);
    pageNo->setPage(2);
    ASSERT_TRUE(f.run("S224", "12 2"));
    f.step();
    EXPECT_EQ(f.mPanel->mStateNext, 18);
    EXPECT_EQ(f.mPanel->mCourtOpenList, 2);
    EXPECT_TRUE(f.scenario().isStatusA03());
    f.step();
    p.mLabelNo = 0x1234;
    for (u32 frame = 0; frame < 3; ++frame) {
        f.mAutoPlay->mStatementLabel = 0;
        EXPECT_TRUE(f.step());
        EXPECT_EQ(f.mAutoPlay->mStatementLabel, 0x34) << "written every frame of the choice";
    }
    f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = uSubPanelCtrlGUI::EVENT_SELECTED;
    f.mAutoPlay->mStatementLabel = 0;
    f.step();
    EXPECT_EQ(f.mAutoPlay->mStatementLabel, 0x34) << "also in the frame of the choice";
    EXPECT_EQ(f.scenario().getPresentedKind(), 2);
    EXPECT_EQ(f.scenario().getPresentedId(), qk ? 4 : 2);
    EXPECT_FALSE(f.step());
    detail.mPanels[uCourtRecordGUI::cDetail::PANEL_PAGE_NO].set(nullptr);
}

TEST_F(QKTrialCommandTest, PresentingAPartStoresTabTwoAndThePart) { presentPart(*this, true); }
TEST_F(VXTrialCommandTest, PresentingAPartStoresTabTwoAndTheBloodSamplePageShowing) { presentPart(*this, false); }

// The dim-on-present byte darkens the screen for a present and a choice.
template <class Fixture>
void dimOnPresent(Fixture& f) {
    auto* screen = f.mSystems.mpFade->getModelFader();
    ASSERT_NE(screen, nullptr);
    for (const char* code : {"S224", "S220"}) {
        for (u8 dim : {0, 1}) {
            screen->start(0.0f, 0.0f, 0.0f, KxColor::BLACK);
            f.scenario().mDimOnPresent = dim;
            ASSERT_TRUE(f.run(code, "12 0")) << code;
            f.step(12);
            EXPECT_EQ(screen->isCovering(), dim != 0) << code << " " << int(dim);
            f.player().endExtendRoutine();
        }
    }
}

TEST_F(QKTrialCommandTest, TheDimByteDarkensThePresentAndTheChoice) { dimOnPresent(*this); }
TEST_F(VXTrialCommandTest, TheDimByteDarkensThePresentAndTheChoice) { dimOnPresent(*this); }

// With auto-play on and the assisted auto mode, the player chooses.
template <class Fixture>
void assistedAutoPlayWaits(Fixture& f) {
    f.mAutoPlay->mActive = true;
    f.mOption->mAutoMode = 1;
    selectInCourtRecord(*f.mRecord, 1, 9);
    ASSERT_TRUE(f.run("S224", "12 1"));
    f.step(2);
    EXPECT_EQ(f.mPanel->mStateNext, 17);
    EXPECT_TRUE(f.step(30)) << "waits for the player";
    f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = uSubPanelCtrlGUI::EVENT_SELECTED;
    f.step();
    EXPECT_EQ(f.scenario().getPresentedKind(), 1);
    EXPECT_EQ(f.scenario().getPresentedId(), 9);
}

TEST_F(QKTrialCommandTest, AssistedAutoPlayLeavesThePresentToThePlayer) { assistedAutoPlayWaits(*this); }
TEST_F(VXTrialCommandTest, AssistedAutoPlayLeavesThePresentToThePlayer) { assistedAutoPlayWaits(*this); }

// ---- One row per (set, opcode) ----

constexpr u8 kQK = 1;
constexpr u8 kVX = 2;
// Runs until the wait ends: 0 no wait, kHolds a wait that nothing here ends.
constexpr u32 kHolds = 99;
constexpr const char* kOutOfRange = "-1 2147483647 -2147483648 99999 -5 0 1 2";

struct TrialRow {
    u8 sets;
    const char* code;
    const char* words;
    u32 runs;
    // The words name a flag type: out of range they end the program by design.
    bool flagType = false;
    // The wait keeps its once-markers in the player's work words.
    bool usesWork = false;
};

constexpr TrialRow kRows[] = {
    {kQK | kVX, "S031", "1 2", kHolds},  {kQK | kVX, "S191", "", 1},         {kQK | kVX, "S190", "1 12", 0},
    {kQK | kVX, "S192", "", 0},          {kQK | kVX, "S194", "1", 0},        {kQK, "S559", "", 0},
    {kQK, "S560", "", 0},          {kQK | kVX, "S195", "", 1},         {kQK | kVX, "S205", "", 1},
    {kQK | kVX, "S558", "2", 1},         {kQK | kVX, "S558", "0", kHolds},   {kQK | kVX, "S199", "", 0},
    {kQK | kVX, "S200", "", 1},          {kQK | kVX, "S201", "3", kHolds},   {kQK | kVX, "S225", "0 6 40 1", kHolds},
    {kQK | kVX, "S231", "0 6 40 6 50 1", kHolds},
    {kQK | kVX, "S279", "", 0},          {kQK | kVX, "S280", "0", 0},        {kQK | kVX, "S282", "", 1},
    {kQK | kVX, "S281", "", 0},          {kQK | kVX, "S283", "", 0},         {kQK | kVX, "S286", "", 0},
    {kQK | kVX, "S529", "", kHolds},     {kQK | kVX, "S530", "", 1},         {kQK | kVX, "S539", "", kHolds},
    {kQK | kVX, "S540", "", 1},          {kQK | kVX, "S531", "", 0},         {kQK | kVX, "S532", "1 2 3", 0},
    {kQK | kVX, "S533", "", 0},          {kQK | kVX, "S534", "1 2", 0},      {kQK | kVX, "S535", "0 0 0 1 2", 0, true},
    {kQK | kVX, "S536", "0 0 0", 0, true}, {kQK | kVX, "S537", "0 0 0 1 2 3", 0, true},
    {kQK | kVX, "S538", "0 0 0 1", 0, true}, {kQK | kVX, "S544", "0 0 1 2 3 4 5 6", 0, true},
    {kQK | kVX, "S542", "", 0},          {kQK | kVX, "S543", "1 2 0", 0},    {kQK | kVX, "S545", "", 0},
    {kQK | kVX, "S546", "3", 0},         {kQK | kVX, "S548", "2 0", 0},      {kQK | kVX, "S561", "1", 0},
    {kQK | kVX, "S562", "1", 0},         {kQK | kVX, "S577", "", 1},         {kQK | kVX, "S575", "2", 0},
    {kQK | kVX, "S576", "2", 0},         {kQK | kVX, "S651", "1", 1},        {kQK | kVX, "S651", "0", 2},
    {kQK | kVX, "S651", "2", kHolds},    {kQK | kVX, "S651", "3", 1},        {kQK | kVX, "S651", "9", 1},
    {kQK | kVX, "S224", "12 0", kHolds}, {kQK | kVX, "S220", "5", kHolds},   {kQK, "S269", "1 2 3 4", 0},
    {kQK | kVX, "S324", "", kHolds},     {kQK | kVX, "S493", "12 1", kHolds},
    {kQK | kVX, "S371", "", kHolds, false, true},
    {kQK | kVX, "S569", "2", 0},
};

template <class Fixture>
void runTrialRows(Fixture& f, u8 set) {
    auto& p = f.player();
    for (const TrialRow& row : kRows) {
        if ((row.sets & set) == 0) continue;
        for (const char* words : {row.words, kOutOfRange}) {
            const bool outside = words == kOutOfRange;
            if (outside && row.flagType) continue;
            const std::string name = std::string(row.code) + " " + words;
            p.endExtendRoutine();
            f.clearRequests();
            p.mWork[0] = 0x5A5Au;
            const bool waits = f.run(row.code, words);
            u32 runs = 0;
            while (f.waits() && runs < 20) {
                p.runExtendRoutine();
                f.endSubPanelChange();
                ++runs;
            }
            if (!row.usesWork) {
                EXPECT_EQ(p.mWork[0], 0x5A5Au) << name;
            }
            if (outside) continue;
            EXPECT_EQ(waits, row.runs != 0) << name;
            if (row.runs == kHolds) {
                EXPECT_TRUE(f.waits()) << name;
            } else if (row.runs != 0) {
                EXPECT_EQ(runs, row.runs) << name;
            }
        }
    }
    p.endExtendRoutine();
}

TEST_F(QKTrialCommandTest, TheTrialFamilysRows) { runTrialRows(*this, kQK); }
TEST_F(VXTrialCommandTest, TheTrialFamilysRows) { runTrialRows(*this, kVX); }

// The cut-in with its SE, the other balloon variant and the second caption are the QK set's.
TEST_F(VXTrialCommandTest, TheQKSetsOwnTrialCommandsDoNothing) {
    for (const char* code : {"S269", "S569", "S559", "S560"}) {
        EXPECT_EQ(nVX::uScriptPlayer::getDispatch().handlerOf(parse(code, "").id), nullptr) << code;
        EXPECT_FALSE(run(code, "2 12 0 5")) << code;
        ASSERT_NE(mCutIn.get(), nullptr);
        EXPECT_EQ(mCutIn.get()->mShows, 0u) << code << ": no cut-in";
        EXPECT_FALSE(mCutIn.get()->isBusy()) << code;
        EXPECT_EQ(peekGUI<uExamBalloonGUI>(48), nullptr) << code;
    }
}

// ---- The choice sequence of the sub-panel ----

// Ten quiet frames, the choice state, the choice, the window's end of it
// and the way back; set nQK goes back to the multi-witness choice while a
// cross-examination runs.
template <class Fixture>
void choiceSequence(Fixture& f, s32 backState) {
    auto& p = f.player();
    f.scenario().setStatusA22(true);
    ASSERT_TRUE(f.run("S220", "5"));
    for (u32 frame = 0; frame < 9; ++frame) {
        f.step();
        EXPECT_EQ(p.mRoutineNo, 0u) << frame;
    }
    EXPECT_FALSE(f.scenario().isStatusA01());
    f.step(3);
    EXPECT_TRUE(f.scenario().isStatusA01());
    EXPECT_EQ(f.mPanel->mStateNext, 16);
    EXPECT_TRUE(f.step(5)) << "until the choice is made";
    f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = 0x20;
    f.step(2);
    EXPECT_EQ(f.mPanel->mStateNext, backState);
    EXPECT_FALSE(f.step());
    EXPECT_FALSE(f.scenario().isStatusA01());
}

TEST_F(QKTrialCommandTest, TheChoiceSequenceWaitsForTheChoice) { choiceSequence(*this, 7); }
TEST_F(VXTrialCommandTest, TheChoiceSequenceWaitsForTheChoice) { choiceSequence(*this, 1); }

// ---- The investigation sequence of the sub-panel ----

// How the investigation GUI stands when the sub-panel reports the event.
struct InvestigationCase {
    const char* name;
    u32 event;
    s32 selectedPoint;
    u32 mode;
    s32 currentEntry;
    // What follows: the result value, the label asked (-1 none), whether
    // the wait ends, the place record reset in set nQK / set nVX, the end
    // of the investigation, status bit 13.
    s32 result;
    s32 label;
    bool ends;
    bool resetQK;
    bool resetVX;
    bool ended;
    bool status13;
};

constexpr s32 kNone = uInvestigationGUI::NONE;
constexpr InvestigationCase kInvestigationCases[] = {
    {"a move", 0x20000, kNone, 0, kNone, 0, 71, false, true, true, false, false},
    {"a move with a point selected", 0x20000, 4, 0, kNone, 0, 71, false, false, true, false, false},
    {"a selected point", 0x80000, 4, 0, kNone, 1, 72, true, false, false, false, false},
    {"a point without a selection", 0x80000, kNone, 0, kNone, 5, -1, true, false, false, true, false},
    {"an entry of mode 1", 0x80000, 4, 1, 2, 0, -1, true, false, false, false, true},
    {"mode 1 without an entry", 0x80000, 4, 1, kNone, 1, 72, true, false, false, false, false},
};

template <class Fixture>
void investigation(Fixture& f, bool qk) {
    auto& p = f.player();
    auto& s = f.scenario();
    Owned<uInvestigationGUI> gui{kxNew<uInvestigationGUI>()};
    for (const InvestigationCase& c : kInvestigationCases) {
        f.clearRequests();
        f.mPanel->mState = 0;
        f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = 0;
        gui->mSelectedPoint = c.selectedPoint;
        gui->mSelectedLabel = 72;
        gui->mDefaultLabel = 71;
        gui->mPickedSpot = uInvestigationGUI::NONE;
        gui->mMode = c.mode;
        gui->mCurrentEntry = c.currentEntry;
        gui->mConfirmedEntry = kNone;
        gui->mRoutineWaiting = true;
        s.mResetPlace = -1;
        s.mInvestigationEnded = false;
        s.setStatusA12(true);
        s.setStatusA13(false);
        s.setInvestigationResult(9);
        ASSERT_TRUE(f.run("S324")) << c.name;
        EXPECT_TRUE(f.step(4)) << c.name << ": waits for the sub-panel's event";
        EXPECT_EQ(f.mPanel->mState, 22) << c.name;
        EXPECT_FALSE(p.testBit(nScriptBits::REQ_LABEL)) << c.name;
        f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = c.event;
        f.step(3);
        EXPECT_EQ(c.label >= 0 && f.jumped(static_cast<u32>(c.label)), c.label >= 0) << c.name;
        EXPECT_EQ(s.mResetPlace >= 0, qk ? c.resetQK : c.resetVX) << c.name;
        EXPECT_EQ(s.mInvestigationEnded, c.ended) << c.name;
        EXPECT_EQ(s.isStatusA13(), c.status13) << c.name;
        if (c.status13) {
            EXPECT_EQ(gui->mConfirmedEntry, c.currentEntry) << c.name;
            EXPECT_TRUE(f.waits()) << c.name << ": while the GUI's routine waits";
            gui->mRoutineWaiting = false;
            f.step();
        }
        EXPECT_EQ(!f.waits(), c.ends) << c.name;
        EXPECT_EQ(s.getInvestigationResult(), c.result) << c.name;
        if (c.event == 0x20000) {
            EXPECT_EQ(f.mPanel->mState, 0) << c.name;
        } else if (c.label >= 0) {
            EXPECT_FALSE(s.isStatusA12()) << c.name;
            EXPECT_FALSE(gui->hasSelectedPoint()) << c.name << ": the selection is reset";
            EXPECT_TRUE(f.mSystems.mpFade->isFading()) << c.name;
        }
        p.endExtendRoutine();
    }
    // Already in the investigation, the GUI is entered again and the panel stays.
    gui->mDecided = 1;
    f.mPanel->mStateNext = 5;
    ASSERT_TRUE(f.run("S324"));
    f.step();
    EXPECT_EQ(gui->mDecided, 0) << "entered again";
    EXPECT_EQ(f.mPanel->mStateNext, 5);
    p.endExtendRoutine();
}

TEST_F(QKTrialCommandTest, TheInvestigationEndsInAMoveOrAPoint) { investigation(*this, true); }
TEST_F(VXTrialCommandTest, TheInvestigationEndsInAMoveOrAPoint) { investigation(*this, false); }

// Without the investigation GUI the sequence waits and does nothing.
template <class Fixture>
void investigationWithoutGUI(Fixture& f) {
    f.mPanel->mState = 0;
    f.mPanel->mStateNext = 0;
    f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = 0x80000;
    ASSERT_TRUE(f.run("S324"));
    EXPECT_TRUE(f.step(5));
    EXPECT_EQ(f.mPanel->mStateNext, 0);
    EXPECT_EQ(f.player().mRoutineNo, 0u);
    f.player().endExtendRoutine();
}

TEST_F(QKTrialCommandTest, TheInvestigationWaitsWithoutItsGUI) { investigationWithoutGUI(*this); }
TEST_F(VXTrialCommandTest, TheInvestigationWaitsWithoutItsGUI) { investigationWithoutGUI(*this); }

// ---- The present command inside pair reasoning ----

// The chosen item becomes the controller's answer, judged as presented.
template <class Fixture>
void presentInReasoning(Fixture& f, bool qk) {
    Owned<uPairReasoningCtrl> ctrl{kxNew<uPairReasoningCtrl>()};
    Owned<uTogetherCaptionGUI> caption{kxNew<uTogetherCaptionGUI>()};
    f.gui().setGUI(42, caption.get());
    auto& s = f.scenario();
    s.addEvidence(5);
    s.addCast(7);
    struct Case {
        u8 tab;
        s32 iconQK, characterQK;
    } cases[] = {{0, 5, -1}, {1, 7, 7}, {2, 0, -1}};
    for (const Case& c : cases) {
        caption->mHideWithText = 1;
        caption->showFirstForm();
        ctrl->setRno(0, uPairReasoningCtrl::ROUTINE_IDLE);
        f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = 0;
        f.mAutoPlay->mPresentAnswers = 0;
        ASSERT_TRUE(f.run("S493", "12 1")) << int(c.tab);
        EXPECT_EQ(caption->mHideWithText, 0) << int(c.tab);
        f.step(2);
        EXPECT_EQ(f.mPanel->mStateNext, 17);
        EXPECT_EQ(f.mPanel->mCourtOpenList, 1);
        EXPECT_EQ(f.mAutoPlay->mPresentAnswers, qk ? 0u : 1u);
        EXPECT_TRUE(f.step(5)) << "waits for the present";
        EXPECT_FALSE(ctrl->isEvaluating());
        selectInCourtRecord(*f.mRecord, c.tab, 9);
        f.mPanel->mEventFlagQK[0] = f.mPanel->mEventFlagVX[0] = uSubPanelCtrlGUI::EVENT_SELECTED;
        EXPECT_FALSE(f.step()) << int(c.tab);
        EXPECT_FALSE(caption->isShown());
        EXPECT_TRUE(ctrl->isEvaluating()) << "the presented item is judged";
        EXPECT_TRUE(ctrl->mJudgeByPresent);
        // The blood-sample tab has no list to present from.
        EXPECT_EQ(s.getPresentedKind(), c.tab == 2 ? 0 : c.tab);
        EXPECT_EQ(s.getPresentedId(), c.tab == 2 ? 0 : 9);
        const auto* cutIn = f.template open<uObjectionGUI>(1);
        ASSERT_NE(cutIn, nullptr);
        EXPECT_EQ(cutIn->mKind, 3);
        EXPECT_FALSE(cutIn->isHeld()) << "the shout's shown byte is cleared";
    }
    f.gui().setGUI(42, nullptr);
}

TEST_F(QKTrialCommandTest, ThePresentInReasoningShowsTheChosenItem) { presentInReasoning(*this, true); }
TEST_F(VXTrialCommandTest, ThePresentInReasoningShowsTheChosenItem) { presentInReasoning(*this, false); }

TEST_F(VXTrialCommandTest, MovesAreLoggedUnderTheirShownPlace) {
    struct Case {
        u32 place;
        u32 before;
        s32 flagType;
        s32 flagIndex;
        u32 after;
    } cases[] = {{3, 27, 2, 230, 3}, {13, 28, 4, 210, 13}, {20, 20, 5, 193, 29}, {23, 23, 5, 193, 29}, {5, 5, 2, 230, 5}};
    for (const Case& c : cases) {
        mSystems.mpFlag->clearFlag(static_cast<u32>(c.flagType), c.flagIndex);
        EXPECT_EQ(nVX::uScriptPlayer::getMovePlaceLogId(c.place), c.before) << c.place;
        mSystems.mpFlag->setFlag(static_cast<u32>(c.flagType), c.flagIndex);
        EXPECT_EQ(nVX::uScriptPlayer::getMovePlaceLogId(c.place), c.after) << c.place;
    }
}

}  // namespace

// ---- The testimony caption ----

// Command 194 with argument 1 at place 5, which chooses no sequence, shows
// the caption and files its guide but keeps the off sequence; 0 hides it
// again with kind 0.
template <class Scene, class Fixture>
void captionCommand(Fixture& f) {
    Owned<Scene> scene(kxNew<Scene>());
    scene->mPlaceNo = 5;
    f.scenario().setScene(scene.get());
    // The fixture's manager, which the cut-in's layout came from.
    sResource* manager = sResource::getInstance();
    ASSERT_NE(manager, nullptr);
    InMemoryResources resources;
    ASSERT_NE(resources.loadMapped(*manager, &rGUI::DTI, uTestimonyGUI::LAYOUT,
                                   nGuiLayoutFixture::build(nSampleData::courtCaptionLayout()).bytes),
              nullptr);
    {
        Owned<uTestimonyGUI> caption(kxNew<uTestimonyGUI>());
        caption->init();
        ASSERT_NE(caption->mpCaption, nullptr);
        f.gui().setGUI(3, caption.get());
        EXPECT_FALSE(f.run("S194", "1"));
        EXPECT_TRUE(caption->isShown());
        EXPECT_EQ(caption->mpCaption->getSequenceId(), uTestimonyGUI::SEQUENCE_OFF);
        EXPECT_EQ(f.gui().getButtonGuideCount(), 1u);
        caption->setCaption(uTestimonyGUI::KIND_SECOND, 1);
        EXPECT_FALSE(f.run("S194", "0"));
        EXPECT_FALSE(caption->isShown());
        EXPECT_EQ(caption->mKind, uTestimonyGUI::KIND_TESTIMONY);
        f.gui().setGUI(3, nullptr);
    }
    f.scenario().setScene(nullptr);
    resources.releaseAll(*manager);
}
TEST_F(QKTrialCommandTest, Command194ShowsTheCaptionWithItsGuide) { captionCommand<nQK::uScene>(*this); }
TEST_F(VXTrialCommandTest, Command194ShowsTheCaptionWithItsGuide) { captionCommand<nVX::uScene>(*this); }

// ---- The cross-examination balloons ----

// 575 opens the set's balloon on the left (569, set QK, on the right), 577
// waits while it appears and 576 starts its close.
template <class Fixture>
void balloonCommands(Fixture& f, bool qk) {
    sResource* manager = sResource::getInstance();
    ASSERT_NE(manager, nullptr);
    InMemoryResources resources;
    ASSERT_NE(resources.loadMapped(*manager, &rGUI::DTI, uExamBalloonGUIImpl::LAYOUT,
                                   nGuiLayoutFixture::build(nSampleData::examBalloonLayout()).bytes),
              nullptr);
    auto* balloons = static_cast<uExamBalloonGUI*>(f.gui().getGUI(48));
    ASSERT_NE(balloons, nullptr);
    ASSERT_TRUE(balloons->isKindOf(&uExamBalloonGUI::DTI));
    balloons->init();
    uExamBalloonGUIImpl& first = *balloons->getBalloon(0);
    const auto idOf = [qk](const uExamBalloonGUIImpl& b) { return qk ? b.mChrIdQK : b.mChrIdVX; };
    EXPECT_FALSE(f.run("S575", "12"));
    EXPECT_EQ(idOf(first), 12);
    EXPECT_TRUE(first.mIsLeft);
    EXPECT_EQ(first.getRoutine(), uExamBalloonGUIImpl::ROUTINE_WAIT_FLASH);
    EXPECT_TRUE(f.run("S577")) << "waits while the balloon appears";
    sAppEffect::getInstance()->getFlashEffect(0)->stop();
    for (u32 frame = 0; frame < 30 && f.waits(); ++frame) {
        balloons->update();
        f.player().runExtendRoutine();
    }
    EXPECT_FALSE(f.waits());
    EXPECT_EQ(first.getRoutine(), uExamBalloonGUIImpl::ROUTINE_HOLD);
    EXPECT_FALSE(f.run("S576", "12"));
    EXPECT_EQ(first.getRoutine(), uExamBalloonGUIImpl::ROUTINE_CLOSE);
    if (qk) {
        EXPECT_FALSE(f.run("S569", "13"));
        EXPECT_EQ(balloons->getBalloon(1)->mChrIdQK, 13);
        EXPECT_FALSE(balloons->getBalloon(1)->mIsLeft);
    }
    f.gui().close(48);
    f.mSystems.step(2);
    resources.releaseAll(*manager);
}
TEST_F(QKTrialCommandTest, TheBalloonCommandsOpenWaitAndClose) { balloonCommands(*this, true); }
TEST_F(VXTrialCommandTest, TheBalloonCommandsOpenWaitAndClose) { balloonCommands(*this, false); }

// ---- The trial start ----

// Commands 195 and 205 play the start index of the courtroom (195: 0 at
// place 1, 2 at the other courtroom; 205: 1 and 3), place 23 being a
// courtroom in set QK only; any other place plays nothing, yet the
// controller state is set all the same.
template <class Scene, class Fixture>
void trialStartCommands(Fixture& f, bool qk) {
    sResource* manager = sResource::getInstance();
    ASSERT_NE(manager, nullptr);
    InMemoryResources resources;
    ASSERT_NE(resources.loadMapped(*manager, &rGUI::DTI, uStartProductionGUI::LAYOUT,
                                   nGuiLayoutFixture::build(nSampleData::startProductionLayout()).bytes),
              nullptr);
    Owned<Scene> scene(kxNew<Scene>());
    f.scenario().setScene(scene.get());
    const struct {
        const char* code;
        s32 place;
        u32 sequence;
        s32 state;
    } cases[] = {
        {"S195", 1, 1000000, 31}, {"S195", 7, 1000003, 31}, {"S195", 23, qk ? 1000003u : 10012u, 31},
        {"S195", 5, 10012, 31},   {"S205", 1, 1000001, 32}, {"S205", 7, 1000002, 32},
        {"S205", 5, 10012, 32},
    };
    for (const auto& c : cases) {
        scene->mPlaceNo = c.place;
        Owned<uStartProductionGUI> start(kxNew<uStartProductionGUI>());
        start->init();
        ASSERT_NE(start->mpStart, nullptr);
        f.gui().setGUI(43, start.get());
        f.mPanel->mState = f.mPanel->mStateNext = 1;
        EXPECT_TRUE(f.run(c.code, "")) << c.code << " " << c.place;
        f.endSubPanelChange();
        EXPECT_EQ(start->mpStart->getSequenceId(), c.sequence) << c.code << " " << c.place;
        EXPECT_EQ(start->isPlaying(), c.sequence != 10012) << c.code << " " << c.place;
        EXPECT_EQ(f.mPanel->mState, c.state) << c.code << " " << c.place;
        f.player().endExtendRoutine();
        f.gui().setGUI(43, nullptr);
    }
    f.scenario().setScene(nullptr);
    resources.releaseAll(*manager);
}
TEST_F(QKTrialCommandTest, TheTrialStartPlaysByCourtroomAndAlwaysSetsItsState) { trialStartCommands<nQK::uScene>(*this, true); }
TEST_F(VXTrialCommandTest, TheTrialStartPlaysByCourtroomAndAlwaysSetsItsState) { trialStartCommands<nVX::uScene>(*this, false); }

// ---- The verdicts ----

// Command 201 starts the not-guilty demo of its type (set VX: the first
// argument; set QK: the scenario number) and waits while it is busy: the
// demo, then the 80-frame fade (black only for set VX type 3), then the
// end. The command opens the GUI, whose set-up runs after the start. Command
// 199 starts the guilty demo and does not wait.
template <class Fixture>
void verdictCommands(Fixture& f, bool qk) {
    f.scenario().mScenarioNo = 3;
    EXPECT_TRUE(f.run("S201", "3"));
    auto* demo = f.template peekGUI<uNotGuiltyDemoGUI>(12);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->mType, 3) << "the argument in set VX, the scenario in set QK";
    f.mSystems.step();
    EXPECT_EQ(demo->mType, 3) << "the set-up after the start keeps the type";
    EXPECT_EQ(f.mPanel->mState, 0);
    u32 frames = 0;
    while (f.waits() && frames < 300) {
        f.mSystems.step();
        f.step();
        ++frames;
    }
    EXPECT_FALSE(f.waits());
    EXPECT_GE(frames, 80u) << "the fade holds the wait";
    const u8 level = qk ? 255 : 0;
    EXPECT_EQ(f.mSystems.master()->mColor.r, level);
    EXPECT_FALSE(f.run("S199", ""));
    auto* guilty = f.template peekGUI<uGuiltyDemoGUI>(10);
    ASSERT_NE(guilty, nullptr);
    EXPECT_TRUE(guilty->isBusy());
}
TEST_F(QKTrialCommandTest, TheNotGuiltyVerdictWaitsForItsDemoAndItsFadeToWhite) { verdictCommands(*this, true); }
TEST_F(VXTrialCommandTest, TheNotGuiltyVerdictOfType3WaitsForItsDemoAndItsFadeToBlack) { verdictCommands(*this, false); }
