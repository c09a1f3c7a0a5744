#pragma once
// Input events pushed into SDL's queue for a window, as a desktop would
// deliver them; SDL_PushEvent may be called from any thread.
#include <SDL2/SDL.h>

#include "platform/types.h"

inline bool pushSdlEvent(SDL_Event event) { return SDL_PushEvent(&event) == 1; }

inline bool pushSdlKey(u32 window, SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    return pushSdlEvent(event);
}

// The cursor at client (x, y) after a relative motion (dx, dy).
inline bool pushSdlMotion(u32 window, s32 x, s32 y, s32 dx, s32 dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return pushSdlEvent(event);
}

inline bool pushSdlWheel(u32 window, s32 notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return pushSdlEvent(event);
}

inline bool pushSdlButton(u32 window, u8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return pushSdlEvent(event);
}
