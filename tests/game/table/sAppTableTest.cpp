#include "game/table/sAppTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/resource/rPropParam.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "game/support/TestTableLink.h"
#include "game/table/TableSetFixture.h"
#include "archive/ArchiveFixture.h"

KX_DEFINE_CLASS(cPathRecordingResource, sResource, 0);

namespace {

template <class Set>
Set* newSet() {
    return static_cast<Set*>(Set::DTI.newInstance());
}

// The tables a set's members hold, in member order (null for an empty member).
std::vector<KxObject*> membersOf(sAppTable& set) {
    std::vector<KxObject*> members;
    KxPropertyList properties;
    set.buildPropertyList(properties);
    for (const KxProperty* member = properties.first(); member != nullptr; member = member->mNext) {
        members.push_back(member->getObject());
    }
    return members;
}

std::vector<std::string> tableClassesOf(const sAppTable& set) {
    std::vector<std::string> names;
    for (u32 i = 0; i < set.getTableCount(); ++i) names.push_back(set.getTableClass(i)->getName());
    return names;
}

// Every field of row `index` of `table` against the text the writer was given.
void expectRow(KxObject* table, const nTableWriter::Row& written) {
    KxPropertyList properties;
    table->buildPropertyList(properties);
    KxProperty rows = *properties.first();
    rows.mIndex = written.index;
    KxPropertyList fields;
    rows.getObject()->buildPropertyList(fields);
    const KxProperty* field = fields.first();
    for (const nTableWriter::Value& value : written.values) {
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(std::string(table->getDTI()->getName()) + " row " + std::to_string(written.index) + " " +
                     value.field);
        EXPECT_STREQ(field->mName, value.field.c_str());
        switch (field->getType()) {
            case KX_PROP_TYPE_STRING: EXPECT_STREQ(field->getText(), value.text.c_str()); break;
            case KX_PROP_TYPE_F32: EXPECT_EQ(field->getF32(), std::strtof(value.text.c_str(), nullptr)); break;
            default: EXPECT_EQ(field->getAsInteger(), std::strtoll(value.text.c_str(), nullptr, 10)); break;
        }
        field = field->mNext;
    }
}

}  // namespace

TEST_F(TableSetTest, TheCommonSetLoadsInOnePollAndKeepsItsTablesOverAReloadRequest) {
    nVask::sAppTable* set = newSet<nVask::sAppTable>();
    ASSERT_NE(set, nullptr);
    for (const std::string& table : tableClassesOf(*set)) {
        if (table != "nVask::APP_TABLE_SE_SYS") writeTable("MP/table", table, {});
    }
    EXPECT_FALSE(set->isLoaded());
    EXPECT_FALSE(set->pollLoad());
    EXPECT_TRUE(set->isLoaded());
    ASSERT_EQ(mpManager->mPaths.size(), 10u);
    EXPECT_EQ(mpManager->mPaths.front(), "MP\\table\\APP_TABLE_BGM_COURT");
    EXPECT_EQ(mpManager->mPaths.back(), "MP\\table\\APP_TABLE_SPECIAL_CONTENTS_MOVIE");
    EXPECT_TRUE(set->pollLoad());
    EXPECT_EQ(mpManager->mPaths.size(), 10u);

    const std::vector<KxObject*> loaded = membersOf(*set);
    for (u32 i = 0; i < loaded.size(); ++i) {
        SCOPED_TRACE(set->getTableClass(i)->getName());
        if (set->getTableClass(i) == &nVask::APP_TABLE_SE_SYS::DTI) {
            EXPECT_EQ(loaded[i], nullptr);
        } else {
            ASSERT_NE(loaded[i], nullptr);
            EXPECT_EQ(loaded[i]->getDTI(), set->getTableClass(i));
        }
    }

    set->requestLoad();
    EXPECT_FALSE(set->isLoaded());
    EXPECT_EQ(membersOf(*set), loaded);
    // A second load replaces the tables it finds (the old ones are destroyed).
    EXPECT_FALSE(set->pollLoad());
    EXPECT_NE(set->mBGM_COURT, loaded[0]);
    EXPECT_EQ(set->mSE_SYS, nullptr);
    kxDelete(set);
}

