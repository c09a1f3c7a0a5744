#pragma once
// The table-driven run of a command family's rows in both sets' dispatch
// tables: each row's command is run with its own words and with words out
// of every range, its wait is stepped frame by frame, and the player's own
// fields outside the command must stay as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace nCommandTest {

inline constexpr u8 kRowQK = 1;
inline constexpr u8 kRowVX = 2;
inline constexpr u8 kRowBoth = kRowQK | kRowVX;
// Rows whose continuation waits on by design (a GUI's answer, a label jump).
inline constexpr u32 kKeepsWaiting = 0xFFFFFFFFu;
inline constexpr const char* kWildWords = "-1 2147483647 -2147483648 99999 -5 0 1 2";

struct FamilyRow {
    u8 sets;
    u32 opcode;
    const char* words;
    // Out-of-range words; null: kWildWords.
    const char* wild;
    // The most frames the wait lasts with the row's words; 0: no wait.
    u32 frames;
};

// Runs the rows of `set` on the fixture's player; `before` runs ahead of
// each command (a window shown, a front reset).
template <class Fixture, class Player, size_t N, class Before>
void runFamilyRows(Fixture& f, u8 set, const FamilyRow (&rows)[N], Before before) {
    for (const FamilyRow& row : rows) {
        // A row of the other set only may be another family's opcode here.
        if ((row.sets & set) == 0) continue;
        EXPECT_NE(Player::getDispatch().handlerOf(row.opcode), nullptr) << row.opcode;
        char code[8];
        std::snprintf(code, sizeof(code), "S%03u", row.opcode);
        for (const char* words : {row.words, row.wild != nullptr ? row.wild : kWildWords}) {
            const std::string name = std::string(code) + " " + words;
            f.player().clear();
            f.player().mFlag[0] = 1;
            f.player().mWork[0] = 0x5A5Au;
            f.player().mSceneJumpNo = 0x1234u;
            f.mpText->setText("<SPD 0>AB");
            before();
            f.run(code, words);
            u32 frames = 0;
            while (f.waits() && frames < 60) {
                f.mSystems.step();
                f.player().runExtendRoutine();
                ++frames;
            }
            if (row.frames != kKeepsWaiting) {
                EXPECT_FALSE(f.waits()) << name;
                if (words == row.words) {
                    EXPECT_LE(frames, row.frames) << name;
                }
            }
            f.player().endExtendRoutine();
            EXPECT_EQ(f.player().mWork[0], 0x5A5Au) << name;
            EXPECT_EQ(f.player().mSceneJumpNo, 0x1234u) << name;
        }
    }
}

}  // namespace nCommandTest
