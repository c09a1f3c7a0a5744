// The QK set's scenario manager: its numbers and fixed tables, the start by
// kind, pausing and the menu rule, the court record, witnesses, moves and
// registries, the testimony walks, press data and place topics; the start
// opens the message windows before the players type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/system/KxErrorReporter.h"
#include "game/app/sLauncher.h"

#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AreaTestSupport.h"
#include "game/unit/AppStageUnits.h"

namespace {

using nAreaTest::AreaSystems;

// Prints a fatal message as it is (Shift-JIS) for the death tests.
void printFatal(const char* message, void*) { std::fputs(message, stderr); }

class QKScenarioTest : public ::testing::Test {
protected:
    void SetUp() override { mSystems.setEpisodeSet(sLauncher::EPISODE_QK); }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mSystems.mpScenario.get()); }
    // A scene at `place`, held by the manager.
    nQK::uScene* placeScene(u8 place) {
        if (mpScene == nullptr) mpScene.reset(kxNew<nQK::uScene>());
        mpScene->mPlaceNo = place;
        scenario().setScene(mpScene.get());
        return mpScene.get();
    }

    AreaSystems mSystems;
    nAreaTest::Owned<nQK::uScene> mpScene;
};

TEST_F(QKScenarioTest, ScriptNumbersAndFixedTablesKeepToTheirBounds) {
    nQK::sScenario& s = scenario();
    EXPECT_EQ(s.toGlobalScriptNo(15, 0), 1918);
    EXPECT_EQ(s.getSystemScriptBase(), 1918);
    EXPECT_EQ(s.toGlobalScriptNo(40, 0), 2062) << "at most 17 tables are summed";
    const struct {
        s32 number, table, row;
    } splits[] = {{0, 0, 0}, {1533, 10, 79}, {1534, 11, 0}, {2061, 16, 79}, {2062, 17, 0}, {5000, 17, 2938}};
    for (const auto& c : splits) {
        s32 table = 0;
        s32 row = c.number;
        EXPECT_EQ(s.fromGlobalScriptNo(table, row), c.row) << c.number;
        EXPECT_EQ(table, c.table) << c.number;
    }
    EXPECT_EQ(s.getScriptCount(16), 80);
    EXPECT_EQ(s.getScriptCount(17), 0);
    EXPECT_EQ(s.getScriptCountAlt(0xFFFFFFFFu), 0);
    EXPECT_EQ(s.getTextSpeed(25), 10.0f);
    EXPECT_EQ(s.getTextSpeed(3), 1.4f);
    EXPECT_EQ(s.getChapterCount(2), 23);
    EXPECT_EQ(s.getChapterCount(5), 0);
    EXPECT_EQ(s.getChapterRow(1, 20), nullptr);
    const cChapterRow* row = s.getChapterRow(1, 19);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mLabelKind, 20);
    EXPECT_EQ(row->mChapter, 307);
    EXPECT_STREQ(s.getNameText(17, 0), "");
    // Register indexes above 3 stay in the table.
    *s.getRegAddress(3) = 7;
    EXPECT_EQ(s.incReg(9), 9u);
    EXPECT_EQ(s.mReg[3], 8u);
    EXPECT_EQ(s.getRegAddressAlt(2), &s.mReg[2]);
}

TEST_F(QKScenarioTest, ResetGivesTheDefaults) {
    nQK::sScenario& s = scenario();
    s.setStatusA01(true);
    s.setLife(1);
    s.mPlayer = 2;
    s.addEvidence(4);
    s.setHelpStep(3);
    s.reset();
    EXPECT_EQ(s.mScriptNo, 0xFFFFFFFFu);
    EXPECT_FALSE(s.isStatusA01());
    EXPECT_EQ(s.getLife(), 5);
    EXPECT_EQ(s.mPlayer, 0);
    EXPECT_EQ(s.getEvidenceCount(), 0u);
    EXPECT_EQ(s.getHelpStep(), 3) << "the help step is kept";
    EXPECT_EQ(s.getTmpPlaceId(), 61);
    EXPECT_EQ(s.getMovePlaceId(0), 61);
    EXPECT_EQ(s.getFlagRef(0), -1);
    EXPECT_EQ(s.getFlagRef(4), -1);
    EXPECT_TRUE(s.mIsMacroSkip);
}

