// The texts the gallery and the music player write into their sample
// layouts' text objects, from the sample data set's message files in each
// language: the title ribbon of every face and panel, the gallery's and the
// song list's name plates, the song panel's title and text, the character
// plate; the add-on's files name its categories, pictures and songs, and
// without them (or beyond the song table) the texts are empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/resource/sAppResource.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/system/sGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/ArtLayouts.h"
#include "sampledata/ExtrasListSamples.h"
#include "sampledata/MusicLayouts.h"

namespace {

using Art = uSpecialContentsArtGUI;
using Music = uSpecialContentsMusicGUI;
using nSampleData::NumberedMessages;

// The characters a text object holds (the sample texts are ASCII).
std::string textOf(const cGUIObjMessage* object) {
    std::string out;
    for (const nGUI::MTag* tag = object != nullptr ? object->getTags() : nullptr; tag != nullptr; tag = tag->mpNext) {
        if (tag->getKind() != cGUIMessageAnalyzer::KIND_CHAR) continue;
        const auto* glyph = tag->getPointer<const rGUIFont::Glyph>(2);
        out += glyph != nullptr ? char(glyph->Code) : '?';
    }
    return out;
}

std::string messageOf(const NumberedMessages& messages, uint32_t number) {
    for (const auto& [n, text] : messages)
        if (n == number) return text;
    return "";
}

// The add-on's own names: "Add-on <file> <message>".
NumberedMessages addOnNames(const char* file, std::initializer_list<uint32_t> numbers) {
    NumberedMessages messages;
    for (uint32_t number : numbers) messages.push_back({number, std::string("Add-on ") + file + " " + std::to_string(number)});
    return messages;
}

// Param: the language (0 Japanese, 1 English) and its file code.
class SpecialContentsTextsTest : public ::testing::TestWithParam<u32> {
protected:
    void SetUp() override {
        sGUI* gui = sGUI::getInstance();
        ASSERT_NE(gui, nullptr);
        gui->setLanguage(GetParam(), 0);
        gui->setLanguage(GetParam(), 1);
        mpFont = nScriptTest::useSampleFont(*gui);
        ASSERT_NE(mpFont, nullptr);
        const std::string language = code();
        hold("msgCommon\\special_contents_art_" + language, nSampleData::galleryListMessages(language));
        hold("msgCommon\\special_movie_title_" + language, nSampleData::movieTitleMessages(language));
        hold("msgCommon\\special_contents_music_" + language, nSampleData::musicMessages(language));
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, nSampleData::kArtLayout,
                                  nGuiLayoutFixture::build(nSampleData::artLayout()).bytes),
                  nullptr);
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, nSampleData::kMusicLayout,
                                  nGuiLayoutFixture::build(nSampleData::musicLayout()).bytes),
                  nullptr);
    }
    void TearDown() override {
        for (u32 id : {59u, 60u})
            if (cUnit* unit = mSystems.mpGUI->peekGUI(id)) unit->requestDelete();
        mSystems.frame(2);
        mResources.releaseAll(*mpResource);
        if (sGUI* gui = sGUI::getInstance()) {
            gui->setFontSlot(nullptr, 0);
            gui->setLanguage(0, 0);
            gui->setLanguage(0, 1);
        }
        kxDelete(mpFont);
    }
    std::string code() const { return GetParam() == 0 ? "jpn" : "eng"; }
    void hold(const std::string& path, const NumberedMessages& messages) {
        nGuiTextFixture::MessageSet set;
        set.name = "EXTRAS";
        for (const auto& [number, text] : messages) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        ASSERT_NE(mResources.load(*mpResource, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)), nullptr) << path;
    }
    // The add-on's file `file` ("..._jpn" named by the GUI language).
    void holdAddOn(const char* file, const NumberedMessages& messages) {
        char path[uAppGUI::PATH_SIZE];
        ASSERT_TRUE(nAddOnContent::makePath(path, sizeof path, (std::string(file) + "_" + code()).c_str()));
        hold(path, messages);
    }
    template <class Gui>
    Gui* open(u32 id) {
        mSystems.mpGUI->open(id);
        Gui* opened = kxCast<Gui>(mSystems.mpGUI->peekGUI(id));
        mSystems.frame();
        return opened;
    }
    std::string art(uint32_t number) const { return messageOf(nSampleData::galleryListMessages(code()), number); }
    std::string music(uint32_t number) const { return messageOf(nSampleData::musicMessages(code()), number); }

    nMenuTest::MenuSystems mSystems;
    nAreaTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mResources;
    rGUIFont* mpFont = nullptr;
};

