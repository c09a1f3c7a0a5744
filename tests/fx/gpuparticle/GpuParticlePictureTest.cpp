// GPU particle contexts drawn on the headless device with the shader
// package the build writes: billboard records become camera-facing squares
// of their size, points single pixels and line records one-pixel lines,
// each in its record's colour blended by alpha over the background. The
// pictures are computed from the same records on the orthographic camera
// of the picture fixture (world (x, y) on pixel (32 + 16 x, 32 - 16 y)).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/gpuparticle/sGpuParticleInfinite.h"
#include "fx/environment/rSky.h"
#include "fx/environment/uColorFog.h"
#include "fx/environment/uSky.h"
#include "fx/environment/uSkyFog.h"
#include "fx/particle/cParticleGeneratorMassBillboard.h"
#include "fx/particle/cParticleGeneratorPoint.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/support/GpuGeneratorSet.h"
#include "fx/support/GpuParticleDevice.h"
#include "fx/support/ParticlePictureSupport.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/support/PrimitivePictureTest.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kAlphaBlend = 1u << 5;  // blend index 1 in the draw word

struct SpriteRecord {
    f32 mPosition[3];
    u32 mColour;
    u16 mSize;  // x 256
    u16 mFrame;
    u16 mFactor;
    u16 mZero;
    u32 mStamp;
    u32 mReserved;
};
static_assert(sizeof(SpriteRecord) == 32);

// World coordinates of the centre of pixel (x, y).
f32 worldX(f32 pixelX) { return (pixelX - 32.0f) / 16.0f; }
f32 worldY(f32 pixelY) { return (32.0f - pixelY) / 16.0f; }

SpriteRecord spriteAt(f32 x, f32 y, f32 size, u32 colour) {
    SpriteRecord r{};
    r.mPosition[0] = x, r.mPosition[1] = y;
    r.mColour = colour;
    r.mSize = u16(size * 256.0f);
    return r;
}

// A colour word (red in the low byte) from channels of 0 to 1.
u32 packColour(const f32 (&c)[4]) {
    u32 word = 0;
    for (u32 i = 0; i < 4; ++i) word |= u32(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f)) << (8 * i);
    return word;
}
void unpackColour(u32 word, f32 (&c)[4]) {
    for (u32 i = 0; i < 4; ++i) c[i] = f32(word >> (8 * i) & 0xFFu) / 255.0f;
}

// The background with `colour` blended by its alpha over the pixels that
// `covers` (pixel centre x, y) takes in.
template <class Covers>
void blendInto(std::vector<u8>& picture, u32 colour, Covers&& covers) {
    const f32 a = f32(colour >> 24) / 255.0f;
    for (u32 y = 0; y < nParticleTest::kPictureSize; ++y) {
        for (u32 x = 0; x < nParticleTest::kPictureSize; ++x) {
            if (!covers(f32(x) + 0.5f, f32(y) + 0.5f)) continue;
            u8* p = &picture[(size_t(y) * nParticleTest::kPictureSize + x) * 4];
            for (u32 c = 0; c < 3; ++c) p[c] = u8(std::lround(f32(colour >> (8 * c) & 0xFFu) * a + f32(p[c]) * (1.0f - a)));
        }
    }
}

// The picture of sprites: squares of side size world units about their centres.
std::vector<u8> spritePicture(const std::vector<SpriteRecord>& records) {
    std::vector<u8> picture = nParticleTest::rectPicture(0, 0, 0, 0);
    for (const SpriteRecord& r : records) {
        const f32 cx = 32.0f + 16.0f * r.mPosition[0], cy = 32.0f - 16.0f * r.mPosition[1];
        const f32 half = 8.0f * f32(r.mSize) / 256.0f;
        blendInto(picture, r.mColour, [&](f32 px, f32 py) { return std::fabs(px - cx) < half && std::fabs(py - cy) < half; });
    }
    return picture;
}

