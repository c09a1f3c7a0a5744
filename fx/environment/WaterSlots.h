#pragma once
// The shader-package objects the water unit binds, by number: its program
// and the screen passes it uses, its constant blocks, texture slots, and the
// switches with their options.
#include "platform/types.h"

namespace nWaterSlots {

// Programs and their variants (pass indices).
inline constexpr u32 WATER_SHADER = 2977;
inline constexpr u32 WATER_SURFACE = 0;
inline constexpr u32 WATER_MASK = 1;
inline constexpr u32 WATER_SHADOW_TERM = 2;
inline constexpr u32 WATER_RIPPLE_HEIGHT = 3;
inline constexpr u32 WATER_FOAM_STEP = 4;
inline constexpr u32 SCREEN_SHADOW_SHADER = 2937;
inline constexpr u32 SCREEN_QUAD_SHADER = 2925;
inline constexpr u32 SCREEN_QUAD_COPY = 2;
inline constexpr u32 MIP_SOURCE_SHADER = 1082;

// Stream layouts: the clear quad's vertex, the grid vertex and the ripple
// quad's vertex.
inline constexpr u32 CLEAR_QUAD_LAYOUT = 2;
inline constexpr u32 GRID_LAYOUT = 6;
inline constexpr u32 RIPPLE_LAYOUT = 7;

// Fixed states: the surface tests depth and culls nothing; the maps and
// masks write without depth; the caustics add by alpha.
inline constexpr u32 SURFACE_DEPTH_STATE = 451;
inline constexpr u32 MAP_DEPTH_STATE = 450;
inline constexpr u32 SURFACE_RASTER_STATE = 463;
inline constexpr u32 OPAQUE_BLEND = 399;
inline constexpr u32 ADD_BY_ALPHA_BLEND = 441;
// The scene copy step writes alpha alone, so the copy keeps the scene's
// colour for the surface to refract.
inline constexpr u32 ALPHA_ONLY_BLEND = 422;

// Constant blocks.
inline constexpr u32 WORLD_BLOCK = 381;
inline constexpr u32 MIP_BLOCK = 484;
inline constexpr u32 FILTER_BLOCK = 506;
inline constexpr u32 PASS_FOG_BLOCK = 553;
inline constexpr u32 WAVE_BLOCK = 749;
inline constexpr u32 PLACE_BLOCK = 750;
inline constexpr u32 DETAIL_BLOCK = 751;
inline constexpr u32 SURFACE_FOG_BLOCK = 752;
inline constexpr u32 CAUSTICS_BLOCK = 753;
inline constexpr u32 FOAM_BLOCK = 754;
inline constexpr u32 SHADOW_FOG_BLOCK = 755;
inline constexpr u32 RIPPLE_BLOCK = 756;
inline constexpr u32 SURFACE_BLOCK = 757;

// Texture slots.
inline constexpr u32 SHADOW_TERM_TEXTURE = 937;
inline constexpr u32 REFRACTION_TEXTURE = 990;
inline constexpr u32 REFLECTION_TEXTURE = 991;
inline constexpr u32 CUBE_REFLECTION_TEXTURE = 992;
inline constexpr u32 DETAIL_TEXTURE = 993;
inline constexpr u32 DETAIL_TEXTURE2 = 994;
inline constexpr u32 CAUSTICS_TEXTURE = 995;
inline constexpr u32 FOAM_TEXTURE = 996;
inline constexpr u32 FOAM_TEXTURE2 = 997;
inline constexpr u32 FOAM_MASK_TEXTURE = 998;
inline constexpr u32 SHADOW_TEXTURE = 999;
inline constexpr u32 RIPPLE_TEXTURE = 1000;
inline constexpr u32 DEPTH_TEXTURE = 1001;
inline constexpr u32 FOAM_MAP_TEXTURE = 1002;

// Switches (a switch's own number is its first option).
inline constexpr u32 FILTER_TECHNIQUE_SWITCH = 1224;
inline constexpr u32 BLUR_HORIZONTAL = 2027;
inline constexpr u32 BLUR_VERTICAL = 2028;
inline constexpr u32 CAUSTICS_TECHNIQUE = 2442;
inline constexpr u32 RIPPLE_NORMALS = 2481;
inline constexpr u32 FILTER_VERTEX_SWITCH = 1222;
inline constexpr u32 WIND_SWITCH = 1288;
inline constexpr u32 NO_WIND = 1289;
inline constexpr u32 WIND_MODE_SWITCH = 2462;
inline constexpr u32 WIND_MODE_WIND = 2464;
inline constexpr u32 WIND_MODE_FOAM = 2465;
inline constexpr u32 GEOMETRY_SWITCH = 2423;
inline constexpr u32 GEOMETRY_MODEL = 2424;
inline constexpr u32 GEOMETRY_SWITCH2 = 2425;
inline constexpr u32 GEOMETRY_MODEL2 = 2426;
inline constexpr u32 LIGHT_SWITCH = 1429;
inline constexpr u32 LIGHT_SWITCH2 = 1427;
inline constexpr u32 FOAM_MAP_SWITCH = 2452;
inline constexpr u32 FOAM_MAP_ON = 2453;
inline constexpr u32 DETAIL_SWITCH = 2436;
inline constexpr u32 DETAIL_NONE = 2436;
inline constexpr u32 DETAIL_ONE = 2437;
inline constexpr u32 DETAIL_TWO = 2438;
inline constexpr u32 DETAIL_COORDINATE_SWITCH = 2430;
inline constexpr u32 DETAIL_COORDINATE_0 = 2431;
inline constexpr u32 DETAIL_COORDINATE_1 = 2432;
inline constexpr u32 REFLECTION_SWITCH = 2443;
inline constexpr u32 REFLECTION_CUBE = 2444;
inline constexpr u32 REFRACTION_SWITCH = 2445;
inline constexpr u32 REFRACTION_OCEAN = 2447;
inline constexpr u32 REFRACTION_COPY = 2446;
inline constexpr u32 SHADOW_SWITCH = 2458;
inline constexpr u32 SHADOW_NONE = 2459;
inline constexpr u32 VOLUME_SWITCH = 2460;
inline constexpr u32 VOLUME_OFF = 2461;
inline constexpr u32 FOAM_SWITCH = 2454;
inline constexpr u32 FOAM_MODE_2 = 2455;
inline constexpr u32 FOAM_MODE_0 = 2456;
inline constexpr u32 FOAM_MODE_OTHER = 2457;
inline constexpr u32 FOAM_COORDINATE_SWITCH = 2448;
inline constexpr u32 FOAM_COORDINATE_0 = 2449;
inline constexpr u32 FOAM_COORDINATE_1 = 2450;
inline constexpr u32 RIPPLE_SWITCH = 2433;
inline constexpr u32 RIPPLE_SCREEN = 2434;
inline constexpr u32 RIPPLE_NONE = 2435;
inline constexpr u32 CAUSTICS_SWITCH = 2440;
inline constexpr u32 NO_CAUSTICS = 2441;
inline constexpr u32 CLIP_SWITCH = 1570;
inline constexpr u32 CLIP_WATER = 2470;
inline constexpr u32 SHADOW_TERM_SWITCH = 1347;
inline constexpr u32 SHADOW_TERM_ON = 1348;
inline constexpr u32 SHADOW_SPACE_SWITCH = 1718;
inline constexpr u32 SHADOW_SPACE_LIGHT = 2473;
inline constexpr u32 SHADOW_SAMPLE_SWITCH = 1680;
inline constexpr u32 SHADOW_CASCADE_SWITCH = 1721;
inline constexpr u32 SHADOW_ONE_CASCADE = 2475;
inline constexpr u32 SHADOW_CASCADES = 2474;
inline constexpr u32 SHADOW_OTHER_TYPE = 2476;

// What the scene's directional shadow binds when applied: its record (the
// shadow type and cascade count as 32-bit integers), its block (three 4 x 4
// texture-space light matrices from word 12) and its map.
inline constexpr u32 SCENE_SHADOW_RECORD = 1540;
inline constexpr u32 SCENE_SHADOW_BLOCK = 1551;
inline constexpr u32 SCENE_SHADOW_TEXTURE = 1552;
inline constexpr u32 SCENE_SHADOW_MATRIX_WORD = 12;

// Scene target sets.
inline constexpr u32 PASS_TARGET_SET = 1;
inline constexpr u32 QUAD_SIZE_SET = 12;
inline constexpr u32 SURFACE_TARGET_SET = 16;
inline constexpr u32 WATER_MASK_TARGET_SET = 18;
inline constexpr u32 SCENE_COPY_SET = 22;

// Branch pass masks.
inline constexpr u16 DEPTH_PASS = 2;
inline constexpr u16 REFLECTION_PASS = 2;
inline constexpr u16 RIPPLE_PASS = 2;
inline constexpr u16 REFRACTION_PASS = 2048;
inline constexpr u16 SHADOW_PASS = 4;

}  // namespace nWaterSlots