// The ribbon names each face, the plate the category, its rows their
// pictures; another mode leaves the title as it is.
TEST_P(SpecialContentsTextsTest, TheGalleryNamesItsFacesCategoriesAndPictures) {
    Art* gallery = open<Art>(60);
    ASSERT_NE(gallery, nullptr);
    ASSERT_NE(gallery->mpTitleText, nullptr);
    ASSERT_NE(gallery->mpPlateText, nullptr);
    EXPECT_EQ(textOf(gallery->mpTitleText), art(0)) << "from its set-up";
    EXPECT_EQ(textOf(gallery->mpPlateText), art(1));
    const struct {
        s32 mode;
        uint32_t message;
    } titles[] = {{Art::TITLE_PICTURES, 894}, {Art::TITLE_THEATER, 895}, {6, 895}, {Art::TITLE_MENU, 0}};
    for (const auto& title : titles) {
        gallery->setTitle(title.mode);
        EXPECT_EQ(textOf(gallery->mpTitleText), art(title.message)) << "mode " << title.mode;
    }
    gallery->openPictureListRows();
    EXPECT_EQ(textOf(gallery->mpPlateText), art(1));
    for (s32 i = 0; i < 6; ++i) gallery->nextCategory();
    EXPECT_EQ(textOf(gallery->mpPlateText), art(7)) << "category 6";
    EXPECT_EQ(textOf(gallery->pictureRow(1).mpName), nSampleData::galleryItemName(6, 1, code()));
    gallery->prevCategory();
    EXPECT_EQ(textOf(gallery->pictureRow(8).mpName), nSampleData::galleryItemName(5, 8, code()));
    // Back in the top menu the ribbon names the gallery again.
    gallery->setTitle(Art::TITLE_PICTURES);
    gallery->openCategoryScreen();
    EXPECT_EQ(textOf(gallery->mpTitleText), art(0));
}

// Without the add-on's file its categories show no names; with it, their
// titles (messages 0 and 1) and pictures (from 3 and 27) are its own.
TEST_P(SpecialContentsTextsTest, TheAddOnCategoriesTakeTheirNamesFromTheAddOnFileOnly) {
    Art* gallery = open<Art>(60);
    ASSERT_NE(gallery, nullptr);
    gallery->openPictureListRows();
    gallery->mPictureCategory = 8;
    gallery->selectCategory(7);
    EXPECT_EQ(textOf(gallery->mpPlateText), "");
    EXPECT_EQ(textOf(gallery->pictureRow(1).mpName), "");
    gallery->requestDelete();
    mSystems.frame(2);

    holdAddOn("msgCommon\\dlc\\special_contents_art_DLC", addOnNames("art", {0, 1, 3, 4, 27, 28}));
    gallery = open<Art>(60);
    ASSERT_NE(gallery, nullptr);
    gallery->openPictureListRows();
    gallery->mPictureCategory = 8;
    gallery->selectCategory(7);
    EXPECT_EQ(textOf(gallery->mpPlateText), "Add-on art 0");
    EXPECT_EQ(textOf(gallery->pictureRow(2).mpName), "Add-on art 4");
    gallery->mPictureCategory = 9;
    gallery->selectCategory(8);
    EXPECT_EQ(textOf(gallery->mpPlateText), "Add-on art 1");
    EXPECT_EQ(textOf(gallery->pictureRow(1).mpName), "Add-on art 27");
    EXPECT_EQ(textOf(gallery->pictureRow(2).mpName), "Add-on art 28");
}

