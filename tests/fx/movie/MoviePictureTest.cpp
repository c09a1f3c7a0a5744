// The movie unit on the headless device with the root archive's programs:
// a written 160 x 120 movie played into a render-target texture through the
// YUV-to-RGB program, each upload read back from the target and its frame
// code read from the picture's blocks. Sound goes to a recorder; the unit's
// clock advances one nominal frame a move (a fixed step).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "MovieWriter.h"
#include "core/io/KxMemoryStream.h"
#include "core/system/KxThread.h"
#include "fx/movie/rMovie.h"
#include "fx/movie/uMovie.h"
#include "fx/support/MovieUnitDriver.h"
#include "fx/support/MoviePcmRecorder.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

std::atomic<u32> gMoviePictureNow{20000};
u32 moviePictureClock() { return gMoviePictureNow.load(); }

constexpr u32 kMoviePictureWidth = 160;
constexpr u32 kMoviePictureHeight = 120;
// One nominal frame of a 60 fps main loop.
constexpr u32 kMoviePictureStepMs = 17;
constexpr u32 kMoviePictureItems = 256;

class MoviePictureTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        uMovie::setClock(moviePictureClock);
        uMovie::setPcmOutput(&mPcm);
        ASSERT_TRUE(mTarget.createTexture(rRenderTargetTexture::KIND_PLAIN, kMoviePictureWidth, kMoviePictureHeight,
                                          1, 7, false));
        mpUnit = kxNew<uMovie>();
        mpUnit->setRenderTarget(&mTarget);
        mBytes = nMovieWriter::writeMovie(nMovieWriter::MovieSpec{});
        ASSERT_FALSE(mBytes.empty());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), static_cast<u32>(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mMovie.load(stream));
        mpUnit->mPresentationMode = 1;
        mpUnit->setMovie(&mMovie);
        ASSERT_TRUE(moveUntil(uMovie::STATUS_READY));
    }
    void TearDown() override {
        if (mpUnit != nullptr) kxDelete(mpUnit);
        mTarget.setTexture(nullptr);
        uMovie::setPcmOutput(nullptr);
        uMovie::setClock(nullptr);
        render().mSRGBEnable = true;
        RootPackageRender::TearDown();
    }
    bool moveUntil(u32 status) { return mDriver.moveUntil(*mpUnit, status); }
    bool moveToNextUpload() { return mDriver.moveToNextUpload(*mpUnit); }
    // One frame of the render system with the unit's draw; the target's RGBA rows.
    std::vector<u8> drawAndReadBack() {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(kMoviePictureItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), kMoviePictureItems);
        mpUnit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the YUV program is found";
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mTarget.getTexture()->getHandle(), 0, kMoviePictureWidth * 4, kMoviePictureHeight);
    }
    // The frame code of the picture (its green channel as luma).
    static int codeOf(const std::vector<u8>& rgba) {
        if (rgba.size() < size_t(kMoviePictureWidth) * kMoviePictureHeight * 4) return -3;
        std::vector<u8> luma(size_t(kMoviePictureWidth) * kMoviePictureHeight);
        for (size_t i = 0; i < luma.size(); ++i) luma[i] = rgba[i * 4 + 1];
        return nMovieWriter::readMovieFrameCode(luma.data(), int(kMoviePictureWidth), int(kMoviePictureHeight),
                                                int(kMoviePictureWidth));
    }
    int nextShownCode() { return moveToNextUpload() ? codeOf(drawAndReadBack()) : -2; }
    static void writePicture(const std::vector<u8>& rgba, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kMoviePictureWidth, kMoviePictureHeight, rgba})) << path;
    }

    uMovie* mpUnit = nullptr;
    MovieUnitDriver mDriver{gMoviePictureNow, kMoviePictureStepMs};
    rRenderTargetTexture mTarget;
    rMovieOnMemory mMovie;
    std::vector<u8> mBytes;
    MoviePcmRecorder mPcm;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

TEST_F(MoviePictureTest, EveryUploadShowsTheNextFrameCode) {
    mpUnit->play();
    for (int expected = 0; expected < 60; ++expected) {
        const bool uploaded = moveToNextUpload();
        ASSERT_TRUE(uploaded) << "frame " << expected;
        const std::vector<u8> picture = drawAndReadBack();
        ASSERT_EQ(codeOf(picture), expected) << "no gap and no repeat";
        if (expected == 0 || expected == 45) writePicture(picture, "movie_frame_" + std::to_string(expected) + ".png");
    }
    EXPECT_EQ(mpUnit->mDrawFrame, 60u);
}

TEST_F(MoviePictureTest, SeekAndStopRestartWhereTheyShould) {
    mpUnit->mSeekTime = 1.0f;
    mpUnit->seek();
    ASSERT_TRUE(moveUntil(uMovie::STATUS_SEEK_READY));
    mpUnit->play();
    EXPECT_EQ(nextShownCode(), 30) << "the first frame after a seek to 1.0 s";
    EXPECT_EQ(nextShownCode(), 31);
    mpUnit->stop();
    ASSERT_TRUE(moveUntil(uMovie::STATUS_STOPPED));
    mpUnit->play();
    EXPECT_EQ(mpUnit->mDrawFrame, 0u);
    EXPECT_EQ(nextShownCode(), 0) << "Play after Stop starts at the start time";
}

TEST_F(MoviePictureTest, TheTargetIsClearedOnlyWhereThePartsSay) {
    mpUnit->play();
    ASSERT_TRUE(moveToNextUpload());
    ASSERT_EQ(codeOf(drawAndReadBack()), 0);
    mpUnit->pause();
    ASSERT_TRUE(moveUntil(uMovie::STATUS_PAUSED));
    EXPECT_EQ(codeOf(drawAndReadBack()), 0) << "a paused movie keeps its last frame";
    mpUnit->mClear = false;
    mpUnit->stop();
    ASSERT_TRUE(moveUntil(uMovie::STATUS_STOPPED));
    EXPECT_EQ(codeOf(drawAndReadBack()), 0) << "without mClear a stopped movie's frame stays";
    mpUnit->mClear = true;
    const std::vector<u8> cleared = drawAndReadBack();
    ASSERT_FALSE(cleared.empty());
    EXPECT_EQ(cleared[0] + cleared[1] + cleared[2] + cleared[3], 0) << "a stopped movie clears the target";
}

} // namespace
