#pragma once
// The field map of the blocks of an effect list entry, as offsets from each
// block's start, and the extent each block must have so that every field its
// kind reads lies inside the body. Readers take the fields through
// cEffectBlock views of these blocks.
#include "fx/effect/cEffectBlock.h"

namespace nEffectCommon {
inline constexpr u32 GROUP_MASK = 0;
inline constexpr u32 MATERIAL_MASK = 4;
inline constexpr u32 PARAM_FLAGS = 8;
inline constexpr u32 CAPACITY = 12;
inline constexpr u32 SEED_COUNT = 15;
inline constexpr u32 SEEDS = 16;
inline constexpr u32 MAX_SEEDS = 8;
inline constexpr u32 MODE = 48;
inline constexpr u32 VIBRATION_MODE = 49;
inline constexpr u32 VIBRATION_PARAM = 52;
inline constexpr u32 VIBRATION_NUMBER = 56;
inline constexpr u32 SOUND_NUMBER = 60;
inline constexpr u32 SOUND_FLAGS = 62;
inline constexpr u32 SCALE = 64;
inline constexpr u32 PER_FRAME = 72;
inline constexpr u32 CYCLES = 76;
inline constexpr u32 WINDOW = 80;
inline constexpr u32 PAUSE = 84;
inline constexpr u32 WINDOW_GROWTH = 88;
inline constexpr u32 PAUSE_GROWTH = 92;
inline constexpr u32 SHAPE_BLOCK = 96;
inline constexpr u32 SHAPE_TYPE = 120;
inline constexpr u32 DIRECTION_MODE = 121;
inline constexpr u32 INTERPOLATION_MODE = 123;
inline constexpr u32 STRIP_SURFACE = 124;
inline constexpr u32 STRIP_PICK = 125;
inline constexpr u32 STRIP_SET = 126;
inline constexpr u32 DIRECTION_BLEND = 128;
inline constexpr u32 RATES = 136;
inline constexpr u32 SHAPE_PARAM = 160;
inline constexpr u32 BOUNDS_TESTS = 162;
inline constexpr u32 RESTART_DELAY = 172;
inline constexpr u32 FLAG_VALUE = 176;
inline constexpr u32 RATE_CURVE = 180;    // integer curve
inline constexpr u32 SHAPE_CURVE = 182;   // vector curve
inline constexpr u32 STRIP_PATH = 184;
inline constexpr u32 VIBRATION_PATH = 186;
inline constexpr u32 SOUND_PATH = 188;
inline constexpr u32 BOUNDS_BLOCK = 190;
inline constexpr u32 EXTENT = 192;
inline constexpr u32 BOUNDS_EXTENT = 40;
}  // namespace nEffectCommon

