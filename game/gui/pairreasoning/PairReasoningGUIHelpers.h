#pragma once
// What the pair-reasoning GUIs share: the class test of a looked-up part,
// the running episode set and its sound requests of type 8.
#include "game/app/sLauncher.h"
#include "game/sound/sAppSound.h"

namespace nPairReasoningGUI {

inline constexpr s32 SE_TYPE = 8;

inline s32 episodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : 0;
}
inline bool setQK() { return episodeSet() == sLauncher::EPISODE_QK; }
inline bool setVX() { return episodeSet() == sLauncher::EPISODE_VX; }

inline void requestSe(s32 number) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (setQK()) sound->requestSeQK(SE_TYPE, number, nullptr, false);
    else sound->requestSeVX(SE_TYPE, number, nullptr, false);
}

inline void stopSe(s32 number) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (setQK()) sound->stopSeQK(SE_TYPE, number);
    else sound->stopSeVX(SE_TYPE, number);
}

}  // namespace nPairReasoningGUI
