#pragma once
// The scene kx_effect_check adds to the viewer area, shared with the test
// that checks its presented frame: the sample data's list of the particle
// kinds, loaded from the data folder (the entries count as bound; the
// resource manager binds the white texture and the pattern image they
// name, whose frames set the sprites' rectangles), played
// by one effect SCENE_DISTANCE in front of the viewer's free camera for
// SCENE_STEPS fixed updates and then held.
#include <cstdio>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/uEffect2D.h"

namespace nEffectCheckScene {

inline constexpr const char* LIST_PATH = "nativeDX11x64/effect/sample/particle_kinds.efl";
inline constexpr u32 SCENE_STEPS = 30;
inline constexpr u32 SCENE_LINE = 2;
// The free camera's default place (0, 200, -700) looking down +z; the
// effect stands this far in front of it.
inline constexpr f32 SCENE_DISTANCE = 25.0f;
inline constexpr f32 SCENE_POSITION[3] = {0.0f, 200.0f, -700.0f + SCENE_DISTANCE};

// The list file's bytes; empty when it cannot be read whole.
inline std::vector<u8> readList(const char* path = LIST_PATH) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return {};
    std::vector<u8> bytes(1u << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    if (bytes.size() == (1u << 16)) bytes.clear();
    return bytes;
}

// Loads the list from `bytes` (which must outlive it) with every entry
// counted as bound.
inline bool loadList(rEffectList& list, std::vector<u8>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    if (bytes.empty() || !list.load(stream)) return false;
    for (u32 i = 0; i < list.getListNum(); ++i) const_cast<rEffectList::EntryState*>(list.getEntryState(i))->mBindFlags = 0;
    return true;
}

// Starts the effect on the list at the scene's place.
inline void startEffect(uEffect& effect, rEffectList& list) {
    effect.setBeFlag(cUnit::BE_ALIVE);
    const KxVector3 at{SCENE_POSITION[0], SCENE_POSITION[1], SCENE_POSITION[2], 0.0f};
    effect.startAt(&list, ~0u, ~0u, KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f}, at, 0);
}

// Plays `steps` steps, each one frame of the list's own rate whatever the
// effect system's rate and the time the program's frame took.
inline void playSteps(uEffect& effect, u32 steps = SCENE_STEPS) {
    const sEffect* effects = sEffect::getInstance();
    const f32 fps = effects != nullptr ? effects->getEffectFps() : effect.mBaseFps;
    for (u32 step = 0; step < steps; ++step) {
        effect.mDeltaTime = fps / effect.mBaseFps;
        effect.uEffect::update();
    }
}

// A 2D effect ("--effect2d PATH") plays on the screen line of the game's
// 2D effects instead, on the program's own time line, at this screen place
// (in units of the effects' reference screen, which the draw scales to the
// window).
inline constexpr u32 SCREEN_LINE = 15;
inline constexpr f32 SCREEN_POSITION_2D[2] = {120.0f, 100.0f};

// The 2D effect at `path` bound to a unit placed at the scene's screen
// place; null when the effect does not load.
inline uEffect2D* createEffect2D(const char* path) {
    uEffect2D* effect = uEffect2D::createPlaying(path);
    if (effect != nullptr) effect->mScreenPos = {SCREEN_POSITION_2D[0], SCREEN_POSITION_2D[1]};
    return effect;
}

}  // namespace nEffectCheckScene
