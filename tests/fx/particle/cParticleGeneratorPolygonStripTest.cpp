// Generated lists of one polygon-strip entry (a still particle at the
// origin) played by an effect unit: binding, set-up and start, the
// cross-sections and the history step by step, and the quads a draw tags
// in the frame's primitive memory from a history the test lays down.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGeneratorPolygonStrip.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/primitive/cPrim.h"
#include "render/support/PrimitivePictureTest.h"

namespace {

using nEffectFixture::PolygonStripKind;

struct StripQuad {
    nPrim::TagEntry tag;
    std::vector<cPolygonStripVertex> v;
};

PolygonStripKind whiteStrip(u8 history = 4) {
    PolygonStripKind kind;
    kind.history = history;
    kind.common.colorA = kind.common.colorB = 0xFFFFFFFFu;
    kind.width = {1.0f, 0.0f};
    return kind;
}

class PolygonStripGeneratorTest : public ParticleEntryFixture<cParticleGeneratorPolygonStrip> {
protected:
    // One particle born by the first update (none with `births` false), or
    // the entry refused with `bound` false.
    void play(const PolygonStripKind& kind, bool births = true, bool bound = true, cResource* texture = nullptr) {
        loadEntry(nParticleTest::stillEntry(15, nEffectFixture::polygonStripKindBlock(kind)));
        if (HasFatalFailure()) return;
        entryState().mpResource[rEffectList::SLOT_TEXTURE0] = texture;
        startUnit(bound);
        if (!bound || !births || HasFatalFailure()) return;
        bearOne();
    }
    cPolygonStripRecord& particle() {
        return *static_cast<cPolygonStripRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    }
    cPolygonStripRing ring() { return particle().history(mpGenerator->getHistoryLength()); }
    // The particle placed at (x, y, 0) in both copies.
    void place(f32 x, f32 y) {
        cPolygonStripRecord& p = particle();
        p.mPos[0] = p.mPos[1] = {x, y, 0.0f, 0.0f};
    }
    // A recorded history of left points (x, 0, 0) and right points (x, 1, 0),
    // entry 0 first, shorter than N (so that the oldest point stays where it
    // is); both colours and the draw word as given.
    void setHistory(const std::vector<f32>& xs, u32 head, u32 tail, u64 drawWord) {
        cPolygonStripRecord& p = particle();
        const cPolygonStripRing r = ring();
        for (u32 i = 0; i < r.mCapacity; ++i) {
            const f32 x = xs[i < xs.size() ? i : xs.size() - 1];
            r.mLeft[i] = {x, 0.0f, 0.0f, 0.0f}, r.mRight[i] = {x, 1.0f, 0.0f, 0.0f};
        }
        p.mFill = u16(xs.size());
        p.mEdges[0] = p.mEdges[1] = {r.mLeft[0], r.mRight[0]};
        for (u32 s = 0; s < 2; ++s) p.mHeadColor[s] = head, p.mTailColor[s] = tail;
        p.setDrawWord(drawWord);
        p.mFlags &= ~cParticleNodeBase::FLAG_EMITTED;
    }
    std::vector<StripQuad> capture() {
        std::vector<StripQuad> out;
        captureTags([&](const cPrim&, const nPrim::TagEntry& tag) {
            StripQuad q;
            q.tag = tag;
            q.v.resize(tag.mVertexCount);
            std::memcpy(q.v.data(), tag.mpVertices, q.v.size() * sizeof(cPolygonStripVertex));
            out.push_back(q);
        });
        return out;
    }
};

void expectPoint(const KxVector4& v, f32 x, f32 y, f32 z, const std::string& what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_EQ(v.w, 0.0f) << what;
}

}  // namespace