// A sprite of the picture computed pixel by pixel: a square of half side
// `half` pixels about (cx, cy), turned by `angle` (counter-clockwise on the
// screen), its corners at the texture coordinates of `cell` (u0, v0, u1,
// v1) of a 4 x 4 texture of four quadrant colours (`quadrants`, null:
// untextured), times `colour`, blended by alpha. The linear filter blends
// texels within half a texel of a quadrant's side and the rasteriser
// decides the pixels on the edge: those go into `unsure`, left out of the
// comparison. With `mpTexels` (a 4 x 4 texture of any texels, rows top
// down) the texel is computed as a point or a linear sampler with clamped
// edges gives it.
struct TexturedSprite {
    f32 mCx, mCy, mHalf, mAngle;
    f32 mCell[4];
    f32 mColour[4];
    const u32* mpQuadrants;
    const u32* mpTexels = nullptr;
    bool mPoint = false;
};
void sampleTexels(const u32* texels, bool point, f32 u, f32 v, f32 (&out)[4]) {
    const auto at = [&](s32 x, s32 y, f32 (&c)[4]) { unpackColour(texels[std::clamp(y, 0, 3) * 4 + std::clamp(x, 0, 3)], c); };
    if (point) {
        at(s32(std::floor(u * 4.0f)), s32(std::floor(v * 4.0f)), out);
        return;
    }
    const f32 tx = u * 4.0f - 0.5f, ty = v * 4.0f - 0.5f;
    const s32 x0 = s32(std::floor(tx)), y0 = s32(std::floor(ty));
    const f32 fx = tx - f32(x0), fy = ty - f32(y0);
    f32 c00[4], c10[4], c01[4], c11[4];
    at(x0, y0, c00), at(x0 + 1, y0, c10), at(x0, y0 + 1, c01), at(x0 + 1, y0 + 1, c11);
    for (u32 k = 0; k < 4; ++k) {
        out[k] = (c00[k] * (1.0f - fx) + c10[k] * fx) * (1.0f - fy) + (c01[k] * (1.0f - fx) + c11[k] * fx) * fy;
    }
}
void paintSprite(std::vector<u8>& picture, std::vector<bool>& unsure, const TexturedSprite& s) {
    const f32 c = std::cos(s.mAngle), sn = std::sin(s.mAngle);
    for (u32 y = 0; y < nParticleTest::kPictureSize; ++y) {
        for (u32 x = 0; x < nParticleTest::kPictureSize; ++x) {
            // The screen offset in half sides (y up), turned back.
            const f32 dx = (f32(x) + 0.5f - s.mCx) / s.mHalf, dy = (s.mCy - f32(y) - 0.5f) / s.mHalf;
            const f32 ox = dx * c + dy * sn, oy = -dx * sn + dy * c;
            if (std::fabs(ox) > 1.0f || std::fabs(oy) > 1.0f) continue;
            const size_t at = size_t(y) * nParticleTest::kPictureSize + x;
            const f32 edge = 1.0f - 0.75f / s.mHalf;
            bool doubtful = std::fabs(ox) > edge || std::fabs(oy) > edge;
            f32 texel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (s.mpTexels != nullptr) {
                const f32 u = s.mCell[0] + (s.mCell[2] - s.mCell[0]) * (ox + 1.0f) * 0.5f;
                const f32 v = s.mCell[1] + (s.mCell[3] - s.mCell[1]) * (1.0f - oy) * 0.5f;
                sampleTexels(s.mpTexels, s.mPoint, u, v, texel);
            } else if (s.mpQuadrants != nullptr) {
                const f32 u = s.mCell[0] + (s.mCell[2] - s.mCell[0]) * (ox + 1.0f) * 0.5f;
                const f32 v = s.mCell[1] + (s.mCell[3] - s.mCell[1]) * (1.0f - oy) * 0.5f;
                const f32 tu = u * 4.0f, tv = v * 4.0f;
                for (const f32 t : {tu, tv}) doubtful = doubtful || std::fabs(t - 2.0f * std::round(t / 2.0f)) < 0.6f;
                const u32 q = (tv >= 2.0f ? 2u : 0u) + (tu >= 2.0f ? 1u : 0u);
                unpackColour(s.mpQuadrants[q & 3u], texel);
            }
            unsure[at] = unsure[at] || doubtful;
            f32 out[4];
            for (u32 k = 0; k < 4; ++k) out[k] = s.mColour[k] * texel[k];
            u8* p = &picture[at * 4];
            for (u32 k = 0; k < 3; ++k) p[k] = u8(std::lround(255.0f * out[k] * out[3] + f32(p[k]) * (1.0f - out[3])));
        }
    }
}
// The picture compared where the expectation is sure.
void expectSureNear(std::vector<u8> picture, const std::vector<u8>& expected, const std::vector<bool>& unsure,
                    const std::string& what) {
    for (size_t i = 0; i < unsure.size(); ++i) {
        if (unsure[i]) std::memcpy(&picture[i * 4], &expected[i * 4], 4);
    }
    nParticleTest::expectPictureNear(picture, expected, what);
}

// Point records blended into `picture`: the pixel whose centre each stands on.
void blendPoints(std::vector<u8>& picture, const std::vector<SpriteRecord>& dots) {
    for (const SpriteRecord& d : dots) {
        const f32 x = 32.0f + 16.0f * d.mPosition[0], y = 32.0f - 16.0f * d.mPosition[1];
        blendInto(picture, d.mColour, [&](f32 px, f32 py) { return std::fabs(px - x) < 0.25f && std::fabs(py - y) < 0.25f; });
    }
}

class GpuParticlePictureTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mOrthographic = true;
        // Room for the thousand billboards: 128 vertex bytes each.
        mpGpu = GpuParticleDevice::make(3u << 20, 1u << 20);
        ASSERT_NE(mpGpu, nullptr);
    }
    void TearDown() override {
        // The generators give their contexts back to the system first.
        mMassBillboards.reset();
        mPoints.reset();
        if (mpGpu != nullptr) kxDelete(mpGpu);
        mpGpu = nullptr;
        PrimitivePictureFixture::TearDown();
    }
    // A frame of the particle system inside the picture frame: `fill`
    // begins, pushes and draws; the device calls of the frame's execution
    // are kept in mCalls.
    template <class Fill>
    std::vector<u8> particleFrame(Fill&& fill) {
        device().callLog().setTracing(true);
        device().callLog().clear();
        std::vector<u8> picture = drawFrameWith([&] {
            mpGpu->beginFrame();
            fill();
            mpGpu->endFrame();
        });
        mCalls = device().callLog().entries();
        device().callLog().setTracing(false);
        return picture;
    }
    u32 drawCalls() const {
        u32 n = 0;
        for (const std::string& call : mCalls) {
            n += call.rfind("Draw ", 0) == 0 || call.rfind("DrawIndexed ", 0) == 0 ? 1u : 0u;
        }
        return n;
    }
    template <class Context>
    void pushAll(Context& context, const void* records, u32 count, u32 bytes) {
        ASSERT_EQ(context.begin(mDraw), 0u);
        for (u32 i = 0; i < count; ++i) ASSERT_EQ(context.push(mDraw, static_cast<const u8*>(records) + i * bytes), 0u);
    }

    // A fog unit the scene lends to the frame's draws (pass 1, viewport 0).
    static void showFog(uFog& fog) {
        fog.setDraw(true);
        fog.setShown(true);
        fog.setDrawView(1);
        fog.setDrawMode(1);
    }
    // A frame of rows of two sprites of `colour` under the scene's fog, each
    // row a draw of its own context with its flag words, the second sprite a
    // unit further from the camera than the first; `fogged` (row, column,
    // record, channels) turns the channels into the colour the sprite is
    // expected to take, and the picture is compared with theirs.
    template <class Fogged>
    void expectFoggedRows(const std::vector<std::array<u32, 2>>& flags, u32 colour, Fogged&& fogged,
                          const std::string& name) {
        std::vector<sGpuParticle::cBillboardContext*> contexts;
        for (size_t i = 0; i < flags.size(); ++i) {
            contexts.push_back(mpGpu->createContext(2));
            ASSERT_NE(contexts.back(), nullptr);
        }
        std::vector<SpriteRecord> expected;
        const std::vector<u8> picture = particleFrame([&] {
            mDraw.setPassMask(1);
            for (u32 i = 0; i < u32(flags.size()); ++i) {
                SpriteRecord row[2];
                for (u32 j = 0; j < 2; ++j) {
                    row[j] = spriteAt(worldX(16.0f + 32.0f * f32(j)), worldY(8.0f + 16.0f * f32(i)), 0.5f, colour);
                    row[j].mPosition[2] = -f32(j);
                    f32 c[4];
                    unpackColour(colour, c);
                    fogged(i, j, row[j], c);
                    expected.push_back(spriteAt(row[j].mPosition[0], row[j].mPosition[1], 0.5f, packColour(c)));
                }
                pushAll(*contexts[i], row, 2, sizeof(SpriteRecord));
                EXPECT_EQ(contexts[i]->draw(mDraw, 0, 2, flags[i].data(), 100), 0u) << i;
            }
        });
        EXPECT_EQ(drawCalls(), u32(flags.size()));
        nParticleTest::keepPicture(picture, name + ".png");
        nParticleTest::expectPictureNear(picture, spritePicture(expected), name);
    }

    // The records the drawing thread's slot of `context` drew this frame
    // (its one draw), still in its staging block.
    std::vector<SpriteRecord> staged(const sGpuParticle::cContext& context) const {
        const sGpuParticle::cThreadSlot& slot = context.getSlot(mDraw.mThreadIndex);
        std::vector<SpriteRecord> records(slot.mDrawn);
        if (!records.empty()) std::memcpy(records.data(), slot.mpStagingVertices, records.size() * sizeof(SpriteRecord));
        return records;
    }

    sGpuParticle* mpGpu = nullptr;
    std::vector<std::string> mCalls;
    std::optional<GpuGeneratorSet<cParticleGeneratorMassBillboard>> mMassBillboards;
    std::optional<GpuGeneratorSet<cParticleGeneratorPoint>> mPoints;
};

