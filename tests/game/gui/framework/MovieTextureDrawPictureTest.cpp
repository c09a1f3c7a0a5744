// The sample data's "movie\sample.wmv" (320 x 240, 2 s) played by a movie
// unit into a render-target texture that the movie-cut GUI's texture quad
// shows over a 64 x 64 screen, one frame a move with presentation mode on:
// each captured frame's eight code blocks, read back from the screen, give
// the frame indices in order. Some frames are written as PNG files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/system/KxThread.h"
#include "fx/movie/rMovie.h"
#include "fx/movie/uMovie.h"
#include "fx/support/MovieUnitDriver.h"
#include "game/gui/framework/uMovieSubtitleGUI.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/texture/rRenderTargetTexture.h"
#include "texture/TextureWriter.h"

namespace {

std::atomic<u32> gMovieQuadNow{50000};
u32 movieQuadClock() { return gMovieQuadNow.load(); }

constexpr u32 kMovieQuadWidth = 320;
constexpr u32 kMovieQuadHeight = 240;
constexpr u32 kMovieQuadStepMs = 17;
constexpr u32 kMovieQuadFrames = 60;

class MovieTextureDrawPictureTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        uMovie::setClock(movieQuadClock);
        mpMovie = static_cast<rMovie*>(
            mpManager->getResource(const_cast<KxDTI*>(&rMovieOnDisk::DTI), "movie\\sample", sResource::OPTION_SYNC));
        ASSERT_NE(mpMovie, nullptr) << "the sample data holds movie\\sample.wmv";
        // The movie-cut GUI's target comes from an "rtex" file, which gives its nominal size.
        nTextureFixture::Rtex rtex;
        rtex.width = kMovieQuadWidth;
        rtex.height = kMovieQuadHeight;
        mTargetFile = nTextureFixture::writeRtex(rtex);
        KxMemoryStream stream;
        stream.attach(mTargetFile.data(), static_cast<u32>(mTargetFile.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mTarget.load(stream));
        mpUnit = addUnit<uMovie>();
        mpUnit->mPresentationMode = 1;
        mpUnit->setRenderTarget(&mTarget);
        mpUnit->setMovie(mpMovie);
        KxAllocator* allocator = kxAllocatorOf(&uMovieTextureDraw::DTI);
        void* block = allocator != nullptr ? allocator->allocTagged(sizeof(uMovieTextureDraw), 16,
                                                                    uMovieTextureDraw::DTI.getId())
                                           : nullptr;
        ASSERT_NE(block, nullptr);
        mUnits.emplace_back(::new (block) uMovieTextureDraw(&mTarget));
    }
    void TearDown() override {
        mUnits.clear();
        if (mpMovie != nullptr && mpManager) mpManager->release(mpMovie);
        mTarget.setTexture(nullptr);
        uMovie::setClock(nullptr);
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    bool moveUntil(u32 status) { return mDriver.moveUntil(*mpUnit, status); }
    bool moveToNextUpload() { return mDriver.moveToNextUpload(*mpUnit); }
    // The code of the movie frame the screen shows: its eight 16 x 16
    // blocks (bit 7 first) scaled onto the screen, green thresholded.
    static int screenCode(const std::vector<u8>& rgba) {
        if (rgba.size() < size_t(kSize) * kSize * 4) return -1;
        const f32 sx = f32(kSize) / f32(kMovieQuadWidth), sy = f32(kSize) / f32(kMovieQuadHeight);
        const u32 y = u32(8.0f * sy);
        int code = 0;
        for (u32 bit = 0; bit < 8; ++bit) {
            const u32 x = u32((16.0f * f32(bit) + 8.0f) * sx);
            code = code << 1 | (rgba[(size_t(y) * kSize + x) * 4 + 1] >= 128 ? 1 : 0);
        }
        return code;
    }
    static void writePicture(const std::vector<u8>& rgba, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kSize, kSize, rgba})) << path;
    }

    rMovie* mpMovie = nullptr;
    std::vector<u8> mTargetFile;
    rRenderTargetTexture mTarget;
    uMovie* mpUnit = nullptr;
    MovieUnitDriver mDriver{gMovieQuadNow, kMovieQuadStepMs};
};

TEST_F(MovieTextureDrawPictureTest, CapturedFramesShowTheFrameCodesInOrder) {
    ASSERT_TRUE(moveUntil(uMovie::STATUS_READY));
    EXPECT_EQ(mpUnit->mVideoWidth, kMovieQuadWidth);
    EXPECT_EQ(mpUnit->mVideoHeight, kMovieQuadHeight);
    mpUnit->play();
    for (u32 expected = 0; expected < kMovieQuadFrames; ++expected) {
        ASSERT_TRUE(moveToNextUpload()) << "frame " << expected;
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(screenCode(picture), int(expected));
        if (expected % 20 == 0) writePicture(picture, "movie_quad_" + std::to_string(expected) + ".png");
    }
}

} // namespace