TEST_F(QKScenarioTest, PausesLeaveTheirOwnLinesRunning) {
    struct Case {
        bool scene;
        std::vector<u32> running;
    };
    const Case cases[] = {{false, {0, 4, 13, 14, 18, 19}}, {true, {0, 5, 13, 14, 18, 19}}};
    for (const Case& c : cases) {
        c.scene ? scenario().setScenePause(true) : scenario().setPause(true);
        EXPECT_TRUE(scenario().isPaused());
        for (u32 line = 0; line < 21; ++line) {
            const bool running = std::find(c.running.begin(), c.running.end(), line) != c.running.end();
            EXPECT_EQ(mSystems.mpUnit->getMoveLine(line).isPaused(), !running) << line << (c.scene ? " scene" : "");
        }
        c.scene ? scenario().setScenePause(false) : scenario().setPause(false);
        EXPECT_FALSE(scenario().isScenePaused());
        for (u32 line = 0; line < 21; ++line) EXPECT_FALSE(mSystems.mpUnit->getMoveLine(line).isPaused()) << line;
    }
}

TEST_F(QKScenarioTest, PlayersAndTheMenuRule) {
    nQK::sScenario& s = scenario();
    s.setup();
    ASSERT_NE(s.getScriptPlayer(4), nullptr);
    EXPECT_NE(s.getMsgInput(), nullptr);
    EXPECT_EQ(s.getScriptPlayer(5), nullptr);
    s.getScriptPlayer(4)->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING;
    EXPECT_EQ(s.getRunningScriptPlayer(), nullptr) << "player 4 is never reported";
    EXPECT_EQ(s.getRunningPlayerIndex(), 4);

    EXPECT_FALSE(s.isMenuAllowed()) << "no player waits for input";
    nQK::uScriptPlayer* main = s.getScriptPlayer(3);
    main->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING | nQK::uScriptPlayer::STATE_WAITING;
    EXPECT_EQ(s.getRunningPlayerIndex(), 3);
    EXPECT_TRUE(s.isMenuAllowed());
    s.setCourtRecordOpen(true);
    EXPECT_FALSE(s.isMenuAllowed());
    s.setStatusA01(true);
    EXPECT_TRUE(s.isMenuAllowed());
    mSystems.master()->start(0.0f, 1.0f, 10.0f, KxColor::BLACK);
    EXPECT_FALSE(s.isMenuAllowed()) << "never while a fader fades";
    s.release();
    EXPECT_EQ(s.getScriptPlayer(3), nullptr);
}

// The start opens the cut-in and both message windows before its players
// exist: a window and its name tag are set up a frame before the first
// speaker command can reach them, so the name that command sets stays.
TEST_F(QKScenarioTest, TheStartOpensTheMessageWindowsBeforeThePlayersType) {
    nQK::sScenario& s = scenario();
    s.setup();
    sAppGUI& gui = *mSystems.mpGUI;
    for (u32 id : {1u, 0u, 37u}) EXPECT_TRUE(gui.isOpen(id)) << id;
    mSystems.step();
    cUnit* unit = gui.peekGUI(0);
    ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI));
    auto* window = static_cast<uMsgWndGUI*>(unit);
    ASSERT_NE(window->getNameTag(), nullptr);
    EXPECT_EQ(window->getNameId(), 0) << "the tag's set-up shows name 0";
    window->getNameTag()->changeName(1, true);
    mSystems.step();
    EXPECT_EQ(window->getNameId(), 1);
    s.release();
}

// ---- Court record, witnesses, moves ----

TEST_F(QKScenarioTest, TheCourtRecordListsFindAddAndReplace) {
    nQK::sScenario& s = scenario();
    EXPECT_EQ(s.addEvidence(3), 0u);
    EXPECT_EQ(s.addEvidence(7), 1u);
    EXPECT_EQ(s.addEvidence(3), 0u) << "an id held answers its place";
    EXPECT_EQ(s.replaceEvidence(5, 7), 1u);
    EXPECT_EQ(s.getEvidenceAt(1), 7u);
    s.replaceEvidence(7, 9);
    EXPECT_EQ(s.replaceEvidence(5, 7), 2u) << "neither held: the length";
    EXPECT_EQ(s.getEvidenceCount(), 2u);
    EXPECT_EQ(s.getEvidenceAt(1), 9u);
    s.removeEvidence(3);
    EXPECT_EQ(s.getEvidenceAt(0), 9u);
    EXPECT_EQ(s.getEvidenceAt(5), 0u);
    s.clearEvidence();
    EXPECT_EQ(s.addEvidence(9), 0u);
    s.addCast(2);
    EXPECT_TRUE(s.hasCast(2));
    EXPECT_FALSE(s.hasEvidence(2));
}

