#include "game/app/AppKeyTable.h"

#include <array>

#include "app/input/sKeyboard.h"
#include "game/app/sAppPad.h"

namespace nAppKeyTable {

const cAssignableKey kKeys[KEY_NUM] = {
    {49, "KEYBOARD_1"},          {50, "KEYBOARD_2"},      {51, "KEYBOARD_3"},         {52, "KEYBOARD_4"},
    {53, "KEYBOARD_5"},          {54, "KEYBOARD_6"},      {55, "KEYBOARD_7"},         {56, "KEYBOARD_8"},
    {57, "KEYBOARD_9"},          {48, "KEYBOARD_0"},      {81, "KEYBOARD_Q"},         {87, "KEYBOARD_W"},
    {69, "KEYBOARD_E"},          {82, "KEYBOARD_R"},      {84, "KEYBOARD_T"},         {89, "KEYBOARD_Y"},
    {85, "KEYBOARD_U"},          {73, "KEYBOARD_I"},      {79, "KEYBOARD_O"},         {80, "KEYBOARD_P"},
    {65, "KEYBOARD_A"},          {83, "KEYBOARD_S"},      {68, "KEYBOARD_D"},         {70, "KEYBOARD_F"},
    {71, "KEYBOARD_G"},          {72, "KEYBOARD_H"},      {74, "KEYBOARD_J"},         {75, "KEYBOARD_K"},
    {76, "KEYBOARD_L"},          {90, "KEYBOARD_Z"},      {88, "KEYBOARD_X"},         {67, "KEYBOARD_C"},
    {86, "KEYBOARD_V"},          {66, "KEYBOARD_B"},      {78, "KEYBOARD_N"},         {77, "KEYBOARD_M"},
    {112, "KEYBOARD_F1"},        {113, "KEYBOARD_F2"},    {114, "KEYBOARD_F3"},       {115, "KEYBOARD_F4"},
    {116, "KEYBOARD_F5"},        {117, "KEYBOARD_F6"},    {118, "KEYBOARD_F7"},       {119, "KEYBOARD_F8"},
    {120, "KEYBOARD_F9"},        {121, "KEYBOARD_F10"},   {122, "KEYBOARD_F11"},      {32, "KEYBOARD_SPACE"},
    {8, "KEYBOARD_BACK_SPACE"},  {45, "KEYBOARD_INSERT"}, {36, "KEYBOARD_HOME"},      {33, "KEYBOARD_PAGE_UP"},
    {34, "KEYBOARD_PAGE_DOWN"},  {46, "KEYBOARD_DELETE"}, {35, "KEYBOARD_END"},       {38, "KEYBOARD_UP"},
    {40, "KEYBOARD_DOWN"},       {37, "KEYBOARD_LEFT"},   {39, "KEYBOARD_RIGHT"},     {96, "NUMPAD_0"},
    {97, "NUMPAD_1"},            {98, "NUMPAD_2"},        {99, "NUMPAD_3"},           {100, "NUMPAD_4"},
    {101, "NUMPAD_5"},           {102, "NUMPAD_6"},       {103, "NUMPAD_7"},          {104, "NUMPAD_8"},
    {105, "NUMPAD_9"},
};

namespace {

struct KeyRange {
    u8 mFirst;
    u8 mLast;
};
constexpr KeyRange kScanRanges[] = {{3, 3},     {8, 9},     {12, 13},   {16, 21},   {23, 25},
                                    {27, 57},   {65, 93},   {95, 135},  {144, 145}, {160, 165},
                                    {186, 192}, {219, 223}, {226, 226}};

constexpr u32 scanKeyCount() {
    u32 count = 0;
    for (const KeyRange& range : kScanRanges) count += u32(range.mLast - range.mFirst + 1);
    return count;
}
static_assert(scanKeyCount() == SCAN_KEY_NUM, "the ranges fill the scan list exactly");

constexpr std::array<u8, SCAN_KEY_NUM> scanKeys() {
    std::array<u8, SCAN_KEY_NUM> keys{};
    u32 at = 0;
    for (const KeyRange& range : kScanRanges)
        for (u32 key = range.mFirst; key <= range.mLast; ++key) keys[at++] = u8(key);
    return keys;
}

}  // namespace

constexpr std::array<u8, SCAN_KEY_NUM> kScanKeys = scanKeys();

const cKeyRow kKeyRows[KEY_ROW_NUM] = {
    {0, {3, 27, 29, 31, 50, 51}, 6, 32},  // Space
    {1, {}, 0, 90},                       // Z
    {2, {30}, 1, 82},                     // R
    {28, {38}, 1, 84},                    // T
    {7, {33, 34, 35}, 3, 69},             // E
    {6, {36, 41, 42}, 3, 81},             // Q
    {9, {43}, 1, 71},                     // G
    {48, {8, 56}, 2, 70},                 // F
    {17, {39}, 1, 87},                    // W
    {19, {40}, 1, 83},                    // S
    {20, {60}, 1, 65},                    // A
    {18, {59}, 1, 68},                    // D
    {21, {}, 0, 38},                      // Up
    {23, {}, 0, 40},                      // Down
    {24, {}, 0, 37},                      // Left
    {22, {}, 0, 39},                      // Right
    {52, {}, 0, 72},                      // H
    {54, {}, 0, 78},                      // N
    {55, {}, 0, 66},                      // B
    {53, {}, 0, 77},                      // M
};

namespace {

const char* const kPadBitNames[PAD_BIT_NUM] = {
    "VASK_PAD_SELECT",        "VASK_PAD_L_STICK_PUSH",  "VASK_PAD_R_STICK_PUSH", "VASK_PAD_START",
    "VASK_PAD_CROSS_UP",      "VASK_PAD_CROSS_RIGHT",   "VASK_PAD_CROSS_DOWN",   "VASK_PAD_CROSS_LEFT",
    "VASK_PAD_L",             "VASK_PAD_R",             "VASK_PAD_L2",           "VASK_PAD_R2",
    "VASK_PAD_UP",            "VASK_PAD_RIGHT",         "VASK_PAD_BOTTOM",       "VASK_PAD_LEFT",
    "VASK_PAD_L_STICK_UP",    "VASK_PAD_L_STICK_RIGHT", "VASK_PAD_L_STICK_DOWN", "VASK_PAD_L_STICK_LEFT",
    "VASK_PAD_R_STICK_UP",    "VASK_PAD_R_STICK_RIGHT", "VASK_PAD_R_STICK_DOWN", "VASK_PAD_R_STICK_LEFT",
    "VASK_PAD_SELECT",
};
// The face buttons 12-15 as the third name copy lists them.
const char* const kFaceNamesByPosition[4] = {"VASK_PAD_LEFT", "VASK_PAD_RIGHT", "VASK_PAD_BOTTOM", "VASK_PAD_UP"};

struct Cell {
    u8 mColumn;
    u8 mRow;
};
using PadCells = std::array<Cell, PAD_CELL_NUM>;

constexpr PadCells kPadCells = {{
    {1, 2}, {2, 1}, {3, 1}, {0, 2}, {4, 2}, {7, 2}, {5, 2}, {6, 2}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {2, 0},
    {0, 0}, {1, 0}, {3, 0}, {1, 3}, {0, 3}, {3, 3}, {2, 3}, {5, 3}, {4, 3}, {7, 3}, {6, 3}, {1, 2}, {0, 0},
}};

// Layout 1 shows the right and bottom face buttons the other way round.
constexpr PadCells swapFaceCells(PadCells cells) {
    const Cell right = cells[13];
    cells[13] = cells[14];
    cells[14] = right;
    return cells;
}
constexpr PadCells kPadLayoutCells[PAD_LAYOUT_NUM] = {kPadCells, swapFaceCells(kPadCells), kPadCells, kPadCells};

// The keyboard sheets are eight cells wide; the second sheet starts again at
// column 0.
Cell keyboardCell(u32 index) {
    if (index > u32(KEYBOARD_FIRST_SHEET_LAST)) return {u8(index - (KEYBOARD_FIRST_SHEET_LAST + 1)), 0};
    return {u8(index % 8), u8(index / 8)};
}

struct Caption {
    s32 mButton;
    s32 mMessage;
};
using Captions = std::array<Caption, CAPTION_NUM>;

constexpr Captions kCaptions = {{
    {9, 0},   {1, 1},   {7, 2},   {2, 3},   {3, 4},   {33, 5},  {34, 6},  {39, 7},  {40, 8},  {38, 9},  {6, 10},
    {31, 11}, {52, 12}, {54, 12}, {55, 12}, {53, 12}, {30, 13}, {28, 14}, {48, 15}, {27, 16}, {43, 17}, {37, 18},
    {36, 19}, {35, 20}, {41, 21}, {42, 22}, {29, 23}, {0, 24},  {50, 26}, {51, 27}, {56, 25}, {60, 12}, {59, 12},
}};
Captions gCaptions = kCaptions;

struct Redirect {
    s32 mButton;
    s32 mShown;
};
// A button whose icon shows the key of another; one step only.
constexpr Redirect kKeyboardRedirects[] = {{44, 21}, {45, 22}, {46, 23}, {47, 24},
                                           {21, 17}, {22, 18}, {23, 19}, {24, 20}};

s32 redirectForKeyboard(s32 button) {
    for (const Redirect& redirect : kKeyboardRedirects)
        if (redirect.mButton == button) return redirect.mShown;
    return button;
}

s32 lowestPadBit(u32 mask) {
    for (u32 bit = 0; bit < PAD_BIT_NUM; ++bit)
        if (mask >> bit & 1u) return s32(bit);
    return 0;
}

}  // namespace

const char* padBitName(u32 bit, u32 copy) {
    if (bit >= PAD_BIT_NUM || copy > 2) return nullptr;
    if (copy == 2 && bit >= 12 && bit <= 15) return kFaceNamesByPosition[bit - 12];
    return kPadBitNames[bit];
}

s32 findKeyIndex(u32 code) {
    for (u32 i = 0; i < KEY_NUM; ++i)
        if (kKeys[i].mCode == code) return s32(i);
    return -1;
}

// Whether the keyboard's `test` holds for any assignable key.
static bool anyKey(bool (sKeyboard::*test)(u8) const) {
    const sKeyboard* keyboard = sKeyboard::getInstance();
    if (keyboard == nullptr) return false;
    for (const cAssignableKey& key : kKeys)
        if ((keyboard->*test)(u8(key.mCode))) return true;
    return false;
}

bool isAnyKeyTriggered() { return anyKey(&sKeyboard::isTrg); }

bool isAnyKeyOn() { return anyKey(&sKeyboard::isOn); }

s32 getButtonIconIndex(s32 button, s32 layout) {
    const sAppPad* pad = sAppPad::getInstance();
    if (pad == nullptr || layout < 0 || layout > LAYOUT_KEYBOARD) return 0;
    if (layout < PAD_LAYOUT_NUM) {
        if (button < 0 || button >= s32(sAppPad::BUTTON_NUM)) return 0;
        return lowestPadBit(pad->mPadMask[button]);
    }
    const s32 shown = redirectForKeyboard(button);
    if (shown < 0 || shown >= s32(sAppPad::BUTTON_NUM)) return 0;
    const s32 index = findKeyIndex(pad->getKey(u32(shown), 0));
    return index < 0 ? 0 : index;
}

s32 getButtonCaption(s32 button) {
    for (const Caption& caption : gCaptions)
        if (caption.mButton == button) return caption.mMessage;
    return 0;
}

void getButtonIconRect(f32 rect[4], s32 index, s32 layout) {
    Cell cell{0, 0};
    if (layout >= 0 && layout < PAD_LAYOUT_NUM && index >= 0 && index < s32(PAD_CELL_NUM))
        cell = kPadLayoutCells[layout][u32(index)];
    else if (layout == LAYOUT_KEYBOARD && index >= 0 && index < s32(KEY_NUM))
        cell = keyboardCell(u32(index));
    rect[0] = f32(cell.mColumn) * ICON_CELL;
    rect[1] = f32(cell.mRow) * ICON_CELL;
    rect[2] = rect[0] + ICON_CELL;
    rect[3] = rect[1] + ICON_CELL;
}

void overrideCaption(s32 button, s32 message) {
    for (Caption& caption : gCaptions) {
        if (caption.mButton == button) {
            caption.mMessage = message;
            return;
        }
    }
}

void resetCaptions() { gCaptions = kCaptions; }

}  // namespace nAppKeyTable
