// The music player's song list on the sample data set's layout: the rows
// open and wait six frames before they take a key, a one-row scroll keeps
// the old songs until its first frames have run and then refills, the
// decided row carries the playing mark in place of its new mark, and only
// the shown panel's null is in sight.
#include "game/gui/front/uSpecialContentsMusicGUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/resource/sAppResource.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/MusicLayouts.h"

namespace {

using Music = uSpecialContentsMusicGUI;

class MusicSampleLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, nSampleData::kMusicLayout,
                                  nGuiLayoutFixture::build(nSampleData::musicLayout()).bytes),
                  nullptr);
        mSystems.mpGUI->open(59);
        mpMusic = kxCast<Music>(mSystems.mpGUI->peekGUI(59));
        ASSERT_NE(mpMusic, nullptr);
        frame();
    }
    void TearDown() override {
        if (cUnit* unit = mSystems.mpGUI->peekGUI(59)) unit->requestDelete();
        mpMusic = nullptr;
        mSystems.frame(2);
        mResources.releaseAll(*mpResource);
    }
    // One game frame and one layout frame.
    void frame(u32 count = 1) {
        for (u32 i = 0; i < count; ++i) {
            mSystems.frame();
            if (mpMusic == nullptr) continue;
            mpMusic->mDeltaTime = 1.0f;
            mpMusic->update();
        }
    }
    u32 sequenceOf(s32 row) const {
        const cGUIInstAnimation* instance = mpMusic->songRowParts(row).mpInstance;
        return instance != nullptr ? instance->getSequenceId() : 0;
    }
    // The song list opened and settled, rows at rest and the cursor on row 1.
    void openSettledSongs() {
        mpMusic->showCategoryScreen();
        mpMusic->openPages(Music::KIND_TRACKS);
        for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) EXPECT_EQ(sequenceOf(row), u32(Music::SEQ_OPEN)) << row;
        frame(5);
        EXPECT_FALSE(mpMusic->arePanelRowsSettled(Music::PANEL_SONGS)) << "five frames of the opening";
        frame();
        EXPECT_TRUE(mpMusic->arePanelRowsSettled(Music::PANEL_SONGS));
        mpMusic->playSongRows(Music::SEQ_CURSOR, Music::SEQ_REST);
    }

    nMenuTest::MenuSystems mSystems;
    nAreaTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mResources;
    Music* mpMusic = nullptr;
};

TEST_F(MusicSampleLayoutTest, EveryRowFindsItsPartsAndOnlyTheShownPanelIsInSight) {
    EXPECT_FALSE(mpMusic->isShown()) << "hidden until the area opens it";
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) {
        const Music::cRowParts& parts = mpMusic->songRowParts(row);
        ASSERT_NE(parts.mpInstance, nullptr) << row;
        EXPECT_NE(parts.mpName, nullptr) << row;
        EXPECT_NE(parts.mpNumber, nullptr) << row;
        ASSERT_NE(parts.mpNewMark, nullptr) << row;
        ASSERT_NE(parts.mpPlayingMark, nullptr) << row;
        EXPECT_FALSE(parts.mpPlayingMark->getVisible()) << row;
    }
    mpMusic->showCategoryScreen();
    EXPECT_TRUE(mpMusic->isShown());
    auto visible = [&](const char* name) {
        const cGUIInstance* instance = mpMusic->findInstance(name);
        return instance != nullptr && instance->getVisible();
    };
    EXPECT_TRUE(visible("Null_musicMenu"));
    EXPECT_FALSE(visible("Null_songs"));
    mpMusic->openPages(Music::KIND_TRACKS);
    EXPECT_FALSE(visible("Null_musicMenu"));
    EXPECT_TRUE(visible("Null_songs"));
    EXPECT_FALSE(visible("Null_voice"));
    // Without save data every song is new; row 8 keeps its mark out of sight.
    EXPECT_TRUE(mpMusic->songRowParts(1).mpNewMark->getVisible());
    EXPECT_FALSE(mpMusic->songRowParts(8).mpNewMark->getVisible());
    EXPECT_FALSE(mpMusic->songRowParts(0).mpInstance->getVisible() && mpMusic->songRowParts(0).mpNewMark->getVisible());
}