// The ribbon names each panel; the song panel follows the selected song
// (stream request s: title 3s + 1, text 3s + 2) through moves and a
// category change; the plates name the category and the character.
TEST_P(SpecialContentsTextsTest, TheMusicPlayerNamesItsPanelsAndTheSelectedSong) {
    Music* player = open<Music>(59);
    ASSERT_NE(player, nullptr);
    for (cGUIObjMessage* text : {player->mpTitleText, player->mpSongPlateText, player->mpVoicePlateText,
                                 player->mpSongTitleText, player->mpSongText})
        ASSERT_NE(text, nullptr);
    EXPECT_EQ(textOf(player->mpSongTitleText), music(4)) << "from its set-up";
    EXPECT_EQ(textOf(player->mpSongText), music(5));
    EXPECT_EQ(textOf(player->mpSongPlateText), music(226));
    EXPECT_EQ(textOf(player->mpVoicePlateText), music(183));
    player->showCategoryScreen();
    EXPECT_EQ(textOf(player->mpTitleText), music(0));

    player->openPages(Music::KIND_TRACKS);
    EXPECT_EQ(textOf(player->mpTitleText), music(1));
    // Category 0 lists streams 1-8, then 11: its ninth song scrolls in.
    const struct {
        s32 moves;
        uint32_t stream;
    } steps[] = {{0, 1}, {1, 2}, {7, 11}, {1, 12}};
    for (const auto& step : steps) {
        for (s32 i = 0; i < step.moves; ++i) ASSERT_TRUE(player->moveSongDown(false, false));
        EXPECT_EQ(textOf(player->mpSongTitleText), music(3 * step.stream + 1)) << "song " << player->mSelectedSong;
        EXPECT_EQ(textOf(player->mpSongText), music(3 * step.stream + 2)) << "song " << player->mSelectedSong;
    }
    ASSERT_TRUE(player->moveSongUp(false, false));
    EXPECT_EQ(textOf(player->mpSongTitleText), music(3 * 11 + 1));
    // Category 1 starts with stream 9.
    player->nextSongCategory(false);
    EXPECT_EQ(textOf(player->mpSongPlateText), music(227));
    EXPECT_EQ(textOf(player->mpSongTitleText), music(3 * 9 + 1));
    EXPECT_EQ(textOf(player->songRowParts(1).mpName), music(3 * 9));

    player->returnToCategoryScreen();
    player->openPages(Music::KIND_VOICE);
    EXPECT_EQ(textOf(player->mpTitleText), music(2));
    EXPECT_EQ(textOf(player->mpVoicePlateText), music(183));
    player->nextCharacter(false);
    EXPECT_EQ(textOf(player->mpVoicePlateText), music(184));
    player->prevCharacter(false);
    player->prevCharacter(false);
    EXPECT_EQ(textOf(player->mpVoicePlateText), music(188)) << "wrapped to the sixth";
    // Cleared: the title, the plate and every song row's name and number.
    ASSERT_NE(textOf(player->songRowParts(1).mpName), "");
    player->clearVoiceTexts();
    EXPECT_EQ(textOf(player->mpTitleText), "");
    EXPECT_EQ(textOf(player->mpVoicePlateText), "");
    for (s32 row = 0; row < Music::SONG_ROW_RECORDS; ++row) {
        EXPECT_EQ(textOf(player->songRowParts(row).mpName), "") << row;
        EXPECT_EQ(textOf(player->songRowParts(row).mpNumber), "") << row;
    }
}

// The voice rows name the shown character's items (character c's first
// item message on) and number them from 01; the seventh row is character
// 0's alone, and wrapping round to character 0 brings it back.
TEST_P(SpecialContentsTextsTest, TheVoiceRowsNameAndNumberTheShownCharactersItems) {
    Music* player = open<Music>(59);
    ASSERT_NE(player, nullptr);
    player->openPages(Music::KIND_VOICE);
    const struct {
        s32 steps;
        uint32_t firstMessage;
        s32 items;
    } characters[] = {{0, 189, 7}, {1, 196, 6}, {4, 220, 6}, {1, 189, 7}};
    for (const auto& character : characters) {
        for (s32 i = 0; i < character.steps; ++i) player->nextCharacter(false);
        SCOPED_TRACE(player->mCharacterIndex);
        for (s32 row = 0; row < Music::VOICE_ITEM_MAX; ++row) {
            const Music::cRowParts& parts = player->voiceRowParts(row);
            ASSERT_NE(parts.mpInstance, nullptr) << row;
            const bool item = row < character.items;
            EXPECT_EQ(parts.mpInstance->getVisible(), item) << row;
            EXPECT_EQ(textOf(parts.mpName), item ? music(character.firstMessage + uint32_t(row)) : "") << row;
            char number[4];
            std::snprintf(number, sizeof number, "%02d", int(row + 1));
            EXPECT_EQ(textOf(parts.mpNumber), item ? number : "") << row;
        }
    }
}

