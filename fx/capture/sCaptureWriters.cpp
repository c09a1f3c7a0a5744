// The writers of sCapture: BMP and TGA files written byte by byte, AVI and
// Windows Media files through the media layer's writers, and JPEG files
// converted from a temporary BMP through its image codecs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/io/KxBinaryWriter.h"
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxTemporaryBlock.h"
#include "fx/capture/sCapture.h"

namespace {

constexpr u32 kWriterBuffer = 4096;
constexpr u32 kBmpHeaderSize = 54;
constexpr char kTemporaryBmp[] = "_temporary.bmp";

// An image file created anew, written through the engine's binary writer.
class ImageFile {
public:
    explicit ImageFile(const char* name) : mFile(name, KxFile::MODE_WRITE_NEW), mStream(&mFile) {}
    ~ImageFile() { mFile.close(); }
    bool isOpen() const { return mFile.getMode() != KxFile::MODE_CLOSED; }
    KxBinaryWriter& writer() { return mWriter; }
    void finish() { mWriter.flush(); }

private:
    KxFile mFile;
    KxFileStream mStream;
    KxBinaryWriter mWriter{&mStream, kWriterBuffer, 0};
};

void deleteIfPresent(const char* name) {
    if (kxFileExists(name)) kxDeleteFile(name);
}

} // namespace

// ---- BMP and TGA ----

void sCapture::writeBmp() {
    char name[NAME_SIZE];
    if (!makeFileName(name)) return;
    ImageFile file(name);
    if (!file.isOpen()) return;
    KxBinaryWriter& writer = file.writer();
    const u32 rowSize = getRowSize24();
    writer.writeU16(0x4D42);
    writer.writeU32(kBmpHeaderSize + rowSize * mOutputHeight);
    writer.writeU16(0);
    writer.writeU16(0);
    writer.writeU32(kBmpHeaderSize);
    writer.writeU32(40);
    writer.writeU32(mOutputWidth);
    writer.writeU32(mOutputHeight);
    writer.writeU16(1);
    writer.writeU16(24);
    for (u32 i = 0; i < 6; ++i) writer.writeU32(0);
    KxTemporaryBlock row(rowSize);
    if (row.data() == nullptr) return;
    u8* bytes = reinterpret_cast<u8*>(row.data());
    for (u32 r = mOutputHeight; r-- > 0;) {
        if (!readRow(r)) break;
        convertRow24(bytes);
        writer.writeBytes(bytes, rowSize);
    }
    file.finish();
}

