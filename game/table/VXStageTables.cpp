#include "game/table/VXStageTables.h"

namespace nVX {

namespace {

const nVX::sAppTable* vxSetOf(const ::sAppTable* live) {
    return live != nullptr && live->isKindOf(&nVX::sAppTable::DTI) ? static_cast<const nVX::sAppTable*>(live)
                                                                     : nullptr;
}

// Calls visit(table) with the sound table of effect kind `kind`.
template <class Visit>
bool visitSeTable(const sAppTable& set, s32 kind, Visit&& visit) {
    switch (kind) {
        case 0: visit(set.mSE_SYS); return true;
        case 1: visit(set.mSE_COURT); return true;
        case 2: visit(set.mSE_COM); return true;
        case 3: visit(set.mSE1); return true;
        case 4: visit(set.mSE2); return true;
        case 5: visit(set.mSE3); return true;
        case 6: visit(set.mSE4); return true;
        case 7: visit(set.mSE5); return true;
        case 8: visit(set.mSE_PAIR); return true;
        case 9: visit(set.mSE_BATTLE); return true;
        default: return false;
    }
}

template <class Visit>
bool visitBgmTable(const sAppTable& set, s32 kind, Visit&& visit) {
    switch (kind) {
        case 0: visit(set.mBGM_COURT); return true;
        case 1: visit(set.mBGM_DETECTIVE); return true;
        case 2: visit(set.mBGM_CHR); return true;
        case 3: visit(set.mBGM_EVENT); return true;
        case 4: visit(set.mBGM_ANIME); return true;
        default: return false;
    }
}

template <class Visit>
bool visitMaterialTable(const sAppTable& set, s32 character, Visit&& visit) {
    switch (character) {
        case 1: visit(set.mMATERIAL000); return true;
        case 2: visit(set.mMATERIAL010); return true;
        case 3: visit(set.mMATERIAL030); return true;
        case 5: visit(set.mMATERIAL050); return true;
        case 10: visit(set.mMATERIAL051); return true;
        case 21: visit(set.mMATERIAL100); return true;
        case 37: visit(set.mMATERIAL204); return true;
        case 97: visit(set.mMATERIAL314); return true;
        case 98: visit(set.mMATERIAL315); return true;
        default: return false;
    }
}

// The row `number` of `table`, a negative number being past every table.
template <class Table>
const typename Table::LIST* rowOf(const Table* table, s32 number) {
    return number < 0 ? nullptr : kxTableRow(table, static_cast<u32>(number));
}

constexpr const char* BGM_STREAM_PATHS[] = {
    "sound\\stream\\bgm\\vx_bgm",         "sound\\stream\\env\\env",          "sound\\stream\\voice\\vx_nrt_voice_jpn",
    "sound\\stream\\se\\vx_se_jpn",       "sound\\stream\\anime\\vx_anime_jpn", "sound\\stream\\se\\vx_se_vo_jpn"};

}  // namespace

bool readCameraPosition(const sAppTable& set, u32 setNumber, u32 row, cCameraPlacement& out) {
    bool found = false;
    visitCameraPositionTable(set, setNumber, [&](const auto* table) {
        if (const auto* entry = kxTableRow(table, row)) {
            out = {{entry->cx, entry->cy, entry->cz}, {entry->tx, entry->ty, entry->tz}};
            found = true;
        }
    });
    return found;
}

bool readCameraOrbit(const sAppTable& set, u32 setNumber, u32 row, cCameraOrbit& out) {
    const auto* entry = setNumber == CAMERA_ORBIT_SET ? kxTableRow(set.mCAMERA_PAN_1101, row) : nullptr;
    if (entry == nullptr) return false;
    out = {entry->radius, entry->vertical, entry->horizontal};
    return true;
}

cSeAssignment seAssignment(const ::sAppTable* live, s32 kind, s32 number) {
    const sAppTable* set = vxSetOf(live);
    cSeAssignment result;
    if (set == nullptr) return result;
    const bool known = visitSeTable(*set, kind, [&](const auto* table) {
        if (const auto* row = rowOf(table, number)) {
            result = {row->type, row->no};
        } else {
            result = {SE_BANK_NONE, SE_BANK_NONE};
        }
    });
    return known ? result : cSeAssignment{};
}

const KxString* seBankPath(const sAppTable& set, s32 bank) {
    const auto* row = rowOf(set.mSE_TYPE, bank);
    return row != nullptr && row->path.length() != 0 ? &row->path : nullptr;
}

cBgmAssignment bgmAssignment(const sAppTable& set, s32 kind, s32 number) {
    cBgmAssignment result;
    visitBgmTable(set, kind, [&](const auto* table) {
        const auto* row = rowOf(table, number);
        if (row != nullptr && row->type < BGM_STREAM_COUNT) result = {row->type, row->no};
    });
    return result;
}

const char* bgmStreamPath(s32 slot) {
    constexpr s32 count = static_cast<s32>(sizeof(BGM_STREAM_PATHS) / sizeof(BGM_STREAM_PATHS[0]));
    return slot >= 0 && slot < count ? BGM_STREAM_PATHS[slot] : nullptr;
}

const APP_TABLE_VOICE::LIST* voiceRow(const sAppTable& set, s32 number) { return rowOf(set.mVOICE, number); }

bool materialChange(const sAppTable& set, s32 character, s32 number, cMaterialChange& out) {
    if (character >= EVERY_MATERIAL_FIRST_CHARACTER && character <= EVERY_MATERIAL_LAST_CHARACTER) {
        if (number < 0) return false;
        out = {-1, number};
        return true;
    }
    bool changes = false;
    visitMaterialTable(set, character, [&](const auto* table) {
        const auto* row = rowOf(table, number);
        if (row == nullptr || static_cast<s32>(row->no) < 0) return;
        out = {static_cast<s32>(row->id), static_cast<s32>(row->no)};
        changes = true;
    });
    return changes;
}

}  // namespace nVX