TEST_F(GpuParticlePictureTest, BillboardRecordsBecomeSquaresOfTheirSizeAndColour) {
    // A grid of sprites of growing size and changing colour, one half
    // transparent, one below the alpha clip.
    std::vector<SpriteRecord> records;
    for (u32 i = 0; i < 16; ++i) {
        const f32 x = worldX(8.0f + 16.0f * f32(i % 4)), y = worldY(8.0f + 16.0f * f32(i / 4));
        const u32 colour = 0xFF000000u | (i * 16u) | (255u - i * 16u) << 8 | (i % 3u) * 100u << 16;
        records.push_back(spriteAt(x, y, 0.25f * f32(1 + i % 3), colour));
    }
    records[5].mColour = 0x80FF00FFu;
    records[10].mColour = 0x30FFFFFFu;
    mpGpu->mAlphaClip = 0.25f;  // reference 63
    sGpuParticle::cBillboardContext* context = mpGpu->createContext(u32(records.size()));
    ASSERT_NE(context, nullptr);
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        pushAll(*context, records.data(), u32(records.size()), sizeof(SpriteRecord));
        EXPECT_EQ(context->draw(mDraw, 0, u32(records.size()), flags, 100), 0u);
    });
    EXPECT_EQ(drawCalls(), 1u) << "one draw for the context and view";
    nParticleTest::keepPicture(picture, "gpu_particle_sprites.png");
    std::vector<SpriteRecord> kept = records;
    kept.erase(kept.begin() + 10);
    nParticleTest::expectPictureNear(picture, spritePicture(kept), "sprites");
}

// Textured billboards show their pattern frame's cell of the grid that
// setTexture gives (origin and cell size in texels, columns, pattern
// count; the frame taken modulo the count), or without a grid the whole
// texture, here of a 4 x 4 texture of four quadrant colours.
TEST_F(GpuParticlePictureTest, TexturedSpritesShowTheirPatternFramesCell) {
    static constexpr u32 kQuadrants[4] = {0xFF2040E0u, 0xFF30D040u, 0xFFE03020u, 0xFFF0F0F0u};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, kQuadrants));
    struct Grid {
        s32 mOrigin[2];
        u32 mCell, mColumns, mCount;
        u16 mFrames[4];
    };
    // The quadrants in a 2 x 2 grid (frame 5 is frame 1); the right column
    // as a grid of one column from texel 2; no grid.
    const Grid grids[3] = {{{0, 0}, 2, 2, 4, {0, 1, 2, 5}}, {{2, 0}, 2, 1, 2, {0, 1, 2, 3}}, {{0, 0}, 0, 0, 0, {0, 3, 0, 0}}};
    std::vector<sGpuParticle::cBillboardContext*> contexts;
    for (u32 i = 0; i < 3; ++i) {
        contexts.push_back(mpGpu->createContext(4));
        ASSERT_NE(contexts.back(), nullptr);
    }
    std::vector<u8> expected = nParticleTest::rectPicture(0, 0, 0, 0);
    std::vector<bool> unsure(expected.size() / 4, false);
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        for (u32 g = 0; g < 3; ++g) {
            const Grid& grid = grids[g];
            const u32 sprites = grid.mCell != 0 ? 4 : 2;
            ASSERT_EQ(contexts[g]->begin(mDraw), 0u);
            for (u32 i = 0; i < sprites; ++i) {
                const f32 x = 8.0f + 16.0f * f32(i), y = 10.0f + 21.0f * f32(g);
                SpriteRecord r = spriteAt(worldX(x), worldY(y), 1.0f, 0xFFFFFFFFu);
                r.mFrame = grid.mFrames[i];
                ASSERT_EQ(contexts[g]->push(mDraw, &r), 0u);
                f32 cell[4] = {0.0f, 0.0f, 1.0f, 1.0f};
                if (grid.mCell != 0) {
                    const u32 pattern = grid.mFrames[i] % grid.mCount;
                    cell[0] = (f32(grid.mOrigin[0]) + f32(grid.mCell * (pattern % grid.mColumns))) / 4.0f;
                    cell[1] = (f32(grid.mOrigin[1]) + f32(grid.mCell * (pattern / grid.mColumns))) / 4.0f;
                    cell[2] = cell[0] + f32(grid.mCell) / 4.0f, cell[3] = cell[1] + f32(grid.mCell) / 4.0f;
                }
                paintSprite(expected, unsure, {x, y, 8.0f, 0.0f, {cell[0], cell[1], cell[2], cell[3]}, {1, 1, 1, 1}, kQuadrants});
            }
            ASSERT_EQ(contexts[g]->setTexture(mDraw, &texture, grid.mOrigin, grid.mCell, grid.mColumns, grid.mCount), 0u);
            EXPECT_EQ(contexts[g]->draw(mDraw, 0, sprites, flags, 100), 0u) << g;
        }
    });
    EXPECT_EQ(drawCalls(), 3u);
    nParticleTest::keepPicture(picture, "gpu_particle_sprite_cells.png");
    expectSureNear(picture, expected, unsure, "sprite cells");
}

