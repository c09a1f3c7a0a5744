// The subtitle unit over generated Japanese and English message sets in a
// scratch data folder: the localised set only when it is loaded already,
// entries masked by language, labels and visibility reaching the message
// instance, and the release of the set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/resource/sResource.h"
#include "core/support/FileTestSupport.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/LayoutLoad.h"
#include "gui/support/TextTestSupport.h"
#include "gui/unit/uGUISubtitles.h"
#include "render/support/HeadlessRender.h"

namespace {

using namespace nGuiLayoutFixture;

class SubtitlesTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        std::filesystem::create_directories(mDir.host("nativeDX11x64/gui"));
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
        const std::pair<const char*, const char*> sets[] = {{"jpn", "AB"}, {"eng", "CD"}};
        for (const auto& [language, line] : sets) {
            nGuiTextFixture::MessageSet set;
            set.name = std::string("sub_") + language;
            set.messages = {line, "B"};
            set.labels = {{"LINE", 0}, {"OTHER", 1}};
            const std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(set);
            std::ofstream(mDir.host(std::string("nativeDX11x64/gui/sub_") + language + ".gmd"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
    void TearDown() override {
        kxDelete(mpManager);
        HeadlessRender::TearDown();
    }
    cResource* load(const char* path) { return mpManager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC); }

    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
};

TEST_F(SubtitlesTest, EntriesOfTheCurrentLanguageWriteIntoTheMessageInstance) {
    ScopedGUI<TextTestGUI> gui(kTextGUISettings);
    LoadedResource<rGUIFont> font(nGuiTextFixture::writeGfd(layoutFont({'A', 'B', 'C', 'D'})));
    ASSERT_TRUE(font.ok);
    Layout layout;
    layout.rootFirstChild = 0;
    layout.instances = {Instance{30, "subtitle", "cGUIInstMessage", NONE, NONE, {}, {}}};
    layout.fonts = {{0, {}}};
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    loaded.header().mpFonts[0].mpResource = font.resource;

    uGUISubtitles* unit = kxNew<uGUISubtitles>();
    unit->setMessageResourcePath("gui\\sub_jpn");
    EXPECT_STREQ(unit->getMessageResourcePath(), "") << "nothing before a layout is bound";
    unit->setResource(loaded.layout);
    unit->setMessageInstanceId(30);
    ASSERT_NE(unit->findMessageInstance(), nullptr);
    unit->setMessageResourcePath("gui\\sub_jpn");
    ASSERT_NE(unit->getMessageResource(), nullptr);
    EXPECT_STREQ(unit->getMessageResourcePath(), "gui\\sub_jpn");

    uGUISubtitles::Subtitles& english = unit->getEntry(0);
    english.mLanguage = 1u << 1;
    english.setIndexName("LINE");
    EXPECT_FALSE(unit->findMessageInstance()->hasText()) << "masked for language 1 while the slot holds 0";
    uGUISubtitles::Subtitles& japanese = unit->getEntry(1);
    japanese.mLanguage = 1u << 0;
    japanese.setIndexName("LINE");
    EXPECT_EQ(charsOf(unit->findMessageInstance()->getTags()), U"AB");

    // Language 1: the English set is used only once it is loaded.
    gui->setLanguage(1, 0);
    unit->setMessageResourcePath("gui\\sub_jpn");
    EXPECT_STREQ(unit->getMessageResourcePath(), "gui\\sub_jpn") << "the localised set is not loaded yet";
    cResource* preloaded = load("gui\\sub_eng");
    ASSERT_NE(preloaded, nullptr);
    unit->setMessageResourcePath("gui\\sub_jpn");
    EXPECT_STREQ(unit->getMessageResourcePath(), "gui\\sub_eng");
    english.setIndexName("LINE");
    EXPECT_EQ(charsOf(unit->findMessageInstance()->getTags()), U"CD") << "updated once the label is set again";
    japanese.setIndexName("OTHER");
    EXPECT_EQ(charsOf(unit->findMessageInstance()->getTags()), U"CD") << "the Japanese entry no longer applies";
    english.setIndexName("MISSING");
    EXPECT_EQ(charsOf(unit->findMessageInstance()->getTags()), U"CD") << "an unknown label leaves the text";
    english.setVisible(false);
    EXPECT_FALSE(unit->findMessageInstance()->getVisible());
    english.setVisible(true);
    EXPECT_TRUE(unit->findMessageInstance()->getVisible());

    // Labels are cut to 63 characters.
    english.setIndexName(std::string(80, 'x').c_str());
    EXPECT_EQ(std::strlen(english.getIndexName()), 63u);

    unit->releaseResource();
    EXPECT_EQ(unit->getMessageResource(), nullptr);
    EXPECT_STREQ(unit->getMessageResourcePath(), "");
    mpManager->release(preloaded);
    kxDelete(unit);
    gui->setLanguage(0, 0);
    loaded.header().mpFonts[0].mpResource = nullptr;
}

}  // namespace
