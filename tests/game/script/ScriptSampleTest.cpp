// The road of one message line: the generated sample scripts shown by
// player 3 of each set in the generated player layout with the generated
// font, typed page by page; their command nodes reach the player in typing
// order, a wait that only starts holds the typing, the VX set's short
// continuations end their waits, and a label jump loads its label in the
// frame that asked for it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/framework/uInterMissionGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/support/TutorialIconsSupport.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/SampleCutIn.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/support/SubPanelPhases.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/MenuTestSupport.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/ScriptSample.h"
#include "game/support/CourtRecordSelection.h"

namespace {

using namespace nScriptTest;
using M = nGUI::MessageText;

// The sample script's labels 3-12 are the trial's; a test's own come after.
constexpr u32 kFirstExtraLabel = 13;

// A trial: two statements (labels 4 and 5) cross-examined in a loop, the
// first a testimony page whose press leads to 12, a wrong item with its
// penalty, the right item's jump to 6, a choice leading to 7 and a weighted
// jump to one of 8-11.
void putSampleTrial(nGuiTextFixture::MessageSet& set) {
    const char* trial[] = {
        "<S544 0 0 4 12 0 0 0 0><S544 0 0 5 0 0 0 0 0><S280 1>あ<S529>",
        "あ<S023><PAGE>う",
        "い<S224 12 0><S225 0 6 6 1><S279><S283>う<S529>",
        "あ<S530><S220 12>い<S223>",
        "あ<S022 2 8 3 9 0 10 5 11>",
        "う", "う", "う", "う",
        "う<S529>"};
    for (u32 n = 0; n < sizeof(trial) / sizeof(trial[0]); ++n) {
        const u32 number = 3 + n;
        if (set.messages.size() <= number) set.messages.resize(number + 1);
        set.messages[number] = trial[n];
        set.labels.push_back({"TRIAL" + std::to_string(n), number});
    }
}

class ScriptSampleTestAccess;

class ScriptSampleTest : public AppResourceFixture {
    friend class ScriptSampleTestAccess;

protected:
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpFlag = kxNew<sAppFlag>();
        rGUI* layout = addScriptPlayerLayout(*mpResource);
        ASSERT_NE(layout, nullptr);
        mHeld.push_back(layout);
        mpFont = useSampleFont(*mpGUI);
        ASSERT_NE(mpFont, nullptr);
        mpWindow = kxNew<uMsgWndGUI>();
        app().setGUI(0, mpWindow);
    }
    void TearDown() override {
        if (mStop) mStop();
        app().setGUI(0, nullptr);
        kxDelete(mpWindow);
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        for (cResource* resource : mHeld) mpResource->release(resource);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }
    sAppGUI& app() { return *static_cast<sAppGUI*>(mpGUI); }
    // The sample script of a set at its data path, with a third label of
    // waits and a jump added for the road's checks.
    void addSampleMessages(bool qk) {
        nGuiTextFixture::MessageSet set = nSampleData::scriptSampleMessages(qk, "jpn");
        // The test's own labels stand in for the back log's texts from 2 on.
        const auto put = [&set](u32 number, const std::string& text) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        };
        put(2, "<S801 103>あ<S057>い<S004 1>う");
        set.labels.push_back({"WAITS", 2});
        putSampleTrial(set);
        // A test's own labels after the trial's.
        for (u32 n = 0; n < mExtraLabels.size(); ++n) {
            put(kFirstExtraLabel + n, mExtraLabels[n]);
            set.labels.push_back({"EXTRA" + std::to_string(n), kFirstExtraLabel + n});
        }
        rGUIMessage* messages = addSampleScript(*mpResource, qk, set, mMessageBytes);
        ASSERT_NE(messages, nullptr);
        mHeld.push_back(messages);
    }

    // Player 3 of the set, set up in the sample layout, on a running manager
    // whose file 5 is the sample script; TearDown deletes both.
    template <class Scenario, class Player>
    Player* startPlayer(Scenario*& scenario) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        mpLauncher->changeEpisodeSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        addSampleMessages(qk);
        return startSamplePlayer<Scenario, Player>(scenario, mStop);
    }

    // Runs frames of the window and the player until `done` or `limit`
    // frames; the opcodes the player executed, in order, are collected from
    // its current record.
    template <class Player, class Done>
    std::vector<u32> run(Player& player, u32 limit, Done done) {
        std::vector<u32> executed;
        u32 last = 0;
        for (u32 frame = 0; frame < limit && !done(); ++frame) {
            if (mEachFrame) mEachFrame();
            // The window settles as the unit manager would move it.
            mpWindow->move();
            player.move();
            if (player.mParam.id != last) executed.push_back(last = player.mParam.id);
            player.update();
        }
        return executed;
    }

    sAppFlag* mpFlag = nullptr;
    rGUIFont* mpFont = nullptr;
    uMsgWndGUI* mpWindow = nullptr;
    std::vector<cResource*> mHeld;
    std::vector<uint8_t> mMessageBytes;
    std::function<void()> mStop;
    // What runs before each frame of the player, when set.
    std::function<void()> mEachFrame;
    // Texts of labels kFirstExtraLabel, ... that a test adds to the sample script.
    std::vector<std::string> mExtraLabels;
};

