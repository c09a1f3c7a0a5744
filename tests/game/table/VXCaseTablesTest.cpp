// The detective, trial and evidence readings: scene-and-place scans, the
// action links and their flag conditions, point-out areas, statements and
// pits, choices, forced presentations and the 3D update rows.
#include "game/table/VXCaseTables.h"

#include <gtest/gtest.h>

#include <string>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/table/TableSetFixture.h"

using nTableWriter::Row;
using nTableWriter::Value;

class VXCaseTablesTest : public VXTablesTest {
protected:
    void SetUp() override {
        VXTablesTest::SetUp();
        mpLauncher = kxNew<sLauncher>();
        mpFlags = kxNew<sAppFlag>();
        mpLauncher->changeEpisodeSet(1);
    }
    void TearDown() override {
        kxDelete(mpFlags);
        kxDelete(mpLauncher);
        VXTablesTest::TearDown();
    }
    // The keys of scene (2, 3, 4) followed by `more`.
    static std::vector<Value> sceneRow(std::vector<Value> more) {
        std::vector<Value> values = {{"scenarioNo", "2"}, {"chapterNo", "3"}, {"sceneNo", "4"}};
        values.insert(values.end(), more.begin(), more.end());
        return values;
    }

    const cStoryScene mScene{2, 3, 4};
    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlags = nullptr;
};

TEST_F(VXCaseTablesTest, ScansTakeTheFirstRowOfTheSceneAndPlace) {
    EXPECT_EQ(nVX::findInvestRow(*mpSet, mScene, 5), -1);  // table not loaded
    fill(mpSet->mDETECTIVE_INVEST, {{3, sceneRow({{"bgId", "6"}})},
                                    {7, sceneRow({{"bgId", "5"}, {"tableIndex", "1"}})},
                                    {9, sceneRow({{"bgId", "5"}, {"tableIndex", "2"}})},
                                    {160, sceneRow({{"bgId", "8"}})}});
    EXPECT_EQ(nVX::findInvestRow(*mpSet, mScene, 5), 7);
    EXPECT_EQ(nVX::findInvestRow(*mpSet, mScene, 8), 160);
    EXPECT_EQ(nVX::findInvestRow(*mpSet, {2, 3, 5}, 5), -1);
    EXPECT_EQ(nVX::findInvestRow(*mpSet, {0, 0, 0}, 0), 0);  // unwritten rows are scene (0, 0, 0) at place 0

    fill(mpSet->mDETECTIVE_MOVE, {{4, sceneRow({{"currentPlaceId", "9"}, {"destinationId", "1"}})}});
    EXPECT_EQ(nVX::findMoveRow(*mpSet, mScene, 9), 4);
    EXPECT_EQ(nVX::findMoveRow(*mpSet, mScene, 1), -1);
    fill(mpSet->mDETECTIVE_THRUST, {{62, sceneRow({{"bgId", "9"}})}});
    EXPECT_EQ(nVX::findDetectiveThrustRow(*mpSet, mScene), 62);  // the scene alone
    fill(mpSet->mDETECTIVE_NECESSARY_ACTION, {{123, sceneRow({{"bgId", "5"}, {"isTalkNeeded", "21"}})}});
    const auto* needs = nVX::necessaryActionRow(*mpSet, mScene, 5);
    ASSERT_NE(needs, nullptr);
    EXPECT_EQ(needs, &mpSet->mDETECTIVE_NECESSARY_ACTION->list[123]);
    // A need of 21 is a stage for digit 1, then one for digit 2.
    EXPECT_EQ(nVX::needStage(needs->isTalkNeeded), 1u);
    EXPECT_EQ(nVX::needStage(nVX::needAfterStage(needs->isTalkNeeded)), 2u);
    EXPECT_EQ(nVX::needAfterStage(nVX::needAfterStage(needs->isTalkNeeded)), 0u);
}

