#pragma once
// Readings of the VX set's camera, sound and material tables: the camera
// placements a script names by set number, what a sound number plays and
// which material animation a character's change number selects. Every row
// is taken through kxTableRow, so a missing table or a row past its count
// reads as none.
#include "game/table/sAppTable.h"

namespace nVX {

// ---- Cameras ----

static constexpr u32 CAMERA_POSITION_SET_COUNT = 26;

// An eye and a target point.
struct cCameraPlacement {
    f32 mEye[3] = {};
    f32 mTarget[3] = {};
};

// Calls visit(table) with the camera-position table of set number
// `setNumber` (0-25) and answers true; above 25 there is no table.
template <class Visit>
bool visitCameraPositionTable(const sAppTable& set, u32 setNumber, Visit&& visit);

// Row `row` of set number `setNumber`'s table; false for no table or row.
bool readCameraPosition(const sAppTable& set, u32 setNumber, u32 row, cCameraPlacement& out);

// An orbit of the eye around the target: distance and angles in degrees.
struct cCameraOrbit {
    f32 mRadius = 0.0f;
    f32 mVertical = 0.0f;
    f32 mHorizontal = 0.0f;
};

// The set number whose placements have orbits (CAMERA_PAN_1101).
static constexpr u32 CAMERA_ORBIT_SET = 3;

// Row `row` of the orbit table, for set number 3 only; false otherwise.
bool readCameraOrbit(const sAppTable& set, u32 setNumber, u32 row, cCameraOrbit& out);

// ---- Sounds ----

// The bank that plays nothing, and the request of no request.
static constexpr s32 SE_BANK_NONE = 142;
static constexpr s32 SE_REQUEST_NONE = -1;
static constexpr u32 SE_KIND_COUNT = 10;
static constexpr u32 BGM_KIND_COUNT = 5;
// Stream slots of the set's music; slot 6 holds no file.
static constexpr u32 BGM_STREAM_COUNT = 7;

struct cSeAssignment {
    s32 mBank = SE_BANK_NONE;
    s32 mRequest = SE_REQUEST_NONE;
};

struct cBgmAssignment {
    s32 mStream = -1;
    s32 mRequest = -1;
    bool isNone() const { return mStream < 0; }
};

// Sound effect (kind, number) of the live set `live`: bank 142 and request
// -1 for a set other than VX or a kind outside 0-9; bank 142 and request
// 142 for a number past the kind's table (or a table not loaded); else the
// row's type and no.
cSeAssignment seAssignment(const ::sAppTable* live, s32 kind, s32 number);

// The sound-request path of bank `bank`, or null for a bank above 141, a
// row not loaded or an empty path.
const KxString* seBankPath(const sAppTable& set, s32 bank);

// Music (kind, number): none for a kind outside 0-4, a number past the
// table, or a row whose stream is 7 or above.
cBgmAssignment bgmAssignment(const sAppTable& set, s32 kind, s32 number);

// The stream file of slot `slot` (0-5), or null.
const char* bgmStreamPath(s32 slot);

// The narration-voice file's row of voice `number`, or null.
const APP_TABLE_VOICE::LIST* voiceRow(const sAppTable& set, s32 number);

// ---- Material changes ----

// A change of the materials of group mGroup (every material when
// negative) to animation mAnimation.
struct cMaterialChange {
    s32 mGroup = -1;
    s32 mAnimation = -1;
};

// Characters 70 to 74 change every material, without a table.
static constexpr s32 EVERY_MATERIAL_FIRST_CHARACTER = 70;
static constexpr s32 EVERY_MATERIAL_LAST_CHARACTER = 74;

// Change `number` of character `character`: false, changing nothing, for a
// character without a table, a number past its table or a negative
// animation; characters 70-74 change every material to animation `number`.
bool materialChange(const sAppTable& set, s32 character, s32 number, cMaterialChange& out);

template <class Visit>
bool visitCameraPositionTable(const sAppTable& set, u32 setNumber, Visit&& visit) {
    switch (setNumber) {
        case 0: visit(set.mCAMERA_POSITION_0100); return true;
        case 1: visit(set.mCAMERA_POSITION_2100); return true;
        case 2: visit(set.mCAMERA_POSITION_1100); return true;
        case 3: visit(set.mCAMERA_POSITION_1101); return true;
        case 4: visit(set.mCAMERA_POSITION_0101); return true;
        case 5: visit(set.mCAMERA_POSITION_0200); return true;
        case 6: visit(set.mCAMERA_POSITION_0208); return true;
        case 7: visit(set.mCAMERA_POSITION_2200); return true;
        case 8: visit(set.mCAMERA_POSITION_0201); return true;
        case 9: visit(set.mCAMERA_POSITION_0202); return true;
        case 10: visit(set.mCAMERA_POSITION_0203); return true;
        case 11: visit(set.mCAMERA_POSITION_0204); return true;
        case 12: visit(set.mCAMERA_POSITION_0205); return true;
        case 13: visit(set.mCAMERA_POSITION_1200); return true;
        case 14: visit(set.mCAMERA_POSITION_1202); return true;
        case 15: visit(set.mCAMERA_POSITION_1201); return true;
        case 16: visit(set.mCAMERA_POSITION_0206); return true;
        case 17: visit(set.mCAMERA_POSITION_0207); return true;
        case 18: visit(set.mCAMERA_POSITION_0209); return true;
        case 19: visit(set.mCAMERA_POSITION_0210); return true;
        case 20: visit(set.mCAMERA_POSITION_0211); return true;
        case 21: visit(set.mCAMERA_POSITION_0212); return true;
        case 22: visit(set.mCAMERA_POSITION_0213); return true;
        case 23: visit(set.mCAMERA_POSITION_1500); return true;
        case 24: visit(set.mCAMERA_POSITION_1102); return true;
        case 25: visit(set.mCAMERA_POSITION_0214); return true;
        default: return false;
    }
}

}  // namespace nVX