// The trial labels run on the real sub-panel: the controller made by the
// GUI manager with its set-up, its panels on their unit lines, the message
// input over the pad, the court record and the cut-in moved as the unit
// manager moves them. Every press is a key of the pad.
class ScriptSampleTrialTest : public SampleSubPanelFixture {
protected:
    void SetUp() override {
        SampleSubPanelFixture::SetUp();
        if (HasFatalFailure()) return;
        gui().setGUI(16, mpGauge);
        gui().setGUI(34, mpRecord);
    }
    void TearDown() override {
        mpCutIn.reset();
        if (mStop) mStop();
        mStop = nullptr;
        for (u32 id : {16u, 34u}) gui().setGUI(id, nullptr);
        kxDelete(mpRecord);
        kxDelete(mpGauge);
        SampleSubPanelFixture::TearDown();
    }
    // Player 3 of the set on the sample script with the trial labels.
    template <class Scenario, class Player>
    Player* startTrial() {
        nGuiTextFixture::MessageSet set = nSampleData::scriptSampleMessages(std::is_same_v<Player, nQK::uScriptPlayer>, "jpn");
        putSampleTrial(set);
        return startSampleWith<Scenario, Player>(set);
    }
    bool prepareSample() override {
        mpCutIn = std::make_unique<SampleCutIn>(gui());
        // The choice column's instances are switched on as its draw would.
        activateAll(mpCtrl->getChoiceGUI());
        return mpCutIn->isReady();
    }
    void afterUnits() override {
        place(mpCtrl->getChoiceGUI());
        mpRecord->move();
        mpRecord->postMove();
    }
    void beforePlayerUpdate() override {
        if (mpCutIn->get()->isBusy()) ++mCutInFrames;
        mpCutIn->step();
    }

public:
    uMentalGaugeGUI* mpGauge = kxNew<uMentalGaugeGUI>();
    uCourtRecordGUI* mpRecord = kxNew<uCourtRecordGUI>();
    std::unique_ptr<SampleCutIn> mpCutIn;
    u32 mCutInFrames = 0;
};

// The key the player presses in this frame of the trial: the press key on
// the testimony page, the present key once the court record lists the item
// (7 on the first two visits, then 6), the decide key in the choice.
template <class Player>
u32 trialKey(const Player& player, uCourtRecordGUI& record, u32 statementVisits) {
    if (player.mPageClearType == 23 && player.mRoutineNo == 1) return 6;
    if (player.mExtendRoutine == 224 && player.mRoutineNo == 2) {
        selectInCourtRecord(record, record.getTab(), statementVisits < 2 ? 7 : 6);
        return 2;
    }
    if (player.mExtendRoutine == 220 && player.mRoutineNo == 3) return 0;
    return sAppPad::BUTTON_NUM;
}

// The trial labels of either set: the player presses the first statement
// on its testimony page, presents a wrong item, then the right one, and the
// page labels follow the cross-examination, the choice and the seeded
// weighted jump.
template <class Player>
void runSampleTrial(ScriptSampleTrialTest& test, Player& player, uSubPanelCtrlGUI& ctrl) {
    auto& s = *player.currentScenario();
    const cSubPanelButton& press = *ctrl.getButtonGUI()->getButtonOfKind(0);
    s.addChoice(1, 7);
    cScriptPlayerCore::random().setSeed(21);
    KxRandom mirror(21);
    const u32 pick = [&] {
        const u32 weights[4] = {2, 3, 0, 5};
        const u64 r = mirror.next() % 10;
        u32 running = 0;
        for (u32 i = 0; i < 4; ++i) {
            running += weights[i];
            if (running > r) return i;
        }
        return 3u;
    }();
    ASSERT_TRUE(player.loadMessage(kSampleFile, 3, false));
    std::vector<u32> labels{player.mLabelNo};
    u32 statementVisits = 0;
    u32 presses = 0;
    s32 pressProc = press.mProc;
    std::vector<s32> states{ctrl.mState};
    // The weighted jump's labels 8-11 end the run.
    const auto jumped = [&] { return labels.back() >= 8 && labels.back() <= 11; };
    for (u32 frame = 0; frame < 3000 && !jumped(); ++frame) {
        test.frame(player, trialKey(player, *test.mpRecord, statementVisits));
        // The page's step takes the decided press and plays its sequence.
        if (press.mProc == cSubPanelButton::PROC_DECIDE && pressProc != cSubPanelButton::PROC_DECIDE) ++presses;
        pressProc = press.mProc;
        if (ctrl.mState != states.back()) states.push_back(ctrl.mState);
        if (player.mLabelNo != labels.back()) {
            labels.push_back(player.mLabelNo);
            if (player.mLabelNo == 5) ++statementVisits;
        }
    }
    // Each press reads the press label and moves on to the next statement.
    EXPECT_EQ(labels, (std::vector<u32>{3, 4, 12, 5, 4, 12, 5, 6, 7, 8 + pick}));
    EXPECT_EQ(presses, 2u);
    // The controller ran the cross-examination, the present and the choice
    // states on the way, in the script's order.
    std::vector<s32> trialStates;
    for (s32 n : states)
        if (n == uSubPanelCtrlGUI::STATE_CROSS_EXAM || n == uSubPanelCtrlGUI::STATE_PRESENT ||
            n == uSubPanelCtrlGUI::STATE_CHOICE)
            trialStates.push_back(n);
    EXPECT_EQ(trialStates, (std::vector<s32>{4, 17, 4, 17, 16}));
    EXPECT_GT(test.mCutInFrames, 0u) << "the cut-ins played and were waited for";
    EXPECT_EQ(s.getLife(), 4) << "the wrong item's penalty";
    EXPECT_EQ(s.getPresentedId(), 6);
    EXPECT_FALSE(s.isStatusA22()) << "the cross-examination ended";
    EXPECT_EQ(ctrl.mStateNext, 1);
    EXPECT_EQ(test.mpGauge->mShowMode, 1) << "the damage shows the gauge at once";
}

