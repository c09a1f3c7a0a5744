// Auto clear in investigations: the need counters and their two ways of
// consuming a turn, the detective menu steered to the largest need, the
// investigation pointer's moves and click, and the move list's direction.
#include "game/support/AutoClearTestSupport.h"

#include <vector>

#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/support/InvestigationPointerSupport.h"

KX_DEFINE_CLASS(uTestTopicPanel, uSubPanelTopicGUI, 0);

namespace {

using nAutoClearTest::keyRow;
using nMenuTest::Owned;

constexpr u32 kPlace = 9;

// A move list of places (-1 an entry not in use) whose steps skip the
// entries not in use and go round at the ends, as the list's fresh presses do.
class FakeMoveList : public sAutoPlay::cMoveListView {
public:
    explicit FakeMoveList(std::vector<s32> places) : mPlaces(std::move(places)) {}
    u32 getEntryCount() const override { return u32(mPlaces.size()); }
    s32 getPlaceId(u32 entry) const override { return entry < mPlaces.size() ? mPlaces[entry] : -1; }
    u32 getSelected() const override { return mSelected; }
    void stepForward() override { step(1); }
    void stepBackward() override { step(u32(mPlaces.size()) - 1); }
    s32 selectedPlace() const { return getPlaceId(mSelected); }
    std::vector<s32> mPlaces;
    u32 mSelected = 0;

private:
    void step(u32 by) {
        do mSelected = (mSelected + by) % u32(mPlaces.size());
        while (mPlaces[mSelected] < 0);
    }
};

class AutoClearInvestigationTest : public nAutoClearTest::AutoClearFixture {
public:
    AutoClearInvestigationTest() {
        mpMenu = kxNew<uSubPanelDetectiveTopGUI>();
        EXPECT_TRUE(mSystems.mpUnit->addUnit(15, mpMenu, nullptr));
        panel().mUnitRef[uSubPanelCtrlGUI::UNIT_DETECTIVE_TOP].set(mpMenu);
        mpMenu->mCursor = 0;  // as an opening with every panel enabled leaves it
        manager().mPlaceId = kPlace;
    }
    ~AutoClearInvestigationTest() override {
        panel().mUnitRef[uSubPanelCtrlGUI::UNIT_DETECTIVE_TOP].set(nullptr);
        mpMenu->requestDelete();
    }
    nQK::APP_TABLE_DETECTIVE_NECESSARY_ACTION::LIST& needRow(u32 index, u32 place, std::initializer_list<u8> needs) {
        auto& row = table(tables().mDETECTIVE_NECESSARY_ACTION).list[index];
        keyRow(row);
        row.bgId = u8(place);
        const u8* n = needs.begin();
        row.isInvestNeeded = n[0];
        row.isTalkNeeded = n[1];
        row.isMoveNeeded = n[2];
        row.isThrustNeeded = n[3];
        return row;
    }
    uSubPanelDetectiveTopGUI* mpMenu = nullptr;
};

TEST(NeedCounterTest, TheTwoWaysOfConsumingATurn) {
    struct Case {
        u8 mNeed, mTurnNeed, mTurnDone, mDigitNeed, mDigitDone;
    };
    const Case cases[] = {{21, 2, 0, 2, 0}, {2, 0, 1, 0, 1}, {20, 0, 1, 2, 0}, {10, 0, 1, 1, 0}, {0, 0, 1, 0, 1},
                          {121, 12, 0, 12, 0}};
    for (const Case& c : cases) {
        u8 need = c.mNeed, done = 0;
        sAutoPlay::consumeNeedTurn(need, done);
        EXPECT_EQ(need, c.mTurnNeed) << int(c.mNeed);
        EXPECT_EQ(done, c.mTurnDone) << int(c.mNeed);
        need = c.mNeed;
        done = 0;
        sAutoPlay::consumeNeedDigit(need, done);
        EXPECT_EQ(need, c.mDigitNeed) << int(c.mNeed);
        EXPECT_EQ(done, c.mDigitDone) << int(c.mNeed);
    }
    u8 need = 21, done = 0;
    sAutoPlay::consumeNeedTurn(need, done);
    sAutoPlay::consumeNeedTurn(need, done);
    EXPECT_EQ(need, 0);
    EXPECT_EQ(done, 1);
}

TEST_F(AutoClearInvestigationTest, EqualNeedsTakeTheFirstOfInvestigateTalkMovePresent) {
    struct Case {
        u8 mNeeds[4];
        u32 mAction;
    };
    const Case cases[] = {{{1, 1, 1, 1}, 0}, {{0, 2, 2, 1}, 1}, {{0, 0, 1, 1}, 2}, {{0, 0, 0, 3}, 3}, {{0, 0, 0, 0}, 0}};
    for (const Case& c : cases) {
        autoPlay().mInvestNeed = c.mNeeds[0];
        autoPlay().mTalkNeed = c.mNeeds[1];
        autoPlay().mMoveNeed = c.mNeeds[2];
        autoPlay().mPresentNeed = c.mNeeds[3];
        autoPlay().chooseDetectiveAction();
        EXPECT_EQ(autoPlay().mAction, c.mAction);
    }
}

TEST_F(AutoClearInvestigationTest, APlaceWithoutANeedRowLeavesOnlyTheMoveAndTheMenuGoesToIt) {
    needRow(0, 4, {1, 0, 1, 0});
    needRow(1, 5, {0, 0, 1, 0});
    autoPlay().loadDetectiveNeeds();
    EXPECT_EQ(autoPlay().mMoveNeed, 0);
    EXPECT_EQ(autoPlay().mMoveDone, 0);
    EXPECT_EQ(autoPlay().mInvestDone + autoPlay().mTalkDone + autoPlay().mPresentDone, 3);
    EXPECT_EQ(autoPlay().mLastPlace, kPlace);

    autoPlay().stepDetectiveMenu();
    EXPECT_EQ(mpMenu->getCursor(), 1u) << "toward item 2";
    EXPECT_FLOAT_EQ(autoPlay().mWait, autoPlay().mStepWait);
    autoPlay().mWait = -1.0f;
    autoPlay().stepDetectiveMenu();
    EXPECT_EQ(mpMenu->getCursor(), 2u);
    autoPlay().mWait = -1.0f;
    autoPlay().stepDetectiveMenu();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_EQ(autoPlay().mMenuItem, 2u);
}

// The menu in its input state hands its frame to auto clear; otherwise the
// player has it (the move list's hand-over is the list's own test).
TEST_F(AutoClearInvestigationTest, TheMenuHandsItsInputToAutoClear) {
    needRow(0, 4, {1, 0, 1, 0});
    needRow(1, 5, {0, 0, 1, 0});
    struct Case {
        bool input, active;
        u8 mode;
        bool steered;
    };
    const Case cases[] = {{true, true, 2, true}, {false, true, 2, false}, {true, false, 2, false}, {true, true, 1, false}};
    for (const Case& c : cases) {
        mpMenu->mCursor = 0;
        mpMenu->setRoutine(c.input ? uSubPanelDetectiveTopGUI::ROUTINE_RUNNING : uSubPanelDetectiveTopGUI::ROUTINE_CLOSED);
        autoPlay().mActive = c.active;
        mSystems.mpOption->mAutoMode = c.mode;
        autoPlay().mWait = -1.0f;
        mpMenu->move();
        EXPECT_EQ(mpMenu->getCursor(), c.steered ? 1u : 0u) << c.input << c.active << int(c.mode);
    }
}

TEST_F(AutoClearInvestigationTest, TheMenuTakesTheShortWayAroundItsRing) {
    needRow(0, kPlace, {0, 0, 0, 21});
    table(tables().mDETECTIVE_THRUST);
    autoPlay().stepDetectiveMenu();
    EXPECT_EQ(mpMenu->getCursor(), 3u) << "from 0 back across the join";
}

TEST_F(AutoClearInvestigationTest, ADisabledItemIsDoneWithoutAPress) {
    needRow(0, kPlace, {3, 0, 0, 0});
    auto& spot = table(tables().mDETECTIVE_INVEST).list[0];
    keyRow(spot);
    spot.bgId = kPlace;
    spot.isNeeded = 1;
    mpMenu->mPanels[0].mEnabled = 0;
    autoPlay().stepDetectiveMenu();
    EXPECT_EQ(autoPlay().mInvestDone, 1);
    EXPECT_EQ(autoPlay().mInvestNeed, 0);
    EXPECT_EQ(mSystems.reader().mPendingForceOn, 0u);
    EXPECT_EQ(mpMenu->getCursor(), 0u);
}

TEST_F(AutoClearInvestigationTest, ThePointerMovesTwelveUpAndElevenDownAndStopsWithinSeven) {
    nInvestigationTest::AnchoredPointer pointer;
    pointer.driveBy(uInvestigationGUI::getInstance());
    pointer->setPosX(100.0f);
    pointer->setPosY(100.0f);
    autoPlay().mTargetX = 130.0f;
    autoPlay().mTargetY = 50.0f;
    EXPECT_TRUE(autoPlay().moveInvestigationCursor());
    EXPECT_FLOAT_EQ(pointer->getPixelX(), 112.0f);
    EXPECT_FLOAT_EQ(pointer->getPixelY(), 89.0f);
    pointer->setPosX(123.5f);
    pointer->setPosY(56.5f);
    EXPECT_FALSE(autoPlay().moveInvestigationCursor()) << "within 7 of the target";
    pointer->setPosX(122.0f);
    EXPECT_TRUE(autoPlay().moveInvestigationCursor());
    EXPECT_FLOAT_EQ(pointer->getPixelX(), 134.0f);
}

TEST_F(AutoClearInvestigationTest, ASpotIsClickedOnceThePointerIsThereButNeverAtTheOrigin) {
    nInvestigationTest::AnchoredPointer pointer;
    Owned<uInvestigationGUI> screen{kxNew<uInvestigationGUI>()};
    pointer.driveBy(uInvestigationGUI::getInstance());
    auto& spot = table(tables().mDETECTIVE_INVEST).list[2];
    keyRow(spot);
    spot.bgId = kPlace;
    spot.isNeeded = 1;
    spot.cursorPosX = 20.0f;
    spot.cursorPosY = 10.0f;
    autoPlay().stepInvestigation();
    EXPECT_EQ(autoPlay().mTargetReady, 1);
    EXPECT_EQ(autoPlay().mRowIndex, 2u);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE)) << "the pointer moved";
    for (u32 f = 0; f < 5; ++f) autoPlay().stepInvestigation();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_EQ(autoPlay().mTargetReady, 0);
    clearPresses();

    spot.cursorPosX = spot.cursorPosY = 0.0f;
    pointer->setPosX(0.0f);
    pointer->setPosY(0.0f);
    autoPlay().mWait = -1.0f;
    for (u32 f = 0; f < 5; ++f) autoPlay().stepInvestigation();
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE));
}

