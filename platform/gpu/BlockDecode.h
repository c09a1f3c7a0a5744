#pragma once
// CPU decoding of BC blocks for drivers that lack a compressed format: each
// 4x4 block becomes 16 RGBA texels of 8 bits (signed formats: signed bytes).
#include "platform/gpu/Format.h"

namespace nGpu {

// True for the formats this decoder knows (BC1-BC5 and BC7 with their sRGB
// and signed forms).
bool canDecodeBlocks(u32 dxgi);
// The format the decoded texels are stored in (RGBA8, its sRGB or signed form).
const FormatInfo* decodedFormat(const FormatInfo& compressed);
// Decodes one block (8 or 16 bytes) into 16 texels, row by row.
void decodeBlock(const FormatInfo& format, const u8* block, u8 texels[64]);
// Decodes a region of whole blocks, `blocksWide` x `blocksHigh`, tightly
// packed, into width x height texels (the region's edge may cut blocks).
void decodeBlocks(const FormatInfo& format, const u8* blocks, u32 width, u32 height, u8* texels);

}  // namespace nGpu