TEST_F(ScriptSampleTrialTest, TheQKTrialRunsItsCrossExaminationChoiceAndRandomJump) {
    auto* player = startTrial<sSampleScenarioQK, nQK::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    runSampleTrial(*this, *player, *mpCtrl);
}

TEST_F(ScriptSampleTrialTest, TheVXTrialRunsItsCrossExaminationChoiceAndRandomJump) {
    auto* player = startTrial<sSampleScenarioVX, nVX::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    runSampleTrial(*this, *player, *mpCtrl);
}

// The waits' label of either set: 057 ends its wait in its first
// continuation step; 004 asks for label 1 and the request pass of the same
// frame loads it.
template <class Player>
void waitsEndAndTheJumpLoads(Player& player) {
    ASSERT_TRUE(player.loadMessage(kSampleFile, 2, false));
    bool sawWait57 = false;
    for (u32 frames = 0; frames < 400 && player.mLabelNo == 2; ++frames) {
        player.move();
        sawWait57 = sawWait57 || player.mParam.id == 57;
        if (player.mParam.id == 4) {
            EXPECT_TRUE(player.testBit(nScriptBits::REQ_LABEL));
            player.update();
            EXPECT_EQ(player.mLabelNo, 1u) << "loaded in the frame that asked for it";
            break;
        }
        player.update();
    }
    EXPECT_TRUE(sawWait57);
    EXPECT_EQ(player.mLabelNo, 1u);
    EXPECT_EQ(player.mExtendRoutine, 0u) << "the load ends the wait";
    EXPECT_TRUE(player.isRunning());
}

TEST_F(ScriptSampleTest, TheQKSampleTypesInItsLayoutAndItsCommandsRunInOrder) {
    sSampleScenarioQK* scenario = nullptr;
    nQK::uScriptPlayer* player = startPlayer<sSampleScenarioQK, nQK::uScriptPlayer>(scenario);
    ASSERT_NE(player->mpScriptObj, nullptr) << "the layout's text object \"Script\" is bound";
    EXPECT_EQ(player->mFontFilter[0], 1u);
    EXPECT_EQ(player->mFontFilter[1], 2u);
    EXPECT_EQ(player->mDemoFontFilter[0], 3u);
    ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
    mpWindow->show(true);

    cGUIObjScript& text = *player->mpScriptObj;
    const std::vector<u32> executed = run(*player, 4000, [&] { return text.getTypingState() == M::WAIT_PAGE; });
    // Commands that stand together (801, 085, 041 and 086, 196) run in one
    // frame; the others are reached one after another as the characters
    // between them type.
    EXPECT_EQ(executed, (std::vector<u32>{41, 7, 5, 196})) << "page 1's commands in typing order";
    EXPECT_EQ(player->mReadFlgPageNo, 100u);
    EXPECT_EQ(text.getTypingState(), u32(M::WAIT_PAGE)) << "typing stops at the page break";
    EXPECT_GT(player->getRingCount(), 10u);
    EXPECT_EQ(player->mDrawCharNum, player->getRingCount()) << "every typed character reported once";

    waitsEndAndTheJumpLoads(*player);
}

// A page break inside a message is a page end: auto-play's press marks the
// page read and the message types on to its next page, the label kept.
TEST_F(ScriptSampleTest, AutoPlayClosesAPageBreakAndTheMessageTypesOn) {
    sSampleScenarioQK* scenario = nullptr;
    nQK::uScriptPlayer* player = startPlayer<sSampleScenarioQK, nQK::uScriptPlayer>(scenario);
    ASSERT_NE(player->mpScriptObj, nullptr);
    sAutoPlay* autoPlay = kxNew<sAutoPlay>();
    ASSERT_NE(autoPlay, nullptr);
    autoPlay->mPageAdvanceDelay = 0.25f;
    PageEndInputs inputs(app());
    // Auto-play's own step counts its page timer down; the main system runs
    // it among its systems.
    mEachFrame = [&] {
        inputs.frame();
        if (autoPlay->mActive) autoPlay->mPageTimer -= sAutoPlay::frameTime();
    };
    ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
    mpWindow->show(true);
    cGUIObjScript& text = *player->mpScriptObj;
    run(*player, 4000, [&] { return text.getTypingState() == M::WAIT_PAGE; });
    ASSERT_EQ(text.getTypingState(), u32(M::WAIT_PAGE));
    run(*player, 30, [] { return false; });
    EXPECT_EQ(text.getTypingState(), u32(M::WAIT_PAGE)) << "without auto-play or button 0 the page waits";
    EXPECT_TRUE(player->testBit(nScriptBits::PAGE_END));
    EXPECT_FALSE(mpFlag->mReadFlagQK.test(100));

    autoPlay->mActive = true;
    autoPlay->mPageTimer = autoPlay->mPageAdvanceDelay;
    u32 frames = 0;
    run(*player, 60, [&] { return text.getTypingState() != M::WAIT_PAGE || (++frames, false); });
    // 0.25 s falls below 0 on the eighth frame of 1/30 s, which presses
    // button 0; the message input reads the press in the next frame.
    EXPECT_GE(frames, 8u);
    EXPECT_LE(frames, 10u);
    EXPECT_TRUE(mpFlag->mReadFlagQK.test(100));
    EXPECT_EQ(player->mReadFlgPageNo, 101u);
    EXPECT_EQ(player->mLabelNo, 0u);
    EXPECT_FALSE(player->testBit(nScriptBits::PAGE_END));
    EXPECT_NE(text.getTypingState(), u32(M::WAIT_PAGE));
    mEachFrame = nullptr;
    kxDelete(autoPlay);
}