TEST_F(TableSetTest, AnEpisodeSetAsksForEveryMemberAndDestroysItsTablesOnAReloadRequest) {
    nQK::sAppTable* set = newSet<nQK::sAppTable>();
    ASSERT_NE(set, nullptr);
    writeTable("table", "nQK::APP_TABLE_ID_CHARACTER", {{3, {{"path", "chr\\c003"}, {"scale", "1.5"}}}});
    writeTable("table", "nQK::APP_TABLE_VOICE", {});
    EXPECT_FALSE(set->pollLoad());
    ASSERT_EQ(mpManager->mPaths.size(), 165u);
    EXPECT_EQ(mpManager->mPaths.front(), "table\\APP_TABLE_ID_CHARACTER");
    EXPECT_EQ(mpManager->mPaths.back(), "table\\APP_TABLE_PAIR_3D_POINT_OUT");
    ASSERT_NE(set->mID_CHARACTER, nullptr);
    ASSERT_NE(set->mVOICE, nullptr);
    EXPECT_STREQ(set->mID_CHARACTER->list[3].path.text(), "chr\\c003");
    EXPECT_EQ(set->mID_CHARACTER->list[3].scale, 1.5f);
    // Rows and fields the file leaves out read as zero and empty.
    EXPECT_TRUE(set->mID_CHARACTER->list[3].archive.isEmpty());
    EXPECT_EQ(set->mID_CHARACTER->list[2].scale, 0.0f);
    EXPECT_EQ(set->mVOICE->list[511].no, 0u);
    EXPECT_EQ(set->mSE_TYPE, nullptr);

    set->requestReload();
    EXPECT_FALSE(set->isLoaded());
    for (KxObject* member : membersOf(*set)) EXPECT_EQ(member, nullptr);
    EXPECT_FALSE(set->pollLoad());
    EXPECT_NE(set->mID_CHARACTER, nullptr);
    kxDelete(set);
}

TEST_F(TableSetTest, AFileHoldingAnyOtherClassThanTheMembersTableIsRefused) {
    const char* const format = nQK::sAppTable::PATH_FORMAT;
    // Another table of the same row layout, the same table of the other set, no table at all.
    writeTable("table", "nQK::APP_TABLE_SE_SYS", {{0, {{"no", "7"}}}});
    std::filesystem::rename(fileOf("table", "APP_TABLE_SE_SYS"), fileOf("table", "APP_TABLE_SE_COURT"));
    EXPECT_EQ(sAppTable::loadTable(nQK::APP_TABLE_SE_COURT::DTI, format), nullptr);

    writeTable("table", "nVX::APP_TABLE_SE_COURT", {{0, {{"no", "7"}}}});
    EXPECT_EQ(sAppTable::loadTable(nQK::APP_TABLE_SE_COURT::DTI, format), nullptr);
    // That file gives its own table a copy; the resource is gone again.
    KxObject* own = sAppTable::loadTable(nVX::APP_TABLE_SE_COURT::DTI, nVX::sAppTable::PATH_FORMAT);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getDTI(), &nVX::APP_TABLE_SE_COURT::DTI);
    EXPECT_EQ(static_cast<nVX::APP_TABLE_SE_COURT*>(own)->list[0].no, 7u);
    EXPECT_EQ(mpManager->getResource(&rPropParam::DTI, "table\\APP_TABLE_SE_COURT", sResource::OPTION_FIND_ONLY),
              nullptr);
    kxDelete(own);

    nQK::sAppTable::cIdScenario::cList notATable;
    std::string bytes;
    ASSERT_TRUE(nTableWriter::fileBytes(&notATable, bytes));
    ASSERT_TRUE(nArchiveFixture::writeFile(fileOf("table", "APP_TABLE_SE_COURT"), bytes));
    EXPECT_EQ(sAppTable::loadTable(nQK::APP_TABLE_SE_COURT::DTI, format), nullptr);

}

TEST_F(TableSetTest, DestroyingALoadedSetFreesEveryRowString) {
    writeTable("table", "nQK::APP_TABLE_ID_SCENARIO_00", nTableWriter::fullRows("nQK::APP_TABLE_ID_SCENARIO_00", 1));
    writeTable("table", "nQK::APP_TABLE_ID_BG", nTableWriter::fullRows("nQK::APP_TABLE_ID_BG", 2));
    cRecordingAllocator strings;
    KxAllocator* const saved = kxStringAllocator;
    kxStringAllocator = &strings;
    for (bool reloadFirst : {false, true}) {
        nQK::sAppTable* set = newSet<nQK::sAppTable>();
        const s64 before = s64{strings.mAllocs} - strings.mFrees;
        set->pollLoad();
        ASSERT_NE(set->mID_BG, nullptr);
        EXPECT_NE(set->mIdScenario.set(5), nullptr);
        EXPECT_GT(s64{strings.mAllocs} - strings.mFrees, before + 40 * 4);
        if (reloadFirst) set->requestReload();
        kxDelete(set);
        EXPECT_EQ(s64{strings.mAllocs} - strings.mFrees, before) << "reload first: " << reloadFirst;
    }
    kxStringAllocator = saved;
}

