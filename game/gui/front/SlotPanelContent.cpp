#include "game/gui/front/SlotPanelContent.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace nSlotPanel {

namespace {

template <typename T, size_t N>
s32 at(const T (&table)[N], s32 index) {
    return index >= 0 && size_t(index) < N ? s32(table[index]) : NONE;
}

struct Cell {
    s32 place;
    s32 column;
    s32 row;
};

// VX: entry i is place i, all in the first atlas.
constexpr Cell kVXCells[32] = {
    {0, 0, 0},  {1, 1, 0},  {2, 2, 0},  {3, 0, 1},  {4, 4, 0},  {5, 1, 1},  {6, 2, 1},  {7, 3, 1},
    {8, 2, 2},  {9, 0, 2},  {10, 0, 0}, {11, 4, 2}, {12, 0, 4}, {13, 3, 3}, {14, 0, 0}, {15, 0, 0},
    {16, 1, 4}, {17, 2, 4}, {18, 4, 4}, {19, 0, 5}, {20, 2, 5}, {21, 4, 5}, {22, 2, 6}, {23, 1, 5},
    {24, 3, 0}, {25, 0, 6}, {26, 0, 0}, {27, 0, 0}, {28, 0, 0}, {29, 0, 0}, {30, 1, 6}, {31, 3, 6},
};

// QK: entries 0-34 lie in the first atlas, 35-45 in the second; repeated
// places name the cells the variant rules move to; the rest is empty.
constexpr Cell kQKCells[61] = {
    {0, 0, 0},  {1, 1, 0},  {3, 0, 1},  {4, 4, 0},  {5, 1, 1},  {6, 2, 1},  {7, 3, 1},  {8, 2, 2},  {9, 0, 2},
    {10, 1, 2}, {11, 4, 2}, {12, 0, 4}, {13, 3, 3}, {14, 2, 7}, {15, 4, 6}, {16, 1, 4}, {17, 2, 4}, {18, 4, 4},
    {19, 0, 5}, {20, 2, 3}, {21, 4, 5}, {22, 2, 6}, {24, 3, 0}, {27, 4, 7}, {28, 4, 9}, {29, 2, 8}, {29, 3, 8},
    {30, 4, 8}, {34, 0, 8}, {35, 4, 7}, {36, 0, 9}, {37, 1, 9}, {39, 2, 9}, {39, 3, 9}, {43, 1, 8}, {40, 0, 0},
    {41, 1, 0}, {41, 2, 0}, {32, 3, 0}, {33, 0, 1}, {44, 1, 1}, {25, 3, 1}, {42, 4, 1}, {38, 0, 2}, {31, 1, 2},
    {34, 2, 2},
};
constexpr s32 kQKUsedEntries = 46;
constexpr s32 kQKAlternativeEntry = 45;
constexpr s32 kQKSecondAtlasPlaces[12] = {40, 41, 41, 32, 32, 33, 44, 44, 25, 42, 38, 31};

// Title-slot messages of the chapter lines.
constexpr s32 kSpecialFirst[9] = {29, 30, 31, 32, 33, 34, 35, 36, 36};
constexpr s32 kSpecialSecond[9] = {37, 38, 39, 40, 41, 42, 43, 44, 44};
constexpr s32 kVXFirst[6] = {0, 1, 2, 3, 5, 4};
constexpr s32 kVXSecond[6] = {11, 12, 13, 14, 15, 15};
constexpr s32 kQKFirst[6] = {0, 1, 2, 3, 4, 4};
constexpr s32 kQKSecond[6] = {6, 7, 8, 9, 10, 10};

// The QK save of the one scene where places 7 and 23 show as place 42.
bool isQKPlace42Scene(const cSaveSlotInfo& r) {
    return r.mScenarioNo == 4 && r.mChapterNo == 104 && r.mSceneNo == 0 && r.mFlagBits != 0;
}

// Place 34 in that one scene is the alternative cell of the second atlas.
bool isQKAlternative34(const cSaveSlotInfo& r) { return r.mPlaceId == 34 && r.mChapterNo == 0 && r.mSceneNo == 10; }

bool isSecondAtlasPlace(s32 place) {
    for (s32 each : kQKSecondAtlasPlaces)
        if (each == place) return true;
    return false;
}

// The cell moves of the VX table, in whole cells.
void shiftVX(const cSaveSlotInfo& r, s32& column) {
    const s32 first = r.mChapterNo, second = r.mSceneNo;
    if (r.mPlaceId == 16 && r.mScenarioNo == 3) column += 2;
    else if (r.mPlaceId == 13 && r.mScenarioNo == 3 && ((first == 4 && second >= 8) || first >= 5)) column += 1;
    else if (r.mPlaceId == 23 && r.mScenarioNo == 4 && first >= 100 && first <= 104) column += 2;
}

void shiftQK(const cSaveSlotInfo& r, s32& column, s32& row) {
    const s32 first = r.mChapterNo, second = r.mSceneNo;
    const u8 episode = r.mScenarioNo;
    switch (r.mPlaceId) {
    case 7: if (episode == 4 && first == 404 && second >= 40) column += 1; break;
    case 8: if (episode == 2 && first >= 200) column += 1; break;
    case 11:
        if (episode == 3 && first <= 202) column -= 4, row += 1;
        else if (episode == 3 && first == 203) column -= 3, row += 1;
        break;
    case 15:
        if (episode == 1 && first == 201 && second == 0) column -= 4, row += 1;
        else if (episode == 1 && first == 201 && second >= 10) column -= 3, row += 1;
        break;
    case 16: if (episode == 1 || (episode == 4 && first == 500 && second == 40)) column += 2; break;
    case 29: if (episode == 2 && first == 3 && second >= 40 && second <= 100) column += 1; break;
    case 32: if (episode >= 3 && first >= 1) column += 1; break;
    case 39: if (episode >= 3) column += 1; break;
    case 41: if (episode == 2 && first == 202 && second >= 120) column += 1; break;
    case 43: if (episode == 2 && first < 200) column -= 1; break;
    case 44: if (episode >= 3 && first == 202 && second == 0) column += 1; break;
    default: break;
    }
}

std::string bounded(const char* text) {
    std::string out = text != nullptr ? text : "";
    if (out.size() > TEXT_MAX) out.resize(TEXT_MAX);
    return out;
}

}  // namespace