TEST_F(QKScenarioTest, WitnessEntriesIgnoreBadIndexesAndEmptyIds) {
    nQK::sScenario& s = scenario();
    EXPECT_EQ(s.getWitnessState(1), 2);
    s.setWitness(2, 0, 1);
    EXPECT_EQ(s.getWitnessState(2), 2);
    s.setWitness(6, 4, 1);
    s.setWitness(2, 4, 1);
    s.setWitnessState(4, 0);
    EXPECT_EQ(s.getWitnessState(2), 0);
    EXPECT_EQ(s.findWitness(4), 2);
    EXPECT_EQ(s.getWitnessState(99), 2);
    s.setStand(1, 3, 12);
    s.setStand(6, 3, 12);
    EXPECT_EQ(s.countWitnessStands(), 1u);
    EXPECT_EQ(s.findWitnessSlot(12), 1);
    EXPECT_EQ(s.getStandCharacter(7), 0);
}

TEST_F(QKScenarioTest, MovesFollowThePlaceMapOfTheScenario) {
    nQK::sScenario& s = scenario();
    s.mScenarioNo = 1;
    s.addMove(16, 1, 5, 6);
    EXPECT_TRUE(s.isMoveUsed(0));
    EXPECT_FALSE(s.isMoveMarked(0));
    EXPECT_EQ(s.getMoveCount(), 1u);
    s.addMove(16, 2, 8, 9);
    EXPECT_TRUE(s.isMoveMarked(0));
    EXPECT_EQ(s.getMoveCount(), 1u);
    EXPECT_EQ(s.getMoveValue(0), 8);
    s.addMove(10, 1, 5, 6);
    EXPECT_EQ(s.getMoveCount(), 1u) << "place 10 has no move entry in scenario 1";
    EXPECT_FALSE(s.setMoveLabels(10, 1, 2, 3));
    EXPECT_TRUE(s.setMoveLabels(16, -1, 2, 3));
    EXPECT_EQ(s.getMoveLabel0(0), 0xFFFF);
    EXPECT_EQ(s.getMoveLabel0(40), -1);
    EXPECT_EQ(s.getFirstMove(), 0u);

    s.mScenarioNo = 2;
    s.addMove(29, 1, 0, 0);
    EXPECT_EQ(s.getMovePlaceId(6), 29);
    EXPECT_FALSE(s.isCurrentPlaceMove(6)) << "no scene";
    placeScene(30);
    EXPECT_TRUE(s.isCurrentPlaceMove(6));
    EXPECT_FALSE(s.isMovePlaceVisited(6));
    s.setPlaceVisited(29, true);
    EXPECT_TRUE(s.isMovePlaceVisited(6));
    s.mScenarioNo = 40;
    s.addMove(29, 1, 0, 0);
    EXPECT_EQ(s.getMoveCount(), 2u) << "a scenario outside the map adds nothing";
    s.clearMoves();
    EXPECT_EQ(s.getFirstMove(), 12u);
    EXPECT_EQ(s.getLastMove(), 0u);
}

