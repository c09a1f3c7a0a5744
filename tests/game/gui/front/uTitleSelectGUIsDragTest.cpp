// The title lists under the pointer, over generated layouts. The episode
// carousel: a press on the cursor's record starts a drag that carries it and
// its neighbours, dims them by the distance, commits a step at half a slot
// and, once the offset has eased off, turns the cursor and the slots that
// way; presses that start no drag, and decisions ending one; moves by key
// turning the records through the layout's slots, the arrows idling in
// step. The chapter list: rows pulled along with the pointer, whole rows
// moving the first chapter with the cursor kept in view, rows back at rest
// after release, a list that fits never moving, and rows chosen by pointer.
#include "game/gui/front/uTitleSelectGUIs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/support/FrontGUIFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace {

using namespace nGuiLayoutFixture;
using Mouse = sInputAction::MouseFrame;

constexpr u32 kEpisodesGUI = 23;
constexpr u32 kChaptersGUI = 24;
constexpr u32 kRowIds[uTitleChapterGUI::ROW_NUM] = {26, 21, 15, 9, 3, 16, 17, 20, 25};
constexpr u32 kRecordIds[uTitleScenarioGUI::EPISODE_NUM] = {3, 6, 10, 11, 12};
constexpr f32 kHome[uTitleScenarioGUI::EPISODE_NUM] = {0.0f, -1066.0f, -2132.0f, 2132.0f, 1066.0f};
constexpr f32 kRowX[uTitleChapterGUI::ROW_NUM] = {};

