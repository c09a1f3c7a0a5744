#include "platform/media/ImageCodecs.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/fs/HostPath.h"
#include "platform/media/VideoMuxer.h"

namespace nMedia {

namespace {

constexpr EncoderInfo kEncoders[] = {{"image/jpeg", ImageCodecs::ENCODER_JPEG},
                                     {"image/png", ImageCodecs::ENCODER_PNG}};
constexpr u32 kBmpHeaderEnd = 54;

u32 readU32(const u8* at) { return u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24; }
u16 readU16(const u8* at) { return u16(at[0] | at[1] << 8); }

bool readHostFile(const char* enginePath, std::vector<u8>* bytes) {
    std::string hostPath;
    if (enginePath == nullptr || !nFs::toHostPath(enginePath, hostPath)) return false;
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (file == nullptr) return false;
    u8 block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) != 0) bytes->insert(bytes->end(), block, block + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

u32 saveJpeg(const Image& image, const char* enginePath, const EncoderParams& params) {
    MuxSettings settings;
    settings.mpContainer = "mjpeg";
    settings.mpEncoder = "mjpeg";
    settings.mPixels = MuxPixels::FullRangeYuv420;
    settings.mWidth = image.mWidth;
    settings.mHeight = image.mHeight;
    settings.mQuantiser = quantiserOfQuality(s32(params.mQuality));
    VideoMuxer muxer;
    if (muxer.open(enginePath, settings) != RESULT_OK) return RESULT_FAIL;
    MuxPicture picture;
    picture.mpFirstRow = image.mPixels.data();
    picture.mStride = s64(image.mWidth) * 3;
    const u32 written = muxer.write(picture, 0, true);
    const u32 closed = muxer.close();
    return written == RESULT_OK ? closed : RESULT_FAIL;
}

u32 savePng(const Image& image, const char* enginePath) {
    std::string hostPath;
    if (!nFs::toHostPath(enginePath, hostPath)) return RESULT_FAIL;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.mWidth;
    png.height = image.mHeight;
    png.format = PNG_FORMAT_BGR;
    const bool written =
        png_image_write_to_file(&png, hostPath.c_str(), 0, image.mPixels.data(), s32(image.mWidth * 3), nullptr) != 0;
    png_image_free(&png);
    return written ? RESULT_OK : RESULT_FAIL;
}

} // namespace

u32 ImageCodecs::getEncoderCount() const { return u32(std::size(kEncoders)); }

const EncoderInfo& ImageCodecs::getEncoder(u32 index) const { return kEncoders[index < getEncoderCount() ? index : 0]; }

u32 ImageCodecs::loadBmp(const char* enginePath, Image* pImage) const {
    std::vector<u8> bytes;
    if (pImage == nullptr || !readHostFile(enginePath, &bytes)) return RESULT_FAIL;
    return decodeBmp(bytes.data(), bytes.size(), pImage);
}

u32 ImageCodecs::save(const Image& image, const char* enginePath, u32 encoderId, const EncoderParams& params) const {
    if (enginePath == nullptr || image.mWidth == 0 || image.mHeight == 0 || params.mColorDepth != 24 ||
        image.mPixels.size() < u64(image.mWidth) * image.mHeight * 3) {
        return RESULT_INVALID_ARG;
    }
    switch (encoderId) {
    case ENCODER_JPEG: return saveJpeg(image, enginePath, params);
    case ENCODER_PNG: return savePng(image, enginePath);
    default: return RESULT_INVALID_ARG;
    }
}

u32 decodeBmp(const u8* bytes, u64 size, Image* pImage) {
    if (bytes == nullptr || pImage == nullptr || size < kBmpHeaderEnd || readU16(bytes) != 0x4D42) return RESULT_FAIL;
    const u32 pixelOffset = readU32(bytes + 10);
    const u32 headerSize = readU32(bytes + 14);
    const s32 width = s32(readU32(bytes + 18));
    const s32 height = s32(readU32(bytes + 22));
    if (headerSize < 40 || u64(headerSize) + 14 > size || readU16(bytes + 26) != 1 || readU16(bytes + 28) != 24 ||
        readU32(bytes + 30) != 0) {
        return RESULT_FAIL;
    }
    // A negative height stores the rows top-down.
    const u32 rows = height < 0 ? 0u - u32(height) : u32(height);
    if (width <= 0 || u32(width) > IMAGE_SIDE_MAX || rows == 0 || rows > IMAGE_SIDE_MAX) return RESULT_FAIL;
    const u64 rowSize = (u64(width) * 3 + 3) & ~u64(3);
    if (pixelOffset < 14 + headerSize || pixelOffset > size || rowSize * rows > size - pixelOffset) return RESULT_FAIL;
    pImage->mWidth = u32(width);
    pImage->mHeight = rows;
    pImage->mPixels.resize(u64(width) * 3 * rows);
    for (u32 row = 0; row < rows; ++row) {
        const u32 stored = height < 0 ? row : rows - 1 - row;
        std::memcpy(&pImage->mPixels[u64(row) * width * 3], bytes + pixelOffset + stored * rowSize, u64(width) * 3);
    }
    return RESULT_OK;
}

} // namespace nMedia