void sCapture::writeTga() {
    char name[NAME_SIZE];
    if (!makeFileName(name)) return;
    ImageFile file(name);
    if (!file.isOpen()) return;
    KxBinaryWriter& writer = file.writer();
    static constexpr u8 kHead[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    writer.writeBytes(kHead, sizeof(kHead));
    writer.writeU16(u16(mOutputWidth));
    writer.writeU16(u16(mOutputHeight));
    writer.writeU8(32);
    writer.writeU8(0);
    KxTemporaryBlock row(u64(mOutputWidth) * 4);
    if (row.data() == nullptr) return;
    u8* bytes = reinterpret_cast<u8*>(row.data());
    for (u32 r = mOutputHeight; r-- > 0;) {
        if (!readRow(r)) break;
        convertRow32(bytes);
        writer.writeBytes(bytes, mOutputWidth * 4);
    }
    file.finish();
}

// ---- AVI ----

bool sCapture::openAvi() {
    nMedia::AviStreamInfo info;
    info.mRate = u32(mFps * 1000.0f);
    info.mLength = u32(mCaptureFrame);
    info.mFrameWidth = mOutputWidth;
    info.mFrameHeight = mOutputHeight;
    nMedia::BitmapHeader format;
    format.mWidth = s32(mOutputWidth);
    format.mHeight = s32(mOutputHeight);
    format.mSizeImage = ((mOutputWidth * 24 + 31) >> 5) * 4 * mOutputHeight;
    mCompressor = nMedia::CompressorChoice{};
    if (!nMedia::chooseCompressor(format, &mCompressor)) return false;
    mCompressorChosen = true;
    info.mHandler = mCompressor.mHandler;
    nMedia::CompressOptions options;
    options.mHandler = mCompressor.mHandler;
    options.mKeyFrameEvery = u32(std::max(mCompressor.mKeyFrameRate, 0));
    options.mQuality = mCompressor.mQuality;
    options.mBytesPerSecond = u32(std::max(mCompressor.mDataRate, 0));
    if (mCompressor.mDataRate > 0) options.mFlags |= nMedia::COMPRESS_DATA_RATE;
    if (mCompressor.mKeyFrameRate > 0) options.mFlags |= nMedia::COMPRESS_KEY_FRAMES;
    char name[NAME_SIZE];
    return makeFileName(name) && mAvi.open(name) == nMedia::RESULT_OK &&
           mAvi.createStream(info) == nMedia::RESULT_OK && mAvi.makeCompressed(options) == nMedia::RESULT_OK &&
           mAvi.setFormat(format) == nMedia::RESULT_OK;
}

void sCapture::writeAviFrame() {
    const u32 size = getRowSize24() * mOutputHeight;
    KxTemporaryBlock frame(size);
    if (frame.data() == nullptr || !fillFrame24(reinterpret_cast<u8*>(frame.data()))) return;
    mAvi.write(mFrameNumber, frame.data(), size, true);
}

// ---- Windows Media ----

bool sCapture::openWmv() {
    nMedia::VideoProfile profile;
    profile.mVideoFormat = VideoFormat;
    profile.mWidth = mOutputWidth;
    profile.mHeight = mOutputHeight;
    profile.mTimePerFrame = u64(1e7 / f64(mFps));
    const u64 pixels = u64(mOutputWidth) * mOutputHeight;
    switch (VideoFormat) {
    case 0: profile.mBitRate = u32(f64(pixels) * 24.0 * mFps); profile.mBufferWindow = 1000; break;
    case 1: profile.mBitRate = u32(f64(pixels) * 12.0 * mFps); profile.mBufferWindow = 1000; break;
    case 2:
    case 3:
        profile.mBitRate = 100000;
        profile.mBufferWindow = 0xFFFFFFFF;
        profile.mVbrEnabled = true;
        profile.mVbrQuality = mVbrQuality;
        break;
    default: return false;
    }
    profile.mMaxKeyFrameSpacing = mUsePredictedFrame ? 30000000 : 0;
    char name[NAME_SIZE];
    if (!makeFileName(name) || mWmv.setProfile(profile) != nMedia::RESULT_OK ||
        mWmv.open(name) != nMedia::RESULT_OK) {
        return false;
    }
    return mWmv.begin() == nMedia::RESULT_OK;
}

void sCapture::writeWmvFrame() {
    const u32 size = getRowSize24() * mOutputHeight;
    KxTemporaryBlock sample(size);
    if (sample.data() == nullptr || !fillFrame24(reinterpret_cast<u8*>(sample.data()))) return;
    const u64 frames = u64(mSampleCounter) / mSamplesPerFrame;
    mWmv.writeSample(sample.data(), size, u64(f64(frames) * 10000000.0 / f64(mFps)));
}

// ---- JPEG ----

bool sCapture::openJpegEncoder() {
    mpCodecs = std::make_unique<nMedia::ImageCodecs>();
    mJpegParams.mQuality = mJpegEncoderQuality;
    mJpegParams.mColorDepth = mJpegColorDepth;
    mJpegEncoder = 0;
    // The last encoder of the type wins.
    for (u32 i = 0; i < mpCodecs->getEncoderCount(); ++i) {
        const nMedia::EncoderInfo& encoder = mpCodecs->getEncoder(i);
        if (std::strcmp(encoder.mpMimeType, "image/jpeg") == 0) mJpegEncoder = encoder.mId;
    }
    if (mJpegEncoder == 0) mpCodecs.reset();
    return mpCodecs != nullptr;
}

void sCapture::writeJpegFrame() {
    char name[NAME_SIZE];
    if (mpCodecs == nullptr || !makeFileName(name)) return;
    writeBmp();
    char temporary[NAME_SIZE];
    const char* slash = std::strrchr(name, '\\');
    const s32 folder = slash != nullptr ? s32(slash - name + 1) : 0;
    const s32 written = std::snprintf(temporary, sizeof(temporary), "%.*s%s", folder, name, kTemporaryBmp);
    if (written < 0 || written >= s32(sizeof(temporary))) {
        deleteIfPresent(name);
        return;
    }
    deleteIfPresent(temporary);
    nMedia::Image image;
    const bool converted = kxMoveFile(name, temporary) && mpCodecs->loadBmp(temporary, &image) == nMedia::RESULT_OK &&
                           mpCodecs->save(image, name, mJpegEncoder, mJpegParams) == nMedia::RESULT_OK;
    if (!converted) deleteIfPresent(name);
    deleteIfPresent(temporary);
}

void sCapture::closeWriter() {
    switch (mFormat) {
    case FORMAT_AVI:
        mAvi.close();
        if (mCompressorChosen) nMedia::freeCompressor(&mCompressor);
        mCompressorChosen = false;
        break;
    case FORMAT_WMV: mWmv.end(); break;
    case FORMAT_JPEG: mpCodecs.reset(); break;
    default: break;
    }
}
