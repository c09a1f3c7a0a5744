// The sky's picture at 1280 x 720 on the headless device: a star of the
// catalog at the image centre at midnight, the dome alone there at noon,
// and the sun's disc where its matrix puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxMatrix44.h"
#include "core/support/FileTestSupport.h"
#include "fx/environment/rSky.h"
#include "fx/environment/rStarCatalog.h"
#include "fx/environment/uSky.h"
#include "fx/support/FilterSceneFixture.h"
#include "fx/support/SkyPictureSupport.h"
#include "platform/gpu/SwapChain.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"
#include "texture/SkyWriter.h"
#include "texture/TextureWriter.h"

namespace {

constexpr u32 kWidth = 1280, kHeight = 720;

class SkyPictureTest : public FilterSceneTest {
protected:
    void SetUp() override {
        FilterSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpFrame = makeTarget(kWidth, kHeight);
        mScene.mColorTargets[14][0] = mScene.mColorTargets[22][0] = mScene.mpMainTarget = mpFrame;
        // The fixture's star sprite and sun disc, in the device's texture version.
        ASSERT_TRUE(nSkyPicture::loadSkyTextures(*mpStar, *mpSun, *mpMoon));
        mDescription.mpSunTexture = mpSun;
        std::vector<uint8_t> bytes = nTextureFixture::writeStarCatalog({nTextureFixture::Star{0.0f, 0.0f, 6500.0f, 50.0f}});
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mCatalog.load(stream));
        mpSky = kxNew<uSky>();
        mpSky->mpStarTexture = mpStar;
        mpSky->setResource(&mDescription);
        mpSky->setStarCatalog(&mCatalog);
        mpSky->init();
        ASSERT_NE(mpSky->mpStarTexture, nullptr);
    }
    void TearDown() override {
        // The textures are the fixture's, not the sky's to release.
        if (mpSky != nullptr) {
            mpSky->mpStarTexture = nullptr;
            kxDelete(mpSky);
        }
        mDescription.mpSunTexture = nullptr;
        kxDelete(mpStar);
        kxDelete(mpSun);
        kxDelete(mpMoon);
        mpStar = mpSun = mpMoon = nullptr;
        mScene.mColorTargets[14][0] = nullptr;
        if (mpFrame != nullptr) mpFrame->release();
        render().mSRGBEnable = true;
        FilterSceneTest::TearDown();
    }
    // The star's world direction: its catalog place through the celestial matrix.
    KxVector3 starDirection() const {
        const KxMatrix44& c = mpSky->mCelestialMatrix;
        return {c.m[2][0], c.m[2][1], c.m[2][2], 0.0f};
    }
    // A frame at `time` from the origin looking along `direction`.
    std::vector<u8> drawAt(u32 time, const KxVector3& direction) {
        mpSky->mTime = time;
        mpSky->move();
        const KxVector3 eye{0.0f, 0.0f, 0.0f, 0.0f};
        const KxVector3 up = std::fabs(direction.y) > 0.9f ? KxVector3{1.0f, 0.0f, 0.0f, 0.0f}
                                                           : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
        mView.setLookAtLH(eye, direction, up);
        mProjection.setPerspectiveFovLH(1.0f, 100000.0f, 1.0f, f32(kWidth) / f32(kHeight));
        beginRenderFrame();
        mItems.assign(kFilterItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), kFilterItems);
        mDraw.setViewportNumber(0);
        mDraw.setRenderTarget(mpFrame->getRenderTargetView(0), nullptr, 0);
        f32 view[16], projection[16];
        std::memcpy(view, mView.m, sizeof(view));
        std::memcpy(projection, mProjection.m, sizeof(projection));
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)}, 1.0f);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
        mDraw.setScene(&mScene);
        mpSky->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the sky's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpFrame->getHandle(), 0, kWidth * 4, kHeight);
    }
    // The pixel where a world direction from the origin lands, or false behind.
    bool project(const KxVector3& p, u32& x, u32& y) const {
        return nSkyPicture::projectToPixel(mView * mProjection, kWidth, kHeight, p, x, y);
    }
    static u32 brightness(const std::vector<u8>& rgba, u32 x, u32 y) {
        const size_t i = (size_t(y) * kWidth + x) * 4;
        return u32(rgba[i]) + rgba[i + 1] + rgba[i + 2];
    }
    static void writePicture(const std::vector<u8>& rgba, const char* name) {
        EXPECT_TRUE(nSkyPicture::keepPicture(rgba, kWidth, kHeight, name)) << name;
    }

    nDraw::Texture* mpFrame = nullptr;
    // Made and gone while the device lives.
    rTexture* mpStar = kxNew<rTexture>();
    rTexture* mpSun = kxNew<rTexture>();
    rTexture* mpMoon = kxNew<rTexture>();
    rSky mDescription;
    rStarCatalog mCatalog;
    uSky* mpSky = nullptr;
    KxMatrix44 mView = KxMatrix44::identity();
    KxMatrix44 mProjection = KxMatrix44::identity();
};

TEST_F(SkyPictureTest, TheStarCoversTheCentreAtMidnightAndTheDomeAloneAtNoon) {
    mpSky->mTime = 0;
    mpSky->move();
    const KxVector3 d = starDirection();
    const std::vector<u8> night = drawAt(0, d);
    writePicture(night, "sky_star_midnight.png");
    EXPECT_TRUE(mpSky->drawsStars());
    const u32 star = brightness(night, kWidth / 2, kHeight / 2);
    const u32 beside = brightness(night, kWidth / 2 + 40, kHeight / 2);
    EXPECT_GT(star, beside + 60) << "the sprite over the centre, the dome beside it";

    const std::vector<u8> noon = drawAt(43200000, d);
    writePicture(noon, "sky_star_noon.png");
    EXPECT_FALSE(mpSky->drawsStars());
    // The dome alone: the centre like its neighbours, no sprite on it.
    const s32 centre = s32(brightness(noon, kWidth / 2, kHeight / 2));
    EXPECT_NEAR(centre, s32(brightness(noon, kWidth / 2 + 40, kHeight / 2)), 12);
}

TEST_F(SkyPictureTest, TheSunsDiscStandsWhereItsMatrixPutsIt) {
    mpSky->mTime = 10 * 3600000;
    mpSky->move();
    const KxVector3 sun = mpSky->getSunPosition({0.0f, 0.0f, 0.0f, 0.0f});
    // Aimed a little beside the sun, so its place is not the centre.
    const KxVector3 aim{sun.x + 150.0f * sun.z / 1000.0f, sun.y + 60.0f, sun.z - 150.0f * sun.x / 1000.0f, 0.0f};
    const std::vector<u8> frame = drawAt(10 * 3600000, aim);
    writePicture(frame, "sky_sun.png");
    u32 x = 0, y = 0;
    ASSERT_TRUE(project(sun, x, y));
    EXPECT_GT(std::abs(s32(x) - s32(kWidth / 2)) + std::abs(s32(y) - s32(kHeight / 2)), 50);
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{-2, -2}}) {
        EXPECT_GT(brightness(frame, u32(s32(x) + dx), u32(s32(y) + dy)), brightness(frame, x, y > kHeight / 2 ? y - 150 : y + 150) + 60)
            << "the disc about " << x << "," << y;
    }
}

}  // namespace
