// Auto-play: the primitives and page pacing, the four guards row by row,
// the toggle and the kind test that picks the mode and its stop guard, the
// auto-clear flags of both sets, the frame's steps (stuck timeout, scene
// change, the collection level, the QK scene that hands input back), the
// options screen's writes and the pad's two questions.
#include "game/app/sAutoPlay.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "core/object/KxDefineClass.h"
#include "game/app/SaveBlocks.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/front/uAutoPlayIconGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/gui/pairreasoning/PairReasoningGUIs.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/table/sAppTable.h"
#include "game/support/MenuTestSupport.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/uAppUnit.h"

// The scene unit of the scenario, whose state byte the guards read.
class uAutoPlaySceneProbe : public uAppUnit {
    KX_DECLARE_CLASS(uAutoPlaySceneProbe)
};
KX_DEFINE_CLASS(uAutoPlaySceneProbe, uAppUnit, 0);

namespace {

using nMenuTest::MenuSystems;
using nMenuTest::Owned;

constexpr u32 kSubPanel = 33, kCourtRecord = 34, kMovie = 6, kGameOver = 39, kSaveLoad = 54, kIcon = 68;

class AutoPlayTest : public ::testing::Test {
public:
    AutoPlayTest() {
        mSystems.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mScene = kxNew<uAutoPlaySceneProbe>();
        EXPECT_TRUE(mSystems.mpUnit->addUnit(15, mScene, nullptr));
        manager().setScene(mScene);
        for (u32 id : {kSubPanel, kCourtRecord, kGameOver, kMovie, kSaveLoad}) EXPECT_NE(gui().getGUI(id), nullptr);
        mSystems.step();
        makeReady();
    }
    ~AutoPlayTest() override {
        manager().setScene(nullptr);
        gui().closeAll();
        mSystems.step(2);
    }

    sAppGUI& gui() { return *mSystems.mpGUI; }
    sScenario& manager() { return *mSystems.mpScenario; }
    sAutoPlay& autoPlay() { return *mSystems.mpAutoPlay; }
    sOption& option() { return *mSystems.mpOption; }
    template <class T>
    T* at(u32 id) {
        cUnit* unit = gui().peekGUI(id);
        return kxCast<T>(unit);
    }
    uSubPanelCtrlGUI& panel() { return *at<uSubPanelCtrlGUI>(kSubPanel); }

    // A scenario past its first scene with every screen idle: every guard passes.
    void makeReady() {
        manager().mScenarioNo = 1;
        manager().mChapterNo = 1;
        manager().mSceneNo = 2;
        manager().mStatusEx = 0;
        // Status-A bit 1 lets the menu open, so the options may open now.
        manager().mStatus = 1u << 1;
        mScene->mRno = 0;
        uSubPanelCtrlGUI& p = panel();
        p.mState = p.mStateNext = 0;
        p.mStateProc = uSubPanelCtrlGUI::PROC_RUN;
        p.mDecided = 0;
        p.getTopicGUI()->mRoutineNo = 0;
        p.getButtonGUI()->getButton(uSubPanelCtrlGUI::SAVE_BUTTON)->mProc = cSubPanelButton::PROC_IDLE;
        for (u32 id : {kCourtRecord, kMovie, kSaveLoad}) gui().peekGUI(id)->mRno = 0;
        gui().peekGUI(kGameOver)->mRno = uGameOverGUI::IDLE;
        gui().mGameOver = false;
        option().mOptionOpen = false;
        autoPlay().mPlayerInput = false;
        for (s32 index : {37, 39}) mSystems.mpFlag->clearFlag(0, index);
        mSystems.mpFlag->clearFlag(1, 73);
    }
    std::array<bool, 4> guards() {
        return {autoPlay().canStartAutoPlay(), autoPlay().canStopAutoPlay(), autoPlay().tryStartAutoClear(),
                autoPlay().canStopAutoClear()};
    }
    // One frame of auto-play of `seconds` (the main system is absent: 1/30 s).
    void run(f32 seconds) {
        for (f32 t = 0.0f; t < seconds; t += sAutoPlay::frameTime()) autoPlay().update();
    }

