#pragma once
// The layout of an e2d data block: where the setting, the paths and the
// entry table lie, the field offsets of the parameter records the emitters
// read, the smallest size each record needs, and the check that every
// record, curve, block and path an emitter can reach lies inside the block.
// Curve offsets in a record are measured from that record's start, and so
// are the pass parameter, strip and scroll blocks of a particle record.
#include "fx/effect/cEffectBlock.h"
#include "platform/types.h"

namespace nE2D {

inline constexpr u32 PATH_BYTES = 128;
inline constexpr u32 SETTING_BYTES = 64;
inline constexpr u32 TARGET_PATH = 64;    // three render-target paths
inline constexpr u32 TEXTURE_PATH = 448;  // three texture paths
inline constexpr u32 ENTRY_TABLE = 832;
inline constexpr u32 ENTRY_BYTES = 16;

// Entry words.
enum : u32 { WORD_EMITTER = 0, WORD_PARTICLE = 1, WORD_FADE = 2, WORD_MOTION = 3 };
inline constexpr bool wordPresent(u32 word) { return word >= 256; }

// E2DSetting.
enum : u32 {
    SET_FLAGS = 0,  // byte 0 draw mode, byte 1 pass choice, bits 16, 17, 26, 27
    SET_PRIORITY = 4,
    SET_BASE_COLOR = 8,
    SET_NORMAL_COLOR = 12,
    SET_COMPOSITE_VALUE = 16,
    SET_MIP_VALUE = 20,
    SET_SCREEN_W = 24,
    SET_SCREEN_H = 26,
    SET_COMPOSITE = 28,
    SET_MASK_ALPHA = 29,
    SET_VIEW_MASK = 30,
    SET_FADE = 48,
};

// E2DEmitterParam.
enum : u32 {
    EM_GROUP = 0,
    EM_MATERIAL = 4,
    EM_CAPACITY = 8,
    EM_SEED = 12,
    EM_OFFSET = 16,
    EM_DEPTH = 24,
    EM_DELAY = 28,
    EM_PER_STEP = 32,
    EM_CYCLES = 36,
    EM_DURATION = 40,
    EM_INTERVAL = 44,
    EM_DURATION_GROWTH = 48,
    EM_INTERVAL_GROWTH = 52,
    EM_WRAP = 56,
    EM_JOINT = 60,
    EM_SHAPE_X = 64,
    EM_SHAPE_SPREAD_X = 68,
    EM_SHAPE_Y = 72,
    EM_SHAPE_SPREAD_Y = 76,
    EM_SHAPE = 80,
    EM_DIRECTION = 81,
    EM_BY_STEP = 82,
    EM_DIVISIONS = 84,
    EM_BLEND = 88,
    EM_COUNT_CURVE = 96,
    EM_SHAPE_CURVE = 100,
    EM_ROTATION = 104,
    EMITTER_BYTES = 112,
};

// E2DParticleParam, the common part and the pattern part of kinds 0-2.
enum : u32 {
    PA_PASS = 0,  // three pairs: pass flags, pass id
    PA_MODE = 24,
    PA_SCALE_DECAY = 28,
    PA_COLOR_A = 32,
    PA_FACTOR = 40,
    PA_SCALE = 48,
    PA_SCALE_RATE = 56,
    PA_FACTOR_CURVE = 64,
    PA_COLOR_CURVE = 66,
    PA_SCALE_CURVE = 68,
    PA_FRAME_CURVE = 70,
    PA_PASS_BLOCK = 72,
    PARTICLE_COMMON_BYTES = 74,
    PA_PATTERN = 80,
    PA_START_FRAME = 82,
    PA_PATTERN_FLAGS = 84,
    PA_FRAME_SPEED = 88,
    PA_FRAME_BOUND = 92,
    PA_PIVOT = 96,
    PA_TEXTURE_PATH = 112,  // three paths
    PA_PATTERN_PATH = 496,
    PATTERN_PART_BYTES = 624,
};
// Kind 0 (sprite).
enum : u32 {
    K0_WIDTH = 624,
    K0_WIDTH_RATE = 632,
    K0_HEIGHT = 640,
    K0_HEIGHT_RATE = 648,
    K0_ROTATION = 656,
    K0_SPIN = 664,
    K0_SPIN_DECAY = 672,
    K0_SPIN_SIGN = 676,
    K0_SIZE_CURVE = 680,
    K0_ROTATION_CURVE = 684,
    KIND0_BYTES = 688,
};
// Kind 1 (textured strip with size).
enum : u32 {
    K1_STRIP = 624,
    K1_SECOND = 628,
    K1_COLOR_B = 632,
    K1_SIZE = 640,
    K1_SIZE_RATE = 648,
    K1_SIZE2 = 656,
    K1_SIZE2_RATE = 664,
    K1_COLOR_B_CURVE = 672,
    K1_SIZE_CURVE = 676,
    K1_SIZE2_CURVE = 680,
    K1_STRIP_BLOCK = 688,
    KIND1_BYTES = 752,
};
// Kind 2 (textured strip).
enum : u32 { K2_STRIP = 624, K2_COLOR_B_CURVE = 628, K2_COLOR_B = 632, K2_STRIP_BLOCK = 640, KIND2_BYTES = 704 };
// Kind 3 (untextured strip).
enum : u32 { K3_STRIP = 80, K3_COLOR_B_CURVE = 84, K3_COLOR_B = 88, K3_STRIP_BLOCK = 96, KIND3_BYTES = 160 };
// Kind 4 (model).
enum : u32 {
    K4_MODEL_PATH = 80,
    K4_SCALE = 208,
    K4_SCALE_RATE = 232,
    K4_ROTATION = 256,
    K4_SPIN = 280,
    K4_FLAGS = 304,
    K4_FRAME_FLAGS = 306,
    K4_FRAME_SPEED = 308,
    K4_FRAME_BOUND = 312,
    K4_START_FRAME = 316,
    K4_DRAW_PARAM = 320,
    K4_VALUE = 324,
    K4_ROTATION_CURVE = 328,
    K4_SCALE_CURVE = 332,
    K4_VIEW = 336,
    K4_SPIN_DECAY = 340,
    K4_SCROLL = 344,
    KIND4_BYTES = 348,
};
inline constexpr u32 KIND_COUNT = 5;

// E2DStripBlock (mode 1 spread, mode 2 straight line).
enum : u32 {
    ST_SPREAD_X = 0,
    ST_SPREAD_X_RATE = 8,
    ST_SPREAD_Y = 16,
    ST_SPREAD_Y_RATE = 24,
    ST_ANGLE = 32,
    ST_SPIN = 40,
    ST_SPIN_DECAY = 48,
    ST_SPIN_SIGN = 52,
    ST_SPREAD_CURVE = 56,
    ST_ANGLE_CURVE = 60,
    ST_LINE_ANGLE = 0,
    ST_LINE_SPIN = 8,
    ST_LINE_LENGTH = 16,
    ST_LINE_LENGTH_RATE = 24,
    ST_LINE_SPIN_DECAY = 32,
    ST_LINE_SPIN_SIGN = 36,
    ST_LINE_ANGLE_CURVE = 40,
    ST_LINE_LENGTH_CURVE = 44,
    STRIP_BLOCK_BYTES = 64,
};
// E2DScrollBlock.
enum : u32 {
    SC_OFFSET_U = 0,
    SC_OFFSET_V = 8,
    SC_SPEED_U = 16,
    SC_SPEED_V = 24,
    SC_DECAY = 28,
    SC_U_CURVE = 48,
    SC_V_CURVE = 52,
    SC_U_ADD = 56,
    SC_V_ADD = 60,
    SCROLL_BLOCK_BYTES = 64,
};
// The pass parameter block.
enum : u32 { PP_SELECT = 0, PP_RANGE_START = 8, PP_RANGE_END = 12, PP_RANGE_CURVE = 28, PASS_BLOCK_BYTES = 32 };

// E2DFadeParam.
enum : u32 {
    FA_IN = 0,
    FA_HOLD = 4,
    FA_OUT = 8,
    FA_HOLD_WORD = 12,  // bit 0 keep-hold, bits 1-15 >> 1 the hold curve
    FA_HOLD_LIMIT = 14,
    FA_DELAY = 16,
    FA_RELEASE = 0,
    FA_CURVE = 4,
    FA_KEY_TIMES = 0,
    FA_KEY_VALUES = 16,
    FA_LIFE = 32,
    FA_RELEASE_OUT = 36,
};
// E2DMotionParam.
enum : u32 {
    MO_ANGLE = 0,
    MO_SPEED = 8,
    MO_GRAVITY_X = 16,
    MO_GRAVITY_Y = 24,
    MO_ANGLE_CURVE = 32,
    MO_SPEED_CURVE = 36,
    MO_VELOCITY_CURVE = 40,
    MO_ACCEL = 48,
    MOTION_BYTES = 56,
};

// The smallest record a loader accepts for a particle kind (0 for kinds the
// set-up refuses), a fade type and a motion type (0: not read).
u32 particleBytes(u32 kind);
u32 fadeBytes(u32 type);
u32 motionBytes(u32 type);
// The offset of the strip word of a strip kind (1-3), else 0.
u32 stripWordAt(u32 kind);
// The offset of the hold curve of fade types 1, 2, 5 and 6.
inline u32 holdCurveOffset(u32 holdWord) { return (holdWord & 0xFFFE) >> 1; }

// Whether the data block of `size` bytes holds the setting, the paths, the
// entry table of `entries` entries and everything each entry reaches.
bool dataFits(const u8* data, u32 size, u32 entries);
// Whether a NUL ends the text in the fixed path field at `at`.
bool pathFits(const cEffectBlock& block, u32 at);

}  // namespace nE2D