// A record animation with the sequences the carousel plays.
Animation recordAnimation(u32 id) {
    Animation animation;
    animation.id = id;
    animation.name = "record";
    for (u32 sequence : {1u, 5u, 7u, 10006u, 10009u, 10012u, 1000000u, 1000002u, 1000005u, 1000006u})
        animation.sequences.push_back({sequence, 10, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(animation.sequences.size());
    animation.objects = {root};
    return animation;
}

// Sibling animation instances of the given ids, each over a record
// animation of its own, at the x positions given.
template <size_t N>
Layout listLayout(const u32 (&ids)[N], const f32 (&x)[N]) {
    Layout layout;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    for (u32 i = 0; i < N; ++i) {
        layout.animations.push_back(recordAnimation(i + 1));
        layout.instances.push_back(Instance{ids[i], "i_record" + std::to_string(i), "cGUIInstAnimation",
                                            i + 1 < N ? i + 1 : NONE, NONE,
                                            {intParam("AnimationId", s32(i + 1)), floatParam("PosX", x[i])}, {}});
    }
    return layout;
}

// The carousel's slots right to left: slot s at (2 - s) slot widths, the
// middle slot 2 at 0. The Japanese layout's record i (episode i) stands in
// slot i.
constexpr f32 kSlotX[uTitleScenarioGUI::EPISODE_NUM] = {2132.0f, 1066.0f, 0.0f, -1066.0f, -2132.0f};
// Where episode `episode` stands with the cursor on `cursor`: the cursor's
// in the middle, the next episodes to its left.
f32 homeOf(s32 episode, s32 cursor) {
    const s32 away = ((episode - cursor) % 5 + 7) % 5 - 2;
    return -1066.0f * f32(away);
}

Mouse pointer(s32 x, bool on, bool pressed = false) {
    Mouse mouse;
    mouse.mX = x;
    mouse.mY = 500;
    mouse.mOn = on ? 1 : 0;
    mouse.mOld = on && !pressed ? 1 : (!on ? 1 : 0);
    mouse.mTrigger = pressed ? 1 : 0;
    mouse.mRelease = on ? 0 : 1;
    mouse.mChange = pressed || !on ? 1 : 0;
    return mouse;
}

class TitleListDragTest : public FrontGUIFixture {
public:
    TitleListDragTest() : FrontGUIFixture(UNITS | PADS | INPUT) {}
    void SetUp() override {
        FrontGUIFixture::SetUp();
        Layout episodes = listLayout(kRecordIds, kSlotX);
        // The arrows after the records.
        episodes.instances.back().next = u32(episodes.instances.size());
        for (u32 arrow : {6u, 7u}) episodes.animations.push_back(recordAnimation(arrow));
        episodes.instances.push_back(Instance{30, "i_arrow_L", "cGUIInstAnimation", u32(episodes.instances.size() + 1),
                                              NONE, {intParam("AnimationId", 6)}, {}});
        episodes.instances.push_back(Instance{31, "i_arrow_R", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 7)}, {}});
        holdLayout(uTitleScenarioGUI::LAYOUT, episodes);
        holdLayout(uTitleChapterGUI::LAYOUT, listLayout(kRowIds, kRowX));
        mpEpisodes = open();
    }
    // The list opened with every episode offered, idle, its records
    // arranged around the cursor.
    uTitleScenarioGUI* open() {
        gui().open(kEpisodesGUI);
        mpUnits->update();
        cUnit* unit = gui().peekGUI(kEpisodesGUI);
        if (unit == nullptr || !unit->isKindOf(&uTitleScenarioGUI::DTI)) return nullptr;
        auto* episodes = static_cast<uTitleScenarioGUI*>(unit);
        for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode)
            if (cGUIInstance* record = episodes->getRecord(episode)) record->setActive(true);
        for (const char* arrow : {"i_arrow_L", "i_arrow_R"})
            if (cGUIInstance* instance = episodes->findInstance(arrow)) instance->setActive(true);
        // The list plays as its opening flow would have it; the instances
        // start at their layout places.
        episodes->setPlay(true);
        mpUnits->update();
        episodes->open(4, 0);
        mpUnits->update();
        return episodes;
    }
    // Chapters 0 to `last` listed, the rows' instances switched on at
    // x = 100 times their slot.
    uTitleChapterGUI* openChapters(s32 last) {
        gui().open(kChaptersGUI);
        mpUnits->update();
        cUnit* unit = gui().peekGUI(kChaptersGUI);
        if (unit == nullptr || !unit->isKindOf(&uTitleChapterGUI::DTI)) return nullptr;
        auto* chapters = static_cast<uTitleChapterGUI*>(unit);
        for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot) {
            cGUIInstance* row = chapters->findInstance(kRowIds[slot]);
            if (row == nullptr) return nullptr;
            row->setActive(true);
            static_cast<cGUIInstNull*>(row)->setPosX(100.0f * f32(slot));
        }
        chapters->open(4, last);
        mpUnits->update();
        return chapters;
    }
    f32 rowX(uTitleChapterGUI* chapters, s32 slot) {
        return static_cast<cGUIInstNull*>(chapters->findInstance(kRowIds[slot]))->getPosX();
    }
    // The pointer of `mouse` in this frame, then the frame.
    void frame(const Mouse& mouse) {
        mpInput->captureMouse(mouse);
        mpInput->step(mouse, false, false);
        mpUnits->update();
    }
    cGUIInstNull* record(s32 episode) { return static_cast<cGUIInstNull*>(mpEpisodes->getRecord(episode)); }
    f32 x(s32 episode) { return record(episode)->getPosX(); }
    f32 shade(s32 episode) { return record(episode)->getColorScale().x; }
    u32 sequence(s32 episode) { return nTitleGUI::sequenceOf(mpEpisodes->getRecord(episode)); }
    // A press at 0, the pointer moved to `to` in small steps and held still.
    void dragTo(s32 to) {
        frame(pointer(0, true, true));
        mpEpisodes->beginDrag(true);
        const s32 steps = 6;
        for (s32 i = 1; i <= steps; ++i) frame(pointer(to * i / steps, true));
        for (s32 i = 0; i < 4; ++i) frame(pointer(to, true));
    }

    uTitleScenarioGUI* mpEpisodes = nullptr;
};

