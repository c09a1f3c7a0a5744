#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ScratchDir.h"
#include "platform/fs/HostPath.h"
#include "platform/media/AsfWriter.h"
#include "platform/media/AviWriter.h"
#include "platform/media/ImageCodecs.h"
#include "platform/media/MovieReader.h"

namespace {

std::string engineOf(const std::string& hostPath) {
    std::string engine;
    EXPECT_TRUE(nFs::toEnginePath(hostPath, engine));
    return engine;
}

std::vector<u8> readBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

void put(std::vector<u8>& bytes, size_t at, u32 value, u32 size) {
    for (u32 i = 0; i < size; ++i) bytes[at + i] = u8(value >> (8 * i));
}

// A 24-bit BMP of w x h with padded bottom-up rows; pixel (x, y) has blue x,
// green y and red 200.
std::vector<u8> bmpFile(u32 w, u32 h) {
    const u32 rowSize = (w * 3 + 3) & ~3u;
    std::vector<u8> bytes(54 + rowSize * h, 0);
    put(bytes, 0, 0x4D42, 2);
    put(bytes, 2, u32(bytes.size()), 4);
    put(bytes, 10, 54, 4);
    put(bytes, 14, 40, 4);
    put(bytes, 18, w, 4);
    put(bytes, 22, h, 4);
    put(bytes, 26, 1, 2);
    put(bytes, 28, 24, 2);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            u8* pixel = &bytes[54 + (h - 1 - y) * rowSize + x * 3];
            pixel[0] = u8(x);
            pixel[1] = u8(y);
            pixel[2] = 200;
        }
    }
    return bytes;
}

TEST(MediaImageCodecs, BmpLoadsUprightWithoutPaddingAndRefusesFieldsOutsideTheFile) {
    const std::vector<u8> good = bmpFile(30, 2);
    nMedia::Image image;
    ASSERT_EQ(nMedia::decodeBmp(good.data(), good.size(), &image), nMedia::RESULT_OK);
    ASSERT_EQ(image.mWidth, 30u);
    ASSERT_EQ(image.mHeight, 2u);
    ASSERT_EQ(image.mPixels.size(), 180u);
    EXPECT_EQ(image.mPixels[0 * 90 + 29 * 3 + 0], 29u);
    EXPECT_EQ(image.mPixels[1 * 90 + 3 * 3 + 1], 1u) << "row 1 is the second from the top";
    EXPECT_EQ(image.mPixels[1 * 90 + 3 * 3 + 2], 200u);
    struct Case {
        const char* what;
        size_t at;
        u32 value;
        u32 size;
    };
    const Case cases[] = {{"magic", 0, 0x4D43, 2},       {"32 bits a pixel", 28, 32, 2}, {"compressed", 30, 1, 4},
                          {"width 0", 18, 0, 4},         {"height 0", 22, 0, 4},        {"rows past the end", 22, 3, 4},
                          {"pixels past the end", 10, 60, 4}, {"offset inside the header", 10, 20, 4},
                          {"header past the end", 14, 0x7FFFFFF0, 4}, {"huge width", 18, 0x40000000, 4}};
    for (const Case& c : cases) {
        std::vector<u8> bad = good;
        put(bad, c.at, c.value, c.size);
        EXPECT_EQ(nMedia::decodeBmp(bad.data(), bad.size(), &image), nMedia::RESULT_FAIL) << c.what;
    }
    EXPECT_EQ(nMedia::decodeBmp(good.data(), good.size() - 1, &image), nMedia::RESULT_FAIL) << "one byte short";
}

