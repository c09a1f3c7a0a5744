#pragma once
// Both sets' pair-reasoning tables as the controller reads them: the row of
// a number, its hit table, a spot's line and answer, the zoom spots. Every
// number and spot is used only inside its table; outside, there is no row,
// no line and no right answer.
#include "game/table/sAppTable.h"

namespace nPairReasoningTable {

// Hit tables 000-019 of both sets, 021-026 of set nQK, 029-031 of both.
constexpr u32 LINE_TABLE_LIMIT = 27;
constexpr u32 ANGLE_TABLE = 29;
constexpr u32 ZOOM_TABLE = 30;
constexpr u32 RATIO_TABLE = 31;

#define KX_PAIR_HIT_CASE(n, field)                                   \
    case n:                                                          \
        if constexpr (requires { set.field; }) {                     \
            visit(set.field);                                        \
            return true;                                             \
        } else {                                                     \
            return false;                                            \
        }

// Calls visit(table) with hit table `number` of the set and answers true;
// a number without a table of that set answers false.
template <class Set, class Visit>
bool visitHitTable(const Set& set, u32 number, Visit&& visit) {
    switch (number) {
        KX_PAIR_HIT_CASE(0, mPR_HIT_000)
        KX_PAIR_HIT_CASE(1, mPR_HIT_001)
        KX_PAIR_HIT_CASE(2, mPR_HIT_002)
        KX_PAIR_HIT_CASE(3, mPR_HIT_003)
        KX_PAIR_HIT_CASE(4, mPR_HIT_004)
        KX_PAIR_HIT_CASE(5, mPR_HIT_005)
        KX_PAIR_HIT_CASE(6, mPR_HIT_006)
        KX_PAIR_HIT_CASE(7, mPR_HIT_007)
        KX_PAIR_HIT_CASE(8, mPR_HIT_008)
        KX_PAIR_HIT_CASE(9, mPR_HIT_009)
        KX_PAIR_HIT_CASE(10, mPR_HIT_010)
        KX_PAIR_HIT_CASE(11, mPR_HIT_011)
        KX_PAIR_HIT_CASE(12, mPR_HIT_012)
        KX_PAIR_HIT_CASE(13, mPR_HIT_013)
        KX_PAIR_HIT_CASE(14, mPR_HIT_014)
        KX_PAIR_HIT_CASE(15, mPR_HIT_015)
        KX_PAIR_HIT_CASE(16, mPR_HIT_016)
        KX_PAIR_HIT_CASE(17, mPR_HIT_017)
        KX_PAIR_HIT_CASE(18, mPR_HIT_018)
        KX_PAIR_HIT_CASE(19, mPR_HIT_019)
        KX_PAIR_HIT_CASE(21, mPR_HIT_021)
        KX_PAIR_HIT_CASE(22, mPR_HIT_022)
        KX_PAIR_HIT_CASE(24, mPR_HIT_024)
        KX_PAIR_HIT_CASE(26, mPR_HIT_026)
        KX_PAIR_HIT_CASE(29, mPR_HIT_029)
        KX_PAIR_HIT_CASE(30, mPR_HIT_030)
        KX_PAIR_HIT_CASE(31, mPR_HIT_031)
        default:
            return false;
    }
}

#undef KX_PAIR_HIT_CASE

// A spot's line in a table of the 000-026 layout.
struct cHitLine {
    s32 mMessageId = -1;
    const char* mpMessagePath = nullptr;
};

// The row's line; false (out untouched) for a number without a line table
// or a spot at or past its rows.
template <class Set>
bool hitLine(const Set& set, u32 number, u32 spot, cHitLine& out) {
    if (number >= LINE_TABLE_LIMIT) return false;
    bool found = false;
    visitHitTable(set, number, [&](const auto* table) {
        if (const auto* row = kxTableRow(table, spot)) {
            if constexpr (requires { row->messagePath; }) {
                out = {row->messageID, row->messagePath.text()};
                found = true;
            }
        }
    });
    return found;
}

// The judging rules: mode 1 reads the line tables, 030 and 031; mode 2 the
// line tables and 029; a spot past the rows is never right.
template <class Set>
bool isAnswer(const Set& set, u32 mode, u32 number, u32 spot) {
    const bool line = number < LINE_TABLE_LIMIT;
    const bool taken = mode == 1 ? (line || number == ZOOM_TABLE || number == RATIO_TABLE)
                                 : mode == 2 && (line || number == ANGLE_TABLE);
    if (!taken) return false;
    bool answer = false;
    visitHitTable(set, number, [&](const auto* table) {
        if (const auto* row = kxTableRow(table, spot)) answer = row->answer != 0;
    });
    return answer;
}

template <class Set>
bool isAutoZoom(const Set& set, u32 spot) {
    const auto* row = kxTableRow(set.mPR_HIT_030, spot);
    return row != nullptr && row->autoZoom != 0;
}

}  // namespace nPairReasoningTable
