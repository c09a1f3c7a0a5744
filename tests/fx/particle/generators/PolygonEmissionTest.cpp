// Polygon quads into a primitive context: one tag of four vertices per quad
// (class 3 with 4 indices, class 19 with 6 under the owner light), keyed by
// corner 0 when the batch asks, and the subdivided quad's cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fx/effect/rEffectAnim.h"
#include "fx/particle/generators/ParticleQuadTarget.h"
#include "fx/particle/generators/PolygonQuads.h"
#include "render/device/cDraw.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/PrimitiveContextFixture.h"

namespace {

using nPrim::TagEntry;

// A context bound to a draw context whose view puts world z on depth -z - 5.
class PolygonEmissionTest : public PrimitiveContextFixture {
protected:
    void SetUp() override {
        PrimitiveContextFixture::SetUp();
        if (HasFatalFailure()) return;
        mSystem.beginPrimitive(mDraw, 3, nullptr);
    }

    const TagEntry& tag(u32 index) const { return *mpPrim->currentItems()[index].mpEntry; }
    const cPolygonVertex* vertices(u32 index) const {
        return static_cast<const cPolygonVertex*>(tag(index).mpVertices);
    }

};

// The unit square in x, y at height z with texture (0, 0, 1, 1).
cParticleQuadCorners square(f32 z, u32 color = 0xFF00FF00u) {
    cParticleQuadCorners q{};
    for (u32 k = 0; k < 4; ++k) {
        cParticleQuadCorner& c = q.mCorner[k];
        c.mPosition = {(k & 1u) != 0 ? 1.0f : 0.0f, (k & 2u) != 0 ? 0.0f : 1.0f, z, 0.0f};
        c.mU = (k & 1u) != 0 ? 1.0f : 0.0f;
        c.mV = (k & 2u) != 0 ? 1.0f : 0.0f;
        c.mColor = color;
        c.mFactor = 0x100;
    }
    return q;
}

cPolygonQuadStamp stamp(u32 generatorFlags) {
    cPolygonQuadStamp s;
    s.mStateWord = polygonQuadStateWord(0x20, generatorFlags, 5);
    s.mKindValue = 0;
    s.mPatternNumber = 130;
    return s;
}

}  // namespace

TEST_F(PolygonEmissionTest, QuadsTakeTheirClassIndexCountAndDepthKey) {
    constexpr u32 kOwnerLight = 1u << 11 | 1u << 27;
    struct Case {
        u32 kind;
        u32 generatorFlags;
        s32 batchDepth;
        f32 z;
        bool tagged;
        u32 indexCount;
        u32 depth;
    };
    const Case cases[] = {
        {3, 0, 32767, -10.0f, true, 4, 5},            // the key of corner 0
        {3, kOwnerLight, 32767, -10.0f, true, 6, 5},  // owner light: class 19
        {3, 1u << 27, 200, -10.0f, true, 4, 200},     // bit 27 alone stays class 3
        {3, 0, 32767, 1.0f, false, 0, 0},             // a negative key drops the quad
        {3, 0, -1, -10.0f, false, 0, 0},              // so does a negative batch depth
        {17, 0, 32767, -90000.0f, true, 4, 32766},    // a key of 32767 is stored at most 32766
    };
    for (const Case& c : cases) {
        mSystem.beginFrame();
        ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 1), 0u);
        mSystem.beginPrimitive(mDraw, 3, nullptr);
        mpPrim->mKind = c.kind;
        {
            cParticleQuadTarget target(*mpPrim, c.batchDepth);
            EXPECT_EQ(particleEmitPolygonQuad(target, square(c.z), stamp(c.generatorFlags)), c.tagged);
        }
        ASSERT_EQ(mpPrim->currentCount(), c.tagged ? 1u : 0u) << c.kind << " " << c.z;
        if (!c.tagged) continue;
        const TagEntry& t = tag(0);
        EXPECT_EQ(t.mIndexCount, c.indexCount);
        EXPECT_EQ(t.mVertexCount, 4u);
        EXPECT_EQ(t.mStateWord & 0x1Fu, c.indexCount == 6 ? 19u : 3u);
        EXPECT_EQ(t.mSortKey >> 12 & 0x7FFFu, c.depth);
        EXPECT_EQ(vertices(0)[3].mPosition[0], 1.0f);
        EXPECT_EQ(vertices(0)[3].mV, 4096);
        EXPECT_EQ(vertices(0)[0].mKindValue, 0x8000u);
        EXPECT_EQ(vertices(0)[0].mPattern, 2);
    }
}

