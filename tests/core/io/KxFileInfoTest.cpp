#include "core/io/KxFileInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "core/support/FileTestSupport.h"
#include "core/property/KxPropertyList.h"

namespace {

TEST(KxFileInfoTest, TypeIsFolderOrTheTextAfterTheFirstDot) {
    const std::pair<const char*, const char*> names[] = {
        {"a.b.c", "b.c"}, {".profile", ""}, {"README", ""}, {"x.", ""}, {"name.txt", "txt"},
    };
    KxFile::FileInfo info;
    for (const auto& [name, type] : names) {
        info.mName = name;
        EXPECT_STREQ(info.getType(), type) << name;
    }
    info.mName = "folder.d";
    info.mAttr = KX_FILE_ATTR_DIRECTORY;
    EXPECT_STREQ(info.getType(), "Folder");
}

TEST(KxFileInfoTest, SearchHandsOutEachMatchingEntry) {
    ScratchDir scratch;
    writeHostFile(scratch.host("one.txt"), std::string(1234, 'x'));
    writeHostFile(scratch.host("Two.TXT"), "");
    writeHostFile(scratch.host("other.bin"), "");
    ::mkdir(scratch.host("sub.txt").c_str(), 0777);
    ::chmod(scratch.host("Two.TXT").c_str(), 0444);
    std::string pattern = enginePathOf(scratch.path()) + "\\*.txt";

    KxFile::FileInfo info;
    std::set<std::string> seen;
    for (bool found = info.find(pattern.c_str()); found; found = info.find(nullptr)) {
        seen.insert(info.mName.text());
        if (info.mName == KxString("one.txt")) {
            EXPECT_EQ(info.mSize, 1234u);
            EXPECT_EQ(info.mAttr, KX_FILE_ATTR_NORMAL);
            EXPECT_GT(info.mLastWrite, 0);
            EXPECT_STREQ(info.getType(), "txt");
        } else if (info.mName == KxString("Two.TXT")) {
            EXPECT_EQ(info.mAttr, KX_FILE_ATTR_READONLY);
        } else {
            EXPECT_EQ(info.mAttr, KX_FILE_ATTR_DIRECTORY);
            EXPECT_STREQ(info.getType(), "Folder");
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"one.txt", "Two.TXT", "sub.txt"}));
    EXPECT_FALSE(info.find(nullptr));  // stays at the end
    EXPECT_STREQ(info.mName.text(), "Two.TXT");  // the last entry found, by name

    // "." and ".." come back like other entries.
    seen.clear();
    std::string all = enginePathOf(scratch.path()) + "\\*";
    for (bool found = info.find(all.c_str()); found; found = info.find(nullptr)) seen.insert(info.mName.text());
    EXPECT_EQ(seen.count("."), 1u);
    EXPECT_EQ(seen.count(".."), 1u);
    EXPECT_EQ(seen.size(), 6u);
}

TEST(KxFileInfoTest, FailedSearchesReturnFalse) {
    ScratchDir scratch;
    KxFile::FileInfo info;
    EXPECT_FALSE(info.find(nullptr));  // no search open
    EXPECT_FALSE(info.find((enginePathOf(scratch.path()) + "\\*.none").c_str()));
    EXPECT_FALSE(info.find((enginePathOf(scratch.path()) + "\\\\*").c_str()));
    EXPECT_FALSE(info.find(("Z:\\" + std::string(260, 'p')).c_str()));
    EXPECT_EQ(info.mAttr, 0u);
    EXPECT_TRUE(info.mName.isEmpty());
}

TEST(KxFileInfoTest, RegistersItsProperties) {
    KxFile::FileInfo info;
    info.mName = "a.b.c";
    KxPropertyList list;
    info.buildPropertyList(list);
    const std::pair<const char*, u16> expected[] = {
        {"mName", KX_PROP_TYPE_STRING},   {"mSize", KX_PROP_TYPE_U64},        {"mAttr", KX_PROP_TYPE_U32},
        {"Type", KX_PROP_TYPE_CSTRING},   {"mCreation", KX_PROP_TYPE_TIME},   {"mLastAccess", KX_PROP_TYPE_TIME},
        {"mLastWrite", KX_PROP_TYPE_TIME},
    };
    ASSERT_EQ(list.count(), std::size(expected));
    for (u32 i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(list.get(static_cast<s32>(i))->mName, expected[i].first);
        EXPECT_EQ(list.get(static_cast<s32>(i))->getType(), expected[i].second);
    }
    KxProperty* type = list.findByName("Type");
    ASSERT_TRUE(type->isAccessor());
    const char* text = nullptr;
    type->callGetter(&text, sizeof(text));
    EXPECT_STREQ(text, "b.c");
    const char* ignored = "ignored";
    type->callSetter(&ignored, sizeof(ignored));
    EXPECT_STREQ(info.getType(), "b.c");
    EXPECT_EQ(info.getDTI(), &KxFile::FileInfo::DTI);
    EXPECT_STREQ(KxFile::FileInfo::DTI.getName(), "KxFile::FileInfo");
}

}  // namespace
