// What the extras' two source files share: the input buttons they read, the
// system SEs they play, the fade length of their screens and the fade that
// hides a preview character while the next one loads.
#pragma once

#include "platform/types.h"
#include "game/screen/sAppFade.h"
#include "game/sound/sAppSound.h"

namespace nSpecialContents {

enum Button : u32 {
    BUTTON_DECIDE = 0,
    BUTTON_BACK = 1,
    BUTTON_UP = 10,
    BUTTON_RIGHT = 11,
    BUTTON_DOWN = 12,
    BUTTON_LEFT = 13,
    BUTTON_PAGE_FORWARD = 18,
    BUTTON_PAGE_BACK = 20,
    // The second direction set, in the pad's order: up, right, down, left.
    BUTTON_MOVE_UP = 21,
    BUTTON_MOVE_RIGHT = 22,
    BUTTON_MOVE_DOWN = 23,
    BUTTON_MOVE_LEFT = 24,
    BUTTON_MOVE = 25,
    BUTTON_NEXT = 35,
    BUTTON_PREVIOUS = 36,
    BUTTON_DISPLAY = 38,
    BUTTON_ZOOM_IN = 39,
    BUTTON_ZOOM_OUT = 40,
    BUTTON_PAUSE = 43,
    BUTTON_POINTER = 49,
    BUTTON_PLAY = 50,
    BUTTON_PREVIOUS_ALT = 57,
    BUTTON_NEXT_ALT = 58
};
enum SystemSe : s32 { SE_MOVE = 0, SE_DECIDE = 1, SE_BACK = 2 };
inline constexpr f32 kFadeFrames = 8.0f;
// The model fader closes over the preview while a character loads and opens
// once it is made.
inline constexpr f32 kPreviewFadeOutFrames = 12.0f;
inline constexpr f32 kPreviewFadeInFrames = 16.0f;

inline uScrnFader* previewFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getModelFader() : nullptr;
}

inline sAppSound* sound() { return sAppSound::getInstance(); }

inline void playSystemSe(s32 number) {
    if (sAppSound* front = sound()) front->playSystemSe(number);
}

}  // namespace nSpecialContents