// Songs beyond the table (past row 87) and add-on songs without the
// add-on's file show empty texts; with the file, the add-on category's
// name (87), song names and details are its own (song s: 3(s - 1) to
// 3(s - 1) + 2).
TEST_P(SpecialContentsTextsTest, SongsBeyondTheTableOrWithoutTheAddOnFileShowEmptyTexts) {
    Music* player = open<Music>(59);
    ASSERT_NE(player, nullptr);
    player->openPages(Music::KIND_TRACKS);
    for (const auto& [category, index] : {std::pair{0, 33}, std::pair{1, 26}, std::pair{2, 0}, std::pair{2, 29}, std::pair{0, -1}}) {
        player->mSongCategory = category;
        player->showSongDetails(index);
        EXPECT_EQ(textOf(player->mpSongTitleText), "") << category << " " << index;
        EXPECT_EQ(textOf(player->mpSongText), "") << category << " " << index;
    }
    player->mSongCategory = 2;
    player->showCategoryName();
    EXPECT_EQ(textOf(player->mpSongPlateText), "");

    holdAddOn("msgCommon\\dlc\\special_contents_music_DLC", addOnNames("music", {0, 1, 2, 84, 85, 86, 87}));
    player->loadSoundResources();
    player->showCategoryName();
    EXPECT_EQ(textOf(player->mpSongPlateText), "Add-on music 87");
    player->showSongDetails(0);
    EXPECT_EQ(textOf(player->mpSongTitleText), "Add-on music 1");
    EXPECT_EQ(textOf(player->mpSongText), "Add-on music 2");
    player->showSongDetails(28);
    EXPECT_EQ(textOf(player->mpSongTitleText), "Add-on music 85");
    EXPECT_EQ(textOf(player->mpSongText), "Add-on music 86");
    player->showSongDetails(29);
    EXPECT_EQ(textOf(player->mpSongTitleText), "") << "row 88";
    player->openSongList();
    EXPECT_EQ(textOf(player->songRowParts(1).mpName), "Add-on music 0");
}

// The title icon stands 30 before the end of the title text, at the height
// of the shown panel or face for the text language (option 0 the first of
// each pair, any other the second).
TEST_P(SpecialContentsTextsTest, TheTitleIconStandsAfterTheTitleAtTheHeightOfEachPanelAndFace) {
    Music* player = open<Music>(59);
    Art* gallery = open<Art>(60);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(gallery, nullptr);
    sOption* options = mSystems.mpOption.get();
    auto* musicIcon = kxCast<cGUIObj2D>(player->mpTitleIcon);
    auto* artIcon = kxCast<cGUIObj2D>(gallery->mpTitleIcon);
    ASSERT_NE(musicIcon, nullptr);
    ASSERT_NE(artIcon, nullptr);
    const struct {
        const char* shown;
        std::function<void()> show;
        bool music;
        f32 heights[2];
    } cases[] = {
        {"music menu", [&] { player->showCategoryScreen(); }, true, {133.0f, 131.0f}},
        {"songs", [&] { player->openPages(Music::KIND_TRACKS); }, true, {133.0f, 131.0f}},
        {"voices", [&] { player->returnToCategoryScreen(); player->openPages(Music::KIND_VOICE); }, true, {133.0f, 130.0f}},
        {"gallery menu", [&] { gallery->setTitle(Art::TITLE_MENU); gallery->placeTitleIcon(); }, false, {133.0f, 133.0f}},
        {"pictures", [&] { gallery->setTitle(Art::TITLE_PICTURES); gallery->placeTitleIcon(); }, false, {133.0f, 133.0f}},
        {"theater", [&] { gallery->setTitle(Art::TITLE_THEATER); gallery->placeTitleIcon(); }, false, {133.0f, 130.0f}},
    };
    for (const u8 setting : {u8(0), u8(1)}) {
        options->mTextSetting = setting;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.shown) + ", text setting " + std::to_string(setting));
            c.show();
            const cGUIObjMessage* title = c.music ? player->mpTitleText : gallery->mpTitleText;
            const cGUIObj2D* icon = c.music ? musicIcon : artIcon;
            ASSERT_GT(title->getExtentWidth(), 30.0f) << "a title to stand after";
            EXPECT_FLOAT_EQ(icon->getPosX(), title->getExtentWidth() - 30.0f);
            EXPECT_FLOAT_EQ(icon->getPosY(), c.heights[setting]);
        }
        player->returnToCategoryScreen();
    }
    options->mTextSetting = 0;
}

INSTANTIATE_TEST_SUITE_P(Languages, SpecialContentsTextsTest, ::testing::Values(0u, 1u),
                         [](const ::testing::TestParamInfo<u32>& info) { return info.param == 0 ? "Japanese" : "English"; });

}  // namespace