TEST_F(ScriptSampleTest, TheVXSampleEndsItsWaitsAndJumpsInTheSameFrame) {
    sSampleScenarioVX* scenario = nullptr;
    nVX::uScriptPlayer* player = startPlayer<sSampleScenarioVX, nVX::uScriptPlayer>(scenario);
    ASSERT_NE(player->mpScriptObj, nullptr);
    ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
    mpWindow->show(true);
    cGUIObjScript& text = *player->mpScriptObj;
    std::vector<u32> executed = run(*player, 4000, [&] { return text.getTypingState() == M::WAIT_PAGE; });
    EXPECT_EQ(executed, (std::vector<u32>{41, 7, 5, 196}));
    EXPECT_EQ(player->mReadFlgPageNo, 100u);

    waitsEndAndTheJumpLoads(*player);
    executed = run(*player, 4000, [&] { return text.getTypingState() == M::WAIT_PAGE; });
    EXPECT_EQ(executed, (std::vector<u32>{41, 196}));
    EXPECT_EQ(player->mReadFlgPageNo, 102u) << "SECOND's page runs";

}

TEST_F(ScriptSampleTest, ALabelPastTheFileShowsNothingAndAMissingFileRaisesTheLoadFailure) {
    sSampleScenarioQK* scenario = nullptr;
    nQK::uScriptPlayer* player = startPlayer<sSampleScenarioQK, nQK::uScriptPlayer>(scenario);
    ASSERT_NE(player->mpScriptObj, nullptr);
    // The sample script holds messages 0-29 (the back log's texts end at 29).
    for (s32 label : {30, 1000, -1, INT32_MAX}) {
        ASSERT_TRUE(player->loadMessage(kSampleFile, label, false)) << label;
        EXPECT_STREQ(player->getCurrentMessageText(), "") << label;
        run(*player, 5, [] { return false; });
        EXPECT_EQ(player->mpScriptObj->getShownChars(), 0u) << label;
    }
    EXPECT_EQ(scenario->getJumpRequest(), 0) << "labels past the file are no failure";
    EXPECT_FALSE(player->loadMessage(6, 0, false)) << "file 6 has no name";
    EXPECT_EQ(scenario->getJumpRequest(), 1);
    EXPECT_FALSE(player->loadMessage(-1, 0, false));

    // Label names keep 63 characters and always end in a zero.
    const std::string longName(200, 'L');
    player->setJumpLabelName(longName.c_str());
    EXPECT_EQ(std::string(player->mJumpLabelName), longName.substr(0, 63));
    player->setJumpLabelName(nullptr);
    EXPECT_STREQ(player->mJumpLabelName, "");
    // A name the file does not hold loads nothing in this set.
    player->mJumpFileNo = kSampleFile;
    EXPECT_FALSE(player->loadMessageByLabelName(kSampleFile, longName.c_str(), 3));
    EXPECT_TRUE(player->loadMessageByLabelName(kSampleFile, "SECOND", 3));
    EXPECT_EQ(player->mLabelNo, 1u);

}

// The fixture's start and run for the helpers of both sets.
class ScriptSampleTestAccess {
public:
    explicit ScriptSampleTestAccess(ScriptSampleTest& test) : mTest(test) {}
    template <class Scenario, class Player>
    Player* start(Scenario*& scenario);
    template <class Player, class Done>
    void runUntil(Player& player, u32 limit, Done done);
    sAppGUI& app() { return mTest.app(); }
    // The manager, player 3 and the message window deleted and made afresh,
    // as a load from the launcher finds them: set up, the window closed.
    template <class Scenario, class Player>
    Player* startAfresh(Scenario*& scenario) {
        mTest.mStop();
        mTest.app().setGUI(0, nullptr);
        kxDelete(mTest.mpWindow);
        mTest.mpWindow = kxNew<uMsgWndGUI>();
        mTest.app().setGUI(0, mTest.mpWindow);
        return startSamplePlayer<Scenario, Player>(scenario, mTest.mStop);
    }
    uMsgWndGUI& window() { return *mTest.mpWindow; }
    std::function<void()>& eachFrame() { return mTest.mEachFrame; }
    std::vector<std::string>& extraLabels() { return mTest.mExtraLabels; }

private:
    ScriptSampleTest& mTest;
};

