#pragma once
// The court record's built-in entry tables: one evidence and one profile
// table per episode set, a row per id that can stand in the record. A row
// names the entry's name and caption messages, its picture and, for
// evidence, the detail words that say what the detail view can show.
//
// Every reader goes through the bounded row accessors: an id outside its
// table has no row (null), and the callers take their empty path.
#include "platform/types.h"

namespace nCourtRecordTable {

constexpr u32 QK_EVIDENCE_NUM = 222;
constexpr u32 QK_PROFILE_NUM = 106;
constexpr u32 VX_EVIDENCE_NUM = 143;
constexpr u32 VX_PROFILE_NUM = 65;
// Set nQK's add-on entries, whose texts come from the add-on package's
// files at message id - first id.
constexpr u32 QK_ADDON_EVIDENCE_FIRST = 190;
constexpr u32 QK_ADDON_PROFILE_FIRST = 74;
constexpr u32 PATH_SIZE = 64;
constexpr u32 DETAIL_NUM = 4;

// Detail word: bits 28-31 the kind, bits 0-27 an index of the kind's own.
constexpr u32 DETAIL_KIND_MASK = 0xF0000000u;
constexpr u32 DETAIL_INDEX_MASK = 0x0FFFFFFFu;
constexpr u32 DETAIL_TEXT = 0x10000000u;
constexpr u32 DETAIL_PICTURE = 0x20000000u;
constexpr u32 DETAIL_BLOOD_SAMPLE = 0x40000000u;
constexpr u32 DETAIL_MODEL = 0x80000000u;

// The placeholder picture of the court record and its plates.
inline constexpr const char* PLACEHOLDER_PICTURE = "UI\\2_doc\\20_evi\\tex\\dummy0_BM_NOMIP";

struct cEvidenceRow {
    s32 mName = 0;
    s32 mCaption = 0;
    char mPicture[PATH_SIZE] = {};
    char mPairPicture[PATH_SIZE] = {};
    s32 mPairIndex = 0;
    u32 mDetails[DETAIL_NUM] = {};
};

struct cProfileRowQK {
    s32 mName = 0;
    s32 mCaption = 0;
    char mPicture[PATH_SIZE] = {};
    char mPairPicture[PATH_SIZE] = {};
    s32 mPairIndex = 0;
};

struct cProfileRowVX {
    s32 mName = 0;
    s32 mCaption = 0;
    char mPicture[PATH_SIZE] = {};
    char mSecondPicture[PATH_SIZE] = {};
};

// The row of an id, or null outside the table.
const cEvidenceRow* evidenceQK(u32 id);
const cProfileRowQK* profileQK(u32 id);
const cEvidenceRow* evidenceVX(u32 id);
const cProfileRowVX* profileVX(u32 id);

}  // namespace nCourtRecordTable
