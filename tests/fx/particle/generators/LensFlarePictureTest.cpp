// A generated list of one lens-flare entry (one light, three untextured
// elements) played on the headless device with the shader package the
// build writes: the captured frame is compared with the squares computed
// from the light's screen position, each element's place along the line
// through the screen centre, its size, pivot, turn and colour, blended by
// alpha over the background; world (x, y, 0) on pixel (32 + 16 x, 32 - 16 y).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/particle/cParticleGeneratorLensFlare.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

using nEffectFixture::LensFlareElement;
using nEffectFixture::LensFlareKind;

constexpr f32 kHalfTurn = 3.14159265f;  // pi

// An element's square on the screen, [x0, x1) x [y0, y1) in pixels.
struct FlareSquare {
    f32 x0, x1, y0, y1;
    u32 colour;
};

class LensFlarePictureTest : public ParticleEntryFixture<cParticleGeneratorLensFlare> {
protected:
    void play(const LensFlareKind& kind) {
        loadEntry(nParticleTest::stillEntry(7, nEffectFixture::lensFlareKindBlock(kind)));
        if (HasFatalFailure()) return;
        startUnit(true);
        if (HasFatalFailure()) return;
        bearOne();
        // The reference screen is the picture's: viewport factor 1.
        mpSystem->mDefaultScreenSize[0] = mpSystem->mDefaultScreenSize[1] = kSize;
    }
};

// The light 30 degrees above +x, one world unit from the origin; three
// elements of the default 64 x 64 texel frame: at the light (centred, 8
// pixels), at the centre (pivot on the frame's bottom-left corner, 12
// pixels, turned a quarter by the light's distance from the camera) and at
// the mirrored point (centred, 8 pixels).
LensFlareKind pictureElements() {
    LensFlareKind kind;
    kind.axisType = 0;
    kind.drawFlags = 1;    // automatic priority
    kind.textureWord = 1;  // bits 5-15 of the primitive word: the renderer's blend 1, by alpha
    kind.offset = {0.0f, 0.0f, 0.0f, 0.0f, kHalfTurn / 6, 0.0f};
    LensFlareElement a;
    a.color = 0xFF2040E0u, a.pivot = {32, 32}, a.scale = 0.125f, a.position = 0.0f;
    LensFlareElement b;
    b.color = 0x80FFFFFFu, b.pivot = {0, 64}, b.scale = 0.1875f, b.position = 0.5f;
    b.rotationPerDistance = kHalfTurn / (2 * std::sqrt(5.0f));  // the camera at (0, 0, 2)
    LensFlareElement c = a;
    c.color = 0xFF20E040u, c.position = 1.0f;
    kind.elements = {a, b, c};
    return kind;
}

// The squares blended over the background; pixels whose centre lies
// within half a pixel of a square's edge may fall either way and are left
// out of the count that must stay 0.
void expectFlareSquares(const std::vector<u8>& picture, const std::vector<FlareSquare>& squares, const std::string& what) {
    const u32 size = nParticleTest::kPictureSize;
    u32 wrong = 0;
    std::string first;
    for (u32 y = 0; y < size; ++y) {
        for (u32 x = 0; x < size; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            f32 want[3] = {64, 64, 64};
            bool edge = false;
            for (const FlareSquare& s : squares) {
                const bool inX = px >= s.x0 && px < s.x1, inY = py >= s.y0 && py < s.y1;
                const bool nearX = std::fabs(px - s.x0) < 0.5f || std::fabs(px - s.x1) < 0.5f;
                const bool nearY = std::fabs(py - s.y0) < 0.5f || std::fabs(py - s.y1) < 0.5f;
                if ((nearX && (inY || nearY)) || (nearY && (inX || nearX))) edge = true;
                if (!inX || !inY) continue;
                const f32 a = f32(s.colour >> 24) / 255.0f;
                for (u32 k = 0; k < 3; ++k) want[k] = want[k] * (1.0f - a) + f32(s.colour >> (8 * k) & 0xFF) * a;
            }
            if (edge) continue;
            for (u32 k = 0; k < 3; ++k) {
                const int got = picture[(size_t(y) * size + x) * 4 + k];
                if (std::abs(got - int(std::lround(want[k]))) <= 2) continue;
                if (wrong++ == 0) {
                    first = std::to_string(x) + ", " + std::to_string(y) + " channel " + std::to_string(k) + ": " +
                            std::to_string(got) + " against " + std::to_string(std::lround(want[k]));
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0u) << what << ", first at pixel " << first;
}

}  // namespace

TEST_F(LensFlarePictureTest, ElementsLieAlongTheLineThroughTheScreenCentre) {
    const LensFlareKind kind = pictureElements();
    play(kind);
    if (HasFatalFailure()) return;
    const cLensFlareRecord& p = *static_cast<const cLensFlareRecord*>(mpGenerator->getLiveHead());
    // The light from its data: the axis turned by the offset angle.
    const KxVector3 light = p.mPos[0];
    ASSERT_NEAR(light.x, std::cos(kHalfTurn / 6), 1e-5f);
    ASSERT_NEAR(light.y, std::sin(kHalfTurn / 6), 1e-5f);
    const f32 sx = 32.0f + 16.0f * light.x, sy = 32.0f - 16.0f * light.y;
    const std::vector<u8> picture = drawFrame();
    nParticleTest::keepPicture(picture, "lens_flare.png");
    std::vector<FlareSquare> squares;
    for (const LensFlareElement& e : kind.elements) {
        // On the line: x = X (64 - sx) + sx (1 - X), likewise y.
        const f32 cx = e.position * (64.0f - sx) + sx * (1.0f - e.position);
        const f32 cy = e.position * (64.0f - sy) + sy * (1.0f - e.position);
        // 64 texels at size 1 x scale: one pixel per texel at size 1.
        const f32 side = 64.0f * e.scale;
        if (e.pivot[0] == 32) {
            squares.push_back({cx - side / 2, cx + side / 2, cy - side / 2, cy + side / 2, e.color});
        } else {
            // Up and right of the centre, turned a quarter (as the 2D
            // sprites turn, y downward): right and down.
            squares.push_back({cx, cx + side, cy, cy + side, e.color});
        }
    }
    expectFlareSquares(picture, squares, "three elements");

    // The light leaving the viewport by half the fade margin: every
    // element keeps half its alpha; the centre's quarter turn now its own.
    release();
    LensFlareKind faded = kind;
    faded.fadeMargin = 32;
    faded.elements[1].rotation = kHalfTurn / 2, faded.elements[1].rotationPerDistance = 0.0f;
    play(faded);
    if (HasFatalFailure()) return;
    auto& q = *static_cast<cLensFlareRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    q.mPos[0] = q.mPos[1] = {3.0f, 0.0f, 0.0f, 0.0f};  // pixel (80, 32): 16 past the right edge
    const std::vector<u8> halfPicture = drawFrame();
    std::vector<FlareSquare> halves;
    for (const LensFlareElement& e : faded.elements) {
        const f32 cx = e.position * (64.0f - 80.0f) + 80.0f * (1.0f - e.position), cy = 32.0f;
        const f32 side = 64.0f * e.scale;
        const u32 alpha = (e.color >> 24) * 128 >> 8;
        const u32 colour = (e.color & 0xFFFFFFu) | alpha << 24;
        if (e.pivot[0] == 32) halves.push_back({cx - side / 2, cx + side / 2, cy - side / 2, cy + side / 2, colour});
        else halves.push_back({cx, cx + side, cy, cy + side, colour});
    }
    expectFlareSquares(halfPicture, halves, "half faded");
}
