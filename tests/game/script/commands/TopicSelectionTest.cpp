// The topic selection (371) of both sets: the sub-panel state of each
// investigation-result value, the topic panel's marks before the choice,
// the sub-panel's events, the heard topic, the once-per-visit auto-save
// test, and the move to the chosen place that it shares with the
// investigation (324).
#include <gtest/gtest.h>

#include "game/support/BackLogLines.h"

#include <string>

#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/setqk/stage/uScene.h"
#include "game/support/ScreenTestSupport.h"
#include "game/unit/AppStageUnits.h"

class uTopicTestPanel : public uSubPanelTopicGUI {
    KX_DECLARE_CLASS(uTopicTestPanel)
};
KX_DEFINE_CLASS(uTopicTestPanel, uSubPanelTopicGUI, 0);

namespace {

using nCommandTest::CommandFixture;
using nScreenTest::Owned;

constexpr u8 kPlace = 5;
constexpr s32 kTopic = 12;
constexpr u16 kTopicMessage = 40;
constexpr s32 kFirstLabel = 61;
constexpr s32 kSecondLabel = 62;
constexpr s32 kEndLabel = 63;

// A player of the set with the sub-panel (GUI 33), its button and topic
// panels, the back log, auto-play and a scene at place kPlace, whose topic
// entry holds topic kTopic.
template <class Scenario, class Player, class Scene, s32 Set>
class TopicFixture : public ::testing::Test, public CommandFixture<Scenario, Player> {
public:
    TopicFixture() : CommandFixture<Scenario, Player>(Set) {
        gui().setGUI(33, mPanel.get());
        gui().setGUI(2, mLog.get());
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(mButtons.get());
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_TOPIC].set(mTopics.get());
        mScene->enterPlace(kPlace);
        auto& s = this->scenario();
        s.setScene(mScene.get());
        s.clearPlaceTopics();
        s.findPlaceEntry(kPlace);
        s.addPlaceTopic(kPlace, kTopic, kTopicMessage);
        s.mTopicLabels[0] = kFirstLabel;
        s.mTopicLabels[1] = kSecondLabel;
        s.mTopicEnd[0] = kEndLabel;
        mTopics->buildList();
    }
    ~TopicFixture() override {
        this->scenario().setScene(nullptr);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(nullptr);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_TOPIC].set(nullptr);
        for (u32 id : {2u, 33u}) gui().setGUI(id, nullptr);
    }
    sAppGUI& gui() { return *this->mSystems.mpGUI; }
    // Starts 371 with the result value and the panel at `state`.
    void start(s32 result, s32 state = 0) {
        auto& p = this->player();
        p.endExtendRoutine();
        p.mFlag[0] = 1;
        p.mReqLabelNo = 0;
        mPanel->mState = mPanel->mStateNext = state;
        mPanel->mEventFlagQK[0] = mPanel->mEventFlagVX[0] = 0;
        this->scenario().setInvestigationResult(result);
        ASSERT_TRUE(this->run("S371"));
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames && this->waits(); ++f) {
            this->player().runExtendRoutine();
            this->endSubPanelChange();
        }
    }
    void setEvents(u32 events) { mPanel->mEventFlagQK[0] = mPanel->mEventFlagVX[0] = events; }
    bool jumped(s32 label) {
        return this->player().testBit(nScriptBits::REQ_LABEL) && this->player().mReqLabelNo == static_cast<u32>(label);
    }
    // Gives the place kPlace's topic a follow-up: the scenario's topic query holds.
    void markFollowUp() { this->scenario().setTopicFollowUp(kPlace, kTopic, kTopic + 1, kTopicMessage + 1); }
    void endMasterFade() {
        uMasterFader* master = this->mSystems.master();
        master->mFrame = master->mFrameMax;
    }

    Owned<uSubPanelCtrlGUI> mPanel{kxNew<uSubPanelCtrlGUI>()};
    Owned<uSubPanelButtonGUI> mButtons{kxNew<uSubPanelButtonGUI>()};
    Owned<uTopicTestPanel> mTopics{kxNew<uTopicTestPanel>()};
    Owned<uBackLogGUI> mLog{kxNew<uBackLogGUI>()};
    Owned<sAutoPlay> mAutoPlay{kxNew<sAutoPlay>()};
    Owned<sOption> mOption{kxNew<sOption>()};
    Owned<Scene> mScene{kxNew<Scene>()};
};

