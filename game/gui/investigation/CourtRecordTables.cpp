#include "game/gui/investigation/CourtRecordTables.h"

#include <array>
#include <cstdio>

// The rows follow the sets' picture patterns; names and captions are the
// id's own message numbers unless a row says otherwise. The tables are
// built once, on first use, and never change after.
namespace nCourtRecordTable {

namespace {

template <u32 N>
void formatPath(char (&out)[N], const char* format, u32 a, u32 b = 0, u32 c = 0) {
    std::snprintf(out, N, format, a, b, c);
}

template <u32 N>
void copyPath(char (&out)[N], const char* path) {
    std::snprintf(out, N, "%s", path);
}

// Evidence detail words of the sample rows: a third have text pages (one,
// or every sixth two: its own and the next, so that a text turns), a third
// a picture and a text page, a third none; the sample evidence in 3D (set
// nQK's 14, set nVX's 8) opens its model.
void fillDetails(cEvidenceRow& row, u32 id) {
    if (id % 3 == 0) row.mDetails[0] = DETAIL_TEXT | id;
    if (id % 6 == 0) row.mDetails[1] = DETAIL_TEXT | (id + 1);
    if (id % 3 == 1) {
        row.mDetails[0] = DETAIL_PICTURE | id;
        row.mDetails[1] = DETAIL_TEXT | id;
    }
}

constexpr u32 kModelSampleQK = 14, kModelSampleVX = 8;

cEvidenceRow evidenceRowQK(u32 id) {
    cEvidenceRow row;
    row.mName = row.mCaption = s32(id);
    if (id == 0) {
        copyPath(row.mPicture, "UI\\2_doc\\20_evi_QK\\tex\\dummy0_BM_NOMIP");
        return row;
    }
    if (id >= QK_ADDON_EVIDENCE_FIRST) {
        row.mName = row.mCaption = s32(id - QK_ADDON_EVIDENCE_FIRST);
        const u32 chapter = id < 206 ? 8 : 9;
        formatPath(row.mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item%u_%02u_00_BM_NOMIP", chapter,
                   id - (chapter == 8 ? 189 : 205));
        return row;
    }
    fillDetails(row, id);
    if (id <= 8) {
        // The first items share the common evidence folder; 4 and 5 have no picture.
        if (id != 4 && id != 5) formatPath(row.mPicture, "UI\\2_doc\\20_evi\\tex\\item0_%02u_00_BM_NOMIP", id);
    } else if (id <= 25) {
        formatPath(row.mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item1_%02u_01_BM_NOMIP", id - 8);
    } else {
        formatPath(row.mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item%u_%02u_01_BM_NOMIP", 2 + (id - 26) / 28,
                   (id - 26) % 28 + 1);
        if (id == 27) copyPath(row.mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item2_02_01_BM_NOMIP_jpn");
    }
    if (id == 13) {
        row.mDetails[0] = DETAIL_TEXT | 3;
        row.mDetails[1] = DETAIL_TEXT | 4;
        row.mDetails[2] = DETAIL_TEXT | 5;
        row.mDetails[3] = 0;
    }
    // Variants of item 4 that differ in their captions.
    if (id >= 14 && id <= 18) {
        row.mName = 4;
        row.mCaption = s32(id <= 17 ? id - 9 : 8);
    }
    if (id == kModelSampleQK) row.mDetails[0] = DETAIL_MODEL | id;
    return row;
}

cProfileRowQK profileRowQK(u32 id) {
    cProfileRowQK row;
    row.mName = row.mCaption = s32(id);
    if (id == 0)
        copyPath(row.mPicture, "UI\\2_doc\\21_cast_QK\\tex\\dummy0_p");
    else if (id < QK_ADDON_PROFILE_FIRST)
        formatPath(row.mPicture, "UI\\2_doc\\21_cast_QK\\tex\\chr%03u_00_BM_NOMIP_HQ", id - 1);
    else {
        row.mName = row.mCaption = s32(id - QK_ADDON_PROFILE_FIRST);
        formatPath(row.mPicture, "UI\\2_doc\\21_cast_QK\\cast\\chr%03u_00_BM_NOMIP_HQ", 600 + id - QK_ADDON_PROFILE_FIRST);
    }
    return row;
}

cEvidenceRow evidenceRowVX(u32 id) {
    cEvidenceRow row;
    row.mName = row.mCaption = s32(id);
    if (id == 0) {
        copyPath(row.mPicture, PLACEHOLDER_PICTURE);
        return row;
    }
    formatPath(row.mPicture, "UI\\2_doc\\20_evi\\tex\\item%u_%02u_00_BM_NOMIP", 6 + (id - 1) / 36, (id - 1) % 36);
    fillDetails(row, id);
    // Every tenth item from 5 on is a blood sample with three sheet pages:
    // the pictures of the blood-sample sheet's rows 0, 2 and 3.
    if (id % 10 == 5) {
        row.mDetails[0] = DETAIL_BLOOD_SAMPLE | 53;
        row.mDetails[1] = DETAIL_BLOOD_SAMPLE | 56;
        row.mDetails[2] = DETAIL_BLOOD_SAMPLE | 67;
    }
    if (id == kModelSampleVX) row.mDetails[0] = DETAIL_MODEL | id;
    return row;
}

cProfileRowVX profileRowVX(u32 id) {
    cProfileRowVX row;
    row.mName = row.mCaption = s32(id);
    if (id == 0) {
        copyPath(row.mPicture, "UI\\2_doc\\21_cast\\dummy0_p_BM_NOMIP_HQ");
        return row;
    }
    formatPath(row.mPicture, "UI\\2_doc\\21_cast\\tex\\chr%03u_00_BM_NOMIP_HQ", 29 + id);
    formatPath(row.mSecondPicture, "UI\\2_doc\\21_cast\\tex\\chr%03u_01_BM_NOMIP_HQ", 29 + id);
    return row;
}

template <class Row, u32 N>
std::array<Row, N> buildTable(Row (*rowOf)(u32)) {
    std::array<Row, N> rows;
    for (u32 id = 0; id < N; ++id) rows[id] = rowOf(id);
    return rows;
}

template <class Row, std::size_t N>
const Row* rowAt(const std::array<Row, N>& rows, u32 id) {
    return id < N ? &rows[id] : nullptr;
}

}  // namespace

const cEvidenceRow* evidenceQK(u32 id) {
    static const auto rows = buildTable<cEvidenceRow, QK_EVIDENCE_NUM>(evidenceRowQK);
    return rowAt(rows, id);
}

const cProfileRowQK* profileQK(u32 id) {
    static const auto rows = buildTable<cProfileRowQK, QK_PROFILE_NUM>(profileRowQK);
    return rowAt(rows, id);
}

const cEvidenceRow* evidenceVX(u32 id) {
    static const auto rows = buildTable<cEvidenceRow, VX_EVIDENCE_NUM>(evidenceRowVX);
    return rowAt(rows, id);
}

const cProfileRowVX* profileVX(u32 id) {
    static const auto rows = buildTable<cProfileRowVX, VX_PROFILE_NUM>(profileRowVX);
    return rowAt(rows, id);
}

}  // namespace nCourtRecordTable
