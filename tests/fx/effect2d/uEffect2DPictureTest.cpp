// A generated 2D effect of a sprite emitter and a strip emitter drawn on the
// headless device with the shader package the build writes, through a
// camera whose units are the target's pixels: the frames are compared with
// pictures computed from the e2d data (each sprite's square, the strip's
// band, their colours times a texture lit in its left half blended over the
// background).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

using nEffectFixture::Block;

constexpr u32 kPictureBackground = 64;
// The sprite's square: 12 x 12 pixels about (16, 20); the strip: 8 pixels
// wide from x 30 to 58 at y 44.
constexpr f32 kSpriteX = 16, kSpriteY = 20, kSpriteHalf = 6;
constexpr f32 kStripX0 = 30, kStripX1 = 58, kStripY = 44, kStripHalf = 4;

template <class T>
bool loadPictureResource(T& resource, std::vector<uint8_t>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// White in the texture's left half (texel columns 0-3), black in its right.
uint8_t halfWhiteByte(uint64_t i) { return i % 4 == 3 || (i / 4) % 8 < 4 ? 0xFF : 0x00; }

class Effect2DPictureTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpEffects = kxNew<sEffect>();
        nTextureFixture::Tex tex;
        tex.version = rTexture::expectedVersion();
        tex.width = tex.height = 8;
        tex.faces = {{nTextureFixture::makeLevel(8, 8, 1, 4, halfWhiteByte)}};
        mTexBytes = nTextureFixture::writeTex(tex);
        mpTexture = kxNew<rTexture>();
        ASSERT_TRUE(loadPictureResource(*mpTexture, mTexBytes));
        mpTexture->addState(cResource::STATE_LOADED);
        mAnimBytes = nEffectFixture::wholeTextureAnim();
        ASSERT_TRUE(loadPictureResource(mAnim, mAnimBytes));
        const nEffectFixture::E2DFile effect = effectFile();
        mEffectBytes = nEffectFixture::writeE2D(effect);
        ASSERT_TRUE(loadPictureResource(mEffect, mEffectBytes));
        for (u32 n = 0; n < mEffect.getListNum(); ++n) {
            auto& state = const_cast<E2DEntryState&>(*mEffect.getEntryState(n));
            state.mFlags = 0;
            state.mpResource = &mAnim;
            state.mpTexture[0] = mpTexture;
        }
        mpUnit = kxNew<uEffect2D>();
        mpUnit->mScreenPos = {kSpriteX, kSpriteY};
        mpUnit->mStateWord &= ~(0xFu << uEffect2D::SIZE_ADJUST_SHIFT);
        mpUnit->setEffect2D(&mEffect);
        ASSERT_TRUE(mpUnit->isPlaying());
        ASSERT_EQ(mpUnit->mGeneratorNum, u32(effect.entries.size()));
    }
    void TearDown() override {
        if (mpUnit != nullptr) kxDelete(mpUnit);
        for (u32 n = 0; n < mEffect.getListNum(); ++n) {
            auto& state = const_cast<E2DEntryState&>(*mEffect.getEntryState(n));
            state.mpResource = nullptr;
            state.mpTexture[0] = nullptr;
        }
        if (mpEffects != nullptr) kxDelete(mpEffects);
        // The texture's device objects go before the render system does.
        if (mpTexture != nullptr) kxDelete(mpTexture);
        PrimitivePictureFixture::TearDown();
    }
    virtual nEffectFixture::E2DFile effectFile() const { return file(); }
    // A red sprite of the whole 8 x 8 frame scaled by 1.5 about its centre,
    // and a green strip with size of two points along x, both alpha-blended
    // at alpha 128.
    static nEffectFixture::E2DFile file() {
        nEffectFixture::E2DFile file;
        nEffectFixture::E2DParticle sprite;
        sprite.passes[0] = {1, 1};
        sprite.textures[0] = "t", sprite.patternPath = "p";
        sprite.colorA = {0x800000FFu, 0x800000FFu};
        sprite.factor = {1.0f, 0.0f};
        sprite.size = {1.5f, 0.0f, 1.5f, 0.0f};
        Block spriteBlock = nEffectFixture::e2dParticleBlock(sprite);
        spriteBlock.s32(nE2D::PA_PIVOT, 4).s32(nE2D::PA_PIVOT + 4, 4);
        nEffectFixture::E2DEntry sprites;
        sprites.emitter = nEffectFixture::e2dEmitterBlock(nEffectFixture::E2DEmitter{});
        sprites.particle = spriteBlock;
        nEffectFixture::E2DParticle strip = sprite;
        strip.kind = 1;
        strip.colorA = {0x8000FF00u, 0x8000FF00u};
        strip.stripWord = 2 | 2u << 8;
        strip.strip.f32(nE2D::ST_LINE_LENGTH, kStripX1 - kStripX0);
        Block stripBlock = nEffectFixture::e2dParticleBlock(strip);
        stripBlock.f32(nE2D::K1_SIZE, 2 * kStripHalf);
        nEffectFixture::E2DEmitter offset;
        offset.offset = {kStripX0 - kSpriteX, kStripY - kSpriteY};
        nEffectFixture::E2DEntry strips;
        strips.kind = 1;
        strips.emitter = nEffectFixture::e2dEmitterBlock(offset);
        strips.particle = stripBlock;
        file.entries = {sprites, strips};
        return file;
    }
    // One particle born on every emitter, at age 0.
    void spawnOneEach() {
        for (u32 i = 0; i < mpUnit->mGeneratorNum; ++i) {
            cEffect2DEmitter& e = *mpUnit->getEmitter(i);
            cEffect2DParticle* p = e.takeParticle();
            ASSERT_NE(p, nullptr);
            p->mSpawnNo = 0, p->mSpawnWord = 0, p->mAge = 0, p->mLifeFactor = 1.0f;
            ASSERT_TRUE(e.spawn(*p));
        }
    }
    // Pixel centre (x + 0.5, y + 0.5) inside a box.
    static bool inside(u32 x, u32 y, f32 x0, f32 y0, f32 x1, f32 y1) {
        const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
        return cx > x0 && cx < x1 && cy > y0 && cy < y1;
    }
    // The background with a shape's colour blended over it at alpha 128.
    static u32 expected(u32 x, u32 y) {
        const f32 a = 128.0f / 255.0f, bg = f32(kPictureBackground);
        f32 rgb[3] = {bg, bg, bg};
        // The shape's texture runs left to right over it: lit in its left half.
        const auto over = [&](u32 lit, f32 from, f32 to) {
            const bool white = (f32(x) + 0.5f - from) / (to - from) < 0.5f;
            for (u32 k = 0; k < 3; ++k) rgb[k] = (white && k == lit ? 255.0f : 0.0f) * a + rgb[k] * (1.0f - a);
        };
        if (inside(x, y, kSpriteX - kSpriteHalf, kSpriteY - kSpriteHalf, kSpriteX + kSpriteHalf, kSpriteY + kSpriteHalf))
            over(0, kSpriteX - kSpriteHalf, kSpriteX + kSpriteHalf);
        if (inside(x, y, kStripX0, kStripY - kStripHalf, kStripX1, kStripY + kStripHalf)) over(1, kStripX0, kStripX1);
        u32 out = 0xFF000000u;
        for (u32 k = 0; k < 3; ++k) out |= u32(rgb[k] + 0.5f) << (8 * k);
        return out;
    }
    // The strip's texels are 3.5 pixels wide: the filter blends its two
    // halves, and the wrap its ends, over the pixels within a texel of them.
    static bool blurred(u32 x, u32 y) {
        const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
        if (!(cy > kStripY - kStripHalf - 1 && cy < kStripY + kStripHalf + 1)) return false;
        for (f32 at : {kStripX0, 0.5f * (kStripX0 + kStripX1), kStripX1})
            if (std::abs(cx - at) < 3.5f) return true;
        return false;
    }
    // In the batch kind of the unit's draw pass: 17 through a camera whose
    // units are the target's pixels, 23 (the screen pass) in pixels of
    // viewport 0 whatever the camera.
    std::vector<u8> frame() {
        return drawFrameWith([this] {
            if (mpUnit->mDrawPass == sPrimitive::SCREEN_KIND) {
                mpUnit->draw(mDraw);
                return;
            }
            // Pixels of the target, y down.
            const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const f32 s = 2.0f / f32(kSize);
            const f32 projection[16] = {s, 0, 0, 0, 0, -s, 0, 0, 0, 0, -0.01f, 0, -1, 1, 0.5f, 1};
            mDraw.setCamera(identity, projection, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
            mpUnit->draw(mDraw);
        });
    }

    sEffect* mpEffects = nullptr;
    std::vector<uint8_t> mTexBytes, mAnimBytes, mEffectBytes;
    rTexture* mpTexture = nullptr;
    rEffectAnim mAnim;
    rEffect2D mEffect;
    uEffect2D* mpUnit = nullptr;
};