TEST_F(PolygonEmissionTest, SubdividedQuadsMeetAtTheEdgeMidpoints) {
    {
        cParticleQuadTarget target(*mpPrim, 100);
        particleWriteSubdividedQuad(target, square(-10.0f), stamp(0), 1);
    }
    ASSERT_EQ(mpPrim->currentCount(), 4u);
    // Column by column from corner 0's side, each from the top: cell
    // (column, row) has its top-left at (column / 2, 1 - row / 2).
    const u32 order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (u32 i = 0; i < 4; ++i) {
        const cPolygonVertex* v = vertices(i);
        for (u32 k = 0; k < 4; ++k) {
            const f32 x = 0.5f * f32(order[i][0] + (k & 1u));
            const f32 y = 1.0f - 0.5f * f32(order[i][1] + (k >> 1));
            EXPECT_EQ(v[k].mPosition[0], x) << "cell " << i << " corner " << k;
            EXPECT_EQ(v[k].mPosition[1], y) << "cell " << i << " corner " << k;
            EXPECT_EQ(v[k].mU, s16(x * 4096.0f));
            EXPECT_EQ(v[k].mV, s16((1.0f - y) * 4096.0f));
            EXPECT_EQ(v[k].mColor, 0xFF00FF00u);
            EXPECT_EQ(v[k].mFactor, 0x100u);
        }
        EXPECT_EQ(tag(i).mIndexCount, 4u);
    }
}

TEST_F(PolygonEmissionTest, SubdivisionCountsGiveTheirCellsAndTransparentQuadsNone) {
    struct Case {
        u32 n;
        u32 color;
        u32 cells;
    };
    const Case cases[] = {{2, 0xFF00FF00u, 9}, {3, 0x80FFFFFFu, 16}, {2, 0x00FFFFFFu, 0}};
    for (const Case& c : cases) {
        mSystem.beginFrame();
        ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 1), 0u);
        mSystem.beginPrimitive(mDraw, 3, nullptr);
        {
            cParticleQuadTarget target(*mpPrim, 100);
            particleWriteSubdividedQuad(target, square(-10.0f, c.color), stamp(0), c.n);
        }
        ASSERT_EQ(mpPrim->currentCount(), c.cells) << c.n;
        if (c.cells == 0) continue;
        // The last cell ends exactly on corner 3.
        const cPolygonVertex* last = vertices(c.cells - 1);
        EXPECT_EQ(last[3].mPosition[0], 1.0f);
        EXPECT_EQ(last[3].mPosition[1], 0.0f);
        EXPECT_EQ(last[3].mU, 4096);
        EXPECT_EQ(last[3].mV, 4096);
    }
}

TEST(PolygonDrawInstant, SubdivisionStopsAtItsDistance) {
    struct Case {
        u32 n, far;
        f32 distance;
        bool cut;
    };
    const Case cases[] = {{2, 100, 99.9f, true}, {2, 100, 100.0f, false}, {2, 0, 1.0e6f, true}, {0, 0, 1.0f, false}};
    for (const Case& c : cases) EXPECT_EQ(particlePolygonSubdivided(c.n, c.far, c.distance), c.cut) << c.distance;
}

