#include "game/gui/investigation/InvestigationRecordGUIs.h"

#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uThumbnailGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTalkCharGUI, uAppGUI, 0);

void uThumbnailGUI::initDisplayState(u8* state) {
    const u32 words[3] = {0, 3, 5};
    std::memset(state, 0, DISPLAY_BYTES);
    for (u32 i = 0; i < DISPLAY_RECORDS; ++i) std::memcpy(state + i * DISPLAY_RECORD_BYTES, words, sizeof words);
}
