// The projection effect's particle view on the headless device with the
// build's shader package: one still white billboard at the origin, drawn
// by a projection effect whose own orthographic view (8 world units across
// its 64 x 64 target, looking down -z) differs from the frame's camera. The
// target read back holds the square where that view puts the particle on
// transparent black, and its second level the same square halved, frame
// after frame (not laid over the last frame's); a view factor of 0 leaves
// the target as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fx/effect/rEffectList.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/screen/uProjectionEffect.h"
#include "fx/support/ParticleEntryFixture.h"
#include "fx/support/ParticlePictureSupport.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

constexpr f32 kParticleViewWidth = 8.0f;
constexpr f32 kParticleViewPixelsPerUnit = f32(nParticleTest::kPictureSize) / kParticleViewWidth;
constexpr f32 kParticleViewSize = 2.0f;  // corners at +-1 world unit

class ProjectionEffectPictureTest : public ParticleEntryFixture<cParticleGenerator> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        nEffectFixture::Block type(624);
        // Alpha blending, a white colour pair.
        loadEntry(nParticleTest::stillEntry(0, type.u8(3, 1).f32(40, kParticleViewSize).u32(72, ~0u).u32(76, ~0u)));
        if (HasFatalFailure()) return;
        // A target of two levels, as its file gives it.
        mpTarget = mpManager->createEntry(&rRenderTargetTexture::DTI, "tex\\projection_view", 0, 0);
        ASSERT_NE(mpTarget, nullptr);
        nTextureFixture::Rtex file;
        file.width = file.height = kSize;
        file.levels = 2;
        std::vector<uint8_t> bytes = nTextureFixture::writeRtex(file);
        ASSERT_TRUE(nParticleTest::loadBytes(*static_cast<rRenderTargetTexture*>(mpTarget), bytes));
        mpProjector = addUnit<uProjectionEffect>();
        mpProjector->startWithList(mpList, -1, -1);
        ASSERT_EQ(mpProjector->getGeneratorNum(), 1u);
        static_cast<cParticleGenerator*>(mpProjector->getGeneratorList())->mUnitDrawMode = 0xFF;
        mpProjector->setRTTexture(mpTarget);
        mpProjector->setDrawEffect(false);
        mpProjector->setViewDir({0.0f, 0.0f, -1.0f, 0.0f});
        mpProjector->setViewUpVec({0.0f, 1.0f, 0.0f, 0.0f});
        mpProjector->setViewWidth(kParticleViewWidth);
        mpProjector->setViewHeight(kParticleViewWidth);
        mpProjector->setViewNear(0.1f);
        mpProjector->setViewFar(100.0f);
        mpProjector->update();
    }
    void TearDown() override {
        if (mpProjector != nullptr) {
            mpProjector->setRTTexture(nullptr);
            mpProjector->setEffectList(nullptr);
        }
        mpProjector = nullptr;
        if (mpTarget != nullptr) mpManager->release(mpTarget);
        mpTarget = nullptr;
        ParticleEntryFixture::TearDown();
    }
    // Level `level` of the target read back, RGBA rows.
    std::vector<u8> readLevel(u32 level) {
        nDraw::Texture* texture = static_cast<rTexture*>(mpTarget)->getTexture();
        return readBack(texture->getHandle(), level, (kSize >> level) * 4, kSize >> level);
    }
    // The column of level 0 where the view from x = `viewX` puts the origin.
    static f32 columnOf(f32 viewX) { return f32(kSize) / 2.0f - viewX * kParticleViewPixelsPerUnit; }

    cResource* mpTarget = nullptr;
    uProjectionEffect* mpProjector = nullptr;
};

// Frame by frame the view moves or its factor drops to 0. The particle's
// square (half width one world unit, white on the transparent black the
// view clears to) stands where the effect's view puts it, not where the
// frame's camera would; the second level holds it halved, and without a
// factor the target keeps the previous frame's square. The frame itself
// shows only its background: the effect's own draw is off.
TEST_F(ProjectionEffectPictureTest, TheParticleViewRendersFromItsOwnViewIntoTheTargetAndItsMips) {
    const struct {
        f32 viewX, factor, shownFromX;
    } frames[] = {{1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, -1.0f}, {1.0f, 0.0f, -1.0f}};
    const f32 half = kParticleViewSize / 2.0f * kParticleViewPixelsPerUnit, middle = f32(kSize) / 2.0f;
    for (const auto& f : frames) {
        const std::string name = "view at " + std::to_string(f.viewX) + ", factor " + std::to_string(f.factor);
        SCOPED_TRACE(name);
        mpProjector->setViewPos({f.viewX, 0.0f, 2.0f, 0.0f});
        mpProjector->mTransparency[0] = f.factor;
        const std::vector<u8> frame = drawFrameWith([this] {
            mDraw.setPassMask(1);
            mpProjector->draw(mDraw);
        });
        EXPECT_EQ(pixel(frame, kSize / 2, kSize / 2) & 0xFFFFFF, 0x404040u) << "the frame's own picture";
        const f32 column = columnOf(f.shownFromX);
        const std::vector<u8> level0 = readLevel(0);
        nParticleTest::keepPicture(level0, "projection_view_" + std::to_string(&f - frames) + ".png");
        nParticleTest::expectPictureNear(
            level0, nParticleTest::rectPicture(column - half, column + half, middle - half, middle + half, 255, 0), name);
        // Level 1: this frame's square halved, white well inside it and
        // black well outside, where the last frame's may have stood.
        const std::vector<u8> level1 = readLevel(1);
        const u32 size = kSize / 2;
        u32 inside = 0, outside = 0, wrong = 0;
        for (u32 y = 0; y < size; ++y) {
            for (u32 x = 0; x < size; ++x) {
                const f32 dx = std::fabs(f32(x) + 0.5f - column / 2.0f), dy = std::fabs(f32(y) + 0.5f - middle / 2.0f);
                const f32 reach = std::fmax(dx, dy) - half / 2.0f;
                if (std::fabs(reach) < 1.5f) continue;
                const s32 want = reach < 0.0f ? 255 : 0;
                for (u32 c = 0; c < 3; ++c) wrong += std::abs(s32(level1[(size_t(y) * size + x) * 4 + c]) - want) > 2;
                (reach < 0.0f ? inside : outside) += 1;
            }
        }
        EXPECT_EQ(wrong, 0u) << "channels of the second level more than 2 off";
        EXPECT_GT(inside, 8u);
        EXPECT_GT(outside, 500u);
    }
}

}  // namespace
