#pragma once
// The shader objects a model draw sets, by their 12-bit object index: state
// slots the draw context holds and the frame objects of the same index that
// the package defines (a slot takes the frame object of another index
// through cDraw::bindDefault), and the constant blocks it writes.
#include "platform/types.h"

namespace nModelDraw {

// Pass-mask bits of the draw context.
inline constexpr u32 PASS_SCENE = 0x1;
inline constexpr u32 PASS_LIT = 0x813;
inline constexpr u32 PASS_KIND_1 = 0x4;
inline constexpr u32 PASS_SHADOW_CAST = 0x8;
inline constexpr u32 PASS_VELOCITY = 0x20;
inline constexpr u32 PASS_KIND_3 = 0x100;
inline constexpr u32 PASS_KIND_4 = 0x200;
inline constexpr u16 PASS_FLAT_PREPASS = 0x8000;

// Draw modes of a unit (the passes it takes part in).
inline constexpr u32 MODE_SHADOW_A = 1u << 2;
inline constexpr u32 MODE_SHADOW_A_CAST = 1u << 3;
inline constexpr u32 MODE_SHADOW_B = 1u << 8;
inline constexpr u32 MODE_SHADOW_B_CAST = 1u << 9;

// Scene targets.
inline constexpr u32 TARGET_TRANSLUCENT = 15;
inline constexpr u32 TARGET_TRANSLUCENT_LIT = 17;
inline constexpr u32 TARGET_CACHE = 12;

// The cull result of a volume inside every frustum plane.
inline constexpr s32 CULL_INSIDE = 63;

// ---- Drawing ----
inline constexpr u32 SLOT_RESET_A = 0x5a1;
inline constexpr u32 SLOT_AMBIENT_TEXTURE = 955;
inline constexpr u32 SLOT_DISSOLVE_VARIANT = 0x61a;
inline constexpr u32 SLOT_PREPASS_BLEND = 0x19d;
inline constexpr u32 BLOCK_PRIMITIVE = 0x228;
inline constexpr u32 SLOT_SCENE_VARIANT = 0x5c8;
inline constexpr u32 BLOCK_SCENE_VARIANT = 0x23e;
inline constexpr u32 SLOT_FORMAT_VARIANT = 0x65a;
inline constexpr u32 SLOT_TRANSFORM = 0x543;
inline constexpr u32 SLOT_TRANSFORM_B = 0x54b;
inline constexpr u32 SLOT_SHADOW = 0x690;
inline constexpr u32 OBJECT_SHADOW_ON = 0x691;
inline constexpr u32 OBJECT_SHADOW_OFF = 0x693;
inline constexpr u32 BLOCK_SHADOW_PLANES = 0x26e;
inline constexpr u32 SLOT_MULTI_SHADOW[4] = {0x7ca, 0x7cb, 0x7cc, 0x7cd};
inline constexpr u32 BLOCK_AMBIENT_MASK = 0x29b;
// Vertex formats that take variant 0x65b of slot 0x65a.
inline constexpr u32 FORMAT_VARIANT_A = 0x2f55c03d;
inline constexpr u32 FORMAT_VARIANT_B = 0x4325a03e;

// ---- Per-draw set-up ----
inline constexpr u32 OBJECT_FIXED_TRANSFORM = 0x543;
inline constexpr u32 OBJECT_WORLD_TRANSFORM = 0x544;
inline constexpr u32 BLOCK_WORLD = 0x17d;
inline constexpr u32 SLOT_SETUP_A = 0x65c;
inline constexpr u32 SLOT_SCENE_TEXTURE_A = 0x390;
inline constexpr u32 SLOT_SCENE_TEXTURE_B = 0x353;
inline constexpr u32 HANDLE_SCENE_TEXTURE_A = 0xc496e000;
inline constexpr u32 HANDLE_SCENE_TEXTURE_B = 0x377b6000;
inline constexpr u32 BLOCK_DISSOLVE = 0x251;
inline constexpr u32 OBJECT_DISSOLVE_DEPTH = 0x61d;
inline constexpr u32 OBJECT_DISSOLVE_PLAIN = 0x61c;
inline constexpr u32 SLOT_DISSOLVE_TEXTURE = 0x39f;
inline constexpr u32 HANDLE_DISSOLVE_TEXTURE = 0x45fbb000;
inline constexpr u32 SLOT_SETUP_B = 0x664;
inline constexpr u32 PARAM_NOISE_SOURCE = 0xceb0f260;
inline constexpr u32 PARAM_NOISE_VALUES = 0x65ba7262;
inline constexpr u32 BLOCK_OBJECT_SPACE = 0x263;
// Words the writers fill.
inline constexpr u32 WORLD_WORDS = 12;
inline constexpr u32 OBJECT_SPACE_WORDS = 28;
inline constexpr u32 NOISE_SOURCE_WORDS = 42;
inline constexpr u32 NOISE_PERIOD_WORD = 41;
inline constexpr u32 NOISE_VALUE_WORDS = 16;
inline constexpr u32 SHADOW_PLANE_WORDS = 24;

// ---- The cache ----
inline constexpr u32 SLOT_FOG_A = 0x52b;
inline constexpr u32 SLOT_FOG_B = 0x517;
inline constexpr u32 BLOCK_FOG = 0x229;
inline constexpr u32 SLOT_LIGHTING = 0x595;
inline constexpr u32 SLOT_CACHE_A = 0x750;
inline constexpr u32 SLOT_CACHE_B = 0x597;
inline constexpr u32 OBJECT_CACHE_B = 0x598;
inline constexpr u32 SLOT_CACHE_C = 0x77a;
inline constexpr u32 OBJECT_LIGHTING_MODE[3] = {0x59b, 0x59c, 0x59d};
inline constexpr u32 OBJECT_LIGHTING_OTHER = 0x5be;

}  // namespace nModelDraw
