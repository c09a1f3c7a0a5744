// The icon table: names and values read in order, the terminator, saving,
// the GUI system's copy and its name lookup, and damaged files.
#include "gui/font/rGUIIconInfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/support/TextTestSupport.h"

namespace {

using namespace nGuiTextFixture;
using LoadedIcons = LoadedResource<rGUIIconInfo>;

TEST(rGUIIconInfoTest, EntriesTakeTheValuesInFileOrder) {
    const std::vector<uint8_t> bytes = writeGii({{"a", 7}, {"bc", 9}});
    u32 namesSize = 0;
    std::memcpy(&namesSize, bytes.data() + 12 + 8, 4);
    EXPECT_EQ(namesSize, 5u);
    LoadedIcons icons(bytes);
    ASSERT_TRUE(icons.ok);
    const rGUIIconInfo::Entry* table = icons->getTable();
    EXPECT_STREQ(table[0].mpName, "a");
    EXPECT_EQ(table[0].mValue, 7u);
    EXPECT_STREQ(table[1].mpName, "bc");
    EXPECT_EQ(table[1].mValue, 9u);
    EXPECT_EQ(table[2].mpName, nullptr);
    EXPECT_EQ(table[2].mValue, 0u);
    EXPECT_EQ(icons.saved(), bytes);

    // The GUI system's own copy, looked up by name.
    ScopedGUI<TextTestGUI> gui(kTextGUISettings);
    gui->setIconInfo(icons.resource);
    EXPECT_EQ(gui->findNamedValue(gui->getIconTable(), "bc"), 9u);
    EXPECT_EQ(gui->findNamedValue(gui->getIconTable(), "b"), 0xFFFFFFFFu);
    EXPECT_NE(gui->getIconTable()[1].mpName, table[1].mpName) << "a copy, not the resource's names";
    gui->setIconInfo(nullptr);
    EXPECT_EQ(gui->getIconTable(), nullptr);
}

TEST(rGUIIconInfoTest, EmptyTablesHoldOnlyTheTerminator) {
    LoadedIcons empty(writeGii({}));
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty->getTable()[0].mpName, nullptr);
    EXPECT_EQ(empty.saved().size(), 12u);
    rGUIIconInfo::Entry* table = nullptr;
    char* names = reinterpret_cast<char*>(1);
    rGUIIconInfo unloaded;
    ASSERT_TRUE(unloaded.copyTable(&table, &names, kxAllocatorOf(&sGUI::DTI)));
    EXPECT_EQ(table[0].mpName, nullptr);
    EXPECT_EQ(names, nullptr);
    kxAllocatorOf(&sGUI::DTI)->free(table);
    EXPECT_FALSE(unloaded.copyTable(nullptr, &names, kxAllocatorOf(&sGUI::DTI)));
}

TEST(rGUIIconInfoTest, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = writeGii({{"a", 7}, {"bc", 9}});
    EXPECT_FALSE(LoadedIcons(writeGii({{"a", 7}}, 0x0000FFFF)).ok) << "version";
    std::vector<uint8_t> bytes = good;
    bytes[0] = 'X';
    EXPECT_FALSE(LoadedIcons(bytes).ok) << "magic";
    bytes = good;
    std::memset(bytes.data() + 20, 0, 4);
    bytes.resize(24);
    EXPECT_FALSE(LoadedIcons(bytes).ok) << "no name block";
    bytes = good;
    bytes.back() = 'x';
    EXPECT_FALSE(LoadedIcons(bytes).ok) << "the last name unterminated inside S";
    bytes = good;
    bytes[8] = 200;
    EXPECT_FALSE(LoadedIcons(bytes).ok) << "values past the file";
    LoadedIcons icons(bytes);
    EXPECT_EQ(icons->getTable(), nullptr);
}

}  // namespace
