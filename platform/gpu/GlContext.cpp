#include "platform/gpu/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/win/SdlBackend.h"

namespace nGpu {

namespace {

void GLAPIENTRY onGlMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                            const void* user) {
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH) return;
    // A blob that does not compile is refused with its info log logged.
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
    static_cast<CallLog*>(const_cast<void*>(user))->addf("GLError id=%u %s", id, message);
}

}  // namespace

bool GlContext::create(CallLog& log) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (!nWin::startOffscreenVideo()) return false;
        mOwnsVideo = true;
    }
    nWin::setGlAttributes();
    SDL_Window* window = SDL_CreateWindow("kx-gpu", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        destroy();
        return false;
    }
    mpWindow = window;
    mpContext = SDL_GL_CreateContext(window);
    if (mpContext == nullptr || epoxy_gl_version() < 45) {
        destroy();
        return false;
    }
    nWin::keepGlDriverResident();
    mRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onGlMessage, &log);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

bool GlContext::makeCurrentOn(void* window) {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(mpContext)) == 0;
}

void GlContext::makeCurrentOwn() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mpWindow), static_cast<SDL_GLContext>(mpContext));
}

void GlContext::destroy() {
    if (mpContext != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mpContext));
    if (mpWindow != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(mpWindow));
    mpContext = nullptr;
    mpWindow = nullptr;
    if (mOwnsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL_Quit also frees what SDL keeps beyond its subsystems.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    // The device thread is not one of SDL's, so its thread-local blocks are
    // freed here.
    SDL_TLSCleanup();
    mOwnsVideo = false;
}

}  // namespace nGpu
