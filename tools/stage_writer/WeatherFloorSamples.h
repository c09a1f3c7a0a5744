#pragma once
// The weather place's floor and the projector over it. The floor is the
// plane y = kWeatherFloorHeight in front of the place's origin, out to
// kWeatherFloorHalf either side and kWeatherFloorDepth ahead. The unit
// "Projector" (class uProjectionTexture) on the background line, moving
// and drawn from frame 0, looks straight down onto it from
// kWeatherProjectorPos, orthographic, kWeatherProjectorSize wide and high,
// its fades spanning its whole depth range (from kWeatherProjectorNear to
// kWeatherProjectorFar), throwing the sample checker
// kWeatherCheckerTexture (nTextureFixture::kFloorChecker) in its
// default pass and blending.
#include <array>

namespace nStageWriter {

inline constexpr float kWeatherFloorHeight = -100.0f;
inline constexpr float kWeatherFloorHalf = 1500.0f;
inline constexpr float kWeatherFloorDepth = 3000.0f;
inline constexpr std::array<float, 3> kWeatherProjectorPos{0.0f, 400.0f, 500.0f};
inline constexpr std::array<float, 3> kWeatherProjectorDir{0.0f, -1.0f, 0.0f};
inline constexpr std::array<float, 3> kWeatherProjectorUp{0.0f, 0.0f, 1.0f};
inline constexpr float kWeatherProjectorSize = 400.0f;
inline constexpr float kWeatherProjectorNear = 10.0f;
inline constexpr float kWeatherProjectorFar = 1000.0f;
inline constexpr const char* kWeatherCheckerTexture = "sample\\sky\\checker";

}  // namespace nStageWriter
