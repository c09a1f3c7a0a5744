#pragma once
// The key-configuration data the button-guide bar reads: the icon of an
// input action for a device kind, the icon's cell in its grid and the guide
// message of a caption id. Least form: an action's icon is the action's own
// cell.
#include "platform/types.h"

constexpr s32 APP_KEY_ICON_DEVICE_PAD = 3;
constexpr s32 APP_KEY_ICON_DEVICE_KEYBOARD = 4;
constexpr s32 APP_KEY_ICON_ACTION_NUM = 61;
constexpr f32 APP_KEY_ICON_CELL = 64.0f;
constexpr u32 APP_KEY_ICON_COLUMNS = 8;
constexpr u32 APP_GUIDE_MESSAGE_NUM = 33;

// The icon index of `action` on device kind `kind` (pad kinds 0-3, the
// keyboard 4), 0 when none.
s32 appKeyIconIndex(s32 action, s32 kind);
// The 64 x 64 cell of icon `index` in the grid of `kind`: left, top, right,
// bottom.
void appKeyIconRect(s32 index, s32 kind, f32 rect[4]);
// The guide message number of caption id `id` (a pad button) from the
// table of 33 button and message pairs; 0 when the button has no pair.
s32 appGuideMessageOf(s32 id);
// Replaces the message of button `id`'s pair; a button without pair is
// left out.
void appSetGuideMessage(s32 id, s32 message);
// Puts the table back to its shipped pairs.
void appResetGuideMessages();
