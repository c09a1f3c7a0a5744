// Generated lists of one polygon entry (a still particle, white, no fade)
// drawn on the headless device: the captured frames are compared with
// pictures computed from the quad's corners, world (x, y, 0) on pixel
// (32 + 16 x, 32 - 16 y). The same lists tell which class the factory
// makes, which builder each draw type reaches and what the batch receives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/cParticleGeneratorClothPolygon.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"
#include "platform/gpu/SwapChain.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/support/PrimitivePictureTest.h"

namespace {

constexpr u32 kPolygonNoFacing = 6u << 8;  // direction axis 6: no alignment

struct PolygonCase {
    u32 type = 2;
    u8 variant = 0;
    u32 mode = 4 | kPolygonNoFacing;
    f32 width = 0.5f, height = 0.25f;
    u32 subdivDistance = 0;
    u32 badOffsetAt = 0;  // a curve or sub-block offset field pointed past the list
    u16 capacity = 4;
};

class PolygonPictureTest : public ParticleEntryFixture<cParticleGenerator> {
protected:
    // One still particle of the case's kind, born by the first update; with
    // `bound` false the entry must be refused.
    void play(const PolygonCase& c, bool bound = true, cResource* texture = nullptr) {
        nEffectFixture::PolygonKind kind;
        kind.common.colorA = kind.common.colorB = 0xFFFFFFFFu;
        kind.mode = c.mode;
        kind.width = {c.width, 0.0f};
        kind.height = {c.height, 0.0f};
        kind.subdivDistance = c.subdivDistance;
        nEffectFixture::Entry entry;
        entry.type = u8(c.type);
        entry.aux = 0;
        entry.motion = u8(1 | c.variant);
        entry.common = nParticleTest::stillCommonBlock(c.capacity);
        entry.typeBlock = nEffectFixture::polygonKindBlock(kind);
        if (c.badOffsetAt != 0) entry.typeBlock->u32(c.badOffsetAt, 0x7FFF0);
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        entryState().mpResource[rEffectList::SLOT_TEXTURE0] = texture;
        startUnit(bound, "offset field " + std::to_string(c.badOffsetAt));
        if (!bound || HasFatalFailure()) return;
        bearOne();
    }
};

}  // namespace

TEST_F(PolygonPictureTest, QuadsCoverTheirComputedRectangles) {
    struct Case {
        const char* name;
        PolygonCase polygon;
        f32 x0, x1, y0, y1;
    };
    const Case cases[] = {
        // Pivot 0, plane axis 4: x -w..w, y -h..h about the particle.
        {"centred", {}, 24, 40, 28, 36},
        // Subdivided into 3 x 3 cells: the same picture.
        {"subdivided", {2, 0, 4 | kPolygonNoFacing | 2u << 24}, 24, 40, 28, 36},
        // Pivot 1: the particle on the top-left corner, x 0..2w, y -2h..0.
        {"top-left pivot", {2, 0, 4 | kPolygonNoFacing | 1u << 16}, 32, 48, 32, 40},
        // The light-weight kind ignores the view frame and the subdivision.
        {"lite", {2, 16, 4 | kPolygonNoFacing | 2u << 24 | 3u << 20}, 24, 40, 28, 36},
        // The axis kind scales by its axis (1, 1, 1 from the fixture).
        {"axis", {23, 0}, 24, 40, 28, 36},
    };
    for (const Case& c : cases) {
        play(c.polygon);
        if (HasFatalFailure()) return;
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        nParticleTest::keepPicture(picture, std::string("polygon_") + c.name + ".png");
        nParticleTest::expectPictureNear(picture, nParticleTest::rectPicture(c.x0, c.x1, c.y0, c.y1), c.name);
    }
}

TEST_F(PolygonPictureTest, TheTextureSpansTheQuadByItsFixedPointCoordinates) {
    // Top left, top right, bottom left, bottom right of a 4 x 4 texture.
    const u32 texels[4] = {0xFF3264C8, 0xFF64C832, 0xFFC83264, 0xFFDCDCDC};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, texels));
    play({}, true, &texture);
    if (HasFatalFailure()) return;
    const std::vector<u8> picture = drawFrame();
    nParticleTest::keepPicture(picture, "polygon_textured.png");
    release();
    // U 0..1 across x 24..40, V 0..1 down y 28..36: each quadrant's inner
    // pixels show its texel (times the white colour).
    const u32 at[4][2] = {{28, 30}, {36, 30}, {28, 34}, {36, 34}};
    for (u32 q = 0; q < 4; ++q) {
        for (u32 k = 0; k < 3; ++k) {
            const int got = picture[(size_t(at[q][1]) * kSize + at[q][0]) * 4 + k];
            EXPECT_NEAR(got, int(texels[q] >> (8 * k) & 0xFF), 3) << "quadrant " << q << " channel " << k;
        }
    }
}

