// The story-presentation readings: event pictures and their demos, text
// pages, demo layout paths, scroll and talk-partner pictures, and the stage
// positions' cameras, bust-ups and mirroring.
#include "game/table/VXStoryTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/table/TableSetFixture.h"

using nTableWriter::Row;

class VXStoryTablesTest : public VXTablesTest {};

TEST_F(VXStoryTablesTest, EventPicturesOpenTheirDemoRowWithinTheTable) {
    fill(mpSet->mDEMO, {{31, {{"resPath", "ui\\demo31"}}}});
    fill(mpSet->mEVENTCUT, {{0, {{"topview", "-1"}}}, {1, {{"topview", "31"}}}, {2, {{"topview", "32"}}}});
    const auto& rows = mpSet->mEVENTCUT->list;
    EXPECT_EQ(nVX::eventcutDemo(*mpSet, rows[0]), nullptr);
    EXPECT_EQ(nVX::eventcutDemo(*mpSet, rows[1]), &mpSet->mDEMO->list[31]);
    EXPECT_EQ(nVX::eventcutDemo(*mpSet, rows[2]), nullptr);

    fill(mpSet->mEVENTCUT_POINT_OUT, {{40, {{"scenarioNo", "1"}, {"correctPointX", "960"}}},
                                      {41, {{"scenarioNo", "1"}, {"correctPointX", "10"}}}});
    ASSERT_NE(nVX::eventcutPointOutRow(*mpSet, {1, 0, 0}), nullptr);
    EXPECT_EQ(nVX::eventcutPointOutRow(*mpSet, {1, 0, 0})->correctPointX, 960.0f);
    EXPECT_EQ(nVX::eventcutPointOutRow(*mpSet, {1, 0, 1}), nullptr);
}

TEST_F(VXStoryTablesTest, TextPagesNameTheirTitleAndMessageFile) {
    fill(mpSet->mTEXTCUT, {{0, {{"title", "-1"}}}, {1, {{"title", "4"}}}});
    EXPECT_EQ(nVX::textcutTitle(mpSet->mTEXTCUT->list[0]), -1);
    EXPECT_EQ(nVX::textcutTitle(mpSet->mTEXTCUT->list[1]), 4);

    char name[32];
    EXPECT_TRUE(nVX::textcutMessageName(4, false, name, sizeof(name)));
    EXPECT_STREQ(name, "msg\\txtcut4_eng");
    EXPECT_TRUE(nVX::textcutMessageName(0, true, name, sizeof(name)));
    EXPECT_STREQ(name, "msg\\txtcut0_jpn");
    EXPECT_FALSE(nVX::textcutMessageName(5, true, name, sizeof(name)));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(nVX::textcutMessageName(1, true, name, 15));  // no room for the terminator
    EXPECT_STREQ(name, "");
}

TEST_F(VXStoryTablesTest, DemoPathsTurnTheirFirstJapaneseTokenAndStayWithin127Characters) {
    const std::string longPath = "ui\\" + std::string(130, 'a') + "_jpn";
    fill(mpSet->mDEMO, {{0, {{"resPath", "ui\\demo_jpn\\x_jpn"}}}, {1, {{"resPath", longPath}}},
                        {2, {{"resPath", "ui\\" + std::string(120, 'b') + "_jpn"}}}});
    char path[nVX::DEMO_PATH_SIZE + 8];
    std::memset(path, '#', sizeof(path));
    ASSERT_TRUE(nVX::demoLayoutPath(*mpSet, 0, false, path, sizeof(path)));
    EXPECT_STREQ(path, "ui\\demo_eng\\x_jpn");
    ASSERT_TRUE(nVX::demoLayoutPath(*mpSet, 0, true, path, sizeof(path)));
    EXPECT_STREQ(path, "ui\\demo_jpn\\x_jpn");
    // The token past the 127 characters is cut off, not turned.
    ASSERT_TRUE(nVX::demoLayoutPath(*mpSet, 1, false, path, sizeof(path)));
    EXPECT_EQ(std::strlen(path), 127u);
    EXPECT_EQ(std::string(path), longPath.substr(0, 127));
    EXPECT_EQ(path[nVX::DEMO_PATH_SIZE], '#');
    ASSERT_TRUE(nVX::demoLayoutPath(*mpSet, 2, false, path, sizeof(path)));
    EXPECT_EQ(std::string(path), "ui\\" + std::string(120, 'b') + "_eng");

    EXPECT_FALSE(nVX::demoLayoutPath(*mpSet, 32, false, path, sizeof(path)));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(nVX::demoLayoutPath(*mpSet, 0, false, path, nVX::DEMO_PATH_SIZE - 1));

    fill(mpSet->mSCROLL, {{15, {{"path", "tex\\scroll15"}}}});
    EXPECT_STREQ(nVX::scrollPath(*mpSet, 15)->text(), "tex\\scroll15");
    EXPECT_EQ(nVX::scrollPath(*mpSet, 16), nullptr);
}

