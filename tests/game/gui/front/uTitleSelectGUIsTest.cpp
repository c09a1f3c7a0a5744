// The episode carousel and the chapter list over layouts with their own
// ids, in both languages: the records' pictures by set and episode, the
// highest unlocked episode, the presentation of a reached episode, the
// English caption, the composed titles; the list's rows, places, header,
// scroll looks, moves and chapter names, and what lies outside the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/app/sAppGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/support/FrontGUIFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/LayoutParts.h"

namespace nTitleListsTest {
namespace {

namespace parts = nSampleData::nLayoutParts;
using nGuiLayoutFixture::Animation;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;
using nGuiLayoutFixture::Object;
using namespace nTitleGUI;

constexpr u32 kFrames = 4;
constexpr u32 kRecordIds[5] = {3, 6, 10, 11, 12};
constexpr f32 kSlotX[5] = {2132.0f, 1066.0f, 0.0f, -1066.0f, -2132.0f};
constexpr u32 kRowIds[9] = {26, 21, 15, 9, 3, 16, 17, 20, 25};

// An animation whose objects (after the root) are chained parent to child
// when `nested`, else siblings under the root.
Animation animationWith(u32 id, const std::vector<u32>& sequences, std::vector<Object> objects, bool nested = false) {
    Animation animation = parts::animationOf(id, "a" + std::to_string(id), sequences, kFrames);
    animation.objects = {parts::objectOf(1, "root", "cGUIObjRoot", sequences.size())};
    for (Object& object : objects) animation.objects.push_back(std::move(object));
    if (!nested) {
        parts::linkUnderRoot(animation.objects);
    } else {
        for (size_t i = 0; i + 1 < animation.objects.size(); ++i) animation.objects[i].child = u32(i + 1);
    }
    return animation;
}

Instance instanceOf(u32 id, const std::string& name, const char* kind, u32 animation, u32 next, f32 x = 0.0f) {
    std::vector<nGuiLayoutFixture::Param> start = {nGuiLayoutFixture::floatParam("PosX", x)};
    if (animation != 0) start.push_back(nGuiLayoutFixture::intParam("AnimationId", s32(animation)));
    return Instance{id, name, kind, next, NONE, start, {}};
}

Layout episodeLayout() {
    const std::vector<u32> records = {1, 5, 7, 10006, 10009, 10012, 1000000, 1000002, 1000004, 1000005, 1000006, 1000008};
    const size_t sets = records.size();
    std::vector<Object> objects;
    for (u32 image : {14u, 20u, 16u, 15u}) objects.push_back(parts::objectOf(image, "t_picture", "cGUIObjTexture", sets));
    objects.push_back(parts::messageOf(21, "m_caption", 0, 0, 300, 40, 20, sets));
    objects.push_back(parts::objectOf(24, "null", "cGUIObjNull", sets));
    objects.push_back(parts::polygonOf(25, "scenario_00", 200, 200, 0, 0, sets));
    Layout layout;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    const std::vector<u32> arrows = {1, 7, 10009, 10012};
    const std::vector<u32> caption = {1, 2, 3, 10012};
    layout.animations = {animationWith(1, records, objects), animationWith(2, arrows, {}),
                         animationWith(3, caption, {parts::messageOf(3, "m_text", 0, 0, 300, 60, 20, caption.size())})};
    for (u32 i = 0; i < 5; ++i) layout.instances.push_back(instanceOf(kRecordIds[i], "i_record", "cGUIInstAnimation", 1, i + 1, kSlotX[i]));
    layout.instances.push_back(instanceOf(30, "i_arrow_L", "cGUIInstAnimation", 2, 6));
    layout.instances.push_back(instanceOf(31, "i_arrow_R", "cGUIInstAnimation", 2, 7));
    layout.instances.push_back(instanceOf(17, "i_caption", "cGUIInstAnimation", 3, 8));
    layout.instances.push_back(instanceOf(40, "Null_scenario_select", "cGUIInstNull", 0, NONE));
    return layout;
}

// Rows with their title (Japanese 5, English 17), number and two pictures
// one under the other; two arrows, the header of each layout.
Layout chapterLayout() {
    std::vector<u32> rows = {1, 5, 7, 10006, 10009, 10012};
    for (u32 scroll = 1000000; scroll <= 1000013; ++scroll) rows.push_back(scroll);
    const size_t sets = rows.size();
    auto row = [&](u32 title) {
        return std::vector<Object>{parts::messageOf(title, "m_title", 0, 0, 200, 30, 20, sets), parts::messageOf(16, "m_no", 0, 0, 40, 30, 20, sets),
                                   parts::objectOf(3, "t_set", "cGUIObjTextureSet", sets), parts::objectOf(4, "t_edge", "cGUIObjTextureSet", sets)};
    };
    const std::vector<u32> plain = {1, 7, 10009, 10012};
    Layout layout;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.animations = {animationWith(1, rows, row(5), true), animationWith(2, rows, row(17), true), animationWith(3, plain, {}),
                         animationWith(4, plain, {parts::messageOf(4, "m_count", 0, 0, 60, 30, 20, 4), parts::messageOf(6, "m_head", 0, 0, 200, 30, 20, 4)})};
    return layout;
}

Layout chapterLayoutOf(bool english) {
    Layout layout = chapterLayout();
    for (u32 slot = 0; slot < 9; ++slot) layout.instances.push_back(instanceOf(kRowIds[slot], "i_row", "cGUIInstAnimation", english ? 2 : 1, slot + 1));
    layout.instances.push_back(instanceOf(19, "i_arrow0", "cGUIInstAnimation", 3, 10));
    layout.instances.push_back(instanceOf(18, "i_arrow1", "cGUIInstAnimation", 3, 11));
    layout.instances.push_back(instanceOf(english ? 30 : 23, "i_header", "cGUIInstAnimation", 4, NONE));
    return layout;
}

class TitleListsTest : public FrontGUIFixture, public ::testing::WithParamInterface<bool> {
public:
    TitleListsTest() : FrontGUIFixture(UNITS) {}
    void SetUp() override {
        FrontGUIFixture::SetUp();
        if (english()) mpGUI->setLanguage(1, 0);
        holdLayout(uTitleScenarioGUI::LAYOUT, episodeLayout());
        holdLayout(english() ? "UI\\4_menu\\40_title\\title_chapter_eng" : uTitleChapterGUI::LAYOUT, chapterLayoutOf(english()));
        const char* code = english() ? "eng" : "jpn";
        for (const char* set : {"VX", "QK"}) {
            std::vector<std::string> titles;
            for (s32 i = 0; i < 10; ++i) titles.push_back(std::string(set) + (i < 5 ? " name " : " sub ") + std::to_string(i % 5));
            holdMessages(std::string(set) + "\\msg\\title_" + code, "m", titles);
            for (s32 episode = 0; episode < 5; ++episode) {
                std::vector<std::string> texts;
                for (s32 i = 0; i < 60; ++i) texts.push_back(std::string(set) + std::to_string(episode) + " m" + std::to_string(i));
                holdMessages(std::string(set) + "\\msg\\chapter" + std::to_string(episode) + "_" + code, "m", texts);
            }
        }
        holdMessages(std::string("msgCommon\\titleSelect_") + code, "m", {"new", "episode", "chapters"});
    }
    bool english() const { return GetParam(); }
    template <class T>
    T* openGUI(u32 id) {
        gui().open(id);
        mpUnits->update();
        auto* unit = kxCast<T>(gui().peekGUI(id));
        EXPECT_NE(unit, nullptr);
        // The instances play as the layouts' opening flows would have them.
        if (unit != nullptr)
            for (u32 instance : {3u, 4u, 6u, 9u, 10u, 11u, 12u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 23u, 25u, 26u, 30u, 31u, 40u})
                if (cGUIInstance* found = unit->findInstance(instance)) found->setActive(true);
        return unit;
    }
    uTitleScenarioGUI* openEpisodes() {
        auto* episodes = openGUI<uTitleScenarioGUI>(23);
        if (episodes == nullptr) return nullptr;
        episodes->setPlay(true);
        episodes->open(4, 0);
        mpUnits->update();
        return episodes;
    }
    uTitleChapterGUI* openChapters(s32 setIndex, s32 episode) {
        auto* chapters = openGUI<uTitleChapterGUI>(24);
        if (chapters == nullptr) return nullptr;
        chapters->setSet(setIndex);
        chapters->setPlay(true);
        chapters->open(episode, appTitleChapterCount(setIndex, episode) - 1);
        mpUnits->update();
        return chapters;
    }
    // Every animation of `instances` at its end, then a frame.
    void finish(std::initializer_list<cGUIInstance*> instances) {
        for (cGUIInstance* instance : instances)
            if (auto* animation = kxCast<cGUIInstAnimation>(instance)) animation->setFrame(f32(animation->getSequenceLength()), false);
        mpUnits->update();
    }
    void finishRecords(uTitleScenarioGUI& episodes) {
        for (s32 episode = 0; episode < 5; ++episode) finish({episodes.getRecord(episode)});
    }
    void finishRows(uTitleChapterGUI& chapters) {
        for (s32 slot = 0; slot < 9; ++slot) finish({chapters.getRow(slot)});
    }
    static u32 textureOfImage(cGUIInstance* record, u32 id) {
        auto* image = kxCast<cGUIObjTexture>(objectOf(record, id));
        return image != nullptr ? image->getTexture() : 0u;
    }
    static bool shows(cGUIInstance* instance, u32 id) {
        auto* text = kxCast<cGUIObjMessage>(objectOf(instance, id));
        return text != nullptr && text->hasText();
    }
};

// ---- episode carousel ----

TEST_P(TitleListsTest, RecordsShowThePicturesOfTheirSetAndEpisode) {
    uTitleScenarioGUI* episodes = openEpisodes();
    ASSERT_NE(episodes, nullptr);
    ASSERT_EQ(episodes->isEnglishLayout(), english());
    struct Case {
        s32 setIndex;
        s32 textures[5];
    };
    const Case cases[] = {
        {0, {english() ? 14 : 2, 3, 4, 5, english() ? 15 : 6}},
        {1, {8, 9, 10, 11, 12}},
        {2, {-1, -1, -1, -1, -1}},  // no such set: no picture
    };
    for (const Case& c : cases) {
        episodes->setSet(c.setIndex);
        for (s32 episode = 0; episode < 5; ++episode)
            for (u32 image : {14u, 20u, 16u, 15u})
                EXPECT_EQ(textureOfImage(episodes->getRecord(episode), image), u32(c.textures[episode]))
                    << "set " << c.setIndex << " episode " << episode << " object " << image;
    }
    EXPECT_STREQ(episodes->getEpisodeName(0), "");
    EXPECT_STREQ(episodes->getEpisodeTitleLine(0), "") << "no set: no title";
    episodes->setSet(1);
    EXPECT_STREQ(episodes->getEpisodeName(4), "QK name 4");
    EXPECT_STREQ(episodes->getEpisodeSubtitle(4), "QK sub 4");
    EXPECT_STREQ(episodes->getEpisodeTitleLine(4), "QK name 4 QK sub 4");
    EXPECT_STREQ(episodes->getEpisodeTitleBlock(4), "QK name 4\nQK sub 4");
    EXPECT_STREQ(episodes->getEpisodeName(5), "");
    EXPECT_EQ(uTitleScenarioGUI::textureOf(1, -1, false), -1);
    // Each record's null object never shows; the English caption objects are kept hidden.
    for (s32 episode = 0; episode < 5; ++episode) {
        EXPECT_FALSE(objectOf(episodes->getRecord(episode), 24)->getVisible()) << episode;
        EXPECT_EQ(objectOf(episodes->getRecord(episode), 21)->getVisible(), !english()) << episode;
    }
    EXPECT_EQ(episodes->getCaption()->getVisible(), english()) << "the caption box is the English layout's";
}

// The highest unlocked episode only holds back the forward flick; buttons
// still move past it.
TEST_P(TitleListsTest, TheHighestUnlockedEpisodeLimitsOnlyTheForwardFlick) {
    uTitleScenarioGUI* episodes = openEpisodes();
    ASSERT_NE(episodes, nullptr);
    episodes->open(8, 0);
    EXPECT_EQ(episodes->mHighestUnlocked, 4u) << "8 behaves as 4";
    episodes->open(2, 0);
    mpUnits->update();
    episodes->mCursor = 2;
    // The forward step by button wraps on as ever.
    EXPECT_TRUE(english() ? episodes->moveRight() : episodes->moveLeft());
    EXPECT_EQ(episodes->mCursor, 3);

    const f32 home[5] = {};
    cCarouselDrag::Input release;
    release.mFlickRight = true;
    for (bool may : {false, true}) {
        cCarouselDrag drag;
        drag.begin(0.0f, home);
        release.mMayStepLeft = may;
        EXPECT_EQ(drag.step(release).mCommitted, may ? -1 : 0) << "a flick right with a forward step allowed: " << may;
    }
}

// Presenting a reached episode: its record plays its look, then the next
// episode's record slides one slot towards the middle; with no episode
// after the cursor nothing slides, and the presentation still ends.
TEST_P(TitleListsTest, ThePresentationSlidesTheNextEpisodeInUnlessThereIsNone) {
    uTitleScenarioGUI* episodes = openEpisodes();
    ASSERT_NE(episodes, nullptr);
    for (s32 cursor : {1, 4}) {
        SCOPED_TRACE(cursor);
        episodes->mCursor = cursor;
        for (s32 record = 0; record < 5; ++record) episodes->setRecordSequence(record, SEQ_NORMAL);
        episodes->mRno = uTitleScenarioGUI::PRESENTING;
        f32 before[5];
        for (s32 e = 0; e < 5; ++e) before[e] = static_cast<cGUIInstNull*>(episodes->getRecord(e))->getPosX();
        for (s32 frame = 0; frame < 40 && episodes->getSubStep() < 2; ++frame) mpUnits->update();
        ASSERT_EQ(episodes->getSubStep(), 2u);
        EXPECT_EQ(sequenceOf(episodes->getRecord(cursor)), uTitleScenarioGUI::SEQ_PRESENT_REACHED);
        EXPECT_EQ(sequenceOf(episodes->findInstance("i_arrow_L")), SEQ_HIDDEN);
        finishRecords(*episodes);
        for (s32 frame = 0; frame < 40 && episodes->getSubStep() < 4; ++frame) mpUnits->update();
        ASSERT_EQ(episodes->getSubStep(), 4u);
        for (s32 e = 0; e < 5; ++e) {
            const bool slides = e == cursor + 1;
            EXPECT_EQ(sequenceOf(episodes->getRecord(e)) == uTitleScenarioGUI::SEQ_PRESENT_NEXT, slides) << e;
            EXPECT_FLOAT_EQ(static_cast<cGUIInstNull*>(episodes->getRecord(e))->getPosX(),
                            before[e] + (slides ? (english() ? -1066.0f : 1066.0f) : 0.0f)) << e;
        }
        finishRecords(*episodes);
        for (s32 frame = 0; frame < 130 && episodes->isPresenting(); ++frame) mpUnits->update();
        EXPECT_EQ(episodes->getRoutine(), uTitleScenarioGUI::IDLE);
    }
}

// The caption is the English layout's: this case runs over that layout only.
class EnglishTitleListsTest : public TitleListsTest {};

TEST_P(EnglishTitleListsTest, TheEnglishCaptionLeavesAndEntersWithTheNewEpisode) {
    ASSERT_TRUE(english());
    uTitleScenarioGUI* episodes = openEpisodes();
    ASSERT_NE(episodes, nullptr);
    cGUIInstance* caption = episodes->getCaption();
    episodes->setInstanceSequence(caption, SEQ_NORMAL);
    EXPECT_EQ(episodes->getCaptionState(), 1);
    EXPECT_TRUE(shows(caption, 3));
    ASSERT_TRUE(episodes->moveRight());
    EXPECT_EQ(episodes->mCursor, 1) << "the English list advances on a right move";
    EXPECT_EQ(episodes->getCaptionState(), 2);
    mpUnits->update();
    EXPECT_EQ(sequenceOf(caption), SEQ_LEAVE);
    finish({caption});
    EXPECT_EQ(sequenceOf(caption), SEQ_HIDDEN);
    mpUnits->update();
    EXPECT_EQ(episodes->getCaptionState(), 4);
    mpUnits->update();
    EXPECT_EQ(sequenceOf(caption), SEQ_ENTRANCE);
    finish({caption});
    EXPECT_EQ(sequenceOf(caption), SEQ_NORMAL);
    EXPECT_EQ(episodes->getCaptionState(), 1);
}

// A composed title that does not fit the 64-character buffer is cut
// before a character, never inside one.
TEST(TitleTextCut, CutsOnACharacterBoundary) {
    struct Case {
        const char* text;
        u32 size;
        const char* kept;
    };
    const Case cases[] = {
        {"abc", 4, "abc"},
        {"abcd", 4, "abc"},
        {"a\xE3\x81\x82", 5, "a\xE3\x81\x82"},  // a and one three-byte character fit exactly
        {"ab\xE3\x81\x82", 5, "ab"},            // the character would not fit whole
        {"\xE3\x81\x82\xE3\x81\x84", 5, "\xE3\x81\x82"},
        {"", 4, ""},
        {nullptr, 4, ""},
    };
    for (const Case& c : cases) {
        char out[8];
        std::memset(out, 'x', sizeof out);
        copyTextCut(out, c.size, c.text);
        EXPECT_STREQ(out, c.kept) << (c.text != nullptr ? c.text : "null") << " in " << c.size;
    }
    std::string name;
    for (s32 i = 0; i < 30; ++i) name += "\xE3\x81\x82";
    char title[uTitleScenarioGUI::TITLE_SIZE];
    copyTextCut(title, name.c_str());
    EXPECT_EQ(std::strlen(title), 63u);
}

// ---- chapter list ----

// VX episode 0 has six chapters: in the English layout rows 2-6 show
// chapters 0-4 and row 7 chapter 5; moving to chapter 5 scrolls once, then
// row 1 shows chapter 0 and row 7 nothing. The Japanese layout shows all
// six side by side.
TEST_P(TitleListsTest, SixChaptersFromTheFirstAndAfterOneScroll) {
    uTitleChapterGUI* chapters = openChapters(0, 0);
    ASSERT_NE(chapters, nullptr);
    ASSERT_EQ(chapters->mLast, 5);
    auto expectRows = [&](std::initializer_list<s32> shown, s32 cursorSlot) {
        s32 slot = 0;
        for (s32 chapter : shown) {
            EXPECT_EQ(chapters->getRowChapter(slot), chapter) << "slot " << slot;
            const u32 sequence = sequenceOf(chapters->getRow(slot));
            EXPECT_EQ(sequence, chapter < 0 ? SEQ_HIDDEN : slot == cursorSlot ? SEQ_CURSOR : SEQ_NORMAL) << "slot " << slot;
            ++slot;
        }
    };
    if (english())
        expectRows({-1, -1, 0, 1, 2, 3, 4, 5, -1}, 2);
    else
        expectRows({-1, 0, 1, 2, 3, 4, 5, -1, -1}, 1);
    for (s32 move = 1; move <= 5; ++move) {
        ASSERT_TRUE(chapters->selectNext()) << move;
        const bool scrolls = chapters->getRoutine() == uTitleChapterGUI::SCROLLING;
        EXPECT_EQ(scrolls, english() && move == 5) << move;
        if (scrolls) EXPECT_FALSE(chapters->selectPrev()) << "held back by the scroll";
        finishRows(*chapters);
        for (s32 frame = 0; frame < 8; ++frame) mpUnits->update();
    }
    EXPECT_EQ(chapters->mCursor, 5);
    EXPECT_EQ(chapters->mFirst, english() ? 1 : 0) << "one scroll in the five-row window";
    if (english())
        expectRows({-1, 0, 1, 2, 3, 4, 5, -1, -1}, 6);
    else
        expectRows({-1, 0, 1, 2, 3, 4, 5, -1, -1}, 6);
}

TEST_P(TitleListsTest, ChapterNamesComeAfterTheCountsOfTheirEpisode) {
    uTitleChapterGUI* chapters = openChapters(1, 1);
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(appTitleChapterCount(1, 1), 20);
    EXPECT_STREQ(chapters->getChapterName(1, 3), "QK1 m23");
    EXPECT_STREQ(chapters->getChapterText(1, 3), "QK1 m3");
    struct Case {
        s32 setIndex, episode, chapter;
    };
    // Outside the tables: no name.
    for (const Case& c : {Case{1, 5, 0}, Case{1, -1, 0}, Case{1, 0, -1}, Case{7, 0, 0}}) {
        chapters->setSet(c.setIndex);
        EXPECT_STREQ(chapters->getChapterName(c.episode, c.chapter), "") << c.setIndex << " " << c.episode << " " << c.chapter;
        EXPECT_STREQ(chapters->getChapterText(c.episode, 0), c.episode >= 0 && c.episode <= 4 && c.setIndex == 1 ? "QK0 m0" : "");
    }
    for (const Case& c : {Case{2, 0, 0}, Case{0, 5, 0}, Case{-1, 0, 0}}) EXPECT_EQ(appTitleChapterCount(c.setIndex, c.episode), 0);
}

// Seven or more chapters fill the window: the rows' places, the header,
// the edge rows, the forward scroll's looks and the wraps at the ends.
TEST_P(TitleListsTest, AFullWindowScrollsAndWraps) {
    uTitleChapterGUI* chapters = openChapters(1, 3);  // QK episode 3: 16 chapters
    ASSERT_NE(chapters, nullptr);
    const s32 window = english() ? 5 : 7;
    const f32 places[9] = {english() ? -600.0f : 0.0f, english() ? -450.0f : 480.0f, english() ? -300.0f : 320.0f,
                           english() ? -150.0f : 160.0f, 0.0f, english() ? 150.0f : -160.0f, english() ? 300.0f : -320.0f,
                           english() ? 450.0f : -480.0f, english() ? 600.0f : 0.0f};
    for (s32 slot = 0; slot < 9; ++slot) {
        auto* row = static_cast<cGUIInstNull*>(chapters->getRow(slot));
        EXPECT_FLOAT_EQ(english() ? row->getPosY() : row->getPosX(), places[slot]) << slot;
    }
    for (s32 slot : english() ? std::vector<s32>{1, 7} : std::vector<s32>{0, 8}) {
        EXPECT_EQ(chapters->getRow(slot)->getPriority(), 0u) << slot;
        EXPECT_FALSE(objectOf(chapters->getRow(slot), 4)->getVisible()) << slot;
    }
    // To the window's last row, then one more: the forward scroll.
    for (s32 move = 1; move < window; ++move) {
        ASSERT_TRUE(chapters->selectNext());
        mpUnits->update();
    }
    ASSERT_TRUE(chapters->selectNext());
    ASSERT_EQ(chapters->getRoutine(), uTitleChapterGUI::SCROLLING);
    EXPECT_EQ(chapters->mFirst, 1);
    const u32 forward[9] = {10012, english() ? 1000008u : 1000000u, english() ? 1000012u : 1000004u, english() ? 1000012u : 1000004u,
                            english() ? 1000012u : 1000004u, english() ? 1000012u : 1000004u, english() ? 1000012u : 1000004u,
                            english() ? 1000012u : 1000006u, english() ? 1000009u : 1000001u};
    for (s32 slot = 0; slot < 9; ++slot) {
        if (english() && slot == 1) continue;  // left alone while the first chapter is 0
        EXPECT_EQ(sequenceOf(chapters->getRow(slot)), forward[slot]) << slot;
    }
    EXPECT_EQ(sequenceOf(chapters->getArrow(chapters->nextArrow())), SEQ_DECIDED);
    EXPECT_FALSE(chapters->selectPrev()) << "no move while scrolling";
    finishRows(*chapters);
    for (s32 frame = 0; frame < 8; ++frame) mpUnits->update();
    // Back to chapter 0, where a held button stops and a fresh press wraps.
    chapters->mCursor = 0;
    chapters->mFirst = 0;
    EXPECT_FALSE(chapters->selectPrev(true));
    ASSERT_TRUE(chapters->selectPrev());
    EXPECT_EQ(chapters->mCursor, 15);
    EXPECT_EQ(chapters->mFirst, 15 - window + 1);
    EXPECT_GT(chapters->mRepeatTimer, 0.0f);
    finishRows(*chapters);
    for (s32 frame = 0; frame < 8; ++frame) mpUnits->update();
    EXPECT_FALSE(chapters->selectNext(true));
    ASSERT_TRUE(chapters->selectNext());
    EXPECT_EQ(chapters->mCursor, 0);
    EXPECT_EQ(chapters->mFirst, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleListsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "English" : "Japanese"; });
INSTANTIATE_TEST_SUITE_P(English, EnglishTitleListsTest, ::testing::Values(true));

}  // namespace
}  // namespace nTitleListsTest