TEST_F(TitleListDragTest, ADragCarriesTheCursorAndItsNeighboursAndDimsThem) {
    ASSERT_NE(mpEpisodes, nullptr);
    ASSERT_NE(mpEpisodes->getRecord(4), nullptr);
    ASSERT_EQ(mpEpisodes->getRoutine(), uTitleScenarioGUI::IDLE);
    dragTo(-300);
    ASSERT_TRUE(mpEpisodes->isDragging());
    EXPECT_TRUE(mpEpisodes->isDragged());
    EXPECT_EQ(sequence(0), nTitleGUI::SEQ_PRESSED);
    for (s32 episode : {0, 1, 4}) EXPECT_FLOAT_EQ(x(episode), kHome[episode] - 300.0f) << episode;
    for (s32 episode : {2, 3}) EXPECT_FLOAT_EQ(x(episode), kHome[episode]) << "not a neighbour: " << episode;
    EXPECT_NEAR(shade(0), 1.0f - 0.3f * 300.0f / 1066.0f, 1e-4f);
    EXPECT_NEAR(shade(1), 1.0f - 0.3f * (1.0f - 300.0f / 1066.0f), 1e-4f);
    // Keys do not turn the carousel under a drag.
    EXPECT_FALSE(mpEpisodes->moveRight());
    EXPECT_EQ(mpEpisodes->mCursor, 0);
}

TEST_F(TitleListDragTest, HalfASlotCommitsAStepAndTheCursorTurnsOnceAtRest) {
    ASSERT_NE(mpEpisodes, nullptr);
    // Pulled 600 to the right: a left step; the records stay under the pointer.
    dragTo(600);
    ASSERT_TRUE(mpEpisodes->isDragging());
    for (s32 episode : {0, 1, 4}) EXPECT_FLOAT_EQ(x(episode), kHome[episode] + 600.0f) << episode;
    EXPECT_EQ(mpEpisodes->mCursor, 0) << "the cursor moves only once the drag has settled";
    for (s32 i = 0; i < 16 && mpEpisodes->isDragging(); ++i) frame(pointer(600, false));
    EXPECT_FALSE(mpEpisodes->isDragging());
    // The Japanese layout's left step is the next episode of the list, which
    // stood to the left of the middle; the slots turn with it at once.
    EXPECT_EQ(mpEpisodes->mCursor, 1);
    EXPECT_EQ(mpEpisodes->getRoutine(), uTitleScenarioGUI::IDLE);
    EXPECT_EQ(mpEpisodes->getSlotOf(1), uTitleScenarioGUI::MIDDLE_SLOT);
    for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) {
        EXPECT_FLOAT_EQ(x(episode), homeOf(episode, 1)) << episode;
        EXPECT_FLOAT_EQ(shade(episode), 1.0f) << episode;
    }
}

// Past half a slot one way commits that step; back past it the other way
// commits the other step. Once the offset has eased off the cursor moves
// one episode the way of the last committed step.
TEST_F(TitleListDragTest, ADragPastHalfASlotAndBackCommitsAStepEachWay) {
    ASSERT_NE(mpEpisodes, nullptr);
    cGUIInstance* left = mpEpisodes->findInstance("i_arrow_L");
    cGUIInstance* right = mpEpisodes->findInstance("i_arrow_R");
    dragTo(600);
    EXPECT_EQ(nTitleGUI::sequenceOf(left), nTitleGUI::SEQ_DECIDED) << "the left step";
    EXPECT_NE(nTitleGUI::sequenceOf(right), nTitleGUI::SEQ_DECIDED);
    for (s32 to = 500; to >= 0; to -= 100) frame(pointer(to, true));
    EXPECT_EQ(nTitleGUI::sequenceOf(right), nTitleGUI::SEQ_DECIDED) << "the right step on the way back";
    for (s32 episode : {0, 1, 4}) EXPECT_FLOAT_EQ(x(episode), kHome[episode]) << "back under the pointer: " << episode;
    for (s32 i = 0; i < 16 && mpEpisodes->isDragging(); ++i) frame(pointer(0, false));
    ASSERT_FALSE(mpEpisodes->isDragging());
    EXPECT_EQ(mpEpisodes->mCursor, 4) << "the right step came last";
    EXPECT_EQ(mpEpisodes->getSlotOf(4), uTitleScenarioGUI::MIDDLE_SLOT);
}