TEST(MediaImageCodecs, JpegAndPngEncodersSaveAndTheQualityDecidesTheSize) {
    const nMedia::ImageCodecs codecs;
    ASSERT_EQ(codecs.getEncoderCount(), 2u);
    EXPECT_STREQ(codecs.getEncoder(0).mpMimeType, "image/jpeg");
    EXPECT_STREQ(codecs.getEncoder(1).mpMimeType, "image/png");
    ScratchDir scratch;
    nMedia::Image image;
    const std::vector<u8> bmp = bmpFile(64, 48);
    ASSERT_EQ(nMedia::decodeBmp(bmp.data(), bmp.size(), &image), nMedia::RESULT_OK);
    const std::string best = scratch.host("best.jpg"), worst = scratch.host("worst.jpg"), png = scratch.host("a.png");
    EXPECT_EQ(codecs.save(image, engineOf(best).c_str(), nMedia::ImageCodecs::ENCODER_JPEG, {100, 24}),
              nMedia::RESULT_OK);
    EXPECT_EQ(codecs.save(image, engineOf(worst).c_str(), nMedia::ImageCodecs::ENCODER_JPEG, {0, 24}),
              nMedia::RESULT_OK);
    EXPECT_GT(std::filesystem::file_size(best), std::filesystem::file_size(worst));
    const std::vector<u8> jpeg = readBytes(best);
    ASSERT_GT(jpeg.size(), 10u);
    EXPECT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 10), "JFIF");
    EXPECT_EQ(codecs.save(image, engineOf(png).c_str(), nMedia::ImageCodecs::ENCODER_PNG, {}), nMedia::RESULT_OK);
    EXPECT_EQ(readBytes(png)[1], 'P');
    EXPECT_EQ(codecs.save(image, engineOf(png).c_str(), nMedia::ImageCodecs::ENCODER_JPEG, {90, 32}),
              nMedia::RESULT_INVALID_ARG) << "only 24-bit colour";
}

// Bottom-up BGR24 rows of w x h, frame i a grey of 20 x (i + 1) plus 30 a
// row from the top.
std::vector<u8> dibFrame(u32 w, u32 h, u32 frame) {
    const u32 rowSize = (w * 3 + 3) & ~3u;
    std::vector<u8> rows(rowSize * h, 0);
    for (u32 y = 0; y < h; ++y) std::memset(&rows[(h - 1 - y) * rowSize], int(20 * (frame + 1) + 30 * y), w * 3);
    return rows;
}

// The video frames the reader decodes; the width and the first column's
// luma of the last frame.
u32 decodedFrames(const std::string& hostPath, nMedia::MovieContainer container, u32* pWidth,
                  std::vector<u8>* pColumn = nullptr) {
    const std::vector<u8> bytes = readBytes(hostPath);
    nMedia::MemoryByteStream stream(bytes.data(), u32(bytes.size()));
    nMedia::MovieReader reader;
    if (reader.open(&stream, container) != nMedia::RESULT_OK) return 0;
    nMedia::OutputFormat format;
    reader.getOutputFormat(0, 0, &format);
    *pWidth = format.mWidth;
    nMedia::MediaSample sample;
    u32 frames = 0;
    while (reader.nextSample(&sample) == nMedia::RESULT_OK) {
        ++frames;
        if (pColumn == nullptr) continue;
        pColumn->clear();
        for (u32 y = 0; y < format.mHeight; ++y) pColumn->push_back(sample.mBytes[size_t(y) * format.mWidth]);
    }
    return frames;
}

TEST(MediaAsfWriter, EveryVideoFormatWritesAMovieTheReaderDecodesAndOthersAreRefused) {
    ScratchDir scratch;
    for (u32 videoFormat = 0; videoFormat < 4; ++videoFormat) {
        nMedia::VideoProfile profile;
        profile.mVideoFormat = videoFormat;
        profile.mWidth = 30;
        profile.mHeight = 6;
        profile.mVbrEnabled = videoFormat >= 2;
        profile.mVbrQuality = 90;
        profile.mMaxKeyFrameSpacing = videoFormat == 3 ? 30000000 : 0;
        const std::string path = scratch.host("f" + std::to_string(videoFormat) + ".wmv");
        nMedia::AsfWriter writer;
        ASSERT_EQ(writer.setProfile(profile), nMedia::RESULT_OK);
        ASSERT_EQ(writer.open(engineOf(path).c_str()), nMedia::RESULT_OK);
        EXPECT_EQ(writer.writeSample(dibFrame(30, 6, 0).data(), 92 * 6, 0), nMedia::RESULT_FAIL) << "before begin";
        ASSERT_EQ(writer.begin(), nMedia::RESULT_OK) << videoFormat;
        for (u32 i = 0; i < 3; ++i) {
            EXPECT_EQ(writer.writeSample(dibFrame(30, 6, i).data(), 92 * 6, (i + 1) * profile.mTimePerFrame),
                      nMedia::RESULT_OK);
        }
        EXPECT_EQ(writer.end(), nMedia::RESULT_OK);
        u32 width = 0;
        std::vector<u8> column;
        EXPECT_EQ(decodedFrames(path, nMedia::MovieContainer::Asf, &width, &column), 3u) << videoFormat;
        EXPECT_EQ(width, 30u) << videoFormat;
        ASSERT_EQ(column.size(), 6u) << videoFormat;
        EXPECT_LT(column[0], column[5]) << "the top row stays on top, format " << videoFormat;
    }
    nMedia::VideoProfile unknown;
    unknown.mVideoFormat = 4;
    unknown.mWidth = unknown.mHeight = 8;
    nMedia::AsfWriter writer;
    EXPECT_EQ(writer.setProfile(unknown), nMedia::RESULT_INVALID_ARG);
    EXPECT_EQ(writer.begin(), nMedia::RESULT_FAIL);
}