namespace nEffectType {
inline constexpr u32 DRAW_MODE = 0;
inline constexpr u32 BLEND = 1;
inline constexpr u32 FADE_FLAGS = 2;
inline constexpr u32 DRAW_DESCRIPTOR = 3;
inline constexpr u32 DRAW_FLAGS = 4;
inline constexpr u32 DRAW_FLAG_TRAIT = 0x400;
inline constexpr u32 LIGHT = 8;
inline constexpr u32 VERTEX_WORD = 12;
inline constexpr u32 DEPTH_OFFSET = 16;
inline constexpr u32 PRIORITY = 20;
inline constexpr u32 VERTEX_BYTE = 22;
inline constexpr u32 HOOKS = 24;
inline constexpr u32 DECAY = 28;
inline constexpr u32 FACTOR = 32;
inline constexpr u32 GROWTH = 40;
inline constexpr u32 GROWTH_RATE = 48;
inline constexpr u32 FACTOR_CURVE = 56;   // float curve
inline constexpr u32 GROWTH_CURVE = 58;   // float curve
inline constexpr u32 DRAW_CONSTANTS = 60;
inline constexpr u32 FADE_PARAMS = 62;
inline constexpr u32 PATTERN_MODE = 64;
inline constexpr u32 PATTERN_CURVE = 68;  // float curve
inline constexpr u32 COLOR_A = 72;
inline constexpr u32 COLOR_B = 76;
inline constexpr u32 DRAW_EXTENT = 80;
// The three-texture layout after the draw block.
inline constexpr u32 PATTERN_FLAGS = 80;
inline constexpr u32 PATTERN_INDEX = 82;
inline constexpr u32 START_FRAME = 84;
inline constexpr u32 PATTERN_RATE = 88;
inline constexpr u32 LARGEST_FRAME = 92;
inline constexpr u32 PIVOT = 96;
inline constexpr u32 THIRD_TEXTURE_1 = 104;
inline constexpr u32 THIRD_TEXTURE_2 = 106;
inline constexpr u32 THIRD_TEXTURE_3 = 108;
inline constexpr u32 TEXTURE_PATHS[3] = {112, 240, 368};
inline constexpr u32 ANIMATION_PATH = 496;
inline constexpr u32 KIND_FIELDS = 624;
inline constexpr u32 TEXTURED_EXTENT = 624;
inline constexpr u32 PATH_FIELD = 128;
// Type 5, model.
inline constexpr u32 MODEL_PATH = 80;
inline constexpr u32 MODEL_ANIMATION = 376;
// Type 7, lens flare.
inline constexpr u32 FLARE_SPRITES = 64;
inline constexpr u32 FLARE_ANIMATION = 160;
inline constexpr u32 FLARE_TEXTURE = 288;
// Types 8 (mass billboard) and 25 (particle node).
inline constexpr u32 MASS_ANIMATION = 96;
inline constexpr u32 MASS_TEXTURE = 224;
// Type 9, filter.
inline constexpr u32 FILTER_NO_TEXTURE = 64;
inline constexpr u32 FILTER_TEXTURE = 160;
// Type 24, force.
inline constexpr u32 GRASS_WIND_PATH = 64;
// Type 25, particle node.
inline constexpr u32 NODE_CURVES = 352;
inline constexpr u32 NODE_FLAGS = 608;
inline constexpr u32 NODE_CYCLES = 610;
inline constexpr u32 NODE_PERIOD = 612;
inline constexpr u32 NODE_LIFE_RANGE = 614;
inline constexpr u32 NODE_CURVE_FORM = 616;
inline constexpr u32 NODE_VOLUME_SHAPE = 617;
inline constexpr u32 NODE_ANGLE = 624;
// The blocks a type block reaches.
inline constexpr u32 FADE_PARAMS_EXTENT = 48;
inline constexpr u32 DRAW_CONSTANTS_EXTENT = 32;
inline constexpr u32 DRAW_CONSTANTS_CURVE = 28;  // u32 offset from the type block's start
}  // namespace nEffectType

namespace nEffectMotion {
inline constexpr u32 FLAGS = 0;
inline constexpr u32 HOOK_WORD = 4;
inline constexpr u32 COLLISION = 6;
inline constexpr u32 HOOK_SCALE = 8;
inline constexpr u32 DIRECTION = 16;
inline constexpr u32 SPEED = 40;
inline constexpr u32 GRAVITY = 48;
inline constexpr u32 DIRECTION_CURVE = 56;   // vector curve
inline constexpr u32 SPEED_CURVE = 58;       // float curve
inline constexpr u32 FALL_CURVE = 60;        // float curve
inline constexpr u32 DAMPING = 64;
inline constexpr u32 END_WORD = 64;
inline constexpr u32 COUNTDOWN_CURVE = 66;   // integer curve
inline constexpr u32 COUNTDOWN = 68;
inline constexpr u32 FOLLOW_COUNTDOWN = 72;
inline constexpr u32 PATH_DAMPING = 72;
inline constexpr u32 KIND_FACTORS = 80;
inline constexpr u32 PATH_DISTANCE = 112;
inline constexpr u32 SHAPE_CURVE = 112;      // kind 5: u32 offset of a vector curve
inline constexpr u32 CHAIN_POINTS = 120;
inline constexpr u32 PATH_WORD = 120;
inline constexpr u32 SUBDIVISIONS = 124;
inline constexpr u32 STRIP_PATH = 128;
inline constexpr u32 ORBIT_FLIPS = 164;
inline constexpr u32 EASE = 256;
inline constexpr u32 CHAIN_CURVES = 260;
inline constexpr u32 EASE_STEPS = 264;
}  // namespace nEffectMotion

