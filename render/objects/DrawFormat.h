#pragma once
// The engine's texture format codes 0-55: their DXGI format, bits per pixel,
// sRGB flag, default decode mode and block size, and the pitch rules that
// textures, loaders and post-process code share.
#include "platform/types.h"

namespace nDraw {

inline constexpr u32 kFormatCount = 56;

// DXGI formats the draw layer names.
enum DxgiFormat : u32 {
    kDxgiUnknown = 0,
    kDxgiR16G16B16A16Float = 10,
    kDxgiR10G10B10A2Unorm = 24,
    kDxgiR11G11B10Float = 26,
    kDxgiR8G8B8A8Unorm = 28,
    kDxgiR8G8B8A8UnormSrgb = 29,
    kDxgiR24G8Typeless = 44,
    kDxgiD24UnormS8Uint = 45,
    kDxgiR24UnormX8Typeless = 46,
    kDxgiX24TypelessG8Uint = 47,
    kDxgiB8G8R8A8Unorm = 87,
    kDxgiB8G8R8A8UnormSrgb = 91,
};

struct FormatRecord {
    u32 mDxgi;
    u32 mBitsPerPixel;
    bool mSrgb;
    u32 mDecode;      // default decode mode; 0 none
    u32 mBlockBytes;  // 8 or 16 for block-compressed formats, else 0
};

// The record of an engine format; format 0's for codes past the table.
const FormatRecord& getFormatRecord(u32 format);
u32 getFormatBitsPerPixel(u32 format);
// A code of the table with a device format (not 0 or the unused 48-52).
bool isLoadableFormat(u32 format);

struct SurfacePitch {
    u32 mPitch;
    u32 mRows;
};
SurfacePitch getSurfacePitch(u32 width, u32 height, u32 level, u32 format);
// The number of bits needed to write n.
u32 countMipLevels(u32 n);

}  // namespace nDraw
