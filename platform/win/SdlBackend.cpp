#include "platform/win/SdlBackend.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <dlfcn.h>

namespace nWin {

namespace {

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// SDL loads the EGL library for OpenGL-ready windows and unloads it when
// video stops, but the library keeps blocks for the process's life; kept
// resident, they stay reachable instead of leaking.
void keepEglResident() {
    static void* const kEgl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
    (void)kEgl;
}

// The host's screen saver and input method are left alone: the program only
// records what it would change (SystemSettings).
bool startVideo(const char* driver) {
    keepEglResident();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (driver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_StopTextInput();
    setGlAttributes();
    return true;
}

SDL_Window* sdlWindowOf(const Window& window) { return static_cast<SDL_Window*>(window.native()); }

}  // namespace

void setGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool startOffscreenVideo() { return startVideo("offscreen"); }

std::unique_ptr<SdlBackend> SdlBackend::create(bool headless) {
    if (!headless && hasDisplay() && startVideo(nullptr)) {
        return std::unique_ptr<SdlBackend>(new SdlBackend(true));
    }
    if (startVideo("offscreen")) return std::unique_ptr<SdlBackend>(new SdlBackend(false));
    return nullptr;
}

// The only user of SDL: SDL_Quit also ends its D-Bus connection.
SdlBackend::~SdlBackend() { SDL_Quit(); }

bool SdlBackend::createNative(Window& window) {
    const Rect outer = window.windowRect();
    SDL_Window* made = SDL_CreateWindow(window.title().c_str(), outer.mLeft, outer.mTop, outer.width(),
                                        outer.height(), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (made == nullptr) return false;
    SDL_SetWindowData(made, "kx", &window);
    window.setNative(made);
    return true;
}

void SdlBackend::destroyNative(Window& window) {
    if (SDL_Window* native = sdlWindowOf(window)) SDL_DestroyWindow(native);
    window.setNative(nullptr);
}

void SdlBackend::show(Window& window, ShowMode mode) {
    SDL_Window* native = sdlWindowOf(window);
    if (native == nullptr) return;
    switch (mode) {
    case ShowMode::Hide:
        SDL_HideWindow(native);
        break;
    case ShowMode::Restore:
        SDL_RestoreWindow(native);
        SDL_ShowWindow(native);
        break;
    case ShowMode::Normal:
    case ShowMode::NoActivate:
        SDL_ShowWindow(native);
        break;
    }
}

Window* SdlBackend::windowOf(u32 sdlWindowId) const {
    SDL_Window* native = SDL_GetWindowFromID(sdlWindowId);
    return native != nullptr ? static_cast<Window*>(SDL_GetWindowData(native, "kx")) : nullptr;
}

void SdlBackend::poll(EventSink& sink, u32 waitMs) {
    SDL_Event event;
    bool have = SDL_PollEvent(&event) != 0;
    if (!have && waitMs > 0) have = SDL_WaitEventTimeout(&event, static_cast<int>(waitMs)) != 0;
    for (; have; have = SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            sink.onEvent(Event{Event::QuitRequest, nullptr, false, {}});
            continue;
        }
        if (event.type != SDL_WINDOWEVENT) continue;
        Window* window = windowOf(event.window.windowID);
        if (window == nullptr) continue;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sink.onEvent(Event{Event::Close, window, false, {}});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            sink.onEvent(Event{Event::Focus, window, event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED, {}});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            sink.onEvent(Event{Event::Minimize, window, event.window.event == SDL_WINDOWEVENT_MINIMIZED, {}});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            sink.onEvent(Event{Event::Expose, window, false, {}});
            break;
        case SDL_WINDOWEVENT_MOVED:
            sink.onEvent(Event{Event::Move, window, false, Point{event.window.data1, event.window.data2}});
            break;
        default:
            break;
        }
    }
}

void SdlBackend::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

Point SdlBackend::cursorPos() {
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return Point{x, y};
}

void SdlBackend::clipCursor(Window* window, const Rect* rect) {
    if (window == nullptr || sdlWindowOf(*window) == nullptr) return;
    if (rect == nullptr) {
        SDL_SetWindowMouseRect(sdlWindowOf(*window), nullptr);
        return;
    }
    const SDL_Rect area{rect->mLeft, rect->mTop, rect->width(), rect->height()};
    SDL_SetWindowMouseRect(sdlWindowOf(*window), &area);
}

void SdlBackend::messageBox(const char* title, const char* utf8Text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, utf8Text, nullptr);
}

}  // namespace nWin
