// The VX set's camera placements by set number, sound numbers and material
// changes, read from tables the table writer fills.
#include "game/table/VXStageTables.h"

#include <gtest/gtest.h>

#include <string>

#include "game/table/TableSetFixture.h"

using nTableWriter::Row;

class VXStageTablesTest : public VXTablesTest {};

TEST_F(VXStageTablesTest, CameraSetNumbersSelectTheirTablesAndNothingAbove25) {
    // Each table's row 5 carries the table's number as its eye x.
    u32 number = 0;
    auto mark = [&](auto*& member, u32 tableNumber) {
        fill(member, {{5, {{"cx", std::to_string(tableNumber)}, {"tz", "-2.5"}}}});
        ++number;
    };
    mark(mpSet->mCAMERA_POSITION_0100, 100);
    mark(mpSet->mCAMERA_POSITION_0101, 101);
    mark(mpSet->mCAMERA_POSITION_0200, 200);
    mark(mpSet->mCAMERA_POSITION_0201, 201);
    mark(mpSet->mCAMERA_POSITION_0202, 202);
    mark(mpSet->mCAMERA_POSITION_0203, 203);
    mark(mpSet->mCAMERA_POSITION_0204, 204);
    mark(mpSet->mCAMERA_POSITION_0205, 205);
    mark(mpSet->mCAMERA_POSITION_0206, 206);
    mark(mpSet->mCAMERA_POSITION_0207, 207);
    mark(mpSet->mCAMERA_POSITION_0208, 208);
    mark(mpSet->mCAMERA_POSITION_0209, 209);
    mark(mpSet->mCAMERA_POSITION_0210, 210);
    mark(mpSet->mCAMERA_POSITION_0211, 211);
    mark(mpSet->mCAMERA_POSITION_0212, 212);
    mark(mpSet->mCAMERA_POSITION_0213, 213);
    mark(mpSet->mCAMERA_POSITION_0214, 214);
    mark(mpSet->mCAMERA_POSITION_1100, 1100);
    mark(mpSet->mCAMERA_POSITION_1101, 1101);
    mark(mpSet->mCAMERA_POSITION_1102, 1102);
    mark(mpSet->mCAMERA_POSITION_1200, 1200);
    mark(mpSet->mCAMERA_POSITION_1201, 1201);
    mark(mpSet->mCAMERA_POSITION_1202, 1202);
    mark(mpSet->mCAMERA_POSITION_1500, 1500);
    mark(mpSet->mCAMERA_POSITION_2100, 2100);
    mark(mpSet->mCAMERA_POSITION_2200, 2200);
    ASSERT_EQ(number, nVX::CAMERA_POSITION_SET_COUNT);

    const u32 tableOfSet[] = {100,  2100, 1100, 1101, 101, 200, 208, 2200, 201, 202, 203, 204,  205,
                              1200, 1202, 1201, 206,  207, 209, 210, 211,  212, 213, 1500, 1102, 214};
    for (u32 set = 0; set < nVX::CAMERA_POSITION_SET_COUNT; ++set) {
        nVX::cCameraPlacement placement;
        ASSERT_TRUE(nVX::readCameraPosition(*mpSet, set, 5, placement)) << set;
        EXPECT_EQ(placement.mEye[0], static_cast<f32>(tableOfSet[set])) << set;
        EXPECT_EQ(placement.mTarget[2], -2.5f) << set;
    }
    nVX::cCameraPlacement untouched;
    EXPECT_FALSE(nVX::readCameraPosition(*mpSet, 26, 5, untouched));
    EXPECT_FALSE(nVX::readCameraPosition(*mpSet, 0, 16, untouched));  // past the 16 rows
    EXPECT_TRUE(nVX::readCameraPosition(*mpSet, 7, 31, untouched));   // _2200 has 32
    EXPECT_FALSE(nVX::readCameraPosition(*mpSet, 7, 32, untouched));
    ::sAppTable::destroy(mpSet->mCAMERA_POSITION_2100);
    EXPECT_FALSE(nVX::readCameraPosition(*mpSet, 1, 5, untouched));
    EXPECT_EQ(untouched.mEye[0], 0.0f);

    // Orbits belong to set number 3 alone.
    fill(mpSet->mCAMERA_PAN_1101, {{15, {{"radius", "300"}, {"vertical", "10"}, {"horizontal", "-45"}}}});
    nVX::cCameraOrbit orbit;
    ASSERT_TRUE(nVX::readCameraOrbit(*mpSet, 3, 15, orbit));
    EXPECT_EQ(orbit.mRadius, 300.0f);
    EXPECT_EQ(orbit.mHorizontal, -45.0f);
    nVX::cCameraOrbit unchanged;
    EXPECT_FALSE(nVX::readCameraOrbit(*mpSet, 4, 15, unchanged));
    EXPECT_FALSE(nVX::readCameraOrbit(*mpSet, 3, 16, unchanged));
    EXPECT_EQ(unchanged.mRadius, 0.0f);
}

