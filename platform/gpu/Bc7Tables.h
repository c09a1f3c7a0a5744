#pragma once
// The BC7 partition shapes: for each of the 64 shapes of two and of three
// subsets, the subset of every texel of the 4x4 block (row by row), and the
// anchor texel of each subset after the first (the first's is texel 0).
#include "platform/types.h"

namespace nGpu {

extern const u8 kBc7TwoSubsetShapes[64][16];
extern const u8 kBc7ThreeSubsetShapes[64][16];
extern const u8 kBc7TwoSubsetAnchors[64];
extern const u8 kBc7ThreeSubsetSecondAnchors[64];
extern const u8 kBc7ThreeSubsetThirdAnchors[64];

}  // namespace nGpu
