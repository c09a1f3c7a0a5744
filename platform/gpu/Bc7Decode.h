#pragma once
// CPU decoding of one BC7 block (all eight modes) into 16 RGBA8 texels, row
// by row. A block of the reserved mode decodes to transparent black.
#include "platform/types.h"

namespace nGpu {

void decodeBc7Block(const u8* block, u8 texels[64]);

}  // namespace nGpu
