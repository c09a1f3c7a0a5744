// The text, speaker and message-window commands of both script players:
// the speaker's name tag and window with its wait, the typing speed and
// its pending form, the conditional speaker's skipped page, the window
// commands, the item notices, the two-window mode and the colours.
#include <gtest/gtest.h>

#include <climits>

#include "game/app/sAppFlag.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/script/ScriptPlayerFixture.h"
#include "game/support/SubPanelPhases.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptRecordSupport.h"
#include "game/table/sAppTable.h"

namespace {

using M = nGUI::MessageText;
using nScriptTest::QKPlayerTest;
using nScriptTest::VXPlayerTest;

using nScriptTest::record;

// The texts stay short: the area systems' GUI has a pool of 16 tags.
// The sub-panel with a page-clear panel, the set's name-tag table with a
// few rows and the player's window, for either set's fixture.
template <class Fixture, class Tables, class NameTags>
class TextCommandFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        cUnit* unit = this->mSystems.mpGUI->getGUI(cScriptPlayerCore::SUB_PANEL_GUI);
        ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI));
        mpPanel = static_cast<uSubPanelCtrlGUI*>(unit);
        mpPageClear = kxNew<uSubPanelPageClearGUI>();
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(mpPageClear);
        mpTables = kxNew<Tables>();
        mpTables->mID_NAMETAG = kxNew<NameTags>();
        for (auto& row : mpTables->mID_NAMETAG->list) row.seType = 12;
        nScriptPlayerServices::useTables(mpTables);
        mpWindow = this->window(0);
        ASSERT_NE(mpWindow, nullptr);
        this->player(3).mFlag[0] = 1;
    }
    void TearDown() override {
        nScriptPlayerServices::useTables(nullptr);
        kxDelete(mpTables);
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr);
        kxDelete(mpPageClear);
        Fixture::TearDown();
    }
    void setSeType(u32 nameId, u8 type) { mpTables->mID_NAMETAG->list[nameId].seType = type; }
    // The panel is not moved here: a state change it is asked for ends at once.
    void run(u32 opcode, std::initializer_list<s32> args) {
        this->player(3).execCommand(record(opcode, args));
        nSubPanelTest::endStateChange(*mpPanel);
    }
    void openWindow() {
        mpWindow->show(true);
        settle();
        ASSERT_TRUE(mpWindow->isShown());
    }
    // Moves the window and its name tag until they settle (bounded).
    void settle() {
        for (u32 frame = 0; frame < 16 && (frame == 0 || mpWindow->isBusy()); ++frame) {
            mpWindow->move();
            if (uNameTagGUI* tag = mpWindow->getNameTag()) tag->move();
        }
    }

    uSubPanelCtrlGUI* mpPanel = nullptr;
    uSubPanelPageClearGUI* mpPageClear = nullptr;
    Tables* mpTables = nullptr;
    uMsgWndGUI* mpWindow = nullptr;
};

using QKTextTest = TextCommandFixture<QKPlayerTest, nQK::sAppTable, nQK::APP_TABLE_ID_NAMETAG>;
using VXTextTest = TextCommandFixture<VXPlayerTest, nVX::sAppTable, nVX::APP_TABLE_ID_NAMETAG>;

TEST_F(QKTextTest, TheSpeakerOpensTheWindowUnderItsNameAndWaitsForIt) {
    nQK::uScriptPlayer& p = player(3);
    setSeType(94, 1);
    mSystems.mpFlag->setFlag(0, 87, true);
    mpPanel->mState = 1;
    mpPanel->mStateNext = 4;
    text(3).setText("<SPD 0>A<S041 5 100>B");
    text(3).update(1.0f);
    EXPECT_EQ(p.mTalkChrID, 5);
    EXPECT_EQ(p.mTalkNameTagID, 94) << "100 shows 94 while flag (0, 87) is set";
    EXPECT_EQ(mpWindow->getNameId(), 94);
    EXPECT_EQ(mpWindow->getRoutine(), uMsgWndGUI::RNO_OPENING) << "opened with its fade";
    EXPECT_EQ(p.mTalkTextSE, 1) << "the seType of the name tag's row";
    EXPECT_EQ(mpPageClear->mState, 19) << "sub-panel next state 4";
    EXPECT_TRUE(p.testBit(nScriptBits::OVERLAY_ACCEPTS));
    ASSERT_EQ(p.mExtendRoutine, 41u);
    EXPECT_EQ(text(3).getTypingState(), M::WAIT_STAY);
    p.runExtendRoutine();
    EXPECT_EQ(p.mExtendRoutine, 41u) << "the window is still busy";
    settle();
    p.runExtendRoutine();
    EXPECT_EQ(p.mExtendRoutine, 0u) << "ends once the window is idle";

    // Shown: the name changes and nothing waits.
    run(41, {6, 3});
    EXPECT_EQ(mpWindow->getNameId(), 3) << "names that read the same change at once";
    EXPECT_EQ(p.mTalkNameTagID, 3);
    EXPECT_EQ(p.mExtendRoutine, 0u);
    EXPECT_EQ(mpWindow->getRoutine(), uMsgWndGUI::RNO_IDLE) << "not opened again";
    EXPECT_EQ(p.mTalkTextSE, 12);
    // A name without a row is silent, whatever its number.
    for (s32 id : {-1, 5000, INT32_MAX, INT32_MIN}) {
        run(41, {id, id});
        EXPECT_EQ(p.mTalkTextSE, 12) << id;
    }
}