TEST_F(AutoClearInvestigationTest, WithNoSpotLeftTheScreenIsCancelledAndATurnConsumed) {
    Owned<uInvestigationGUI> screen{kxNew<uInvestigationGUI>()};
    table(tables().mDETECTIVE_INVEST);
    autoPlay().mInvestNeed = 21;
    autoPlay().stepInvestigation();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_EQ(autoPlay().mInvestNeed, 2);
}

// QK flag (3, 240) moves the spots of rows 121-123 to row 124's, and with
// flag (3, 126) as well the screen is left at once.
TEST_F(AutoClearInvestigationTest, LateQKSpotsAnswerFromRow124UnderFlag240) {
    Owned<uInvestigationGUI> screen{kxNew<uInvestigationGUI>()};
    auto& rows = table(tables().mDETECTIVE_INVEST);
    for (u32 i : {121u, 124u}) {
        keyRow(rows.list[i]);
        rows.list[i].bgId = kPlace;
        rows.list[i].isNeeded = 1;
        rows.list[i].cursorPosX = f32(i);
        rows.list[i].cursorPosY = 5.0f;
    }
    struct Case {
        bool flag240, flag126;
        bool cancelled;
        u32 row;
    };
    const Case cases[] = {{false, false, false, 121}, {true, false, false, 124}, {true, true, true, 0}};
    for (const Case& c : cases) {
        mSystems.mpFlag->setFlag(3, 240, c.flag240);
        mSystems.mpFlag->setFlag(3, 126, c.flag126);
        autoPlay().mWait = -1.0f;
        autoPlay().mTargetReady = 0;
        autoPlay().mRowIndex = 0;
        clearPresses();
        autoPlay().stepInvestigation();
        EXPECT_EQ(pressed(sAutoPlay::BUTTON_CANCEL), c.cancelled) << c.flag240 << c.flag126;
        if (c.cancelled) {
            EXPECT_EQ(autoPlay().mTargetReady, 0);
            continue;
        }
        EXPECT_EQ(autoPlay().mRowIndex, c.row) << c.flag240;
        EXPECT_FLOAT_EQ(autoPlay().mTargetX, f32(c.row));
    }
}

