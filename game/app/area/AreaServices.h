#pragma once
// What the areas read of the systems around them; each answers for a system
// that does not exist.
#include "app/main/sMain.h"
#include "core/math/KxColor.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/screen/sAppFade.h"

namespace nAreaService {

inline constexpr KxColor OPAQUE_BLACK = KxColor::fromWord(0xFF000000u);

// The launcher's episode set; none without a launcher.
inline s32 liveSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

inline uMasterFader* masterFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

inline bool isFading() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr && fade->isFading();
}

// The master fader from level `from` to `to`; fading in keeps its colour.
inline void fadeMaster(f32 from, f32 to, f32 frames) {
    if (uMasterFader* fader = masterFader()) fader->start(from, to, frames, to > from ? OPAQUE_BLACK : fader->mColor);
}

// Game buttons through reader 0 of the game's pad system.
inline bool isTrigger(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}
inline bool isOn(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isOn(button);
}
inline bool isRepeat(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isRepeat(button);
}

// The main system's frame delta (1.0 a nominal frame), and the same in
// seconds; one frame at 30 frames a second without a main system.
inline f32 frameDelta() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}
inline f32 frameSeconds() {
    const sMain* main = sMain::getInstance();
    if (main == nullptr || !(main->mFps > 0.0f)) return 1.0f / 30.0f;
    return main->mDeltaTime / main->mFps;
}

}  // namespace nAreaService