TEST_F(VXStoryTablesTest, TalkPicturesAre1To31AndTheSpeakerScanSkipsEmptyPictures) {
    fill(mpSet->mTALK_CHAR_LEFT, {{0, {{"charID", "7"}, {"texPath", "tex\\l0"}}},
                                  {2, {{"charID", "7"}}},  // no picture
                                  {5, {{"charID", "7"}, {"texPath", "tex\\l5"}}},
                                  {31, {{"charID", "9"}, {"texPath", "tex\\l31"}}}});
    const auto* left = mpSet->mTALK_CHAR_LEFT;
    EXPECT_EQ(nVX::talkPicture(left, 0), nullptr);
    EXPECT_EQ(nVX::talkPicture(left, 32), nullptr);
    EXPECT_EQ(nVX::talkPicture(left, 1), &left->list[1]);
    EXPECT_EQ(nVX::talkPicture(left, 31), &left->list[31]);
    EXPECT_EQ(nVX::findSpeakerPicture(left, 7), 5);
    EXPECT_EQ(nVX::findSpeakerPicture(left, 9), 31);
    EXPECT_EQ(nVX::findSpeakerPicture(left, 8), -1);
    EXPECT_EQ(nVX::findSpeakerPicture(mpSet->mTALK_CHAR_RIGHT, 0), -1);  // not loaded
}

TEST_F(VXStoryTablesTest, PositionsGiveCamerasBustUpsAndMirroringAtPlaces1And7) {
    fill(mpSet->mPOSITION, {{0, {{"camera", "5"}}}, {3, {{"camera", "8"}, {"bustup", "1"}}},
                            {4, {{"camera", "8"}, {"bustup", "0"}}}, {63, {{"camera", "8"}}}});
    EXPECT_EQ(nVX::positionCamera(*mpSet, 3), 8);
    EXPECT_EQ(nVX::positionCamera(*mpSet, 64), -1);
    EXPECT_EQ(nVX::findPositionOfCamera(*mpSet, 8), 3);
    EXPECT_EQ(nVX::findPositionOfCamera(*mpSet, 99), -1);

    const struct {
        u32 place;
        u32 position;
        bool bustUp;
        bool mirrored;
    } cases[] = {{7, 3, true, true}, {1, 3, true, true},  {2, 3, false, false}, {7, 4, false, false},
                 {7, 1, false, true}, {7, 9, false, false}, {1, 64, false, false}, {0, 3, false, false}};
    for (const auto& expected : cases) {
        const nVX::cStagePlacement placement = nVX::stagePlacement(*mpSet, expected.place, expected.position);
        EXPECT_EQ(placement.mBustUp, expected.bustUp) << expected.place << "," << expected.position;
        EXPECT_EQ(placement.mMirrored, expected.mirrored) << expected.place << "," << expected.position;
    }
}
