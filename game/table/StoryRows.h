#pragma once
// Readings shared by the story tables of the episode sets: rows keyed by
// the scene they belong to (scenarioNo, chapterNo, sceneNo, found by a
// forward scan that takes the first match) and the flag conditions their
// rows carry (flagType, flagNo, flagCheck).
#include "game/table/AppTables.h"

class sAppFlag;

// The scene a scan looks for: the scenario manager's scenario, chapter and
// scene numbers.
struct cStoryScene {
    u32 mScenario = 0;
    u32 mChapter = 0;
    u32 mScene = 0;
};

template <class Row>
bool kxIsRowOfScene(const Row& row, const cStoryScene& scene) {
    return row.scenarioNo == scene.mScenario && row.chapterNo == scene.mChapter && row.sceneNo == scene.mScene;
}

// The index of the first row of `table` of `scene` for which `alsoMatches`
// holds, or -1; a missing table has no rows.
template <class Table, class Match>
s32 kxFindStoryRow(const Table* table, const cStoryScene& scene, Match&& alsoMatches) {
    if (table == nullptr) return -1;
    for (u32 i = 0; i < Table::ROW_COUNT; ++i) {
        const auto& row = table->list[i];
        if (kxIsRowOfScene(row, scene) && alsoMatches(row)) return static_cast<s32>(i);
    }
    return -1;
}

template <class Table>
s32 kxFindStoryRow(const Table* table, const cStoryScene& scene) {
    return kxFindStoryRow(table, scene, [](const auto&) { return true; });
}

// The row that kxFindStoryRow finds, or null.
template <class Table, class Match>
const typename Table::LIST* kxStoryRow(const Table* table, const cStoryScene& scene, Match&& alsoMatches) {
    const s32 index = kxFindStoryRow(table, scene, alsoMatches);
    return index < 0 ? nullptr : &table->list[index];
}

// Whether flag (type, number) of `flags` reads as `check` (non-zero: set).
// A missing flag store, a number past the store's indexes and a type the
// store does not have all read as clear: a table's flag type never reaches
// the store's fatal check of types.
bool kxFlagReadsAs(const sAppFlag* flags, u32 type, u32 number, u8 check);

// A row's condition (flagType, flagNo, flagCheck).
template <class Row>
bool kxRowConditionHolds(const sAppFlag* flags, const Row& row) {
    return kxFlagReadsAs(flags, row.flagType, row.flagNo, row.flagCheck);
}

// The same, where a flag type of 0 holds whatever the flag reads.
template <class Row>
bool kxRowConditionHoldsOrUntyped(const sAppFlag* flags, const Row& row) {
    return row.flagType == 0 || kxRowConditionHolds(flags, row);
}