TEST_F(MusicSampleLayoutTest, AOneRowScrollPlaysItsSequencesAndRefillsOnlyAfterItsFirstSixFrames) {
    openSettledSongs();
    EXPECT_EQ(sequenceOf(1), u32(Music::SEQ_CURSOR));
    EXPECT_EQ(sequenceOf(2), u32(Music::SEQ_REST));
    for (s32 i = 0; i < 6; ++i) ASSERT_TRUE(mpMusic->moveSongDown(false, false));
    ASSERT_EQ(mpMusic->mCursorRow, 7);
    EXPECT_EQ(sequenceOf(7), u32(Music::SEQ_CURSOR));
    ASSERT_TRUE(mpMusic->moveSongDown(false, false));
    const u32 scroll[] = {Music::SEQ_REST, Music::SEQ_SCROLL_DOWN_FIRST, Music::SEQ_SCROLL_DOWN, Music::SEQ_SCROLL_DOWN,
                          Music::SEQ_SCROLL_DOWN, Music::SEQ_SCROLL_DOWN, Music::SEQ_SCROLL_DOWN, Music::SEQ_SCROLL_DOWN,
                          Music::SEQ_SCROLL_DOWN_BELOW};
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) EXPECT_EQ(sequenceOf(row), scroll[row]) << row;
    EXPECT_TRUE(mpMusic->songRowParts(8).mpNewMark->getVisible()) << "row 8 brings song 8 in with its mark";
    EXPECT_TRUE(mpMusic->isScrollingDown());
    EXPECT_FALSE(mpMusic->isScrollingUp());
    EXPECT_FALSE(mpMusic->areRowsAtRest());
    frame(5);
    mpMusic->refreshSongRows();
    EXPECT_EQ(mpMusic->getSongRowNumber(1), 1) << "the old songs until the scroll's sixth frame";
    frame();
    EXPECT_FALSE(mpMusic->isScrollingDown());
    mpMusic->refreshSongRows();
    EXPECT_EQ(mpMusic->getSongRowNumber(1), 2);
    EXPECT_EQ(mpMusic->getSongRowNumber(7), 8);
    EXPECT_EQ(sequenceOf(7), u32(Music::SEQ_CURSOR));
    EXPECT_EQ(sequenceOf(1), u32(Music::SEQ_REST));
    EXPECT_TRUE(mpMusic->areRowsAtRest());
    // Up from row 1 scrolls the other way.
    for (s32 i = 0; i < 6; ++i) ASSERT_TRUE(mpMusic->moveSongUp(false, false));
    ASSERT_TRUE(mpMusic->moveSongUp(false, false));
    EXPECT_EQ(sequenceOf(0), u32(Music::SEQ_SCROLL_UP_ABOVE));
    EXPECT_EQ(sequenceOf(3), u32(Music::SEQ_SCROLL_UP));
    EXPECT_EQ(sequenceOf(7), u32(Music::SEQ_SCROLL_UP_LAST));
    EXPECT_EQ(sequenceOf(8), u32(Music::SEQ_REST));
    EXPECT_TRUE(mpMusic->isScrollingUp());
}

TEST_F(MusicSampleLayoutTest, TheDecidedRowCarriesThePlayingMarkInPlaceOfItsNewMarkUntilTheSongStops) {
    openSettledSongs();
    ASSERT_TRUE(mpMusic->moveSongDown(false, false));
    mpMusic->decideSong();
    const Music::cRowParts& row = mpMusic->songRowParts(2);
    EXPECT_EQ(sequenceOf(2), u32(Music::SEQ_DECIDED));
    EXPECT_TRUE(row.mpPlayingMark->getVisible());
    EXPECT_FALSE(row.mpNewMark->getVisible()) << "seen, and playing";
    EXPECT_FALSE(mpMusic->songRowParts(1).mpPlayingMark->getVisible());
    mpMusic->decideSong();
    EXPECT_FALSE(mpMusic->mSongPlaying);
    EXPECT_FALSE(row.mpPlayingMark->getVisible()) << "deciding the playing song stops it";
    EXPECT_FALSE(row.mpNewMark->getVisible());
    EXPECT_TRUE(mpMusic->songRowParts(3).mpNewMark->getVisible());
}