Lines linesOf(const cSaveSlotInfo& r) {
    Lines lines;
    if (r.mSet == SET_VX && r.mScenarioNo == SPECIAL_EPISODE) {
        lines.special = true;
        lines.header = 12;
        // Progress 1-9 is the chapter; anything else has no line.
        const s32 chapter = r.mChapterNo > 0 ? r.mChapterNo - 1 : NONE;
        lines.first = at(kSpecialFirst, chapter);
        lines.second = at(kSpecialSecond, chapter);
        lines.iconFrame = 2;
    } else if (r.mSet == SET_VX) {
        lines.header = 10;
        lines.first = at(kVXFirst, r.mScenarioNo);
        lines.second = at(kVXSecond, r.mScenarioNo);
        lines.iconFrame = 0;
    } else if (r.mSet == SET_QK) {
        lines.header = 11;
        lines.first = at(kQKFirst, r.mScenarioNo);
        lines.second = at(kQKSecond, r.mScenarioNo);
        lines.iconFrame = 1;
    }
    return lines;
}

s32 placeMessageOf(const cSaveSlotInfo& r) {
    if (r.mCallerValue == 0) return NONE;
    const s32 place = r.mPlaceId;
    if (r.mSet == SET_VX) {
        if (r.mScenarioNo == SPECIAL_EPISODE) return NONE;
        if (place == 3 && (r.mFlagBits & 1) != 0) return 27;
        if (place == 13 && (r.mFlagBits & 2) != 0) return 28;
        if (place == 23 && (r.mFlagBits & 4) != 0) return 29;
        if (place == 20) return 29;
        return place;
    }
    if (r.mSet == SET_QK) {
        if ((place == 7 || place == 23) && isQKPlace42Scene(r)) return 42;
        if (place == 28) return 39;
        return place;
    }
    return NONE;
}

