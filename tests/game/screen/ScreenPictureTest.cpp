// The master fade, a flash and a screen sprite on the headless device,
// frame by frame: each frame clears a generated grey background (64, 64,
// 64), the units' quads are drawn through the primitive renderer with the
// package's screen-pass program, and the read-back pixels are compared with
// the levels computed from the fades and with the sprite's picture.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "game/screen/ScreenEffects.h"
#include "game/screen/Sprites.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/support/InMemoryResources.h"
#include "game/support/ScreenTestSupport.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"
#include "sampledata/MenuPlaces.h"
#include "sampledata/MessageWindowLayouts.h"

namespace {

using namespace nScreenTest;

class ScreenPictureTest : public RootPackageRender {
protected:
    static constexpr u32 kSize = 16;
    static constexpr u32 kItems = 256;
    static constexpr u32 kBackground = 64;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mPrimitive.emplace(1u << 18, 1u << 16);
        mpTarget = makeTarget(kSize, kSize);
        mSystems.emplace();
        mSystems->mpFade->createFaders();
        mSystems->mpEffect->createScreenEffects();
        mpMaster = mSystems->mpFade->getMasterFader();
        ASSERT_NE(mpMaster, nullptr);
        mSystems->step();  // the units come alive
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        mSystems.reset();
        mPrimitive.reset();
        if (mpTarget != nullptr) mpTarget->release();
        RootPackageRender::TearDown();
    }
    // One frame of the overlay: the background, then the master's quad; the
    // red, green and blue of the target's centre.
    std::vector<u32> drawFrame() {
        const std::vector<u8> rgba = drawUnit(*mpMaster, *mpTarget, kSize, kSize);
        const size_t centre = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
        if (rgba.size() != size_t(kSize) * kSize * 4) return {};
        return {rgba[centre], rgba[centre + 1], rgba[centre + 2], rgba[4]};
    }
    // The background, then the unit's quads, on viewport 8 of `target`: its
    // pixels read back.
    std::vector<u8> drawUnit(cUnit& unit, nDraw::Texture& target, u32 width, u32 height) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mPrimitive->beginFrame();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setViewportNumber(8);
        mDraw.setRenderTarget(target.getRenderTargetView(0), nullptr, 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(width), s32(height)});
        const f32 grey = f32(kBackground) / 255.0f;
        const f32 background[4] = {grey, grey, grey, 1.0f};
        mDraw.clear(0x1, background, 1.0f, 0);
        EXPECT_EQ(primitiveBeginContexts(mDraw, nullptr, 0), 0u);
        unit.draw(mDraw);
        EXPECT_EQ(primitiveEndContexts(mDraw, nullptr, 0), 0u);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the screen pass finds its program";
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(target.getHandle(), 0, width * 4, height);
    }
    // A pixel of the background under a quad of colour byte `c` and alpha byte `a`.
    static f32 composite(u32 c, u32 a) { return (f32(kBackground) * f32(255 - a) + f32(c) * f32(a)) / 255.0f; }

    std::optional<sPrimitive> mPrimitive;
    std::optional<ScreenSystems> mSystems;
    uMasterFader* mpMaster = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

