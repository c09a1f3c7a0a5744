// The rows of the camera, screen-effect, character, fade and stand-pose,
// scales-demo, stage, staged transition and pair-reasoning families in both
// sets' dispatch tables, and each row run twice, with its own words and with
// words out of every range: a command that waits ends within its frames (or keeps
// waiting where the family says so), and nothing of the player outside the
// command's own fields changes.
#include <gtest/gtest.h>

#include <string>

#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/screen/sAppFade.h"
#include "game/script/commands/CommandTestSupport.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

constexpr u8 kQK = 1;
constexpr u8 kVX = 2;
constexpr const char* kOutOfRange = "-1 2147483647 -2147483648 99999 -5 0 1 2";

struct FamilyRow {
    u8 sets;
    u32 opcode;
    const char* words;
    // Frames until the wait ends with the row's words; 0: no wait.
    u32 frames;
};

constexpr FamilyRow kRows[] = {
    // Camera moves and switches: none waits.
    {kQK, 461, "0 0", 0},
    {kQK | kVX, 462, "1 2 3 4 1", 0},
    {kQK, 463, "1 2 3 4 2", 0},
    {kQK | kVX, 464, "1 2 3 4 3", 0},
    {kQK, 465, "1 2 3 0 0", 0},
    {kQK | kVX, 466, "30 4 0", 0},
    {kQK | kVX, 485, "12 4 0", 0},
    {kQK, 204, "12 4 0", 0},
    {kQK | kVX, 483, "15 4 0", 0},
    {kQK | kVX, 467, "300 10 45 4 3", 0},
    {kQK | kVX, 555, "300 10 45 4 3", 0},
    {kQK | kVX, 557, "3 1 4 0", 0},
    {kQK | kVX, 556, "0.5 4 0", 0},
    {kQK | kVX, 549, "20 1 4 0", 0},
    {kQK | kVX, 572, "0", 0},
    {kQK | kVX, 129, "0 1 0", 0},
    {kQK | kVX, 126, "0 1 0", 0},
    {kQK, 641, "1 0 14 3", 0},
    {kQK | kVX, 130, "1 0", 0},
    {kQK | kVX, 124, "1 0", 0},
    {kQK | kVX, 122, "0", 0},
    {kQK | kVX, 115, "0 3", 0},
    {kQK | kVX, 134, "1", 0},
    {kQK, 235, "", 0},
    // Camera waits: nothing plays and no scene is there.
    {kQK | kVX, 131, "", 1},
    {kQK | kVX, 573, "", 1},
    {kQK | kVX, 77, "2 1 0", 1},
    {kQK, 234, "", 1},
    // Screen effects.
    {kQK | kVX, 43, "", 0},
    {kQK, 238, "", 0},
    {kQK | kVX, 45, "", 0},
    {kQK | kVX, 341, "", 0},
    {kQK, 357, "", 0},
    {kQK, 114, "3", 0},
    {kQK | kVX, 65, "1 2", 0},
    {kQK | kVX, 74, "2 2", 0},
    {kQK | kVX, 72, "5 2", 0},
    {kQK | kVX, 270, "10 20 1", 3},
    {kQK, 415, "", 0},
    {kQK, 416, "", 0},
    {kQK, 417, "", 0},
    {kQK, 418, "", 0},
    {kQK | kVX, 552, "1 0 0 0 0 0 0", 22},
    {kQK | kVX, 552, "0 1 2 3 4 1 0", 34},
    // Characters: without a stage nothing loads, and the waits end at
    // their first check. Loads, appearing and leaving.
    {kQK | kVX, 152, "1", 0},
    {kQK | kVX, 151, "1 2 0 0 0 0 0 0", 0},
    {kQK | kVX, 153, "1", 0},
    {kQK | kVX, 161, "", 0},
    {kQK | kVX, 140, "1 0 3 0", 0},
    {kQK | kVX, 148, "1 0 3 0", 0},
    {kQK | kVX, 142, "1 0 1 3 0", 0},
    {kQK | kVX, 162, "1 3 0", 0},
    {kQK | kVX, 166, "1 0 3 0 0 0 10 0", 0},
    {kQK | kVX, 167, "1 0 3 0 0 0 10 0", 0},
    {kQK | kVX, 168, "1 0 0 0 10 0", 0},
    {kQK | kVX, 135, "3 1 0 0", 1},
    {kQK, 150, "1 2 0 0", 0},
    {kQK | kVX, 141, "1 0", 0},
    {kQK | kVX, 157, "1 1 3", 0},
    {kQK | kVX, 170, "1 50", 0},
    {kQK | kVX, 138, "1", 1},
    // Actions and motion effects.
    {kQK | kVX, 145, "1 2", 0},
    {kQK | kVX, 147, "1 2", 0},
    {kQK, 146, "1 2", 0},
    {kQK | kVX, 136, "1 2 10", 0},
    {kQK | kVX, 164, "1 2 1 0 7 1 3 1", 0},
    {kQK, 163, "1 2 1 0 7 1 3 1", 0},
    {kQK | kVX, 165, "1 2 1 0 7 1 3 1", 0},
    {kQK | kVX, 125, "1 3 21", 0},
    {kQK, 117, "1 6", 0},
    {kQK | kVX, 160, "1", 0},
    {kQK | kVX, 139, "1", 1},
    {kQK | kVX, 144, "1", 1},
    {kQK, 118, "1 0.5", 0},
    {kQK, 264, "1 0.5", 0},
    // Placement, scripted moves and turns.
    {kQK | kVX, 154, "1 3", 0},
    {kQK | kVX, 155, "1 1 3", 0},
    {kQK | kVX, 482, "1 7 8 9 30", 0},
    {kQK | kVX, 490, "1 10 0 0 4 0", 0},
    {kQK, 486, "1 10 0 0 4 0", 0},
    {kQK | kVX, 492, "1 90 4 0", 0},
    {kQK, 487, "1 30 4 0", 0},
    {kQK, 488, "1 2 4 0", 0},
    {kQK, 494, "1 2 4 0", 0},
    {kQK | kVX, 550, "1 1 4 0", 0},
    {kQK | kVX, 491, "1 4 4 0", 0},
    {kQK | kVX, 173, "1 4 4 0", 0},
    {kQK | kVX, 171, "1 4 1 5 2", 0},
    {kQK | kVX, 172, "1 30 5 12 0 10", 0},
    {kQK | kVX, 178, "40 8", 0},
    {kQK | kVX, 179, "20 1", 0},
    {kQK | kVX, 180, "", 0},
    // Appearance, talking and looks.
    {kQK | kVX, 149, "1 2 3", 0},
    {kQK | kVX, 169, "1 2", 0},
    {kQK, 49, "", 0},
    {kQK | kVX, 156, "1 2 10", 0},
    {kQK, 618, "1 1", 0},
    {kQK, 619, "1 0", 0},
    {kQK, 414, "1 1", 0},
    {kQK, 233, "1 1", 0},
    {kQK | kVX, 127, "1 0 0 0", 0},
    {kQK | kVX, 128, "1", 0},
    // Fades, the stand pose and the opening demo.
    {kQK | kVX, 70, "1 0 0", 0},
    {kQK | kVX, 71, "", 1},
    {kQK | kVX, 66, "", 1},
    {kQK | kVX, 75, "", 1},
    {kQK | kVX, 630, "0 5", 0},
    {kQK | kVX, 631, "0", 0},
    {kQK | kVX, 632, "", 1},
    {kQK | kVX, 208, "1 1 1", 0},
    {kQK | kVX, 213, "0 1 1", 0},
    {kQK | kVX, 229, "", 2},
    {kQK | kVX, 227, "3", 0},
    // Scales demo: without a scene on a court place none acts or waits.
    {kQK | kVX, 593, "1", 0},
    {kQK | kVX, 596, "", 0},
    {kQK | kVX, 599, "1", 0},
    {kQK | kVX, 594, "0", 0},
    {kQK | kVX, 597, "0 1", 0},
    {kQK | kVX, 620, "0", 0},
    {kQK | kVX, 627, "0", 0},
    {kQK | kVX, 622, "0", 0},
    {kQK | kVX, 623, "0", 0},
    {kQK | kVX, 595, "", 0},
    {kQK | kVX, 598, "0", 0},
    {kQK | kVX, 621, "", 0},
    {kQK | kVX, 624, "", 0},
    // Stage and layout: without a scene nothing changes; the waits that
    // only wait end at their first check.
    {kQK | kVX, 123, "2", 0},
    {kQK | kVX, 120, "2", 0},
    {kQK, 401, "0 2", 0},
    {kQK | kVX, 520, "0", 0},
    {kQK | kVX, 522, "", 0},
    {kQK | kVX, 143, "", 0},
    {kQK, 187, "", 0},
    {kQK, 188, "", 0},
    {kQK, 193, "", 0},
    {kQK | kVX, 228, "", 1},
    {kQK | kVX, 73, "", 1},
    {kQK | kVX, 209, "2 1 3", 0},
    {kQK | kVX, 210, "3 0 0", 0},
    {kQK, 268, "3 0", 0},
    {kQK, 259, "0", 0},
    {kQK | kVX, 230, "0", 0},
    {kQK | kVX, 211, "", 1},
    {kQK, 232, "2 1 3", 2},
    {kQK | kVX, 271, "", 0},
    {kQK | kVX, 121, "0 1 0 0", 0},
    {kQK | kVX, 119, "0 1", 1},
    {kQK | kVX, 319, "0 1 0 0", 0},
    {kQK | kVX, 320, "0 1", 1},
    {kQK | kVX, 329, "0 1 0", 0},
    {kQK, 410, "1 2", 0},
    {kQK, 411, "1 2", 0},
    {kQK, 412, "", 0},
    {kQK, 413, "", 0},
    // Pair reasoning without a controller: nothing, and the waits end.
    {kQK | kVX, 509, "1", 0},
    {kQK | kVX, 613, "2 6", 0},
    {kQK | kVX, 511, "", 0},
    {kQK | kVX, 518, "", 0},
    {kQK | kVX, 510, "4 10 11", 0},
    {kQK | kVX, 574, "0 3", 0},
    {kQK | kVX, 578, "0 3 1", 0},
    {kQK | kVX, 585, "1 6", 0},
    {kQK | kVX, 587, "0 1 2", 0},
    {kQK | kVX, 570, "", 0},
    {kQK | kVX, 588, "0 2 7", 0},
    {kQK | kVX, 600, "0 2 7 0 50 1", 0},
    {kQK | kVX, 589, "0 2 40", 0},
    {kQK | kVX, 591, "", 0},
    {kQK | kVX, 592, "", 0},
    {kQK | kVX, 586, "", 0},
    {kQK | kVX, 612, "", 1},
    {kQK | kVX, 590, "", 0},
    {kQK | kVX, 579, "0 6 30 0", 1},
    {kQK | kVX, 608, "0", 0},
    {kQK | kVX, 580, "0 0 100 120 1", 8},
    {kQK | kVX, 581, "0", 2},
    {kQK | kVX, 582, "", 1},
    {kQK | kVX, 553, "1 1 9 0 0 0 2", 1},
    {kQK | kVX, 551, "18 0", 20},
    // Last, as it makes the controller the rows above go without.
    {kQK | kVX, 508, "3", 0},
};