TEST(PolygonDrawInstant, ScrollsAxisSizesAndPatternFramesBlendBetweenSlots) {
    // Slot 0 (0.5, -0.5), slot 1 (1.5, -1.5): slot 1 current, halfway.
    const f32 area[4] = {0.5f, -0.5f, 1.5f, -1.5f};
    f32 scroll[2];
    particlePolygonUvScroll(scroll, area, 1, 0.75f);
    EXPECT_FLOAT_EQ(scroll[0], 1.25f - 2.0f);
    EXPECT_FLOAT_EQ(scroll[1], -1.25f + 2.0f);
    particlePolygonUvScroll(scroll, area, 0, 0.0f);
    EXPECT_FLOAT_EQ(scroll[0], 1.5f - 2.0f) << "slot 1 is the previous one";

    const KxVector3 size = particleInterpolateAxisSize(2.0f, {1, 2, 3, 9}, 4.0f, {1, 1, 1, 9}, 0.5f);
    EXPECT_FLOAT_EQ(size.x, 3.0f);
    EXPECT_FLOAT_EQ(size.y, 4.0f);
    EXPECT_FLOAT_EQ(size.z, 5.0f);
    EXPECT_EQ(size.w, 0.0f);

    EXPECT_EQ(particleInterpolateColor(0x00000000u, 0xFF000000u, 128) >> 24, 127u);

    cParticlePatternState state{};
    cParticlePatternFrameRecord frame{};
    bool found = true;
    EXPECT_TRUE(particlePatternEntryForDraw(nullptr, state, 0.0f, 0.0f, 0.5f, frame, found));
    EXPECT_FALSE(found) << "no pattern image: no frame record";
    rEffectAnim empty;
    EXPECT_FALSE(particlePatternEntryForDraw(&empty, state, 0.0f, 0.0f, 0.5f, frame, found))
        << "an image without the frame skips the particle";
}

// An unsubdivided particle is written straight from its input and matrix;
// its bytes must be those of its corners built and written, in every
// texture source, flip, turn, pivot and lighting.
TEST_F(PolygonEmissionTest, DirectQuadsWriteTheBytesOfTheirBuiltCorners) {
    constexpr u32 kFlipU = 1u << 8, kFlipV = 1u << 9, kTurn = 1u << 12;
    const cParticlePatternFrameRecord frame{16, 0, 64, 32, 0.25f, 0.125f, 0.75f, 0.5f};
    const f32 scroll[2] = {-0.3f, 0.6f};
    struct Case {
        u32 pivotType, planeAxis, patternFlags;
        bool framed, scrolled, lit;
    };
    const Case cases[] = {
        {0, 4, 0, false, false, false},          {0, 5, kFlipU, false, true, true},
        {1, 2, kFlipV | kTurn, true, false, true}, {9, 4, kFlipU | kFlipV, true, false, false},
        {9, 7, kTurn, true, true, true},
    };
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = 0.8f, m.m[0][1] = 0.6f, m.m[1][0] = -0.6f, m.m[1][1] = 0.8f;
    m.m[3][0] = 0.5f, m.m[3][1] = -0.25f, m.m[3][2] = -10.0f;
    for (const Case& c : cases) {
        mSystem.beginFrame();
        ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 1), 0u);
        mSystem.beginPrimitive(mDraw, 3, nullptr);
        cParticleQuadParams params{{1.0f, 0.5f, 1.5f, 1.0f}, {16, 0}, c.pivotType << 4, 0, 0x80402010u};
        cParticleQuadInput in;
        in.mWidth = 1.5f;
        in.mHeight = 0.75f;
        in.mFactor = 0x1234;
        in.mPlaneAxis = c.planeAxis;
        in.mPatternFlags = c.patternFlags;
        in.mFlipSign = -1.0f;
        in.mFlipV = 1;
        in.mLit = c.lit;
        in.mpFrame = c.framed ? &frame : nullptr;
        in.mpScroll = c.scrolled ? scroll : nullptr;
        cPolygonQuadStamp s = stamp(0);
        s.mLit = c.lit;
        {
            cParticleQuadTarget target(*mpPrim, 100);
            ASSERT_TRUE(particleEmitPolygonQuad(target, in, m, params, s));
        }
        ASSERT_EQ(mpPrim->currentCount(), 1u);
        // Bytes an unlit write leaves alone keep what the memory held.
        cPolygonVertex expected[4];
        std::memcpy(expected, vertices(0), sizeof expected);
        cParticleQuadCorners corners;
        particleBuildQuadCorners(corners, in, m, params);
        particleWriteQuadVertices(expected, corners, s.mKindValue, s.mPatternNumber, c.lit);
        EXPECT_EQ(std::memcmp(expected, vertices(0), sizeof expected), 0)
            << "pivot " << c.pivotType << " plane " << c.planeAxis << " flags " << c.patternFlags;
    }
}
