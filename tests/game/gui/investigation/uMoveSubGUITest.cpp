// The move destination list over the generated "dtc_move_sub" layout: the
// window of five rows the opening lays out for the scenario's entries, the
// steps and their wrap-around, the repeat of a held direction in seconds,
// the drag scrolls, the set nVX name rule and entries outside the set.
#include <gtest/gtest.h>

#include <type_traits>

#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/support/InvestigationPointerSupport.h"
#include "game/table/sAppTable.h"
#include "game/support/MoveScreenTestSupport.h"

namespace {

using nMoveTest::MoveScreen;
using nMoveTest::Owned;
using Names = std::vector<std::string>;

TEST(MoveList, TheOpeningLaysTheWindowOutAroundTheCurrentPlace) {
    struct Case {
        s32 set;
        u32 first, count;
        s32 current;
        s8 row;
        Names visible;
    };
    const s32 QK = sLauncher::EPISODE_QK, VX = sLauncher::EPISODE_VX;
    const Case cases[] = {
        {QK, 0, 12, 0, 3, {"P1", "P2", "P3", "P4", "P5"}},
        {QK, 0, 12, 11, 7, {"P8", "P9", "P10", "P11", "P12"}},
        {QK, 0, 12, 9, 5, {"P8", "P9", "P10", "P11", "P12"}},
        {VX, 0, 8, 5, 5, {"P4", "P5", "P6", "P7", "P8"}},
        {VX, 0, 8, 7, 7, {"P4", "P5", "P6", "P7", "P8"}},
        {QK, 0, 2, 1, 4, {"P1", "P2", "", "", ""}},
        {QK, 0, 4, 2, 5, {"P1", "P2", "P3", "P4", ""}},
        // Entries before the block out of use: the block starts the window.
        {QK, 2, 4, 3, 4, {"P3", "P4", "P5", "P6", ""}},
        {VX, 1, 7, 6, 6, {"P4", "P5", "P6", "P7", "P8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.first << "+" << c.count << " at " << c.current);
        MoveScreen screen(c.set);
        for (u32 e = c.first; e < c.first + c.count; ++e) screen.setEntry(e, s32(e) + 1);
        screen.setCurrent(c.current);
        screen.openList();
        EXPECT_EQ(screen.mList->getSelected(), c.current);
        EXPECT_EQ(screen.mList->getCursorRow(), c.row);
        EXPECT_EQ(screen.visibleNames(), c.visible);
        EXPECT_EQ(screen.mList->getPanel(u32(c.row - 1)).getSequence(), 5u) << "the cursor's panel is selected";
    }
}

// Down through twelve entries: the cursor walks to the last row, then the
// window scrolls under it; held at the end nothing wraps, a new press
// wraps to the first entry with the window at the top.
TEST(MoveList, StepsScrollAtTheWindowsEdgeAndWrapOnlyOnANewPress) {
    MoveScreen screen;
    screen.useEntries(12);
    screen.setCurrent(0);
    screen.openList();
    uMoveSubGUI& list = screen.mList.mGUI;
    for (u32 s = 1; s <= 11; ++s) {
        list.stepDown(s > 1);
        screen.settle();
        EXPECT_EQ(list.getSelected(), s);
        EXPECT_EQ(list.getCursorRow(), std::min<s8>(s8(3 + s), 7)) << s;
        EXPECT_EQ(list.getPanel(u32(list.getCursorRow() - 1)).getName(), "P" + std::to_string(s + 1));
    }
    EXPECT_EQ(screen.visibleNames(), (Names{"P8", "P9", "P10", "P11", "P12"}));
    list.stepDown(true);
    screen.settle();
    EXPECT_EQ(list.getSelected(), 11) << "held at the end: no wrap";
    list.stepDown(false);
    screen.settle();
    EXPECT_EQ(list.getSelected(), 0) << "a new press wraps";
    EXPECT_EQ(list.getCursorRow(), 3);
    EXPECT_EQ(screen.visibleNames(), (Names{"P1", "P2", "P3", "P4", "P5"}));
    list.stepUp(true);
    screen.settle();
    EXPECT_EQ(list.getSelected(), 0);
    list.stepUp(false);
    screen.settle();
    EXPECT_EQ(list.getSelected(), 11);
    EXPECT_EQ(list.getCursorRow(), 7);
    EXPECT_EQ(screen.visibleNames(), (Names{"P8", "P9", "P10", "P11", "P12"}));
}

TEST(MoveList, WithASingleEntryAStepOnlyPressesTheArrow) {
    MoveScreen screen;
    screen.setEntry(4, 9);
    screen.openList();
    uMoveSubGUI& list = screen.mList.mGUI;
    ASSERT_EQ(list.getSelected(), 4) << "the block's only entry";
    for (bool down : {true, false}) {
        if (down) list.stepDown(false);
        else list.stepUp(false);
        EXPECT_EQ(list.getSelected(), 4);
        EXPECT_EQ(list.getState(), uMoveSubGUI::STATE_INPUT);
        EXPECT_EQ(list.getArrow(down ? 1 : 0).getSequence(), 10009u);
    }
}

// A held direction steps at once, then every 0.25 seconds, at any frame rate.
TEST(MoveList, AHeldDirectionRepeatsEveryQuarterSecondAtAnyFrameRate) {
    for (f32 fps : {30.0f, 60.0f}) {
        SCOPED_TRACE(fps);
        nScreenTest::Owned<sMain> main{kxNew<sInvestigationTestMain>()};
        main->mFps = fps;
        MoveScreen screen;
        screen.useEntries(12);
        screen.setCurrent(0);
        screen.openList();
        uMoveSubGUI& list = screen.mList.mGUI;
        screen.hold(12, true);
        // A step at once, then one a quarter second after the list took
        // input again: five in 1.25 s.
        for (u32 f = 0; f < u32(fps * 1.25f); ++f) screen.frame();
        screen.hold(12, false);
        screen.settle();
        EXPECT_EQ(list.getSelected(), 5);
    }
}

// Place 3 of set nVX goes by name 27 until flag (2, 230) is set; the other
// set shows its own name.
TEST(MoveList, InSetVXPlace3ShowsName27UntilItsFlagIsSet) {
    for (s32 set : {sLauncher::EPISODE_VX, sLauncher::EPISODE_QK}) {
        MoveScreen screen(set);
        const bool vx = set == sLauncher::EPISODE_VX;
        EXPECT_STREQ(screen.mList->placeName(3), vx ? "P27" : "P3");
        EXPECT_STREQ(screen.mList->placeName(13), vx ? "P28" : "P13");
        screen.mpFlag->setFlag(2, 230, true);
        screen.mpFlag->setFlag(4, 210, true);
        EXPECT_STREQ(screen.mList->placeName(3), "P3");
        EXPECT_STREQ(screen.mList->placeName(13), "P13");
        EXPECT_STREQ(screen.mList->placeName(vx ? 32 : 61), "") << "no place";
    }
}

// Entries past the set's block, and every entry at the collection level,
// are nothing: blank panels, no marks, no place.
TEST(MoveList, EntriesOutsideTheSetCountAsNothing) {
    MoveScreen screen(sLauncher::EPISODE_VX);
    screen.useEntries(8);
    screen.setCurrent(7);
    screen.openList();
    uMoveSubGUI& list = screen.mList.mGUI;
    for (s32 p = 0; p < s32(uMoveSubGUI::PANEL_NUM); ++p) {
        const s32 entry = list.entryOfPanel(p);
        if (entry >= 0 && entry < 8) continue;
        EXPECT_FALSE(list.isRowEntryEnabled(p)) << p;
        EXPECT_FALSE(list.isRowEntryCurrent(p)) << p;
        EXPECT_STREQ(list.getPanel(u32(p)).getName(), "") << p;
    }
    screen.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    EXPECT_EQ(list.getEntryCount(), 0u);
    EXPECT_FALSE(list.isRowEntryEnabled(list.getCursorRow() - 1));
}

// Line scrolls of drags: none with five or fewer destinations; with more
// the window moves one line and the cursor keeps its entry on screen.
TEST(MoveList, DragScrollsNeedMoreThanFiveDestinations) {
    for (u32 count : {5u, 12u}) {
        SCOPED_TRACE(count);
        MoveScreen screen;
        screen.useEntries(count);
        screen.setCurrent(0);
        screen.openList();
        uMoveSubGUI& list = screen.mList.mGUI;
        // The pointer stays pressed through a drag's scroll.
        screen.hold(uMoveSubGUI::BUTTON_POINTER, true);
        list.scrollLater();
        screen.settle();
        if (count == 5) {
            EXPECT_EQ(screen.visibleNames(), (Names{"P1", "P2", "P3", "P4", "P5"}));
            continue;
        }
        EXPECT_EQ(screen.visibleNames(), (Names{"P2", "P3", "P4", "P5", "P6"}));
        EXPECT_EQ(list.getSelected(), 1) << "the cursor's entry scrolled off: the next one takes it";
        EXPECT_EQ(list.getCursorRow(), 3);
        list.scrollEarlier();
        screen.settle();
        EXPECT_EQ(screen.visibleNames(), (Names{"P1", "P2", "P3", "P4", "P5"}));
        EXPECT_EQ(list.getSelected(), 1);
    }
}

// The cursor row stays inside the window whatever the scenario's counts
// say: a count that disagrees with the entries in use.
TEST(MoveList, TheCursorRowStaysInsideTheWindowWithDisagreeingCounts) {
    for (u32 wrongCount : {0u, 3u, 40u}) {
        MoveScreen screen;
        screen.useEntries(12);
        screen.setCount(wrongCount);
        for (s32 current : {0, 6, 11}) {
            screen.setCurrent(current);
            screen.openList();
            for (u32 s = 0; s < 14; ++s) {
                screen.mList->stepDown(false);
                screen.settle();
                EXPECT_GE(screen.mList->getCursorRow(), 3);
                EXPECT_LE(screen.mList->getCursorRow(), 7);
            }
        }
    }
}

}  // namespace

namespace {

// Under auto clear the list's input step is auto clear's: it reads the
// scenario's entries and the cursor, steps the short way round (from the
// first entry back to the last) and decides the destination once the
// cursor is on it; under auto play the player keeps the list.
TEST(MoveList, AutoClearStepsTheListToItsDestinationAndDecidesIt) {
    MoveScreen screen;
    screen.useEntries(4);
    screen.setCurrent(0);
    screen.scenario().mPlaceId = 1;
    Owned<sOption> option{kxNew<sOption>()};
    Owned<sAutoPlay> autoPlay{kxNew<sAutoPlay>()};
    Owned<nQK::sAppTable> tables{kxNew<nQK::sAppTable>()};
    tables->mDETECTIVE_MOVE = kxNew<std::remove_pointer_t<decltype(tables->mDETECTIVE_MOVE)>>();
    auto& row = tables->mDETECTIVE_MOVE->list[0];
    row.scenarioNo = screen.scenario().mScenarioNo;
    row.chapterNo = screen.scenario().mChapterNo;
    row.sceneNo = screen.scenario().mSceneNo;
    row.currentPlaceId = 1;
    row.destinationId = 4;
    autoPlay->mpTables = tables.get();
    autoPlay->mActive = true;
    screen.openList();
    uMoveSubGUI& list = screen.mList.mGUI;
    const u32 decide = screen.mpPad->mPadMask[sAutoPlay::BUTTON_DECIDE];
    for (u8 mode : {1, 2}) {
        option->mAutoMode = mode;
        autoPlay->mWait = -1.0f;
        screen.frame();
        screen.settle();
    }
    EXPECT_EQ(list.getSelected(), 3) << "one step back, round the first entry";
    EXPECT_EQ(autoPlay->mDestination, 4);
    EXPECT_EQ(screen.reader().mPendingForceOn & decide, 0u);
    autoPlay->mWait = -1.0f;
    screen.frame();
    EXPECT_EQ(screen.reader().mPendingForceOn & decide, decide) << "decided on the destination";
    EXPECT_EQ(list.getSelected(), 3);
    autoPlay->mpTables = nullptr;
}

}  // namespace