TEST_F(QKTextTest, TheSpeakerAsksTheSubPanelForTheRunningPlayersState) {
    const struct {
        s32 running;
        s32 state;
        s32 prev;
        s32 next;
    } rows[] = {{3, 0, 0, 1}, {3, 7, 0, 7}, {3, 44, 0, 44}, {3, 14, 45, 14}, {3, 14, 0, 1}, {1, 0, 0, 2}, {1, 3, 0, 3}};
    for (const auto& row : rows) {
        for (u32 i = 0; i < 4; ++i) player(i).mFlag[0] = i == u32(row.running) ? 1 : 0;
        mpPanel->mState = mpPanel->mStateNext = row.state;
        mpPanel->mStatePrev = row.prev;
        openWindow();
        run(41, {1, 2});
        EXPECT_EQ(mpPanel->mState, row.next) << row.running << ' ' << row.state << ' ' << row.prev;
    }
    mSystems.mpFlag->setFlag(0, 37, true);
    mpPanel->mState = mpPanel->mStateNext = 0;
    run(41, {1, 2});
    EXPECT_EQ(mpPanel->mState, 0) << "flag (0, 37) holds the panel";
}

TEST_F(VXTextTest, TheSpeakerAlwaysWaitsForTheFadeAndTakesTheRowsSound) {
    nVX::uScriptPlayer& p = player(3);
    setSeType(100, 2);
    mSystems.mpFlag->setFlag(0, 87, true);
    mpPanel->mState = 1;
    mpPanel->mStateNext = 4;
    run(41, {5, 100});
    EXPECT_EQ(p.mTalkNameTagID, 100) << "no substitution in this set";
    EXPECT_EQ(p.mTalkTextSE, 2);
    EXPECT_EQ(mpPageClear->mState, 8);
    EXPECT_EQ(p.mExtendRoutine, 41u);
    settle();
    p.runExtendRoutine();
    EXPECT_EQ(p.mExtendRoutine, 0u);
}

TEST_F(QKTextTest, TheTypingSpeedIsHeldToItsTableAndWaitsForTheFirstCharacters) {
    nQK::uScriptPlayer& p = player(3);
    const nQK::sScenario& s = scenario();
    run(25, {50});
    EXPECT_EQ(p.mParam.arg[0], 20) << "held to entry 20 and written back";
    EXPECT_EQ(p.mPendingSpeed, s.getTextSpeed(20));
    EXPECT_TRUE(p.testBit(nScriptBits::PENDING_SPEED)) << "no character typed yet";
    EXPECT_EQ(text(3).getTypingSpeed(), s.getTextSpeed(3)) << "the default index of Japanese text";
    p.onCharsTyped(1);
    EXPECT_EQ(text(3).getTypingSpeed(), s.getTextSpeed(20)) << "the kept speed follows the first characters";
    EXPECT_FALSE(p.testBit(nScriptBits::PENDING_SPEED));
    run(25, {-7});
    EXPECT_EQ(p.mParam.arg[0], 0);
    EXPECT_EQ(text(3).getTypingSpeed(), s.getTextSpeed(0)) << "characters were typed: at once";
}

TEST_F(VXTextTest, TheTypingSpeedIndexStopsAtTen) {
    run(25, {50});
    EXPECT_EQ(player(3).mParam.arg[0], 10);
    EXPECT_EQ(player(3).mPendingSpeed, scenario().getTextSpeed(10));
}

