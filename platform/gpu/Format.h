#pragma once
// DXGI formats and their OpenGL forms: internal format, transfer format and
// type, texel or block size, and the swizzle some need.
#include "platform/types.h"

namespace nGpu {

enum class FormatKind : u8 { Colour, Integer, Depth, Compressed };

struct FormatInfo {
    u32 mDxgi = 0;
    u32 mInternal = 0;      // GL internal format
    u32 mTransfer = 0;      // GL pixel format of uploads and read-backs
    u32 mType = 0;          // GL pixel type (0 for compressed formats)
    u32 mBytes = 0;         // per texel, or per 4x4 block when compressed
    FormatKind mKind = FormatKind::Colour;
    bool mSrgb = false;
    u32 mFamily = 0;        // formats of one typeless family copy into each other
    s32 mSwizzle[4] = {0, 0, 0, 0};  // all 0: none; else GL swizzle sources
};

// The format's record, or null for UNKNOWN and formats the layer lacks.
const FormatInfo* findFormat(u32 dxgi);

inline bool isCompressed(const FormatInfo& format) { return format.mKind == FormatKind::Compressed; }

// Bytes of one row of texels (compressed: of one row of blocks), and the
// number of such rows, for a level of the given size.
u32 rowBytes(const FormatInfo& format, u32 width);
u32 rowCount(const FormatInfo& format, u32 height);
// The engine's row pitch: rows rounded up to 4 bytes.
u32 rowPitch(const FormatInfo& format, u32 width);

// Levels of the full chain down to 1x1x1.
u32 fullMipChain(u32 width, u32 height, u32 depth);
inline u32 mipSize(u32 size, u32 level) { return (size >> level) > 0 ? (size >> level) : 1; }

}  // namespace nGpu