TEST_F(TitleListDragTest, AShortDragEasesBackWithoutAStep) {
    ASSERT_NE(mpEpisodes, nullptr);
    dragTo(-400);
    for (s32 i = 0; i < 16 && mpEpisodes->isDragging(); ++i) frame(pointer(-400, false));
    EXPECT_FALSE(mpEpisodes->isDragging());
    EXPECT_EQ(mpEpisodes->mCursor, 0);
    EXPECT_EQ(mpEpisodes->getRoutine(), uTitleScenarioGUI::IDLE);
    for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) EXPECT_FLOAT_EQ(x(episode), kHome[episode]);
}

TEST_F(TitleListDragTest, WhichPressesStartADrag) {
    ASSERT_NE(mpEpisodes, nullptr);
    frame(pointer(0, true, true));
    // Hovering only shows the cursor look.
    mpEpisodes->beginDrag(false);
    EXPECT_FALSE(mpEpisodes->isDragging());
    EXPECT_EQ(sequence(0), nTitleGUI::SEQ_CURSOR);
    // A press on a neighbour drags without the pressed look.
    mpEpisodes->beginDragAside();
    EXPECT_TRUE(mpEpisodes->isDragging());
    EXPECT_EQ(sequence(0), nTitleGUI::SEQ_CURSOR);
    // Deciding ends the drag and undims the records in place.
    frame(pointer(-200, true));
    mpEpisodes->decide();
    EXPECT_FALSE(mpEpisodes->isDragging());
    EXPECT_EQ(sequence(0), nTitleGUI::SEQ_DECIDED);
    EXPECT_FLOAT_EQ(shade(0), 1.0f);
    // While the carousel turns no press drags.
    ASSERT_TRUE(mpEpisodes->moveRight());
    ASSERT_EQ(mpEpisodes->getRoutine(), uTitleScenarioGUI::MOVING);
    mpEpisodes->beginDrag(true);
    mpEpisodes->beginDragAside();
    EXPECT_FALSE(mpEpisodes->isDragging());
}