template <class Scenario, class Player>
Player* ScriptSampleTestAccess::start(Scenario*& scenario) {
    Player* player = mTest.startPlayer<Scenario, Player>(scenario);
    if (player != nullptr) mTest.mpWindow->show(true);
    return player;
}

template <class Player, class Done>
void ScriptSampleTestAccess::runUntil(Player& player, u32 limit, Done done) {
    mTest.run(player, limit, done);
}

// ---- The save block: a loaded block resumes the page, wait and step ----

namespace {

// Stores the player, clears it and restores it from the block.
template <class Player>
void saveAndLoad(Player& player) {
    std::vector<u8> block(Player::STATE_BYTES, 0xEE);
    player.storeState(block.data());
    player.clear();
    player.restoreState(block.data(), 0);
}

}  // namespace

template <class Scenario, class Player>
void expectPageEndResumes(ScriptSampleTestAccess& f) {
    Scenario* scenario = nullptr;
    Player* player = f.start<Scenario, Player>(scenario);
    PageEndInputs inputs(f.app());
    ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
    cGUIObjScript& text = *player->mpScriptObj;
    f.runUntil(*player, 4000, [&] { return text.getTypingState() == M::WAIT_PAGE; });
    f.runUntil(*player, 3, [] { return false; });
    ASSERT_TRUE(player->testBit(nScriptBits::PAGE_END));
    const u32 shown = text.getShownChars();
    const u32 ring = player->getRingCount();
    saveAndLoad(*player);
    EXPECT_TRUE(player->isRunning());
    EXPECT_TRUE(player->testBit(nScriptBits::PAGE_END));
    EXPECT_EQ(text.getTypingState(), u32(M::WAIT_PAGE)) << "the page end waits for its input again";
    EXPECT_EQ(text.getShownChars(), shown) << "the page is shown completely";
    EXPECT_EQ(player->getRingCount(), ring);
    EXPECT_EQ(player->mReadFlgPageNo, 100u);
}

s32 typingIndex(const cGUIObjScript& text) {
    s32 index = -1;
    u32 state = 0;
    text.getTypingPosition(index, state);
    return index;
}

// A command that waits when the game is saved: its step and scratch values
// come back and it waits on; the commands that show their page at once
// stand past the page's last node, the others at the saved node.
template <class Scenario, class Player>
void expectWaitResumes(ScriptSampleTestAccess& f, u32 shownAtOnce, u32 typedAgain) {
    Scenario* scenario = nullptr;
    Player* player = f.start<Scenario, Player>(scenario);
    cGUIObjScript& text = *player->mpScriptObj;
    for (const u32 waiting : {shownAtOnce, typedAgain}) {
        ASSERT_TRUE(player->loadMessage(kSampleFile, 2, false));
        f.runUntil(*player, 200, [&] { return text.getShownChars() >= 1; });
        text.setTypingState(M::WAIT_STAY);
        const s32 saved = typingIndex(text);
        player->mExtendRoutine = waiting;
        player->mRoutineNo = 2;
        player->mWork[1] = 77;
        saveAndLoad(*player);
        EXPECT_EQ(player->mExtendRoutine, waiting);
        EXPECT_EQ(player->mRoutineNo, 2u);
        EXPECT_EQ(player->mWork[1], 77u);
        EXPECT_EQ(text.getTypingState(), u32(M::WAIT_STAY)) << waiting << ": the wait goes on";
        if (waiting == shownAtOnce) {
            EXPECT_GT(typingIndex(text), saved + 2) << waiting << ": its page is shown at once";
        } else {
            EXPECT_EQ(typingIndex(text), saved) << waiting << ": typing goes on from the saved node";
        }
    }
}

TEST_F(ScriptSampleTest, AQKPageEndComesBackWaitingForItsInput) {
    ScriptSampleTestAccess f(*this);
    expectPageEndResumes<sSampleScenarioQK, nQK::uScriptPlayer>(f);
}
TEST_F(ScriptSampleTest, AVXPageEndComesBackWaitingForItsInput) {
    ScriptSampleTestAccess f(*this);
    expectPageEndResumes<sSampleScenarioVX, nVX::uScriptPlayer>(f);
}
TEST_F(ScriptSampleTest, AQKWaitComesBackAtItsStep) {
    ScriptSampleTestAccess f(*this);
    expectWaitResumes<sSampleScenarioQK, nQK::uScriptPlayer>(f, 220, 39);
}
TEST_F(ScriptSampleTest, AVXWaitComesBackAtItsStep) {
    ScriptSampleTestAccess f(*this);
    expectWaitResumes<sSampleScenarioVX, nVX::uScriptPlayer>(f, 651, 57);
}
TEST_F(ScriptSampleTest, AVXTalkPickWaitShowsItsPageAtOnce) {
    ScriptSampleTestAccess f(*this);
    expectWaitResumes<sSampleScenarioVX, nVX::uScriptPlayer>(f, 39, 57);
}

