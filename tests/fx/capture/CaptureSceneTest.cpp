// Captures of a scene the device renders: each frame the main system steps,
// the scene updates, the primitive renderer draws the test's quads into the
// primary scene's final picture and the capture reads it, as in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/support/TestedMain.h"
#include "core/support/FileTestSupport.h"
#include "fx/capture/sCapture.h"
#include "fx/support/CaptureFileReaders.h"
#include "platform/ScratchDir.h"
#include "platform/media/AviWriter.h"
#include "render/camera/sCamera.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureFixture.h"

namespace {

class CaptureSceneTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (HasFatalFailure()) return;
        render().mSRGBEnable = false;
        resizeScreen(render(), s32(kSize), s32(kSize));
        // The scene is drawn where the game's post passes leave the picture
        // the capture reads.
        nDraw::Texture* final = render().mpPrimaryScene->mResultTextures[24];
        ASSERT_NE(final, nullptr);
        ASSERT_EQ(final->getWidth(), kSize);
        ASSERT_EQ(final->getHeight(), kSize);
        ASSERT_TRUE(final->addRef());
        mpTarget->release();
        mpTarget = final;
        mpMain = makeTestedMain();
        mpMain->setFixedStep(true);
        mpCameras.reset(kxNew<sCamera>());
        mpCapture.reset(kxNew<sCapture>());
        mpCapture->setFilePath(enginePathOf(mScratch.path()).c_str());
        // Red upper left, green lower right, both 32 pixels wide, on the
        // clear colour.
        addQuad(0xFF2020E0u, {-1.0f, 0.5f, 0.0f});
        addQuad(0xFF30C040u, {1.0f, -1.0f, 0.0f});
    }
    void TearDown() override {
        mpCapture.reset();
        mpCameras.reset();
        mpMain.reset();
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    void addQuad(u32 colour, const KxVector3& centre) {
        uTestLitQuad* quad = addUnit<uTestLitQuad>();
        quad->mColour = colour;
        quad->mLit = false;
        quad->mCentre = centre;
        quad->setDraw(true);
        quad->setShown(true);
        quad->setDrawView(1);
    }

    // One frame of the game: its read-back final picture.
    std::vector<u8> frame() {
        mpMain->frameStep();
        mpScene->update();
        std::vector<u8> picture = drawFrame();
        mpCapture->update();
        return picture;
    }
    // Starts through the action and runs frames until the capture ends; the
    // frames drawn meanwhile.
    std::vector<std::vector<u8>> capture() {
        startCaptureThroughAction(*mpCapture);
        std::vector<std::vector<u8>> frames;
        while (mpCapture->isCapturing() && frames.size() < 64) frames.push_back(frame());
        EXPECT_FALSE(mpCapture->isCapturing());
        return frames;
    }
    // The scene as the game shows it without a capture; its pixels vary.
    std::vector<u8> uncapturedFrame() {
        std::vector<u8> shown = frame();
        EXPECT_NE(pixel(shown, 16, 24), pixel(shown, 48, 48));
        EXPECT_NE(pixel(shown, 16, 24), pixel(shown, 60, 4));
        return shown;
    }
    std::string host(const std::string& name) const { return mScratch.host(name); }
    // A BMP or TGA file holds `rgba` after its `header` bytes: blue first,
    // the bottom row first, in rows of `pixelBytes` pixels; a fourth byte
    // is opaque alpha.
    static void expectStoredRows(const std::string& file, u32 header, u32 pixelBytes, const std::vector<u8>& rgba) {
        ASSERT_EQ(file.size(), header + size_t(kSize) * kSize * pixelBytes);
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                const u8* stored = reinterpret_cast<const u8*>(file.data()) + header +
                                   (size_t(kSize - 1 - y) * kSize + x) * pixelBytes;
                const u8* drawn = &rgba[(size_t(y) * kSize + x) * 4];
                ASSERT_EQ(stored[0], drawn[2]) << x << "," << y;
                ASSERT_EQ(stored[1], drawn[1]) << x << "," << y;
                ASSERT_EQ(stored[2], drawn[0]) << x << "," << y;
                if (pixelBytes == 4) ASSERT_EQ(stored[3], 255u) << x << "," << y;
            }
        }
    }

    // Whether the 16 x 16 block around (x, y), grown by 4 pixels each way, is one
    // colour in `rgba`.
    static bool inFlatBlock(const std::vector<u8>& rgba, u32 x, u32 y) {
        constexpr s32 side = s32(kSize);
        const s32 left = s32(x & ~15u) - 4, top = s32(y & ~15u) - 4;
        for (s32 v = std::max(top, 0); v < std::min(top + 24, side); ++v) {
            for (s32 u = std::max(left, 0); u < std::min(left + 24, side); ++u) {
                for (u32 c = 0; c < 3; ++c) {
                    if (rgba[(size_t(v) * side + u) * 4 + c] != rgba[(size_t(y) * side + x) * 4 + c]) return false;
                }
            }
        }
        return true;
    }

    ScratchDir mScratch;
    TestedMainPtr mpMain;
    Owned<sCamera> mpCameras;
    Owned<sCapture> mpCapture;
};