TEST_F(QKTextTest, AFailedSpeakerConditionPassesThePageBy) {
    nQK::uScriptPlayer& p = player(3);
    text(3).setText("<S521 0 5 1 3 4><PAGE>C");
    p.mReadFlgPageNo = 100;
    text(3).update(1.0f);
    EXPECT_EQ(p.mPageNo, 1u);
    EXPECT_EQ(p.mReadFlgPageNo, 101u);
    EXPECT_EQ(text(3).getCurrentPage(), 1u) << "the next page types at once";
    EXPECT_EQ(p.mTalkChrID, 0) << "no speaker";

    p.mPageNo = 0;
    p.mReadFlgPageNo = cScriptPlayerCore::READ_FLAG_NONE;
    text(3).setText("<S521 0 5 1 3 4><PAGE>C");
    text(3).update(1.0f);
    EXPECT_EQ(p.mReadFlgPageNo, cScriptPlayerCore::READ_FLAG_NONE) << "-1 stays";

    // The condition holds: the speaker command runs with the last two words.
    mSystems.mpFlag->setFlag(0, 5, true);
    openWindow();
    p.setBit(nScriptBits::PAGE_END);
    run(521, {0, 5, 1, 3, 4});
    EXPECT_EQ(p.mTalkChrID, 3);
    EXPECT_EQ(p.mTalkNameTagID, 4);
    EXPECT_FALSE(p.testBit(nScriptBits::PAGE_END));
    // A flag type the store does not keep reads as clear.
    run(521, {99, 5, 0, 7, 8});
    EXPECT_EQ(p.mTalkChrID, 7);
}

TEST_F(QKTextTest, OpeningAtOnceTakesTheNextSpeakersNameTag) {
    nQK::uScriptPlayer& p = player(3);
    const struct {
        const char* text;
        s32 name;
    } rows[] = {{"<S615>A<S041 1 7>", 7}, {"<S615><PAGE><S041 1 7>", 49}, {"<S615>A", 49},
                {"<S615><S521 0 9 0 1 12>", 12}, {"<S615><S521 0 9 1 1 12>", 49}};
    for (const auto& row : rows) {
        mpWindow->hide(true);
        mpWindow->move();
        mpPanel->mState = 3;
        text(3).setText(row.text);
        text(3).update(1.0f);
        EXPECT_EQ(mpWindow->getNameId(), row.name) << row.text;
        EXPECT_TRUE(mpWindow->isSteady()) << row.text;
        EXPECT_EQ(mpPageClear->mState, 2) << "sub-panel state 3";
    }
    (void)p;
}

TEST_F(QKTextTest, TheWindowCommandsCloseAndTheNoticesOpen) {
    nQK::uScriptPlayer& p = player(3);
    run(563, {});
    EXPECT_EQ(p.mExtendRoutine, 0u) << "a hidden window: no wait";
    openWindow();
    run(563, {});
    EXPECT_EQ(mpWindow->getRoutine(), uMsgWndGUI::RNO_CLOSING);
    EXPECT_EQ(p.mExtendRoutine, 563u);
    settle();
    p.runExtendRoutine();
    EXPECT_EQ(p.mExtendRoutine, 0u);

    const struct {
        u32 op;
        s32 state;
        s32 type;
        s32 nextState;
        s32 mode;
        nScriptBits::Bit bit;
    } rows[] = {{103, 0, 0, 27, 8, nScriptBits::ITEM_NOTICE_0},  {105, 0, 0, 28, 1, nScriptBits::ITEM_NOTICE_0},
                {110, 7, 1, 29, 8, nScriptBits::ITEM_NOTICE_1},  {111, 7, 1, 30, 8, nScriptBits::ITEM_NOTICE_1},
                {105, 15, 0, 28, 77, nScriptBits::ITEM_NOTICE_0}};
    for (const auto& row : rows) {
        p.mFlag[0] = 1;
        mpPanel->mState = mpPanel->mStateNext = row.state;
        mpPageClear->mState = 77;
        mpWindow->hide(true);
        run(row.op, {12, 13});
        EXPECT_EQ(mpPanel->mGetItemType, row.type) << row.op;
        EXPECT_EQ(mpPanel->mGetItemId, 12) << row.op;
        EXPECT_EQ(mpPanel->mState, row.nextState) << row.op;
        EXPECT_EQ(mpPageClear->mState, row.mode) << row.op << ' ' << row.state;
        EXPECT_EQ(mpWindow->getNameId(), 55) << row.op;
        EXPECT_EQ(p.mTalkTextSE, 3);
        EXPECT_TRUE(p.testBit(row.bit)) << row.op;
    }
    EXPECT_EQ(mpPanel->mGetItemNewId, 13);
}

