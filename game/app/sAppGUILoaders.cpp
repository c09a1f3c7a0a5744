// The GUI system's loaders of fonts and messages (least forms).
#include "game/app/sAppGUI.h"

// Request, then wait: nothing was requested, so nothing is outstanding.
bool sAppGUI::stepLoader(u32 loader) {
    s32& state = mLoaderState[loader];
    if (state == LOADER_DONE) return true;
    state = state == LOADER_REQUEST ? LOADER_WAIT : LOADER_DONE;
    return false;
}

bool sAppGUI::updateFontLoad() { return stepLoader(LOADER_FONTS); }
bool sAppGUI::loadCommonMessages() { return stepLoader(LOADER_COMMON_MESSAGES); }
void sAppGUI::releaseCommonMessages() { mLoaderState[LOADER_COMMON_MESSAGES] = LOADER_REQUEST; }
bool sAppGUI::updateEpisodeMessageLoad() { return stepLoader(LOADER_EPISODE_MESSAGES); }
void sAppGUI::releaseEpisodeMessages() { mLoaderState[LOADER_EPISODE_MESSAGES] = LOADER_REQUEST; }
// No font slot holds a font yet, so none is handed over.
void sAppGUI::activateFonts() {}
void sAppGUI::applySignatureFont() {}
void sAppGUI::prepareTextOptions() { setEnableRubySpace(getEnableRubySpace() | 0x2u); }