// Each blend index's fog law over a fog that starts 1.5 units from the
// camera and is whole 2 units later: a row of sprites at view depths 2 and
// 3 (fog amounts 0.25 and 0.75) per law.
TEST_F(GpuParticlePictureTest, SpritesTakeTheFogLawOfTheirBlendIndex) {
    enum Law { NONE, ALPHA, COLOUR, FADE };
    struct Case {
        u32 mBlend;  // all three blend by alpha
        u32 mSecond;
        Law mLaw;
    };
    const Case cases[] = {{1, 0, ALPHA}, {14, 0, COLOUR}, {4, 0, FADE}, {1, sGpuParticle::cContext::SECOND_FOG_OFF, NONE}};
    uColorFog* fog = addUnit<uColorFog>();
    showFog(*fog);
    fog->mColor = {0.2f, 0.4f, 1.0f, 0.0f};
    fog->mStart = 1.5f;
    fog->mEnd = 3.5f;
    fog->update();
    mpScene->update();
    const f32 fogColour[3] = {0.2f, 0.4f, 1.0f}, amounts[2] = {0.25f, 0.75f};
    std::vector<std::array<u32, 2>> flags;
    for (const Case& c : cases) flags.push_back({c.mBlend << 5, c.mSecond});
    expectFoggedRows(flags, 0xFF2080E0u, [&](u32 row, u32 column, const SpriteRecord&, f32 (&c)[4]) {
        const f32 a = amounts[column];
        for (u32 k = 0; k < 3; ++k) {
            if (cases[row].mLaw == COLOUR) c[k] += (fogColour[k] - c[k]) * a;
            if (cases[row].mLaw == FADE) c[k] *= 1.0f - a;
        }
        if (cases[row].mLaw == ALPHA) c[3] *= 1.0f - a;
    }, "gpu_particle_fog");
}

// Under the sky's fog each law takes the sky's air along the ray from the
// camera to the sprite, computed from the blocks the sky wrote: its share
// T let through per channel and the light it brings. The colour law sees
// the sprite through the air, the fading law dims it, the alpha law fades
// it by the air's mean share. The air's scales make it take about half
// over 2.5 units (2.5 cm: the sky's air is in metres).
TEST_F(GpuParticlePictureTest, UnderTheSkysFogSpritesAreSeenThroughItsAir) {
    enum Law { ALPHA, COLOUR, FADE };
    struct Case {
        u32 mBlend;
        Law mLaw;
    };
    const Case cases[] = {{1, ALPHA}, {14, COLOUR}, {4, FADE}};
    struct SkyAir {
        rSky description;
        uSky* sky = kxNew<uSky>();
        uSkyFog* fog = kxNew<uSkyFog>();
        ~SkyAir() {
            kxDelete(fog);
            kxDelete(sky);
        }
    } air;
    uSky& sky = *air.sky;
    sky.setResource(&air.description);
    sky.mTime = 10 * 3600000;
    sky.move();
    const f32 scale = 0.7f / (0.025f * sky.getFogBlock()[9]) * sky.mFogRayleighScale;
    sky.mFogRayleighScale = sky.mFogMieScale = scale;
    sky.mFogSunColorScale = {0.5f, 0.5f, 0.5f, 0.0f};
    sky.move();
    air.fog->setBeFlag(cUnit::BE_ALIVE);
    showFog(*air.fog);
    air.fog->setSky(&sky);
    mpScene->update();
    const f32* f = sky.getFogBlock();
    const f32* sun = sky.getSkyBlock() + 28;
    std::vector<std::array<u32, 2>> flags;
    for (const Case& c : cases) flags.push_back({c.mBlend << 5, 0});
    f32 largestChange = 0.0f;
    expectFoggedRows(flags, 0xFF2080E0u, [&](u32 row, u32, const SpriteRecord& r, f32 (&rgba)[4]) {
        // The ray from the camera at (0, 0, 2).
        const f32 view[3] = {r.mPosition[0], r.mPosition[1], r.mPosition[2] - 2.0f};
        const f32 distance = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
        const f32 c = (view[0] * sun[0] + view[1] * sun[1] + view[2] * sun[2]) / distance;
        const f32 m = std::max(f[24] + f[25] * c, 1e-4f);
        f32 meanThrough = 0.0f;
        for (u32 k = 0; k < 3; ++k) {
            const f32 through = std::exp(-f[8 + k] * distance * 0.01f);
            const f32 light = f[k] * (f[16 + k] * (1.0f + c * c) + f[20 + k] / (m * std::sqrt(m))) * f[12 + k];
            const f32 before = rgba[k];
            if (cases[row].mLaw == COLOUR) rgba[k] = rgba[k] * through + light * (1.0f - through);
            if (cases[row].mLaw == FADE) rgba[k] *= through;
            largestChange = std::max(largestChange, std::fabs(rgba[k] - before));
            meanThrough += through / 3.0f;
            EXPECT_LT(rgba[k], 1.0f) << "below white";
        }
        if (cases[row].mLaw == ALPHA) rgba[3] *= meanThrough;
    }, "gpu_particle_sky_fog");
    EXPECT_GT(largestChange, 0.1f) << "the air shows";
}

