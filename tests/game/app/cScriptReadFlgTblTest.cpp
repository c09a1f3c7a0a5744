// The read-page range records: their defaults and properties, and the fixed
// table of 2,048 entries under the single property "readFlg", through the
// binary object form and back.
#include "game/app/cScriptReadFlgTbl.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"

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

TEST(ScriptReadFlgTblTest, TheTableTravelsThroughTheBinaryObjectForm) {
    std::unique_ptr<cScriptReadFlgTbl, Deleter> table(kxNew<cScriptReadFlgTbl>());
    table->mEntries[0].mName = "qk_s00c01_0";
    table->mEntries[0].mFlagNo = 16;
    table->mEntries[0].mFlagNum = 4;
    table->mEntries[2047].mFlagNo = 69564;
    table->mEntries[2047].mFlagNum = 4;
    KxMemoryStream stream;
    KxObjectSerializer writer;
    writer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    ASSERT_TRUE(writer.writeBinary(&stream, 1, table.get(), 0, nullptr));

    std::unique_ptr<cScriptReadFlgTbl, Deleter> back(kxNew<cScriptReadFlgTbl>());
    KxMemoryStream source;
    source.attach(stream.getBuffer(), u32(stream.tell()), KxMemoryStream::READABLE);
    KxObjectSerializer reader;
    reader.init(KxObjectSerializer::DEFAULT_CAPACITY);
    ASSERT_EQ(reader.readBinary(&source, 1, back.get(), &cScriptReadFlgTbl::DTI), back.get());
    EXPECT_STREQ(back->mEntries[0].mName.text(), "qk_s00c01_0");
    EXPECT_EQ(back->mEntries[0].mFlagNo, 16u);
    EXPECT_EQ(back->mEntries[0].mFlagNum, 4u);
    EXPECT_EQ(back->mEntries[1].mFlagNo, cScriptReadFlgInfo::NO_FLAG);
    EXPECT_EQ(back->mEntries[2047].mFlagNo, 69564u);
}

}  // namespace