// The picture's pixels against the computed one: none off, a few on the
// shapes' borders.
void expectPicture(const std::vector<u8>& picture, u32 (*expected)(u32, u32), bool (*blurred)(u32, u32),
                   u32 (*pixel)(const std::vector<u8>&, u32, u32), u32 size) {
    u32 wrong = 0, edge = 0;
    for (u32 y = 0; y < size; ++y) {
        for (u32 x = 0; x < size; ++x) {
            const u32 want = expected(x, y), got = pixel(picture, x, y);
            bool close = true;
            for (u32 k = 0; k < 24; k += 8) close = close && std::abs(s32(want >> k & 0xFF) - s32(got >> k & 0xFF)) <= 3;
            if (close || blurred(x, y)) continue;
            // Pixels on a shape's border may fall either way.
            const bool border = expected(x + 1, y) != want || (x > 0 && expected(x - 1, y) != want) ||
                                expected(x, y + 1) != want || (y > 0 && expected(x, y - 1) != want);
            ++(border ? edge : wrong);
            if (!border && wrong <= 4) ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << got << " for " << want;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_LE(edge, 80u);
}

TEST_F(Effect2DPictureTest, SpriteAndStripMatchTheirComputedPictures) {
    spawnOneEach();
    if (HasFatalFailure()) return;
    const std::vector<u8> picture = frame();
    keep(picture, "effect2d_sprite_strip.png");
    expectPicture(picture, expected, blurred, pixel, kSize);
    // The screen pass draws the same picture.
    mpUnit->mDrawPass = sPrimitive::SCREEN_KIND;
    const std::vector<u8> screen = frame();
    keep(screen, "effect2d_sprite_strip_screen.png");
    expectPicture(screen, expected, blurred, pixel, kSize);
}

// A ribbon (a textured strip without size, one vertex a point) of the same
// two points one pixel row above the strip's band: a line whose texture
// coordinates are 4.12 numbers.
constexpr f32 kRibbonY = 40.5f;

class Effect2DRibbonPictureTest : public Effect2DPictureTest {
protected:
    nEffectFixture::E2DFile effectFile() const override {
        nEffectFixture::E2DFile effect = file();
        nEffectFixture::E2DEntry& ribbons = effect.entries[1];
        nEffectFixture::E2DParticle ribbon;
        ribbon.kind = 2;
        ribbon.passes[0] = {1, 1};
        ribbon.textures[0] = "t", ribbon.patternPath = "p";
        ribbon.colorA = {0x8000FF00u, 0x8000FF00u};
        ribbon.factor = {1.0f, 0.0f};
        ribbon.stripWord = 2 | 2u << 8;
        ribbon.strip.f32(nE2D::ST_LINE_LENGTH, kStripX1 - kStripX0);
        nEffectFixture::E2DEmitter offset;
        offset.offset = {kStripX0 - kSpriteX, kRibbonY - kSpriteY};
        ribbons.kind = 2;
        ribbons.emitter = nEffectFixture::e2dEmitterBlock(offset);
        ribbons.particle = nEffectFixture::e2dParticleBlock(ribbon);
        return effect;
    }
    // The sprite, and the line's row lit green in its left half.
    static u32 expectedWithRibbon(u32 x, u32 y) {
        const bool onLine = inside(x, y, kStripX0, kRibbonY - 1, kStripX1, kRibbonY + 1);
        // No strip here: its band's rows take the background of a row below it.
        if (!onLine) return y < u32(kStripY - kStripHalf) ? expected(x, y) : expected(x, u32(kStripY + kStripHalf + 1));
        const f32 a = 128.0f / 255.0f, bg = f32(kPictureBackground) * (1.0f - a);
        const bool white = (f32(x) + 0.5f - kStripX0) / (kStripX1 - kStripX0) < 0.5f;
        const u32 g = u32((white ? 255.0f * a : 0.0f) + bg + 0.5f), rb = u32(bg + 0.5f);
        return 0xFF000000u | rb << 16 | g << 8 | rb;
    }
    // The line is all border to expectPicture: its row is checked pixel by
    // pixel away from the filter's blends.
    static void expectLine(const std::vector<u8>& picture) {
        for (u32 x = u32(kStripX0); x < u32(kStripX1); ++x) {
            if (ribbonBlurred(x, u32(kRibbonY))) continue;
            const u32 want = expectedWithRibbon(x, u32(kRibbonY)), got = pixel(picture, x, u32(kRibbonY));
            for (u32 k = 0; k < 24; k += 8)
                EXPECT_NEAR(s32(got >> k & 0xFF), s32(want >> k & 0xFF), 3) << "pixel " << x << " channel " << k / 8;
        }
    }
    static bool ribbonBlurred(u32 x, u32 y) {
        if (y != u32(kRibbonY)) return false;
        const f32 cx = f32(x) + 0.5f;
        for (f32 at : {kStripX0, 0.5f * (kStripX0 + kStripX1), kStripX1})
            if (std::abs(cx - at) < 3.5f) return true;
        return false;
    }
};

TEST_F(Effect2DRibbonPictureTest, RibbonReadsItsFixedPointCoordinates) {
    spawnOneEach();
    if (HasFatalFailure()) return;
    const std::vector<u8> picture = frame();
    keep(picture, "effect2d_ribbon.png");
    expectPicture(picture, expectedWithRibbon, ribbonBlurred, pixel, kSize);
    expectLine(picture);
    mpUnit->mDrawPass = sPrimitive::SCREEN_KIND;
    const std::vector<u8> screen = frame();
    keep(screen, "effect2d_ribbon_screen.png");
    expectPicture(screen, expectedWithRibbon, ribbonBlurred, pixel, kSize);
    expectLine(screen);
}

}  // namespace
