#pragma once
// The arithmetic of a model draw that needs no draw context: the level of
// detail by distance, the sort keys and the noise values of noise
// materials. Floats become integers only after a clamp in floating point,
// so a NaN or an out-of-range depth sorts as the low end.
#include "core/math/KxMatrix44.h"
#include "platform/types.h"

namespace nModelDraw {

inline constexpr u32 LOD_NEAR = 1;
inline constexpr u32 LOD_MID = 2;
inline constexpr u32 LOD_FAR = 4;
inline constexpr u32 TRANSLUCENT_KEY_TOP = 0x7fff000;

// `value` truncated toward zero and clamped to [lo, hi]; NaN gives lo.
s32 clampToInt(f32 value, s32 lo, s32 hi);
// Automatic LOD (a negative type): far beyond `lowDist`, else mid beyond
// `midDist`, else near, the distance truncated first. Otherwise the type.
u32 lodMask(s32 lodType, f32 distance, f32 lowDist, f32 midDist);
// Key bases of the primitives' priorities: opaque by depth + radius and the
// draw priority in the top byte, translucent from the far end down.
u32 opaqueKeyBase(f32 depthPlusRadius, u32 drawPriority);
u32 translucentKeyBase(f32 depthBiasRadius);
// The opaque key of loops that sort by distance alone (no sort byte, no
// draw priority).
u32 distanceKey(f32 depthPlusRadius);
// The context's sort word: priority above the scene-target index.
inline u32 sortWord(u32 priority, u32 target) { return priority << 5 | (target & 0x1F); }

// Rows 0-2 of the transpose, (M00, M10, M20, M30), (M01, ...), (M02, ...):
// the layout of the world-transform block and of the joint palette's entries.
void writeTransposedRows(const KxMatrix44& m, f32* out);

// The noise of noise materials, in 32-bit float operations in a fixed order
// (this file is compiled without contraction into fused multiply-adds).
f32 noise(f32 a, f32 b);
// The 16 values of one frame: for j = 1..8, m = floor((ticks + offsets[j-1])
// / period), out[2(j-1)] = noise(j m, j 7m) and out[2j-1] = noise(j 7m, j m).
void noiseValues(const f32 offsets[8], f32 period, u32 ticks, f32 out[16]);

}  // namespace nModelDraw
