#pragma once
// The shader parameters the swaying models drive, by the shader system's
// numbers: switches (a slot set to the object of a value number), constant
// blocks and the per-stream vertex formats of the swing streams.
#include "platform/types.h"

namespace nSwingSlots {

// Number of swing streams bound: none, one, two.
constexpr u32 STREAMS = 1589;
constexpr u32 STREAMS_NONE = 1589;
constexpr u32 STREAMS_ONE = 1605;
constexpr u32 STREAMS_TWO = 1606;
// Swing shading: off, on, on with the record's variant bit.
constexpr u32 SHADING = 1600;
constexpr u32 SHADING_OFF = 1600;
constexpr u32 SHADING_ON = 1603;
constexpr u32 SHADING_ON_VARIANT = 1604;
constexpr u32 SECOND_VARIANT = 1601;
constexpr u32 SECOND_VARIANT_ON = 1602;
constexpr u32 SHADOW = 1596;
constexpr u32 SHADOW_OUTSIDE = 1596;
constexpr u32 SHADOW_INSIDE = 1597;
// The swing data's model-wide switches.
constexpr u32 VARIANT = 1590;
constexpr u32 FLAG_A = 1585;
constexpr u32 FLAG_A_ON = 1585;
constexpr u32 FLAG_A_OFF = 1586;
constexpr u32 FLAG_B = 1588;
constexpr u32 FLAG_B_ON = 1588;
constexpr u32 FLAG_B_OFF = 1587;
constexpr u32 FLAG_C = 1594;
constexpr u32 FLAG_C_ON = 1595;
constexpr u32 FLAG_C_OFF = 1594;
constexpr u32 MODEL = 1277;
// The unit kind: rigid or skinned.
constexpr u32 UNIT = 1598;
constexpr u32 UNIT_RIGID = 1598;
constexpr u32 UNIT_SKINNED = 1599;
// The wind switch the scene sets, and its value without winds.
constexpr u32 WIND = 1288;
constexpr u32 NO_WIND = 1289;
// The scene's wind block (row 0 the counts), which the swing programs read.
constexpr u32 BLOCK_WINDS = 545;
constexpr u32 WIND_WORDS = 100;

// Constant blocks: the vectors of one source, of two, the skinned unit's
// position decoding, the view frame, the depth bias; the bias texture.
constexpr u32 BLOCK_ONE_SOURCE = 595;
constexpr u32 BLOCK_TWO_SOURCES = 596;
constexpr u32 BLOCK_POSITION = 597;
constexpr u32 BLOCK_VIEW_FRAME = 598;
constexpr u32 BLOCK_DEPTH_BIAS = 621;
constexpr u32 TEXTURE_DEPTH_BIAS = 966;
constexpr u32 ONE_SOURCE_WORDS = 8;
constexpr u32 TWO_SOURCES_WORDS = 16;
constexpr u32 VIEW_FRAME_WORDS = 19;

// Vertex formats of the first and second swing streams (extended: +2).
constexpr u32 FORMAT_FIRST = 10;
constexpr u32 FORMAT_SECOND = 11;
constexpr u32 FORMAT_EXTENDED = 2;

// The pass-mask bits of the shadow (depth) passes and the velocity pass.
constexpr u32 PASS_SHADOW = 0x208;
constexpr u32 PASS_VELOCITY = 0x20;
// The vertex-source switch, set while a swaying model draws.
constexpr u32 VERTEX_SOURCE = 1628;
constexpr u32 VERTEX_SOURCE_SWING = 1629;
// The casters' block, whose words 5-7 hold the negated light direction.
constexpr u32 BLOCK_SHADOW_CASTER = 2736;
// The depth technique the materials select for draw classes 12, 13 and 17;
// its pass is the stencil reference.
constexpr u32 DEPTH_PRESET = 0x17E15B90;

}  // namespace nSwingSlots
