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
// The previous camera (previous view-projection, view and projection): the
// velocity pass of a moved unit draws with its own copy.
inline constexpr u32 BLOCK_PREVIOUS_CAMERA = 0x17b;
inline constexpr u32 PREVIOUS_CAMERA_WORDS = 48;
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

// ---- Skinned drawing ----
// The skin-update viewport, and the pass-mask bits (pass-word bits 21 and 28)
// of passes that do not draw GPU-updated vertices.
inline constexpr u32 VIEWPORT_SKIN_UPDATE = 9;
inline constexpr u32 PASS_NO_GPU_SKIN = 0x1020;
// The joint-count variants: slot 0x53e takes 0x540 (32 joints or fewer),
// 0x542 (up to the skinning border) or 0x53e; slot 0x53f takes 0x541 or 0x53f.
inline constexpr u32 SLOT_SKIN_COUNT = 0x53e;
inline constexpr u32 SLOT_SKIN_COUNT_B = 0x53f;
inline constexpr u32 OBJECT_SKIN_SMALL = 0x540;
inline constexpr u32 OBJECT_SKIN_SMALL_B = 0x541;
inline constexpr u32 OBJECT_SKIN_MEDIUM = 0x542;
inline constexpr u32 SKIN_SMALL_JOINTS = 32;
// The joint attribute variant and its 1D texture.
inline constexpr u32 OBJECT_JOINT_ATTRIBUTES = 0x665;
inline constexpr u32 SLOT_JOINT_ATTRIBUTE_TEXTURE = 0x3a5;
inline constexpr u32 HANDLE_JOINT_ATTRIBUTE_TEXTURE = 0x1c967000;
// Slot 0x65c's GPU-path variants: vertices from the update textures, and
// the palette path with tangents from them.
inline constexpr u32 OBJECT_GPU_SKIN = 0x662;
inline constexpr u32 OBJECT_TEXTURE_TANGENT = 0x663;
inline constexpr u32 SLOT_SKIN_POSITION = 0x35a;
inline constexpr u32 SLOT_SKIN_POSITION2 = 0x35d;
inline constexpr u32 SLOT_SKIN_NORMAL = 0x35c;
inline constexpr u32 HANDLE_SKIN_POSITION = 0x298de000;
inline constexpr u32 HANDLE_SKIN_POSITION2 = 0x15232000;
inline constexpr u32 HANDLE_SKIN_NORMAL = 0x282e9000;
// The morph block: words 0-3 the morph weights, word 4 the joint count that
// the skinned programs clamp a vertex's joint indices to.
inline constexpr u32 BLOCK_MORPH = 0x25b;
inline constexpr u32 MORPH_WORDS = 5;
// The update passes: their technique, the stream layouts of extra buffers B
// (the vertex's texel, stream 1) and A (the normal pass's points, stream 0),
// the normal-pass variants of slot 0xb1e and the copy's technique and slots.
inline constexpr u32 TECHNIQUE_SKIN_UPDATE = 0xF1CCABB2;
// Its passes: the position pass, and the normal pass with its additive blend.
inline constexpr u32 SKIN_UPDATE_POSITION_PASS = 0;
inline constexpr u32 SKIN_UPDATE_NORMAL_PASS = 1;
// The update textures' size (width, height, 1 / width, 1 / height), for
// the programs that place points at texels.
inline constexpr u32 BLOCK_SKIN_UPDATE_SIZE = 3032;
inline constexpr u32 SKIN_UPDATE_SIZE_WORDS = 4;
inline constexpr u32 LAYOUT_SKIN_TEXEL = 0xC25BB071;
inline constexpr u32 LAYOUT_SKIN_POINTS = 0xD4306073;
inline constexpr u32 SLOT_NORMAL_PASS = 0xb1e;
inline constexpr u32 NORMAL_PASS_KEYS[3] = {4097960734u, 3338189599u, 1407392544u};
inline constexpr u32 TECHNIQUE_COPY = 0xA583BB6D;
inline constexpr u32 SLOT_COPY_VARIANT = 0x433;
inline constexpr u32 SLOT_COPY_SOURCE = 0x351;
// The draw-state topology code of a point list (1 is a line list).
inline constexpr u32 TOPOLOGY_POINTS = 0;

// ---- The small model units ----
inline constexpr u32 OBJECT_SKY_FOG = 0x519;
inline constexpr u32 BLOCK_SKY_FOG = 0x22a;
inline constexpr u32 OBJECT_SYMMETRY_TRANSFORM = 0x661;
inline constexpr u32 SLOT_RASTER_CULL_1 = 0x1d0;
inline constexpr u32 SLOT_RASTER_CULL_2 = 0x1dd;

}  // namespace nModelDraw
