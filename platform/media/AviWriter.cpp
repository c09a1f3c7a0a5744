#include "platform/media/AviWriter.h"

#include <cstdio>

namespace nMedia {

namespace {

CompressorAnswer gAnswer = CompressorAnswer::FullFrames;
CompressorChoice gConfigured;

} // namespace

void setCompressorAnswer(CompressorAnswer answer, const CompressorChoice& configured) {
    gAnswer = answer;
    gConfigured = configured;
}

bool chooseCompressor(const BitmapHeader&, CompressorChoice* choice) {
    if (choice == nullptr || gAnswer == CompressorAnswer::Cancelled) return false;
    if (gAnswer == CompressorAnswer::Configured) {
        *choice = gConfigured;
    } else {
        *choice = CompressorChoice{};
    }
    return true;
}

void freeCompressor(CompressorChoice* choice) {
    if (choice != nullptr) *choice = CompressorChoice{};
}

u32 AviWriter::open(const char* enginePath) {
    if (enginePath == nullptr || std::snprintf(mPath, sizeof(mPath), "%s", enginePath) >= s32(sizeof(mPath))) {
        mPath[0] = '\0';
        return RESULT_INVALID_ARG;
    }
    return RESULT_OK;
}

u32 AviWriter::createStream(const AviStreamInfo& info) {
    if (mPath[0] == '\0' || info.mType != STREAM_TYPE_VIDEO || info.mScale == 0 || info.mRate == 0) {
        return RESULT_FAIL;
    }
    mInfo = info;
    return RESULT_OK;
}

u32 AviWriter::makeCompressed(const CompressOptions& options) {
    if (options.mHandler != HANDLER_FULL_FRAMES && options.mHandler != HANDLER_MPEG4) return RESULT_FAIL;
    mOptions = options;
    return RESULT_OK;
}

u32 AviWriter::setFormat(const BitmapHeader& format) {
    if (format.mBitCount != 24 || format.mCompression != 0 || format.mWidth <= 0 || format.mHeight <= 0) {
        return RESULT_FAIL;
    }
    mFormat = format;
    mRowSize = (u32(format.mWidth) * 24 + 31) / 32 * 4;
    MuxSettings settings;
    settings.mpContainer = "avi";
    settings.mWidth = u32(format.mWidth);
    settings.mHeight = u32(format.mHeight);
    settings.mFrameNumerator = mInfo.mScale;
    settings.mFrameDenominator = mInfo.mRate;
    if (mOptions.mHandler == HANDLER_MPEG4) {
        settings.mpEncoder = "mpeg4";
        settings.mCodecTag = HANDLER_MPEG4;
        settings.mQuantiser = mOptions.mQuality >= 0 ? quantiserOfQuality(mOptions.mQuality / 100) : -1;
        settings.mKeyFrameSpacing = (mOptions.mFlags & COMPRESS_KEY_FRAMES) != 0 ? mOptions.mKeyFrameEvery : 0;
        settings.mBitRate = (mOptions.mFlags & COMPRESS_DATA_RATE) != 0 ? mOptions.mBytesPerSecond * 8 : 0;
    }
    return mMuxer.open(mPath, settings);
}

u32 AviWriter::write(u32 position, const void* bytes, u32 size, bool key) {
    if (!mMuxer.isOpen() || bytes == nullptr || size < mRowSize * u32(mFormat.mHeight)) return RESULT_FAIL;
    const u8* rows = static_cast<const u8*>(bytes);
    MuxPicture picture;
    // Bottom-up rows: the top row is the last.
    picture.mpFirstRow = rows + u64(mRowSize) * u32(mFormat.mHeight - 1);
    picture.mStride = -s64(mRowSize);
    return mMuxer.write(picture, position, key);
}

u32 AviWriter::close() {
    mPath[0] = '\0';
    return mMuxer.close();
}

} // namespace nMedia
