// The read-page range records: their defaults and properties, and the fixed
// table of 2,048 entries under the single property "readFlg".
#include "game/app/cScriptReadFlgTbl.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/property/KxPropertyList.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

TEST(ScriptReadFlgTblTest, EntriesStartWithNoRangeAndNameTheirProperties) {
    cScriptReadFlgInfo info;
    EXPECT_EQ(info.mFlagNo, 0xFFFFFFFFu);
    EXPECT_EQ(info.mFlagNum, 0u);
    EXPECT_STREQ(info.mName.text(), "");
    KxPropertyList list;
    info.buildPropertyList(list);
    for (const char* name : {"name", "flagNo", "flagNum"}) EXPECT_NE(list.findByName(name), nullptr) << name;
}

TEST(ScriptReadFlgTblTest, TheTableHoldsTwoThousandFortyEightEntriesAsOneProperty) {
    std::unique_ptr<cScriptReadFlgTbl, Deleter> table(kxNew<cScriptReadFlgTbl>());
    ASSERT_NE(table, nullptr);
    KxPropertyList list;
    table->buildPropertyList(list);
    const KxProperty* entries = list.findByName("readFlg");
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->getArrayCount(), cScriptReadFlgTbl::ENTRY_NUM);
    EXPECT_EQ(table->getEntry(2047), &table->mEntries[2047]);
    EXPECT_EQ(table->getEntry(2048), nullptr);
    EXPECT_EQ(table->getEntry(2047)->mFlagNo, cScriptReadFlgInfo::NO_FLAG);
    EXPECT_EQ(&cScriptReadFlgTbl::DTI, table->getDTI());
}

}  // namespace
