#include "game/app/AppKeyIcons.h"

namespace {

s32 gGuideMessages[APP_GUIDE_MESSAGE_NUM] = {};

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
    return id >= 0 && u32(id) < APP_GUIDE_MESSAGE_NUM ? gGuideMessages[id] : 0;
}

void appSetGuideMessage(s32 id, s32 message) {
    if (id >= 0 && u32(id) < APP_GUIDE_MESSAGE_NUM) gGuideMessages[id] = message;
}
