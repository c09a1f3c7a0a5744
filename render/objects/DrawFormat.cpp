#include "render/objects/DrawFormat.h"

#include <algorithm>

namespace nDraw {

namespace {

constexpr u32 kBc1 = 71, kBc1Srgb = 72, kBc2 = 74, kBc2Srgb = 75, kBc3 = 77, kBc3Srgb = 78, kBc4 = 80,
              kBc4Snorm = 81, kBc5 = 83, kBc5Snorm = 84, kBc7 = 98, kBc7Srgb = 99;

// Code 50 is listed with 32 bits but pitched at 12 bits per pixel.
constexpr u32 kFormatTwelveBit = 50;

constexpr FormatRecord kFormats[kFormatCount] = {
    {kDxgiUnknown, 32, false, 0, 0},          // 0
    {2, 128, false, 0, 0},                     // R32G32B32A32_FLOAT
    {kDxgiR16G16B16A16Float, 64, false, 0, 0},
    {11, 64, false, 0, 0},                     // R16G16B16A16_UNORM
    {13, 64, false, 0, 0},                     // R16G16B16A16_SNORM
    {16, 64, false, 0, 0},                     // R32G32_FLOAT
    {kDxgiR10G10B10A2Unorm, 32, false, 0, 0},
    {kDxgiR8G8B8A8Unorm, 32, false, 0, 0},
    {31, 32, false, 0, 0},                     // R8G8B8A8_SNORM
    {kDxgiR8G8B8A8UnormSrgb, 32, true, 0, 0},
    {57, 16, false, 0, 0},                     // 10 R16_UINT
    {34, 32, false, 0, 0},                     // R16G16_FLOAT
    {35, 32, false, 0, 0},                     // R16G16_UNORM
    {37, 32, false, 0, 0},                     // R16G16_SNORM
    {41, 32, false, 0, 0},                     // R32_FLOAT
    {kDxgiR24G8Typeless, 32, false, 0, 0},
    {54, 16, false, 0, 0},                     // R16_FLOAT
    {56, 16, false, 0, 0},                     // R16_UNORM
    {65, 8, false, 0, 0},                      // A8_UNORM
    {kBc1, 4, false, 0, 8},
    {kBc1Srgb, 4, true, 0, 8},                 // 20
    {kBc2, 8, false, 0, 16},
    {kBc2Srgb, 8, true, 0, 16},
    {kBc3, 8, false, 0, 16},
    {kBc3Srgb, 8, true, 0, 16},
    {kBc4, 4, false, 4, 8},
    {kBc4Snorm, 4, false, 0, 8},
    {kBc5Snorm, 8, false, 0, 16},
    {85, 16, false, 0, 0},                     // B5G6R5_UNORM
    {86, 16, false, 0, 0},                     // B5G5R5A1_UNORM
    {kBc1, 4, false, 2, 8},                    // 30
    {kBc5, 8, false, 2, 16},
    {kBc7, 8, false, 8, 16},
    {kBc7, 8, false, 9, 16},
    {88, 32, false, 0, 0},                     // B8G8R8X8_UNORM
    {kBc7Srgb, 8, true, 8, 16},
    {kBc7Srgb, 8, true, 9, 16},
    {kBc7, 8, false, 15, 16},
    {kDxgiR11G11B10Float, 32, false, 0, 0},
    {kDxgiB8G8R8A8Unorm, 32, false, 0, 0},
    {kDxgiB8G8R8A8UnormSrgb, 32, true, 0, 0},  // 40
    {kBc1, 4, false, 20, 8},
    {kBc7, 8, false, 21, 16},
    {kBc7, 8, false, 22, 16},
    {61, 8, false, 0, 0},                      // R8_UNORM
    {kDxgiR8G8B8A8Unorm, 32, false, 0, 0},
    {kDxgiR10G10B10A2Unorm, 32, false, 0, 0},
    {kBc7Srgb, 8, true, 24, 16},
    {kDxgiUnknown, 32, false, 0, 0},
    {kDxgiUnknown, 32, false, 0, 0},
    {kDxgiUnknown, 32, false, 0, 0},           // 50
    {kDxgiUnknown, 16, false, 0, 0},
    {kDxgiUnknown, 8, false, 0, 0},
    {49, 16, false, 0, 0},                     // R8G8_UNORM
    {kBc7, 8, false, 0, 16},
    {kBc7Srgb, 8, true, 0, 16},
};

}  // namespace

const FormatRecord& getFormatRecord(u32 format) { return kFormats[format < kFormatCount ? format : 0]; }

u32 getFormatBitsPerPixel(u32 format) { return getFormatRecord(format).mBitsPerPixel; }

bool isLoadableFormat(u32 format) { return format < kFormatCount && kFormats[format].mDxgi != kDxgiUnknown; }

SurfacePitch getSurfacePitch(u32 width, u32 height, u32 level, u32 format) {
    const u32 w = std::max(width >> level, 1u);
    const u32 h = std::max(height >> level, 1u);
    const FormatRecord& record = getFormatRecord(format);
    if (record.mBlockBytes != 0) return {record.mBlockBytes * ((w + 3) / 4), (h + 3) / 4};
    if (format == kFormatTwelveBit) return {w * 12 / 8, h};
    return {(w * record.mBitsPerPixel / 8 + 3) & ~3u, h};
}

u32 countMipLevels(u32 n) {
    u32 bits = 0;
    for (; n != 0; n >>= 1) ++bits;
    return bits;
}

}  // namespace nDraw