// Entries not in use (-1) take no part in the way round: place 12 is two
// entries on either way and the list turns forward; place 4 is one back.
TEST_F(AutoClearInvestigationTest, TheMoveListTurnsForwardWhenBothWaysAreEqual) {
    FakeMoveList list({s32(kPlace), -1, 3, 12, -1, 4});
    auto& row = table(tables().mDETECTIVE_MOVE).list[0];
    keyRow(row);
    row.currentPlaceId = kPlace;
    row.destinationId = 12;
    autoPlay().stepMoveList(list);
    EXPECT_EQ(autoPlay().mDestination, 12);
    EXPECT_EQ(autoPlay().mListForward, 1);
    EXPECT_EQ(list.selectedPlace(), 3);
    autoPlay().stepMoveList(list);
    EXPECT_EQ(list.selectedPlace(), 3) << "nothing while the wait runs";
    autoPlay().mWait = -1.0f;
    autoPlay().stepMoveList(list);
    EXPECT_EQ(list.selectedPlace(), 12);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE));
    autoPlay().mWait = -1.0f;
    autoPlay().stepMoveList(list);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_EQ(autoPlay().mDestination, 0) << "the scene's answers start again";

    list.mSelected = 0;
    row.destinationId = 4;
    autoPlay().mWait = -1.0f;
    autoPlay().stepMoveList(list);
    EXPECT_EQ(autoPlay().mListForward, 0);
    EXPECT_EQ(list.selectedPlace(), 4);
}

