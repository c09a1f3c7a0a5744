// The rows of the investigation, cut and tutorial families in both sets'
// dispatch tables, each run with its own words and with words out of every
// range: a wait ends within its frames (or holds where the command waits
// for the player or a panel), and the player's other fields stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cstdio>
#include <iterator>
#include <string>

#include "game/script/commands/InvestigationTestSupport.h"

namespace {

using nInvestigationTest::QKGuiTest;
using nInvestigationTest::VXGuiTest;

constexpr u8 kQK = 1;
constexpr u8 kVX = 2;
constexpr u8 kBoth = kQK | kVX;
constexpr const char* kOutOfRange = "-1 2147483647 -2147483648 99999 -5 200 128 2";
constexpr u32 kHolds = 1000;
// A thumbnail's sequence of the sample layout, with the frame its wait ends in.
constexpr u32 kThumbnailWait = nSampleData::kCourtRecordSequenceFrames + 2;

struct FamilyRow {
    u8 sets;
    u32 opcode;
    const char* words;
    // Frames until the wait ends with the row's words; 0 no wait; kHolds a
    // wait on the player or a panel that these frames do not end.
    u32 frames;
    // The command may request a label.
    bool jumps = false;
};

constexpr FamilyRow kRows[] = {
    // Court record and investigation.
    {kBoth, 56, "1 1 1", 0},   {kBoth, 56, "1 0 1", 8},   {kBoth, 100, "0 4", 0},   {kBoth, 101, "0 4", 0},
    {kBoth, 102, "", 0},       {kBoth, 106, "0 4 5", 0},  {kBoth, 311, "3", 0},     {kBoth, 312, "0 2", 0},
    {kBoth, 313, "0 1 2 3 0 1", 0}, {kBoth, 326, "0 1 0 1", 0}, {kQK, 336, "0 1 2 3 0 1 0 1", 0},
    {kQK, 337, "0 1 2 3 0 1 0 1", 0}, {kBoth, 318, "0 1 1", 0}, {kQK, 350, "0 1 1 0 1 0", 0},
    {kBoth, 314, "0 1 2", 1, true}, {kBoth, 116, "0 0 1 1", 0}, {kBoth, 315, "0 1 0 0", 0}, {kBoth, 316, "", 1},
    {kBoth, 317, "", 0},       {kBoth, 321, "0 1", 0},    {kBoth, 219, "2", 0},     {kBoth, 290, "", 1},
    {kBoth, 322, "0 1", 0},    {kBoth, 325, "4", 0, true}, {kBoth, 323, "1", 0},    {kBoth, 289, "1", 0},
    {kBoth, 328, "1", 0},      {kBoth, 306, "3 1", 0},    {kBoth, 307, "0 1 0", kHolds}, {kBoth, 308, "", 0},
    {kBoth, 309, "", 0},       {kBoth, 292, "2", 0},      {kBoth, 276, "", 1},      {kBoth, 277, "", 1},
    {kBoth, 291, "", 0},       {kBoth, 218, "1 0 0 0", 1}, {kBoth, 273, "1 1", 0},  {kBoth, 274, "", 1},
    {kBoth, 275, "1", 0},      {kBoth, 327, "0 77 3", 0, true}, {kBoth, 293, "1 2 0 3 0", kHolds},
    {kBoth, 278, "0 1 2 3", 0}, {kQK, 257, "1 1", 0},     {kQK, 265, "1 1", 0},     {kQK, 266, "", 0},
    {kQK, 267, "1 1 1", 0},    {kBoth, 780, "1 -1 3", 0, true}, {kBoth, 781, "", 2}, {kBoth, 782, "1", 0},
    {kBoth, 783, "1 1 0 0", 0}, {kBoth, 784, "", 2},      {kBoth, 785, "1", 0},     {kBoth, 786, "1", 0},
    {kBoth, 787, "1", 0},      {kBoth, 788, "1 1", 0},    {kBoth, 650, "7", 1},     {kBoth, 650, "1", kHolds},
    // Cuts and pictures.
    {kBoth, 60, "0 1 0 0", kThumbnailWait}, {kBoth, 62, "0 1 1 1", 0}, {kBoth, 61, "0", kThumbnailWait},      {kBoth, 63, "0", 1},
    {kBoth, 64, "0 1 0 2", 2}, {kBoth, 300, "1 2", 0},    {kBoth, 444, "1 0 2", 0}, {kBoth, 301, "0", 0},
    {kBoth, 454, "0 1", 0},    {kBoth, 304, "1 0", 0},    {kBoth, 305, "", 1},      {kBoth, 441, "", 0},
    {kBoth, 440, "1 1 5 0 0", 0},       {kBoth, 302, "3", 0},      {kBoth, 303, "", 0},      {kBoth, 445, "1 0", 1},
    {kBoth, 489, "1", 1},      {kBoth, 513, "1", 1},      {kBoth, 446, "", 1},      {kBoth, 174, "3 0", 0},
    {kQK, 253, "3 0 1 1", 0},  {kBoth, 296, "3 0 0 0", 0}, {kBoth, 175, "0", 0},    {kQK, 254, "0", 0},
    {kBoth, 299, "1", 0},      {kBoth, 177, "", 0},       {kQK, 256, "", 0},        {kBoth, 294, "", 0},
    {kBoth, 176, "2 0 0", 0},  {kQK, 255, "1 1 0 0", 0}, {kBoth, 297, "", 0},      {kBoth, 298, "0 1 0", 0},
    {kBoth, 471, "", 2},       {kBoth, 472, "1", 0},      {kBoth, 473, "", 0},      {kBoth, 474, "", 0},
    {kBoth, 475, "", 0},       {kBoth, 524, "1", 0},      {kBoth, 525, "", 2},      {kBoth, 526, "1 1", 0},
    {kBoth, 527, "", 0},       {kBoth, 528, "", 0},       {kBoth, 523, "", 0},      {kBoth, 447, "", 0},
    {kQK, 617, "1", 0},        {kQK, 354, "", 0},
    // Tutorials, credits and the rest.
    {kBoth, 687, "", 0},         {kVX, 686, "", 0},         {kBoth, 698, "", 0},      {kQK, 712, "", 0},
    {kQK, 501, "", 0},         {kQK, 502, "", 0},         {kQK, 503, "", 0},        {kQK, 504, "", 1},
    {kBoth, 660, "", 0},       {kBoth, 662, "1", 0},      {kBoth, 663, "", 2},      {kBoth, 661, "", 0},
    {kBoth, 665, "", 0},       {kBoth, 667, "", 0},       {kBoth, 668, "", 0},
    // Each set's second part holds its wait through the whole scroll.
    {kBoth, 669, "", kHolds},  {kBoth, 666, "", 0},       {kBoth, 670, "2", 1},      {kBoth, 674, "", 0},      {kBoth, 675, "", 0},
    {kBoth, 676, "", 1},       {kBoth, 637, "1 2", 0},    {kBoth, 638, "", 0},      {kBoth, 639, "0 3", 3},
    {kBoth, 640, "", 1},       {kBoth, 78, "2 1", 0},     {kBoth, 80, "", 0},       {kQK, 217, "0 1 2", 0},
    {kQK, 250, "", 0},         {kQK, 251, "6 1", kHolds}, {kQK, 252, "", 0},        {kQK, 272, "", 0},
};

template <class Fixture, class Player>
void runFamilyRows(Fixture& f, u8 set) {
    for (const FamilyRow& row : kRows) {
        const bool listed = (row.sets & set) != 0;
        const auto& dispatch = Player::getDispatch();
        const bool present = dispatch.handlerOf(row.opcode) != nullptr;
        if (listed) {
            EXPECT_TRUE(present) << row.opcode;
        }
        // An opcode may have a row of its own in each set.
        const bool listedElsewhere = std::any_of(std::begin(kRows), std::end(kRows), [&](const FamilyRow& other) {
            return &other != &row && other.opcode == row.opcode && (other.sets & set) != 0;
        });
        if (!listed && listedElsewhere) continue;
        if (!listed) {
            // An opcode may have a row of its own per set.
            const bool ownRow = std::any_of(std::begin(kRows), std::end(kRows), [&](const FamilyRow& other) {
                return other.opcode == row.opcode && (other.sets & set) != 0;
            });
            // The QK set's table lists its no-op icon opcodes as doing nothing.
            EXPECT_TRUE(ownRow || !present || (set == kQK && row.opcode == 686))
                << row.opcode << ": does nothing in this set";
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof(code), "S%03u", row.opcode);
        for (const char* words : {row.words, kOutOfRange}) {
            const std::string name = std::string(code) + " " + words;
            f.player().clear();
            f.player().mFlag[0] = 1;
            f.player().mWork[0] = 0x5A5Au;
            f.player().mReqLabelNo = 0;
            f.mpText->setText("<SPD 0>AB");
            const bool waits = f.run(code, words);
            const u32 frames = f.settle(60);
            const bool holds = words == row.words ? row.frames == kHolds : f.waits();
            EXPECT_EQ(f.waits(), holds) << name;
            if (words == row.words && row.frames != kHolds) {
                EXPECT_EQ(waits, row.frames != 0) << name;
                EXPECT_LE(frames, row.frames) << name;
            }
            EXPECT_EQ(f.player().mWork[0], 0x5A5Au) << name;
            if (!row.jumps) {
                EXPECT_EQ(f.player().mReqLabelNo, 0u) << name;
            }
        }
    }
    f.player().clear();
}

TEST_F(QKGuiTest, TheRowsOfTheInvestigationCutAndTutorialFamilies) {
    runFamilyRows<QKGuiTest, nQK::uScriptPlayer>(*this, kQK);
}
TEST_F(VXGuiTest, TheRowsOfTheInvestigationCutAndTutorialFamilies) {
    runFamilyRows<VXGuiTest, nVX::uScriptPlayer>(*this, kVX);
}

}  // namespace