TEST_F(VXCaseTablesTest, ActionLinksAreBoundedAndTheirConditionsReadTheFlags) {
    fill(mpSet->mDETECTIVE_ACTION,
         {{0, sceneRow({{"flagType", "2"}, {"flagNo", "6"}, {"flagCheck", "1"}, {"isNeeded", "1"}})},
          {1, sceneRow({{"flagType", "2"}, {"flagNo", "6"}, {"flagCheck", "0"}, {"isNeeded", "1"}})},
          {2, sceneRow({{"flagType", "2"}, {"flagNo", "6"}, {"flagCheck", "1"}, {"isNeeded", "0"}})},
          {3, sceneRow({{"flagType", "0"}, {"flagNo", "6"}, {"flagCheck", "1"}, {"isNeeded", "1"}})},
          {4, sceneRow({{"flagType", "200"}, {"flagNo", "6"}, {"flagCheck", "0"}, {"isNeeded", "1"}})},
          {5, sceneRow({{"flagType", "2"}, {"flagNo", "-1"}, {"flagCheck", "0"}, {"isNeeded", "1"}})},
          {334, sceneRow({{"flagType", "2"}, {"flagNo", "6"}, {"flagCheck", "1"}, {"isNeeded", "1"}})}});
    const struct {
        u32 index;
        bool pendingClear;
        bool pendingSet;
        bool moveClear;
        bool moveSet;
    } cases[] = {{0, false, true, false, true},   {1, true, false, true, false}, {2, false, false, false, true},
                 {3, false, false, true, true},   // flag type 0: a move applies whatever the flag
                 {4, true, true, true, true},     // a type the store lacks reads clear, never fatally
                 {5, true, true, true, true},     // a number past the indexes reads clear
                 {334, false, true, false, true}, {335, false, false, false, false}, {0xFFFFFFFF, false, false, false, false}};
    for (bool set : {false, true}) {
        mpFlags->setFlag(2, 6, set);
        for (const auto& expected : cases) {
            SCOPED_TRACE(::testing::Message() << expected.index << (set ? " set" : " clear"));
            EXPECT_EQ(nVX::isActionPending(*mpSet, mpFlags, expected.index), set ? expected.pendingSet : expected.pendingClear);
            EXPECT_EQ(nVX::doesMoveApply(*mpSet, mpFlags, expected.index), set ? expected.moveSet : expected.moveClear);
        }
    }
    EXPECT_FALSE(nVX::doesThrustApply(*mpSet, mpFlags, 3));  // a presentation holds on the flag itself, type 0 too
    EXPECT_TRUE(nVX::doesThrustApply(*mpSet, mpFlags, 0));
    EXPECT_TRUE(nVX::isActionPending(*mpSet, nullptr, 1));  // no flag store: every flag reads clear
}

TEST_F(VXCaseTablesTest, PointOutNumbersBelow127HaveAreas) {
    fill(mpSet->mPOINTOUT, {{126, {{"path", "hit\\po126"}}}});
    ASSERT_NE(nVX::pointOutPath(*mpSet, 126), nullptr);
    EXPECT_STREQ(nVX::pointOutPath(*mpSet, 126)->text(), "hit\\po126");
    EXPECT_EQ(nVX::pointOutPath(*mpSet, 127), nullptr);
    EXPECT_EQ(nVX::pointOutPath(*mpSet, 0xFFFFFFFF), nullptr);
}

