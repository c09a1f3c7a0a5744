#pragma once
// The image codecs the capture's JPEG flow uses, standing in for the
// system's image library: BMP loading of its own, JPEG saving through
// libavcodec's mjpeg encoder (a JFIF image, the quality mapped to the
// quantiser) and PNG saving through libpng. Construction and destruction take
// the place of the library's start-up and shutdown.
#include <vector>

#include "platform/media/ByteStream.h"

namespace nMedia {

// BGR24 rows, top row first, 3 x width bytes each.
struct Image {
    u32 mWidth = 0;
    u32 mHeight = 0;
    std::vector<u8> mPixels;
};

struct EncoderInfo {
    const char* mpMimeType;
    u32 mId;
};

struct EncoderParams {
    u32 mQuality = 90;     // 0-100
    u32 mColorDepth = 24;  // the only depth written
};

// Larger pictures are refused by the loader.
inline constexpr u32 IMAGE_SIDE_MAX = 32768;

class ImageCodecs {
public:
    static constexpr u32 ENCODER_JPEG = 1;
    static constexpr u32 ENCODER_PNG = 2;

    u32 getEncoderCount() const;
    // Index below the count.
    const EncoderInfo& getEncoder(u32 index) const;
    u32 loadBmp(const char* enginePath, Image* pImage) const;
    u32 save(const Image& image, const char* enginePath, u32 encoderId, const EncoderParams& params) const;
};

// An uncompressed 24-bit BMP file's picture; RESULT_FAIL for anything else,
// or when a header field points outside the bytes.
u32 decodeBmp(const u8* bytes, u64 size, Image* pImage);

} // namespace nMedia