using QKTopicTest = TopicFixture<nQK::sScenario, nQK::uScriptPlayer, nQK::uScene, sLauncher::EPISODE_QK>;
using VXTopicTest = TopicFixture<nVX::sScenario, nVX::uScriptPlayer, nVX::uScene, sLauncher::EPISODE_VX>;

// ---- Step 0: the state of the result value ----

struct StartCase {
    s32 result;
    bool followUp;
    bool added;
    s32 panelState;
    // The state asked of the sub-panel and the step that follows.
    s32 state;
    u32 step;
};

constexpr StartCase kStartCases[] = {
    {1, false, false, 0, 20, 1},
    {2, false, false, 0, 24, 1},
    {3, true, true, 0, 21, 1},
    {3, false, true, 0, 20, 1},
    {3, false, false, 0, 21, 1},
    {4, false, false, 0, 19, 1},
    {5, false, false, 0, 19, 1},
    // The talk entered on its own opens at once from the reading state,
    // else after the master fade.
    {6, false, false, 1, 20, 0},
    {6, false, false, 4, 4, 6},
};

template <class Fixture>
void resultStates(Fixture& f) {
    for (const StartCase& c : kStartCases) {
        const std::string name = "result " + std::to_string(c.result) + " state " + std::to_string(c.panelState);
        f.scenario().setTopicFollowUp(kPlace, kTopic, c.followUp ? kTopic + 1 : 0, 0);
        f.scenario().mTopicAdded = c.added;
        f.endMasterFade();
        f.start(c.result, c.panelState);
        f.step();
        EXPECT_EQ(f.mPanel->mStateNext, c.state) << name;
        EXPECT_EQ(f.player().mRoutineNo, c.step) << name;
        EXPECT_EQ(f.mSystems.master()->isMoving(), c.step == 6) << name;
        if (c.step != 6) continue;
        f.step(3);
        EXPECT_EQ(f.player().mRoutineNo, 6u) << name << ": until the fade ends";
        f.endMasterFade();
        f.step();
        EXPECT_EQ(f.mPanel->mStateNext, 20) << name;
        EXPECT_EQ(f.player().mRoutineNo, 1u) << name;
    }
}

TEST_F(QKTopicTest, TheResultValueChoosesTheSubPanelState) { resultStates(*this); }
TEST_F(VXTopicTest, TheResultValueChoosesTheSubPanelState) { resultStates(*this); }

// Result 0 jumps to the topic panel's label while an investigation runs,
// and marks the entry to be confirmed.
template <class Fixture>
void resultZeroJumps(Fixture& f) {
    f.scenario().setStatusA12(true);
    f.scenario().setStatusA13(false);
    f.start(0);
    f.step();
    EXPECT_TRUE(f.jumped(kTopicMessage));
    EXPECT_FALSE(f.scenario().isStatusA12());
    EXPECT_TRUE(f.scenario().isStatusA13());
    // Back from the confirmed entry: the investigation restarts and, once its
    // routine no longer waits, the sub-panel returns to reading.
    Owned<uInvestigationGUI> investigation{kxNew<uInvestigationGUI>()};
    investigation->mRoutineWaiting = true;
    investigation->mDecided = 1;
    f.start(0, 22);
    f.step();
    EXPECT_EQ(investigation->mDecided, 0) << "entered again";
    EXPECT_EQ(f.mPanel->mStateNext, 22) << "its routine still waits";
    EXPECT_TRUE(f.scenario().isStatusA13());
    investigation->mRoutineWaiting = false;
    f.start(0, 22);
    f.step();
    EXPECT_EQ(f.mPanel->mStateNext, 1);
    EXPECT_FALSE(f.scenario().isStatusA13());
    EXPECT_TRUE(f.scenario().isStatusA12());
    f.player().endExtendRoutine();
}

TEST_F(QKTopicTest, ResultZeroJumpsToTheTopicLabel) { resultZeroJumps(*this); }
TEST_F(VXTopicTest, ResultZeroJumpsToTheTopicLabel) { resultZeroJumps(*this); }

