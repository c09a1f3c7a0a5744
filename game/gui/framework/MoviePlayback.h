#pragma once
// What the GUIs that play movies share: the stepped movie clock of a
// fixed-step run, the render device's anti-aliasing around a movie, and
// synchronous resource look-ups of one class.
#include "app/resource/cResource.h"
#include "app/resource/sResource.h"

class uMovie;

namespace nMoviePlayback {

// In a fixed-step run the movies run on the program's time, one nominal
// frame a frame, so their pictures follow the stepped frames however slowly
// the machine runs them. Every movie GUI attaches while it lives; the first
// one attached advances the clock once a frame, so two GUIs never advance
// it twice. Outside a fixed-step run all three do nothing.
void attachClock(const void* owner);
void detachClock(const void* owner);
void advanceClock(const void* owner);
// Milliseconds of the stepped clock (read by the decoder's thread too).
u32 steppedMilliseconds();

// Anti-alias modes of the render device: off while a movie plays.
inline constexpr u32 ANTI_ALIAS_OFF = 0;
inline constexpr u32 ANTI_ALIAS_ON = 2;
void setAntiAlias(u32 mode);
// The user's option wants anti-aliasing.
bool isAntiAliasOption();
// Mode 2 again when the user's option wants it.
void restoreAntiAlias();

// The resource of `Resource` at `path` (flags 1, at once); null when it is
// missing or of another class.
template <class Resource>
Resource* loadResource(const char* path) {
    sResource* resources = sResource::getInstance();
    if (resources == nullptr || path == nullptr) return nullptr;
    cResource* resource = resources->getResource(&Resource::DTI, path, sResource::OPTION_SYNC);
    if (resource != nullptr && !resource->isKindOf(&Resource::DTI)) {
        resources->release(resource);
        return nullptr;
    }
    return static_cast<Resource*>(resource);
}

// A new movie unit on view 0 drawing in `pass` at `priority`; null when no
// memory is left.
uMovie* newMovieUnit(u32 pass, u32 priority);

inline void dropResource(cResource* resource) {
    if (resource != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(resource);
}

}  // namespace nMoviePlayback
