#include "game/scenario/QKScenarioTables.h"

namespace nQK::nScenarioTables {
namespace {

using Row = cChapterRow;

constexpr s32 CHAPTER_COUNTS[] = {10, 20, 23, 16, 13};
constexpr u32 CHAPTER_SCENARIOS = sizeof(CHAPTER_COUNTS) / sizeof(CHAPTER_COUNTS[0]);

constexpr Row CHAPTERS_0[] = {{0, 11, 0, 0, 0}, {1, 11, 0, 1, 0}, {2, 11, 0, 2, 0}, {3, 11, 0, 3, 0},
                              {4, 11, 0, 4, 0}, {5, 11, 0, 5, 0}, {6, 12, 0, 6, 0}, {7, 12, 0, 7, 0},
                              {8, 12, 0, 8, 10}, {9, 12, 0, 9, 0}};
constexpr Row CHAPTERS_1[] = {{0, 17, 1, 0, 0},    {1, 18, 1, 1, 0},    {2, 18, 1, 2, 0},    {3, 18, 1, 2, 20},
                              {4, 18, 1, 3, 0},    {5, 18, 1, 4, 0},    {6, 11, 1, 100, 0},  {7, 11, 1, 101, 0},
                              {8, 11, 1, 102, 0},  {9, 11, 1, 103, 0},  {10, 11, 1, 104, 0}, {11, 19, 1, 200, 0},
                              {12, 19, 1, 201, 0}, {13, 12, 1, 300, 0}, {14, 12, 1, 301, 0}, {15, 12, 1, 302, 0},
                              {16, 12, 1, 303, 0}, {17, 13, 1, 304, 0}, {18, 13, 1, 305, 0}, {19, 20, 1, 307, 0}};
constexpr Row CHAPTERS_2[] = {{0, 17, 2, 0, 0},    {1, 17, 2, 1, 0},    {2, 17, 2, 2, 0},    {3, 17, 2, 3, 0},
                              {4, 17, 2, 3, 40},   {5, 11, 2, 100, 0},  {6, 11, 2, 101, 0},  {7, 11, 2, 102, 0},
                              {8, 11, 2, 103, 0},  {9, 12, 2, 104, 0},  {10, 12, 2, 105, 0}, {11, 12, 2, 107, 0},
                              {12, 18, 2, 200, 0}, {13, 18, 2, 200, 20}, {14, 18, 2, 202, 0}, {15, 18, 2, 202, 50},
                              {16, 13, 2, 300, 0}, {17, 13, 2, 301, 0}, {18, 13, 2, 303, 0}, {19, 14, 2, 305, 0},
                              {20, 14, 2, 306, 0}, {21, 14, 2, 307, 0}, {22, 14, 2, 308, 0}};
constexpr Row CHAPTERS_3[] = {{0, 17, 3, 0, 0},    {1, 17, 3, 0, 30},   {2, 17, 3, 2, 0},    {3, 17, 3, 3, 0},
                              {4, 17, 3, 4, 0},    {5, 11, 3, 100, 0},  {6, 11, 3, 101, 0},  {7, 11, 3, 102, 0},
                              {8, 11, 3, 103, 0},  {9, 11, 3, 104, 0},  {10, 12, 3, 105, 0}, {11, 12, 3, 106, 0},
                              {12, 12, 3, 107, 0}, {13, 18, 3, 200, 0}, {14, 18, 3, 202, 0}, {15, 18, 3, 203, 0}};
constexpr Row CHAPTERS_4[] = {{0, 11, 4, 100, 0},  {1, 11, 4, 101, 0},  {2, 11, 4, 102, 0},  {3, 17, 4, 104, 0},
                              {4, 17, 4, 200, 0},  {5, 12, 4, 301, 0},  {6, 12, 4, 302, 0},  {7, 12, 4, 303, 20},
                              {8, 13, 4, 400, 0},  {9, 13, 4, 401, 0},  {10, 13, 4, 402, 0}, {11, 13, 4, 403, 0},
                              {12, 22, 4, 500, 0}};
constexpr const Row* CHAPTER_ROWS[CHAPTER_SCENARIOS] = {CHAPTERS_0, CHAPTERS_1, CHAPTERS_2, CHAPTERS_3, CHAPTERS_4};
static_assert(sizeof(CHAPTERS_0) / sizeof(Row) == 10 && sizeof(CHAPTERS_1) / sizeof(Row) == 20 &&
              sizeof(CHAPTERS_2) / sizeof(Row) == 23 && sizeof(CHAPTERS_3) / sizeof(Row) == 16 &&
              sizeof(CHAPTERS_4) / sizeof(Row) == 13);

constexpr s32 PLAYER_CHARACTERS[] = {0, 4, 11, 0};

struct PlaceMove {
    u8 place;
    s8 entry;
};
struct ScenarioMoves {
    u32 scenario;
    PlaceMove moves[10];
    u32 count;
};
// Scenarios 0 and 5-15 use no move entry in places 0-44. Places 45-60 use
// none either: each scenario's move places lie below 45.
constexpr ScenarioMoves SCENARIO_MOVES[] = {
    {1, {{8, 6}, {9, 4}, {11, 1}, {13, 5}, {14, 3}, {15, 2}, {16, 0}}, 7},
    {2, {{5, 2}, {8, 3}, {11, 1}, {16, 0}, {29, 6}, {35, 5}, {36, 7}, {39, 4}, {40, 8}, {41, 9}}, 10},
    {3, {{5, 2}, {8, 5}, {11, 1}, {16, 0}, {25, 7}, {32, 3}, {33, 4}, {37, 9}, {39, 8}, {44, 6}}, 10},
    {4, {{38, 0}, {42, 1}}, 2},
};

}  // namespace

s32 scriptCount(s32 table) { return table >= 0 && table < SCRIPT_TABLE_COUNT ? SCRIPT_COUNTS[table] : 0; }

s32 chapterCount(u32 scenario) { return scenario < CHAPTER_SCENARIOS ? CHAPTER_COUNTS[scenario] : 0; }

const cChapterRow* chapterRow(u32 scenario, u32 row) {
    if (row >= static_cast<u32>(chapterCount(scenario))) return nullptr;
    return &CHAPTER_ROWS[scenario][row];
}

u32 checkMessageRow(u32 scenario) { return scenario < SCENARIO_COUNT ? scenario + 1 : 0; }

u32 systemScriptRow(u32 scenario) { return scenario < SCENARIO_COUNT ? 12 + scenario : 0; }

s32 playerCharacter(s32 player) { return player >= 0 && player < 4 ? PLAYER_CHARACTERS[player] : 0; }

s32 moveEntryOfPlace(u32 scenario, u32 place) {
    if (scenario >= MOVE_MAP_SCENARIOS || place >= MOVE_MAP_PLACES) return -1;
    for (const ScenarioMoves& moves : SCENARIO_MOVES) {
        if (moves.scenario != scenario) continue;
        for (u32 i = 0; i < moves.count; ++i) {
            if (moves.moves[i].place == place) return moves.moves[i].entry;
        }
    }
    return -1;
}

}  // namespace nQK::nScenarioTables