TEST_F(TableSetTest, EverySetReadsBackWhatTheWriterWroteForEveryTable) {
    const struct {
        const KxDTI* set;
        const char* folder;
    } sets[] = {{&nVask::sAppTable::DTI, "MP/table"}, {&nQK::sAppTable::DTI, "table"}, {&nVX::sAppTable::DTI, "table"}};
    u32 seed = 0;
    for (const auto& each : sets) {
        SCOPED_TRACE(each.set->getName());
        ++seed;
        std::filesystem::remove_all(mDir.host("nativeDX11x64/table"));
        std::string error;
        ASSERT_TRUE(nTableWriter::writeSet(*each.set, mDir.host(std::string("nativeDX11x64/") + each.folder),
                                           [seed](const std::string& table) {
                                               return nTableWriter::fullRows(table, seed);
                                           },
                                           error))
            << error;
        sAppTable* set = static_cast<sAppTable*>(each.set->newInstance());
        set->pollLoad();
        const std::vector<KxObject*> members = membersOf(*set);
        for (u32 i = 0; i < members.size(); ++i) {
            const std::string table = set->getTableClass(i)->getName();
            ASSERT_NE(members[i], nullptr) << table;
            const std::vector<nTableWriter::Row> rows = nTableWriter::fullRows(table, seed);
            expectRow(members[i], rows.front());
            expectRow(members[i], rows[rows.size() / 2]);
            expectRow(members[i], rows.back());
        }
        kxDelete(set);
    }
}

// ---- The scenario-id record ----

class ScenarioIdTest : public TableSetTest {
protected:
    void SetUp() override {
        TableSetTest::SetUp();
        for (u32 i = 0; i < nQK::sAppTable::SCENARIO_TABLE_COUNT; ++i) {
            const std::string table = "nQK::APP_TABLE_ID_SCENARIO_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            writeTable("table", table, nTableWriter::fullRows(table, 3));
        }
        mpSet = newSet<nQK::sAppTable>();
        mpSet->pollLoad();
    }
    void TearDown() override {
        kxDelete(mpSet);
        TableSetTest::TearDown();
    }

    nQK::sAppTable* mpSet = nullptr;
};

TEST_F(ScenarioIdTest, ANumberGivesItsTableAndACopyOfItsRowSharingTheStrings) {
    EXPECT_EQ(nQK::sAppTable::countScenarioIds(), 1534u);
    const struct {
        s32 number;
        u32 table;
        u32 row;
    } cases[] = {{0, 0, 0}, {79, 0, 79}, {80, 1, 0}, {1453, 9, 255}, {1533, 10, 79}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.number);
        const nQK::sAppTable::cIdScenario::cList* record = mpSet->mIdScenario.set(expected.number);
        ASSERT_EQ(record, &mpSet->mIdScenario.mList);
        EXPECT_EQ(record->mTableIndex, expected.table);
        ASSERT_TRUE(mpSet->visitScenarioRow(expected.table, expected.row, [record](const auto& row) {
            EXPECT_EQ(record->mChapter, row.chapter);
            EXPECT_EQ(record->mScene, row.scene);
            EXPECT_EQ(record->mScript.buffer(), row.script.buffer());
            EXPECT_EQ(record->mStorage, row.storage);
            EXPECT_EQ(record->mContentIndex, row.contentIndex);
            EXPECT_EQ(record->mLabel.buffer(), row.label.buffer());
        }));
    }
    const auto& last = mpSet->mID_SCENARIO_09->list[255];
    EXPECT_EQ(mpSet->findScriptNumber(9, last.chapter, last.scene), 1453u);
    EXPECT_EQ(mpSet->findScriptNumber(9, last.chapter + 1, last.scene), 1534u);
}