TEST_F(CaptureSceneTest, StillCapturesHoldTheRenderedFrame) {
    const std::vector<u8> shown = uncapturedFrame();
    keep(shown, "capture_scene.png");
    constexpr u32 side = kSize;

    const std::vector<std::vector<u8>> bmpFrames = capture();
    for (const std::vector<u8>& drawn : bmpFrames) ASSERT_EQ(drawn, shown) << "the scene is still; the capture drew it";
    // 64 rows of 192 bytes need no padding.
    expectStoredRows(readHostFile(host("capture0000-00000.bmp")), 54, 3, shown);

    mpCapture->mFormat = sCapture::FORMAT_TGA;
    capture();
    expectStoredRows(readHostFile(host("capture0000-00000.tga")), 18, 4, shown);

    mpCapture->mFormat = sCapture::FORMAT_JPEG;
    capture();
    const DecodedJpeg jpeg = decodeJpegFile(host("capture0000-00000.jpg"));
    ASSERT_EQ(jpeg.mWidth, side);
    ASSERT_EQ(jpeg.mHeight, side);
    // Quality 90 is quantiser 4, but a block of one colour keeps only its DC
    // term, whose step is 8 at any quantiser: at most half a level off. Its
    // 4:2:0 chroma comes from a 16 x 16 block, flat too when the block and
    // the converter's filter reach (4 pixels) are one colour. The two
    // 8-bit colour conversions round a level each way: 3 levels in all.
    // Edges are not bounded: there the quantised AC terms ring.
    constexpr int kFlatTolerance = 3;
    u32 flat = 0;
    for (u32 y = 0; y < side; ++y) {
        for (u32 x = 0; x < side; ++x) {
            if (!inFlatBlock(shown, x, y)) continue;
            ++flat;
            for (u32 c = 0; c < 3; ++c) {
                ASSERT_NEAR(jpeg.mRgb[(y * side + x) * 3 + c], shown[(y * side + x) * 4 + c], kFlatTolerance)
                    << x << "," << y << " channel " << c;
            }
        }
    }
    EXPECT_GE(flat, side * side / 4) << "the background and both quads have flat blocks";
}

TEST_F(CaptureSceneTest, MovieCapturesDecodeToTheirFramesAndTheGameRunsOnAfterwards) {
    const std::vector<u8> shown = uncapturedFrame();
    mpCameras->mBGColor = 0xFF102030u;
    struct Case {
        u32 format;
        const char* name;
        nMedia::MovieContainer container;
    };
    const Case cases[] = {{sCapture::FORMAT_AVI, "capture0000.avi", nMedia::MovieContainer::Avi},
                          {sCapture::FORMAT_WMV, "capture0000.wmv", nMedia::MovieContainer::Asf}};
    nMedia::setCompressorAnswer(nMedia::CompressorAnswer::FullFrames);
    for (const Case& c : cases) {
        mpCapture->mFormat = c.format;
        mpCapture->mCaptureFrame = 3;
        for (const std::vector<u8>& drawn : capture()) ASSERT_EQ(drawn, shown) << c.name;
        const DecodedMovie movie = decodeMovieFile(host(c.name), c.container);
        EXPECT_EQ(movie.mFrames, 3u) << c.name;
        EXPECT_EQ(movie.mWidth, kSize) << c.name;
        EXPECT_EQ(movie.mHeight, kSize) << c.name;
        ASSERT_EQ(movie.mLastLuma.size(), size_t(kSize) * kSize) << c.name;
        // Green is brighter than red, red than the grey clear: neither
        // flipped nor mirrored.
        const auto luma = [&](u32 x, u32 y) { return movie.mLastLuma[y * kSize + x]; };
        EXPECT_GT(luma(48, 48), luma(16, 24)) << c.name;
        EXPECT_GT(luma(16, 24), luma(60, 4)) << c.name;

        EXPECT_FALSE(mpMain->mPause) << c.name;
        EXPECT_FALSE(mpMain->getFrameWait()) << c.name;
        EXPECT_EQ(mpCameras->mBGColor, 0xFF102030u) << c.name;
        EXPECT_EQ(mpCameras->mSubPixelOffset.x, 0.0f) << c.name;
        EXPECT_EQ(mpCameras->mSubPixelOffset.y, 0.0f) << c.name;
        EXPECT_EQ(mpCameras->mPrevBlend, 0.0f) << c.name;
        for (u32 i = 0; i < 2; ++i) {
            EXPECT_EQ(frame(), shown) << c.name << ": frames after the capture render the scene as before";
            EXPECT_FALSE(mpMain->isPausedThisFrame()) << c.name;
        }
    }
}

}  // namespace
