#include "game/scenario/VXChapterTables.h"

namespace nVX {
namespace {

constexpr s32 kScenarioNum = 5;
constexpr s32 kChapterCounts[kScenarioNum] = {6, 6, 7, 11, 17};

constexpr cChapterRow kScenario0[] = {{0, 11, 0, 0, 0}, {1, 11, 0, 1, 0}, {2, 12, 0, 7, 0},
                                      {3, 12, 0, 8, 0}, {4, 13, 0, 13, 4}, {5, 13, 0, 16, 0}};
constexpr cChapterRow kScenario1[] = {{0, 17, 1, 0, 0}, {1, 17, 1, 1, 0}, {2, 17, 1, 2, 0},
                                      {3, 18, 1, 3, 0}, {4, 19, 1, 4, 3}, {5, 19, 1, 5, 11}};
constexpr cChapterRow kScenario2[] = {{0, 17, 2, 0, 0},   {1, 11, 2, 100, 0}, {2, 11, 2, 101, 0},
                                      {3, 12, 2, 102, 0}, {4, 13, 2, 104, 0}, {5, 13, 2, 105, 0},
                                      {6, 13, 2, 108, 0}};
constexpr cChapterRow kScenario3[] = {{0, 17, 3, 0, 0},   {1, 17, 3, 1, 0},   {2, 18, 3, 2, 4},
                                      {3, 18, 3, 4, 0},   {4, 11, 3, 100, 0}, {5, 11, 3, 101, 0},
                                      {6, 11, 3, 103, 0}, {7, 12, 3, 105, 1}, {8, 12, 3, 107, 0},
                                      {9, 12, 3, 108, 0}, {10, 19, 3, 108, 1}};
constexpr cChapterRow kScenario4[] = {{0, 17, 4, 0, 0},    {1, 17, 4, 0, 1},    {2, 17, 4, 2, 6},
                                      {3, 18, 4, 3, 0},    {4, 18, 4, 5, 0},    {5, 19, 4, 100, 0},
                                      {6, 20, 4, 102, 0},  {7, 20, 4, 104, 0},  {8, 11, 4, 200, 0},
                                      {9, 11, 4, 201, 0},  {10, 12, 4, 203, 0}, {11, 13, 4, 300, 0},
                                      {12, 13, 4, 301, 0}, {13, 14, 4, 304, 0}, {14, 14, 4, 307, 0},
                                      {15, 15, 4, 309, 0}, {16, 21, 4, 309, 1}};
constexpr const cChapterRow* kRows[kScenarioNum] = {kScenario0, kScenario1, kScenario2, kScenario3, kScenario4};

static_assert(sizeof kScenario0 / sizeof kScenario0[0] == kChapterCounts[0]);
static_assert(sizeof kScenario1 / sizeof kScenario1[0] == kChapterCounts[1]);
static_assert(sizeof kScenario2 / sizeof kScenario2[0] == kChapterCounts[2]);
static_assert(sizeof kScenario3 / sizeof kScenario3[0] == kChapterCounts[3]);
static_assert(sizeof kScenario4 / sizeof kScenario4[0] == kChapterCounts[4]);

}  // namespace

s32 getChapterCount(s32 scenario) { return scenario >= 0 && scenario < kScenarioNum ? kChapterCounts[scenario] : 0; }

const cChapterRow* getChapterRow(s32 scenario, s32 row) {
    return row >= 0 && row < getChapterCount(scenario) ? &kRows[scenario][row] : nullptr;
}

}  // namespace nVX