// The colour filter of each sign of the mode moves a sprite's colour by
// k = mix(first factor, second factor, luminance) towards grey, white or
// black; a point context filters by its first factor alone; without the
// flag bit the slot's filter is not used.
TEST_F(GpuParticlePictureTest, TheColourFilterRecoloursByTheLuminanceOfThePixel) {
    enum Towards { UNCHANGED, GREY, WHITE, BLACK };
    struct Case {
        s32 mMode;
        bool mOn;
        bool mPoints;
        Towards mTowards;
    };
    const Case cases[] = {{0, true, false, GREY}, {3, true, false, WHITE}, {-2, true, false, BLACK},
                          {0, false, false, UNCHANGED}, {0, true, true, GREY}};
    const f32 weights[3] = {0.3f, 0.5f, 0.2f};
    const u32 colours[2] = {0xFF3070D0u, 0xFFC02010u};
    std::vector<SpriteRecord> sprites, dots;
    std::vector<sGpuParticle::cContext*> contexts;
    for (const Case& c : cases) {
        sGpuParticle::cContext* context = c.mPoints ? static_cast<sGpuParticle::cContext*>(mpGpu->createPointContext(2))
                                                    : mpGpu->createContext(2);
        ASSERT_NE(context, nullptr);
        sGpuParticle::cThreadSlot& slot = context->slot(mDraw.mThreadIndex);
        slot.mFilterMode = c.mMode;
        slot.mFilterFactor0 = 0.2f;
        slot.mFilterFactor1 = 0.8f;
        std::copy(std::begin(weights), std::end(weights), slot.mFilterWeights);
        contexts.push_back(context);
    }
    const std::vector<u8> picture = particleFrame([&] {
        for (u32 i = 0; i < std::size(cases); ++i) {
            SpriteRecord row[2];
            for (u32 j = 0; j < 2; ++j) {
                const f32 x = cases[i].mPoints ? 16.5f + 32.0f * f32(j) : 16.0f + 32.0f * f32(j);
                const f32 y = cases[i].mPoints ? 8.5f + 12.0f * f32(i) : 8.0f + 12.0f * f32(i);
                row[j] = spriteAt(worldX(x), worldY(y), cases[i].mPoints ? 0.0f : 0.5f, colours[j]);
                f32 c[4];
                unpackColour(colours[j], c);
                const f32 luminance = c[0] * weights[0] + c[1] * weights[1] + c[2] * weights[2];
                const f32 k = cases[i].mPoints ? 0.2f : std::clamp(0.2f + 0.6f * luminance, 0.0f, 1.0f);
                const f32 target = cases[i].mTowards == GREY ? luminance : cases[i].mTowards == WHITE ? 1.0f : 0.0f;
                for (u32 n = 0; n < 3 && cases[i].mTowards != UNCHANGED; ++n) c[n] += (target - c[n]) * k;
                (cases[i].mPoints ? dots : sprites).push_back(spriteAt(row[j].mPosition[0], row[j].mPosition[1], 0.5f, packColour(c)));
            }
            ASSERT_EQ(contexts[i]->begin(mDraw), 0u);
            for (const SpriteRecord& r : row) ASSERT_EQ(contexts[i]->push(mDraw, &r), 0u);
            const u32 flags[2] = {kAlphaBlend, cases[i].mOn ? sGpuParticle::cContext::SECOND_COLOUR_FILTER : 0u};
            EXPECT_EQ(contexts[i]->draw(mDraw, 0, 2, flags, 100), 0u) << i;
        }
    });
    EXPECT_EQ(drawCalls(), u32(std::size(cases)));
    nParticleTest::keepPicture(picture, "gpu_particle_filter.png");
    std::vector<u8> expected = spritePicture(sprites);
    blendPoints(expected, dots);
    nParticleTest::expectPictureNear(picture, expected, "filtered sprites and points");
}

TEST_F(GpuParticlePictureTest, PointsAndLinesAreDrawnAtTheirPixelsInOneDrawEach) {
    // Points on pixel centres; a line along row 40 from column 10 to 50.
    std::vector<SpriteRecord> points;
    const u32 placed[4][2] = {{5, 5}, {60, 7}, {33, 20}, {12, 58}};
    for (u32 i = 0; i < 4; ++i) {
        points.push_back(spriteAt(worldX(f32(placed[i][0]) + 0.5f), worldY(f32(placed[i][1]) + 0.5f), 0.0f,
                                  0xFF0000FFu << (i % 3 * 8) | 0xFF000000u));
    }
    SpriteRecord line[2] = {spriteAt(worldX(10.5f), worldY(40.5f), 0.0f, 0xFF00FFFFu),
                            spriteAt(worldX(50.5f), worldY(40.5f), 0.0f, 0xFF00FFFFu)};
    sGpuParticle::cPointContext* pointContext = mpGpu->createPointContext(4);
    sGpuParticle::cLineContext* lineContext = mpGpu->createLineContext(1);
    ASSERT_NE(pointContext, nullptr);
    ASSERT_NE(lineContext, nullptr);
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        pushAll(*pointContext, points.data(), 4, sizeof(SpriteRecord));
        EXPECT_EQ(pointContext->draw(mDraw, 0, 4, flags, 100), 0u);
        ASSERT_EQ(lineContext->begin(mDraw), 0u);
        u8* record = lineContext->nextParticle(mDraw);
        ASSERT_NE(record, nullptr);
        std::memcpy(record, line, sizeof(line));
        EXPECT_EQ(lineContext->draw(mDraw, 0, 1, flags, 100), 0u);
    });
    EXPECT_EQ(drawCalls(), 2u) << "one draw for each context";
    nParticleTest::keepPicture(picture, "gpu_particle_points_lines.png");
    std::vector<u8> expected = nParticleTest::rectPicture(0, 0, 0, 0);
    for (u32 i = 0; i < 4; ++i) {
        blendInto(expected, points[i].mColour, [&](f32 px, f32 py) {
            return px == f32(placed[i][0]) + 0.5f && py == f32(placed[i][1]) + 0.5f;
        });
    }
    // The line's end pixels depend on the rasteriser's end rule: left out.
    blendInto(expected, line[0].mColour, [](f32 px, f32 py) { return py == 40.5f && px > 11.0f && px < 50.0f; });
    std::vector<u8> compared = picture;
    for (const u32 x : {10u, 11u, 49u, 50u}) std::memcpy(&compared[(40u * 64u + x) * 4], &expected[(40u * 64u + x) * 4], 4);
    nParticleTest::expectPictureNear(compared, expected, "points and line");
}

