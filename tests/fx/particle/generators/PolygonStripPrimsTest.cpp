// Polygon-strip quads in the frame's primitive memory: the vertex bytes,
// the primitive word, the element counts and the quads that are skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/PolygonStripPrims.h"
#include "fx/support/ParticlePictureSupport.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/cPrimTagList.h"
#include "render/support/PrimitiveContextFixture.h"

namespace {

class PolygonStripPrimsTest : public PrimitiveContextFixture {
protected:
    void SetUp() override {
        PrimitiveContextFixture::SetUp();
        if (HasFatalFailure()) return;
        mSystem.beginPrimitive(mDraw, 3, nullptr);
        mpPrim->mRecordIndex = 5;
    }

    // Draws a strip of points (x, 0, z) left and (x, 1, z) right.
    u32 draw(const std::vector<f32>& xs, f32 z, u32 m, const cPolygonStripDrawFrame& frame) {
        const u32 n = u32(xs.size());
        mArea.assign(polygonStripAreaBytes(n, m, frame.mSplit) + 16, 0);
        u8* base = mArea.data() + (16 - reinterpret_cast<uintptr_t>(mArea.data()) % 16) % 16;
        const cPolygonStripArea area = polygonStripArea(base, n, m);
        for (u32 i = 0; i < n; ++i) {
            const f32 l[4] = {xs[i], 0.0f, z, 0.0f}, r[4] = {xs[i], 1.0f, z, 0.0f};
            std::memcpy(area.mLeft[i], l, sizeof(l));
            std::memcpy(area.mRight[i], r, sizeof(r));
        }
        mFirst = count();
        cPolygonStripPrimSink sink(*mpPrim, frame, reinterpret_cast<cPolygonStripCorner*>(area.mRecords));
        polygonStripWalk(area, n, 0xFF0000FFu, 0x000000FFu, polygonStripTexCorners({}, 0), sink);
        EXPECT_EQ(sink.mEmitted, count() - mFirst);
        return count() - mFirst;
    }
    u32 count() const { return mpPrim->mpTagList->currentCount(); }
    const nPrim::TagEntry& entry(u32 i) const { return *mpPrim->currentItems()[mFirst + i].mpEntry; }
    const cPolygonStripVertex* vertices(u32 i) const {
        return static_cast<const cPolygonStripVertex*>(entry(i).mpVertices);
    }

    std::vector<u8> mArea;
    u32 mFirst = 0;
};

constexpr u64 kListWord = (1ull << 43) | (1ull << 59);

}  // namespace

TEST_F(PolygonStripPrimsTest, PrimitiveWordsAndElementCounts) {
    struct Case {
        const char* name;
        std::vector<f32> xs;
        u32 m, s;
        u64 word;
        u32 prims, vertices, topology, elements;
    };
    const Case cases[] = {
        {"two points, straight", {0, 2}, 4, 0, 0, 1, 4, 3, 4},
        {"two points, straight, list", {0, 2}, 4, 0, kListWord, 1, 4, 19, 6},
        {"four points, m 2", {0, 1, 2, 3}, 2, 0, 0, 6, 4, 3, 4},
        {"split once", {0, 2}, 1, 1, 0, 1, 6, 3, 6},
        {"split once, list", {0, 2}, 1, 1, kListWord, 1, 6, 19, 12},
        {"split three times", {0, 1, 2}, 1, 3, 0, 3, 10, 3, 10},
        {"split four times", {0, 2}, 1, 4, 0, 0, 0, 0, 0},
        {"coincident", {1, 1, 1}, 2, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cPolygonStripDrawFrame frame;
        frame.mDrawWord = c.word | 0x1Full | (0x3FFull << 16) | (1ull << 40);
        frame.mDepth = 100;
        frame.mSplit = c.s;
        ASSERT_EQ(draw(c.xs, 0.0f, c.m, frame), c.prims) << c.name;
        for (u32 i = 0; i < c.prims; ++i) {
            const nPrim::TagEntry& e = entry(i);
            EXPECT_EQ(e.mVertexCount, c.vertices) << c.name;
            EXPECT_EQ(e.mIndexCount, c.elements) << c.name;
            EXPECT_EQ(e.mStateWord & 0x1F, c.topology) << c.name;
            EXPECT_EQ(e.mStateWord >> 16 & 0x3FF, 5u) << c.name << ": the batch's record index";
            EXPECT_EQ(e.mStateWord >> 40 & 1, 1u) << c.name << ": the draw word's other bits stay";
            EXPECT_EQ(e.mSortKey >> 12 & 0x7FFF, 100u) << c.name;
        }
    }
}

TEST_F(PolygonStripPrimsTest, VertexBytesOfASplitQuad) {
    cPolygonStripDrawFrame frame;
    frame.mDepth = 7;
    frame.mSplit = 1;
    frame.mVertexWord = 3;
    frame.mFactor = 0x180;
    frame.mPattern = 130;
    ASSERT_EQ(draw({0, 2}, 0.0f, 1, frame), 1u);
    const cPolygonStripVertex* v = vertices(0);
    // L near, L far, middle near, middle far, R near, R far.
    const f32 x[6] = {0, 2, 0, 2, 0, 2}, y[6] = {0, 0, 0.5f, 0.5f, 1, 1};
    const s16 u[6] = {0, 4096, 0, 4096, 0, 4096}, vv[6] = {0, 0, 2048, 2048, 4096, 4096};
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].mPosition[0], x[i]) << i;
        EXPECT_EQ(v[i].mPosition[1], y[i]) << i;
        EXPECT_EQ(v[i].mU, u[i]) << i;
        EXPECT_EQ(v[i].mV, vv[i]) << i;
        EXPECT_EQ(v[i].mColor, i % 2 == 0 ? 0xFF0000FFu : 0x000000FFu) << i;
        EXPECT_EQ(v[i].mWord, 32771u);
        EXPECT_EQ(v[i].mFactor, 0x180u);
        EXPECT_EQ(v[i].mPattern, 2);
    }
}

