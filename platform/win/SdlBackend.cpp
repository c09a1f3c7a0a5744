#include "platform/win/SdlBackend.h"

#include "platform/audio/Output.h"
#include "platform/input/SdlScanCodes.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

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

// SDL's buttons 1-5 (left, middle, right, X1, X2) as the mouse's 0-4
// (left, right, middle, X1, X2); -1 for any other.
s32 buttonOfSdl(u8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

}  // namespace

void keepGlDriverResident() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            const size_t length = name != nullptr ? std::strlen(name) : 0;
            if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0) {
                (void)dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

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
    std::unique_ptr<SdlBackend> made;
    if (!headless && hasDisplay() && startVideo(nullptr)) {
        made.reset(new SdlBackend(true));
    } else if (startVideo("offscreen")) {
        made.reset(new SdlBackend(false));
    } else {
        return nullptr;
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    made->mCursor.store(packPoint(Point{x, y}));
    return made;
}

// The only user of SDL: SDL_Quit also ends its D-Bus connection.
SdlBackend::~SdlBackend() { SDL_Quit(); }

bool SdlBackend::createNative(Window& window) {
    const Rect outer = window.windowRect();
    SDL_Window* made = SDL_CreateWindow(window.title().c_str(), outer.mLeft, outer.mTop, outer.width(),
                                        outer.height(), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (made == nullptr) return false;
    // An OpenGL-ready window has started the EGL display, which loads the
    // driver even before any context exists.
    keepGlDriverResident();
    SDL_SetWindowData(made, "kx", &window);
    window.setNative(made);
    return true;
}

void SdlBackend::destroyNative(Window& window) {
    if (SDL_Window* native = sdlWindowOf(window)) SDL_DestroyWindow(native);
    window.setNative(nullptr);
}

void SdlBackend::setFullscreen(Window& window, bool fullscreen) {
    if (SDL_Window* native = sdlWindowOf(window)) SDL_SetWindowFullscreen(native, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlBackend::setClientSize(Window& window, u32 width, u32 height) {
    SDL_Window* native = sdlWindowOf(window);
    if (native == nullptr) return;
    SDL_SetWindowSize(native, int(width), int(height));
    const Rect client = window.clientRect();
    window.setRect(adjustRect(Rect{client.mLeft, client.mTop, client.mLeft + s32(width), client.mTop + s32(height)},
                              window.style()));
}

void SdlBackend::setStyle(Window& window, u32 style) {
    window.setStyle(style);
    if (SDL_Window* native = sdlWindowOf(window)) {
        SDL_SetWindowBordered(native, (style & kStyleCaption) == kStyleCaption ? SDL_TRUE : SDL_FALSE);
    }
}

void SdlBackend::setPosition(Window& window, const Rect& outer) {
    SDL_Window* native = sdlWindowOf(window);
    if (native == nullptr || outer.width() <= 0 || outer.height() <= 0) return;
    SDL_SetWindowPosition(native, outer.mLeft, outer.mTop);
    SDL_SetWindowSize(native, outer.width(), outer.height());
    SDL_ShowWindow(native);
    window.setRect(outer);
}

Size SdlBackend::desktopSize() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return Size{};
    return Size{mode.w, mode.h};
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
            sink.onEvent(Event{Event::QuitRequest, nullptr, false, {}, {}, 0});
            continue;
        }
        if (takeInput(sink, event)) continue;
        // The audio library never reports a lost device itself.
        if (event.type == SDL_AUDIODEVICEREMOVED && event.adevice.iscapture == 0) {
            nAudio::raiseCriticalError(0x88890004);
            continue;
        }
        if (event.type == SDL_TEXTEDITING) {
            takeComposition(sink, event);
            continue;
        }
        if (event.type != SDL_WINDOWEVENT) continue;
        Window* window = windowOf(event.window.windowID);
        if (window == nullptr) continue;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sink.onEvent(Event{Event::Close, window, false, {}, {}, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            sink.onEvent(Event{Event::Focus, window, event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED, {}, {}, 0});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            sink.onEvent(Event{Event::Minimize, window, event.window.event == SDL_WINDOWEVENT_MINIMIZED, {}, {}, 0});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            sink.onEvent(Event{Event::Expose, window, false, {}, {}, 0});
            break;
        case SDL_WINDOWEVENT_MOVED:
            sink.onEvent(Event{Event::Move, window, false, Point{event.window.data1, event.window.data2}, {}, 0});
            break;
        default:
            break;
        }
    }
}

// Composition text appearing begins a composition; its text emptied ends it.
void SdlBackend::takeComposition(EventSink& sink, const SDL_Event& event) {
    Window* window = windowOf(event.edit.windowID);
    if (window == nullptr) return;
    const bool text = event.edit.text[0] != '\0';
    if (text == mComposing) return;
    mComposing = text;
    sink.onEvent(Event{Event::Composition, window, text, {}, {}, 0});
}

bool SdlBackend::takeInput(EventSink& sink, const SDL_Event& event) {
    Event made;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat != 0) return true;
        made.mKind = Event::Key;
        made.mpWindow = windowOf(event.key.windowID);
        made.mOn = event.type == SDL_KEYDOWN;
        made.mCode = nInput::scanCodeFromSdl(event.key.keysym.scancode);
        if (made.mCode == 0) return true;
        break;
    case SDL_MOUSEMOTION:
        made.mKind = Event::MouseMotion;
        made.mpWindow = windowOf(event.motion.windowID);
        made.mPosition = Point{event.motion.x, event.motion.y};
        made.mDelta = Point{event.motion.xrel, event.motion.yrel};
        if (made.mpWindow != nullptr) {
            const Point screen = made.mpWindow->clientToScreen(made.mPosition);
            mCursor.store(packPoint(screen));
        }
        break;
    case SDL_MOUSEWHEEL:
        made.mKind = Event::MouseWheel;
        made.mpWindow = windowOf(event.wheel.windowID);
        made.mCode = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        made.mKind = Event::MouseButton;
        made.mpWindow = windowOf(event.button.windowID);
        made.mOn = event.type == SDL_MOUSEBUTTONDOWN;
        made.mCode = buttonOfSdl(event.button.button);
        if (made.mCode < 0) return true;
        break;
    default:
        return false;
    }
    sink.onEvent(made);
    return true;
}

void SdlBackend::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

Point SdlBackend::cursorPos() { return unpackPoint(mCursor.load()); }

void SdlBackend::placeCursor(Point screen) { mCursor.store(packPoint(screen)); }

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
