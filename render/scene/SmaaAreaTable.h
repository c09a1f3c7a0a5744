#pragma once
// The SMAA area table: for every crossing-edge pattern and pair of distances
// to the ends of an edge, the coverage areas the blending pass looks up. It
// is computed once, by the published area-texture method, on first use.
//
// Layout (160 x 560 texels, two bytes each, red then green): the left 80
// columns hold the orthogonal patterns, one 80 x 80 block per subsample
// offset (seven, stacked); the right 80 columns the diagonal patterns, one
// 80 x 80 block per diagonal offset (five; the rest stays 0). An orthogonal
// block is a 5 x 5 grid of 16 x 16 tiles indexed by the rounded edge values
// of both ends, a tile's texel (x, y) holding the areas for the distances x²
// and y²; a diagonal block a 4 x 4 grid of 20 x 20 tiles over distances x
// and y.
#include "platform/types.h"

namespace nSmaa {

inline constexpr u32 kAreaWidth = 160;
inline constexpr u32 kAreaHeight = 560;
inline constexpr u32 kAreaTexelBytes = 2;
inline constexpr u32 kOrthoTile = 16;
inline constexpr u32 kDiagTile = 20;
inline constexpr u32 kOrthoOffsets = 7;
inline constexpr u32 kDiagOffsets = 5;

// The 179,200 bytes, row after row.
const u8* areaTable();

// One texel's two areas before they become bytes (for the tests).
struct Areas {
    double mFirst = 0.0;
    double mSecond = 0.0;
};
Areas orthogonalAreas(u32 pattern, double left, double right, double offset);
Areas diagonalAreas(u32 pattern, double left, double right, double offsetX, double offsetY);

// Where pattern p's tile lies in its block, in tiles.
struct TilePlace {
    u32 mColumn;
    u32 mRow;
};
TilePlace orthogonalTile(u32 pattern);
TilePlace diagonalTile(u32 pattern);

}  // namespace nSmaa