// The sample chapter saved through the scenario manager in the middle of a
// page, while a command waits and at a page end, then loaded: the rest of
// the chapter runs the same commands, pages and speakers as a run without
// the save.
template <class Scenario, class Player>
void expectSavedChapterPlaysOn(ScriptSampleTestAccess& f) {
    Scenario* scenario = nullptr;
    Player* player = f.start<Scenario, Player>(scenario);
    sAppSaveData* save = kxNew<sAppSaveData>();
    sAutoPlay* autoPlay = kxNew<sAutoPlay>();
    autoPlay->mPageAdvanceDelay = 0.1f;
    autoPlay->mActive = true;
    PageEndInputs inputs(f.app());
    f.eachFrame() = [&] {
        inputs.frame();
        autoPlay->mPageTimer -= sAutoPlay::frameTime();
    };
    cGUIObjScript& text = *player->mpScriptObj;
    // Commands, speakers (10000 + id) and read pages (20000 + number) as
    // they change.
    const auto trace = [&](std::vector<u32>& out, auto done) {
        u32 op = player->mParam.id;
        s32 speaker = player->mTalkChrID;
        u32 page = player->mReadFlgPageNo;
        for (u32 frame = 0; frame < 4000 && !done(); ++frame) {
            f.runUntil(*player, 1, [] { return false; });
            if (player->mParam.id != op) out.push_back(op = player->mParam.id);
            if (player->mTalkChrID != speaker) out.push_back(10000 + u32(speaker = player->mTalkChrID));
            if (player->mReadFlgPageNo != page) out.push_back(20000 + (page = player->mReadFlgPageNo));
        }
    };
    const auto ended = [&] { return !player->isRunning(); };
    ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
    std::vector<u32> whole;
    trace(whole, ended);
    ASSERT_FALSE(player->isRunning()) << "the chapter plays to its end";
    ASSERT_GT(whole.size(), 6u);
    const std::function<bool()> savePoints[] = {
        [&] { return text.getShownChars() == 3; },
        [&] { return text.getTypingState() == M::TIMED_WAIT; },
        [&] { return player->testBit(nScriptBits::PAGE_END); },
    };
    for (u32 point = 0; point < 3; ++point) {
        ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
        std::vector<u32> played;
        trace(played, savePoints[point]);
        ASSERT_TRUE(player->isRunning()) << point;
        std::vector<u8> body(nSaveBlock::GAME_BYTES);
        scenario->storeToSave(body.data());
        player->clear();
        scenario->loadFromSave(body.data());
        EXPECT_TRUE(player->isRunning()) << point;
        trace(played, ended);
        EXPECT_EQ(played, whole) << "saved at point " << point;
    }
    f.eachFrame() = nullptr;
    kxDelete(autoPlay);
    kxDelete(save);
}

// A game saved on a page through the scenario manager and loaded into a
// fresh manager, player and message window: the window comes back open and
// the page's text stands as it was saved, at the page end waiting for its
// input or in mid-typing typing on, and the player draws it; read on, the
// chapter plays to its end.
template <class Scenario, class Player>
void expectSavedPageShowsInFreshUnits(ScriptSampleTestAccess& f) {
    nScreenTest::Owned<sAppSaveData> save{kxNew<sAppSaveData>()};
    const std::function<bool(const cGUIObjScript&, const Player&)> savePoints[] = {
        [](const cGUIObjScript& text, const Player&) { return text.getShownChars() == 3; },
        [](const cGUIObjScript&, const Player& player) { return player.testBit(nScriptBits::PAGE_END); },
    };
    for (u32 point = 0; point < 2; ++point) {
        SCOPED_TRACE(point == 0 ? "in mid-typing" : "at the page end");
        Scenario* scenario = nullptr;
        Player* player = point == 0 ? f.start<Scenario, Player>(scenario) : f.template startAfresh<Scenario, Player>(scenario);
        f.window().show(true);
        PageEndInputs inputs(f.app());
        ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
        f.runUntil(*player, 4000, [&] { return savePoints[point](*player->mpScriptObj, *player); });
        ASSERT_TRUE(player->isDrawn());
        const cGUIObjScript& before = *player->mpScriptObj;
        const u32 page = before.getCurrentPage(), shown = before.getShownChars(), typing = before.getTypingState();
        ASSERT_GT(shown, 0u);
        std::vector<u8> body(nSaveBlock::GAME_BYTES);
        scenario->storeToSave(body.data());

        player = f.template startAfresh<Scenario, Player>(scenario);
        ASSERT_FALSE(f.window().isShown());
        scenario->loadFromSave(body.data());
        ASSERT_NE(player->mpScriptObj, nullptr);
        const cGUIObjScript& text = *player->mpScriptObj;
        EXPECT_TRUE(player->isRunning());
        EXPECT_TRUE(f.window().isShown()) << "the window's record opens it";
        EXPECT_TRUE(text.hasText());
        EXPECT_EQ(text.getCurrentPage(), page);
        EXPECT_EQ(text.getShownChars(), shown);
        EXPECT_EQ(text.getTypingState(), typing);
        f.runUntil(*player, 1, [] { return false; });
        EXPECT_TRUE(player->isDrawn()) << "the page is drawn";
        EXPECT_GE(text.getShownChars(), shown);
        EXPECT_EQ(text.getCurrentPage(), page);
        // Auto-play reads the pages on: the chapter plays to its end.
        nScreenTest::Owned<sAutoPlay> autoPlay{kxNew<sAutoPlay>()};
        autoPlay->mPageAdvanceDelay = 0.1f;
        autoPlay->mActive = true;
        f.eachFrame() = [&] {
            inputs.frame();
            autoPlay->mPageTimer -= sAutoPlay::frameTime();
        };
        f.runUntil(*player, 4000, [&] { return !player->isRunning(); });
        f.eachFrame() = nullptr;
        EXPECT_FALSE(player->isRunning()) << "the chapter plays to its end";
    }
}