// ---- Step 1: the topic panel's marks ----

template <class Fixture>
void topicMarks(Fixture& f) {
    auto& p = f.player();
    auto& s = f.scenario();
    // Follow-ups first, then the added topics, then the choice.
    f.markFollowUp();
    s.mTopicAdded = true;
    f.start(1);
    f.step(2);
    EXPECT_EQ(f.mTopics->mState, 7);
    EXPECT_TRUE(f.mTopics->mShowNewCursor);
    EXPECT_EQ(p.mRoutineNo, 3u);
    f.step(3);
    EXPECT_EQ(p.mRoutineNo, 3u) << "while the marks show";
    f.mTopics->setMode(1);
    f.step();
    EXPECT_EQ(f.mTopics->mState, 9);
    EXPECT_FALSE(f.mTopics->mShowNewCursor);
    EXPECT_EQ(p.mRoutineNo, 4u);
    f.mTopics->setMode(1);
    f.step();
    EXPECT_EQ(p.mRoutineNo, 2u);
    // Only added topics.
    s.setTopicFollowUp(kPlace, kTopic, 0, 0);
    f.start(3);
    f.step(2);
    EXPECT_EQ(f.mTopics->mState, 9);
    EXPECT_TRUE(f.mTopics->mShowNewCursor);
    EXPECT_EQ(p.mRoutineNo, 4u);
    // Result 0 with a follow-up reads the first topic label once the marks have shown.
    f.markFollowUp();
    s.setStatusA12(false);
    s.setStatusA13(false);
    f.start(0);
    f.step();
    p.mFlag[0] = 1;
    f.step();
    EXPECT_EQ(f.mTopics->mState, 7);
    EXPECT_EQ(p.mRoutineNo, 8u);
    f.step();
    EXPECT_FALSE(p.testBit(nScriptBits::REQ_LABEL));
    f.mTopics->setMode(1);
    f.step();
    EXPECT_TRUE(f.jumped(kFirstLabel));
    EXPECT_EQ(p.mRoutineNo, 9u);
    f.step();
    EXPECT_EQ(p.mRoutineNo, 2u);
    // Nothing to mark: straight to the choice.
    s.setTopicFollowUp(kPlace, kTopic, 0, 0);
    s.mTopicAdded = false;
    f.start(2);
    f.step(2);
    EXPECT_EQ(p.mRoutineNo, 2u);
    p.endExtendRoutine();
}

TEST_F(QKTopicTest, TheTopicPanelShowsItsMarksBeforeTheChoice) { topicMarks(*this); }
TEST_F(VXTopicTest, TheTopicPanelShowsItsMarksBeforeTheChoice) { topicMarks(*this); }

// ---- Step 2: the sub-panel's events ----

struct EventCase {
    const char* name;
    u32 events;
    s32 resultBefore;
    s32 answer;
    // What follows: the sub-panel's next state (-1 unchanged), the result
    // value, the label asked (-1 none), the step.
    s32 state;
    s32 result;
    s32 label;
    u32 step;
};

constexpr s32 kMenuLabel = 70;
constexpr EventCase kEventCases[] = {
    {"nothing yet", 0, 2, 0, -1, 2, -1, 2},
    {"a topic", 0x400, 2, 0, 1, 1, -1, 5},
    {"a topic of the own talk", 0x400, 6, 0, 1, 6, -1, 5},
    {"a present", 0x1000, 2, 0, 1, 3, -1, 7},
    {"a travel", 0x4000, 2, 0, 0, 2, -1, 11},
    {"a closed place", 0x8000, 2, 0, 1, 2, -1, 14},
    {"the first answer", 0x40000, 2, 0, -1, 2, kFirstLabel, 2},
    {"the second answer", 0x40000, 2, 1, -1, 2, kSecondLabel, 2},
    {"the own talk left", 0x4000000, 2, 0, 22, 2, kFirstLabel, 2},
    {"a menu event", 1u << 28, 2, 0, -1, 5, kMenuLabel, 2},
};