TEST_F(VXStageTablesTest, SoundNumbersGiveTheirBankStreamOrVoiceAndRefuseTheRest) {
    fill(mpSet->mSE_COM, {{95, {{"type", "7"}, {"no", "9"}}}});
    fill(mpSet->mSE_SYS, {{0, {{"type", "1"}, {"no", "4"}}}});
    const struct {
        s32 kind;
        s32 number;
        s32 bank;
        s32 request;
    } effects[] = {{2, 95, 7, 9},     {2, 96, 142, 142}, {2, -1, 142, 142}, {0, 0, 1, 4},
                   {10, 0, 142, -1},  {-1, 0, 142, -1},  {3, 0, 142, 142}};  // kind 3: table not loaded
    for (const auto& expected : effects) {
        const nVX::cSeAssignment se = nVX::seAssignment(mpSet, expected.kind, expected.number);
        EXPECT_EQ(se.mBank, expected.bank) << expected.kind << "," << expected.number;
        EXPECT_EQ(se.mRequest, expected.request) << expected.kind << "," << expected.number;
    }
    // Under another set, or none, nothing is looked up.
    sAppTable* qk = static_cast<sAppTable*>(nQK::sAppTable::DTI.newInstance());
    EXPECT_EQ(nVX::seAssignment(qk, 2, 95).mBank, 142);
    EXPECT_EQ(nVX::seAssignment(qk, 2, 95).mRequest, -1);
    EXPECT_EQ(nVX::seAssignment(nullptr, 0, 0).mRequest, -1);
    kxDelete(qk);

    fill(mpSet->mSE_TYPE, {{141, {{"path", "sound\\se\\last"}}}});
    ASSERT_NE(nVX::seBankPath(*mpSet, 141), nullptr);
    EXPECT_STREQ(nVX::seBankPath(*mpSet, 141)->text(), "sound\\se\\last");
    EXPECT_EQ(nVX::seBankPath(*mpSet, 140), nullptr);  // empty path loads nothing
    EXPECT_EQ(nVX::seBankPath(*mpSet, 142), nullptr);

    fill(mpSet->mBGM_ANIME, {{50, {{"type", "4"}, {"no", "3"}}}});
    fill(mpSet->mBGM_COURT, {{0, {{"type", "7"}, {"no", "1"}}}, {1, {{"type", "6"}, {"no", "2"}}}});
    const struct {
        s32 kind;
        s32 number;
        s32 stream;
        s32 request;
    } music[] = {{4, 50, 4, 3}, {4, 51, -1, -1}, {0, 0, -1, -1}, {0, 1, 6, 2}, {5, 0, -1, -1}, {1, 0, -1, -1}};
    for (const auto& expected : music) {
        const nVX::cBgmAssignment bgm = nVX::bgmAssignment(*mpSet, expected.kind, expected.number);
        EXPECT_EQ(bgm.mStream, expected.stream) << expected.kind << "," << expected.number;
        EXPECT_EQ(bgm.mRequest, expected.request) << expected.kind << "," << expected.number;
    }
    EXPECT_STREQ(nVX::bgmStreamPath(4), "sound\\stream\\anime\\vx_anime_jpn");
    EXPECT_EQ(nVX::bgmStreamPath(6), nullptr);
    EXPECT_EQ(nVX::bgmStreamPath(-1), nullptr);

    fill(mpSet->mVOICE, {{383, {{"type", "2"}, {"no", "77"}}}});
    ASSERT_NE(nVX::voiceRow(*mpSet, 383), nullptr);
    EXPECT_EQ(nVX::voiceRow(*mpSet, 383)->no, 77);
    EXPECT_EQ(nVX::voiceRow(*mpSet, 384), nullptr);
    EXPECT_EQ(nVX::voiceRow(*mpSet, -1), nullptr);
}

TEST_F(VXStageTablesTest, MaterialChangesReadTheCharactersTableOrChangeEveryMaterial) {
    fill(mpSet->mMATERIAL204, {{3, {{"id", "2"}, {"no", "5"}}}, {1, {{"id", "1"}, {"no", "-1"}}}});
    fill(mpSet->mMATERIAL315, {{32, {{"id", "-1"}, {"no", "8"}}}});
    const struct {
        s32 character;
        s32 number;
        bool changes;
        s32 group;
        s32 animation;
    } cases[] = {{37, 3, true, 2, 5},  {37, 4, false, 0, 0},  {37, 1, false, 0, 0},  // negative animation
                 {98, 32, true, -1, 8}, {98, 33, false, 0, 0}, {72, 6, true, -1, 6},
                 {70, 0, true, -1, 0},  {75, 0, false, 0, 0},  {4, 0, false, 0, 0},
                 {97, 0, false, 0, 0}};  // its table is not loaded
    for (const auto& expected : cases) {
        nVX::cMaterialChange change;
        EXPECT_EQ(nVX::materialChange(*mpSet, expected.character, expected.number, change), expected.changes)
            << expected.character << "," << expected.number;
        if (!expected.changes) continue;
        EXPECT_EQ(change.mGroup, expected.group) << expected.character;
        EXPECT_EQ(change.mAnimation, expected.animation) << expected.character;
    }
}
