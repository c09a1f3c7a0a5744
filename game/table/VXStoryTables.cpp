#include "game/table/VXStoryTables.h"

#include <cstdio>
#include <cstring>

namespace nVX {

namespace {

constexpr u32 BUST_UP_PLACE_A = 1;
constexpr u32 BUST_UP_PLACE_B = 7;
constexpr u32 MIRRORED_LAST_POSITION = 7;

bool writeName(char* out, u32 size, const char* format, u32 number, const char* language) {
    if (out == nullptr || size == 0) return false;
    const int written = std::snprintf(out, size, format, number, language);
    if (written >= 0 && static_cast<u32>(written) < size) return true;
    out[0] = '\0';
    return false;
}

}  // namespace

const APP_TABLE_DEMO::LIST* eventcutDemo(const sAppTable& set, const APP_TABLE_EVENTCUT::LIST& row) {
    return row.topview < 0 ? nullptr : kxTableRow(set.mDEMO, static_cast<u32>(row.topview));
}

const APP_TABLE_EVENTCUT_POINT_OUT::LIST* eventcutPointOutRow(const sAppTable& set, const cStoryScene& scene) {
    return kxStoryRow(set.mEVENTCUT_POINT_OUT, scene, [](const auto&) { return true; });
}

bool textcutMessageName(u32 story, bool japanese, char* out, u32 size) {
    if (story >= TEXTCUT_FILE_COUNT) {
        if (out != nullptr && size != 0) out[0] = '\0';
        return false;
    }
    return writeName(out, size, "msg\\txtcut%1u_%s", story, japanese ? "jpn" : "eng");
}

bool demoLayoutPath(const sAppTable& set, u32 number, bool japanese, char* out, u32 size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    const auto* row = kxTableRow(set.mDEMO, number);
    if (row == nullptr || size < DEMO_PATH_SIZE) return false;
    std::snprintf(out, DEMO_PATH_SIZE, "%s", row->resPath.text());
    if (!japanese) {
        if (char* token = std::strstr(out, "_jpn")) std::memcpy(token, "_eng", 4);
    }
    return true;
}

const KxString* scrollPath(const sAppTable& set, u32 number) {
    const auto* row = kxTableRow(set.mSCROLL, number);
    return row != nullptr ? &row->path : nullptr;
}

s32 positionCamera(const sAppTable& set, u32 position) {
    const auto* row = kxTableRow(set.mPOSITION, position);
    return row != nullptr ? static_cast<s32>(row->camera) : -1;
}

s32 findPositionOfCamera(const sAppTable& set, u32 camera) {
    if (set.mPOSITION == nullptr) return -1;
    for (u32 i = 0; i < APP_TABLE_POSITION::ROW_COUNT; ++i) {
        if (set.mPOSITION->list[i].camera == camera) return static_cast<s32>(i);
    }
    return -1;
}

cStagePlacement stagePlacement(const sAppTable& set, u32 place, u32 position) {
    if (place != BUST_UP_PLACE_A && place != BUST_UP_PLACE_B) return {};
    const auto* row = kxTableRow(set.mPOSITION, position);
    const bool mirrored = position % 2 == 1 && position <= MIRRORED_LAST_POSITION;
    return {row != nullptr && row->bustup != 0, mirrored};
}

}  // namespace nVX
