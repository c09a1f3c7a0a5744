#pragma once
// The shader-package objects the sky unit binds, by number: its program and
// the passes of it, its constant blocks, texture slots and stream layouts.
// They sit in a block of their own, away from the numbers others append.
#include "platform/types.h"

namespace nSkySlots {

// The sky program and its passes.
inline constexpr u32 SKY_SHADER = 3100;
inline constexpr u32 OPTICAL_DEPTH_RAYLEIGH = 0;
inline constexpr u32 OPTICAL_DEPTH_MIE = 1;
// The Rayleigh and Mie scatter maps in one pass of two targets; it and the
// dome have their horizon variants at the next index.
inline constexpr u32 SCATTER = 2;
inline constexpr u32 CLOUD_SCATTER = 6;
inline constexpr u32 CLOUD_BLUR_FIRST = 7;
inline constexpr u32 CLOUD_BLUR_SECOND = 8;
inline constexpr u32 STARRY_SKY_RAMP = 9;
inline constexpr u32 DOME = 10;
inline constexpr u32 STARS = 12;
inline constexpr u32 BILLBOARD = 13;

// Fixed states: nothing culled, no depth; the dome and maps opaque, the
// stars and the discs added by alpha.
inline constexpr u32 NO_DEPTH_STATE = 450;
inline constexpr u32 NO_CULL_RASTER_STATE = 463;
inline constexpr u32 OPAQUE_BLEND = 399;
inline constexpr u32 ADD_BY_ALPHA_BLEND = 441;

// Constant blocks.
inline constexpr u32 SKY_BLOCK = 3101;
inline constexpr u32 STAR_BLOCK = 3102;
inline constexpr u32 BILLBOARD_BLOCK = 3103;
inline constexpr u32 RAMP_BLOCK = 3104;
inline constexpr u32 BLUR_BLOCK = 3105;

// Texture slots.
inline constexpr u32 RAYLEIGH_DEPTH_TEXTURE = 3106;
inline constexpr u32 MIE_DEPTH_TEXTURE = 3107;
inline constexpr u32 RAYLEIGH_SCATTER_TEXTURE = 3108;
inline constexpr u32 MIE_SCATTER_TEXTURE = 3109;
inline constexpr u32 STARRY_SKY_TEXTURE = 3110;
inline constexpr u32 CLOUD_SCATTER_TEXTURE = 3111;
inline constexpr u32 SOURCE_TEXTURE = 3112;

// The sky fog's values of the fog's colour, second colour and height
// slots; the model pixel work keys its sky-fog program on the first.
inline constexpr u32 SKY_FOG_COLOUR = 3134;
inline constexpr u32 SKY_FOG_COLOUR2 = 3135;
inline constexpr u32 SKY_FOG_HEIGHT = 3136;

// Stream layouts: the dome's (x, y), the star vertex, the billboard vertex.
inline constexpr u32 DOME_LAYOUT = 3113;
inline constexpr u32 STAR_LAYOUT = 3114;
inline constexpr u32 BILLBOARD_LAYOUT = 3115;

}  // namespace nSkySlots