TEST_F(ScriptSampleTest, AQKPageSavedAndLoadedIntoFreshUnitsShowsItsText) {
    ScriptSampleTestAccess f(*this);
    expectSavedPageShowsInFreshUnits<sSampleScenarioQK, nQK::uScriptPlayer>(f);
}
TEST_F(ScriptSampleTest, AVXPageSavedAndLoadedIntoFreshUnitsShowsItsText) {
    ScriptSampleTestAccess f(*this);
    expectSavedPageShowsInFreshUnits<sSampleScenarioVX, nVX::uScriptPlayer>(f);
}

TEST_F(ScriptSampleTest, TheQKChapterSavedAndLoadedPlaysOnAsWithoutTheSave) {
    ScriptSampleTestAccess f(*this);
    expectSavedChapterPlaysOn<sSampleScenarioQK, nQK::uScriptPlayer>(f);
}
TEST_F(ScriptSampleTest, TheVXChapterSavedAndLoadedPlaysOnAsWithoutTheSave) {
    ScriptSampleTestAccess f(*this);
    expectSavedChapterPlaysOn<sSampleScenarioVX, nVX::uScriptPlayer>(f);
}

// ---- Tutorial icons after a load ----

constexpr u32 kTutorialIconsGUI = 73;

struct RestoredIconCase {
    u32 code;
    u32 typed;
    s32 restored;
    // The characters typed before the command on its line.
    u32 before;
};

// A page whose tutorial-icon command was typed before the save: the loaded
// game gives its icon again through the restore table, which differs from
// the icon the command showed when it was typed, at the command's place in
// the text: below the text object's position, further right the more
// characters stand before it on its line.
template <class Scenario, class Player>
void expectIconsRestoredAfterALoad(ScriptSampleTestAccess& f, std::initializer_list<RestoredIconCase> cases) {
    for (const RestoredIconCase& c : cases) {
        std::string line;
        for (u32 n = 0; n < c.before; ++n) line += "あ";
        f.extraLabels().push_back(line + "<S" + std::to_string(c.code) + ">いうえお");
    }
    Scenario* scenario = nullptr;
    Player* player = f.start<Scenario, Player>(scenario);
    nTutorialIconsTest::HeldLayout layout;
    nScreenTest::Owned<uTutorialButtonIconGUI> icons{kxNew<uTutorialButtonIconGUI>()};
    icons->init();
    f.app().setGUI(kTutorialIconsGUI, icons.get());
    nScreenTest::Owned<sAppSaveData> save{kxNew<sAppSaveData>()};
    cGUIObjScript& text = *player->mpScriptObj;
    u32 label = kFirstExtraLabel;
    std::vector<KxVector2> places;
    for (const RestoredIconCase& c : cases) {
        SCOPED_TRACE(c.code);
        icons->clearList(1);
        ASSERT_TRUE(player->loadMessage(kSampleFile, s32(label++), false));
        f.runUntil(*player, 400, [&] { return text.getShownChars() >= c.before + 2; });
        std::vector<nTutorialIconsTest::Icon> row = nTutorialIconsTest::iconsOf(*icons, 1);
        ASSERT_EQ(row.size(), 1u) << "the typed command showed its icon";
        EXPECT_EQ(row[0].mButton, s32(c.typed));
        std::vector<u8> body(nSaveBlock::GAME_BYTES);
        scenario->storeToSave(body.data());
        player->clear();
        icons->clearList(1);
        scenario->loadFromSave(body.data());
        EXPECT_TRUE(player->isRunning());
        row = nTutorialIconsTest::iconsOf(*icons, 1);
        ASSERT_EQ(row.size(), 1u) << "the restore gives one icon and the command does not run again";
        EXPECT_EQ(row[0].mButton, c.restored) << "the restore table's icon";
        EXPECT_EQ(row[0].mIconKind, 3);
        EXPECT_GT(row[0].mY, text.getPosY()) << "moved down into the text";
        places.push_back(KxVector2{row[0].mX, row[0].mY});
    }
    ASSERT_EQ(places.size(), 2u);
    EXPECT_GT(places[1].x, places[0].x) << "two more characters before it";
    EXPECT_EQ(places[1].y, places[0].y) << "on the same line";
    f.app().setGUI(kTutorialIconsGUI, nullptr);
}

