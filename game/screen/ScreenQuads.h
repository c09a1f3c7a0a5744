#pragma once
// The quads the screen units draw through the primitive renderer: four
// 32-byte vertices (position, colour, texel word, constant word, then the
// normalised texture coordinates) written as one triangle strip of the
// context's current batch.
#include "core/math/KxVector.h"

class cPrim;

namespace nScreenQuad {

// A triangle strip of four vertices; its tag carries six indices.
inline constexpr u32 VERTEX_TYPE = 3;
inline constexpr u32 BLEND_ALPHA = 1;
inline constexpr u32 CONSTANT_WORD = 0x01008000;
// The largest draw priority the primitive renderer keeps (15 bits).
inline constexpr u32 PRIORITY_TOP = 32766;

struct Corner {
    KxVector3 mPos;
    u32 mColor;
    // Texel column and row as 16-bit integers (screen quads).
    u16 mU = 0;
    u16 mV = 0;
    // Normalised texture coordinates (scene quads).
    f32 mTexU = 0.0f;
    f32 mTexV = 0.0f;
};

// Packs 32-bit colour from 8-bit R, G, B and A (A in the top byte).
inline constexpr u32 packColor(u32 r, u32 g, u32 b, u32 a) { return (a & 0xFF) << 24 | (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF); }

// A texel coordinate clamped to the 16-bit range.
u16 clampTexel(s64 texel);

// The low 8 bits of trunc(level x 255); 0 for a level whose product does
// not fit a 32-bit integer (NaN included).
u8 levelToAlpha(f32 level);

// Writes the strip into `prim`'s vertex chunk and adds its tag under
// `sortKey` with the context's current texture record: 0, 12 when the tag
// list is full, or 1 when there was no vertex space (nothing is drawn).
u32 addQuad(cPrim& prim, const Corner (&corners)[4], u32 sortKey);

}  // namespace nScreenQuad