// Only auto clear (mode 2) steps the list, and a list with nothing in use
// is left alone.
TEST_F(AutoClearInvestigationTest, TheMoveListStepsOnlyUnderAutoClear) {
    auto& row = table(tables().mDETECTIVE_MOVE).list[0];
    keyRow(row);
    row.currentPlaceId = kPlace;
    row.destinationId = 3;
    FakeMoveList list({s32(kPlace), 3});
    mSystems.mpOption->mAutoMode = 1;
    autoPlay().stepMoveList(list);
    EXPECT_EQ(list.getSelected(), 0u) << "auto play";
    mSystems.mpOption->mAutoMode = 2;
    FakeMoveList empty({-1, -1});
    autoPlay().stepMoveList(empty);
    EXPECT_EQ(autoPlay().mWait, -1.0f) << "no entries, no step";
    autoPlay().stepMoveList(list);
    EXPECT_EQ(list.getSelected(), 1u);
}

class DetectivePresentTest : public AutoClearInvestigationTest {
public:
    DetectivePresentTest() {
        auto& row = table(tables().mDETECTIVE_THRUST).list[2];
        keyRow(row);
        row.bgId = kPlace;
        row.evidenceId = 30;
        row.preEvidenceId = 29;
        row.updateTableIndex = 6;
        autoPlay().mPresentNeed = 21;
        autoPlay().mMenuItem = 3;
        record().mRno = 2;
    }
};

TEST_F(DetectivePresentTest, TheHeldEvidenceIsSelectedAndPresentedAndATurnConsumed) {
    holdEvidence({30});
    autoPlay().stepDetectivePresent();
    EXPECT_EQ(autoPlay().mEvidenceId, 0) << "presented in the same frame";
    EXPECT_NE(panel().mEventFlagQK[0] & uSubPanelCtrlGUI::EVENT_SELECTED, 0u);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_PRESENT));
    EXPECT_EQ(autoPlay().mPresentNeed, 2);
    EXPECT_EQ(autoPlay().mPresentDone, 0);
}

TEST_F(DetectivePresentTest, OnlyTheEarlierFormOpensItsDetail) {
    holdEvidence({29});
    autoPlay().stepDetectivePresent();
    EXPECT_EQ(autoPlay().mEvidenceId, 29);
    EXPECT_EQ(autoPlay().mEvidenceRow, 6);
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DETAIL));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_PRESENT));
}

