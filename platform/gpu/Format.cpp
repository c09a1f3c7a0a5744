#include "platform/gpu/Format.h"

#include <epoxy/gl.h>

namespace nGpu {

namespace {

constexpr u32 kFamilyRgba8 = 1;
constexpr u32 kFamilyBgra8 = 2;
constexpr u32 kFamilyDepth24 = 3;
constexpr u32 kFamilyBc1 = 4;
constexpr u32 kFamilyBc2 = 5;
constexpr u32 kFamilyBc3 = 6;
constexpr u32 kFamilyBc7 = 7;

using K = FormatKind;

const FormatInfo kFormats[] = {
    {2, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, K::Colour, false, 0, {}},
    {10, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, K::Colour, false, 0, {}},
    {11, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, K::Colour, false, 0, {}},
    {13, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 8, K::Colour, false, 0, {}},
    {16, GL_RG32F, GL_RG, GL_FLOAT, 8, K::Colour, false, 0, {}},
    {24, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, K::Colour, false, 0, {}},
    {26, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 4, K::Colour, false, 0, {}},
    {27, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, K::Colour, false, kFamilyRgba8, {}},
    {28, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, K::Colour, false, kFamilyRgba8, {}},
    {29, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, K::Colour, true, kFamilyRgba8, {}},
    {31, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4, K::Colour, false, 0, {}},
    {34, GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, K::Colour, false, 0, {}},
    {35, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4, K::Colour, false, 0, {}},
    {37, GL_RG16_SNORM, GL_RG, GL_SHORT, 4, K::Colour, false, 0, {}},
    {40, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, K::Depth, false, 0, {}},
    {41, GL_R32F, GL_RED, GL_FLOAT, 4, K::Colour, false, 0, {}},
    {44, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, K::Depth, false, kFamilyDepth24, {}},
    {45, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, K::Depth, false, kFamilyDepth24, {}},
    {46, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, K::Depth, false, kFamilyDepth24, {}},
    {47, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, K::Depth, false, kFamilyDepth24, {}},
    {49, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, K::Colour, false, 0, {}},
    {54, GL_R16F, GL_RED, GL_HALF_FLOAT, 2, K::Colour, false, 0, {}},
    {55, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, K::Depth, false, 0, {}},
    {56, GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2, K::Colour, false, 0, {}},
    {57, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, K::Integer, false, 0, {}},
    {61, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, K::Colour, false, 0, {}},
    {65, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, K::Colour, false, 0, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {70, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, K::Compressed, false, kFamilyBc1, {}},
    {71, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, K::Compressed, false, kFamilyBc1, {}},
    {72, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0, 8, K::Compressed, true, kFamilyBc1, {}},
    {74, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, K::Compressed, false, kFamilyBc2, {}},
    {75, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, 16, K::Compressed, true, kFamilyBc2, {}},
    {77, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, K::Compressed, false, kFamilyBc3, {}},
    {78, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, 16, K::Compressed, true, kFamilyBc3, {}},
    {80, GL_COMPRESSED_RED_RGTC1, 0, 0, 8, K::Compressed, false, 0, {}},
    {81, GL_COMPRESSED_SIGNED_RED_RGTC1, 0, 0, 8, K::Compressed, false, 0, {}},
    {83, GL_COMPRESSED_RG_RGTC2, 0, 0, 16, K::Compressed, false, 0, {}},
    {84, GL_COMPRESSED_SIGNED_RG_RGTC2, 0, 0, 16, K::Compressed, false, 0, {}},
    {85, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, K::Colour, false, 0, {}},
    {86, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, K::Colour, false, 0, {}},
    {87, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, K::Colour, false, kFamilyBgra8, {}},
    {88, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, K::Colour, false, kFamilyBgra8, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {90, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, K::Colour, false, kFamilyBgra8, {}},
    {91, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, K::Colour, true, kFamilyBgra8, {}},
    {98, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, 0, 16, K::Compressed, false, kFamilyBc7, {}},
    {99, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 0, 0, 16, K::Compressed, true, kFamilyBc7, {}},
};

}  // namespace

const FormatInfo* findFormat(u32 dxgi) {
    for (const FormatInfo& format : kFormats) {
        if (format.mDxgi == dxgi) return &format;
    }
    return nullptr;
}

u32 rowBytes(const FormatInfo& format, u32 width) {
    return isCompressed(format) ? (width + 3) / 4 * format.mBytes : width * format.mBytes;
}

u32 rowCount(const FormatInfo& format, u32 height) { return isCompressed(format) ? (height + 3) / 4 : height; }

u32 rowPitch(const FormatInfo& format, u32 width) { return (rowBytes(format, width) + 3) & ~3u; }

u32 fullMipChain(u32 width, u32 height, u32 depth) {
    u32 largest = width > height ? width : height;
    if (depth > largest) largest = depth;
    u32 levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace nGpu