TEST_F(PolygonStripGeneratorTest, BindSetUpAndStartFollowTheStripFields) {
    PolygonStripKind kind = whiteStrip(8);
    kind.steps = 4, kind.split = 2, kind.orientation = 0x321;
    play(kind, false);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(mpGenerator->isKindOf(&cParticleGeneratorPolygonStrip::DTI));
    EXPECT_EQ(mpGenerator->mNodeStride, 320u + 32u * 8u);
    EXPECT_EQ(mpEffect->getRequiredTempBuffer(), 1248u) << "N 8, m 4, s 2";
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorPolygonStrip::DRAW_PLAIN);
    // Orientation bits 4-7, 0-3 and 8-11 into bits 16-19, 20-23 and 24-27.
    EXPECT_EQ(mpGenerator->mFlags2 >> 16 & 0xFFFu, 0x312u);
    EXPECT_NE(mpGenerator->mNodeFlagTemplate & cParticleGenerator::NODE_DIRECTION_AXIS, 0u);

    kind.fade = true;
    kind.common.fade = nEffectFixture::billboardFadeBlock(0, {0, 0, 1000, 1000}, {0, 0}, 0);
    kind.orientation = 0x600;
    play(kind, false);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorPolygonStrip::DRAW_FADED);
    EXPECT_EQ(mpGenerator->mNodeFlagTemplate & cParticleGenerator::NODE_DIRECTION_AXIS, 0u);

    // No history: refused.
    play(whiteStrip(0), false, false);
    if (HasFatalFailure()) return;
    // A temporary slice smaller than the strip area fails the set-up and
    // the owner flags it.
    kind.fade = false;
    mpSystem->mTempBuffSize = 1247;
    play(kind, false, false);
    mpSystem->mTempBuffSize = sEffect::TEMP_SLICE_BYTES;
    if (HasFatalFailure()) return;
    EXPECT_NE(mpEffect->mMode & uEffect::MODE_TEMP_BUFFER, 0u);
}

