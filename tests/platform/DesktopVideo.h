#pragma once
// Tests that show real windows on a desktop (Xvfb in CI) start SDL video on
// the desktop's driver before a render device can start the offscreen one.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "platform/win/SdlBackend.h"

// True when this call started video (the caller ends it with SDL_Quit);
// false without a desktop, when video already runs, or on failure, which
// leaves SDL's message in `error`.
inline bool startDesktopVideo(std::string& error) {
    error.clear();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0' || SDL_WasInit(SDL_INIT_VIDEO) != 0) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    nWin::setGlAttributes();
    return true;
}
