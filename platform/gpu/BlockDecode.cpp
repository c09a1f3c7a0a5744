#include "platform/gpu/BlockDecode.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/gpu/Bc7Decode.h"

namespace nGpu {

namespace {

u32 read32(const u8* at) { return u32(at[0]) | (u32(at[1]) << 8) | (u32(at[2]) << 16) | (u32(at[3]) << 24); }

void expand565(u32 colour, u8 rgb[3]) {
    const u32 r = (colour >> 11) & 31, g = (colour >> 5) & 63, b = colour & 31;
    rgb[0] = u8((r << 3) | (r >> 2));
    rgb[1] = u8((g << 2) | (g >> 4));
    rgb[2] = u8((b << 3) | (b >> 2));
}

// The colour half of BC1-BC3; `punchThrough` allows BC1's three-colour mode.
void decodeColours(const u8* block, bool punchThrough, u8 texels[64]) {
    const u32 c0 = block[0] | (block[1] << 8);
    const u32 c1 = block[2] | (block[3] << 8);
    u8 palette[4][4];
    expand565(c0, palette[0]);
    expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
    for (int i = 0; i < 3; ++i) {
        if (c0 > c1 || !punchThrough) {
            palette[2][i] = u8((2 * palette[0][i] + palette[1][i]) / 3);
            palette[3][i] = u8((palette[0][i] + 2 * palette[1][i]) / 3);
        } else {
            palette[2][i] = u8((palette[0][i] + palette[1][i]) / 2);
            palette[3][i] = 0;
        }
    }
    if (c0 <= c1 && punchThrough) palette[3][3] = 0;
    const u32 indices = read32(block + 4);
    for (u32 texel = 0; texel < 16; ++texel) std::memcpy(texels + texel * 4, palette[(indices >> (2 * texel)) & 3], 4);
}

// A BC4 channel (BC3's alpha, BC5's red and green) into every 4th byte.
void decodeChannel(const u8* block, bool isSigned, u8* channel) {
    s32 values[8];
    values[0] = isSigned ? s32(s8(block[0])) : block[0];
    values[1] = isSigned ? s32(s8(block[1])) : block[1];
    if (isSigned) {
        // -128 reads as -127.
        if (values[0] < -127) values[0] = -127;
        if (values[1] < -127) values[1] = -127;
    }
    if (values[0] > values[1]) {
        for (int i = 1; i < 7; ++i) values[i + 1] = ((7 - i) * values[0] + i * values[1]) / 7;
    } else {
        for (int i = 1; i < 5; ++i) values[i + 1] = ((5 - i) * values[0] + i * values[1]) / 5;
        values[6] = isSigned ? -127 : 0;
        values[7] = isSigned ? 127 : 255;
    }
    u64 bits = 0;
    for (int i = 0; i < 6; ++i) bits |= u64(block[2 + i]) << (8 * i);
    for (u32 texel = 0; texel < 16; ++texel) channel[texel * 4] = u8(values[(bits >> (3 * texel)) & 7]);
}

bool isSignedChannel(u32 internal) {
    return internal == GL_COMPRESSED_SIGNED_RED_RGTC1 || internal == GL_COMPRESSED_SIGNED_RG_RGTC2;
}

}  // namespace

bool canDecodeBlocks(u32 dxgi) {
    const FormatInfo* format = findFormat(dxgi);
    return format != nullptr && isCompressed(*format);
}

const FormatInfo* decodedFormat(const FormatInfo& compressed) {
    constexpr u32 kRgba8 = 28, kRgba8Srgb = 29, kRgba8Snorm = 31;
    if (isSignedChannel(compressed.mInternal)) return findFormat(kRgba8Snorm);
    return findFormat(compressed.mSrgb ? kRgba8Srgb : kRgba8);
}

void decodeBlock(const FormatInfo& format, const u8* block, u8 texels[64]) {
    switch (format.mInternal) {
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT:
        decodeColours(block, true, texels);
        return;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT:
        decodeColours(block + 8, false, texels);
        for (u32 texel = 0; texel < 16; ++texel) texels[texel * 4 + 3] = u8(((block[texel / 2] >> (4 * (texel % 2))) & 15) * 17);
        return;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT:
        decodeColours(block + 8, false, texels);
        decodeChannel(block, false, texels + 3);
        return;
    case GL_COMPRESSED_RGBA_BPTC_UNORM:
    case GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM:
        decodeBc7Block(block, texels);
        return;
    default:
        break;
    }
    // BC4 and BC5: red (and green); blue 0, alpha one.
    const bool isSigned = isSignedChannel(format.mInternal);
    const u8 one = isSigned ? 127 : 255;
    for (u32 texel = 0; texel < 16; ++texel) {
        texels[texel * 4 + 1] = 0;
        texels[texel * 4 + 2] = 0;
        texels[texel * 4 + 3] = one;
    }
    decodeChannel(block, isSigned, texels);
    if (format.mBytes == 16) decodeChannel(block + 8, isSigned, texels + 1);
}

void decodeBlocks(const FormatInfo& format, const u8* blocks, u32 width, u32 height, u8* texels) {
    const u32 blocksWide = (width + 3) / 4;
    const u32 blocksHigh = (height + 3) / 4;
    u8 decoded[64];
    for (u32 by = 0; by < blocksHigh; ++by) {
        for (u32 bx = 0; bx < blocksWide; ++bx) {
            decodeBlock(format, blocks + (size_t(by) * blocksWide + bx) * format.mBytes, decoded);
            for (u32 y = 0; y < 4 && by * 4 + y < height; ++y) {
                for (u32 x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    std::memcpy(texels + ((size_t(by) * 4 + y) * width + bx * 4 + x) * 4, decoded + (y * 4 + x) * 4, 4);
                }
            }
        }
    }
}

}  // namespace nGpu