TEST_F(ScriptSampleTest, AQKLoadGivesTheTutorialIconsOfTheRestoreTable) {
    ScriptSampleTestAccess f(*this);
    expectIconsRestoredAfterALoad<sSampleScenarioQK, nQK::uScriptPlayer>(f, {{708, 21, 23, 1}, {712, 54, 52, 3}});
}
TEST_F(ScriptSampleTest, AVXLoadGivesTheTutorialIconsOfTheRestoreTable) {
    ScriptSampleTestAccess f(*this);
    expectIconsRestoredAfterALoad<sSampleScenarioVX, nVX::uScriptPlayer>(f, {{707, 52, 54, 1}, {707, 52, 54, 3}});
}

// ---- A chapter-end script ----

// A generated script ends its chapter: 397 of kind 0 writes the game with
// player 3 waiting in it, shows intermission text 5, asks about the save
// (answered no), hands over to the episode select and, once the select has
// left its state, the script types on after the command. The written game
// loaded again resumes the command's save step and goes on at once.
template <class Scenario, class Player>
void expectChapterEndScript(ScriptSampleTestAccess& f, u32 players, u8 mode) {
    f.extraLabels().push_back("あ<S397 0>いう");
    Scenario* scenario = nullptr;
    Player* player = f.start<Scenario, Player>(scenario);
    nScreenTest::Owned<sAppSaveData> save{kxNew<sAppSaveData>()};
    nScreenTest::Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    nScreenTest::Owned<uSysMsgGUI> dialog{kxNew<uSysMsgGUI>()};
    nScreenTest::Owned<uInterMissionGUI> screen{kxNew<uInterMissionGUI>()};
    nScreenTest::Owned<uTitleScenarioGUI> episodes{kxNew<uTitleScenarioGUI>()};
    const std::pair<u32, cUnit*> guis[] = {{33, panel.get()}, {20, dialog.get()}, {29, screen.get()}, {23, episodes.get()}};
    for (const auto& [id, unit] : guis) f.app().setGUI(id, unit);
    f.eachFrame() = [&] {
        dialog->move();
        screen->move();
        // The panel is not moved here: a state change it is asked for ends at once.
        nSubPanelTest::endStateChange(*panel);
    };
    cGUIObjScript& text = *player->mpScriptObj;
    ASSERT_TRUE(player->loadMessage(kSampleFile, kFirstExtraLabel, false));
    f.runUntil(*player, 400, [&] { return player->mExtendRoutine == 397 && player->mRoutineNo >= 4; });
    ASSERT_EQ(player->mExtendRoutine, 397u) << "the script reached the chapter end";
    const u8* block = save->getGame() + nSaveBlock::game::BODY + players + 3 * Player::STATE_BYTES;
    EXPECT_EQ(nSaveBlock::readU32(block, Player::STATE_BYTES == 980 ? 0x4C : 0x44), 397u) << "the save holds the wait";
    EXPECT_EQ(scenario->mStatus >> 20 & 1u, 0u);
    std::vector<u8> written(save->getGame(), save->getGame() + nSaveBlock::GAME_BYTES);

    f.runUntil(*player, 400, [&] { return dialog->mMessageNo == 60 && dialog->isBusy(); });
    EXPECT_EQ(screen->mText, 5) << "the intermission showed its text";
    dialog->mFlag = 0;
    dialog->mCursor = 1;
    f.runUntil(*player, 400, [&] { return panel->mState == 38; });
    EXPECT_EQ(panel->mState, 38) << "the episode select takes over";
    EXPECT_EQ(episodes->mMode, mode);
    f.runUntil(*player, 10, [] { return false; });
    EXPECT_EQ(player->mExtendRoutine, 397u) << "until the episode select leaves its state";
    panel->setState(0);
    f.runUntil(*player, 400, [&] { return player->mExtendRoutine == 0; });
    EXPECT_EQ(player->mExtendRoutine, 0u);
    f.runUntil(*player, 400, [&] { return text.getShownChars() >= 3; });
    EXPECT_EQ(text.getShownChars(), 3u) << "the script typed on after the command";

    player->clear();
    scenario->loadFromSave(written.data() + nSaveBlock::game::BODY);
    EXPECT_EQ(player->mExtendRoutine, 397u);
    EXPECT_EQ(player->mRoutineNo, 1u);
    f.runUntil(*player, 400, [&] { return text.getShownChars() >= 3; });
    EXPECT_EQ(player->mExtendRoutine, 0u) << "the loaded chapter end goes on at once";
    EXPECT_EQ(text.getShownChars(), 3u);
    f.eachFrame() = nullptr;
    for (const auto& [id, unit] : guis) f.app().setGUI(id, nullptr);
}

TEST_F(ScriptSampleTest, AQKChapterEndScriptSavesShowsTheIntermissionAndReturnsToTheEpisodeSelect) {
    ScriptSampleTestAccess f(*this);
    expectChapterEndScript<sSampleScenarioQK, nQK::uScriptPlayer>(f, nScenarioSave::PLACES_QK.mPlayers, 1);
}
TEST_F(ScriptSampleTest, AVXChapterEndScriptSavesShowsTheIntermissionAndReturnsToTheEpisodeSelect) {
    ScriptSampleTestAccess f(*this);
    expectChapterEndScript<sSampleScenarioVX, nVX::uScriptPlayer>(f, nScenarioSave::PLACES_VX.mPlayers, 0);
}

}  // namespace
