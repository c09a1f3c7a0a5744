#pragma once
// Curves baked into a one-row table texture on the GPU, one channel a line:
// the colour correction's tone table and the colour fog's fog table.
#include "core/math/KxHermiteCurve.h"
#include "platform/types.h"

class cDraw;
namespace nDraw {
class Texture;
}

namespace nFilterCurveTable {

inline constexpr u32 CHANNEL_NUM = 4;
// Package objects: the curve block, the line layout, the first of the four
// blend states that write only red, green, blue or alpha.
inline constexpr u32 SLOT_CURVE = 509;
inline constexpr u32 LINE_LAYOUT = 5;
inline constexpr u32 BLEND_RED_ONLY = 419;

// The tone table of the frame's colour format: 256 texels of 8-bit RGBA,
// or 1,024 when the device writes sRGB (10:10:10:2 for a floating-point
// main set on a device that can target it); null when it cannot be made.
nDraw::Texture* createToneTable();

// The curve that keeps its input: keys and values (0, 1, 1, 1, 1, 1, 1, 1).
const KxHermiteCurve& identityCurve();

// Between a push and a pop of the context's state: the table cleared to
// white, then channel i drawn from curves[i] (skipped when null) by the
// filter shader's work `work`. Nothing without a table.
void draw(cDraw& draw, nDraw::Texture* table, const KxHermiteCurve* const (&curves)[CHANNEL_NUM], u32 work);

}  // namespace nFilterCurveTable