// Buttons and arrows turn the carousel one slot a move: the records play
// their move sequences, then stand in their new slots with the cursor's in
// the middle; five moves one way bring every record back. At rest both
// arrows idle on one frame.
TEST_F(TitleListDragTest, EachMoveTurnsTheCarouselOneSlotAndFiveMovesComeBack) {
    ASSERT_NE(mpEpisodes, nullptr);
    cGUIInstance* left = mpEpisodes->findInstance("i_arrow_L");
    cGUIInstance* right = mpEpisodes->findInstance("i_arrow_R");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) {
        EXPECT_FLOAT_EQ(x(episode), homeOf(episode, 0)) << "arranged around the cursor: " << episode;
        EXPECT_EQ(mpEpisodes->getSlotOf(episode), (episode + 2) % 5) << episode;
    }
    // The records' move sequences played to their ends, then a frame to
    // rest and one more.
    auto settle = [&] {
        for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) {
            auto* animation = static_cast<cGUIInstAnimation*>(mpEpisodes->getRecord(episode));
            animation->setFrame(f32(animation->getSequenceLength()), false);
        }
        frame(pointer(0, false));
        frame(pointer(0, false));
    };
    for (s32 move = 1; move <= 5; ++move) {
        SCOPED_TRACE(move);
        ASSERT_TRUE(mpEpisodes->moveLeft());
        const s32 cursor = move % 5;
        EXPECT_EQ(mpEpisodes->mCursor, cursor);
        for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) {
            EXPECT_EQ(sequence(episode), episode == cursor ? uTitleScenarioGUI::SEQ_LEFT_IN : uTitleScenarioGUI::SEQ_LEFT_OTHERS)
                << episode;
        }
        EXPECT_EQ(nTitleGUI::sequenceOf(left), nTitleGUI::SEQ_DECIDED);
        EXPECT_FALSE(mpEpisodes->moveRight()) << "no move while the carousel moves";
        // The right arrow runs ahead: at rest it idles on the left's frame.
        static_cast<cGUIInstAnimation*>(right)->setFrame(3.0f, false);
        settle();
        ASSERT_EQ(mpEpisodes->getRoutine(), uTitleScenarioGUI::IDLE);
        EXPECT_EQ(mpEpisodes->getSlotOf(cursor), uTitleScenarioGUI::MIDDLE_SLOT);
        for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) {
            EXPECT_FLOAT_EQ(x(episode), homeOf(episode, cursor)) << episode;
            EXPECT_EQ(sequence(episode), episode == cursor ? nTitleGUI::SEQ_CURSOR : nTitleGUI::SEQ_NORMAL) << episode;
        }
        EXPECT_EQ(nTitleGUI::sequenceOf(left), nTitleGUI::SEQ_NORMAL);
        EXPECT_EQ(nTitleGUI::sequenceOf(right), nTitleGUI::SEQ_NORMAL);
        EXPECT_FLOAT_EQ(static_cast<cGUIInstAnimation*>(left)->getFrame(), static_cast<cGUIInstAnimation*>(right)->getFrame());
    }
    for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode)
        EXPECT_EQ(mpEpisodes->getSlotOf(episode), (episode + 2) % 5) << "back in the slots it started in: " << episode;
    // A right move turns the other way: the previous episode, 4, comes in.
    ASSERT_TRUE(mpEpisodes->moveRight());
    EXPECT_EQ(sequence(4), uTitleScenarioGUI::SEQ_RIGHT_IN);
    EXPECT_EQ(sequence(0), uTitleScenarioGUI::SEQ_RIGHT_OTHERS);
    EXPECT_EQ(nTitleGUI::sequenceOf(right), nTitleGUI::SEQ_DECIDED);
    settle();
    EXPECT_EQ(mpEpisodes->getSlotOf(4), uTitleScenarioGUI::MIDDLE_SLOT);
    EXPECT_FLOAT_EQ(x(0), homeOf(0, 4));
    // Closing puts the slots back; the next opening arranges them around the cursor.
    mpEpisodes->close();
    mpEpisodes->open(4, 0);
    mpUnits->update();
    for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode)
        EXPECT_FLOAT_EQ(x(episode), homeOf(episode, 4)) << episode;
}

// ---- chapter list ----

// An episode without chapters opens an empty list: every row hidden, no
// move, and nothing under the pointer.
TEST_F(TitleListDragTest, AnEpisodeWithoutChaptersOpensAnEmptyList) {
    uTitleChapterGUI* chapters = openChapters(-1);
    ASSERT_NE(chapters, nullptr);
    for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot)
        EXPECT_EQ(nTitleGUI::sequenceOf(chapters->findInstance(kRowIds[slot])), nTitleGUI::SEQ_HIDDEN) << slot;
    EXPECT_FALSE(chapters->selectNext());
    EXPECT_FALSE(chapters->selectPrev());
    EXPECT_EQ(chapters->mCursor, 0);
    frame(pointer(0, true, true));
    for (s32 row = 0; row < chapters->window(); ++row) EXPECT_FALSE(chapters->isPointerOnRow(row)) << row;
    EXPECT_STREQ(chapters->getChapterName(0, -1), "");
}