// A mass-billboard generator of 1,000 particles and a point generator of
// 50, placed on pixel centres in rows of their own: one-pixel sprites, a
// row of three-pixel ones drawn over their neighbours every fifth row, some
// half transparent and some transparent; the picture is computed from the
// records the generators pushed, and each generator's context draws once.
TEST_F(GpuParticlePictureTest, GeneratorsDrawTheirParticlesInOneDrawAContext) {
    constexpr u32 kMass = 1000, kColumns = 40, kPoints = 50;
    mMassBillboards.emplace();
    mPoints.emplace();
    ASSERT_TRUE(mMassBillboards->open(8, 1, kMass));
    ASSERT_TRUE(mPoints->open(22, 1, kPoints));
    for (u32 i = 0; i < kMass; ++i) {
        const u32 column = i % kColumns, row = i / kColumns;
        const f32 at[3] = {worldX(12.5f + f32(column)), worldY(2.5f + f32(row)), 0.0f};
        const u32 alpha = i % 11 == 0 ? 0u : i % 7 == 0 ? 128u : 255u;
        const u32 colour = alpha << 24 | (i * 37u % 256u) << 16 | (row * 10u) << 8 | column * 6u;
        auto* p = mMassBillboards->place<cMassBillboardRecord>(0, at, colour);
        ASSERT_NE(p, nullptr);
        p->mSize[0] = p->mSize[1] = (row % 5 == 0 ? 3.0f : 1.0f) / 16.0f;
    }
    for (u32 i = 0; i < kPoints; ++i) {
        const f32 at[3] = {worldX(7.5f + f32(i)), worldY(40.5f + f32(i % 3) * 8.0f), 0.0f};
        ASSERT_NE(mPoints->place<cPointRecord>(0, at, 0xFF000000u | (i * 5u) << 8 | (255u - i * 5u)), nullptr);
    }
    cParticleGeneratorMassBillboard& mass = mMassBillboards->generator(0);
    cParticleGeneratorPoint& points = mPoints->generator(0);
    std::vector<SpriteRecord> sprites, dots;
    const std::vector<u8> picture = particleFrame([&] {
        mass.drawPlain(mDraw, 256);
        sprites = staged(*mass.mpGpuContext);
        points.drawPlain(mDraw, 256);
        dots = staged(*points.mpGpuContext);
    });
    EXPECT_EQ(drawCalls(), 2u) << "one draw for each generator's context";
    EXPECT_EQ(sprites.size(), kMass - (kMass + 10) / 11) << "the transparent particles are not pushed";
    ASSERT_EQ(dots.size(), kPoints);
    nParticleTest::keepPicture(picture, "gpu_particle_generators.png");
    std::vector<u8> expected = spritePicture(sprites);
    blendPoints(expected, dots);
    nParticleTest::expectPictureNear(picture, expected, "generators");
}

// Two ribbons of one polyline draw, each of two points along x and half
// width 1: rectangles one world unit either side of their line, with no
// strip between the first's end and the second's start.
TEST_F(GpuParticlePictureTest, RibbonStripsAreWidenedAcrossTheViewAndCutBetweenRibbons) {
    sGpuParticle::cPolylineContext* context = mpGpu->createPolylineContext(8);
    ASSERT_NE(context, nullptr);
    const auto point = [](f32 x, f32 y, u32 colour) {
        cGpuRibbonPoint p{};
        p.mPosition[0] = x, p.mPosition[1] = y;
        p.mColor = colour;
        p.mWidth = 1.0f;
        return p;
    };
    const cGpuRibbonPoint first[2] = {point(-1.5f, 1.0f, 0xFF2080FFu), point(-0.25f, 1.0f, 0xFF2080FFu)};
    const cGpuRibbonPoint second[2] = {point(0.25f, -1.0f, 0xFFFF8020u), point(1.5f, -1.0f, 0xFFFF8020u)};
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        ASSERT_EQ(context->begin(mDraw), 0u);
        ASSERT_EQ(appendGpuRibbon(*context, mDraw, first, 2, 0), u32(RIBBON_APPENDED));
        ASSERT_EQ(appendGpuRibbon(*context, mDraw, second, 2, 0), u32(RIBBON_APPENDED));
        EXPECT_EQ(context->draw(mDraw, 0, 2, flags, 100), 0u);
    });
    EXPECT_EQ(drawCalls(), 1u);
    nParticleTest::keepPicture(picture, "gpu_particle_ribbons.png");
    std::vector<u8> expected = nParticleTest::rectPicture(0, 0, 0, 0);
    blendInto(expected, first[0].mColor, [](f32 x, f32 y) { return x > 8.0f && x < 28.0f && y < 32.0f; });
    blendInto(expected, second[0].mColor, [](f32 x, f32 y) { return x > 36.0f && x < 56.0f && y > 32.0f; });
    nParticleTest::expectPictureNear(picture, expected, "ribbons");
}

// Infinite particles on the box about the centre curve, moved by the
// node's matrix: with a life of 0 each takes the curves' first keys, its
// colour the record's times the first colour key; its side twice the
// halved size in 1/16 world units.
TEST_F(GpuParticlePictureTest, InfiniteParticlesAreSpritesOfTheBoxAboutTheirCentre) {
    sGpuParticle::cInfiniteContext* context = mpGpu->createInfiniteContext(8);
    ASSERT_NE(context, nullptr);
    context->mWorld[12] = 0.5f;
    for (u32 k = 0; k < 4; ++k) {
        const f32 centre[4] = {0.0f, 0.25f, 0.0f, 0.0f}, extent[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        const f32 colour[4] = {k == 0 ? 1.0f : 0.0f, 0.5f, 1.0f, 1.0f};
        std::memcpy(context->mPositions[k], centre, sizeof(centre));
        std::memcpy(context->mExtents[k], extent, sizeof(extent));
        std::memcpy(context->mColors[k], colour, sizeof(colour));
    }
    // Box corners (x, y) of world (0.5 + x, 0.25 + y): pixels (40 + 16 x, 28 - 16 y).
    const f32 placed[3][2] = {{-1.0f, -1.0f}, {-0.5f, 0.5f}, {0.0f, -1.0f}};
    std::vector<SpriteRecord> expectedSprites;
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        for (const auto& p : placed) {
            sGpuParticle::cInfiniteContext::cSource source{};
            source.mX = p[0], source.mY = p[1];
            source.mColor = 0xFF40C0FFu;
            source.mSize = 8;
            ASSERT_EQ(context->addParticle(source), 0u);
            expectedSprites.push_back(spriteAt(0.5f + p[0], 0.25f + p[1], 0.5f, 0xFF4060FFu));
        }
        EXPECT_EQ(context->draw(mDraw, 0, 3, flags, 100), 0u);
    });
    EXPECT_EQ(drawCalls(), 1u);
    nParticleTest::keepPicture(picture, "gpu_particle_infinite.png");
    nParticleTest::expectPictureNear(picture, spritePicture(expectedSprites), "infinite particles");
}