TEST_F(DetectivePresentTest, NothingHeldCancelsAndEndsThePresentationWhenItCannotBeMade) {
    holdEvidence({3});
    autoPlay().stepDetectivePresent();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_EQ(autoPlay().mPresentDone, 1);
    EXPECT_EQ(autoPlay().mPresentNeed, 0);
    clearPresses();
    autoPlay().mWait = -1.0f;
    autoPlay().stepDetectivePresent();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL)) << "done: the record is closed";
}

class TopicListTest : public AutoClearInvestigationTest {
public:
    TopicListTest() {
        mpTopics = kxNew<uTestTopicPanel>();
        EXPECT_TRUE(mSystems.mpUnit->addUnit(15, mpTopics, nullptr));
        panel().mUnitRef[uSubPanelCtrlGUI::UNIT_TOPIC].set(mpTopics);
        listTopics(3);
        autoPlay().mMenuItem = 1;
    }
    ~TopicListTest() override {
        panel().mUnitRef[uSubPanelCtrlGUI::UNIT_TOPIC].set(nullptr);
        mpTopics->requestDelete();
    }
    void talkRow(u32 index, u32 topic) {
        auto& row = table(tables().mDETECTIVE_TALK).list[index];
        keyRow(row);
        row.bgId = kPlace;
        row.topicNo = topic;
        row.isNeeded = 1;
    }
    // The scene's topic list holds `count` chained topics, which the panel
    // copies; row i holds topic kFirstTopic + i.
    static constexpr s32 kFirstTopic = 101;
    void listTopics(u32 count) {
        manager().clearPlaceTopics();
        nQK::cPlaceTopics& list = manager().getSceneTopicList();
        for (u32 i = 0; i < nQK::cPlaceTopics::SLOT_COUNT; ++i) {
            const s16 next = i + 1 < count ? s16(i + 1) : nQK::cTopicSlot::NEXT_END;
            list.mSlots[i] = i < count ? nQK::cTopicSlot{kFirstTopic + s32(i), 0, 0, 0, next, 0, 0} : nQK::cTopicSlot{};
        }
        mpTopics->buildList();
        settleTopics();
    }
    // The buttons end the selection looks a cursor move gave them, as the
    // panel's frames between two auto-play steps do.
    void settleTopics() {
        for (int f = 0; f < 10 && mpTopics->isAnimating(); ++f)
            for (cSubPanelChoiceButton& button : mpTopics->mTopicButton) button.stepAnimation();
    }
    void hear(u32 row) { manager().setTopicHeard(kFirstTopic + s32(row), true); }
    uSubPanelTopicGUI* mpTopics = nullptr;
};

TEST_F(TopicListTest, WithEveryTopicHeardTheTalkIsCancelled) {
    talkRow(0, 1);
    for (u32 row = 0; row < 3; ++row) hear(row);
    autoPlay().mTalkNeed = 21;
    autoPlay().stepTopicList();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE));
    EXPECT_EQ(autoPlay().mTalkNeed, 2);

    // From the menu the same: the talk item cancels instead of opening.
    // The menu rebuilds the list from the scenario before it asks.
    clearPresses();
    needRow(0, kPlace, {0, 5, 0, 0});
    mpTopics->mTopicNum = 0;
    autoPlay().mWait = -1.0f;
    autoPlay().stepDetectiveMenu();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_EQ(mpTopics->getTopicCount(), 3u);
}

TEST_F(TopicListTest, TheCursorGoesToTheTopicStillToBeHeardAndPicksIt) {
    talkRow(3, 2);
    autoPlay().stepTopicList();
    EXPECT_EQ(mpTopics->getCursor(), 1u);
    EXPECT_FALSE(pressed(sAutoPlay::BUTTON_DECIDE));
    autoPlay().mWait = -1.0f;
    settleTopics();
    autoPlay().stepTopicList();
    EXPECT_EQ(mpTopics->getCursor(), 2u);
    autoPlay().mWait = -1.0f;
    settleTopics();
    autoPlay().stepTopicList();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_DECIDE));
}

TEST_F(TopicListTest, ATopicPastTheListCancelsAndCostsATurn) {
    talkRow(3, 7);
    mpTopics->mCursor = 2;
    autoPlay().mTalkNeed = 31;
    autoPlay().stepTopicList();
    EXPECT_TRUE(pressed(sAutoPlay::BUTTON_CANCEL));
    EXPECT_EQ(autoPlay().mTalkNeed, 3);
}