namespace nEffectCollision {
inline constexpr u32 END_MODE = 0;
inline constexpr u32 HIT_FLAGS = 1;
inline constexpr u32 SKIP_FRAMES = 2;
inline constexpr u32 HOOKS = 3;
inline constexpr u32 RADIUS_CHANGE = 4;
inline constexpr u32 START_RADIUS = 8;
inline constexpr u32 RESTITUTION = 16;
inline constexpr u32 BOUNCES = 24;
inline constexpr u32 BOUNCE_CHILD = 28;
inline constexpr u32 FINAL_CHILD = 30;
inline constexpr u32 GROUND_HEIGHT = 32;
inline constexpr u32 EXTENT = 36;
}  // namespace nEffectCollision

// A child-effect record of a collision block, and the list child block.
namespace nEffectChild {
inline constexpr u32 PATH = 0;
inline constexpr u32 GROUP_MASK = 128;
inline constexpr u32 MATERIAL_MASK = 132;
inline constexpr u32 PLACEMENT = 136;
inline constexpr u32 EXTENT = 140;
inline constexpr u32 ANCHOR_ENTRY = 140;  // list child block only
inline constexpr u32 LIST_EXTENT = 144;
}  // namespace nEffectChild

namespace nEffectJoint {
inline constexpr u32 OFFSET = 32;
inline constexpr u32 EXTENT = 112;
}  // namespace nEffectJoint

namespace nEffectListExtra {
inline constexpr u32 FLAGS = 0;
inline constexpr u32 VALUES = 4;
inline constexpr u32 BOUNDARY = 8;
inline constexpr u32 CHILD = 10;
inline constexpr u32 EXTENT = 12;
inline constexpr u32 BOUNDARY_EXTENT = 40;
}  // namespace nEffectListExtra

namespace nEffectAux {
inline constexpr u32 HOLD_WORD = 12;       // modes 1, 2, 5, 6: bits 1-15 an integer curve offset
inline constexpr u32 FADE_CURVE = 4;       // modes 3, 4: u32 offset of a float curve
inline constexpr u32 ENVELOPE = 0;         // modes 7, 8
inline constexpr u32 ENVELOPE_EXTENT = 32;
}  // namespace nEffectAux

// Whether the type block begins with the common draw layout: codes 0-26
// except 7, 10, 11 and 24.
bool effectTypeHasDrawBlock(u32 type);
// Whether the type block has the three-texture layout after the draw block.
bool effectTypeHasTextures(u32 type);
// The bytes each block must hold for the fields its kind reads.
u32 effectTypeBlockExtent(u32 type);
u32 effectMotionBlockExtent(u32 kind);
u32 effectAuxBlockExtent(u32 fadeMode);

// Whether every field and sub-block of an entry's blocks lies inside the
// body: the blocks' extents, their paths, sub-blocks and curves.
bool effectCommonBlockFits(const cEffectBlock& common);
bool effectTypeBlockFits(const cEffectBlock& block, u32 type);
bool effectAuxBlockFits(const cEffectBlock& aux, u32 fadeMode);
bool effectMotionBlockFits(const cEffectBlock& motion, u32 kind);
bool effectListExtraBlockFits(const cEffectBlock& extra);