TEST_F(PolygonPictureTest, TheFactoryMakesTheClassOfTheTypeAndVariant) {
    struct Case {
        u32 type;
        u8 variant;
        const KxDTI* dti;
        u32 drawType;
    };
    const Case cases[] = {
        {2, 0, &cParticleGeneratorPolygon::DTI, POLYGON_DRAW_QUADS},
        {2, 16, &cParticleGeneratorLitePolygon::DTI, POLYGON_DRAW_QUADS},
        {23, 0, &cParticleGeneratorAxisPolygon::DTI, POLYGON_DRAW_AXIS_QUADS},
    };
    for (const Case& c : cases) {
        PolygonCase polygon;
        polygon.type = c.type;
        polygon.variant = c.variant;
        play(polygon);
        if (HasFatalFailure()) return;
        EXPECT_EQ(mpGenerator->getDTI(), c.dti) << c.type << " " << int(c.variant);
        EXPECT_EQ(mpGenerator->mDrawType, c.drawType);
        // The mode word's plane axis and direction axis reach the draw state.
        EXPECT_EQ(mpGenerator->mFlags2 >> 20 & 0xFu, 4u);
        EXPECT_EQ(mpGenerator->mFlags2 >> 24 & 0xFu, 6u);
        // The particle's quad in its own matrix: corners (-w, h), (w, h),
        // (-w, -h), (w, -h) about the origin, white, unit texture square.
        cPolygonVertex quad[4];
        ASSERT_TRUE(static_cast<cParticleGeneratorPolygon*>(mpGenerator)
                        ->writeParticleQuad(reinterpret_cast<u8*>(quad), *mpGenerator->getLiveHead(), 256));
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(quad[k].mPosition[0], (k & 1u) != 0 ? 0.5f : -0.5f) << k;
            EXPECT_FLOAT_EQ(quad[k].mPosition[1], (k & 2u) != 0 ? -0.25f : 0.25f) << k;
            EXPECT_EQ(quad[k].mColor, 0xFFFFFFFFu);
            EXPECT_EQ(quad[k].mU, (k & 1u) != 0 ? 4096 : 0);
            EXPECT_EQ(quad[k].mV, (k & 2u) != 0 ? 4096 : 0);
            EXPECT_EQ(quad[k].mKindValue, 0x8000u);
        }
        // A view factor that takes the alpha to 0 draws nothing.
        EXPECT_FALSE(static_cast<cParticleGeneratorPolygon*>(mpGenerator)
                         ->writeParticleQuad(reinterpret_cast<u8*>(quad), *mpGenerator->getLiveHead(), 1));
    }
}

// A mode word whose direction axis type is 6 leaves the node flag of the
// direction axis alone; any other type sets it, and every live particle
// takes it with its update.
TEST_F(PolygonPictureTest, ADirectionAxisOtherThanSixMarksEveryParticle) {
    for (const u32 axis : {6u, 0u, 2u, 9u}) {
        PolygonCase polygon;
        polygon.mode = 4 | axis << 8;
        play(polygon);
        if (HasFatalFailure()) return;
        const bool marked = axis != 6;
        EXPECT_EQ((mpGenerator->mNodeFlagTemplate & cParticleGenerator::NODE_DIRECTION_AXIS) != 0, marked) << axis;
        EXPECT_EQ(mpGenerator->mFlags2 >> 24 & 0xFu, axis);
        mpEffect->update();
        EXPECT_EQ((mpGenerator->getLiveHead()->mFlags & cParticleGenerator::NODE_DIRECTION_AXIS) != 0, marked) << axis;
    }
}

TEST_F(PolygonPictureTest, TheAdhesionStateAtBirthFollowsTheTurnAndTheFlag) {
    play({});
    if (HasFatalFailure()) return;
    auto& g = *static_cast<cParticleGeneratorPolygon*>(mpGenerator);
    auto& p = *static_cast<cPolygonRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    struct Case {
        bool spin;
        f32 speed;
        u8 state;
    };
    // A speed of (0, 0, 0) with the spin flag set does not project every step.
    const Case cases[] = {{false, 0.0f, 1}, {true, 0.0f, 1}, {true, 0.5f, 17}, {false, 0.5f, 1}};
    for (const Case& c : cases) {
        p.mMode = c.spin ? p.mMode | cParticleGenerator::NODE_SPIN : p.mMode & ~cParticleGenerator::NODE_SPIN;
        p.mAngularSpeed[1] = c.speed;
        p.mAdhesionCount = 7;
        g.initAdhesionState(p);
        EXPECT_EQ(p.mAdhesionState, c.state) << c.spin << " " << c.speed;
        EXPECT_EQ(p.mAdhesionCount, 0u);
    }
}

TEST_F(PolygonPictureTest, AnOffsetPastTheListRefusesTheEntry) {
    for (const u32 at : {u32(POLYGON_KIND_UV_SCROLL), u32(POLYGON_KIND_ROTATION_CURVE), u32(POLYGON_KIND_WIDTH_CURVE),
                         u32(POLYGON_KIND_HEIGHT_CURVE), u32(POLYGON_KIND_AXIS_CURVE)}) {
        PolygonCase polygon;
        polygon.badOffsetAt = at;
        play(polygon, false);
    }
}