// The red, green and blue of pixel (x, y) of a read-back target `width` wide.
std::vector<u32> pixelAt(const std::vector<u8>& rgba, u32 width, u32 x, u32 y) {
    const size_t at = (size_t(y) * width + x) * 4;
    if (at + 3 >= rgba.size()) return {};
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

TEST_F(ScreenPictureTest, AMasterFadeToBlackDarkensTheBackgroundFrameByFrame) {
    mpMaster->start(0.0f, 1.0f, 8.0f, KxColor{0, 0, 0, 255});
    for (u32 frame = 1; frame <= 10; ++frame) {
        mSystems->step();
        const u32 alpha = mpMaster->getAlphaByte();
        const std::vector<u32> pixel = drawFrame();
        ASSERT_EQ(pixel.size(), 4u) << frame;
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(f32(pixel[k]), composite(0, alpha), 1.0f) << "frame " << frame << " channel " << k;
        EXPECT_EQ(pixel[3], pixel[0]) << "the quad covers the whole target";
    }
    // The computed levels: unchanged at first, 32 at level 0.5 (alpha 127), 0 at the end.
    mpMaster->start(0.0f, 1.0f, 8.0f, KxColor{0, 0, 0, 255});
    std::vector<u32> reds;
    for (u32 frame = 1; frame <= 9; ++frame) {
        mSystems->step();
        reds.push_back(drawFrame().at(0));
    }
    EXPECT_EQ(reds[0], 64u);
    EXPECT_NEAR(f32(reds[4]), 32.0f, 1.0f);
    EXPECT_EQ(reds[8], 0u);
}

TEST_F(ScreenPictureTest, AFlashBrightensTheBackgroundByItsLevelsFrameByFrame) {
    uFlashEffect* flash = mSystems->mpEffect->getFlashEffect(0);
    ASSERT_NE(flash, nullptr);
    flash->start(2, 4.0f, 0.0f);
    const f32 levels[12] = {0.6f, 0.45f, 0.3f, 0.15f, 0.0f, 0.0f, 0.6f, 0.45f, 0.3f, 0.15f, 0.0f, 0.0f};
    for (u32 frame = 0; frame < 12; ++frame) {
        mSystems->step();
        const u32 alpha = u32(std::trunc(levels[frame] * 255.0f));
        const std::vector<u32> pixel = drawFrame();
        ASSERT_EQ(pixel.size(), 4u) << frame;
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(f32(pixel[k]), composite(255, alpha), 1.0f) << "frame " << frame + 1 << " channel " << k;
        }
    }
}

TEST_F(ScreenPictureTest, AScreenSpriteShowsItsPictureAtItsPlaceOfTheScreen) {
    // The sample places' sprite (VX place 1) on a 1280 x 720 screen: its
    // 32 x 32 square at (1240, 344).
    constexpr u32 kWidth = 1280, kHeight = 720;
    const nSampleData::MenuPlace& place = nSampleData::menuPlaces().front();
    InMemoryResources pictures;
    // The place's flat 4 x 4 picture, in the texture version of this device.
    cResource* picture = pictures.load(*mpManager, &rTexture::DTI, nSampleData::menuPlacePicture(place),
                                       nSampleData::flatTexture(place.color, 4, rTexture::expectedVersion()));
    ASSERT_NE(picture, nullptr);
    Owned<uIdSprite> sprite(kxNew<uIdSprite>());
    sprite->setTexture(picture);
    sprite->mDestX = nSampleData::kPlacePictureX;
    sprite->mDestY = nSampleData::kPlacePictureY;
    sprite->mDestW = sprite->mDestH = nSampleData::kPlacePictureSize;
    sprite->mSrcW = sprite->mSrcH = 4;
    nDraw::Texture* target = makeTarget(kWidth, kHeight);
    ASSERT_NE(target, nullptr);
    const std::vector<u8> rgba = drawUnit(*sprite, *target, kWidth, kHeight);
    target->release();
    const std::vector<u32> colour = {place.color & 0xFF, place.color >> 8 & 0xFF, place.color >> 16 & 0xFF};
    for (u32 y : {344u, 360u, 375u}) {
        for (u32 x : {1240u, 1256u, 1271u}) EXPECT_EQ(pixelAt(rgba, kWidth, x, y), colour) << x << ", " << y;
    }
    const std::vector<u32> grey(3, kBackground);
    for (const auto& [x, y] : {std::pair{1239u, 360u}, {1272u, 360u}, {1256u, 343u}, {1256u, 376u}, {640u, 360u}})
        EXPECT_EQ(pixelAt(rgba, kWidth, x, y), grey) << "outside the square: " << x << ", " << y;
    u32 lit = 0;
    for (size_t at = 0; at + 3 < rgba.size(); at += 4)
        lit += rgba[at] != kBackground || rgba[at + 1] != kBackground || rgba[at + 2] != kBackground;
    EXPECT_EQ(lit, 32u * 32u) << "the square alone";
    sprite.reset();
    pictures.releaseAll(*mpManager);
}

}  // namespace