    MenuSystems mSystems;
    uAutoPlaySceneProbe* mScene = nullptr;
};

TEST_F(AutoPlayTest, FieldsStartAtTheirValuesAndTheFirstInstanceIsTheSingleton) {
    sAutoPlay& a = autoPlay();
    EXPECT_EQ(sAutoPlay::getInstance(), &a);
    Owned<sAutoPlay> second(kxNew<sAutoPlay>());
    EXPECT_EQ(sAutoPlay::getInstance(), &a);
    EXPECT_FLOAT_EQ(second->mPageAdvanceDelays[0], 0.5f);
    EXPECT_FLOAT_EQ(second->mPageAdvanceDelays[5], 3.0f);
    EXPECT_FLOAT_EQ(second->mHoldTime, 0.3f);
    EXPECT_FLOAT_EQ(second->mStepWait, 1.0f);
    EXPECT_FLOAT_EQ(second->mStuckTimeout, 90.0f);
    EXPECT_FLOAT_EQ(second->mPointerStepUp, 12.0f);
    EXPECT_FLOAT_EQ(second->mPointerStepDown, 11.0f);
    EXPECT_EQ(second->mDialCountJpn, 6);
    EXPECT_EQ(second->mDialCount, 7);
    EXPECT_EQ(second->mEvidenceRow, 255);
    EXPECT_FALSE(second->mActive);
    EXPECT_FLOAT_EQ(second->mPageAdvanceDelay, 0.0f);
}

TEST_F(AutoPlayTest, EveryGuardRowRefusesExactlyItsGuards) {
    using Guards = std::array<bool, 4>;  // start play, stop play, start clear, stop clear
    constexpr Guards ALL{false, false, false, false};
    constexpr Guards COVERED{true, false, false, false};
    struct Row {
        const char* name;
        std::function<void(AutoPlayTest&)> apply;
        Guards expected;
    };
    const Row rows[] = {
        {"sub-panel not open", [](AutoPlayTest& t) { t.gui().setGUI(kSubPanel, nullptr); }, ALL},
        {"no court record", [](AutoPlayTest& t) { t.gui().setGUI(kCourtRecord, nullptr); }, {true, true, false, true}},
        {"options may not open, state 0", [](AutoPlayTest& t) { t.mSystems.mpFlag->setFlag(0, 39); },
         {false, true, true, true}},
        {"options may not open, state 2",
         [](AutoPlayTest& t) {
             t.mSystems.mpFlag->setFlag(0, 39);
             t.panel().mState = 2;
         },
         {true, true, true, true}},
        {"state 4", [](AutoPlayTest& t) { t.panel().mState = 4; }, {false, false, true, true}},
        {"state 5", [](AutoPlayTest& t) { t.panel().mState = 5; }, {true, false, true, true}},
        {"state 20", [](AutoPlayTest& t) { t.panel().mState = 20; }, {false, false, true, true}},
        {"state 20, topic routine 6",
         [](AutoPlayTest& t) {
             t.panel().mState = 20;
             t.panel().getTopicGUI()->mRoutineNo = 6;
         },
         {false, false, false, true}},
        {"movie running", [](AutoPlayTest& t) { t.gui().peekGUI(kMovie)->mRno = 1; }, COVERED},
        {"status-B bit 11", [](AutoPlayTest& t) { t.manager().mStatusEx = 1u << 11; }, COVERED},
        {"status-B bit 12 (QK)", [](AutoPlayTest& t) { t.manager().mStatusEx = 1u << 12; }, COVERED},
        {"scene state 3", [](AutoPlayTest& t) { t.mScene->mRno = 3; }, COVERED},
        {"scene state 4", [](AutoPlayTest& t) { t.mScene->mRno = 4; }, COVERED},
        {"no scene", [](AutoPlayTest& t) { t.manager().setScene(nullptr); }, COVERED},
        {"player input", [](AutoPlayTest& t) { t.autoPlay().mPlayerInput = true; }, {true, true, false, true}},
        {"state 24", [](AutoPlayTest& t) { t.panel().mState = 24; }, {true, true, false, false}},
        {"state 14, QK flag (1, 73) clear", [](AutoPlayTest& t) { t.panel().mState = 14; }, {true, false, false, false}},
        {"state 14, QK flag (1, 73) set",
         [](AutoPlayTest& t) {
             t.panel().mState = 14;
             t.mSystems.mpFlag->setFlag(1, 73);
         },
         {true, false, true, true}},
        {"state 11 before 14",
         [](AutoPlayTest& t) {
             t.panel().mState = 11;
             t.panel().mStateNext = 14;
         },
         {true, false, false, false}},
        {"state 21, court record in 8",
         [](AutoPlayTest& t) {
             t.panel().mState = 21;
             t.gui().peekGUI(kCourtRecord)->mRno = 8;
         },
         {true, false, false, false}},
        {"flag (0, 37)", [](AutoPlayTest& t) { t.mSystems.mpFlag->setFlag(0, 37); }, ALL},
        {"chapter 0, scene 0",
         [](AutoPlayTest& t) {
             t.manager().mChapterNo = 0;
             t.manager().mSceneNo = 0;
         },
         ALL},
        {"chapter 0 alone", [](AutoPlayTest& t) { t.manager().mChapterNo = 0; }, {true, true, true, true}},
        {"state 26", [](AutoPlayTest& t) { t.panel().mState = 26; }, {true, false, false, true}},
        {"sub-panel deciding", [](AutoPlayTest& t) { t.panel().mDecided = 1; }, {true, true, false, true}},
        {"sub-panel entering", [](AutoPlayTest& t) { t.panel().mStateProc = uSubPanelCtrlGUI::PROC_ENTER; },
         {true, true, false, true}},
        {"game-over menu taking input", [](AutoPlayTest& t) { t.gui().peekGUI(kGameOver)->mRno = 0; }, ALL},
        {"game-over flag", [](AutoPlayTest& t) { t.gui().mGameOver = true; }, COVERED},
        {"save/load screen busy", [](AutoPlayTest& t) { t.gui().peekGUI(kSaveLoad)->mRno = 1; }, COVERED},
    };
    makeReady();
    ASSERT_EQ(guards(), (Guards{true, true, true, true}));
    for (const Row& row : rows) {
        row.apply(*this);
        EXPECT_EQ(guards(), row.expected) << row.name;
        for (u32 id : {kSubPanel, kCourtRecord}) gui().getGUI(id);
        manager().setScene(mScene);
        mSystems.step();
        makeReady();
    }
}

TEST_F(AutoPlayTest, ThePairReasoningControllerRefusesWhileItsPanelIsBusyOrUp) {
    uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    ASSERT_EQ(uPairReasoningCtrl::getInstance(), pair);
    EXPECT_EQ(guards(), (std::array<bool, 4>{true, true, true, true})) << "an idle controller refuses nothing";
    uPairReasoningTopicGUI* topic = pair->getTopicGUI();
    ASSERT_NE(topic, nullptr);
    topic->start(0, 1);
    EXPECT_EQ(guards(), (std::array<bool, 4>{false, false, false, false}));
    topic->hide();
    topic->mRoutine = nullptr;
    for (u32 routine : {uPairReasoningCtrl::ROUTINE_JUDGING, uPairReasoningCtrl::ROUTINE_RESULT}) {
        pair->mRno = routine;
        EXPECT_EQ(guards(), (std::array<bool, 4>{true, false, false, false})) << routine;
    }
    pair->mRno = 0;
    // Shown after kind 2 with its title in: up, though the script goes on.
    topic->setShown(true);
    topic->mTopicKind = 2;
    topic->mTopicType = 1;
    ASSERT_FALSE(topic->isBusy());
    EXPECT_EQ(guards(), (std::array<bool, 4>{true, false, false, false}));
    pair->requestDelete();  // the unit line it is filed on frees it
}

TEST_F(AutoPlayTest, TheDetectiveMenuRefusesAutoClearWhileItMoves) {
    auto* menu = kxNew<uSubPanelDetectiveTopGUI>();
    ASSERT_TRUE(mSystems.mpUnit->addUnit(15, menu, nullptr));
    panel().mUnitRef[uSubPanelCtrlGUI::UNIT_DETECTIVE_TOP].set(menu);
    menu->setShown(true);
    using Guards = std::array<bool, 4>;
    EXPECT_EQ(guards(), (Guards{true, true, true, true})) << "at rest";
    menu->mPanels[2].mSequence = 2;
    menu->mPanels[2].mFinished = false;
    EXPECT_EQ(guards(), (Guards{true, true, false, false})) << "animating";
    menu->setShown(false);
    EXPECT_EQ(guards(), (Guards{true, true, true, true})) << "a hidden menu does not animate";
    menu->setShown(true);
    menu->mPanels[2].mSequence = 3;
    menu->mPanels[2].mFinished = true;
    EXPECT_EQ(guards(), (Guards{true, true, true, true})) << "a changing panel outside state 19";
    panel().mState = 19;
    EXPECT_EQ(guards(), (Guards{false, false, false, false})) << "a changing panel in state 19";
    panel().mUnitRef[uSubPanelCtrlGUI::UNIT_DETECTIVE_TOP].set(nullptr);
    menu->requestDelete();
}

TEST_F(AutoPlayTest, AGuardThatMeetsAnAbsentGUIRefusesInsteadOfFailing) {
    gui().setGUI(kSubPanel, nullptr);
    gui().setGUI(kCourtRecord, nullptr);
    EXPECT_EQ(guards(), (std::array<bool, 4>{false, false, false, false}));
    // The game-over menu and the movie GUI are opened when absent, idle.
    gui().getGUI(kSubPanel);
    gui().getGUI(kCourtRecord);
    mSystems.step();
    makeReady();
    gui().setGUI(kGameOver, nullptr);
    gui().setGUI(kMovie, nullptr);
    EXPECT_EQ(guards(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_NE(at<uGameOverGUI>(kGameOver), nullptr);
}

TEST_F(AutoPlayTest, TheToggleStartsTheChosenModeAndStopsItThroughItsOwnGuard) {
    option().mAssist = 1;
    autoPlay().toggle();
    EXPECT_TRUE(autoPlay().mActive);
    EXPECT_EQ(option().mAutoMode, 1);
    EXPECT_FALSE(autoPlay().mAutoClear) << "auto play keeps no auto-clear flag";
    // State 24 refuses only the auto-clear stop: auto play still stops.
    panel().mState = 24;
    mSystems.reader().pressButton(3, 5.0f);
    autoPlay().mWait = -1.0f;
    autoPlay().toggle();
    EXPECT_FALSE(autoPlay().mActive);
    EXPECT_EQ(option().mAutoMode, 0);
    EXPECT_EQ(mSystems.reader().mPendingForceOn, 0u) << "stopping cancels the forced presses";
    EXPECT_FLOAT_EQ(autoPlay().mWait, autoPlay().mStepWait) << "and runs the stop reset";

    panel().mState = 0;
    option().mAssist = 0;
    autoPlay().toggle();
    EXPECT_TRUE(autoPlay().mActive);
    EXPECT_EQ(option().mAutoMode, 2);
    EXPECT_TRUE(autoPlay().mAutoClear);
    EXPECT_TRUE(mSystems.mpFlag->getFlag(2, 255)) << "QK scenario 1's auto-clear flag";
    // The same state now refuses the stop of auto clear.
    panel().mState = 24;
    autoPlay().toggle();
    EXPECT_TRUE(autoPlay().mActive);
    panel().mState = 0;
    autoPlay().toggle();
    EXPECT_FALSE(autoPlay().mActive);
    EXPECT_TRUE(autoPlay().mAutoClear) << "mAutoClear keeps its value";
    EXPECT_TRUE(autoPlay().isAutoCleared(1)) << "the scenario stays marked after auto-play stops";
}

TEST_F(AutoPlayTest, AnAutoClearStartAllowedWhileAutoPlayRunsLoadsThePlacesNeeds) {
    Owned<nQK::sAppTable> tables{kxNew<nQK::sAppTable>()};
    tables->mDETECTIVE_NECESSARY_ACTION = kxNew<nQK::APP_TABLE_DETECTIVE_NECESSARY_ACTION>();
    auto& row = tables->mDETECTIVE_NECESSARY_ACTION->list[0];
    row.scenarioNo = 1;
    row.chapterNo = 1;
    row.sceneNo = 2;
    row.bgId = 4;
    row.isTalkNeeded = 3;
    manager().mPlaceId = 4;
    autoPlay().mpTables = tables.get();
    EXPECT_TRUE(autoPlay().tryStartAutoClear());
    EXPECT_EQ(autoPlay().mTalkNeed, 0) << "switched off, nothing is loaded";
    autoPlay().mActive = true;
    EXPECT_TRUE(autoPlay().tryStartAutoClear());
    EXPECT_EQ(autoPlay().mTalkNeed, 3);
    EXPECT_EQ(autoPlay().mLastPlace, 4u);
    panel().mState = 26;
    autoPlay().mTalkNeed = 0;
    EXPECT_FALSE(autoPlay().tryStartAutoClear());
    EXPECT_EQ(autoPlay().mTalkNeed, 0) << "a refused start loads nothing";
    autoPlay().mActive = false;
    autoPlay().mpTables = nullptr;
}

TEST_F(AutoPlayTest, TheToggleShowsAndClosesTheIcon) {
    ASSERT_NE(gui().getGUI(kIcon), nullptr);
    mSystems.step();
    auto* icon = at<uAutoPlayIconGUI>(kIcon);
    ASSERT_NE(icon, nullptr);
    option().mAssist = 1;
    autoPlay().toggle();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::APPEARING);
    autoPlay().toggle();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::DISAPPEARING);
}

TEST_F(AutoPlayTest, InVXScenarioSixButtonEightAlwaysStartsAutoPlay) {
    option().mAssist = 0;
    manager().mScenarioNo = 6;
    EXPECT_FALSE(sAutoPlay::choosesAutoPlay()) << "the QK set knows no such exception";
    Owned<nVX::sScenario> vx(kxNew<nVX::sScenario>());
    mSystems.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    vx->setScene(mScene);
    vx->mScenarioNo = 6;
    vx->mChapterNo = 1;
    panel().mState = 2;  // the options may open or not
    EXPECT_TRUE(sAutoPlay::choosesAutoPlay());
    autoPlay().toggle();
    EXPECT_TRUE(autoPlay().mActive);
    EXPECT_EQ(option().mAutoMode, 1);
    vx->setScene(nullptr);
}

TEST_F(AutoPlayTest, AutoClearFlagsFollowTheSetAndScenario) {
    struct Case {
        s32 set;
        u32 scenario;
        u32 type;
        s32 index;
    };
    const Case cases[] = {{1, 0, 1, 118}, {1, 1, 2, 240}, {1, 2, 3, 120}, {1, 3, 4, 220}, {1, 4, 5, 308},
                          {2, 0, 1, 79},  {2, 1, 2, 255}, {2, 2, 3, 255}, {2, 3, 4, 125}, {2, 4, 5, 210}};
    for (const Case& c : cases) {
        mSystems.mpLauncher->changeEpisodeSet(c.set);
        manager().mScenarioNo = c.scenario;
        autoPlay().setAutoClear(true);
        EXPECT_TRUE(mSystems.mpFlag->getFlag(c.type, c.index)) << c.set << " " << c.scenario;
        EXPECT_TRUE(autoPlay().isAutoCleared(c.scenario));
        autoPlay().setAutoClear(false);
        EXPECT_FALSE(mSystems.mpFlag->getFlag(c.type, c.index)) << c.set << " " << c.scenario;
        EXPECT_FALSE(autoPlay().isAutoCleared(c.scenario));
    }
    // Scenario 7 has no flag: only mAutoClear is kept, and answers for 5 and up.
    manager().mScenarioNo = 7;
    autoPlay().setAutoClear(true);
    EXPECT_TRUE(autoPlay().mAutoClear);
    EXPECT_TRUE(autoPlay().isAutoCleared(5));
    EXPECT_FALSE(autoPlay().isAutoCleared(0));
}

TEST_F(AutoPlayTest, WithADelayOfTwoSecondsAPageClosesAfterAboutOneSecond) {
    autoPlay().mActive = true;
    autoPlay().mPageAdvanceDelay = 2.0f;
    autoPlay().mPageTimer = autoPlay().mPageAdvanceDelay;
    f32 elapsed = 0.0f;
    bool pressed = false;
    for (u32 frame = 0; frame < 200 && !pressed; ++frame) {
        autoPlay().update();
        pressed = autoPlay().pressButtonWhenReady(0);
        elapsed += sAutoPlay::frameTime();
    }
    ASSERT_TRUE(pressed);
    EXPECT_NEAR(elapsed, 1.0f, 0.1f);
    EXPECT_NE(mSystems.reader().mPendingForceOn, 0u) << "button 0 is pressed by program";
    // Without a page end asking, the timer falls once a frame and stops at -1.
    autoPlay().mPageTimer = 0.5f;
    run(5.0f);
    EXPECT_FLOAT_EQ(autoPlay().mPageTimer, -1.0f);
}

TEST_F(AutoPlayTest, PressingAndWaitingPrimitives) {
    autoPlay().mWait = 0.0f;
    autoPlay().pressButton(2, false);
    EXPECT_FLOAT_EQ(autoPlay().mWait, 0.0f);
    EXPECT_FLOAT_EQ(mSystems.reader().mForceTimer, autoPlay().mHoldTime);
    autoPlay().pressButton(2, true);
    EXPECT_FLOAT_EQ(autoPlay().mWait, autoPlay().mStepWait);
    for (int i = 0; i < 100; ++i) autoPlay().countDownWait();
    EXPECT_FLOAT_EQ(autoPlay().mWait, -1.0f);

    autoPlay().mTargetReady = autoPlay().mInvestNeed = autoPlay().mEvidenceId = 3;
    autoPlay().mTargetX = 5.0f;
    autoPlay().mEvidenceRow = 2;
    autoPlay().resetScene();
    EXPECT_EQ(autoPlay().mTargetReady, 0);
    EXPECT_EQ(autoPlay().mInvestNeed, 0);
    EXPECT_EQ(autoPlay().mEvidenceId, 0);
    EXPECT_FLOAT_EQ(autoPlay().mTargetX, 0.0f);
    EXPECT_EQ(autoPlay().mEvidenceRow, autoPlay().mNoEvidenceRow);
    EXPECT_FLOAT_EQ(autoPlay().mWait, autoPlay().mStepWait);
}

TEST_F(AutoPlayTest, NinetySecondsInSubPanelState14Or24SwitchAutoClearOff) {
    for (s32 state : {14, 24}) {
        option().mAssist = 0;
        autoPlay().toggle();
        ASSERT_TRUE(autoPlay().mActive) << state;
        run(1.0f);
        EXPECT_FLOAT_EQ(autoPlay().mStuckTimer, autoPlay().mStuckTimeout);
        panel().mState = state;
        run(89.0f);
        EXPECT_TRUE(autoPlay().mActive) << state;
        run(1.5f);
        EXPECT_FALSE(autoPlay().mActive) << state;
        EXPECT_EQ(option().mAutoMode, 0);
        panel().mState = 0;
    }
    // Auto play (mode 1) has no such limit.
    option().mAssist = 1;
    autoPlay().toggle();
    panel().mState = 24;
    run(100.0f);
    EXPECT_TRUE(autoPlay().mActive);
}

TEST_F(AutoPlayTest, TheCollectionLevelSwitchesAutoPlayOffAndForgetsTheLastScene) {
    autoPlay().mActive = true;
    autoPlay().mAutoClear = true;
    autoPlay().update();
    EXPECT_EQ(autoPlay().mLastScene, 2u);
    mSystems.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    autoPlay().mPageTimer = 0.5f;
    autoPlay().update();
    EXPECT_FALSE(autoPlay().mActive);
    EXPECT_FALSE(autoPlay().mAutoClear);
    EXPECT_EQ(autoPlay().mLastScene, 255u);
    EXPECT_LT(autoPlay().mPageTimer, 0.5f) << "the page timer still falls";
}

TEST_F(AutoPlayTest, ASceneChangeResetsTheSceneStateOnceAndTheQKSetWaitsAtZero) {
    autoPlay().update();
    autoPlay().mInvestNeed = 21;
    autoPlay().mSceneChanged = 0;
    autoPlay().update();
    EXPECT_EQ(autoPlay().mInvestNeed, 21) << "same scene";
    manager().mSceneNo = 3;
    autoPlay().update();
    EXPECT_EQ(autoPlay().mInvestNeed, 0);
    EXPECT_EQ(autoPlay().mLastScene, 3u);
    EXPECT_EQ(autoPlay().mSceneChanged, 1);
    manager().mScenarioNo = manager().mChapterNo = manager().mSceneNo = 0;
    autoPlay().mInvestNeed = 21;
    autoPlay().update();
    EXPECT_EQ(autoPlay().mInvestNeed, 21) << "QK: nothing while every number is 0";
    EXPECT_EQ(autoPlay().mLastScene, 3u);
}

TEST_F(AutoPlayTest, WhileRunningTheTextSkipBitAndTheAutoClearFlagAreKept) {
    auto& qk = static_cast<nQK::sScenario&>(manager());
    qk.setup();
    nQK::uScriptPlayer* player = qk.getScriptPlayer(0);
    ASSERT_NE(player, nullptr);
    // The running bit and the text-skip bit (bit 4) of the state word.
    player->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING | 0x10u;
    qk.mScenarioNo = 1;
    option().mAssist = 0;
    autoPlay().mActive = true;
    autoPlay().mAutoClear = true;
    mSystems.mpFlag->clearFlag(2, 255);
    autoPlay().update();
    EXPECT_EQ(player->mFlag[0], nQK::uScriptPlayer::STATE_RUNNING) << "only the text-skip bit is cleared";
    EXPECT_TRUE(mSystems.mpFlag->getFlag(2, 255)) << "kept set every frame in auto clear";
    qk.release();
}

TEST_F(AutoPlayTest, TheQKSceneThatHandsInputBackDropsTheModeButKeepsRunning) {
    autoPlay().mActive = true;
    option().mAutoMode = 2;
    manager().mScenarioNo = 4;
    manager().mChapterNo = 500;
    manager().mSceneNo = 80;
    autoPlay().update();
    EXPECT_EQ(option().mAutoMode, 2) << "only while status-B bit 11 is set";
    manager().mStatusEx = 1u << 11;
    mSystems.reader().pressButton(0, 5.0f);
    autoPlay().update();
    EXPECT_EQ(option().mAutoMode, 0);
    EXPECT_TRUE(autoPlay().mActive);
    EXPECT_EQ(mSystems.reader().mPendingForceOn, 0u);
}

TEST_F(AutoPlayTest, TheOptionsScreenAppliesThePageTimeAndSwitchesARunningMode) {
    option().mPageTimeSetting = 3;
    auto* options = static_cast<uVaskOptionGUI*>(gui().getVaskOptionGUI());
    ASSERT_NE(options, nullptr);
    mSystems.step();
    EXPECT_FLOAT_EQ(autoPlay().mPageAdvanceDelay, 2.0f) << "the set-up applies the stored page time";
    for (u32 value = 0; value < sAutoPlay::PAGE_DELAY_NUM; ++value) {
        uVaskOptionGUI::setPageTime(value);
        EXPECT_FLOAT_EQ(autoPlay().mPageAdvanceDelay, autoPlay().mPageAdvanceDelays[value]);
        EXPECT_EQ(option().mPageTimeSetting, value);
    }
    uVaskOptionGUI::setPageTime(6);
    EXPECT_EQ(option().mPageTimeSetting, 5) << "a value past the table changes nothing";

    uVaskOptionGUI::setAutoPlayKind(0);
    EXPECT_EQ(option().mAutoMode, 0) << "auto-play off: only the kind changes";
    option().mAssist = 1;
    autoPlay().toggle();
    ASSERT_EQ(option().mAutoMode, 1);
    uVaskOptionGUI::setAutoPlayKind(0);
    EXPECT_EQ(option().mAutoMode, 2);
    uVaskOptionGUI::setAutoPlayKind(1);
    EXPECT_EQ(option().mAutoMode, 1);

    // Closing with auto clear running marks the scenario.
    uVaskOptionGUI::setAutoPlayKind(0);
    mSystems.mpFlag->clearFlag(2, 255);
    options->setRoutine(uVaskOptionGUI::QUIT, 20);
    mSystems.step();
    EXPECT_EQ(options->getRoutine(), uVaskOptionGUI::FINISHED);
    EXPECT_TRUE(mSystems.mpFlag->getFlag(2, 255));
}

TEST_F(AutoPlayTest, ThePadRefusesThePlayerOnlyUnderAutoClearAndHidesKeysOfKindZero) {
    option().mAssist = 0;
    autoPlay().toggle();
    ASSERT_EQ(option().mAutoMode, 2);
    // The save and load screen opens the dialog with its set-up: the guard
    // wants both.
    gui().close(kSaveLoad);
    mSystems.step();
    ASSERT_NE(gui().getGUI(20), nullptr);
    EXPECT_FALSE(autoPlay().refusesPlayerInput(0)) << "without the save and load screen";
    ASSERT_NE(gui().getGUI(kSaveLoad), nullptr);
    mSystems.step();
    gui().peekGUI(kSaveLoad)->mRno = 0;
    EXPECT_TRUE(autoPlay().refusesPlayerInput(0));
    for (u32 free : {8u, 48u, 56u}) EXPECT_FALSE(autoPlay().refusesPlayerInput(free)) << free;
    autoPlay().mPlayerInput = true;
    EXPECT_FALSE(autoPlay().refusesPlayerInput(0)) << "a script handed control back";
    autoPlay().mPlayerInput = false;
    option().mAutoMode = 1;
    EXPECT_FALSE(autoPlay().refusesPlayerInput(0)) << "auto play leaves the player free";
    EXPECT_TRUE(autoPlay().hidesKey(0));
    EXPECT_FALSE(autoPlay().hidesKey(48));
    EXPECT_FALSE(autoPlay().hidesKey(56));
    option().mAssist = 1;
    EXPECT_FALSE(autoPlay().hidesKey(0));
    autoPlay().mActive = false;
    option().mAssist = 0;
    EXPECT_FALSE(autoPlay().hidesKey(0));
}

}  // namespace

namespace {

TEST_F(AutoPlayTest, ANewSceneAndALoadedGameStartAutoPlaysStateAfresh) {
    autoPlay().mPlayerInput = true;
    auto* scene = kxNew<nQK::uScene>();
    ASSERT_TRUE(mSystems.mpUnit->addUnit(15, scene, nullptr));
    mSystems.step();
    EXPECT_FALSE(autoPlay().mPlayerInput) << "the scene's set-up hands control back";
    scene->requestDelete();
    mSystems.step();

    auto* saveLoad = at<uSaveLoadGUI>(kSaveLoad);
    ASSERT_NE(saveLoad, nullptr);
    autoPlay().mInvestNeed = 21;
    autoPlay().mWait = -1.0f;
    mSystems.mpSave->getSlotInfo(1)->mTag = nSaveBlock::SUMMARY_TAG;
    // The load question answered yes: the load is filed.
    saveLoad->selectNewestSlot();
    saveLoad->mRno = uSaveLoadGUI::ROUTINE_LOAD | 20u << 8;
    mSystems.step();
    EXPECT_EQ(autoPlay().mInvestNeed, 0);
    EXPECT_FLOAT_EQ(autoPlay().mWait, autoPlay().mStepWait);
}

}  // namespace