TEST_F(PolygonPictureTest, AnAxisPolygonWithAPolygonDrawTypeDrawsNothing) {
    PolygonCase polygon;
    polygon.type = 23;
    play(polygon);
    if (HasFatalFailure()) return;
    mpGenerator->mDrawType = POLYGON_DRAW_QUADS;
    nParticleTest::expectPictureNear(drawFrame(), nParticleTest::rectPicture(0, 0, 0, 0), "axis kind, draw type 2");
}

// The walk builds several particles before it writes their quads: a list
// longer than a few of those runs, with particles that draw nothing among
// them, still gives each drawn particle its own quad, in list order, with
// the bytes of that particle alone.
TEST_F(PolygonPictureTest, ALongListDrawsEveryParticleAsItsOwnQuadInListOrder) {
    constexpr u32 kCount = 37;
    PolygonCase polygon;
    polygon.capacity = kCount;
    play(polygon);
    if (HasFatalFailure()) return;
    auto& g = *static_cast<cParticleGeneratorPolygon*>(mpGenerator);
    // The particles past the born one start as its copies; then each is
    // moved, resized and recoloured, every fifth transparent.
    const u8* born = reinterpret_cast<const u8*>(g.getLiveHead());
    constexpr size_t kHead = offsetof(cParticleNodeBase, mFlags);
    for (u32 i = 1; i < kCount; ++i) {
        cParticleNodeBase* node = g.takeFreeNode();
        ASSERT_NE(node, nullptr) << i;
        std::memcpy(reinterpret_cast<u8*>(node) + kHead, born + kHead, g.mNodeStride - kHead);
    }
    u32 i = 0;
    for (cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext, ++i) {
        auto& p = *static_cast<cPolygonRecord*>(n);
        for (u32 slot = 0; slot < 2; ++slot) {
            p.mPos[slot] = {-1.5f + 0.08f * f32(i), 0.03f * f32(i % 7), 0.0f, 0.0f};
            p.mWidth[slot] = 0.05f + 0.01f * f32(i);
            p.mColor[slot] = (i % 5 == 3 ? 0u : 0xFF000000u) | (i * 0x030507u & 0xFFFFFFu);
        }
    }
    ASSERT_EQ(i, kCount);
    std::vector<std::vector<u8>> expected;
    for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        std::vector<u8> quad(4 * sizeof(cPolygonVertex));
        if (g.writeParticleQuad(quad.data(), *n, 256)) expected.push_back(quad);
    }
    ASSERT_EQ(expected.size(), kCount - kCount / 5);
    std::vector<std::vector<u8>> drawn;
    captureTags([&](const cPrim&, const nPrim::TagEntry& e) {
        const u8* v = static_cast<const u8*>(e.mpVertices);
        drawn.emplace_back(v, v + 4 * sizeof(cPolygonVertex));
    });
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t q = 0; q < drawn.size(); ++q) {
        for (size_t b = 0; b < drawn[q].size(); ++b) {
            // Bytes 24-30 of an unlit vertex keep what the memory held.
            const size_t inVertex = b % sizeof(cPolygonVertex);
            if (inVertex >= 24 && inVertex < 31) continue;
            ASSERT_EQ(drawn[q][b], expected[q][b]) << "quad " << q << " byte " << b;
        }
    }
}

TEST(PolygonSampleListTest, TheSampleListPlaysAPolygonAnAxisPolygonAndACloth) {
    std::vector<uint8_t> bytes = nParticleTest::sampleListBytes("polygon_kinds");
    ASSERT_FALSE(bytes.empty()) << "no sample data: build kx_data";
    sEffect* system = kxNew<sEffect>();
    rEffectList* list = kxNew<rEffectList>();
    ASSERT_TRUE(nParticleTest::loadBytes(*list, bytes));
    ASSERT_EQ(list->getListNum(), 3u);
    for (u32 i = 0; i < 3; ++i) const_cast<rEffectList::EntryState*>(list->getEntryState(i))->mBindFlags = 0;
    uEffect* effect = kxNew<uEffect>();
    effect->setBeFlag(cUnit::BE_ALIVE);
    effect->startWithList(list, -1, -1);
    for (u32 step = 0; step < 30; ++step) effect->update();
    const KxDTI* classes[3] = {&cParticleGeneratorPolygon::DTI, &cParticleGeneratorAxisPolygon::DTI,
                               &cParticleGeneratorClothPolygon::DTI};
    u32 n = 0;
    for (cParticleManager* g = effect->getGeneratorList(); g != nullptr && n < 3; g = g->mpNext, ++n) {
        EXPECT_EQ(g->getDTI(), classes[n]) << n;
        EXPECT_GT(g->getLiveCount(), 0u) << n;
    }
    EXPECT_EQ(n, 3u);
    effect->setEffectList(nullptr);
    kxDelete(effect);
    kxDelete(list);
    kxDelete(system);
}
