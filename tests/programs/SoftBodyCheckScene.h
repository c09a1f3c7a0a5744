#pragma once
// The scene kx_softbody_check adds to the viewer area, shared with the test
// that checks its presented frame: the fixture library's sample soft body
// (its strip model and weight map, written under the data folder's native
// root when the area starts) at the origin, its sphere handed to the
// simulation as a collider shape, one flat-colour material, and the free
// camera moved close in front of the strip.
#include "platform/types.h"

namespace nSoftBodyCheckScene {

inline constexpr const char* FOLDER = "softbody_check";
inline constexpr const char* RESOURCE = "softbody_check\\strip";
inline constexpr u32 SCENE_LINE = 2;
// The camera: on +z close in front of the strip's middle, where it lies on
// the sphere, looking down -z.
inline constexpr f32 CAMERA_POS[3] = {1.55f, -0.1f, 1.0f};
inline constexpr f32 CAMERA_TARGET[3] = {1.55f, -0.1f, 0.0f};
inline constexpr f32 CAMERA_NEAR = 0.1f;
inline constexpr f32 CAMERA_FAR = 100.0f;
// The material's base colour (r, g, b).
inline constexpr f32 STRIP_COLOUR[3] = {0.9f, 0.7f, 0.3f};
// The model technique's slot and its base-colour block.
inline constexpr u32 MODEL_TECHNIQUE_SLOT = 2938;
inline constexpr u32 BASE_COLOUR_BLOCK = 0x222;

}  // namespace nSoftBodyCheckScene