// Rows of particular scenes: some need flags or leave with button 1 (two
// of them costing a turn of the talk), one answers with another row's
// topic, two take the topic before theirs when the panel shows two topics.
TEST_F(TopicListTest, TheQKTalkRowsWithRulesOfTheirOwn) {
    struct Flag {
        u32 type, index;
    };
    const Flag flags[] = {{3, 139}, {2, 134}, {2, 137}, {3, 50}, {4, 208}, {5, 106}};
    enum Outcome { CANCEL, DECIDE, UP, DOWN };
    struct Case {
        const char* what;
        u32 row, scenario, topic, topicCount;
        std::initializer_list<Flag> set;
        Outcome outcome;
        u8 talkNeed;
    };
    // The cursor stands on topic 1, already heard; the talk need starts at 21.
    const Case cases[] = {
        {"83 without its flag", 83, 1, 2, 3, {}, CANCEL, 2},
        {"83 with it", 83, 1, 2, 3, {{3, 139}}, DOWN, 21},
        {"32 with one of two flags", 32, 1, 2, 3, {{2, 134}}, CANCEL, 21},
        {"32 with both", 32, 1, 2, 3, {{2, 134}, {2, 137}}, DOWN, 21},
        {"161 in scenario 3", 161, 3, 2, 3, {}, CANCEL, 21},
        {"161 elsewhere", 161, 1, 2, 3, {}, DOWN, 21},
        {"181 in scenario 4", 181, 4, 2, 3, {}, CANCEL, 2},
        {"181 with its flag", 181, 4, 2, 3, {{5, 106}}, DOWN, 21},
        {"49 in scenario 2 takes row 50's topic", 49, 2, 2, 3, {}, UP, 21},
        {"49 once flag (3, 50) is set", 49, 2, 2, 3, {{3, 50}}, DOWN, 21},
        {"164 with two topics", 164, 1, 2, 2, {}, DECIDE, 21},
        {"164 with three", 164, 1, 2, 3, {}, DOWN, 21},
    };
    auto& talk = table(tables().mDETECTIVE_TALK);
    for (const Case& c : cases) {
        for (u32 i : {32u, 49u, 50u, 83u, 161u, 164u, 181u}) talk.list[i] = {};
        for (const Flag& f : flags) mSystems.mpFlag->setFlag(f.type, f.index, false);
        for (const Flag& f : c.set) mSystems.mpFlag->setFlag(f.type, f.index, true);
        talkRow(c.row, c.topic);
        talk.list[50].topicNo = 0;
        manager().mScenarioNo = c.scenario;
        talk.list[c.row].scenarioNo = c.scenario;
        listTopics(c.topicCount);
        mpTopics->mCursor = 1;
        hear(1);
        autoPlay().mTalkNeed = 21;
        autoPlay().mMenuItem = 0;
        talk.list[c.row].isInvest = 1;
        autoPlay().mWait = -1.0f;
        clearPresses();
        autoPlay().stepTopicList();
        EXPECT_EQ(pressed(sAutoPlay::BUTTON_CANCEL), c.outcome == CANCEL) << c.what;
        EXPECT_EQ(pressed(sAutoPlay::BUTTON_DECIDE), c.outcome == DECIDE) << c.what;
        const u32 cursor = c.outcome == UP ? 0 : c.outcome == DOWN ? 2 : 1;
        EXPECT_EQ(mpTopics->getCursor(), cursor) << c.what;
        EXPECT_EQ(autoPlay().mTalkNeed, c.talkNeed) << c.what;
    }
}

// ---- An investigation played through ----

