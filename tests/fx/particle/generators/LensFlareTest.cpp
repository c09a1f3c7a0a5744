// Lens flares: the draw's arithmetic (edge fade, viewport factor, element
// centres, angles), the binding of generated entries, one light played by
// an effect unit whose elements are read back from the frame's primitive
// memory vertex by vertex, and its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/cParticleGeneratorLensFlare.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

using nEffectFixture::LensFlareElement;
using nEffectFixture::LensFlareKind;

constexpr f32 kPi = 3.14159265f;

TEST(LensFlareArithmetic, EdgeFadeMultipliesTheFactorsOfBothAxes) {
    struct Case {
        const char* name;
        f32 x, y;
        u32 margin;
        s32 want;
    };
    const Case cases[] = {
        {"inside", 100, 100, 80, 256},
        {"on the right and bottom border", 1280, 720, 80, 256},
        {"on the left and top border", 0, 0, 80, 256},
        {"20 right", 1300, 100, 80, 192},
        {"20 right, 40 below", 1300, 760, 80, 96},
        {"20 left, 40 above", -20, -40, 80, 96},
        {"at the margin", 1360, 100, 80, 0},
        {"past the margin below", 100, 900, 80, 0},
        {"no margin, outside", 1281, 100, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(lensFlareEdgeAlpha(c.x, c.y, 1280, 720, c.margin, 256), c.want) << c.name;
}

TEST(LensFlareArithmetic, ViewportFactorCentresAndAngles) {
    EXPECT_FLOAT_EQ(lensFlareViewportFactor(1920, 1080, 1280, 720), 1.5f);
    EXPECT_FLOAT_EQ(lensFlareViewportFactor(1280, 720, 1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(lensFlareViewportFactor(1920, 720, 1280, 720), 1.0f) << "the smaller ratio";
    EXPECT_FLOAT_EQ(lensFlareViewportFactor(640, 720, 1280, 720), 0.5f);
    EXPECT_FLOAT_EQ(lensFlareViewportFactor(640, 360, 0, 0), 1.0f) << "no reference size";

    // Position 0.5 is the screen centre wherever the light is; 0 the light, 1 the mirrored point.
    const f32 lights[3][2] = {{0, 0}, {1300, -50}, {200.5f, 600}};
    for (const auto& light : lights) {
        f32 at[2];
        lensFlareElementCentre(at, light[0], light[1], 1280, 720, 0.5f);
        EXPECT_FLOAT_EQ(at[0], 640.0f);
        EXPECT_FLOAT_EQ(at[1], 360.0f);
        lensFlareElementCentre(at, light[0], light[1], 1280, 720, 0.0f);
        EXPECT_FLOAT_EQ(at[0], light[0]);
        EXPECT_FLOAT_EQ(at[1], light[1]);
        lensFlareElementCentre(at, light[0], light[1], 1280, 720, 1.0f);
        EXPECT_FLOAT_EQ(at[0], 1280 - light[0]);
        EXPECT_FLOAT_EQ(at[1], 720 - light[1]);
    }

    struct Angle {
        f32 base, perDistance, distance;
        u16 want;
    };
    const Angle angles[] = {
        {kPi / 2, 0.0f, 7.0f, 1024},
        {0.0f, kPi / 8, 4.0f, 1024},
        {2 * kPi + kPi / 2, 0.0f, 0.0f, 1024},  // 12 bits: a whole turn drops out
        {kPi, 0.0f, 0.0f, 2048},
    };
    for (const Angle& a : angles) {
        cLensFlareElement e{};
        e.mRotation = a.base, e.mRotationPerDistance = a.perDistance;
        EXPECT_EQ(lensFlareAngle(e, a.distance), a.want) << a.base << " " << a.perDistance;
    }
}

TEST(LensFlareArithmetic, ElementPrimitiveWord) {
    const u32 particle = 0x1Fu | 5u << 5 | 0x3FFu << 16 | 1u << 26;
    const u32 word = lensFlarePrimitiveWord(particle, 0, 9);
    EXPECT_EQ(word & 0x1F, 13u);
    EXPECT_EQ(word >> 5 & 0x7FF, 5u) << "the particle's texture id";
    EXPECT_EQ(word >> 16 & 0x3FF, 9u);
    EXPECT_EQ(word >> 26 & 1, 1u) << "the flips stay";
    EXPECT_EQ(lensFlarePrimitiveWord(particle, 0x10044, 9) >> 5 & 0x7FF, 0x44u) << "the element's texture parameter";
}

class LensFlareTest : public ParticleEntryFixture<cParticleGeneratorLensFlare> {
protected:
    void play(const LensFlareKind& kind) {
        loadEntry(nParticleTest::stillEntry(7, nEffectFixture::lensFlareKindBlock(kind)));
        if (HasFatalFailure()) return;
        startUnit(true);
        if (HasFatalFailure()) return;
        bearOne();
    }
    cLensFlareRecord& particle() {
        return *static_cast<cLensFlareRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    }
    // The tags of one frame's draw.
    std::vector<nPrim::TagEntry> drawTags() {
        std::vector<nPrim::TagEntry> tags;
        captureTags([&](const cPrim& prim, const nPrim::TagEntry& e) {
            mRecordIndex = prim.mRecordIndex;
            tags.push_back(e);
        });
        return tags;
    }
    static const cLensFlareVertex* vertices(const nPrim::TagEntry& e) {
        return static_cast<const cLensFlareVertex*>(e.mpVertices);
    }
    u32 mRecordIndex = 0;
};

// Three elements: at the light, at the centre and at the mirrored point.
LensFlareKind threeElements() {
    LensFlareKind kind;
    kind.axisType = 0;  // the light's direction +X: world (1, 0, 0), pixel (48, 32)
    kind.drawFlags = 1;  // automatic priority
    LensFlareElement a;
    a.color = 0xFF2040C0u, a.pivot = {32, 32}, a.shading = 200, a.scale = 2.0f, a.position = 0.0f;
    a.rotation = kPi / 2;
    LensFlareElement b = a;
    b.color = 0x80FFFFFFu, b.position = 0.5f, b.scale = 0.5f, b.pivot = {0, 64}, b.rotation = 0.0f;
    b.rotationPerDistance = kPi / (2 * std::sqrt(5.0f));
    LensFlareElement c = a;
    c.position = 1.0f, c.textureParam = 0x21, c.shading = 0;
    kind.elements = {a, b, c};
    return kind;
}

}  // namespace

TEST_F(LensFlareTest, EntriesWithoutElementsOrWithElementsPastTheBlockAreRefused) {
    LensFlareKind none;
    loadEntry(nParticleTest::stillEntry(7, nEffectFixture::lensFlareKindBlock(none)));
    if (HasFatalFailure()) return;
    startUnit(false, "no elements");

    LensFlareKind overrun = threeElements();
    overrun.count = 200;
    loadEntry(nParticleTest::stillEntry(7, nEffectFixture::lensFlareKindBlock(overrun)));
    if (HasFatalFailure()) return;
    startUnit(false, "200 elements declared, past the list's body");

    play(threeElements());
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mNodeStride, 224u + 32u) << "224 bytes and 3 x 8 colour bytes rounded to 16";
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorLensFlare::DRAW_FLARE);
    EXPECT_EQ(mpGenerator->mFlags2 >> 20 & 0xF, 0u) << "the axis type";
    // The direction axis keeps its default (6): the no-motion flag stays clear.
    EXPECT_EQ(mpGenerator->mState & cParticleGeneratorLensFlare::STATE_NO_MOTION, 0u);
}

TEST_F(LensFlareTest, ElementVerticesLieAlongTheFlareLine) {
    play(threeElements());
    if (HasFatalFailure()) return;
    mpSystem->mDefaultScreenSize[0] = 32, mpSystem->mDefaultScreenSize[1] = 32;  // viewport factor 2
    // Drawn after updates that swap the key slots: both keep the light and its colours.
    for (u32 i = 0; i < 3; ++i) mpEffect->update();
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    cLensFlareRecord& p = particle();
    EXPECT_FLOAT_EQ(p.previous().x, 1.0f);
    EXPECT_FLOAT_EQ(p.current().x, 1.0f);
    for (const u32* colors : {mpGenerator->elementColors(p, 0), mpGenerator->elementColors(p, 1)}) {
        EXPECT_EQ(colors[0], 0xFF2040C0u);
        EXPECT_EQ(colors[1], 0x80FFFFFFu);
    }
    const std::vector<nPrim::TagEntry> tags = drawTags();
    ASSERT_EQ(tags.size(), 3u);
    struct Want {
        f32 x, y;
        u32 color;
        u16 size, angle;
        s8 left, right, top, bottom, shading;
        u32 textureId;
    };
    // Without an animation the frame is the 64 x 64 default; corners from the pivot in 4-texel units.
    const Want want[3] = {
        {48, 32, 0xFF2040C0u, 4 * 256, 1024, -8, 8, 8, -8, 72, 0},
        {32, 32, 0x80FFFFFFu, 256, 1024, 0, 16, 16, 0, 72, 0},
        {16, 32, 0xFF2040C0u, 4 * 256, 1024, -8, 8, 8, -8, -128, 0x21},
    };
    const cBillboardCornerTexels texels = billboardCornerTexels(0, 0, 64, 64, 0);
    for (u32 i = 0; i < 3; ++i) {
        const nPrim::TagEntry& e = tags[i];
        const Want& w = want[i];
        EXPECT_EQ(e.mVertexCount, 4u);
        EXPECT_EQ(e.mIndexCount, 6u);
        EXPECT_EQ(e.mStateWord & 0x1F, 13u) << i;
        EXPECT_EQ(e.mStateWord >> 16 & 0x3FF, mRecordIndex) << i;
        EXPECT_EQ(e.mStateWord >> 5 & 0x7FF, w.textureId) << i;
        EXPECT_EQ(e.mStateWord >> 54 & 1, 1u) << i << ": bit 22 of the high half";
        EXPECT_EQ(e.mStateWord >> 63, 0u) << i << ": no parameter block";
        EXPECT_EQ(e.mSortKey >> 12 & 0x7FFF, 0u) << i << ": automatic priority sorts as 0";
        for (u32 v = 0; v < 4; ++v) {
            const cLensFlareVertex& x = vertices(e)[v];
            EXPECT_FLOAT_EQ(x.mPosition[0], w.x) << i << " " << v;
            EXPECT_FLOAT_EQ(x.mPosition[1], w.y) << i << " " << v;
            EXPECT_EQ(x.mPosition[2], 0.0f);
            EXPECT_EQ(x.mColor, w.color) << i;
            EXPECT_EQ(x.mU, texels.mU[v]) << i << " " << v;
            EXPECT_EQ(x.mV, texels.mV[v]) << i << " " << v;
            EXPECT_EQ(x.mSize, w.size) << i;
            EXPECT_NEAR(x.mAngle, w.angle, 1) << i;
            EXPECT_EQ(x.mCornerX, (v & 1) != 0 ? w.right : w.left) << i << " " << v;
            EXPECT_EQ(x.mCornerY, (v & 2) != 0 ? w.bottom : w.top) << i << " " << v;
            EXPECT_EQ(x.mShading, w.shading) << i;
            EXPECT_EQ(x.mConstant, 16u);
        }
    }
}

TEST_F(LensFlareTest, FramesFlipsMarginFadeAndTheParameterBlock) {
    std::vector<uint8_t> grid = nEffectFixture::gridAnim2x2();
    rEffectAnim anim;
    ASSERT_TRUE(nParticleTest::loadBytes(anim, grid));
    LensFlareKind kind = threeElements();
    kind.textureWord = 1u << 12;  // flip u
    kind.fadeMargin = 32;
    kind.shader = {1.0f, 2.0f, 3.0f, 4.0f};
    kind.fade = nEffectFixture::billboardFadeBlock(1u << 1, {0, 0, 0, 0}, {0, 0}, 0).f32(44, 0.75f);
    kind.elements[0].frameSet = 0, kind.elements[0].frame = 3;  // the fourth cell
    kind.elements[1].frameSet = 0, kind.elements[1].frame = 9;  // past the set: frame 0
    kind.elements[2].frameSet = 40;                             // past the table: set 0, frame 0
    play(kind);
    if (HasFatalFailure()) return;
    entryState().mpResource[rEffectList::SLOT_ANIMATION] = &anim;
    // 8 pixels right of the viewport over a margin of 32: 3/4 of the alpha.
    cLensFlareRecord& p = particle();
    p.mPos[0] = p.mPos[1] = {2.5f, 0.0f, 0.0f, 0.0f};
    const std::vector<nPrim::TagEntry> tags = drawTags();
    ASSERT_EQ(tags.size(), 3u);
    const u16 rects[3][2] = {{32, 32}, {0, 0}, {0, 0}};
    const u32 alphas[3] = {0xFF * 192 >> 8, 0x80 * 192 >> 8, 0xFF * 192 >> 8};
    for (u32 i = 0; i < 3; ++i) {
        const cBillboardCornerTexels texels = billboardCornerTexels(rects[i][0], rects[i][1], 32, 32, kBillboardFlipU);
        for (u32 v = 0; v < 4; ++v) {
            EXPECT_EQ(vertices(tags[i])[v].mU, texels.mU[v]) << i << " " << v;
            EXPECT_EQ(vertices(tags[i])[v].mV, texels.mV[v]) << i << " " << v;
        }
        EXPECT_EQ(vertices(tags[i])[0].mColor >> 24, alphas[i]) << i;
        EXPECT_FLOAT_EQ(vertices(tags[i])[0].mPosition[0], 72.0f - 40.0f * 2 * kind.elements[i].position) << i;
        EXPECT_EQ(tags[i].mStateWord >> 63, 1u) << i << ": bit 31 with the parameter block";
        ASSERT_NE(tags[i].mpParams, nullptr);
        cLensFlareParams params;
        std::memcpy(&params, tags[i].mpParams[1], sizeof(params));
        EXPECT_FLOAT_EQ(params.mLight[0], 2.5f);
        EXPECT_FLOAT_EQ(params.mLight[1], 0.0f);
        EXPECT_FLOAT_EQ(params.mFadeValue, 0.75f);
        EXPECT_FLOAT_EQ(params.mShader[3], 4.0f);
    }

    // At the margin the light draws nothing.
    p.mPos[0] = p.mPos[1] = {4.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(drawTags().empty());
}

TEST_F(LensFlareTest, TheScrollBlockMovesTheElementsTexelsEveryUpdate) {
    LensFlareKind kind = threeElements();
    // A quarter of the frame across and an eighth down per update, kept (decay 1).
    kind.uvScroll = nEffectFixture::Block(64).f32(16, 0.25f).f32(24, 0.125f).f32(32, 1.0f);
    play(kind);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mNodeStride, 224u + 32u + 32u) << "the scroll area after the colour arrays";
    mpGenerator->mSubFrame = 1.0f;
    const auto firstCorner = [this] {
        const std::vector<nPrim::TagEntry> tags = drawTags();
        return tags.empty() ? cLensFlareVertex{} : vertices(tags[0])[0];
    };
    const cLensFlareVertex before = firstCorner();
    for (u32 steps = 1; steps <= 5; ++steps) {
        mpEffect->update();
        mpGenerator->mSubFrame = 1.0f;
        const cLensFlareVertex now = firstCorner();
        // The 64 x 64 default frame, wrapped at whole turns of the scroll.
        EXPECT_EQ(u16(now.mU - before.mU) % 64, (16u * steps) % 64) << steps;
        EXPECT_EQ(u16(now.mV - before.mV) % 64, (8u * steps) % 64) << steps;
    }

    // A block named past the list's body refuses the entry.
    kind.uvScroll.reset();
    nEffectFixture::Block past = nEffectFixture::lensFlareKindBlock(kind);
    past.u16(FLARE_KIND_ELEMENTS + 3 * FLARE_ELEMENT_BYTES, 0xFFF0);
    loadEntry(nParticleTest::stillEntry(7, past));
    if (HasFatalFailure()) return;
    startUnit(false, "a scroll block past the list's body");
}

// Pictures: one light with three untextured elements drawn on the headless
// device with the shader package the build writes, compared with the
// squares computed from the light's screen position, each element's place
// along the line through the screen centre, its size, pivot, turn and
// colour, blended by alpha over the background; world (x, y, 0) on pixel
// (32 + 16 x, 32 - 16 y).
namespace {

// An element's square on the screen, [x0, x1) x [y0, y1) in pixels.
struct FlareSquare {
    f32 x0, x1, y0, y1;
    u32 colour;
};

// The picture tests' entries: the reference screen is the picture's
// (viewport factor 1).
class LensFlarePictureTest : public LensFlareTest {
protected:
    void playPicture(const LensFlareKind& kind) {
        play(kind);
        if (HasFatalFailure()) return;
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
    kind.offset = {0.0f, 0.0f, 0.0f, 0.0f, kPi / 6, 0.0f};
    LensFlareElement a;
    a.color = 0xFF2040E0u, a.pivot = {32, 32}, a.scale = 0.125f, a.position = 0.0f;
    LensFlareElement b;
    b.color = 0x80FFFFFFu, b.pivot = {0, 64}, b.scale = 0.1875f, b.position = 0.5f;
    b.rotationPerDistance = kPi / (2 * std::sqrt(5.0f));  // the camera at (0, 0, 2)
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
    playPicture(kind);
    if (HasFatalFailure()) return;
    const cLensFlareRecord& p = *static_cast<const cLensFlareRecord*>(mpGenerator->getLiveHead());
    // The light from its data: the axis turned by the offset angle.
    const KxVector3 light = p.mPos[0];
    ASSERT_NEAR(light.x, std::cos(kPi / 6), 1e-5f);
    ASSERT_NEAR(light.y, std::sin(kPi / 6), 1e-5f);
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
    faded.elements[1].rotation = kPi / 2, faded.elements[1].rotationPerDistance = 0.0f;
    playPicture(faded);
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
