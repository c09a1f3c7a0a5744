// A generated list of one trail entry (a particle moving along +x, sampled
// every update, blended by alpha) played on the headless device with the shader
// package the build writes: the captured frames are compared with the
// ribbon computed from the particle's speed, the trail's width and the
// soft ends of its strip, world (x, y, 0) on pixel (32 + 16 x, 32 - 16 y).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/particle/generators/cParticleGeneratorTrail.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/support/PrimitivePictureTest.h"

namespace {

constexpr f32 kTrailSpeed = 0.125f;  // world units along +x per update: 2 pixels
constexpr f32 kTrailWidth = 0.25f;   // the ribbon's half width: 4 pixels
constexpr u16 kTrailHistory = 12;

class TrailPictureTest : public ParticleEntryFixture<cParticleGeneratorTrail> {
protected:
    void play(u32 colour, f32 texScale = 1.0f, cResource* texture = nullptr) {
        nEffectFixture::TrailKind kind;
        kind.history = kTrailHistory;
        kind.interval = 1;
        kind.common.colorA = kind.common.colorB = colour;
        kind.width = {kTrailWidth, 0.0f};
        kind.texScale = {texScale, 0.0f};
        nEffectFixture::Entry entry = nParticleTest::stillEntry(26, nEffectFixture::trailKindBlock(kind));
        entry.typeBlock->u8(3, 1);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24).f32(40, kTrailSpeed);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        entryState().mpResource[rEffectList::SLOT_TEXTURE0] = texture;
        startUnit(true);
    }
};

// The ribbon after `updates` updates, drawn at the update's own positions:
// the head at the particle (speed x updates), behind it one sample per
// earlier update back to the birth point (the start point beside the
// first sample) or, once the history is full, the last n - 1 of them;
// colours from the end points' zero alpha and their neighbours' half
// alpha, linear between points, blended by alpha over the background.
std::vector<u8> trailPicture(u32 updates, u32 colour) {
    std::vector<f32> xs;  // point 0 the oldest
    if (updates + 1 < kTrailHistory) xs.push_back(0.0f);
    for (u32 age = updates + 1 >= kTrailHistory ? updates + 1 - kTrailHistory : 0; age <= updates; ++age) {
        xs.push_back(kTrailSpeed * f32(age));
    }
    const u32 m = u32(xs.size());
    std::vector<u32> alpha(m, colour >> 24);
    alpha[m - 1] = 0, alpha[m - 2] >>= 1;
    alpha[1] >>= 1, alpha[0] = 0;
    std::vector<u8> picture = nParticleTest::rectPicture(0, 0, 0, 0);
    const u32 size = nParticleTest::kPictureSize;
    for (u32 y = 0; y < size; ++y) {
        for (u32 x = 0; x < size; ++x) {
            const f32 wx = (f32(x) + 0.5f - 32.0f) / 16.0f, wy = (32.0f - f32(y) - 0.5f) / 16.0f;
            if (std::fabs(wy) >= kTrailWidth || wx < xs[0] || wx >= xs[m - 1]) continue;
            u32 k = 0;
            while (k + 2 < m && wx >= xs[k + 1]) ++k;
            const f32 t = (wx - xs[k]) / (xs[k + 1] - xs[k]);
            const f32 a = (f32(alpha[k]) + (f32(alpha[k + 1]) - f32(alpha[k])) * t) / 255.0f;
            u8* p = &picture[(size_t(y) * size + x) * 4];
            for (u32 c = 0; c < 3; ++c) {
                const f32 lit = f32(colour >> (8 * c) & 0xFF);
                p[c] = u8(std::lround(f32(nParticleTest::kPictureBackground) * (1.0f - a) + lit * a));
            }
        }
    }
    return picture;
}

}  // namespace

TEST_F(TrailPictureTest, TheRibbonFollowsThePathTheParticleTook) {
    const u32 colour = 0xFF3080E0u;
    play(colour);
    if (HasFatalFailure()) return;
    u32 updates = 0;
    // Filling the history, and full (the oldest samples dropped).
    for (const u32 frame : {4u, 14u}) {
        while (updates < frame) {
            mpEffect->update();
            ++updates;
        }
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u) << frame;
        mpGenerator->mSubFrame = 1.0f;
        mpGenerator->mSubFrame256 = 256;
        const std::vector<u8> picture = drawFrame();
        nParticleTest::keepPicture(picture, "trail_frame_" + std::to_string(frame) + ".png");
        nParticleTest::expectPictureNear(picture, trailPicture(frame, colour), "frame " + std::to_string(frame));
    }
}

TEST_F(TrailPictureTest, TheTextureLiesOnTheGroundTheTrailCovered) {
    // Top left, top right, bottom left, bottom right of a 4 x 4 texture.
    const u32 texels[4] = {0xFF3264C8, 0xFF64C832, 0xFFC83264, 0xFFDCDCDC};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, texels));
    // Half a texture per width unit of a particle of size 1: U is half the
    // distance from the birth point, whatever the tail gave up.
    play(0xFFFFFFFFu, 0.5f, &texture);
    if (HasFatalFailure()) return;
    for (u32 update = 0; update < 14; ++update) mpEffect->update();
    mpGenerator->mSubFrame = 1.0f;
    mpGenerator->mSubFrame256 = 256;
    const std::vector<u8> picture = drawFrame();
    nParticleTest::keepPicture(picture, "trail_textured.png");
    release();
    // The opaque stretch runs from x 0.625 to 1.5: U below 3/8 at x 0.66
    // (the texture's left half), above 5/8 at x 1.34; edge B (the top, +y)
    // takes V 0, edge A V 1.
    struct Probe {
        u32 x, y, quadrant;
    };
    for (const Probe& at : {Probe{42, 29, 0}, Probe{53, 29, 1}, Probe{42, 34, 2}, Probe{53, 34, 3}}) {
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(int(PrimitivePictureTest::channel(picture, at.x, at.y, k)), int(texels[at.quadrant] >> (8 * k) & 0xFF), 3)
                << "pixel " << at.x << ", " << at.y << " channel " << k;
        }
    }
}