// A VX place with two spots to examine and a destination: the menu, the
// investigation screen and the move screen each get their frames while
// they wait for input, as the investigation's scripts hand them over, and
// the game marks a spot examined when it is clicked.
class InvestigationRunTest : public AutoClearInvestigationTest {
public:
    static constexpr u32 kDestination = 5;
    static constexpr u32 kSpotFlag = 10;
    InvestigationRunTest() {
        mpPointer.driveBy(uInvestigationGUI::getInstance());
        auto& needs = table(mpVX->mDETECTIVE_NECESSARY_ACTION).list[0];
        keyRow(needs);
        needs.bgId = kPlace;
        needs.isInvestNeeded = 1;
        needs.isMoveNeeded = 1;
        auto& actions = table(mpVX->mDETECTIVE_ACTION);
        auto& spots = table(mpVX->mDETECTIVE_INVEST);
        const f32 at[2][2] = {{300.0f, 200.0f}, {600.0f, 420.0f}};
        for (u32 i = 0; i < 2; ++i) {
            keyRow(spots.list[i]);
            spots.list[i].bgId = kPlace;
            spots.list[i].cursorPosX = at[i][0];
            spots.list[i].cursorPosY = at[i][1];
            spots.list[i].tableIndex = i;
            // Pending while the spot's flag is clear.
            actions.list[i].isNeeded = 1;
            actions.list[i].flagType = 2;
            actions.list[i].flagNo = kSpotFlag + i;
            actions.list[i].flagCheck = 0;
        }
        auto& move = table(mpVX->mDETECTIVE_MOVE).list[0];
        keyRow(move);
        move.currentPlaceId = kPlace;
        move.destinationId = kDestination;
        move.tableIndex = 2;
        autoPlay().mpTables = mpVX.get();
        autoPlay().mStepWait = 0.1f;
    }
    // One frame: auto-play's wait runs down, the screen that waits for input
    // moves, then the game answers the presses of the frame.
    void frame() {
        autoPlay().countDownWait();
        switch (mScreen) {
            case MENU: mpMenu->move(); break;
            case INVESTIGATION: autoPlay().stepInvestigation(); break;
            case MOVE: autoPlay().stepMoveList(mMoves); break;
            default: break;
        }
        const bool decided = pressed(sAutoPlay::BUTTON_DECIDE), cancelled = pressed(sAutoPlay::BUTTON_CANCEL);
        clearPresses();
        if (mScreen == MENU && decided) open(autoPlay().mMenuItem == 0 ? INVESTIGATION : MOVE);
        else if (mScreen == INVESTIGATION && decided) examine();
        else if (mScreen == INVESTIGATION && cancelled) open(MENU);
        else if (mScreen == MOVE && decided) open(DONE, u32(mMoves.selectedPlace()));
    }
    enum Screen { MENU, INVESTIGATION, MOVE, DONE };
    void open(Screen screen, u32 place = 0) {
        mScreen = screen;
        mpMenu->setRoutine(screen == MENU ? uSubPanelDetectiveTopGUI::ROUTINE_RUNNING : uSubPanelDetectiveTopGUI::ROUTINE_CLOSED);
        mScreens.push_back(screen);
        if (screen == DONE) mMovedTo = place;
    }
    void examine() {
        const u32 row = autoPlay().mRowIndex;
        mClicks.push_back({row, mpPointer->getPixelX(), mpPointer->getPixelY()});
        mSystems.mpFlag->setFlag(2, kSpotFlag + row, true);
    }

    struct Click {
        u32 row;
        f32 x, y;
    };
    Owned<nVX::sAppTable> mpVX{kxNew<nVX::sAppTable>()};
    Owned<uInvestigationGUI> mpInvestigation{kxNew<uInvestigationGUI>()};
    nInvestigationTest::AnchoredPointer mpPointer;
    FakeMoveList mMoves{{s32(kPlace), 7, s32(kDestination)}};
    Screen mScreen = MENU;
    std::vector<Screen> mScreens;
    std::vector<Click> mClicks;
    u32 mMovedTo = 0;
};

TEST_F(InvestigationRunTest, AutoClearExaminesEverySpotThenMovesOn) {
    open(MENU);
    for (u32 f = 0; f < 900 && mScreen != DONE; ++f) frame();
    ASSERT_EQ(mScreen, DONE);
    const std::vector<Screen> order = {MENU, INVESTIGATION, MENU, MOVE, DONE};
    EXPECT_EQ(mScreens, order);
    ASSERT_EQ(mClicks.size(), 2u);
    const f32 at[2][2] = {{300.0f, 200.0f}, {600.0f, 420.0f}};
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(mClicks[i].row, i);
        EXPECT_NEAR(mClicks[i].x, at[i][0], autoPlay().mPointTolerance) << i;
        EXPECT_NEAR(mClicks[i].y, at[i][1], autoPlay().mPointTolerance) << i;
    }
    EXPECT_EQ(autoPlay().mInvestNeed, 0);
    EXPECT_EQ(mMovedTo, kDestination);
    autoPlay().mpTables = mpTables.get();
}

}  // namespace
