#include "game/gui/framework/MoviePlayback.h"

#include <algorithm>
#include <atomic>

#include "app/main/sMain.h"
#include "fx/movie/uMovie.h"
#include "game/app/sOption.h"
#include "render/device/sRender.h"

namespace nMoviePlayback {

namespace {

// Few movie GUIs live at once; one more than can is simply not attached.
constexpr u32 OWNER_CAPACITY = 8;
const void* gOwners[OWNER_CAPACITY] = {};
u32 gOwnerCount = 0;
std::atomic<u32> gSteppedMs{0};
f64 gSteppedFrames = 0.0;

u32 steppedClock() { return gSteppedMs.load(std::memory_order_acquire); }

bool isFixedStep() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->isFixedStep();
}

}  // namespace

void attachClock(const void* owner) {
    if (!isFixedStep() || owner == nullptr || gOwnerCount == OWNER_CAPACITY) return;
    if (std::find(gOwners, gOwners + gOwnerCount, owner) != gOwners + gOwnerCount) return;
    gOwners[gOwnerCount++] = owner;
    uMovie::setClock(&steppedClock);
}

void detachClock(const void* owner) {
    const void** end = gOwners + gOwnerCount;
    const void** at = std::find(gOwners, end, owner);
    if (at == end) return;
    std::copy(at + 1, end, at);
    --gOwnerCount;
    // Without a GUI the stepped clock stands still: movies go back to the
    // system's.
    if (gOwnerCount == 0) uMovie::setClock(nullptr);
}

void advanceClock(const void* owner) {
    const sMain* main = sMain::getInstance();
    if (gOwnerCount == 0 || gOwners[0] != owner || main == nullptr || !main->isFixedStep() || main->mFps <= 0.0f) return;
    gSteppedFrames += f64(main->mDeltaTime);
    gSteppedMs.store(u32(gSteppedFrames * 1000.0 / f64(main->mFps)), std::memory_order_release);
}

u32 steppedMilliseconds() { return steppedClock(); }

void setAntiAlias(u32 mode) {
    if (sRender* render = sRender::getInstance()) render->setAntiAliasMode(mode);
}

// The option's anti-alias setting 0 is on.
bool isAntiAliasOption() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mAntiAliasSetting == 0;
}

void restoreAntiAlias() {
    if (isAntiAliasOption()) setAntiAlias(ANTI_ALIAS_ON);
}

uMovie* newMovieUnit(u32 pass, u32 priority) {
    uMovie* movie = kxNew<uMovie>();
    if (movie == nullptr) return nullptr;
    movie->setDrawView(0);
    movie->setPropertyU32("mDrawPass", pass, 0);
    movie->setPropertyU32("mDrawPriority", priority, 0);
    return movie;
}

}  // namespace nMoviePlayback