TEST_F(ScenarioIdTest, TheSameNumberTwiceKeepsTheStringReferencesAsTheyWere) {
    const nQK::sAppTable::cIdScenario::cList* record = mpSet->mIdScenario.set(1453);
    ASSERT_NE(record, nullptr);
    const s32 script = record->mScript.buffer()->mRefCount.load();
    const s32 label = record->mLabel.buffer()->mRefCount.load();
    EXPECT_EQ(script, 2);  // the row and the record
    EXPECT_EQ(mpSet->mIdScenario.set(1453), record);
    EXPECT_EQ(record->mScript.buffer()->mRefCount.load(), script);
    EXPECT_EQ(record->mLabel.buffer()->mRefCount.load(), label);
    // Another row's strings: the old ones lose the record's reference.
    const KxStringBuffer* old = record->mScript.buffer();
    mpSet->mIdScenario.set(0);
    EXPECT_EQ(old->mRefCount.load(), 1);
}

TEST_F(ScenarioIdTest, ANumberWithoutARowLeavesTheRecordAsItWasAndFails) {
    const nQK::sAppTable::cIdScenario::cList* record = mpSet->mIdScenario.set(300);
    ASSERT_NE(record, nullptr);
    const u32 table = record->mTableIndex;
    const u32 chapter = record->mChapter;
    const KxStringBuffer* script = record->mScript.buffer();
    sAppTable::destroy(mpSet->mID_SCENARIO_10);  // a table that did not load
    for (s32 number : {-1, INT_MIN, 1534, 2061, INT_MAX, 1454}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(mpSet->mIdScenario.set(number), nullptr);
        EXPECT_EQ(record->mTableIndex, table);
        EXPECT_EQ(record->mChapter, chapter);
        EXPECT_EQ(record->mScript.buffer(), script);
    }
    // A record created alone belongs to no set.
    auto* alone = static_cast<nQK::sAppTable::cIdScenario*>(nQK::sAppTable::cIdScenario::DTI.newInstance());
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->set(0), nullptr);
    EXPECT_TRUE(alone->mList.mScript.isEmpty());
    kxDelete(alone);
    nVX::sAppTable::cIdScenario vx;
    EXPECT_EQ(vx.set(0), nullptr);
}

// The collection's screens read members an episode set does not have: the
// set comes to them only while it is of the class they ask for.
TEST(CurrentTableSetTest, TheMainSystemsSetComesOnlyAsItsOwnClass) {
    EXPECT_EQ(sAppTable::currentOf<nVask::sAppTable>(), nullptr) << "no main system";
    {
        TestTableLink empty(nullptr);
        EXPECT_EQ(sAppTable::currentOf<nVask::sAppTable>(), nullptr) << "a main system before it holds a set";
    }
    nQK::sAppTable* qk = newSet<nQK::sAppTable>();
    nVask::sAppTable* collection = newSet<nVask::sAppTable>();
    {
        TestTableLink link(qk);
        EXPECT_EQ(sAppTable::current(), qk);
        EXPECT_EQ(sAppTable::currentOf<nQK::sAppTable>(), qk);
        EXPECT_EQ(sAppTable::currentOf<nVX::sAppTable>(), nullptr);
        EXPECT_EQ(sAppTable::currentOf<nVask::sAppTable>(), nullptr);
    }
    {
        TestTableLink link(collection);
        EXPECT_EQ(sAppTable::currentOf<nVask::sAppTable>(), collection);
        EXPECT_EQ(sAppTable::currentOf<nQK::sAppTable>(), nullptr);
    }
    kxDelete(collection);
    kxDelete(qk);
}

TEST(ScriptNumberTest, NumbersMapOverTheSeventeenGroups) {
    nQK::sScenario* scenario = static_cast<nQK::sScenario*>(nQK::sScenario::DTI.newInstance());
    ASSERT_NE(scenario, nullptr);
    const struct {
        s32 number;
        s32 group;
        s32 rest;
    } cases[] = {{0, 0, 0},     {79, 0, 79},    {80, 1, 0},     {1453, 9, 255}, {1533, 10, 79},
                 {1534, 11, 0}, {2061, 16, 79}, {2062, 17, 0},  {-5, 0, -5}};
    for (const auto& expected : cases) {
        s32 group = 0;
        s32 number = expected.number;
        scenario->fromGlobalScriptNo(group, number);
        EXPECT_EQ(group, expected.group) << expected.number;
        EXPECT_EQ(number, expected.rest) << expected.number;
    }
    EXPECT_EQ(scenario->getScriptCount(9), 256);
    EXPECT_EQ(scenario->getScriptCount(16), 80);
    EXPECT_EQ(scenario->getScriptCount(17), 0);
    EXPECT_EQ(scenario->getScriptCount(-1), 0);
    // Without a QK table set nothing matches.
    EXPECT_EQ(scenario->findScriptNo(0, 0, 0), 1534);
    kxDelete(scenario);
}