// An infinite context of `capacity` particles that show `texture` through
// a grid of `columns` x `columns` cells over the whole of it, the particles
// spread along x over the box (x -1 to 1 is -2 to 2 units).
sGpuParticle::cInfiniteContext* texturedInfinite(sGpuParticle& gpu, rTexture& texture, u32 capacity, u32 columns) {
    sGpuParticle::cInfiniteContext* context = gpu.createInfiniteContext(capacity);
    if (context == nullptr) return nullptr;
    for (u32 k = 0; k < 4; ++k) {
        const f32 one[4] = {1.0f, 1.0f, 1.0f, 1.0f}, extent[4] = {2.0f, 0.0f, 0.0f, 0.0f}, zero[4] = {};
        std::memcpy(context->mPositions[k], zero, sizeof(zero));
        std::memcpy(context->mExtents[k], extent, sizeof(extent));
        std::memcpy(context->mColors[k], one, sizeof(one));
    }
    context->mpTexture = &texture;
    context->mTexWords[0] = context->mTexWords[1] = columns;
    context->mTexWords[2] = columns * columns;
    return context;
}

// The angle an angle byte holds (the packing's 127.5 / 2 pi steps a
// radian, byte 127 no turn).
f32 packedAngle(f32 radians) { return (std::trunc(radians * 20.292255f + 127.5f) - 127.0f) / 20.292255f; }

// Infinite particles turned by their angle byte (a quarter turn,
// counter-clockwise) and textured: one shows the whole quadrant texture
// turned, four the cells of its 2 x 2 pattern grid by their pattern byte.
TEST_F(GpuParticlePictureTest, InfiniteSpritesAreTurnedAndShowTheirPatternsCell) {
    static constexpr u32 kQuadrants[4] = {0xFF2040E0u, 0xFF30D040u, 0xFFE03020u, 0xFFF0F0F0u};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, kQuadrants));
    sGpuParticle::cInfiniteContext* whole = texturedInfinite(*mpGpu, texture, 1, 1);
    sGpuParticle::cInfiniteContext* cells = texturedInfinite(*mpGpu, texture, 4, 2);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(cells, nullptr);
    whole->mWorld[12] = worldX(16.0f), whole->mWorld[13] = worldY(16.0f);
    cells->mSelector2877 = 1;  // each particle's own pattern, as the nodes draw
    cells->mWorld[13] = worldY(48.0f);
    const f32 quarter = 1.5707964f;
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        sGpuParticle::cInfiniteContext::cSource source{};
        source.mColor = 0xFFFFFFFFu;
        source.mSize = 32;  // a side of 2 x 16 / 16 = 2 units
        source.mAngle = quarter;
        ASSERT_EQ(whole->addParticle(source), 0u);
        source.mSize = 16;
        source.mAngle = 0.0f;
        for (u32 p = 0; p < 4; ++p) {
            source.mX = -0.75f + 0.5f * f32(p);
            source.mPattern = u8(p);
            ASSERT_EQ(cells->addParticle(source), 0u);
        }
        EXPECT_EQ(whole->draw(mDraw, 0, 1, flags, 100), 0u);
        EXPECT_EQ(cells->draw(mDraw, 0, 4, flags, 100), 0u);
    });
    EXPECT_EQ(drawCalls(), 2u);
    nParticleTest::keepPicture(picture, "gpu_particle_infinite_cells.png");
    std::vector<u8> expected = nParticleTest::rectPicture(0, 0, 0, 0);
    std::vector<bool> unsure(expected.size() / 4, false);
    paintSprite(expected, unsure, {16.0f, 16.0f, 16.0f, packedAngle(quarter), {0, 0, 1, 1}, {1, 1, 1, 1}, kQuadrants});
    for (u32 p = 0; p < 4; ++p) {
        const f32 u = 0.5f * f32(p % 2), v = 0.5f * f32(p / 2);
        paintSprite(expected, unsure, {8.0f + 16.0f * f32(p), 48.0f, 8.0f, 0.0f, {u, v, u + 0.5f, v + 0.5f}, {1, 1, 1, 1}, kQuadrants});
    }
    expectSureNear(picture, expected, unsure, "turned and cell sprites");
    // The turned sprite's top left shows the texture's top right.
    EXPECT_NEAR(f32(picture[(size_t(8) * 64 + 8) * 4 + 1]), f32(kQuadrants[1] >> 8 & 0xFFu), 2.0f);
}

// The pattern modes of slot 2877 on a 2 x 2 grid of the quadrants, a row
// each: at its default the first cell, 1 each particle's own pattern
// (modulo the count), 2 that pattern advanced over the particle's life
// (life 8, started 0, 3, 5 and 7 frames in: a quarter of the count per
// two frames).
TEST_F(GpuParticlePictureTest, InfinitePatternModesPickTheGridCellBySlot2877) {
    static constexpr u32 kQuadrants[4] = {0xFF2040E0u, 0xFF30D040u, 0xFFE03020u, 0xFFF0F0F0u};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, kQuadrants));
    struct Case {
        u32 mSelector;
        u32 mCells[4];
    };
    const u8 patterns[4] = {1, 2, 3, 5};
    const u16 starts[4] = {0, 3, 5, 7};
    const Case cases[] = {{0, {0, 0, 0, 0}}, {1, {1, 2, 3, 1}}, {2, {1, 3, 1, 0}}};
    std::vector<sGpuParticle::cInfiniteContext*> contexts;
    std::vector<u8> expected = nParticleTest::rectPicture(0, 0, 0, 0);
    std::vector<bool> unsure(expected.size() / 4, false);
    for (u32 i = 0; i < std::size(cases); ++i) {
        sGpuParticle::cInfiniteContext* context = texturedInfinite(*mpGpu, texture, 4, 2);
        ASSERT_NE(context, nullptr);
        context->mSelector2877 = cases[i].mSelector;
        const f32 row = 12.0f + 20.0f * f32(i);
        context->mWorld[13] = worldY(row);
        contexts.push_back(context);
        for (u32 p = 0; p < 4; ++p) {
            const u32 cell = cases[i].mCells[p];
            const f32 u = 0.5f * f32(cell % 2), v = 0.5f * f32(cell / 2);
            paintSprite(expected, unsure, {8.0f + 16.0f * f32(p), row, 8.0f, 0.0f, {u, v, u + 0.5f, v + 0.5f}, {1, 1, 1, 1}, kQuadrants});
        }
    }
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        for (sGpuParticle::cInfiniteContext* context : contexts) {
            for (u32 p = 0; p < 4; ++p) {
                sGpuParticle::cInfiniteContext::cSource source{};
                source.mX = -0.75f + 0.5f * f32(p);
                source.mColor = 0xFFFFFFFFu;
                source.mSize = 16;
                source.mLife = 8;
                source.mStart = starts[p];
                source.mPattern = patterns[p];
                ASSERT_EQ(context->addParticle(source), 0u);
            }
            EXPECT_EQ(context->draw(mDraw, 0, 4, flags, 100), 0u);
        }
    });
    EXPECT_EQ(drawCalls(), u32(std::size(cases)));
    nParticleTest::keepPicture(picture, "gpu_particle_infinite_patterns.png");
    expectSureNear(picture, expected, unsure, "pattern modes");
}