TEST_F(PolygonStripGeneratorTest, CrossSectionsSitAtThePivotAlongTheAxis) {
    struct Case {
        u16 orientation;
        f32 pivot;
        f32 left[3], right[3];
    };
    // Width 2: axis +X with pivot 0.5 centres the strip, 0 puts it all on
    // the positive side; axis -Y turns it.
    const Case cases[] = {
        {0x600, 0.5f, {1, 0, 0}, {-1, 0, 0}},
        {0x600, 0.0f, {2, 0, 0}, {0, 0, 0}},
        {0x603, 0.25f, {0, -1.5f, 0}, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        PolygonStripKind kind = whiteStrip(3);
        kind.orientation = c.orientation, kind.pivot = c.pivot, kind.width = {2.0f, 0.0f};
        play(kind);
        if (HasFatalFailure()) return;
        const std::string what = "orientation " + std::to_string(c.orientation) + " pivot " + std::to_string(c.pivot);
        const cPolygonStripRing r = ring();
        for (u32 i = 0; i < r.mCapacity; ++i) {
            expectPoint(r.mLeft[i], c.left[0], c.left[1], c.left[2], what + " left " + std::to_string(i));
            expectPoint(r.mRight[i], c.right[0], c.right[1], c.right[2], what + " right " + std::to_string(i));
        }
    }
}

TEST_F(PolygonStripGeneratorTest, HistoryPushesFreezesAndRefillsOnChainReset) {
    PolygonStripKind kind = whiteStrip(4);
    kind.freeze = 3;
    play(kind);
    if (HasFatalFailure()) return;
    // The first update after birth places the particle where its motion
    // puts it; from then on it stands where the test puts it.
    mpEffect->update();
    const u32 fill0 = particle().mFill;
    ASSERT_LT(fill0, 3u);
    // Each update the particle stands one further along y: entry 0 follows
    // until the third push since birth freezes the strip.
    for (u32 step = 1; step <= 4; ++step) {
        place(0.0f, f32(step));
        mpEffect->update();
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
        cPolygonStripRecord& p = particle();
        const u32 pushes = fill0 + step;
        const std::string what = "update " + std::to_string(step);
        EXPECT_EQ(p.mFill, std::min(pushes, 3u)) << what << ": no push once frozen";
        EXPECT_EQ(p.frozen(), pushes >= 3) << what;
        const f32 head = f32(pushes >= 3 ? 3 - fill0 : step);
        expectPoint(ring().mLeft[0], 0.5f, head, 0.0f, what);
        expectPoint(ring().mRight[0], -0.5f, head, 0.0f, what);
        // Frozen, the edge pair no longer interpolates.
        if (p.frozen()) EXPECT_EQ(std::memcmp(&p.mEdges[0], &p.mEdges[1], sizeof(p.mEdges[0])), 0) << what;
    }
    // The entry behind the head holds the push before.
    expectPoint(ring().mLeft[1], 0.5f, f32(2 - fill0), 0.0f, "entry 1");

    // Base 0 never freezes; the owner's chain reset refills the history.
    play(whiteStrip(4));
    if (HasFatalFailure()) return;
    for (u32 step = 1; step <= 6; ++step) {
        place(0.0f, f32(step));
        mpEffect->update();
        EXPECT_FALSE(particle().frozen()) << step;
    }
    mpEffect->mMode |= uBaseEffect::MODE_CHAIN_RESET;
    place(0.0f, 10.0f);
    mpEffect->update();
    mpEffect->mMode &= ~uBaseEffect::MODE_CHAIN_RESET;
    const cPolygonStripRing r = ring();
    for (u32 i = 0; i < r.mCapacity; ++i) expectPoint(r.mLeft[i], 0.5f, 10.0f, 0.0f, "reset " + std::to_string(i));
    EXPECT_EQ(particle().mFill, 1u);
}

TEST_F(PolygonStripGeneratorTest, TranslateMovesPositionsEdgesAndHistory) {
    play(whiteStrip(3));
    if (HasFatalFailure()) return;
    mpGenerator->translate({1.0f, 2.0f, 3.0f, 0.0f});
    cPolygonStripRecord& p = particle();
    for (u32 s = 0; s < 2; ++s) {
        EXPECT_FLOAT_EQ(p.mPos[s].z, 3.0f);
        expectPoint(p.mEdges[s].mRight, 0.5f, 2.0f, 3.0f, "edge " + std::to_string(s));
    }
    for (u32 i = 0; i < 3; ++i) expectPoint(ring().mLeft[i], 1.5f, 2.0f, 3.0f, "entry " + std::to_string(i));
}

TEST_F(PolygonStripGeneratorTest, DrawnQuadsFollowPointCountStepsAndSplit) {
    constexpr u64 kListWord = (1ull << 43) | (1ull << 59);
    struct Case {
        u8 history, steps, split;
        std::vector<f32> xs;
        u64 drawWord;
        u32 quads, vertices, topology, elements;
    };
    const Case cases[] = {
        // Two points: one quad whatever m is, no tessellation.
        {3, 0, 0, {0, 1}, 0, 1, 4, 3, 4},
        {3, 4, 0, {0, 1}, 0, 1, 4, 3, 4},
        // Three points and m = 0: no steps, nothing.
        {4, 0, 0, {0, 1, 2}, 0, 0, 0, 0, 0},
        {4, 2, 0, {0, 1, 2}, 0, 6, 4, 3, 4},
        // Split across the width: six vertices a quad; as a list of triangles with bits 43 and 59.
        {3, 1, 1, {0, 1}, 0, 1, 6, 3, 6},
        {3, 1, 1, {0, 1}, kListWord, 1, 6, 19, 12},
        {3, 1, 4, {0, 1}, 0, 0, 0, 0, 0},
        // Coincident points, or a history of one entry: nothing.
        {4, 2, 0, {1, 1, 1}, 0, 0, 0, 0, 0},
        {1, 2, 0, {1}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PolygonStripKind kind = whiteStrip(c.history);
        kind.steps = c.steps, kind.split = c.split;
        play(kind);
        if (HasFatalFailure()) return;
        setHistory(c.xs, 0xFF0000FFu, 0x000000FFu, c.drawWord);
        const std::vector<StripQuad> quads = capture();
        const std::string what = "N " + std::to_string(c.history) + " m " + std::to_string(c.steps) + " s " +
                                 std::to_string(c.split) + " word " + std::to_string(c.drawWord != 0);
        ASSERT_EQ(quads.size(), c.quads) << what;
        for (const StripQuad& q : quads) {
            EXPECT_EQ(q.tag.mVertexCount, c.vertices) << what;
            EXPECT_EQ(q.tag.mIndexCount, c.elements) << what;
            EXPECT_EQ(q.tag.mStateWord & 0x1Fu, c.topology) << what;
            EXPECT_NE(q.tag.mStateWord & 1ull << 54, 0u) << what << ": read through the 4.12 coordinate layout";
        }
    }
}

TEST_F(PolygonStripGeneratorTest, VerticesCarryPositionsColoursAndCoordinatesAlongTheStrip) {
    PolygonStripKind kind = whiteStrip(3);
    kind.vertexWord = 5;
    play(kind);
    if (HasFatalFailure()) return;
    setHistory({0.0f, 1.0f}, 0xFF0000FFu, 0x000000FFu, 0);
    std::vector<StripQuad> quads = capture();
    ASSERT_EQ(quads.size(), 1u);
    // L near, L far, R near, R far: the head at entry 0, the tail at entry 1.
    const f32 x[4] = {0, 1, 0, 1}, y[4] = {0, 0, 1, 1};
    const u32 colors[4] = {0xFF0000FFu, 0x000000FFu, 0xFF0000FFu, 0x000000FFu};
    const s16 u[4] = {0, 4096, 0, 4096}, v[4] = {0, 0, 4096, 4096};
    for (u32 i = 0; i < 4; ++i) {
        const cPolygonStripVertex& vertex = quads[0].v[i];
        const std::string what = "vertex " + std::to_string(i);
        EXPECT_FLOAT_EQ(vertex.mPosition[0], x[i]) << what;
        EXPECT_FLOAT_EQ(vertex.mPosition[1], y[i]) << what;
        EXPECT_EQ(vertex.mColor, colors[i]) << what;
        EXPECT_EQ(vertex.mU, u[i]) << what;
        EXPECT_EQ(vertex.mV, v[i]) << what;
        EXPECT_EQ(vertex.mWord, 32768u + 5u) << what;
        EXPECT_EQ(vertex.mFactor, u16(particle().mFactor88[0])) << what;
        EXPECT_EQ(vertex.mPattern, s8(u8((particle().mFlags >> 16 & 0xFFu) - 128))) << what;
    }

    // Four evenly spaced points at m = 2: the middle segment's first step
    // ends at strip fraction 0.5, coloured 0x7F0000FF with U 2048; turned,
    // V runs along.
    for (const bool turned : {false, true}) {
        PolygonStripKind stepped = whiteStrip(5);
        stepped.steps = 2;
        play(stepped);
        if (HasFatalFailure()) return;
        setHistory({0.0f, 1.0f, 2.0f, 3.0f}, 0xFF0000FFu, 0x000000FFu, turned ? 1ull << 28 : 0);
        quads = capture();
        ASSERT_EQ(quads.size(), 6u);
        const cPolygonStripVertex& far = quads[2].v[1];
        EXPECT_EQ(far.mColor, 0x7F0000FFu) << turned;
        EXPECT_EQ(turned ? far.mV : far.mU, 2048) << turned;
        EXPECT_EQ(turned ? far.mU : far.mV, turned ? 4096 : 0) << turned;
    }
}

TEST_F(PolygonStripGeneratorTest, TransparentOrFadedOutParticlesDrawNothing) {
    play(whiteStrip(3));
    if (HasFatalFailure()) return;
    setHistory({0.0f, 1.0f}, 0x00FFFFFFu, 0x00FFFFFFu, 0);
    EXPECT_TRUE(capture().empty()) << "both alphas 0";
    setHistory({0.0f, 1.0f}, 0x00FFFFFFu, 0xFFFFFFFFu, 0);
    EXPECT_EQ(capture().size(), 1u) << "a visible tail draws";

    // The faded draw, 2 from the view: drawn inside the distance window,
    // nothing before its near start.
    struct Case {
        std::array<float, 4> distances;
        size_t quads;
    };
    const Case cases[] = {{{0, 0, 1000, 1000}, 1}, {{5, 10, 1000, 1000}, 0}};
    for (const Case& c : cases) {
        PolygonStripKind kind = whiteStrip(3);
        kind.fade = true;
        kind.common.fade =
            nEffectFixture::billboardFadeBlock(cParticleFadeParams::DISTANCE_WINDOW, c.distances, {0, 0}, 0);
        play(kind);
        if (HasFatalFailure()) return;
        ASSERT_EQ(mpGenerator->mDrawType, cParticleGeneratorPolygonStrip::DRAW_FADED);
        setHistory({0.0f, 1.0f}, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
        EXPECT_EQ(capture().size(), c.quads) << "near start " << c.distances[0];
    }
}

TEST_F(PolygonStripGeneratorTest, AHeadlessFrameShowsTheRibbonWhereItsHistoryLies) {
    // Entries at x 0.5 (head) and -0.5, each from y 0 to y 1: world (x, y, 0)
    // lands on pixel (32 + 16 x, 32 - 16 y). Both topologies find their
    // program: quads (3) and, with draw-word bits 43 and 59, patches (19)
    // split once across the width.
    struct Case {
        const char* name;
        u8 split;
        u64 drawWord;
    };
    const Case cases[] = {{"quads", 0, 0}, {"patches", 1, (1ull << 43) | (1ull << 59)}};
    for (const Case& c : cases) {
        PolygonStripKind kind = whiteStrip(3);
        kind.split = c.split;
        play(kind);
        if (HasFatalFailure()) return;
        setHistory({0.5f, -0.5f}, 0xFFFFFFFFu, 0xFFFFFFFFu, c.drawWord);
        mMaterialCullsNothing = true;
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        nParticleTest::keepPicture(picture, std::string("polygon_strip_") + c.name + ".png");
        nParticleTest::expectPictureNear(picture, nParticleTest::rectPicture(24, 40, 16, 32), c.name);
    }
}

TEST_F(PolygonStripGeneratorTest, TheTextureRunsAlongTheRibbonByItsFixedPointCoordinates) {
    // Top left, top right, bottom left, bottom right of a 4 x 4 texture.
    const u32 texels[4] = {0xFF3264C8, 0xFF64C832, 0xFFC83264, 0xFFDCDCDC};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, texels));
    play(whiteStrip(3), true, true, &texture);
    if (HasFatalFailure()) return;
    setHistory({0.5f, -0.5f}, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
    mMaterialCullsNothing = true;
    const std::vector<u8> picture = drawFrame();
    nParticleTest::keepPicture(picture, "polygon_strip_textured.png");
    release();
    // U 0..1 from the head (x 40) to the tail (x 24), V 0..1 from the left
    // edge (row 32) to the right edge (row 16).
    const u32 at[4][2] = {{36, 28}, {28, 28}, {36, 20}, {28, 20}};
    for (u32 q = 0; q < 4; ++q) {
        for (u32 k = 0; k < 3; ++k) {
            const int got = picture[(size_t(at[q][1]) * kSize + at[q][0]) * 4 + k];
            EXPECT_NEAR(got, int(texels[q] >> (8 * k) & 0xFF), 3) << "quadrant " << q << " channel " << k;
        }
    }
}

TEST_F(PolygonStripGeneratorTest, AWidthRateEndsTheParticleAtZeroButAWidthCurveNever) {
    PolygonStripKind shrinking = whiteStrip(3);
    shrinking.widthRate = {-0.5f, 0.0f};
    play(shrinking);
    if (HasFatalFailure()) return;
    for (u32 step = 0; step < 2; ++step) mpEffect->update();
    EXPECT_EQ(mpGenerator->getLiveCount(), 0u) << "1 - 0.5 - 0.5 reaches 0";

    // A curve below 0 reads as width 0, and the particle lives on.
    PolygonStripKind curved = whiteStrip(3);
    curved.widthCurve = nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, -1.0f, 0.0f)});
    play(curved);
    if (HasFatalFailure()) return;
    for (u32 step = 0; step < 3; ++step) mpEffect->update();
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    const cPolygonStripRecord& p = particle();
    EXPECT_EQ(p.mWidth[0], 0.0f);
    EXPECT_EQ(p.mWidth[1], 0.0f);
}

TEST_F(PolygonStripGeneratorTest, ARotationCurveTurnsTheCrossSectionByTheParticlesAge) {
    // Angles rising from (0, 0, 0) to (10, 20, 30) over ten frames of age.
    PolygonStripKind turning = whiteStrip(3);
    turning.rotationCurve = nEffectFixture::curveBlock(
        0, {nEffectFixture::vectorKey(0, {0, 0, 0, 0, 0, 0}), nEffectFixture::vectorKey(10, {10, 0, 20, 0, 30, 0})});
    play(turning);
    if (HasFatalFailure()) return;
    EXPECT_NE(particle().mMode & cParticleGenerator::NODE_ROTATION_CURVE, 0u);
    for (u32 step = 0; step < 4; ++step) mpEffect->update();
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    const cPolygonStripRecord& p = particle();
    const f32 age = f32(p.mAge);
    ASSERT_GT(age, 0.0f);
    const KxVector4& r = p.mRotation[cParticleGeneratorPolygonStrip::currentOf(p)];
    EXPECT_NEAR(r.x, age, 1e-4f);
    EXPECT_NEAR(r.y, 2.0f * age, 1e-4f);
    EXPECT_NEAR(r.z, 3.0f * age, 1e-4f);
}