TEST_F(QKScenarioTest, EmptyRegistriesHoldAndFullOnesEndTheProgram) {
    nQK::sScenario& s = scenario();
    EXPECT_TRUE(s.checkBranchFlags(true));
    EXPECT_TRUE(s.checkBranchFlags(false));
    EXPECT_TRUE(s.isDetectiveEnd());
    s.addDetectiveEndItem(0, 5);
    EXPECT_FALSE(s.isDetectiveEnd());
    s.addEvidence(5);
    EXPECT_TRUE(s.isDetectiveEnd());
    s.addDetectiveEndFlag(2, 3);
    s.addDetectiveEndFlag(2, 3);
    EXPECT_TRUE(s.hasDetectiveEndFlag(2, 3));
    EXPECT_FALSE(s.isDetectiveEnd());
    mSystems.mpFlag->setFlag(2, 3);
    EXPECT_TRUE(s.isDetectiveEnd());
    s.addBranchFlag(2, 3);
    EXPECT_TRUE(s.checkBranchFlags(true));
    EXPECT_FALSE(s.checkBranchFlags(false));

    // "分岐の条件となるフラグ…最大8個" and "探偵パート終了判定アイテム…最大16個".
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            for (s32 i = 1; i <= 9; ++i) s.addBranchFlag(1, i);
        },
        ::testing::ExitedWithCode(1), "\x95\xAA\x8A\xF2.*\x83\x74\x83\x89\x83\x4F.*\x8D\xC5\x91\xE5" "8\x8C\xC2");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            for (s32 i = 1; i <= 17; ++i) s.addDetectiveEndItem(1, i);
        },
        ::testing::ExitedWithCode(1), "\x92\x54\x92\xE3.*\x83\x41\x83\x43\x83\x65\x83\x80.*\x8D\xC5\x91\xE5" "16\x8C\xC2");
}

TEST_F(QKScenarioTest, FlagLinksAndThePlayerCharacter) {
    nQK::sScenario& s = scenario();
    EXPECT_TRUE(s.addFlagLink(1, 2, 3, 4));
    EXPECT_FALSE(s.addFlagLink(1, 2, 5, 6)) << "the key pair is registered";
    EXPECT_FALSE(s.getLinkedFlag(1, 2));
    mSystems.mpFlag->setFlag(3, 4);
    EXPECT_TRUE(s.getLinkedFlag(1, 2));
    EXPECT_TRUE(s.replaceFlagLink(1, 2, 7, 8, 3, 4));
    EXPECT_TRUE(s.getLinkedFlag(7, 8));
    EXPECT_FALSE(s.replaceFlagLink(1, 2, 7, 8, 3, 4));
    for (u16 key = 100; key < 131; ++key) EXPECT_TRUE(s.addFlagLink(key, 0, 0, 0));
    EXPECT_FALSE(s.addFlagLink(200, 0, 0, 0)) << "32 links at most";

    s.mPlayer = 1;
    EXPECT_EQ(s.getPlayerCharacterId(), 4);
    s.mScenarioNo = 8;
    EXPECT_EQ(s.getPlayerCharacterId(), 14);
    s.mScenarioNo = 0;
    s.mPlayer = 9;
    EXPECT_EQ(s.getPlayerCharacterId(), 0);
}

// ---- Testimony, press and topics ----

TEST_F(QKScenarioTest, StatementsWalkInIndexAndLinkedOrder) {
    nQK::sScenario& s = scenario();
    s.clearStatements();
    s.addStatement(0, 0, 10, 0, 0, 0);
    s.addStatement(0, 0, 11, 0, 0, 0);
    EXPECT_EQ(s.countStatements(), 2u);
    EXPECT_EQ(s.getFirstStatement(), 0u);
    s.setStatementIndex(1);
    EXPECT_EQ(s.getNextStatement(), 0u);
    s.addStatement(0, 0, 12, 0, 0, 0);
    s.addStatementMarker(13);
    s.getStatement(0)->mLink = 2;
    s.getStatement(2)->mLink = 1;
    s.setLinkedStatements(true);
    EXPECT_EQ(s.getFirstStatement(), 0u);
    EXPECT_EQ(s.getNextStatement(), 3u) << "the end of the chain answers count - 1";
    s.setStatementIndex(2);
    EXPECT_EQ(s.getPrevStatement(), 0u);
    EXPECT_EQ(s.countStatements(), 3u) << "the marker is not counted";

    // A cycle and a link outside the table end the walks.
    s.getStatement(1)->mLink = 0;
    s.gotoFirstStatement();
    EXPECT_LT(s.getStatementIndex(), 14u);
    s.getStatement(1)->mLink = 40;
    s.setStatementIndex(1);
    EXPECT_EQ(s.getNextStatement(), 3u);
    EXPECT_LT(s.getStatementPosition(), 14u);
    // A statement whose condition flag is clear is skipped.
    s.setLinkedStatements(false);
    s.clearStatements();
    s.addStatement(4, 9, 10, 0, 0, 0);
    s.addStatement(0, 0, 11, 0, 0, 0);
    EXPECT_EQ(s.getFirstStatement(), 1u);
    EXPECT_EQ(s.countStatements(), 1u);
    for (u32 i = 0; i < 20; ++i) s.addStatement(0, 0, 20 + i, 0, 0, 0);
    EXPECT_EQ(s.getStatementCount(), 14u) << "a fifteenth statement is dropped";
}

