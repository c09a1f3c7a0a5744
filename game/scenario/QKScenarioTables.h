#pragma once
// The fixed tables of the QK set's scenario manager: the script counts of
// its 17 script-id tables, the chapters of scenarios 0-4 with their
// chapter-select rows, the rows of the system-script table that a scenario
// uses, the player characters and the place-to-move map. Every look-up
// here checks its index; a bad one answers "none".
#include "game/scenario/cChapterRow.h"

namespace nQK::nScenarioTables {

// The eleven scenario tables 00-10, then the background, closed-background,
// character, battle, system and macro scripts.
inline constexpr s32 SCRIPT_TABLE_COUNT = 17;
inline constexpr s32 SCENARIO_TABLE_COUNT = 11;
inline constexpr s32 SYSTEM_SCRIPT_TABLE = 15;
inline constexpr s32 SCRIPT_COUNTS[SCRIPT_TABLE_COUNT] = {80, 130, 201, 191, 255, 80, 101, 80, 80,
                                                          256, 80, 255, 33, 64, 32, 64, 80};
// Every script of the 17 tables (the last global script number is one less).
inline constexpr s32 GLOBAL_SCRIPT_TOTAL = 2062;
inline constexpr u32 SCENARIO_COUNT = 11;
inline constexpr u32 ADD_ON_SCENARIO_A = 8;
inline constexpr u32 ADD_ON_SCENARIO_B = 9;

// Place 61 is "no place"; the move map covers places 0-60 of scenarios 0-15.
inline constexpr u8 PLACE_NONE = 61;
inline constexpr u32 MOVE_MAP_SCENARIOS = 16;
inline constexpr u32 MOVE_MAP_PLACES = 61;
inline constexpr u32 MOVE_ENTRY_COUNT = 12;

// Script count of table t, 0 outside 0-16.
s32 scriptCount(s32 table);
// Chapters of scenario 0-4; 0 for any other scenario.
s32 chapterCount(u32 scenario);
// Row n of scenario s's chapter-select table, or null.
const cChapterRow* chapterRow(u32 scenario, u32 row);
// The system-script row naming scenario s's check message (s + 1 for
// scenarios 0-10, else 0) and its system script (12 + s, else 0).
u32 checkMessageRow(u32 scenario);
u32 systemScriptRow(u32 scenario);
// The character the player plays: player 0 -> 0, 1 -> 4, 2 -> 11, 3 -> 0;
// 0 for any other player.
s32 playerCharacter(s32 player);
// The move entry a place uses in a scenario; -1 for none (also for a
// scenario above 15 or a place above 60).
s32 moveEntryOfPlace(u32 scenario, u32 place);

}  // namespace nQK::nScenarioTables
