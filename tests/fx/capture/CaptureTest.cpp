#include "fx/capture/sCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "app/support/TestedMain.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"
#include "fx/support/CaptureFrameFixture.h"
#include "platform/media/ImageCodecs.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"

namespace {

u32 rgba(u32 r, u32 g, u32 b, u32 a = 255) { return r | g << 8 | b << 16 | a << 24; }

u32 readU32(const std::string& bytes, size_t at) {
    u32 value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// A picture whose every pixel differs: red from x, green from y, blue from both.
u32 gradient(u32 x, u32 y, u32) { return rgba(x * 4 % 256, y * 60 % 256, (x + y * 7) % 256); }

struct ResourcesDeleter {
    void operator()(sResource* resources) const { kxDelete(resources); }
};
using ResourcesPtr = std::unique_ptr<sResource, ResourcesDeleter>;

// The frame as PNG in the test folder (KX_TEST_TMP, else /tmp).
void keepForAPerson(const std::vector<u8>& rgba, const char* name) {
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
    nMedia::Image image{60, 4, {}};
    for (size_t i = 0; i < rgba.size(); i += 4) image.mPixels.insert(image.mPixels.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
    EXPECT_EQ(nMedia::ImageCodecs().save(image, enginePathOf(path).c_str(), nMedia::ImageCodecs::ENCODER_PNG, {}),
              nMedia::RESULT_OK);
}

TEST(Capture, PropertiesCarryTheirTypeWordsInOrder) {
    struct Row {
        const char* name;
        u32 word;
    };
    const Row rows[] = {{"mFilePath", 0x180000E},     {"mFileName", 0x100000E},   {"mTarget", 0x1000006},
                        {"mFormat", 0x1000006},       {"mScaling", 0x1000006},    {"mAntiAliasing", 0x1000006},
                        {"mAlpha", 0x1800006},        {"mMotionBlur", 0x1000006}, {"mViewBlurPower", 0x100000C},
                        {"mWorldBlurPower", 0x100000C}, {"mFps", 0x100000C},      {"mUseTempFile", 0x1000003},
                        {"mBGColor", 0x100000F},      {"VideoFormat", 0x1000006}, {"mVbrQuality", 0x1000006},
                        {"mUsePredictedFrame", 0x1000003}, {"mJpegEncoderQuality", 0x1000006},
                        {"mCurrentFrame", 0x810006},  {"mCaptureFrame", 0xA},     {"Start Capture", 0xA0018},
                        {"mFileOverWrite", 0x3}};
    sCapture capture;
    KxPropertyList list;
    capture.buildPropertyList(list);
    ASSERT_EQ(list.count(), std::size(rows));
    for (u32 i = 0; i < std::size(rows); ++i) {
        EXPECT_STREQ(list.get(s32(i))->mName, rows[i].name);
        EXPECT_EQ(list.get(s32(i))->mAttr, rows[i].word) << rows[i].name;
    }
}

TEST(Capture, StartsWithTheResourceRootAndTheMainSystemsFrameRate) {
    cCurrentDirectoryScope scope;
    TestedMainPtr main = makeTestedMain();
    main->mFps = 24.0f;
    ResourcesPtr resources(kxNew<sResource>());
    sCapture capture;
    EXPECT_STREQ(capture.getFilePath(), resources->getResourcePath());
    EXPECT_EQ(capture.mFps, 24.0f);
    EXPECT_EQ(capture.mFormat, u32(sCapture::FORMAT_BMP));
    EXPECT_EQ(capture.VideoFormat, 2u);
    EXPECT_EQ(capture.mWorldBlurPower, 0.5f);
    EXPECT_EQ(sCapture::getInstance(), &capture);
}

TEST(Capture, FileNamesFollowTheFormatAndRefuseWhatDoesNotFit) {
    sCapture capture;
    capture.setFilePath("Z:\\shots\\");
    char name[sCapture::NAME_SIZE];
    struct Case {
        u32 format;
        bool overwrite;
        s32 frames;
        const char* expected;
    };
    const Case cases[] = {{sCapture::FORMAT_BMP, false, 1, "Z:\\shots\\capture0000-00000.bmp"},
                          {sCapture::FORMAT_TGA, true, 1, "Z:\\shots\\capture.tga"},
                          {sCapture::FORMAT_JPEG, true, 3, "Z:\\shots\\capture-00000.jpg"},
                          {sCapture::FORMAT_AVI, true, 1, "Z:\\shots\\capture0000.avi"},
                          {sCapture::FORMAT_WMV, false, 1, "Z:\\shots\\capture0000.wmv"},
                          {7, false, 1, ""}};
    for (const Case& c : cases) {
        capture.mFormat = c.format;
        capture.mFileOverWrite = c.overwrite;
        capture.mCaptureFrame = c.frames;
        EXPECT_EQ(capture.makeFileName(name), c.expected[0] != '\0');
        EXPECT_STREQ(name, c.expected);
    }
    capture.mFormat = sCapture::FORMAT_BMP;
    capture.mFileName = std::string(240, 'n').c_str();
    EXPECT_FALSE(capture.makeFileName(name)) << "a cut name would name another file";
    EXPECT_STREQ(name, "");
}

class CaptureRunTest : public CaptureFrameTest {};

TEST_F(CaptureRunTest, DefaultsWriteTheFrameAsOneBmpAndASecondCaptureTakesTheNextNumber) {
    ASSERT_EQ(width(), 60u);
    ASSERT_EQ(height(), 4u);
    sMain& main = *sMain::getInstance();
    main.mPause = false;
    std::vector<u8> shown;
    mOnUpdate = [&](u32) {
        if (shown.empty()) shown = readFinalPicture();
    };
    runCapture(gradient);
    EXPECT_FALSE(mpCapture->isCapturing());
    EXPECT_FALSE(main.mPause) << "the game runs on after the capture";
    EXPECT_FALSE(main.getFrameWait());
    const std::string bmp = readHostFile(host("capture0000-00000.bmp"));
    ASSERT_EQ(bmp.size(), 54u + 180u * 4u);
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 60; ++x) {
            const size_t stored = 54 + size_t(3 - y) * 180 + x * 3;
            const u8* read = &shown[(size_t(y) * 60 + x) * 4];
            ASSERT_EQ(u8(bmp[stored + 2]), read[0]) << x << "," << y;
            ASSERT_EQ(u8(bmp[stored + 1]), read[1]) << x << "," << y;
            ASSERT_EQ(u8(bmp[stored + 0]), read[2]) << x << "," << y;
        }
    }
    keepForAPerson(shown, "capture_frame.png");
    runCapture(gradient);
    EXPECT_TRUE(exists("capture0001-00000.bmp"));
}

TEST_F(CaptureRunTest, HalfScalingAveragesTwoByTwoIntoPaddedRows) {
    mpCapture->mScaling = 1;
    // Each 2 x 2 block holds 0, 10, 20, 30 in red: the average is 15.
    runCapture([](u32 x, u32 y, u32) { return rgba((x & 1) * 10 + (y & 1) * 20, 100, 7 * (x / 2)); });
    const std::string bmp = readHostFile(host("capture0000-00000.bmp"));
    ASSERT_EQ(bmp.size(), 238u) << "30 x 2 pixels in rows of 92 bytes";
    EXPECT_EQ(readU32(bmp, 2), 238u);
    EXPECT_EQ(readU32(bmp, 18), 30u);
    EXPECT_EQ(readU32(bmp, 22), 2u);
    for (u32 row = 0; row < 2; ++row) {
        for (u32 x = 0; x < 30; ++x) {
            const size_t at = 54 + row * 92 + x * 3;
            EXPECT_EQ(u8(bmp[at + 2]), 15u);
            EXPECT_EQ(u8(bmp[at + 1]), 100u);
            EXPECT_EQ(u8(bmp[at + 0]), 7 * x);
        }
        EXPECT_EQ(bmp[54 + row * 92 + 90], 0);
        EXPECT_EQ(bmp[54 + row * 92 + 91], 0);
    }
}

TEST_F(CaptureRunTest, ATemporaryFileInTheResourceRootHoldsTheSumsAndGoesAfterwards) {
    cCurrentDirectoryScope scope;
    std::filesystem::create_directories(host("root/resource"));
    ASSERT_EQ(::chdir(host("root").c_str()), 0);
    ResourcesPtr resources(kxNew<sResource>());
    mpCapture->mUseTempFile = true;
    mpCapture->mScaling = 1;
    bool held = false;
    mOnUpdate = [&](u32) { held = held || exists("root/resource/acctemp.bin"); };
    runCapture([](u32 x, u32 y, u32) { return rgba((x & 1) * 10 + (y & 1) * 20, 100, 0); });
    EXPECT_TRUE(held);
    EXPECT_FALSE(exists("root/resource/acctemp.bin"));
    const std::string bmp = readHostFile(host("capture0000-00000.bmp"));
    ASSERT_EQ(bmp.size(), 238u);
    EXPECT_EQ(u8(bmp[54 + 92 + 29 * 3 + 2]), 15u);
}

TEST_F(CaptureRunTest, DoubleScalingInterleavesFourJitteredRendersIntoTwiceTheSize) {
    mpCapture->mScaling = 3;
    std::vector<KxVector2> jitters;
    mOnUpdate = [&](u32) { jitters.push_back(mpCameras->mSubPixelOffset); };
    // Render j, read four frames after the start, shows the colour of its
    // tile: 10 x (tile + 1).
    runCapture([](u32, u32, u32 frame) { return rgba(10 * (frame % 4 + 1), 0, 0); });
    ASSERT_GE(jitters.size(), 6u);
    const f32 expected[4][2] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(jitters[2 + i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(jitters[2 + i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(mpCapture->getOutputWidth(), 120u);
    const std::string bmp = readHostFile(host("capture0000-00000.bmp"));
    ASSERT_EQ(readU32(bmp, 18), 120u);
    ASSERT_EQ(readU32(bmp, 22), 8u);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 120; ++x) {
            const u32 tile = (x & 1) + (y & 1) * 2;
            ASSERT_EQ(u8(bmp[54 + (7 - y) * 360 + x * 3 + 2]), 10 * (tile + 1)) << x << "," << y;
        }
    }
    EXPECT_FLOAT_EQ(mpCameras->mSubPixelOffset.x, 0.0f) << "finish clears the jitter";
}

TEST_F(CaptureRunTest, MotionBlurStepsTheViewBlurDownAndOverwriteReplacesOneFile) {
    mpCapture->mMotionBlur = 4;
    mpCapture->mViewBlurPower = 1.0f;
    mpCapture->mFileOverWrite = true;
    std::vector<f32> blurs;
    mOnUpdate = [&](u32 frame) {
        if (frame >= 2 && frame < 6) blurs.push_back(mpCameras->mPrevBlend);
    };
    runCapture(gradient);
    EXPECT_EQ(blurs, (std::vector<f32>{0.75f, 0.5f, 0.25f, 0.0f}));
    const auto first = std::filesystem::file_size(host("capture.bmp"));
    mOnUpdate = nullptr;
    runCapture([](u32, u32, u32) { return rgba(1, 2, 3); });
    EXPECT_EQ(std::filesystem::file_size(host("capture.bmp")), first);
    EXPECT_FALSE(exists("capture0000-00000.bmp"));
    EXPECT_EQ(u8(readHostFile(host("capture.bmp"))[54 + 2]), 1u) << "the second capture replaced the file";
}

TEST_F(CaptureRunTest, StartsThatCannotWorkFailAndPutTheEngineBack) {
    struct Case {
        const char* what;
        u32 antiAliasing;
        u32 scaling;
        const char* prefix;
        bool refuseMemory;
    };
    const std::string longPrefix(250, 'p');
    const Case cases[] = {{"258 samples overflow the sums", 258, 0, "capture", false},
                          {"17 samples of a quarter: 272", 17, 2, "capture", false},
                          {"no samples", 0, 0, "capture", false},
                          {"a name past 260 characters", 1, 0, longPrefix.c_str(), false},
                          {"no memory for the sums", 1, 0, "capture", true}};
    sMain& main = *sMain::getInstance();
    cRecordingAllocator refusing;
    refusing.mRefuse = true;
    for (const Case& c : cases) {
        main.mPause = false;
        render().mMipLODBias = 0.25f;
        mpCameras->mBGColor = 0xFF112233;
        mpCapture->mAntiAliasing = c.antiAliasing;
        mpCapture->mScaling = c.scaling;
        mpCapture->mFileName = c.prefix;
        {
            std::optional<cSlotOverride> slot;
            if (c.refuseMemory) slot.emplace(KX_SLOT_TEMPORARY, &refusing);
            startThroughAction();
        }
        EXPECT_FALSE(mpCapture->isCapturing()) << c.what;
        EXPECT_FALSE(main.mPause) << c.what;
        EXPECT_FALSE(main.getFrameWait()) << c.what;
        EXPECT_EQ(render().mMipLODBias, 0.25f) << c.what;
        EXPECT_EQ(mpCameras->mBGColor, 0xFF112233u) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(mScratch.path()));
}

TEST_F(CaptureRunTest, AnAccumulationPastWhatTheStreamAddressesFailsTheStart) {
    // 16 x 16 tiles of 1280 x 820 take 2,149,580,800 bytes of sums: more than
    // 32-bit arithmetic holds as a signed offset, and than the stream seeks.
    resizeScreen(1280, 820);
    ASSERT_EQ(width(), 1280u);
    mpCapture->mScaling = 6;
    startThroughAction();
    EXPECT_FALSE(mpCapture->isCapturing());
    EXPECT_FALSE(sMain::getInstance()->mPause);
    mpCapture->mScaling = 5;
    startThroughAction();
    EXPECT_TRUE(mpCapture->isCapturing()) << "8 x 8 tiles fit";
    mpCapture->finish();
}

TEST_F(CaptureRunTest, StartCaptureWhileCapturingIsIgnored) {
    sMain& main = *sMain::getInstance();
    main.mPause = false;
    mpCapture->mCaptureFrame = 2;
    startThroughAction();
    ASSERT_TRUE(mpCapture->isCapturing());
    EXPECT_TRUE(main.mPause);
    show(generate(gradient, 0));
    mpCapture->update();
    startThroughAction();
    EXPECT_EQ(mpCapture->getSampleCounter(), -1) << "the running capture goes on";
    while (mpCapture->isCapturing()) {
        show(generate(gradient, 0));
        mpCapture->update();
    }
    EXPECT_FALSE(main.mPause) << "the first start's saved pause comes back";
    EXPECT_TRUE(exists("capture0000-00001.bmp"));
}

// Pixels added straight to a started capture's sums, by source format.
TEST_F(CaptureRunTest, SourceFormatsConvertAndUnknownFormatsGiveBlack) {
    render().mSRGBEnable = false;
    struct Case {
        u32 format;
        u8 bytes[8];
        u8 bgr[3];
    };
    const Case cases[] = {{7, {10, 20, 30, 255}, {30, 20, 10}},
                          {39, {10, 20, 30, 255}, {10, 20, 30}},
                          {45, {255, 10, 20, 30}, {30, 20, 10}},
                          // Half floats 0.5, 1.0, 2.0 (above 255 gives 255), 1.0.
                          {2, {0x00, 0x38, 0x00, 0x3C, 0x00, 0x40, 0x00, 0x3C}, {255, 255, 127}},
                          // 10-bit 1023, 0, 511.
                          {6, {0xFF, 0x03, 0xF0, 0x1F}, {127, 0, 255}},
                          {99, {10, 20, 30, 255}, {0, 0, 0}}};
    for (const Case& c : cases) {
        mpCapture->mFileOverWrite = true;
        ASSERT_TRUE(mpCapture->start());
        const u32 pixelBytes = c.format == 2 ? 8 : 4;
        std::vector<u8> source(size_t(width()) * height() * pixelBytes);
        for (size_t i = 0; i < source.size(); i += pixelBytes) std::memcpy(&source[i], c.bytes, pixelBytes);
        mpCapture->accumulate(0, source.data(), width() * pixelBytes, c.format);
        mpCapture->writeFrame();
        mpCapture->finish();
        const std::string bmp = readHostFile(host("capture.bmp"));
        ASSERT_GT(bmp.size(), 57u);
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(u8(bmp[54 + i]), c.bgr[i]) << "format " << c.format << " byte " << i;
    }
}

TEST_F(CaptureRunTest, TgaAlphaRecoveryKeepsOpaqueColoursAndScalesPartlyCovered) {
    render().mSRGBEnable = false;
    mpCapture->mFormat = sCapture::FORMAT_TGA;
    mpCapture->mFileOverWrite = true;
    mpCapture->setAlpha(1);
    EXPECT_NE(render().getSceneAttributeBits() & 0x800u, 0u);
    EXPECT_NE(render().getPendingFlags() & sRender::PENDING_SCENE, 0u);
    ASSERT_TRUE(mpCapture->start());
    std::vector<u8> source(size_t(width()) * height() * 4);
    const u8 pixels[3][4] = {{40, 80, 120, 255}, {40, 80, 120, 0}, {40, 80, 120, 128}};
    for (size_t i = 0; i < source.size(); i += 4) std::memcpy(&source[i], pixels[(i / 4) % 3], 4);
    mpCapture->accumulate(0, source.data(), width() * 4, 7);
    mpCapture->writeFrame();
    mpCapture->finish();
    const std::string tga = readHostFile(host("capture.tga"));
    ASSERT_EQ(tga.size(), 18u + 60u * 4u * 4u);
    EXPECT_EQ(u8(tga[2]), 2u);
    EXPECT_EQ(u8(tga[16]), 32u);
    const u8* first = reinterpret_cast<const u8*>(tga.data() + 18);
    EXPECT_EQ(std::vector<u8>(first, first + 4), (std::vector<u8>{120, 80, 40, 0}));
    EXPECT_EQ(std::vector<u8>(first + 4, first + 8), (std::vector<u8>{120, 80, 40, 255}));
    // 1 / (1 - 128/255) is about 2: 120 becomes about 241, under 255.
    EXPECT_NEAR(first[8], 241, 1);
    EXPECT_NEAR(first[10], 80, 1);
    EXPECT_NEAR(first[11], 127, 1);
    mpCapture->setAlpha(0);
    EXPECT_EQ(render().getSceneAttributeBits() & 0x800u, 0u);
}

TEST_F(CaptureRunTest, TgaCaptureStoresTheFrameBottomRowFirstWithOpaqueAlpha) {
    mpCapture->mFormat = sCapture::FORMAT_TGA;
    runCapture(gradient);
    const std::string tga = readHostFile(host("capture0000-00000.tga"));
    ASSERT_EQ(tga.size(), 18u + 60u * 4u * 4u);
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 60; x += 7) {
            const u8* stored = reinterpret_cast<const u8*>(tga.data() + 18 + (size_t(3 - y) * 60 + x) * 4);
            const u32 expected = gradient(x, y, 0);
            EXPECT_EQ(stored[2], expected & 0xFF) << x << "," << y;
            EXPECT_EQ(stored[1], (expected >> 8) & 0xFF) << x << "," << y;
            EXPECT_EQ(stored[0], (expected >> 16) & 0xFF) << x << "," << y;
            EXPECT_EQ(stored[3], 255u) << "mAlpha 0";
        }
    }
}

TEST_F(CaptureRunTest, JpegFramesDecodeAndLeaveNoTemporaryBmp) {
    mpCapture->mFormat = sCapture::FORMAT_JPEG;
    mpCapture->mCaptureFrame = 3;
    runCapture(gradient);
    for (const char* name : {"capture0000-00000.jpg", "capture0000-00001.jpg", "capture0000-00002.jpg"}) {
        const std::string jpeg = readHostFile(host(name));
        ASSERT_GT(jpeg.size(), 4u) << name;
        EXPECT_EQ(u8(jpeg[0]), 0xFFu);
        EXPECT_EQ(u8(jpeg[1]), 0xD8u);
        EXPECT_EQ(decodeJpeg(host(name)), (std::pair<u32, u32>{60, 4})) << name;
    }
    EXPECT_FALSE(exists("_temporary.bmp"));
    EXPECT_FALSE(exists("capture0000-00000.bmp"));
}

TEST_F(CaptureRunTest, AviAndWindowsMediaCapturesDecodeToTheirFrames) {
    struct Case {
        u32 format;
        nMedia::CompressorAnswer answer;
        const char* name;
        nMedia::MovieContainer container;
    };
    nMedia::CompressorChoice mpeg4;
    mpeg4.mHandler = nMedia::HANDLER_MPEG4;
    mpeg4.mQuality = 7500;
    mpeg4.mKeyFrameRate = 2;
    const Case cases[] = {{sCapture::FORMAT_AVI, nMedia::CompressorAnswer::FullFrames, "capture0000.avi",
                           nMedia::MovieContainer::Avi},
                          {sCapture::FORMAT_AVI, nMedia::CompressorAnswer::Configured, "capture0001.avi",
                           nMedia::MovieContainer::Avi},
                          {sCapture::FORMAT_WMV, nMedia::CompressorAnswer::FullFrames, "capture0000.wmv",
                           nMedia::MovieContainer::Asf}};
    for (const Case& c : cases) {
        nMedia::setCompressorAnswer(c.answer, mpeg4);
        mpCapture->mFormat = c.format;
        mpCapture->mCaptureFrame = 3;
        runCapture(gradient);
        const Decoded decoded = decodeMovie(host(c.name), c.container);
        EXPECT_EQ(decoded.mFrames, 3u) << c.name;
        EXPECT_EQ(decoded.mWidth, 60u) << c.name;
        EXPECT_EQ(decoded.mHeight, 4u) << c.name;
        ASSERT_EQ(decoded.mLastLuma.size(), 240u) << c.name;
        // Left dark, right bright (red grows with x): not mirrored.
        EXPECT_LT(decoded.mLastLuma[0], decoded.mLastLuma[59]) << c.name;
        // Top dark, bottom bright (green grows with y): not flipped.
        EXPECT_LT(decoded.mLastLuma[0], decoded.mLastLuma[180]) << c.name;
    }
    nMedia::setCompressorAnswer(nMedia::CompressorAnswer::FullFrames);
    EXPECT_EQ(mpCapture->getWmvWriter().getProfile().mMaxKeyFrameSpacing, 0u)
        << "VideoFormat 2 without predicted frames is intra-only";
}

TEST_F(CaptureRunTest, WritersThatCannotOpenFailTheStart) {
    nMedia::setCompressorAnswer(nMedia::CompressorAnswer::Cancelled);
    mpCapture->mFormat = sCapture::FORMAT_AVI;
    startThroughAction();
    EXPECT_FALSE(mpCapture->isCapturing()) << "a cancelled compressor choice";
    nMedia::setCompressorAnswer(nMedia::CompressorAnswer::FullFrames);
    mpCapture->mFormat = sCapture::FORMAT_WMV;
    mpCapture->VideoFormat = 4;
    startThroughAction();
    EXPECT_FALSE(mpCapture->isCapturing()) << "VideoFormat 4";
    EXPECT_FALSE(sMain::getInstance()->mPause);
}

}  // namespace