// The sampler slot 845: a 4 x 4 texture of sixteen texels magnified eight
// times, sampled linearly (the texels blend across each pixel's place) or,
// with second-word bit 2, by point (each texel an 8 x 8 block).
TEST_F(GpuParticlePictureTest, InfiniteSpritesSampleLinearlyOrByPointBySecondWordBit2) {
    u32 texels[16];
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 4; ++x) texels[y * 4 + x] = 0xFF000000u | (220u - 30u * (x + y)) << 16 | (30u + 60u * y) << 8 | (30u + 60u * x);
    }
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, 4, 4, texels));
    struct Case {
        u32 mSecond;
        bool mPoint;
        f32 mCentre;
    };
    const Case cases[] = {{0, false, 16.0f}, {sGpuParticle::cContext::SECOND_SAMPLER_VARIANT, true, 48.0f}};
    std::vector<sGpuParticle::cInfiniteContext*> contexts;
    std::vector<u8> expected = nParticleTest::rectPicture(0, 0, 0, 0);
    std::vector<bool> unsure(expected.size() / 4, false);
    for (const Case& c : cases) {
        sGpuParticle::cInfiniteContext* context = texturedInfinite(*mpGpu, texture, 1, 1);
        ASSERT_NE(context, nullptr);
        context->mWorld[12] = worldX(c.mCentre), context->mWorld[13] = worldY(c.mCentre);
        contexts.push_back(context);
        TexturedSprite s{c.mCentre, c.mCentre, 16.0f, 0.0f, {0, 0, 1, 1}, {1, 1, 1, 1}, nullptr, texels, c.mPoint};
        paintSprite(expected, unsure, s);
    }
    const std::vector<u8> picture = particleFrame([&] {
        for (u32 i = 0; i < std::size(cases); ++i) {
            sGpuParticle::cInfiniteContext::cSource source{};
            source.mColor = 0xFFFFFFFFu;
            source.mSize = 32;  // a side of 2 units
            ASSERT_EQ(contexts[i]->addParticle(source), 0u);
            const u32 flags[2] = {kAlphaBlend, cases[i].mSecond};
            EXPECT_EQ(contexts[i]->draw(mDraw, 0, 1, flags, 100), 0u);
        }
    });
    EXPECT_EQ(drawCalls(), 2u);
    nParticleTest::keepPicture(picture, "gpu_particle_infinite_samplers.png");
    expectSureNear(picture, expected, unsure, "linear and point sampling");
    // Inside a texel's block the point sprite is flat where the linear one is not.
    const auto red = [&](u32 x, u32 y) { return picture[(size_t(y) * 64 + x) * 4]; };
    EXPECT_EQ(red(33, 40), red(38, 40));
    EXPECT_NE(red(1, 8), red(6, 8));
}

// The two curve forms of slot 2864 at a third of the life: the Bezier over
// the centre keys (0, 1, 0, 0 in x) passes x = 12 / 27 there, the cubic
// through the keys the second key, x = 1.
TEST_F(GpuParticlePictureTest, InfiniteCurvesAreBeziersOrPassThroughTheirKeysBySlot2864) {
    struct Case {
        u32 mSelector;
        f32 mX;
        f32 mRow;
    };
    const Case cases[] = {{1, 12.0f / 27.0f, 16.0f}, {0, 1.0f, 44.0f}};
    std::vector<u8> expected = nParticleTest::rectPicture(0, 0, 0, 0);
    std::vector<bool> unsure(expected.size() / 4, false);
    std::vector<sGpuParticle::cInfiniteContext*> contexts;
    for (const Case& c : cases) {
        sGpuParticle::cInfiniteContext* context = mpGpu->createInfiniteContext(1);
        ASSERT_NE(context, nullptr);
        for (u32 k = 0; k < 4; ++k) {
            const f32 centre[4] = {k == 1 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f}, one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            std::memcpy(context->mPositions[k], centre, sizeof(centre));
            std::memcpy(context->mColors[k], one, sizeof(one));
        }
        context->mSelector2864 = c.mSelector;
        context->mScalars[1] = 0.0f;  // the running time
        context->mWorld[12] = worldX(16.0f), context->mWorld[13] = worldY(c.mRow);
        contexts.push_back(context);
        const f32 colour[4] = {0.25f, 0.8f, 0.5f, 1.0f};
        TexturedSprite s{16.0f + 16.0f * c.mX, c.mRow, 4.0f, 0.0f, {0, 0, 1, 1}, {}, nullptr};
        std::copy(std::begin(colour), std::end(colour), s.mColour);
        paintSprite(expected, unsure, s);
    }
    const u32 flags[2] = {kAlphaBlend, 0};
    const std::vector<u8> picture = particleFrame([&] {
        for (sGpuParticle::cInfiniteContext* context : contexts) {
            sGpuParticle::cInfiniteContext::cSource source{};
            source.mColor = packColour({0.25f, 0.8f, 0.5f, 1.0f});
            source.mSize = 8;
            source.mLife = 3;
            source.mStart = 1;  // age (0 + 1) mod 3 over 3: a third
            ASSERT_EQ(context->addParticle(source), 0u);
            EXPECT_EQ(context->draw(mDraw, 0, 1, flags, 100), 0u);
        }
    });
    EXPECT_EQ(drawCalls(), 2u);
    nParticleTest::keepPicture(picture, "gpu_particle_infinite_curves.png");
    expectSureNear(picture, expected, unsure, "curve forms");
}

}  // namespace