template <class Fixture>
void subPanelEvents(Fixture& f) {
    auto& p = f.player();
    for (const EventCase& c : kEventCases) {
        f.start(c.resultBefore, 8);
        p.mRoutineNo = 2;
        f.mPanel->mStateNext = 8;
        f.mPanel->mResultLabel = kMenuLabel;
        // The second label answers a topic already heard.
        f.scenario().setTopicHeard(kTopic, c.answer != 0);
        f.endMasterFade();
        f.setEvents(c.events);
        f.step();
        EXPECT_EQ(f.mPanel->mStateNext, c.state < 0 ? 8 : c.state) << c.name;
        EXPECT_EQ(f.scenario().getInvestigationResult(), c.result) << c.name;
        EXPECT_EQ(c.label >= 0 ? f.jumped(c.label) : p.testBit(nScriptBits::REQ_LABEL), c.label >= 0) << c.name;
        EXPECT_EQ(p.mRoutineNo, c.step) << c.name;
        EXPECT_EQ(f.mSystems.master()->isMoving(), c.step == 11) << c.name;
    }
    p.endExtendRoutine();
}

TEST_F(QKTopicTest, TheSubPanelsEventsLeadOn) { subPanelEvents(*this); }
TEST_F(VXTopicTest, TheSubPanelsEventsLeadOn) { subPanelEvents(*this); }

// The chosen topic is logged, marked heard and read; set nVX logs it in
// the common message file.
template <class Fixture>
void chosenTopic(Fixture& f, bool qk) {
    auto& p = f.player();
    auto& s = f.scenario();
    s.mTopicAdded = true;
    s.setTopicHeard(kTopic, false);
    f.start(1, 8);
    p.mRoutineNo = 2;
    f.setEvents(0x400);
    f.step();
    ASSERT_EQ(p.mRoutineNo, 5u);
    f.step();
    EXPECT_TRUE(f.jumped(kTopicMessage));
    EXPECT_TRUE(s.isTopicHeard(kTopic));
    EXPECT_FALSE(s.mTopicAdded);
    ASSERT_FALSE(nBackLogTest::loggedLines(*f.mLog).empty());
    const nBackLogTest::LoggedLine line = nBackLogTest::loggedLines(*f.mLog).back();
    EXPECT_EQ(line.set, qk ? 2 : 1);
    EXPECT_EQ(line.message, 27);
    const s32 args[5] = {0, qk ? 49 : 68, 14, kTopic, 0};
    const s32 logged[5] = {line.page, line.name, line.kind, line.param0, line.param1};
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(logged[i], args[i]) << i;
    if (!qk) {
        EXPECT_EQ(line.script, nScriptPlayerServices::globalFileNo(s, 14, 0));
    }
    // The topic-end label after a present.
    s.mTopicAdded = true;
    f.start(1, 8);
    p.mRoutineNo = 2;
    f.setEvents(0x1000);
    f.step(2);
    EXPECT_TRUE(f.jumped(kEndLabel));
    EXPECT_FALSE(s.mTopicAdded);
    p.endExtendRoutine();
}

TEST_F(QKTopicTest, AChosenTopicIsLoggedHeardAndRead) { chosenTopic(*this, true); }
TEST_F(VXTopicTest, AChosenTopicIsLoggedHeardAndRead) { chosenTopic(*this, false); }

// The scenario is asked to save once per visit of the choice, only at a
// save point, with the save button shown and without event 0x80.
template <class Fixture>
void autoSaveOncePerVisit(Fixture& f) {
    auto& p = f.player();
    auto& s = f.scenario();
    struct Case {
        s32 savePoint;
        s32 buttonProc;
        u32 events;
        bool saves;
    } cases[] = {{1, 4, 0, true}, {0, 4, 0, false}, {1, 0, 0, false}, {1, 4, 0x80, false}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.savePoint) + " " + std::to_string(c.buttonProc) + " " + std::to_string(c.events);
        s.setSaveRequest(false);
        s.setSavePointRequest(c.savePoint);
        f.mButtons->getButton(7)->mProc = c.buttonProc;
        f.start(2);
        f.step();
        f.setEvents(c.events);
        f.step(2);
        ASSERT_EQ(p.mRoutineNo, 2u) << name;
        EXPECT_EQ(s.isSaveRequested(), c.saves) << name;
        s.setSaveRequest(false);
        f.step(3);
        EXPECT_FALSE(s.isSaveRequested()) << name << ": once per visit";
    }
    p.endExtendRoutine();
}

