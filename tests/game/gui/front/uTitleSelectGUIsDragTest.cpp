// The title lists under the pointer, over generated layouts. The episode
// carousel: a press on the cursor's record starts a drag that carries it and
// its neighbours, dims them by the distance, commits a step at half a slot
// and, once the offset has eased off, turns the cursor that way with every
// record back at its place; presses that start no drag, and decisions ending
// one. The chapter list: rows pulled along with the pointer, whole rows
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
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "platform/win/WindowSystem.h"

namespace {

using namespace nGuiLayoutFixture;
using Mouse = sInputAction::MouseFrame;

constexpr u32 kEpisodesGUI = 23;
constexpr u32 kChaptersGUI = 24;
constexpr u32 kRowIds[uTitleChapterGUI::ROW_NUM] = {26, 21, 15, 9, 3, 16, 17, 20, 25};
constexpr u32 kRecordIds[uTitleScenarioGUI::EPISODE_NUM] = {3, 6, 10, 11, 12};
constexpr f32 kHome[uTitleScenarioGUI::EPISODE_NUM] = {0.0f, -1066.0f, -2132.0f, 2132.0f, 1066.0f};

// One record animation with the sequences the carousel plays.
Animation recordAnimation() {
    Animation animation;
    animation.id = 1;
    animation.name = "record";
    for (u32 sequence : {1u, 5u, 7u, 10006u, 10009u, 10012u}) animation.sequences.push_back({sequence, 10, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(animation.sequences.size());
    animation.objects = {root};
    return animation;
}

// Sibling animation instances of the given ids over one record animation.
template <size_t N>
Layout listLayout(const u32 (&ids)[N]) {
    Layout layout;
    layout.animations = {recordAnimation()};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    for (u32 i = 0; i < N; ++i)
        layout.instances.push_back(Instance{ids[i], "i_record" + std::to_string(i), "cGUIInstAnimation",
                                            i + 1 < N ? i + 1 : NONE, NONE, {intParam("AnimationId", 1)}, {}});
    return layout;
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

class TitleListDragTest : public AppResourceFixture {
public:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpUnits = kxNew<sAppUnit>();
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        mpInput = sInputAction::create();
        addLayout(uTitleScenarioGUI::LAYOUT, listLayout(kRecordIds));
        addLayout(uTitleChapterGUI::LAYOUT, listLayout(kRowIds));
        mpEpisodes = open();
    }
    void TearDown() override {
        for (cResource* held : mHeld) mpResource->release(held);
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
        for (KxObject* object : std::vector<KxObject*>{mpInput, mpPad, mpUnits}) kxDelete(object);
        mWindows.reset();
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    void addLayout(const char* path, const Layout& description) {
        auto* layout = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, path, 0, 0));
        ASSERT_NE(layout, nullptr);
        const std::vector<uint8_t> bytes = build(description).bytes;
        ASSERT_TRUE(layout->loadImage(bytes.data(), u32(bytes.size())));
        layout->addState(cResource::STATE_LOADED);
        mHeld.push_back(layout);
    }
    // The list opened with every episode offered, idle, its records at home.
    uTitleScenarioGUI* open() {
        gui().open(kEpisodesGUI);
        mpUnits->update();
        cUnit* unit = gui().peekGUI(kEpisodesGUI);
        if (unit == nullptr || !unit->isKindOf(&uTitleScenarioGUI::DTI)) return nullptr;
        auto* episodes = static_cast<uTitleScenarioGUI*>(unit);
        episodes->openList(4, 0);
        mpUnits->update();
        for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) {
            cGUIInstance* record = episodes->getRecord(episode);
            if (record == nullptr) continue;
            record->setActive(true);
            static_cast<cGUIInstNull*>(record)->setPosX(kHome[episode]);
        }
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
        chapters->openList(4, last);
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

    std::unique_ptr<nWin::System> mWindows;
    sAppUnit* mpUnits = nullptr;
    sAppPad* mpPad = nullptr;
    sInputAction* mpInput = nullptr;
    uTitleScenarioGUI* mpEpisodes = nullptr;
    std::vector<cResource*> mHeld;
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
    EXPECT_FALSE(mpEpisodes->nextEpisode());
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
    // The Japanese layout's left step is the previous episode of the list.
    EXPECT_EQ(mpEpisodes->mCursor, 1);
    EXPECT_EQ(mpEpisodes->getRoutine(), uTitleScenarioGUI::MOVING);
    for (s32 episode = 0; episode < uTitleScenarioGUI::EPISODE_NUM; ++episode) {
        EXPECT_FLOAT_EQ(x(episode), kHome[episode]) << episode;
        EXPECT_FLOAT_EQ(shade(episode), 1.0f) << episode;
    }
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
    ASSERT_TRUE(mpEpisodes->nextEpisode());
    ASSERT_EQ(mpEpisodes->getRoutine(), uTitleScenarioGUI::MOVING);
    mpEpisodes->beginDrag(true);
    mpEpisodes->beginDragAside();
    EXPECT_FALSE(mpEpisodes->isDragging());
}

// ---- chapter list ----

TEST_F(TitleListDragTest, RowsFollowThePointerAndWholeRowsMoveTheWindow) {
    uTitleChapterGUI* chapters = openChapters(16);
    ASSERT_NE(chapters, nullptr);
    ASSERT_EQ(chapters->getRoutine(), uTitleChapterGUI::IDLE);
    frame(pointer(0, true, true));
    chapters->beginDrag();
    frame(pointer(100, true));
    ASSERT_TRUE(chapters->isDragging());
    for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot) EXPECT_FLOAT_EQ(rowX(chapters, slot), 100.0f * f32(slot) + 100.0f);
    // Two spacings of 160 and a rest: chapters 2-8 shown, the cursor pulled in.
    frame(pointer(330, true));
    EXPECT_EQ(chapters->mFirst, 2);
    EXPECT_EQ(chapters->mCursor, 2);
    EXPECT_FLOAT_EQ(rowX(chapters, 3), 310.0f);
    EXPECT_EQ(nTitleGUI::sequenceOf(chapters->findInstance(kRowIds[1])), nTitleGUI::SEQ_CURSOR);
    // Released: the rows ease back to their places and the window stays.
    chapters->releasePointer();
    for (s32 i = 0; i < 16 && chapters->isDragging(); ++i) frame(pointer(330, false));
    EXPECT_FALSE(chapters->isDragging());
    EXPECT_EQ(chapters->mFirst, 2);
    for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot) EXPECT_FLOAT_EQ(rowX(chapters, slot), 100.0f * f32(slot));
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
    for (s32 slot = 0; slot < uTitleChapterGUI::ROW_NUM; ++slot) EXPECT_FLOAT_EQ(rowX(chapters, slot), 100.0f * f32(slot));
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