TEST_F(VXCaseTablesTest, StatementsPitsChoicesAndForcedPresentations) {
    fill(mpSet->mEXAM_AND_JUROR, {{10, sceneRow({{"labelNo", "1"}})}, {11, sceneRow({{"labelNo", "2"}})}});
    EXPECT_EQ(nVX::findStatementRow(*mpSet, mScene, 2), 11);
    EXPECT_EQ(nVX::findStatementRow(*mpSet, mScene, 3), -1);

    fill(mpSet->mJUROR_PIT, {{0, sceneRow({{"flagType", "2"}, {"flagNo", "6"}, {"flagCheck", "1"}})},
                             {1, sceneRow({{"flagType", "2"}, {"flagNo", "6"}, {"flagCheck", "1"},
                                           {"flagNo2", "7"}, {"flagCheck2", "1"}})},
                             {2, sceneRow({{"flagType", "2"}, {"flagNo", "6"}, {"flagCheck", "1"},
                                           {"flagNo2", "0"}, {"flagCheck2", "1"}})},
                             {3, sceneRow({{"flagType", "0"}, {"flagNo2", "7"}, {"flagCheck2", "1"}})}});
    mpFlags->setFlag(2, 6);
    const auto& pits = mpSet->mJUROR_PIT->list;
    EXPECT_TRUE(nVX::doPitConditionsHold(mpFlags, pits[0]));  // no second condition
    EXPECT_FALSE(nVX::doPitConditionsHold(mpFlags, pits[1]));
    EXPECT_FALSE(nVX::doPitConditionsHold(mpFlags, pits[2]));  // flag 0 is a second condition with check 1
    EXPECT_TRUE(nVX::doPitConditionsHold(mpFlags, pits[3]));
    mpFlags->setFlag(2, 7);
    EXPECT_TRUE(nVX::doPitConditionsHold(mpFlags, pits[1]));
    mpFlags->clearFlag(2, 6);
    EXPECT_FALSE(nVX::doPitConditionsHold(mpFlags, pits[1]));

    fill(mpSet->mCORRECT_CHOICE, {{61, sceneRow({{"firstChoiceId", "9"}, {"correctChoiceNo", "3"}})}});
    ASSERT_NE(nVX::correctChoiceRow(*mpSet, mScene, 9), nullptr);
    EXPECT_EQ(nVX::correctChoiceRow(*mpSet, mScene, 9)->correctChoiceNo, 3);
    EXPECT_EQ(nVX::correctChoiceRow(*mpSet, mScene, 8), nullptr);

    fill(mpSet->mCORRECT_EVIDENCE_FORCE_THRUST,
         {{0, sceneRow({{"labelNo", "4"}, {"evidenceType", "1"}, {"evidenceID", "30"}, {"altEvidenceID", "31"}})},
          {1, sceneRow({{"labelNo", "5"}, {"evidenceType", "2"}, {"evidenceID", "30"}, {"altEvidenceID", "31"}})}});
    const auto* listed = nVX::forceThrustRow(*mpSet, mScene, 4);
    const auto* detail = nVX::forceThrustRow(*mpSet, mScene, 5);
    ASSERT_NE(listed, nullptr);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(nVX::isForceThrustAnswer(*listed, 30));
    EXPECT_TRUE(nVX::isForceThrustAnswer(*listed, 31));
    EXPECT_FALSE(nVX::isForceThrustAnswer(*listed, 32));
    EXPECT_FALSE(nVX::isForceThrustAnswer(*detail, 30));  // answered by the detail view's selection
}

TEST_F(VXCaseTablesTest, EvidenceRowsByItemIdAndByIndex) {
    fill(mpSet->mEVIDENCE_UPDATE_THRUST_3D, {{0, {{"evidenceId", "4"}, {"updateNum", "9"}}},
                                            {20, {{"evidenceId", "13"}, {"updateNum", "2"}}},
                                            {62, {{"evidenceId", "13"}, {"updateNum", "3"}}}});
    ASSERT_NE(nVX::evidenceUpdateOfItem(*mpSet, 13), nullptr);
    EXPECT_EQ(nVX::evidenceUpdateOfItem(*mpSet, 13)->updateNum, 2);
    EXPECT_EQ(nVX::evidenceUpdateOfItem(*mpSet, 99), nullptr);
    EXPECT_EQ(nVX::evidenceUpdateRow(*mpSet, 62)->updateNum, 3);
    EXPECT_EQ(nVX::evidenceUpdateRow(*mpSet, 63), nullptr);

    fill(mpSet->mINV_EVI, {{63, {{"model", "evi\\m63"}, {"level", "45"}}}});
    fill(mpSet->mINV_EVI_TGT, {{40, {{"Fov", "30"}}}});
    fill(mpSet->mBATTLE_THRUST, {{7, {{"nr", "90"}}}});
    ASSERT_NE(nVX::inventoryItem(*mpSet, 63), nullptr);
    EXPECT_STREQ(nVX::inventoryItem(*mpSet, 63)->model.text(), "evi\\m63");
    EXPECT_EQ(nVX::inventoryItem(*mpSet, 64), nullptr);
    EXPECT_EQ(nVX::inventoryTarget(*mpSet, 40)->Fov, 30.0f);
    EXPECT_EQ(nVX::inventoryTarget(*mpSet, 41), nullptr);
    EXPECT_EQ(nVX::battleThrustRow(*mpSet, 7)->nr, 90.0f);
    EXPECT_EQ(nVX::battleThrustRow(*mpSet, 8), nullptr);
}
