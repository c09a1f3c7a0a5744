// The VX episode set: its members and their loading, and the scenario-id
// record over the sixteen script blocks.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "game/scenario/sScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/table/TableSetFixture.h"
#include "game/table/sAppTable.h"

class VXTableSetTest : public TableSetTest {
protected:
    void SetUp() override {
        TableSetTest::SetUp();
        std::string error;
        ASSERT_TRUE(nTableWriter::writeSet(nVX::sAppTable::DTI, mDir.host("nativeDX11x64/table"),
                                           [](const std::string& table) { return nTableWriter::fullRows(table, 5); },
                                           error))
            << error;
        mpSet = static_cast<nVX::sAppTable*>(nVX::sAppTable::DTI.newInstance());
        ASSERT_NE(mpSet, nullptr);
    }
    void TearDown() override {
        kxDelete(mpSet);
        TableSetTest::TearDown();
    }

    nVX::sAppTable* mpSet = nullptr;
};

TEST_F(VXTableSetTest, LoadsEveryMemberInOrderAndOneMissingFileEmptiesOnlyItsMember) {
    std::filesystem::remove(fileOf("table", "APP_TABLE_ID_NAMETAG"));
    EXPECT_FALSE(mpSet->isLoaded());
    EXPECT_FALSE(mpSet->pollLoad());
    EXPECT_TRUE(mpSet->pollLoad());
    ASSERT_EQ(mpManager->mPaths.size(), 137u);
    EXPECT_EQ(mpManager->mPaths.front(), "table\\APP_TABLE_ID_CHARACTER");
    EXPECT_EQ(mpManager->mPaths.back(), "table\\APP_TABLE_PAIR_3D_POINT_OUT");
    EXPECT_EQ(mpSet->mID_NAMETAG, nullptr);
    EXPECT_NE(mpSet->mID_PLUGIN, nullptr);
    EXPECT_NE(mpSet->mPAIR_3D_POINT_OUT, nullptr);
    // The one bounded row accessor: no row past the count or of an empty member.
    EXPECT_NE(kxTableRow(mpSet->mID_MOVIE, 8), nullptr);
    EXPECT_EQ(kxTableRow(mpSet->mID_MOVIE, 9), nullptr);
    EXPECT_EQ(kxTableRow(mpSet->mID_NAMETAG, 0), nullptr);

    mpSet->requestLoad();
    EXPECT_FALSE(mpSet->isLoaded());
    EXPECT_EQ(mpSet->mID_CHARACTER, nullptr);
    EXPECT_EQ(mpSet->mPAIR_3D_POINT_OUT, nullptr);
}

TEST_F(VXTableSetTest, ScriptNumbersRunThroughTheSixteenBlocks) {
    EXPECT_EQ(nVX::sAppTable::countScenarioIds(), 1336u);
    const struct {
        s32 number;
        s32 block;
        s32 row;
    } splits[] = {{0, 0, 0}, {129, 1, 0}, {739, 5, 0}, {1335, 9, 79}, {1336, 10, 0}, {1825, 15, 0}, {1904, 15, 79}, {1905, 16, 0}};
    for (const auto& expected : splits) {
        s32 block = -1;
        s32 row = -1;
        nVX::sScenario::splitScriptNumber(expected.number, block, row);
        EXPECT_EQ(block, expected.block) << expected.number;
        EXPECT_EQ(row, expected.row) << expected.number;
    }
    EXPECT_EQ(nVX::sScenario::joinScriptNumber(10, 3), 1339);
}

TEST_F(VXTableSetTest, TheRecordTakesTheScenarioAndSharesTheRowsStrings) {
    mpSet->pollLoad();
    const struct {
        s32 number;
        s32 scenario;
        const nVX::APP_TABLE_ID_SCENARIO_00::LIST* row00;
        const nVX::APP_TABLE_ID_SCENARIO_01::LIST* row01;
        const nVX::APP_TABLE_ID_SCENARIO_06::LIST* row06;
        const nVX::APP_TABLE_ID_SCENARIO_10::LIST* row10;
    } cases[] = {{0, 0, kxTableRow(mpSet->mID_SCENARIO_00, 0), nullptr, nullptr, nullptr},
                 {129, 1, nullptr, kxTableRow(mpSet->mID_SCENARIO_01, 0), nullptr, nullptr},
                 {739, 5, nullptr, nullptr, kxTableRow(mpSet->mID_SCENARIO_06, 0), nullptr},
                 {1335, 9, nullptr, nullptr, nullptr, kxTableRow(mpSet->mID_SCENARIO_10, 79)}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.number);
        const nVX::sAppTable::cIdScenario::cList* record = mpSet->mIdScenario.set(expected.number);
        ASSERT_EQ(record, &mpSet->mIdScenario.mList);
        EXPECT_EQ(record->mScenario, expected.scenario);
        auto check = [record](const auto* row) {
            if (row == nullptr) return;
            EXPECT_EQ(record->mChapter, row->chapter);
            EXPECT_EQ(record->mScene, row->scene);
            EXPECT_EQ(record->mScript.buffer(), row->script.buffer());
            EXPECT_EQ(record->mStorage, row->storage);
            EXPECT_EQ(record->mContentIndex, row->contentIndex);
            EXPECT_EQ(record->mLabel.buffer(), row->label.buffer());
        };
        check(expected.row00);
        check(expected.row01);
        check(expected.row06);
        check(expected.row10);
    }

    const s32 script = mpSet->mIdScenario.mList.mScript.buffer()->mRefCount.load();
    const s32 label = mpSet->mIdScenario.mList.mLabel.buffer()->mRefCount.load();
    mpSet->mIdScenario.set(1335);
    EXPECT_EQ(mpSet->mIdScenario.mList.mScript.buffer()->mRefCount.load(), script);
    EXPECT_EQ(mpSet->mIdScenario.mList.mLabel.buffer()->mRefCount.load(), label);

    const auto& last = mpSet->mID_SCENARIO_10->list[79];
    EXPECT_EQ(mpSet->findScriptNumber(9, last.chapter, last.scene), 1335u);
    EXPECT_EQ(mpSet->findScriptNumber(9, last.chapter + 1000, last.scene), 1336u);
}

TEST_F(VXTableSetTest, ANumberOutsideTheScenariosLeavesTheRecordAndFails) {
    mpSet->pollLoad();
    ASSERT_NE(mpSet->mIdScenario.set(200), nullptr);
    const nVX::sAppTable::cIdScenario::cList& record = mpSet->mIdScenario.mList;
    const s32 scenario = record.mScenario;
    const u32 chapter = record.mChapter;
    const KxStringBuffer* script = record.mScript.buffer();
    sAppTable::destroy(mpSet->mID_SCENARIO_09);
    for (s32 number : {-1, INT_MIN, 1336, 1825, INT_MAX, 1336 - 80 - 1}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(mpSet->mIdScenario.set(number), nullptr);
        EXPECT_EQ(record.mScenario, scenario);
        EXPECT_EQ(record.mChapter, chapter);
        EXPECT_EQ(record.mScript.buffer(), script);
    }
}