// The jury's label and test of a seat come from its stand's key in the
// pursuit tables; a seat without a stand or outside the table has neither,
// even when its key would match.
TEST_F(QKScenarioTest, TheJurysLabelAndTestFollowTheSeatsStandInThePursuitTables) {
    nQK::sScenario& s = scenario();
    s.clearWitnessStands();
    s.setStand(0, 0, 62);
    s.setStand(1, 1, 63);
    s.setStand(2, 2, 64);
    s.addPressLabel(62, 40);
    s.setPressEntry(0, 63, 41);
    s.setPressDone(0);
    s.addPressLabel(63, 42);
    s.addPressLabel(70, 43);
    s.setAnswered();
    s.setPressResult(64, 44);
    const struct {
        s32 seat, label;
        bool passed;
    } cases[] = {{0, 40, false}, {1, 41, false}, {2, 44, true}, {3, -1, false}, {-1, -1, false}, {6, -1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(s.getJuryLabel(c.seat), c.label) << c.seat;
        EXPECT_EQ(s.isJuryTestPassed(c.seat), c.passed) << c.seat;
    }
    s.clearAnswered();
    EXPECT_EQ(s.getJuryLabel(2), -1) << "the override counts only while answered";
    EXPECT_FALSE(s.isJuryTestPassed(2));
}

TEST_F(QKScenarioTest, PressAndPresentAnswers) {
    nQK::sScenario& s = scenario();
    s.clearStatements();
    s.addStatement(0, 0, 10, 0, 5, 0);
    s.addPresentEntry(5, 0, 42);
    s.setPresentedItem(42, 0);
    EXPECT_TRUE(s.isCorrectPresent());
    EXPECT_FALSE(s.hasNoPresentEntry());
    s.setPresentedItem(43, 0);
    EXPECT_TRUE(s.isItemWithoutEntry());
    s.setPressResult(1, 100);
    s.setPressResult(1, 200);
    s.setAnswered();
    EXPECT_EQ(s.getPressLabelOf(1), 100) << "the first result is kept";
    s.clearAnswered();
    s.addPressLabel(1, 300);
    EXPECT_EQ(s.getPressLabelOf(1), 300);
    EXPECT_EQ(s.getPressLabel(0), -1);
    s.setDefaultLabel(7);
    s.setDefaultLabel(8);
    EXPECT_EQ(s.getPressLabel(0), 7);
    s.setPressEntry(9, 1, 1);
    s.setPressDone(9);
    for (s32 i = 0; i < 6; ++i) s.addChoice(i, static_cast<u16>(10 + i));
    EXPECT_EQ(s.countChoices(), 4u);
    *s.getChoiceTable() = 2;
    EXPECT_EQ(s.getSelectedChoiceValue(), 12u);
    *s.getChoiceTable() = 9;
    EXPECT_EQ(s.getSelectedChoiceValue(), 0u);
}

// A place keeps its investigation record until a reset or a load of it
// clears it; a place id past the byte range is no place.
TEST_F(QKScenarioTest, InvestigationRecordsStayWithTheirPlaceUntilResetOrLoaded) {
    nQK::sScenario& s = scenario();
    s.storeInvestigationRecord(3, {40, 30, 2, false});
    s.storeInvestigationRecord(4, {50, 20, 1, false});
    s.storeInvestigationRecord(nQK::sScenario::INVESTIGATION_PLACE_COUNT, {9, 9, 9, false});
    EXPECT_TRUE(s.getStoredInvestigationRecord(3).mKept) << "storing keeps it";
    s.resetPlaceRecord(3);
    EXPECT_FALSE(s.getStoredInvestigationRecord(3).mKept);
    EXPECT_EQ(s.getStoredInvestigationRecord(4).mPointerX, 50) << "another place untouched";
    EXPECT_EQ(s.getStoredInvestigationRecord(0).mPointerX, 0) << "the out-of-range store wrote nothing";
    s.resetPlaceRecord(nQK::sScenario::INVESTIGATION_PLACE_COUNT + 4);
    EXPECT_TRUE(s.getStoredInvestigationRecord(4).mKept);
    s.reset();
    EXPECT_FALSE(s.getStoredInvestigationRecord(4).mKept) << "a new game keeps none";
}

TEST_F(QKScenarioTest, PlaceTopicsKeyEntriesAndChainTheirSlots) {
    nQK::sScenario& s = scenario();
    s.clearPlaceTopics();
    EXPECT_TRUE(s.addPlaceTopic(20, 5, 1));
    EXPECT_EQ(s.getPlaceEntry(0).mKey, 20);
    EXPECT_EQ(s.getPlaceEntry(0).mSlots[0].mNew, 0) << "the first topic of a new entry is not new";
    EXPECT_TRUE(s.addPlaceTopic(20, 6, 1));
    EXPECT_EQ(s.getPlaceEntry(0).mSlots[0].mNext, 1);
    EXPECT_EQ(s.getPlaceEntry(0).mSlots[1].mNew, 1);
    EXPECT_FALSE(s.addPlaceTopic(20, 6, 2)) << "a topic there takes the value";
    for (u8 place = 21; place < 32; ++place) s.findPlaceEntry(place);
    EXPECT_EQ(&s.findPlaceEntry(40), &s.getPlaceEntry(0)) << "a thirteenth place gets entry 0";
    EXPECT_EQ(s.getPlaceEntry(0).mKey, 20);
    EXPECT_EQ(s.countPlaceTopics(20), 2u);

    placeScene(20);
    s.loadPlaceTopics();
    EXPECT_EQ(s.getCurrentTopics().mSlots[1].mTopic, 6);
    EXPECT_TRUE(s.addTopic(20, 7, 0));
    s.storePlaceTopics();
    EXPECT_TRUE(s.isTopicAdded());
    EXPECT_TRUE(s.hasTopic(20, 7));
    s.clearTopicChain(20);
    EXPECT_FALSE(s.hasTopic(20, 7));
    EXPECT_FALSE(s.isTopicAdded());
    EXPECT_TRUE(s.addTopicAt(20, 0, 9, 3));
    EXPECT_EQ(s.getPlaceEntry(0).mSlots[0].mTopic, 9);
}

}  // namespace

