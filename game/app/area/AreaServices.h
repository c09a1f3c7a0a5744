#pragma once
// What the areas read of the systems around them; each answers for a system
// that does not exist.
#include "core/math/KxColor.h"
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

}  // namespace nAreaService
