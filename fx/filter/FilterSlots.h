#pragma once
// The shader-package objects the screen filters bind, by number.
#include "platform/types.h"

namespace nFilterSlots {

// States: the default filter blend (an opaque overwrite), the blend with a
// blend factor, the filter depth-stencil and rasterizer states.
inline constexpr u32 BLEND_DEFAULT = 399;
inline constexpr u32 BLEND_FACTOR = 411;
inline constexpr u32 DEPTH_STATE = 450;
inline constexpr u32 RASTER_STATE = 463;
// Sampler parameter of the source texture and its two values.
inline constexpr u32 SOURCE_SAMPLER = 508;
inline constexpr u32 SAMPLER_LINEAR_CLAMP = 392;
inline constexpr u32 SAMPLER_CUBE = 389;
// Textures: the source, the depth, a second input, a cube.
inline constexpr u32 SOURCE_TEXTURE = 849;
inline constexpr u32 DEPTH_TEXTURE = 851;
inline constexpr u32 SECOND_TEXTURE = 870;
inline constexpr u32 CUBE_TEXTURE = 850;
// The vertex-stage and pixel-stage parameters of the shared filter shader.
inline constexpr u32 VERTEX_WORK = 1222;
inline constexpr u32 PIXEL_WORK = 1224;
inline constexpr u32 FILTER_SHADER = 2928;
// The scene-copy texture filters sample, and the one whose size is the
// screen quads' texture size.
inline constexpr u32 SCENE_COPY_INDEX = 22;
inline constexpr u32 QUAD_SIZE_INDEX = 12;
// The viewport's tone-map block: the main target's encode scale and the
// decode scale that reads it back.
inline constexpr u32 TONE_MAP_BLOCK = 385;
// The camera rotation block of the cube backdrop.
inline constexpr u32 CUBE_ROTATION_BLOCK = 381;

}  // namespace nFilterSlots
