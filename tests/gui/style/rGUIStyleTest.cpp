// The style resource from generated "gst" files: lookups by id and by name
// hash, absent tables, files refused for their counts, offsets and names,
// and styles reaching texts through "STYL" tags and FontStyleId.
#include <gtest/gtest.h>

#include "gui/object/cGUIObjMessage.h"
#include "gui/style/rGUIStyle.h"
#include "gui/support/TextTestSupport.h"

namespace {

using namespace nGuiTextFixture;

StyleFile sampleStyles() {
    StyleFile file;
    file.key = 0x1122334455667788ull;
    file.flags = 3;
    file.styles = {Style{1, "red", 0xFF0000FF, {}}, Style{2, "green", 0xFF00FF00, {}}, Style{3, {}, 0xFFFF0000, {}},
                   Style{4, "twin", 0x11111111, crc32Register("red", 0xFFFFFFFFu)}};
    return file;
}

TEST(GUIStyleTest, StylesAreFoundByIdAndByNameHash) {
    LoadedResource<rGUIStyle> style(writeGst(sampleStyles()));
    ASSERT_TRUE(style.ok);
    EXPECT_EQ(style->getStyleCount(), 4u);
    EXPECT_EQ(style->getStyleKey(), 0x1122334455667788ull);
    EXPECT_EQ(style->getFlags(), 3u);
    for (u32 id : {0u, 0x1000000u, 9u}) EXPECT_EQ(style->findStyle(id), nullptr) << id;
    ASSERT_NE(style->findStyle(2), nullptr);
    EXPECT_STREQ(style->findStyle(2)->mpName, "green");
    EXPECT_EQ(style->findStyle(3)->mpName, nullptr) << "a style without a name";
    ASSERT_NE(style->findStyleByName("red"), nullptr);
    EXPECT_EQ(style->findStyleByName("red")->mId, 1u) << "of two names that hash alike, the first";
    EXPECT_EQ(style->findStyleByName(""), nullptr);
    EXPECT_EQ(style->findStyleByName(nullptr), nullptr);
    EXPECT_EQ(style->findStyleByName("blue"), nullptr);
}

TEST(GUIStyleTest, AbsentTablesLoadAndBadFilesAreRefused) {
    StyleFile noTable = sampleStyles();
    noTable.styles.resize(3);
    noTable.tableOffset = 0;
    LoadedResource<rGUIStyle> empty(writeGst(noTable));
    ASSERT_TRUE(empty.ok) << "count 3 with table offset 0 loads";
    EXPECT_EQ(empty->findStyle(1), nullptr);
    EXPECT_EQ(empty->findStyleByName("red"), nullptr);

    StyleFile noNames;
    noNames.styles = {Style{1, {}, 0, {}}};
    LoadedResource<rGUIStyle> unnamed(writeGst(noNames));
    EXPECT_TRUE(unnamed.ok) << "no pool is needed without names";

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto patched = [](StyleFile file, auto change) {
        std::vector<uint8_t> bytes = writeGst(file);
        change(bytes);
        return bytes;
    };
    StyleFile file = sampleStyles();
    cases.push_back({"wrong magic", patched(file, [](std::vector<uint8_t>& b) { b[0] = 'X'; })});
    file.version = 0x10001;
    cases.push_back({"wrong version", writeGst(file)});
    file = sampleStyles();
    file.count = 40;
    cases.push_back({"a count past the file", writeGst(file)});
    file = sampleStyles();
    file.tableOffset = 52;
    cases.push_back({"a misaligned table", writeGst(file)});
    file.tableOffset = 1u << 20;
    cases.push_back({"a table past the file", writeGst(file)});
    file = sampleStyles();
    file.poolOffset = 0;
    cases.push_back({"names without a pool", writeGst(file)});
    // The first name's offset (record 0 at 48, its name field at 64) beyond the file.
    cases.push_back({"a name past the file", patched(sampleStyles(), [](std::vector<uint8_t>& b) { b[64] = 0xF0; })});
    cases.push_back({"a name without its zero", patched(sampleStyles(), [](std::vector<uint8_t>& b) { b.pop_back(); })});
    cases.push_back({"a header cut short", patched(sampleStyles(), [](std::vector<uint8_t>& b) { b.resize(40); })});
    for (Case& c : cases) {
        LoadedResource<rGUIStyle> style(std::move(c.bytes));
        EXPECT_FALSE(style.ok) << c.what;
        EXPECT_FALSE(style->isImageLoaded()) << c.what;
    }
}

TEST(GUIStyleTest, TextsTakeTheStyleColours) {
    ScopedGUI<TextTestGUI> gui(kTextGUISettings);
    LoadedResource<rGUIStyle> style(writeGst(sampleStyles()));
    ASSERT_TRUE(style.ok);
    gui->setStyle(style.resource);
    TestTextTarget target;
    LoadedResource<rGUIFont> font(writeGfd(layoutFont()));
    target.fonts = {font.resource};
    nGUI::MTag* list = analyzeText(target, "<STYL green>A</STYL><STYL blue>B");
    u32 styles = 0;
    for (const nGUI::MTag* tag = list; tag != nullptr; tag = tag->mpNext) {
        if (tag->getKind() != cGUIMessageAnalyzer::KIND_STYLE) continue;
        if (styles++ == 0) {
            EXPECT_EQ(tag->mSlot[2], 0x00FF00u) << "the style's R, G and B";
        }
    }
    EXPECT_EQ(styles, 2u) << "the opening green and its closing; blue is no style";
    gui->releaseMessageTags(&list);

    cGUIObjMessage* text = kxNew<cGUIObjMessage>();
    text->setColor(0x80FFFFFF);
    text->setFontStyleId(1);
    EXPECT_EQ(text->getColor(), 0x800000FFu) << "the style's colour with the text's alpha";
    text->setFontStyleId(0x1000000);
    EXPECT_EQ(text->getColor(), 0x800000FFu);
    EXPECT_EQ(text->getFontStyleId(), 0x1000000u);
    kxDelete(text);
    gui->setStyle(nullptr);
}

}  // namespace
