#pragma once
// What both sets' staged transitions reach: the pair-reasoning caption's
// hold byte and the event picture's depth and layer.
#include "game/app/sAppGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uEventcutGUI.h"

namespace nStagedTransition {

inline constexpr u32 CAPTION_GUI = 42;
inline constexpr u32 EVENTCUT_GUI = 4;

template <class Gui>
Gui* peekGui(u32 id) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}

// The caption, when open, holds through the transition.
inline void holdCaption() {
    if (uTogetherCaptionGUI* caption = peekGui<uTogetherCaptionGUI>(CAPTION_GUI)) caption->mHideWithText = 1;
}

// Event picture slot 0 goes behind the stage: depth 10 on layer 3.
inline void sinkEventPicture() {
    if (uEventcutGUI* eventcut = peekGui<uEventcutGUI>(EVENTCUT_GUI)) {
        eventcut->setMainDepth(uEventcutGUI::DEFAULT_DEPTH);
        eventcut->setMainFrontMode(0);
    }
}

}  // namespace nStagedTransition
