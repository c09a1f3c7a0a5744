// The pair-reasoning readings: hit tables by step, lines, answers by camera
// mode, the characters' visibility and the topic label pictures.
#include "game/table/VXPairTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/table/TableSetFixture.h"

using nTableWriter::Row;

class VXPairTablesTest : public VXTablesTest {
protected:
    void SetUp() override {
        VXTablesTest::SetUp();
        // Every line and answer table holds an answering line in its last row.
        auto lastRow = [&](auto*& member) {
            using Table = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
            fill(member, {{Table::ROW_COUNT - 1, {{"messageID", "12"}, {"answer", "1"}}}});
        };
        lastRow(mpSet->mPR_HIT_000);
        lastRow(mpSet->mPR_HIT_001);
        lastRow(mpSet->mPR_HIT_019);
        fill(mpSet->mPR_HIT_002, {{0, {{"messageID", "-1"}, {"answer", "1"}}}});
        fill(mpSet->mPR_HIT_029, {{0, {{"messageID", "3"}, {"answer", "1"}}}});
        fill(mpSet->mPR_HIT_030, {{0, {{"messageID", "3"}, {"answer", "1"}, {"autoZoom", "-1"}}}});
        fill(mpSet->mPR_HIT_031, {{0, {{"messageID", "3"}, {"answer", "1"}}}});
    }
};

TEST_F(VXPairTablesTest, LinesComeFromSteps0To19WithinTheirHitTables) {
    const struct {
        u32 step;
        u32 index;
        bool line;
    } cases[] = {{1, 31, true},  {1, 32, false}, {0, 7, true},   {0, 8, false}, {19, 7, true},
                 {2, 0, false},  // messageID -1
                 {3, 0, false},  // table not loaded
                 {29, 0, false}, {30, 0, false}, {31, 0, false}, {20, 0, false}, {28, 0, false}, {64, 0, false}};
    for (const auto& expected : cases) {
        nVX::cPairHitLine line;
        EXPECT_EQ(nVX::pairHitLine(*mpSet, expected.step, expected.index, line), expected.line)
            << expected.step << "," << expected.index;
        EXPECT_EQ(line.mMessageId, expected.line ? 12 : -1);
    }
    nVX::cPairHitLine line;
    ASSERT_TRUE(nVX::pairHitLine(*mpSet, 1, 31, line));
    EXPECT_EQ(line.mpMessagePath, &mpSet->mPR_HIT_001->list[31].messagePath);
}

TEST_F(VXPairTablesTest, AnswersFollowTheCameraMode) {
    const struct {
        u32 step;
        u32 index;
        bool cutMode;
        bool orbitMode;
    } cases[] = {{0, 7, true, true},     {1, 31, true, true},  {1, 32, false, false}, {2, 0, true, true},
                 {29, 0, false, true},   {30, 0, true, false}, {31, 0, true, false},  {29, 12, false, false},
                 {30, 8, false, false},  {20, 0, false, false}, {28, 0, false, false}, {32, 0, false, false}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(::testing::Message() << expected.step << "," << expected.index);
        EXPECT_EQ(nVX::isPairAnswer(*mpSet, nVX::PAIR_MODE_CUT, expected.step, expected.index), expected.cutMode);
        EXPECT_EQ(nVX::isPairAnswer(*mpSet, nVX::PAIR_MODE_ORBIT, expected.step, expected.index), expected.orbitMode);
        EXPECT_FALSE(nVX::isPairAnswer(*mpSet, 0, expected.step, expected.index));
    }
    EXPECT_TRUE(nVX::isPairAutoZoom(*mpSet, 0));
    EXPECT_FALSE(nVX::isPairAutoZoom(*mpSet, 1));
    EXPECT_FALSE(nVX::isPairAutoZoom(*mpSet, 8));
}

TEST_F(VXPairTablesTest, StepRowsGiveTheCharactersVisibilityAndTheMessageFile) {
    EXPECT_EQ(nVX::pairShowCharacter(*mpSet, 0), 0);  // table not loaded
    fill(mpSet->mPAIR_REASONING, {{63, {{"showCharacter", "5"}, {"msg", "msg\\pr63"}}}});
    EXPECT_EQ(nVX::pairShowCharacter(*mpSet, 63), 5);
    EXPECT_EQ(nVX::pairShowCharacter(*mpSet, 64), 0);

    char path[16] = "x";
    EXPECT_TRUE(nVX::pairMessagePath(*mpSet, 63, "eng", path, sizeof(path)));
    EXPECT_STREQ(path, "msg\\pr63_eng");
    EXPECT_FALSE(nVX::pairMessagePath(*mpSet, 63, "eng", path, 12));  // one short of the terminator
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(nVX::pairMessagePath(*mpSet, 64, "eng", path, sizeof(path)));
}

TEST_F(VXPairTablesTest, TopicLabelsSelectOneOfThreeCells) {
    const struct {
        u32 label;
        bool found;
        nVX::cTexelRect rect;
    } cases[] = {{0, true, {0, 128, 96, 224}}, {1, true, {96, 128, 192, 224}}, {2, true, {192, 128, 288, 224}},
                 {3, false, {}}, {255, false, {}}};
    for (const auto& expected : cases) {
        nVX::cTexelRect rect;
        EXPECT_EQ(nVX::pairTopicLabelRect(expected.label, rect), expected.found) << expected.label;
        EXPECT_EQ(rect.mLeft, expected.rect.mLeft) << expected.label;
        EXPECT_EQ(rect.mTop, expected.rect.mTop) << expected.label;
        EXPECT_EQ(rect.mRight, expected.rect.mRight) << expected.label;
        EXPECT_EQ(rect.mBottom, expected.rect.mBottom) << expected.label;
    }
}
