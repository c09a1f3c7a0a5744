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
// default pass and blending. The stage draws the floor as the layout's
// background: the model kWeatherFloorModelPath (nModelFixture::floorSquare
// of kWeatherFloorHalf, material "floor") placed by the background's "mPos"
// track at kWeatherFloorPlace and put in light group 1 by its "mLightGroup"
// track, with its material file beside it, the flat
// colour kWeatherFloorColour (0xAABBGGRR); both lie loose in the data
// folder, since the material loads only with the shader package.
#include <array>
#include <cstdint>
#include <vector>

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
inline constexpr const char* kWeatherFloorModelPath = "VX\\scene\\place02\\place02_weather_floor";
inline constexpr std::array<float, 3> kWeatherFloorPlace{0.0f, kWeatherFloorHeight, kWeatherFloorDepth / 2.0f};
inline constexpr uint32_t kWeatherFloorColour = 0xFF80FF80u;
static_assert(kWeatherFloorDepth == 2.0f * kWeatherFloorHalf, "the square's side is the floor's depth");
// The floor model's file.
std::vector<uint8_t> weatherFloorModel();

}  // namespace nStageWriter
