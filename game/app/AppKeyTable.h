#pragma once
// The game's key and button tables: the 69 keyboard keys a player may bind,
// the keys a key capture scans, the pad bits with their icon cells, the
// captions of the game's buttons and the twenty rows of the key
// configuration. The lookups keep no state; callers pick the icon sheet
// (keyboard indexes up to KEYBOARD_FIRST_SHEET_LAST on the first sheet, the
// rest on the second; pad icons on the sheet of their layout).
#include <array>

#include "platform/types.h"

namespace nAppKeyTable {

inline constexpr u32 SCAN_KEY_NUM = 136;
inline constexpr u32 KEY_NUM = 69;
inline constexpr s32 KEYBOARD_FIRST_SHEET_LAST = 62;
inline constexpr u32 KEY_ROW_NUM = 20;
inline constexpr f32 ICON_CELL = 64.0f;
// Icon layouts: 0-3 the pad's, 4 the keyboard's.
inline constexpr s32 PAD_LAYOUT_NUM = 4;
inline constexpr s32 LAYOUT_KEYBOARD = 4;
inline constexpr u32 PAD_BIT_NUM = 25;
// Each pad layout has one cell more than it has bits.
inline constexpr u32 PAD_CELL_NUM = PAD_BIT_NUM + 1;
inline constexpr u32 CAPTION_NUM = 33;
inline constexpr u32 KEY_ROW_FURTHER_MAX = 6;
inline constexpr u32 KEY_ROW_LABEL_FIRST = 30;

struct cAssignableKey {
    u32 mCode;  // virtual-key code
    const char* mName;
};
extern const cAssignableKey kKeys[KEY_NUM];
// Ascending virtual-key codes; every assignable key is among them.
extern const std::array<u8, SCAN_KEY_NUM> kScanKeys;

// The pad-service button a key-configuration row binds, the buttons that
// take the same key and the row's key before the player changes it. Row r
// is labelled by option message KEY_ROW_LABEL_FIRST + r.
struct cKeyRow {
    u32 mButton;
    u32 mFurther[KEY_ROW_FURTHER_MAX];
    u32 mFurtherNum;
    u32 mDefaultKey;
};
extern const cKeyRow kKeyRows[KEY_ROW_NUM];

// The symbol name of pad bit `bit` in name copy `copy` (0 and 1 list the
// bits in order, 2 names bits 12-15 left, right, bottom, up); null outside.
const char* padBitName(u32 bit, u32 copy);

// The index 0-68 of `code` among the assignable keys, or -1.
s32 findKeyIndex(u32 code);
// Any assignable key was pressed this frame (the keyboard service's set).
bool isAnyKeyTriggered();
// Any assignable key is held now.
bool isAnyKeyOn();
// The icon of what pad-service button `button` is bound to: in pad layouts
// the lowest bound pad bit, in the keyboard layout the key's index (after
// the one-step redirect of buttons 44-47 and 21-24); 0 when nothing fits.
s32 getButtonIconIndex(s32 button, s32 layout);
// The guide caption message of `button`; 0 when the button has none.
s32 getButtonCaption(s32 button);
// The 64-pixel cell of icon `index` in `layout` as left, top, right,
// bottom; the cell (0, 0) for indexes and layouts outside the tables.
void getButtonIconRect(f32 rect[4], s32 index, s32 layout);

// Tests stand a caption of their own in for a button that has one.
void overrideCaption(s32 button, s32 message);
void resetCaptions();

}  // namespace nAppKeyTable