TEST(MediaAviWriter, TheCompressorChoiceAnswersAsConfiguredAndOnlyKnownHandlersCompress) {
    nMedia::CompressorChoice configured;
    configured.mHandler = nMedia::HANDLER_MPEG4;
    configured.mQuality = 5000;
    nMedia::CompressorChoice choice;
    nMedia::setCompressorAnswer(nMedia::CompressorAnswer::Cancelled);
    EXPECT_FALSE(nMedia::chooseCompressor({}, &choice));
    nMedia::setCompressorAnswer(nMedia::CompressorAnswer::Configured, configured);
    ASSERT_TRUE(nMedia::chooseCompressor({}, &choice));
    EXPECT_EQ(choice.mHandler, nMedia::HANDLER_MPEG4);
    EXPECT_EQ(choice.mQuality, 5000);
    nMedia::setCompressorAnswer(nMedia::CompressorAnswer::FullFrames);
    ASSERT_TRUE(nMedia::chooseCompressor({}, &choice));
    EXPECT_EQ(choice.mHandler, nMedia::HANDLER_FULL_FRAMES);
    EXPECT_EQ(choice.mQuality, -1);
    nMedia::AviWriter writer;
    nMedia::CompressOptions options;
    options.mHandler = nMedia::fourCC('c', 'v', 'i', 'd');
    EXPECT_EQ(writer.makeCompressed(options), nMedia::RESULT_FAIL);
    EXPECT_EQ(writer.write(0, dibFrame(2, 2, 0).data(), 16, true), nMedia::RESULT_FAIL) << "no format yet";
}

TEST(MediaAviWriter, FullFramesOfPaddedRowsDecodeUpright) {
    ScratchDir scratch;
    const std::string path = scratch.host("frames.avi");
    nMedia::AviWriter writer;
    nMedia::AviStreamInfo info;
    info.mHandler = nMedia::HANDLER_FULL_FRAMES;
    nMedia::BitmapHeader format;
    format.mWidth = 30;
    format.mHeight = 6;
    ASSERT_EQ(writer.open(engineOf(path).c_str()), nMedia::RESULT_OK);
    ASSERT_EQ(writer.createStream(info), nMedia::RESULT_OK);
    ASSERT_EQ(writer.makeCompressed({}), nMedia::RESULT_OK);
    ASSERT_EQ(writer.setFormat(format), nMedia::RESULT_OK);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(writer.write(i, dibFrame(30, 6, i).data(), 92 * 6, true), nMedia::RESULT_OK);
    EXPECT_EQ(writer.close(), nMedia::RESULT_OK);
    u32 width = 0;
    std::vector<u8> column;
    EXPECT_EQ(decodedFrames(path, nMedia::MovieContainer::Avi, &width, &column), 3u);
    EXPECT_EQ(width, 30u);
    ASSERT_EQ(column.size(), 6u);
    EXPECT_LT(column[0], column[5]) << "the top row stays on top";
}

}  // namespace