std::string placeLine(const char* heading, const char* place, bool withPlace) {
    char buffer[TEXT_MAX + 1];
    if (withPlace)
        std::snprintf(buffer, sizeof buffer, "%s: %s", heading != nullptr ? heading : "", place != nullptr ? place : "");
    else
        std::snprintf(buffer, sizeof buffer, "%s", heading != nullptr ? heading : "");
    return buffer;
}

DateForm dateFormOf(bool japanese, const char* platformLanguage) {
    if (japanese) return DateForm::JAPANESE;
    // Compared with its terminating zero, so "englishX" is another language.
    if (platformLanguage != nullptr && std::strncmp(platformLanguage, "english", 8) == 0) return DateForm::ENGLISH;
    return DateForm::DAY_FIRST;
}

std::string dateLine(const cSaveSlotInfo& r, DateForm form) {
    char buffer[TEXT_MAX + 1];
    const int year = int(s32(r.mYear)), month = int(s32(r.mMonth)), day = int(s32(r.mDay));
    const int hour = int(s32(r.mHour)), minute = int(s32(r.mMinute)), second = int(s32(r.mSecond));
    if (form == DateForm::JAPANESE) {
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    } else if (form == DateForm::ENGLISH) {
        // An hour the clock does not have is shown as stored.
        const bool onClock = r.mHour <= 23;
        const int shown = !onClock ? hour : hour % 12 == 0 ? 12 : hour % 12;
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d %s", month, day, year, shown, minute, second,
                      onClock && r.mHour < 12 ? "AM" : "PM");
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
    }
    return bounded(buffer);
}

Picture pictureOf(const cSaveSlotInfo& r) {
    Picture picture;
    if (r.mSet != SET_VX && r.mSet != SET_QK) return picture;
    picture.known = true;
    picture.visible = r.mCallerValue != 0;
    const s32 place = r.mPlaceId;
    s32 column = 0, row = 0;
    if (r.mSet == SET_VX) {
        if (place >= s32(std::size(kVXCells))) return picture;
        column = kVXCells[place].column;
        row = kVXCells[place].row;
        shiftVX(r, column);
    } else {
        const bool alternative = isQKAlternative34(r);
        if (isSecondAtlasPlace(place) || alternative) picture.texture = Picture::SECOND_ATLAS;
        s32 entry = alternative ? kQKAlternativeEntry : NONE;
        for (s32 i = 0; entry == NONE && i < kQKUsedEntries; ++i)
            if (kQKCells[i].place == place) entry = i;
        if (entry == NONE) return picture;
        column = kQKCells[entry].column;
        row = kQKCells[entry].row;
        shiftQK(r, column, row);
    }
    picture.hasCell = true;
    picture.x = column * Picture::CELL_W;
    picture.y = row * Picture::CELL_H;
    return picture;
}

u32 mapSequence(u32 sequence, bool dialogPanel, bool empty) {
    if (dialogPanel) {
        switch (sequence) {
        case 1: return empty ? 1000000 : sequence;
        case 2: return empty ? 1000042 : 1000040;
        case 3: return empty ? 1000043 : 1000041;
        case 5: return empty ? 1000003 : sequence;
        case 7: return empty ? 1000009 : sequence;
        case 10009: return empty ? 1000004 : sequence;
        default: return sequence;
        }
    }
    if (!empty) return sequence;
    switch (sequence) {
    case 1: return 1000000;
    case 2: return 1000001;
    case 3: return 1000002;
    case 5: return 1000003;
    case 7: return 1000009;
    case 10006: return 1000049;
    case 10009: return 1000004;
    case 1000005: return 1000010;
    case 1000006: return 1000011;
    case 1000007: return 1000012;
    case 1000008: return 1000013;
    default: return sequence;
    }
}

}  // namespace nSlotPanel