template <class Fixture, class Player>
void runFamilyRows(Fixture& f, u8 set) {
    f.mSystems.mpFade->createBokehFader();
    for (const FamilyRow& row : kRows) {
        const bool listed = (row.sets & set) != 0;
        EXPECT_EQ(Player::getDispatch().handlerOf(row.opcode) != nullptr, listed) << row.opcode;
        if (!listed) continue;
        char code[8];
        std::snprintf(code, sizeof(code), "S%03u", row.opcode);
        for (const char* words : {row.words, kOutOfRange}) {
            const std::string name = std::string(code) + " " + words;
            f.player().clear();
            f.player().mFlag[0] = 1;
            f.player().mWork[0] = 0x5A5Au;
            f.player().mReqLabelNo = 0;
            f.mpText->setText("<SPD 0>AB");
            // Each row on a camera at rest with an empty log: an earlier
            // row's move of 99999 frames would hold a rewind that long.
            f.mpStage->clearCommandStack();
            f.mpStage->stopMoves(true);
            f.mpStage->stopMoves(true);
            const bool waits = f.run(code, words);
            u32 frames = 0;
            while (f.waits() && frames < 60) {
                f.mpStage->move();
                f.player().runExtendRoutine();
                f.mSystems.step();
                ++frames;
            }
            EXPECT_FALSE(f.waits()) << name;
            if (words == row.words) {
                EXPECT_EQ(waits, row.frames != 0) << name;
                if (row.frames != 0) {
                    EXPECT_LE(frames, row.frames) << name;
                }
            }
            EXPECT_EQ(f.player().mWork[0], 0x5A5Au) << name;
            EXPECT_EQ(f.player().mReqLabelNo, 0u) << name;
        }
    }
    if (uPairReasoningCtrl* ctrl = uPairReasoningCtrl::getInstance()) ctrl->requestDelete();
    f.mSystems.step(2);
}

TEST_F(QKCommandTest, TheFamilyRowsAndTheirOutOfRangeWords) { runFamilyRows<QKCommandTest, nQK::uScriptPlayer>(*this, kQK); }
TEST_F(VXCommandTest, TheFamilyRowsAndTheirOutOfRangeWords) { runFamilyRows<VXCommandTest, nVX::uScriptPlayer>(*this, kVX); }

}  // namespace