TEST_F(QKTextTest, TheQuietAndPlainSpeakersAndTheNameChange) {
    nQK::uScriptPlayer& p = player(3);
    setSeType(8, 2);
    run(541, {4, 8});
    EXPECT_EQ(p.mTalkChrID, 4);
    EXPECT_EQ(p.mTalkTextSE, 12) << "541 is always silent";
    EXPECT_EQ(mpWindow->getNameId(), 8);
    EXPECT_TRUE(p.testBit(nScriptBits::OVERLAY_ACCEPTS));
    run(27, {});
    EXPECT_FALSE(p.testBit(nScriptBits::OVERLAY_ACCEPTS));
    run(389, {8});
    EXPECT_EQ(p.mTalkTextSE, 2);
    EXPECT_EQ(p.mTalkChrID, 4) << "389 keeps the speaker";
    openWindow();
    run(260, {6, 9});
    EXPECT_EQ(p.mTalkChrID, 6);
    EXPECT_EQ(mpWindow->getNameId(), 9);
    EXPECT_EQ(mpWindow->mMarkerShown, 1) << "the statement marks";
    run(601, {});
    EXPECT_FALSE(p.testBit(nScriptBits::OVERLAY_ACCEPTS));
    EXPECT_TRUE(p.testBit(nScriptBits::NO_BACKLOG_LINE));
    run(800, {321});
    EXPECT_EQ(p.mExcelRow, 321u);
    run(1, {});
    EXPECT_TRUE(p.testBit(nScriptBits::REQ_CLEAR));
}

TEST_F(QKTextTest, TwoWindowModeNeedsTheSecondTextObject) {
    nQK::uScriptPlayer& p = player(3);
    const u32 before = p.mFlag[0];
    run(67, {});
    EXPECT_EQ(p.mFlag[0], before) << "without a second text object nothing changes";

    cGUIObjScript second;
    p.mpSecondText = &second;
    text(3).setText("<SPD 0>AB");
    run(67, {});
    EXPECT_TRUE(p.testBit(nScriptBits::OVERLAY));
    EXPECT_TRUE(second.getVisible());
    EXPECT_FALSE(p.isCommandAccepted(41));
    run(67, {});
    EXPECT_FALSE(text(3).getVisible()) << "the second 67 hides the main text";
    EXPECT_TRUE(p.testBit(nScriptBits::OVERLAY_ACCEPTS));
    EXPECT_TRUE(p.isCommandAccepted(41));
    p.mpSecondText = nullptr;
}

TEST_F(QKTextTest, ColourCommandsFollowThePlayer) {
    nQK::uScriptPlayer& p = player(3);
    run(5, {});
    EXPECT_EQ(p.mTextColor, cScriptPlayerCore::getTextColor(5, false));
    run(7, {});
    EXPECT_EQ(p.mTextColor, cScriptPlayerCore::ASIDE_COLOR);
    player(1).mFlag[0] = 1;
    player(1).execCommand(record(5, {}));
    EXPECT_EQ(player(1).mTextColor, cScriptPlayerCore::getTextColor(11, true));
    for (u32 op : {23u, 24u, 48u, 68u, 104u, 196u, 206u, 212u, 590u}) {
        p.mRoutineNo = 3;
        run(op, {});
        EXPECT_EQ(p.mPageClearType, op);
        EXPECT_EQ(p.mRoutineNo, 0u);
    }
}

TEST_F(VXTextTest, ThePageEndOfFortyEightIsAnotherCommand) {
    nVX::uScriptPlayer& p = player(3);
    run(48, {});
    EXPECT_EQ(p.mPageClearType, 0u);
    run(564, {21});
    EXPECT_EQ(p.mTalkNameTagID, 21);
    EXPECT_EQ(p.mExtendRoutine, 564u) << "564 opens with its fade and waits";
    settle();
    p.runExtendRoutine();
    EXPECT_EQ(p.mExtendRoutine, 0u);
    run(564, {22});
    EXPECT_EQ(p.mTalkNameTagID, 21) << "a shown window stays as it is";
}

}  // namespace