TEST_F(PolygonStripPrimsTest, WorkedOutDepthFollowsTheNearLeftCornerAndSkipsBehind) {
    cPolygonStripDrawFrame frame;  // depth 32767: per quad
    ASSERT_EQ(draw({0, 2}, -10.0f, 1, frame), 1u);
    const s32 want = std::min(primitiveDepthKey(*mpPrim, {0.0f, 0.0f, -10.0f, 0.0f}), 32766);
    ASSERT_GE(want, 0);
    EXPECT_EQ(entry(0).mSortKey >> 12 & 0x7FFF, u32(want));

    // A strip whose depth key is negative draws nothing.
    ASSERT_LT(primitiveDepthKey(*mpPrim, {0.0f, 0.0f, 10.0f, 0.0f}), 0);
    EXPECT_EQ(draw({0, 2}, 10.0f, 1, frame), 0u);
}

TEST(PolygonStripPatternRect, TheDrawnFrameOfTheTextureSet) {
    std::vector<uint8_t> bytes = nEffectFixture::gridAnim2x2();
    rEffectAnim anim;
    ASSERT_TRUE(nParticleTest::loadBytes(anim, bytes));
    struct Case {
        const char* name;
        u16 flags, pattern;
        f32 previous, current, f;
        cPolygonStripTexRect want;
    };
    const u16 run = cParticlePatternState::RUNNING;
    const Case cases[] = {
        {"running, past the middle of frame 2: frame 3", run, 0, 2.0f, 3.0f, 0.6f, {0.5f, 1.0f, 0.5f, 1.0f}},
        {"running, before it: frame 2", run, 0, 2.0f, 3.0f, 0.4f, {0.0f, 0.5f, 0.5f, 1.0f}},
        {"stopped: the previous half", 0, 0, 1.0f, 3.0f, 0.9f, {0.5f, 1.0f, 0.0f, 0.5f}},
        {"a pattern the set lacks: the whole texture", run, 9, 0.0f, 0.0f, 0.0f, {}},
    };
    for (const Case& c : cases) {
        cParticlePatternState state;
        state.mFlags = c.flags;
        state.mPattern = c.pattern;
        state.mFrameCount = 4;
        state.mLastFrame = 3;
        const cPolygonStripTexRect r = polygonStripPatternRect(&anim, state, c.previous, c.current, c.f);
        EXPECT_FLOAT_EQ(r.mULeft, c.want.mULeft) << c.name;
        EXPECT_FLOAT_EQ(r.mURight, c.want.mURight) << c.name;
        EXPECT_FLOAT_EQ(r.mVTop, c.want.mVTop) << c.name;
        EXPECT_FLOAT_EQ(r.mVBottom, c.want.mVBottom) << c.name;
    }
    const cPolygonStripTexRect none = polygonStripPatternRect(nullptr, cParticlePatternState{}, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(none.mURight, 1.0f);
    EXPECT_EQ(none.mVBottom, 1.0f);
}
