#pragma once
// The soft-body shader of the shader package: the simulation's passes
// select it by name hash with a technique index, and fill its constant
// blocks (package slots, sizes in 32-bit words).
#include "platform/types.h"

namespace nSoftBodyShader {

// The draw layer finds it at the hash's low 12 bits (slot 2988).
inline constexpr u32 SHADER = 0xEE2DABAC;
inline constexpr u32 TECHNIQUE_COUNT = 22;

inline constexpr u32 TECH_MODEL_FRONT = 0;
inline constexpr u32 TECH_MODEL_BACK = 1;
inline constexpr u32 TECH_TARGET_POSE = 3;
inline constexpr u32 TECH_INTERPOLATE = 5;
inline constexpr u32 TECH_RESOLVE = 9;
inline constexpr u32 TECH_RING_INIT = 11;
inline constexpr u32 TECH_RELAX = 15;
inline constexpr u32 TECH_IMAGE_COLLIDE = 17;
inline constexpr u32 TECH_COLLIDE = 19;
inline constexpr u32 TECH_INTEGRATE = 21;

struct Block {
    const char* mpName;
    u32 mSlot;
    u32 mWords;
};
inline constexpr Block BLOCK_PARAM{"CBSoftBodyParam", 3000, 12};
inline constexpr Block BLOCK_FORCE{"CBSoftBodyForce", 3001, 28};
inline constexpr Block BLOCK_POINT_WIND{"CBSoftBodyPointWind", 3002, 64};
inline constexpr Block BLOCK_RELAX{"CBSoftBodyRelax", 3003, 4};
inline constexpr Block BLOCK_TEXEL{"CBSoftBodyTexel", 3004, 8};
inline constexpr Block BLOCK_COLLISION{"CBSoftBodyCollision", 3005, 20};
inline constexpr Block BLOCK_FRAME{"CBSoftBodyFrame", 3006, 48};
inline constexpr Block BLOCK_PROJECTION{"CBSoftBodyProjection", 3007, 136};
inline constexpr Block BLOCK_TIME{"CBSoftBodyTime", 3008, 4};
inline constexpr Block BLOCKS[] = {BLOCK_PARAM,     BLOCK_FORCE, BLOCK_POINT_WIND, BLOCK_RELAX, BLOCK_TEXEL,
                                   BLOCK_COLLISION, BLOCK_FRAME, BLOCK_PROJECTION, BLOCK_TIME};

// The full-target quad's two-float vertex format.
inline constexpr u32 LAYOUT_QUAD_SLOT = 3009;

}  // namespace nSoftBodyShader

// ---- The pose, initialisation, interpolation and integration passes ----
namespace nSoftBodyShader {

// The pixel programs' input textures t0 to t3, as parameter slots.
inline constexpr u32 SLOT_INPUTS[4] = {3040, 3041, 3042, 3043};
// The pose pass's skin matrices: row 0 the variant (x: 0 rigid, 4 or 8
// weights) and the matrix count (y), then three rows a matrix (the
// uSimSoftBody::getSkinMatrices layout), at most 256 matrices.
inline constexpr u32 SKIN_MATRICES = 256;
inline constexpr Block BLOCK_SKIN{"CBSoftBodySkin", 3044, 4 + 12 * SKIN_MATRICES};
inline constexpr u32 VARIANT_RIGID = 0;
inline constexpr u32 VARIANT_FOUR_WEIGHTS = 4;
inline constexpr u32 VARIANT_EIGHT_WEIGHTS = 8;
// The quad is a four-corner strip of the clip-space square.
inline constexpr u32 TOPOLOGY_STRIP = 4;
inline constexpr u32 QUAD_STRIDE = 8;

}  // namespace nSoftBodyShader

// ---- The relaxation, collision and resolve passes ----
namespace nSoftBodyShader {

// Texture registers t7 to t11: the shape sets in kind order (spheres,
// static-body triangles, boxes, the fourth set, capsules); t12 the
// approximate screen texture, t13 the image-space texture, t14 the soft
// body's second depth-normal texture.
inline constexpr u32 SLOT_SHAPES[5] = {3045, 3046, 3047, 3048, 3049};
inline constexpr u32 SLOT_APPROX_SCREEN = 3050;
inline constexpr u32 SLOT_IMAGE_SPACE = 3051;
inline constexpr u32 SLOT_IMAGE_SPACE_BACK = 3052;
// CBSoftBodyProjection: rows 0-3 the image-space matrix, 4-7 the
// approximate screen matrix, row 32 and 33 their depth axes.
inline constexpr u32 PROJECTION_IMAGE_WORD = 0;
inline constexpr u32 PROJECTION_APPROX_WORD = 16;
inline constexpr u32 PROJECTION_IMAGE_AXIS_WORD = 128;
inline constexpr u32 PROJECTION_APPROX_AXIS_WORD = 132;
// The shape textures' texel step, sent with every count.
inline constexpr f32 SHAPE_TEXEL_STEP = 1.0f / 64.0f;

}  // namespace nSoftBodyShader
