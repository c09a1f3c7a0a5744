// The save slot panel's content from a summary: chapter lines, place
// messages, date forms, the place picture's atlas cell, the panel's sequence
// variants, and the panel's looks through its opening and rest.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/gui/front/SaveLoadElements.h"
#include "game/gui/front/SlotPanelContent.h"

namespace {

cSaveSlotInfo record(u8 set, u8 episode, s32 first = 0, s32 second = 0) {
    cSaveSlotInfo r{};
    r.mTag = nSaveBlock::SUMMARY_TAG;
    r.mSet = set;
    r.mScenarioNo = episode;
    r.mChapterNo = first;
    r.mSceneNo = second;
    return r;
}

cSaveSlotInfo at(cSaveSlotInfo r, u8 place, u8 variant = 0) {
    r.mCallerValue = 1;
    r.mPlaceId = place;
    r.mFlagBits = variant;
    return r;
}

TEST(SlotPanelContent, ChapterLinesComeFromTheSetsTablesAndNumbersOutsideThemGiveNone) {
    struct Case {
        cSaveSlotInfo r;
        s32 header, first, second, frame;
    };
    const Case cases[] = {
        {record(nSlotPanel::SET_VX, 6, 1), 12, 29, 37, 2},
        {record(nSlotPanel::SET_VX, 6, 9), 12, 36, 44, 2},
        {record(nSlotPanel::SET_VX, 6, 10), 12, nSlotPanel::NONE, nSlotPanel::NONE, 2},
        {record(nSlotPanel::SET_VX, 6, 0), 12, nSlotPanel::NONE, nSlotPanel::NONE, 2},
        {record(nSlotPanel::SET_VX, 6, INT_MIN), 12, nSlotPanel::NONE, nSlotPanel::NONE, 2},
        {record(nSlotPanel::SET_VX, 4), 10, 5, 15, 0},
        {record(nSlotPanel::SET_VX, 7), 10, nSlotPanel::NONE, nSlotPanel::NONE, 0},
        {record(nSlotPanel::SET_QK, 5), 11, 4, 10, 1},
        {record(nSlotPanel::SET_QK, 6), 11, nSlotPanel::NONE, nSlotPanel::NONE, 1},
        {record(3, 0), nSlotPanel::NONE, nSlotPanel::NONE, nSlotPanel::NONE, nSlotPanel::NONE},
    };
    for (const Case& c : cases) {
        const nSlotPanel::Lines lines = nSlotPanel::linesOf(c.r);
        SCOPED_TRACE(testing::Message() << "set " << int(c.r.mSet) << " episode " << int(c.r.mScenarioNo) << " first "
                                        << c.r.mChapterNo);
        EXPECT_EQ(lines.header, c.header);
        EXPECT_EQ(lines.first, c.first);
        EXPECT_EQ(lines.second, c.second);
        EXPECT_EQ(lines.iconFrame, c.frame);
    }
}

TEST(SlotPanelContent, PlaceMessagesFollowTheVariantRulesOfEachSet) {
    struct Case {
        cSaveSlotInfo r;
        s32 message;
    };
    const Case cases[] = {
        {at(record(nSlotPanel::SET_VX, 0), 3, 1), 27},
        {at(record(nSlotPanel::SET_VX, 0), 3, 2), 3},
        {at(record(nSlotPanel::SET_VX, 0), 13, 2), 28},
        {at(record(nSlotPanel::SET_VX, 0), 23, 4), 29},
        {at(record(nSlotPanel::SET_VX, 0), 20), 29},
        {at(record(nSlotPanel::SET_VX, 6, 1), 5), nSlotPanel::NONE},
        {at(record(nSlotPanel::SET_QK, 4, 104, 0), 7, 1), 42},
        {at(record(nSlotPanel::SET_QK, 4, 104, 0), 23, 1), 42},
        {at(record(nSlotPanel::SET_QK, 4, 104, 0), 7, 0), 7},
        {at(record(nSlotPanel::SET_QK, 4, 104, 1), 23, 1), 23},
        {at(record(nSlotPanel::SET_QK, 1), 28), 39},
        {record(nSlotPanel::SET_QK, 1), nSlotPanel::NONE},
        {at(record(0, 1), 5), nSlotPanel::NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nSlotPanel::placeMessageOf(c.r), c.message) << "set " << int(c.r.mSet) << " place " << int(c.r.mPlaceId);
}

TEST(SlotPanelContent, TheDateLineTakesTheLanguagesFormAndTheTwelveHourClockInEnglish) {
    cSaveSlotInfo r = record(nSlotPanel::SET_VX, 0);
    r.mYear = 2026, r.mMonth = 3, r.mDay = 5, r.mHour = 0, r.mMinute = 30, r.mSecond = 15;
    EXPECT_EQ(nSlotPanel::dateLine(r, nSlotPanel::DateForm::JAPANESE), "2026/03/05 00:30:15");
    EXPECT_EQ(nSlotPanel::dateLine(r, nSlotPanel::DateForm::ENGLISH), "03/05/2026 12:30:15 AM");
    EXPECT_EQ(nSlotPanel::dateLine(r, nSlotPanel::DateForm::DAY_FIRST), "05/03/2026 00:30:15");
    r.mHour = 13;
    EXPECT_EQ(nSlotPanel::dateLine(r, nSlotPanel::DateForm::ENGLISH), "03/05/2026 01:30:15 PM");

    EXPECT_EQ(nSlotPanel::dateFormOf(true, "english"), nSlotPanel::DateForm::JAPANESE);
    EXPECT_EQ(nSlotPanel::dateFormOf(false, "english"), nSlotPanel::DateForm::ENGLISH);
    EXPECT_EQ(nSlotPanel::dateFormOf(false, "englishx"), nSlotPanel::DateForm::DAY_FIRST) << "the whole name counts";
    EXPECT_EQ(nSlotPanel::dateFormOf(false, "german"), nSlotPanel::DateForm::DAY_FIRST);
    EXPECT_EQ(nSlotPanel::dateFormOf(false, nullptr), nSlotPanel::DateForm::DAY_FIRST);
}

TEST(SlotPanelContent, TextsAreCutTo63Bytes) {
    const std::string heading(50, 'h'), place(50, 'p');
    const std::string line = nSlotPanel::placeLine(heading.c_str(), place.c_str(), true);
    EXPECT_EQ(line.size(), nSlotPanel::TEXT_MAX);
    EXPECT_EQ(line.substr(0, 52), heading + ": ");
    EXPECT_EQ(nSlotPanel::placeLine(heading.c_str(), nullptr, false), heading);
    EXPECT_EQ(nSlotPanel::placeLine(nullptr, nullptr, true), ": ");
}

TEST(SlotPanelContent, ThePicturesCellComesFromTheSetsTableWithItsSceneMoves) {
    struct Case {
        const char* what;
        cSaveSlotInfo r;
        bool hasCell;
        u32 texture;
        s32 x, y;
    };
    const Case cases[] = {
        {"QK 16 in episode 1 moves two cells", at(record(nSlotPanel::SET_QK, 1), 16), true, 12, 528, 396},
        {"QK 16 elsewhere", at(record(nSlotPanel::SET_QK, 2), 16), true, 12, 176, 396},
        {"VX 3 keeps its cell with variant 0", at(record(nSlotPanel::SET_VX, 0), 3, 1), true, 12, 0, 99},
        {"VX 16 in episode 3", at(record(nSlotPanel::SET_VX, 3), 16), true, 12, 528, 396},
        {"VX 13 in episode 3 from chapter 5", at(record(nSlotPanel::SET_VX, 3, 5), 13), true, 12, 704, 297},
        {"VX 13 in episode 3, chapter 4 scene 7", at(record(nSlotPanel::SET_VX, 3, 4, 7), 13), true, 12, 528, 297},
        {"VX 23 in episode 4, 100-104", at(record(nSlotPanel::SET_VX, 4, 104), 23), true, 12, 528, 495},
        {"QK 40 lies in the second atlas", at(record(nSlotPanel::SET_QK, 0), 40), true, 13, 0, 0},
        {"QK 34 of scene 0/10 is the alternative", at(record(nSlotPanel::SET_QK, 0, 0, 10), 34), true, 13, 352, 198},
        {"QK 34 elsewhere", at(record(nSlotPanel::SET_QK, 0, 0, 11), 34), true, 12, 0, 792},
        {"QK 11 in episode 3 up to 202", at(record(nSlotPanel::SET_QK, 3, 202), 11), true, 12, 0, 297},
        {"QK 11 in episode 3 at 203", at(record(nSlotPanel::SET_QK, 3, 203), 11), true, 12, 176, 297},
        {"QK 15 in episode 1, 201 scene 10", at(record(nSlotPanel::SET_QK, 1, 201, 10), 15), true, 12, 176, 693},
        {"QK 29 in episode 2, 3 scene 40", at(record(nSlotPanel::SET_QK, 2, 3, 40), 29), true, 12, 528, 792},
        {"QK 43 in episode 2 below 200", at(record(nSlotPanel::SET_QK, 2, 199), 43), true, 12, 0, 792},
        {"QK 44 second atlas, episode 3 at 202/0", at(record(nSlotPanel::SET_QK, 3, 202, 0), 44), true, 13, 352, 99},
        {"VX place beyond the table", at(record(nSlotPanel::SET_VX, 0), 40), false, 12, 0, 0},
        {"QK place without an entry", at(record(nSlotPanel::SET_QK, 0), 2), false, 12, 0, 0},
    };
    for (const Case& c : cases) {
        const nSlotPanel::Picture picture = nSlotPanel::pictureOf(c.r);
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(picture.known);
        EXPECT_TRUE(picture.visible);
        EXPECT_EQ(picture.hasCell, c.hasCell);
        EXPECT_EQ(picture.texture, c.texture);
        if (c.hasCell) {
            EXPECT_EQ(picture.x, c.x);
            EXPECT_EQ(picture.y, c.y);
        }
    }
    EXPECT_FALSE(nSlotPanel::pictureOf(at(record(0, 0), 3)).known) << "no set: the picture stays as it is";
    EXPECT_FALSE(nSlotPanel::pictureOf(record(nSlotPanel::SET_VX, 0)).visible) << "no place shown";
}

TEST(SlotPanelContent, PanelsPlayTheirOwnVariantsOfTheCommonLooks) {
    struct Case {
        u32 sequence;
        bool dialog, empty;
        u32 played;
    };
    const Case cases[] = {
        {1, true, true, 1000000},       {1, true, false, 1},          {2, true, true, 1000042},
        {2, true, false, 1000040},      {3, true, true, 1000043},     {3, true, false, 1000041},
        {10009, true, true, 1000004},   {10006, true, true, 10006},   {1, false, true, 1000000},
        {2, false, true, 1000001},      {10006, false, true, 1000049}, {1000008, false, true, 1000013},
        {1000056, false, true, 1000056}, {2, false, false, 2},        {10009, false, false, 10009},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nSlotPanel::mapSequence(c.sequence, c.dialog, c.empty), c.played)
            << c.sequence << (c.dialog ? " dialog" : " screen") << (c.empty ? " empty" : " used");
}

// Without a layout the panel keeps its own record of what it plays.
TEST(SlotPanelLooks, AnEmptySlotOpensPlainInTheSaveModeAndRestsUnmarkedInMode1) {
    cSaveLoadSlot panel;
    panel.bindSlot(nullptr, nullptr, 4);
    panel.setData(true, false, 0, true);
    EXPECT_EQ(panel.getSequence(), u32(cSaveLoadBase::SEQ_EMPTY_OPEN_PLAIN));
    EXPECT_EQ(panel.mState, cSaveLoadBase::STATE_OPENING);
    panel.step();
    EXPECT_EQ(panel.mState, cSaveLoadBase::STATE_SHOWN);
    EXPECT_EQ(panel.getSequence(), u32(cSaveLoadBase::SEQ_EMPTY_LOOK_EMPTY)) << "the disabled look, empty";

    panel.setData(true, true, 1, false);
    EXPECT_EQ(panel.getSequence(), u32(cSaveLoadBase::SEQ_EMPTY_LOOK_SELECTED));
    panel.setData(true, false, 1, false);
    EXPECT_EQ(panel.getSequence(), u32(cSaveLoadBase::SEQ_EMPTY_LOOK_NORMAL));

    panel.setData(true, false, 0, false);
    EXPECT_EQ(panel.getSequence(), u32(cSaveLoadBase::SEQ_EMPTY_LOOK_EMPTY)) << "disabled wins over selected";
    panel.setMarked(true);
    EXPECT_EQ(panel.getSequence(), 1000053u);
    panel.setData(false, false, 0, false);
    panel.setMarked(false);
    EXPECT_EQ(panel.getSequence(), 1000051u);
}

TEST(SlotPanelLooks, TheDialogsAutoSavePanelEndsItsOpeningInItsRestLook) {
    cSaveLoadSlot panel;
    panel.bindDialogAuto(nullptr);
    EXPECT_TRUE(panel.isDialogPanel());
    EXPECT_TRUE(panel.isAutoPanel());
    panel.setData(false, false, 2, true);
    EXPECT_EQ(panel.getSequence(), 1000040u) << "the dialog's opening of a used slot";
    panel.step();
    EXPECT_EQ(panel.mState, cSaveLoadBase::STATE_SHOWN);
    EXPECT_EQ(panel.getSequence(), cSaveLoadSlot::SEQ_DIALOG_AUTO_REST);
    panel.close();
    EXPECT_EQ(panel.getSequence(), 1000041u);

    cSaveLoadSlot plain;
    plain.bindDialog(nullptr);
    plain.setData(false, false, 2, true);
    plain.step();
    EXPECT_EQ(plain.getSequence(), u32(cSaveLoadBase::SEQ_NORMAL));
}

TEST(SlotPanelLooks, TheSlotNumberIsWrittenExceptOnTheAutoSavePanel) {
    cSaveLoadSlot panel;
    panel.bindSlot(nullptr, nullptr, 6);
    EXPECT_EQ(panel.getPartText(cSaveLoadSlot::PART_NUMBER), "7");
    panel.setSlot(11);
    EXPECT_EQ(panel.getPartText(cSaveLoadSlot::PART_NUMBER), "12");
    panel.setSlot(20);
    EXPECT_EQ(panel.getPartText(cSaveLoadSlot::PART_NUMBER), "12");
    cSaveLoadSlot automatic;
    automatic.bindSlot(nullptr, nullptr, 20);
    EXPECT_EQ(automatic.getPartText(cSaveLoadSlot::PART_NUMBER), "");
}

}  // namespace