TEST_F(QKTopicTest, TheAutoSaveIsAskedOncePerVisit) { autoSaveOncePerVisit(*this); }
TEST_F(VXTopicTest, TheAutoSaveIsAskedOncePerVisit) { autoSaveOncePerVisit(*this); }

// ---- The move to the chosen place ----

// The VX scene shows a new place at once.
template <class Scene>
bool stageReady(const Scene& scene) {
    if constexpr (requires { scene.isStageReady(); }) {
        return scene.isStageReady();
    } else {
        return true;
    }
}

// The destination of the move cursor's entry: the scene changes there, the
// back log shows the move, and once the stage is ready the first move
// table's script loads; the closed place takes the second table's script
// and keeps the return point.
template <class Fixture>
void travel(Fixture& f, bool qk, u32 place, s32 loggedPlace) {
    auto& p = f.player();
    auto& s = f.scenario();
    s.mScenarioNo = 1;
    s.addMove(place, 1, 12, 34);
    ASSERT_EQ(s.getMoveCount(), 1u);
    s.setMoveCursor(static_cast<s32>(s.getFirstMove()));
    for (const char* code : {"S371", "S324"}) {
        Owned<uInvestigationGUI> investigation{kxNew<uInvestigationGUI>()};
        f.start(2);
        p.execCommand(nCommandTest::parse(code, ""));
        const bool topic = std::string(code) == "S371";
        p.mRoutineNo = topic ? 11 : 6;
        f.mSystems.mpFade->getMasterFader()->start(0.0f, 1.0f, 5.0f, KxColor::BLACK);
        f.step();
        EXPECT_EQ(p.mRoutineNo, topic ? 11u : 6u) << code << ": while a fade runs";
        f.endMasterFade();
        const size_t lines = nBackLogTest::loggedLines(*f.mLog).size();
        f.step();
        EXPECT_EQ(p.mRoutineNo, topic ? 12u : 7u) << code;
        EXPECT_EQ(f.mScene->getPlace(), static_cast<s32>(place)) << code;
        ASSERT_EQ(nBackLogTest::loggedLines(*f.mLog).size(), lines + 1) << code;
        const nBackLogTest::LoggedLine line = nBackLogTest::loggedLines(*f.mLog).back();
        EXPECT_EQ(line.message, 28) << code;
        const s32 args[5] = {0, qk ? 49 : 68, 15, s32(loggedPlace), 0};
        const s32 logged[5] = {line.page, line.name, line.kind, line.param0, line.param1};
        for (u32 i = 0; i < 5; ++i) EXPECT_EQ(logged[i], args[i]) << code << " " << i;
        for (u32 n = 0; n < 60 && !stageReady(*f.mScene); ++n) {
            f.mSystems.step();
            if constexpr (requires { f.mScene->moveLate(); }) f.mScene->moveLate();
        }
        ASSERT_TRUE(stageReady(*f.mScene));
        f.step();
        EXPECT_TRUE(p.testBit(nScriptBits::REQ_BG_SCRIPT)) << code;
        EXPECT_EQ(p.mBgScriptjumpIndex, 12u) << code;
    }
    f.start(2, 8);
    p.mRoutineNo = 2;
    p.mLabelNo = 9;
    f.setEvents(0x8000);
    f.step(2);
    EXPECT_TRUE(p.testBit(nScriptBits::REQ_CLOSED_BG_SCRIPT));
    EXPECT_EQ(p.mBgScriptjumpIndex, 34u);
    EXPECT_EQ(s.getReturnFileA(), p.mMessageFileNo);
    EXPECT_EQ(s.getReturnLabelA(), 9);
    p.endExtendRoutine();
}

// Place 16 has entry 0 in scenario 1 of set nQK; set nVX logs place 3 as 27
// until flag (2, 230) is set.
TEST_F(QKTopicTest, ATravelMovesToTheChosenPlace) { travel(*this, true, 16, 16); }
TEST_F(VXTopicTest, ATravelMovesToTheChosenPlace) { travel(*this, false, 3, 27); }

}  // namespace