// A pair answers its recorded flag; recording it again moves it to the new
// flag; unknown pairs, invalid flags and a full table record nothing.
TEST_F(QKScenarioTest, SpotsOfTheEvidenceAnswerTheirRecordedFlag) {
    nQK::sScenario& s = scenario();
    EXPECT_FALSE(s.isSpotExamined(14, 2)) << "none recorded";
    ASSERT_TRUE(s.setSpotFlag(14, 2, 1, 40));
    EXPECT_FALSE(s.isSpotExamined(14, 2));
    mSystems.mpFlag->setFlag(1, 40);
    EXPECT_TRUE(s.isSpotExamined(14, 2));
    EXPECT_FALSE(s.isSpotExamined(14, 3));
    EXPECT_FALSE(s.isSpotExamined(15, 2));
    ASSERT_TRUE(s.setSpotFlag(14, 2, 1, 41));
    EXPECT_FALSE(s.isSpotExamined(14, 2)) << "the pair follows its new flag";
    EXPECT_FALSE(s.setSpotFlag(14, 5, sAppFlag::TYPE_COUNT, 1));
    EXPECT_FALSE(s.setSpotFlag(14, 5, 1, -1));
    for (s32 spot = 100; spot < 100 + s32(nQK::sScenario::SPOT_FLAG_NUM) - 1; ++spot) ASSERT_TRUE(s.setSpotFlag(14, spot, 1, 40));
    EXPECT_FALSE(s.setSpotFlag(14, 999, 1, 40)) << "full";
    EXPECT_TRUE(s.setSpotFlag(14, 100, 1, 40)) << "a recorded pair still takes a new flag";
    EXPECT_TRUE(s.isSpotExamined(14, 100));
}
