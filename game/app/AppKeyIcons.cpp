#include "game/app/AppKeyIcons.h"

#include <array>

namespace {

struct GuideCaption {
    s32 mButton;
    s32 mMessage;
};

// Pad button and the caption message of the guide message file it shows, in
// look-up order; every button occurs once.
using GuideCaptions = std::array<GuideCaption, APP_GUIDE_MESSAGE_NUM>;

constexpr GuideCaptions kGuideCaptions = {{
    {9, 0},   {1, 1},   {7, 2},   {2, 3},   {3, 4},   {33, 5},  {34, 6},  {39, 7},  {40, 8},  {38, 9},  {6, 10},
    {31, 11}, {52, 12}, {54, 12}, {55, 12}, {53, 12}, {30, 13}, {28, 14}, {48, 15}, {27, 16}, {43, 17}, {37, 18},
    {36, 19}, {35, 20}, {41, 21}, {42, 22}, {29, 23}, {0, 24},  {50, 26}, {51, 27}, {56, 25}, {60, 12}, {59, 12},
}};

GuideCaptions gGuideCaptions = kGuideCaptions;

}  // namespace

s32 appKeyIconIndex(s32 action, s32 kind) {
    if (action < 0 || action >= APP_KEY_ICON_ACTION_NUM) return 0;
    if (kind < 0 || kind > APP_KEY_ICON_DEVICE_KEYBOARD) return 0;
    return action;
}

void appKeyIconRect(s32 index, s32 /*kind*/, f32 rect[4]) {
    const u32 cell = index < 0 ? 0u : u32(index);
    rect[0] = f32(cell % APP_KEY_ICON_COLUMNS) * APP_KEY_ICON_CELL;
    rect[1] = f32(cell / APP_KEY_ICON_COLUMNS) * APP_KEY_ICON_CELL;
    rect[2] = rect[0] + APP_KEY_ICON_CELL;
    rect[3] = rect[1] + APP_KEY_ICON_CELL;
}

s32 appGuideMessageOf(s32 id) {
    for (const GuideCaption& caption : gGuideCaptions)
        if (caption.mButton == id) return caption.mMessage;
    return 0;
}

void appSetGuideMessage(s32 id, s32 message) {
    for (GuideCaption& caption : gGuideCaptions) {
        if (caption.mButton == id) {
            caption.mMessage = message;
            return;
        }
    }
}

void appResetGuideMessages() {
    gGuideCaptions = kGuideCaptions;
}
