#pragma once
// The vertex fields the simple effect's billboard routines compute per
// particle: texture corners with flips and the turn, corner offsets of
// texel and world billboards, and the angle words.
#include "platform/types.h"

namespace nSimpleDraw {

// Vertices 0-3 (top left, top right, bottom left, bottom right) of the
// rectangle (x, y, w, h) under state bits 26 (flip U), 27 (flip V), 28 (turn).
void textureCorners(u16 (&u)[4], u16 (&v)[4], s32 x, s32 y, s32 w, s32 h, u32 state);
// Units of 4 texels, from the centre or from the pivot (px, py).
void texelCorners(s8 (&x)[4], s8 (&y)[4], s32 w, s32 h, bool pivot, s32 px, s32 py);
// World units, from the centre or from the pivot (px, py).
void worldCorners(s16 (&x)[4], s16 (&y)[4], f32 width, f32 height, bool pivot, f32 px, f32 py);
// Radians in 4096 steps a turn: masked to 12 bits, and unmasked.
u16 texelAngle(f32 angle);
u16 worldAngle(f32 angle);

}  // namespace nSimpleDraw