TEST_F(TitleListDragTest, RowsFollowThePointerAndWholeRowsMoveTheWindow) {
    uTitleChapterGUI* chapters = openChapters(16);
    ASSERT_NE(chapters, nullptr);
    ASSERT_EQ(chapters->getRoutine(), uTitleChapterGUI::IDLE);
    frame(pointer(0, true, true));
    chapters->beginDrag();
    frame(pointer(100, true));
    ASSERT_TRUE(chapters->isDragging());
    for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot)
        EXPECT_FLOAT_EQ(rowX(chapters, slot), chapters->rowPlace(slot) + 100.0f);
    // Two spacings of 160 and a rest: chapters 2-8 shown, the cursor pulled in.
    frame(pointer(330, true));
    EXPECT_EQ(chapters->mFirst, 2);
    EXPECT_EQ(chapters->mCursor, 2);
    EXPECT_FLOAT_EQ(rowX(chapters, 3), 160.0f + 10.0f);
    EXPECT_EQ(nTitleGUI::sequenceOf(chapters->findInstance(kRowIds[1])), nTitleGUI::SEQ_CURSOR);
    // Released: the rows ease back to their places and the window stays.
    chapters->releasePointer();
    for (s32 i = 0; i < 16 && chapters->isDragging(); ++i) frame(pointer(330, false));
    EXPECT_FALSE(chapters->isDragging());
    EXPECT_EQ(chapters->mFirst, 2);
    for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot) EXPECT_FLOAT_EQ(rowX(chapters, slot), chapters->rowPlace(slot));
}

// However far the pointer pulls, the list stops at its last window (the
// Japanese rows run right to left: pulling right brings later chapters)
// and, pulled back, at its first.
TEST_F(TitleListDragTest, ADragStopsAtTheLastWindowAndAtTheFirst) {
    uTitleChapterGUI* chapters = openChapters(16);
    ASSERT_NE(chapters, nullptr);
    frame(pointer(0, true, true));
    chapters->beginDrag();
    for (s32 to = 100; to <= 3000; to += 100) frame(pointer(to, true));
    EXPECT_EQ(chapters->mFirst, 10) << "chapters 10-16 shown";
    EXPECT_GE(chapters->mCursor, 10) << "the cursor pulled into the window";
    EXPECT_LE(chapters->mCursor, 16);
    for (s32 to = 2900; to >= -3000; to -= 100) frame(pointer(to, true));
    EXPECT_EQ(chapters->mFirst, 0);
    EXPECT_LE(chapters->mCursor, 6);
    chapters->releasePointer();
    for (s32 i = 0; i < 16 && chapters->isDragging(); ++i) frame(pointer(-3000, false));
    EXPECT_FALSE(chapters->isDragging());
}

TEST_F(TitleListDragTest, AListThatFitsStaysWhereItIs) {
    uTitleChapterGUI* chapters = openChapters(5);
    ASSERT_NE(chapters, nullptr);
    frame(pointer(0, true, true));
    chapters->beginDrag();
    frame(pointer(-900, true));
    frame(pointer(900, true));
    EXPECT_FALSE(chapters->isDragging());
    EXPECT_EQ(chapters->mFirst, 0);
    for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot) EXPECT_FLOAT_EQ(rowX(chapters, slot), chapters->rowPlace(slot));
}

TEST_F(TitleListDragTest, SelectRowMovesTheCursorThenPressesIt) {
    uTitleChapterGUI* chapters = openChapters(3);
    ASSERT_NE(chapters, nullptr);
    struct Case {
        s32 row;
        bool pressed;
        bool unchanged;
        s32 cursor;
        u32 sequence;  // of the cursor's row
    };
    const Case cases[] = {
        {2, true, false, 2, nTitleGUI::SEQ_CURSOR},    // another row takes the cursor
        {2, true, true, 2, nTitleGUI::SEQ_PRESSED},    // the cursor's row pressed
        {2, false, true, 2, nTitleGUI::SEQ_CURSOR},
        {4, true, false, 2, nTitleGUI::SEQ_CURSOR},    // beyond the last chapter
        {-1, true, false, 2, nTitleGUI::SEQ_CURSOR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chapters->selectRow(c.row, c.pressed), c.unchanged) << c.row;
        EXPECT_EQ(chapters->mCursor, c.cursor) << c.row;
        EXPECT_EQ(nTitleGUI::sequenceOf(chapters->findInstance(kRowIds[chapters->mCursor + 1])), c.sequence) << c.row;
    }
    EXPECT_EQ(nTitleGUI::sequenceOf(chapters->findInstance(kRowIds[1])), nTitleGUI::SEQ_NORMAL) << "the old cursor row";
}

}  // namespace