// What the voice rows' marks show: a new mark for each unheard item of the
// shown character, the playing mark on the playing item's row in its place
// while its line plays, and neither on a row beyond the character's items
// nor for a line of another character.
TEST_F(MusicSampleLayoutTest, TheVoiceRowsMarkTheUnheardItemsAndThePlayingOne) {
    mpMusic->showCategoryScreen();
    mpMusic->openPages(Music::KIND_VOICE);
    for (u8& flag : mpMusic->mVoiceNew) flag = 0;
    // Character 0's items 1 and 6, character 1's item 0.
    for (const s32 flag : {Music::voiceNewIndex(0, 1), Music::voiceNewIndex(0, 6), Music::voiceNewIndex(1, 0)}) mpMusic->mVoiceNew[flag] = 1;
    const struct {
        const char* state;
        s32 character;
        s32 playingCharacter;
        s32 playingItem;
        bool playing;
        const char* newMarks;  // one per row, '1' shown
        const char* playingMarks;
    } cases[] = {
        {"nothing played", 0, -1, -1, false, "0100001", "0000000"},
        {"item 1 playing", 0, 0, 1, true, "0000001", "0100000"},
        {"item 1 ended", 0, 0, 1, false, "0100001", "0000000"},
        {"item 3 playing", 0, 0, 3, true, "0100001", "0001000"},
        {"character 1 shown", 1, 0, 1, true, "1000000", "0000000"},
        {"character 1's item 0 playing", 1, 1, 0, true, "0000000", "1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        mpMusic->mCharacterIndex = c.character;
        mpMusic->mPlayingCharacter = c.playingCharacter;
        mpMusic->mPlayingItem = c.playingItem;
        mpMusic->mVoicePlaying = c.playing;
        mpMusic->showVoiceRowParts();
        for (s32 row = 0; row < Music::VOICE_ITEM_MAX; ++row) {
            const Music::cRowParts& parts = mpMusic->voiceRowParts(row);
            ASSERT_NE(parts.mpNewMark, nullptr) << row;
            ASSERT_NE(parts.mpPlayingMark, nullptr) << row;
            EXPECT_EQ(parts.mpNewMark->getVisible(), c.newMarks[row] == '1') << row;
            EXPECT_EQ(parts.mpPlayingMark->getVisible(), c.playingMarks[row] == '1') << row;
        }
    }
}

// The voice rows' sequences: all open, the cursor row rests in 5 and the
// others in 1 after a move or a character change, the decided row plays
// 10009, and all close; the arrows and the plate open and close with them,
// and a character step plays its own arrow and the plate.
TEST_F(MusicSampleLayoutTest, TheVoiceRowsOpenFollowTheCursorMarkTheDecidedRowAndClose) {
    mpMusic->showCategoryScreen();
    mpMusic->openPages(Music::KIND_VOICE);
    auto sequences = [&] {
        std::string out;
        for (s32 row = 0; row < Music::VOICE_ITEM_MAX; ++row) {
            const u32 sequence = mpMusic->voiceRowParts(row).mpInstance->getSequenceId();
            out += sequence == Music::SEQ_DECIDED ? 'D' : char('0' + sequence % 10);
        }
        return out;
    };
    auto sequenceOfPart = [&](const char* name) {
        const auto* part = kxCast<cGUIInstAnimation>(mpMusic->findInstance(name));
        return part != nullptr ? part->getSequenceId() : 0u;
    };
    EXPECT_EQ(sequences(), "2222222");
    for (const char* part : {"i_arrowSmall_L", "i_arrowSmall_R", "i_listName", "i_panel_voice"})
        EXPECT_EQ(sequenceOfPart(part), u32(Music::SEQ_OPEN)) << part;
    ASSERT_TRUE(mpMusic->moveVoiceDown());
    EXPECT_EQ(sequences(), "1511111");
    ASSERT_TRUE(mpMusic->decideVoice(false));
    EXPECT_EQ(sequences(), "1D11111");
    ASSERT_TRUE(mpMusic->moveVoiceUp());
    ASSERT_TRUE(mpMusic->moveVoiceUp());
    EXPECT_EQ(sequences(), "1111115") << "wrapped to the seventh item";
    mpMusic->nextCharacter(false);
    EXPECT_EQ(sequences().substr(0, 6), "511111") << "six items";
    EXPECT_EQ(sequenceOfPart("i_arrowSmall_R"), u32(Music::SEQ_DECIDED));
    EXPECT_EQ(sequenceOfPart("i_listName"), u32(Music::SEQ_DECIDED));
    EXPECT_EQ(sequenceOfPart("i_arrowSmall_L"), u32(Music::SEQ_OPEN)) << "the other arrow stays";
    mpMusic->closeVoice();
    EXPECT_EQ(sequences().substr(0, 6), "333333");
    for (const char* part : {"i_arrowSmall_L", "i_arrowSmall_R", "i_listName", "i_panel_voice"})
        EXPECT_EQ(sequenceOfPart(part), u32(Music::SEQ_CLOSE)) << part;
}

// A point on a voice row's hit polygon hits that row alone; the seventh row
// hits only while character 0 (the one with seven items) shows.
TEST_F(MusicSampleLayoutTest, AVoiceRowIsHitOnItsOwnPolygonAndOnlyForAnItemOfTheShownCharacter) {
    mpMusic->showCategoryScreen();
    mpMusic->openPages(Music::KIND_VOICE);
    // The rows take their places once on and laid out.
    auto layOut = [&] {
        for (s32 row = 0; row < Music::VOICE_ITEM_MAX; ++row) mpMusic->voiceRowParts(row).mpInstance->setActive(true);
        mpMusic->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    };
    layOut();
    auto centreOf = [&](s32 row) {
        auto* hit = kxCast<cGUIObj2D>(mpMusic->findChild(mpMusic->voiceRowParts(row).mpInstance, "pg_hit"));
        if (hit == nullptr) return KxVector2{-1.0e9f, -1.0e9f};
        cGUIObj2D::Rect rect;
        hit->getRect(rect, nSampleData::kMusicRowWidth, nSampleData::kMusicRowHeight);
        const KxVector4 centre = hit->toWorld((rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
        return KxVector2{centre.x, centre.y};
    };
    for (s32 row = 0; row < Music::VOICE_ITEM_MAX; ++row) {
        const KxVector2 centre = centreOf(row);
        for (s32 other = 0; other < Music::VOICE_ITEM_MAX; ++other)
            EXPECT_EQ(mpMusic->hitTestVoiceRow(other, centre), other == row) << "row " << row << " tested as " << other;
    }
    const KxVector2 seventh = centreOf(6);
    mpMusic->nextCharacter(false);
    layOut();
    EXPECT_FALSE(mpMusic->hitTestVoiceRow(6, seventh)) << "character 1 has six items";
    EXPECT_TRUE(mpMusic->hitTestVoiceRow(5, centreOf(5)));
    EXPECT_FALSE(mpMusic->hitTestVoiceRow(-1, seventh));
}

// A point on a music menu entry's hit polygon hits that entry alone (the
// area's pointer chooses by it); a point on no entry and other indices hit
// nothing.
TEST_F(MusicSampleLayoutTest, AMenuEntryIsHitOnItsOwnPolygon) {
    mpMusic->showCategoryScreen();
    std::vector<KxVector2> centres;
    for (const char* name : {"i_musicMenu_00", "i_musicMenu_01"}) {
        cGUIInstance* entry = mpMusic->findInstance(name);
        ASSERT_NE(entry, nullptr) << name;
        entry->setActive(true);
    }
    mpMusic->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    for (const char* name : {"i_musicMenu_00", "i_musicMenu_01"}) {
        auto* hit = kxCast<cGUIObj2D>(mpMusic->findChild(mpMusic->findInstance(name), "pg_hit"));
        ASSERT_NE(hit, nullptr) << name;
        cGUIObj2D::Rect rect;
        hit->getRect(rect, nSampleData::kMusicRowWidth, nSampleData::kMusicRowHeight);
        const KxVector4 centre = hit->toWorld((rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
        centres.push_back(KxVector2{centre.x, centre.y});
    }
    for (s32 at = 0; at < 2; ++at) {
        for (s32 entry = -1; entry <= 2; ++entry)
            EXPECT_EQ(mpMusic->hitTestMenuEntry(entry, centres[size_t(at)]), entry == at) << "entry " << entry << " at " << at;
    }
    EXPECT_FALSE(mpMusic->hitTestMenuEntry(0, KxVector2{1900.0f, 1070.0f}));
}

// A point on an arrow's hit polygon hits that arrow alone (0 left, 1
// right), in the voice panel and in the song list; the plate between them
// and other indices hit nothing.
TEST_F(MusicSampleLayoutTest, AnArrowIsHitOnItsOwnPolygon) {
    using HitTest = bool (Music::*)(s32, const KxVector2&);
    const struct {
        s32 kind;
        HitTest hitTest;
        const char* left;
        const char* right;
        const char* plate;
    } panels[] = {{Music::KIND_VOICE, &Music::hitTestVoiceArrow, "i_arrowSmall_L", "i_arrowSmall_R", "i_listName"},
                  {Music::KIND_TRACKS, &Music::hitTestSongArrow, "i_arrowSmall_L_s", "i_arrowSmall_R_s", "i_listName_s"}};
    auto centreOf = [&](const char* instance) {
        auto* hit = kxCast<cGUIObj2D>(mpMusic->findChild(mpMusic->findInstance(instance), "pg_hit"));
        if (hit == nullptr) return KxVector2{-1.0e9f, -1.0e9f};
        cGUIObj2D::Rect rect;
        hit->getRect(rect, nSampleData::kMusicArrowSize, nSampleData::kMusicArrowSize);
        const KxVector4 centre = hit->toWorld((rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
        return KxVector2{centre.x, centre.y};
    };
    mpMusic->showCategoryScreen();
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.left);
        mpMusic->openPages(panel.kind);
        // The arrows take their places once on and laid out.
        for (const char* arrow : {panel.left, panel.right}) mpMusic->findInstance(arrow)->setActive(true);
        mpMusic->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
        const struct {
            const char* at;
            bool left, right;
        } cases[] = {{panel.left, true, false}, {panel.right, false, true}, {panel.plate, false, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.at);
            const KxVector2 point = centreOf(c.at);
            EXPECT_EQ((mpMusic->*panel.hitTest)(0, point), c.left);
            EXPECT_EQ((mpMusic->*panel.hitTest)(1, point), c.right);
            EXPECT_FALSE((mpMusic->*panel.hitTest)(2, point));
            EXPECT_FALSE((mpMusic->*panel.hitTest)(-1, point));
        }
    }
}

// The tab bars: `i_testimony` rests in its voice strip and lights the
// shown character's tab (child sequence 1, the others 7) through steps and
// their wraps; `i_testimony_s` does the same for the song categories.
TEST_F(MusicSampleLayoutTest, TheTabBarsLightTheShownCharacterOrCategory) {
    auto tabsOf = [&](const char* bar, s32 count) {
        std::string out;
        for (s32 k = 1; k <= count; ++k) {
            const std::string name = "a_child_testimony0" + std::to_string(k);
            const auto* tab = kxCast<cGUIObjChildAnimationRoot>(mpMusic->findChild(mpMusic->findInstance(bar), name.c_str()));
            out += tab == nullptr ? '-' : char('0' + tab->getChildSequenceId());
        }
        return out;
    };
    auto barSequence = [&](const char* bar) {
        const auto* instance = kxCast<cGUIInstAnimation>(mpMusic->findInstance(bar));
        return instance != nullptr ? instance->getSequenceId() : 0u;
    };
    EXPECT_EQ(barSequence("i_testimony"), u32(Music::SEQ_CHARACTER_TABS));
    mpMusic->showCategoryScreen();
    mpMusic->mCharacterIndex = 3;
    mpMusic->openPages(Music::KIND_VOICE);
    EXPECT_EQ(tabsOf("i_testimony", 6), "177777") << "the voices open on the first character";
    const struct {
        bool next;
        const char* tabs;
    } steps[] = {{true, "717777"}, {false, "177777"}, {false, "777771"}, {true, "177777"}};
    for (const auto& step : steps) {
        if (step.next) mpMusic->nextCharacter(false);
        else mpMusic->prevCharacter(false);
        EXPECT_EQ(tabsOf("i_testimony", 6), step.tabs) << "character " << mpMusic->mCharacterIndex;
    }
    mpMusic->returnToCategoryScreen();
    mpMusic->openPages(Music::KIND_TRACKS);
    EXPECT_EQ(barSequence("i_testimony_s"), u32(Music::SEQ_CATEGORY_TABS)) << "no add-on";
    EXPECT_EQ(tabsOf("i_testimony_s", 3), "177");
    mpMusic->nextSongCategory(false);
    EXPECT_EQ(tabsOf("i_testimony_s", 3), "717");
    mpMusic->nextSongCategory(false);
    EXPECT_EQ(tabsOf("i_testimony_s", 3), "177") << "back to category 0 without the add-on";
}

// The voice panel opens its rows (2) with the other panels' rows off
// (10012), and counts as settled once its rows have played six frames;
// showPanel then gives the cursor row 5 and the others 1, showVoiceArrows
// rests the arrows and the plate. Deciding a row that still flashes from an
// earlier decision flashes it again from its first frame.
TEST_F(MusicSampleLayoutTest, TheVoiceRowsSettleBeforeTheyTakeTheCursorLookAndADecisionFlashesAfresh) {
    mpMusic->showCategoryScreen();
    mpMusic->openPages(Music::KIND_VOICE);
    auto sequenceOfPart = [&](const char* name) {
        const auto* part = kxCast<cGUIInstAnimation>(mpMusic->findInstance(name));
        return part != nullptr ? part->getSequenceId() : 0u;
    };
    const Music::cRowParts& first = mpMusic->voiceRowParts(0);
    for (s32 row = 0; row < Music::VOICE_ITEM_MAX; ++row)
        EXPECT_EQ(mpMusic->voiceRowParts(row).mpInstance->getSequenceId(), u32(Music::SEQ_OPEN)) << row;
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) EXPECT_EQ(sequenceOf(row), u32(Music::SEQ_OFF)) << row;
    for (const char* entry : {"i_musicMenu_00", "i_musicMenu_01"}) EXPECT_EQ(sequenceOfPart(entry), u32(Music::SEQ_OFF)) << entry;
    frame(5);
    EXPECT_FALSE(mpMusic->arePanelRowsSettled(Music::PANEL_VOICES)) << "five frames of the opening";
    frame();
    EXPECT_TRUE(mpMusic->arePanelRowsSettled(Music::PANEL_VOICES));
    mpMusic->showPanel();
    mpMusic->showVoiceArrows();
    EXPECT_EQ(first.mpInstance->getSequenceId(), u32(Music::SEQ_CURSOR));
    for (s32 row = 1; row < Music::VOICE_ITEM_MAX; ++row)
        EXPECT_EQ(mpMusic->voiceRowParts(row).mpInstance->getSequenceId(), u32(Music::SEQ_REST)) << row;
    for (const char* part : {"i_arrowSmall_L", "i_arrowSmall_R", "i_listName"})
        EXPECT_EQ(sequenceOfPart(part), u32(Music::SEQ_REST)) << part;
    EXPECT_EQ(sequenceOfPart("i_panel_voice"), u32(Music::SEQ_OPEN)) << "the preview panel stays open";

    ASSERT_TRUE(mpMusic->decideVoice(false));
    EXPECT_TRUE(mpMusic->mPlayStarted);
    frame(3);
    ASSERT_EQ(first.mpInstance->getSequenceId(), u32(Music::SEQ_DECIDED));
    ASSERT_GT(first.mpInstance->getFrame(), 0.0f);
    // The line has ended and nothing acts: the same item plays again.
    mpMusic->mActingState = Music::ACTING_IDLE;
    ASSERT_TRUE(mpMusic->decideVoice(false));
    EXPECT_EQ(first.mpInstance->getSequenceId(), u32(Music::SEQ_DECIDED));
    EXPECT_EQ(first.mpInstance->getFrame(), 0.0f) << "the flash from its start";

    mpMusic->closeVoice();
    EXPECT_FALSE(mpMusic->arePanelRowsSettled(3)) << "the rows still close";
    frame(nSampleData::kMusicRowFrames + 1);
    EXPECT_TRUE(mpMusic->arePanelRowsSettled(3));
}

}  // namespace
