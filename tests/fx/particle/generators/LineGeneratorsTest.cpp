// Generated lists of one texture-line or line entry (a still particle at the
// origin) played by an effect unit: the class and draw type of every type
// code, the scratch and strip sets set-up reserves, the colour ramps and
// texture coordinates of prepared strips, the vertex bytes and entries of
// the strips a draw tags through known points, and the segment records of
// the GPU line context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/support/GpuParticleDevice.h"
#include "fx/particle/generators/cParticleGeneratorLine.h"
#include "fx/particle/generators/cParticleGeneratorTexline.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/support/PrimitivePictureTest.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/cPrim.h"

namespace {

using nEffectFixture::StripLineKind;

constexpr u32 kLineStripStraight = 3;

struct LineStrip {
    nPrim::TagEntry tag;
    std::vector<cStripVertex> v;
};

StripLineKind whiteLineKind() {
    StripLineKind kind;
    kind.common.colorA = kind.common.colorB = 0xFFFFFFFFu;
    return kind;
}

// An attached strip of n points (path type 5, straight strip kind).
StripLineKind attachedLineKind(u8 points) {
    StripLineKind kind = whiteLineKind();
    kind.pathType = 5, kind.points = points, kind.stripKind = kLineStripStraight;
    return kind;
}

class LineGeneratorsTest : public ParticleEntryFixture<cParticleGeneratorLineBase> {
protected:
    void SetUp() override {
        ParticleEntryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpGpu = GpuParticleDevice::make(GpuParticleDevice::kVertexBudget, GpuParticleDevice::kIndexBudget);
        mpGpu->beginFrame();
    }
    void TearDown() override {
        release();
        if (mpGpu != nullptr) kxDelete(mpGpu);
        ParticleEntryFixture::TearDown();
    }
    // One particle of the kind under type code `type`, born by the first
    // update (none with `births` false); the draw flags word at 4 as given.
    void play(u32 type, const StripLineKind& kind, bool births = true, u32 drawFlags = 0, s32 vertexParam = 0) {
        nEffectFixture::Entry entry;
        entry.type = u8(type);
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        const bool textured = type == 3 || type == 13;
        nEffectFixture::Block block =
            textured ? nEffectFixture::texlineKindBlock(kind) : nEffectFixture::lineKindBlock(kind);
        block.u32(4, drawFlags).s32(12, vertexParam);
        entry.typeBlock = block;
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        entryState().mpResource[rEffectList::SLOT_TEXTURE0] = mpTexture;
        entryState().mpResource[rEffectList::SLOT_ANIMATION] = mpPatternImage;
        startUnit(true);
        if (!births || HasFatalFailure()) return;
        bearOne();
    }
    cStripLineRecord& particle() {
        return *static_cast<cStripLineRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    }
    // Both slots of the path history of the particle at the origin: the
    // points themselves.
    void setHistory(const std::vector<KxVector3>& points) {
        cStripLineRecord& p = particle();
        p.mPos[0] = p.mPos[1] = {0, 0, 0, 0};
        auto* history = reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(&p) + mpGenerator->mNodeBytes);
        const u32 n = u32(points.size());
        for (u32 s = 0; s < 2; ++s) {
            for (u32 i = 0; i < n; ++i) history[s * n + i] = points[i];
        }
    }
    void setAttached(const std::vector<KxVector3>& points) {
        const cParticlePointSet& set = mpGenerator->mpStripTrackers[particle().mIndex];
        ASSERT_GE(set.mCount, points.size());
        for (size_t i = 0; i < points.size(); ++i) set.mpPoints[i] = {points[i].x, points[i].y, points[i].z, 0.0f};
    }
    void setColors(u32 first, u32 second) {
        cStripLineRecord& p = particle();
        for (u32 s = 0; s < 2; ++s) p.mColor[s][0] = first, p.mColor[s][1] = second;
    }

    // The strips the generator tags in one draw of the frame.
    std::vector<LineStrip> capture() {
        mpGpu->beginFrame();
        std::vector<LineStrip> out;
        captureTags([&](const cPrim& prim, const nPrim::TagEntry& tag) {
            mRecordIndex = prim.mRecordIndex;
            LineStrip s;
            s.tag = tag;
            s.v.resize(tag.mVertexCount);
            std::memcpy(s.v.data(), tag.mpVertices, s.v.size() * sizeof(cStripVertex));
            out.push_back(s);
        });
        return out;
    }

    sGpuParticle* mpGpu = nullptr;
    u32 mRecordIndex = 0;  // of the context that took the last capture's strips
    // The texture and pattern image the next play's entry binds, if any.
    cResource* mpTexture = nullptr;
    cResource* mpPatternImage = nullptr;
};

TEST_F(LineGeneratorsTest, EveryTypeCodeMakesItsClassAndDrawType) {
    struct Case {
        u32 type;
        bool gpu, fade;
        bool texline;
        u32 drawType;
    };
    const Case cases[] = {
        {3, false, false, true, 3},   {3, false, true, true, 28},  {13, false, false, true, 16},
        {13, false, true, true, 40},  {4, false, false, false, 4}, {4, false, true, false, 29},
        {4, true, false, false, 22},  {4, true, true, false, 46},  {14, false, false, false, 17},
        {14, true, false, false, 17}, {14, true, true, false, 41},
    };
    for (const Case& c : cases) {
        StripLineKind kind = attachedLineKind(4);
        kind.gpu = c.gpu, kind.fade = c.fade;
        if (c.fade) kind.common.fade = nEffectFixture::billboardFadeBlock(0, {0, 0, 1000, 1000}, {0, 0}, 0);
        play(c.type, kind, false);
        if (HasFatalFailure()) return;
        const std::string what = "type " + std::to_string(c.type) + (c.gpu ? " gpu" : "") + (c.fade ? " fade" : "");
        EXPECT_EQ(mpGenerator->isKindOf(&cParticleGeneratorTexline::DTI), c.texline) << what;
        EXPECT_EQ(mpGenerator->isKindOf(&cParticleGeneratorLine::DTI), !c.texline) << what;
        EXPECT_EQ(mpGenerator->mDrawType, c.drawType) << what;
    }
}

TEST_F(LineGeneratorsTest, OnlyASimulatedChainMarksTheGeneratorsChainFlag) {
    for (const u8 strip : {u8(0), u8(1), u8(3)}) {
        StripLineKind kind = attachedLineKind(4);
        kind.stripKind = strip;
        kind.axes = 0x123;
        play(13, kind, false);
        if (HasFatalFailure()) return;
        EXPECT_EQ((mpGenerator->mFlags4 & 1u << 26) != 0, strip == 0) << int(strip);
    }
}

TEST_F(LineGeneratorsTest, SetUpReservesTheScratchAndTheStripSetsTheBuildersUse) {
    struct Case {
        u32 type;
        u8 points;
        u16 segments;
        bool gpu;
        u8 stripKind;
        u32 scratch;
        u32 lineRecords;  // records a slot of the GPU line context (0: none)
        bool sets;
    };
    const Case cases[] = {
        {4, 3, 2, false, 3, 7 * 64 + 48, 0, true},
        {4, 3, 2, true, 3, 7 * 32 + 48, 7, true},
        {3, 3, 2, false, 3, 496, 0, true},
        {3, 4, 0, false, 3, 4 * 64, 0, true},
        {13, 0, 2, false, 3, 0, 0, false},
        {13, 4, 0, false, 4, 4 * 64, 0, false},
        // Attached strips with the GPU flag draw as strips of 64-byte points.
        {14, 3, 2, true, 3, 496, 0, true},
    };
    for (const Case& c : cases) {
        StripLineKind kind = attachedLineKind(c.points);
        kind.segments = c.segments, kind.gpu = c.gpu, kind.stripKind = c.stripKind;
        play(c.type, kind, false);
        if (HasFatalFailure()) return;
        const std::string what = "type " + std::to_string(c.type) + " n " + std::to_string(c.points) + " s " +
                                 std::to_string(c.segments) + (c.gpu ? " gpu" : "");
        EXPECT_EQ(mpEffect->getRequiredTempBuffer(), c.scratch) << what;
        EXPECT_EQ(mpGenerator->mpStripTrackers != nullptr, c.sets) << what;
        const auto* context = static_cast<const sGpuParticle::cLineContext*>(mpGenerator->mpGpuContext);
        EXPECT_EQ(context != nullptr, c.lineRecords != 0) << what;
        if (context != nullptr) {
            EXPECT_EQ(context->getCapacity(), mpGenerator->mCapacity * c.lineRecords) << what;
        }
    }
}

TEST_F(LineGeneratorsTest, PathAndAttachedTypeCodesMakeTheSameParticles) {
    StripLineKind kind = attachedLineKind(4);
    kind.rampMode = 1, kind.colorA2 = kind.colorB2 = 0x80402010u;
    kind.common.colorA = 0xFF000000u, kind.common.colorB = 0xFFFFFFFFu, kind.common.colorMode = 1;
    std::vector<u8> records[2];
    for (u32 i = 0; i < 2; ++i) {
        play(i == 0 ? 3 : 13, kind);
        if (HasFatalFailure()) return;
        for (u32 step = 0; step < 3; ++step) mpEffect->update();
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
        const auto* bytes = reinterpret_cast<const u8*>(&particle());
        // From the slot index on: the list links point into each buffer.
        const size_t from = offsetof(cParticleNodeBase, mIndex);
        records[i].assign(bytes + from, bytes + mpGenerator->mNodeStride);
    }
    EXPECT_EQ(records[0], records[1]);
}

TEST_F(LineGeneratorsTest, RampWeightsFollowTheModeAndThePeak) {
    StripLineKind kind = whiteLineKind();
    kind.points = 5, kind.peak = 2;
    struct Case {
        u8 mode;
        f32 w[5];
    };
    const Case cases[] = {
        {2, {0, 0.5f, 1, 0.5f, 0}}, {3, {0, 0, 0, 0.5f, 1}}, {4, {0, 0.5f, 1, 1, 1}},
        {1, {0, 0.25f, 0.5f, 0.75f, 1}}, {9, {0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        kind.rampMode = c.mode;
        play(4, kind);
        if (HasFatalFailure()) return;
        setColors(0xFF000000u, 0xFF0000FFu);
        cStripPoint points[5]{};
        ASSERT_TRUE(mpGenerator->writeStripColors(particle(), reinterpret_cast<u8*>(points), 256));
        for (u32 i = 0; i < 5; ++i) {
            const u32 j = u32(c.w[i] * 256.0f);
            EXPECT_EQ(points[i].mColor, 0xFF000000u | (255 * j >> 8)) << "mode " << int(c.mode) << " point " << i;
        }
    }
    // A tessellated strip of n = 4, s = 2: 10 points, the peak 2 moved to
    // 2 x 9 / 3 = 6.
    kind.points = 4, kind.rampMode = 2;
    play(4, kind);
    if (HasFatalFailure()) return;
    setColors(0xFF000000u, 0xFF0000FFu);
    cStripPoint points[10]{};
    ASSERT_TRUE(mpGenerator->writeResampledStripColors(particle(), reinterpret_cast<u8*>(points), 256, 10));
    EXPECT_EQ(points[6].mColor, 0xFF0000FFu);
    EXPECT_EQ(points[3].mColor, 0xFF00007Fu) << "3 / 6";
    EXPECT_EQ(points[9].mColor, 0xFF000000u);
}

TEST_F(LineGeneratorsTest, ColourWritersBlendScaleAndSkipTransparentStrips) {
    StripLineKind kind = whiteLineKind();
    kind.points = 3;
    play(4, kind);
    if (HasFatalFailure()) return;
    cStripLineRecord& p = particle();
    const u32 c = billboardCurrentSlot(p), q = c ^ 1u;
    p.mColor[q][0] = 0x80000000u, p.mColor[c][0] = 0xFF0000FFu;
    p.mFactor88[q] = 0x100, p.mFactor88[c] = 0x300;
    mpGenerator->mSubFrame256 = 128;
    cStripPoint points[3]{};
    ASSERT_TRUE(mpGenerator->writeStripColors(p, reinterpret_cast<u8*>(points), 128));
    // Per byte 0x00 + (0xFF x 128 >> 8) = 0x7F red; alpha 0x80 + (0x7F x 128 >> 8) = 0xBF, x 128 >> 8 = 0x5F.
    for (const cStripPoint& point : points) {
        EXPECT_EQ(point.mColor, 0x5F00007Fu);
        EXPECT_EQ(point.mFactor, 0x200);
    }
    // Without a ramp an alpha of 0 skips the strip; with one, both must be 0.
    struct Case {
        u8 mode;
        u32 first, second;
        bool drawn;
    };
    const Case cases[] = {
        {0, 0x00FFFFFFu, 0xFFFFFFFFu, false},
        {1, 0x00FFFFFFu, 0xFFFFFFFFu, true},
        {1, 0x00FFFFFFu, 0x00FFFFFFu, false},
    };
    for (const Case& k : cases) {
        p.mLineWord = (p.mLineWord & ~0x0F000000u) | u32(k.mode) << 24;
        setColors(k.first, k.second);
        EXPECT_EQ(mpGenerator->writeStripColors(p, reinterpret_cast<u8*>(points), 256), k.drawn) << int(k.mode);
    }
    // A one-point particle with a ramp has nothing to ramp along.
    setColors(0xFFFFFFFFu, 0xFFFFFFFFu);
    p.mLineWord = (p.mLineWord & ~0xFF00u) | 1u << 8;
    EXPECT_FALSE(mpGenerator->writeResampledStripColors(p, reinterpret_cast<u8*>(points), 256, 3));
    EXPECT_FALSE(mpGenerator->writeStripColors(p, reinterpret_cast<u8*>(points), 256));
}

TEST(TexlineTexCoords, CoordinatesRunAlongOneEdgeOfTheCell) {
    const cTexlineCell cell{0.25f, 0.5f, 0.75f, 1.0f};
    struct Case {
        u32 flags;
        f32 u[4], v[4];
    };
    const Case cases[] = {
        {0, {0.25f, 0.25f, 0.25f, 0.25f}, {0.5f, 0.625f, 0.75f, 1.0f}},
        {1u << 27, {0.25f, 0.25f, 0.25f, 0.25f}, {1.0f, 0.875f, 0.75f, 0.5f}},
        {1u << 26, {0.25f, 0.25f, 0.25f, 0.25f}, {0.5f, 0.625f, 0.75f, 1.0f}},
        {1u << 28, {0.25f, 0.375f, 0.5f, 0.75f}, {1.0f, 1.0f, 1.0f, 1.0f}},
        {1u << 28 | 1u << 26, {0.75f, 0.625f, 0.5f, 0.25f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        cStripPoint points[4]{};
        texlineWriteTexCoords(points, 4, cell, c.flags);
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(points[i].mU, c.u[i]) << c.flags << " " << i;
            EXPECT_FLOAT_EQ(points[i].mV, c.v[i]) << c.flags << " " << i;
        }
    }
    cStripPoint one{};
    texlineWriteTexCoords(&one, 1, cell, 0);
    EXPECT_FLOAT_EQ(one.mV, 1.0f) << "a single point gets the end";
}

TEST_F(LineGeneratorsTest, PatternCellsBlendAdvanceAndWrap) {
    play(3, whiteLineKind());
    if (HasFatalFailure()) return;
    auto& g = static_cast<cParticleGeneratorTexline&>(*mpGenerator);
    cStripLineRecord& p = particle();
    const u32 c = billboardCurrentSlot(p), q = c ^ 1u;
    p.mPattern.mLastFrame = 3;
    struct Case {
        u16 flags;
        f32 previous, current, x;
        u32 cell;
    };
    constexpr u16 kRun = cParticlePatternState::RUNNING, kLoop = cParticlePatternState::LOOP;
    const Case cases[] = {
        // Wrapped from the last cell to 0: the old cell below x = 0.5.
        {kRun | kLoop, 3.0f, 0.0f, 0.4f, 3},
        {kRun | kLoop, 3.0f, 0.0f, 0.5f, 0},
        // Forward: blended, rounded to the nearer cell.
        {kRun, 1.0f, 2.0f, 0.25f, 1},
        {kRun, 1.0f, 2.0f, 0.75f, 2},
        // Past the last cell: 0 when looping, else held.
        {kRun | kLoop, 3.0f, 3.8f, 1.0f, 0},
        {kRun, 3.0f, 3.8f, 1.0f, 3},
        // Not running, or not blended: the previous frame.
        {0, 2.0f, 3.0f, 0.9f, 2},
        {kRun | cParticlePatternState::NO_BLEND, 1.0f, 2.0f, 0.9f, 1},
    };
    for (const Case& k : cases) {
        p.mPattern.mFlags = k.flags;
        p.mPatternFrame[q] = k.previous, p.mPatternFrame[c] = k.current;
        EXPECT_EQ(g.getPatternCell(p, k.x), k.cell) << k.previous << " to " << k.current << " at " << k.x;
    }
}

TEST_F(LineGeneratorsTest, AttachedStripsDrawOneEntryThroughTheirPoints) {
    struct Case {
        u32 type;
        s32 vertexParam;
        u16 kindValue;
    };
    const Case cases[] = {{13, -32768, 0}, {14, 32767, 65535}};
    const std::vector<KxVector3> points = {{0, 0, 0, 0}, {0.5f, 0.25f, 0, 0}, {1, 0.5f, 0, 0}, {1.5f, 1, 0, 0}};
    for (const Case& c : cases) {
        StripLineKind kind = attachedLineKind(4);
        kind.common.drawByte = 0xFF;
        play(c.type, kind, true, 0, c.vertexParam);
        if (HasFatalFailure()) return;
        setAttached(points);
        if (HasFatalFailure()) return;
        setColors(0xFF204080u, 0xFF204080u);
        const std::vector<LineStrip> strips = capture();
        const std::string what = "type " + std::to_string(c.type);
        ASSERT_EQ(strips.size(), 1u) << what;
        const LineStrip& s = strips[0];
        EXPECT_EQ(s.tag.mVertexCount, 4u) << what;
        EXPECT_EQ(s.tag.mIndexCount, 6u) << what;
        const u32 low = u32(s.tag.mStateWord);
        EXPECT_EQ(low & 0x1Fu, 1u) << what;
        EXPECT_EQ(low >> 5 & 0xFFu, 0xFFu) << what << ": the render-state byte in bits 5-12";
        // The texture line's entries carry the batch's record index, the line's none.
        EXPECT_EQ(low >> 16 & 0x3FFu, c.type == 13 ? mRecordIndex & 0x3FFu : 0u) << what;
        // The texture line's vertices are read through the 4.12 coordinate layout.
        EXPECT_EQ(s.tag.mStateWord >> 54 & 1u, c.type == 13 ? 1u : 0u) << what;
        for (u32 i = 0; i < 4; ++i) {
            cStripVertex expected;
            std::memset(&expected, 0, sizeof(expected));
            expected.mPosition[0] = points[i].x, expected.mPosition[1] = points[i].y;
            expected.mColor = 0xFF204080u;
            // The line kind has no texture coordinates; the texture line's run
            // along the whole texture's left edge: v = 0, 1/4, 1/2, 1.
            const f32 v[4] = {0.0f, 0.25f, 0.5f, 1.0f};
            if (c.type == 13) expected.mV = s16(v[i] * 4096.0f);
            expected.mKindValue = c.kindValue;
            expected.mFactor = u16(particle().mFactor88[0]);
            expected.mPattern = s8(u8(billboardPatternNumber(particle()) - 128));
            EXPECT_EQ(std::memcmp(&s.v[i], &expected, sizeof(expected)), 0) << what << " vertex " << i;
        }
    }
}

TEST_F(LineGeneratorsTest, PathStripsAreSkippedWhenEmptyTransparentOrWithoutSets) {
    // The path history through three points draws one strip of three.
    StripLineKind kind = whiteLineKind();
    kind.points = 3;
    play(4, kind);
    if (HasFatalFailure()) return;
    setHistory({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}});
    std::vector<LineStrip> strips = capture();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].tag.mVertexCount, 3u);
    EXPECT_EQ(strips[0].v[2].mPosition[1], 1.0f);
    // Transparent: nothing.
    setColors(0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_TRUE(capture().empty());
    // No points, and attached strips without sets, draw nothing.
    kind.points = 0;
    play(3, kind);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(capture().empty());
    StripLineKind bare = attachedLineKind(4);
    bare.stripKind = 4;
    play(13, bare);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mpStripTrackers, nullptr);
    EXPECT_TRUE(capture().empty());
}

TEST_F(LineGeneratorsTest, TranslateMovesPositionsAndPathPoints) {
    StripLineKind kind = whiteLineKind();
    kind.points = 2;
    play(3, kind);
    if (HasFatalFailure()) return;
    setHistory({{1, 0, 0, 0}, {2, 0, 0, 0}});
    mpGenerator->translate({0.0f, 3.0f, 0.0f, 0.0f});
    const std::vector<LineStrip> strips = capture();
    ASSERT_EQ(strips.size(), 1u);
    // The path points are kept from the position, which moved by 3.
    EXPECT_FLOAT_EQ(strips[0].v[0].mPosition[0], 1.0f);
    EXPECT_FLOAT_EQ(strips[0].v[0].mPosition[1], 3.0f);
    EXPECT_FLOAT_EQ(strips[0].v[1].mPosition[0], 2.0f);
    EXPECT_FLOAT_EQ(strips[0].v[1].mPosition[1], 3.0f);
}

class LineGpuTest : public LineGeneratorsTest {
protected:
    sGpuParticle::cLineContext& context() { return *static_cast<sGpuParticle::cLineContext*>(mpGenerator->mpGpuContext); }
    const sGpuParticle::cThreadSlot& area() { return context().getSlot(mDraw.mThreadIndex); }
};

TEST_F(LineGpuTest, SegmentsCarryTheFirstTwoPointsAndTheColourPair) {
    struct Case {
        u8 mode;
        u8 points;
        u32 second;  // vertex 1's colour
    };
    const Case cases[] = {
        // Without a ramp colour 2 follows colour 1.
        {0, 3, 0xFF336699u},
        // With any ramp vertex 1 carries colour 2.
        {3, 3, 0x80112233u},
        // A one-point path sends its point twice.
        {1, 1, 0x80112233u},
    };
    for (const Case& c : cases) {
        StripLineKind kind = whiteLineKind();
        kind.gpu = true, kind.points = c.points, kind.rampMode = c.mode;
        kind.colorA2 = kind.colorB2 = 0x80112233u;
        kind.common.colorA = kind.common.colorB = 0xFF336699u;
        kind.common.drawByte = 0x21;
        play(4, kind);
        if (HasFatalFailure()) return;
        ASSERT_NE(mpGenerator->mpGpuContext, nullptr);
        const std::vector<KxVector3> points = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
        setHistory(std::vector<KxVector3>(points.begin(), points.begin() + c.points));
        EXPECT_TRUE(capture().empty()) << "no primitive entries";
        const std::string what = "mode " + std::to_string(c.mode) + " points " + std::to_string(c.points);
        ASSERT_EQ(area().mDrawn, 1u) << what;
        cGpuLineVertex v[2];
        std::memcpy(v, area().mpStagingVertices, sizeof(v));
        const KxVector3& end = points[c.points > 1 ? 1 : 0];
        const f32 at[2][3] = {{1, 2, 3}, {end.x, end.y, end.z}};
        for (u32 k = 0; k < 2; ++k) {
            cGpuLineVertex expected{};
            std::memcpy(expected.mPosition, at[k], sizeof(expected.mPosition));
            expected.mColor = k == 0 ? 0xFF336699u : c.second;
            expected.mOne = 256;
            expected.mFactor = u16(particle().mFactor88[0]);
            EXPECT_EQ(std::memcmp(&v[k], &expected, sizeof(expected)), 0) << what << " vertex " << k;
        }
        EXPECT_EQ(area().mState, 0u) << what << ": drawn once";
        EXPECT_EQ(mDraw.getSceneTargetIndex(), mpGenerator->mPrimitiveKind) << what;
    }
}

TEST_F(LineGpuTest, TransparentAndFadedOutParticlesReserveNothing) {
    StripLineKind kind = whiteLineKind();
    kind.gpu = true, kind.points = 2;
    play(4, kind);
    if (HasFatalFailure()) return;
    setColors(0x00FFFFFFu, 0x00FFFFFFu);
    capture();
    EXPECT_EQ(area().mpStagingVertices, nullptr) << "never begun";
    EXPECT_EQ(area().mDrawn, 0u);
    // Faded out by distance: neither the reservation nor the draw.
    kind.fade = true;
    kind.common.fade = nEffectFixture::billboardFadeBlock(1u << 29, {0, 0, 0.5f, 1.0f}, {0, 0}, 0);
    play(4, kind);
    if (HasFatalFailure()) return;
    ASSERT_EQ(mpGenerator->mDrawType, LINE_DRAW_GPU_FADED);
    capture();
    EXPECT_EQ(area().mpStagingVertices, nullptr);
    EXPECT_EQ(area().mDrawn, 0u);
}

TEST(GpuLineContext, RecordsStopAtTheCapacityAndTheDrawCountsOnlyWhatIsHeld) {
    GpuParticleDevice device;
    sGpuParticle& gpu = device.gpu();
    sGpuParticle::cLineContext* context = gpu.createLineContext(2);
    ASSERT_NE(context, nullptr);
    cDraw draw;
    draw.mThreadIndex = 3;
    EXPECT_EQ(context->nextParticle(draw), nullptr) << "not begun";
    ASSERT_EQ(context->begin(draw), 0u);
    EXPECT_EQ(gpu.getBufferSet()->mVBUsed, 128u) << "64 bytes a particle";
    EXPECT_EQ(context->begin(draw), 1u) << "begun already";
    EXPECT_NE(context->nextParticle(draw), nullptr);
    EXPECT_NE(context->nextParticle(draw), nullptr);
    EXPECT_EQ(context->nextParticle(draw), nullptr) << "full";
    const u32 flags[2] = {0x1234, 0};
    EXPECT_EQ(context->draw(draw, 7, 5, flags, 99), 0u);
    EXPECT_EQ(context->getSlot(3).mDrawn, 2u);
    ASSERT_EQ(context->begin(draw), 0u) << "drawn: begun again for another view";
    device.nextFrame();
    EXPECT_EQ(context->getSlot(3).mState, 0u) << "a new frame";
    gpu.releaseContext(context);
    EXPECT_EQ(gpu.mContextCount, 0u);
}

}  // namespace

namespace {

// The pixel (x, y) of the orthographic picture in world units: pixel
// centres on world (x, y, 0) at (32 + 16 x, 32 - 16 y).
KxVector3 atPixel(f32 x, f32 y) { return {(x - 32.0f) / 16.0f, (32.0f - y) / 16.0f, 0.0f, 0.0f}; }

f32 segmentDistance(f32 px, f32 py, const f32 (&a)[2], const f32 (&b)[2], f32& t) {
    const f32 dx = b[0] - a[0], dy = b[1] - a[1];
    t = std::fmin(1.0f, std::fmax(0.0f, ((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy)));
    return std::hypot(px - a[0] - dx * t, py - a[1] - dy * t);
}

}  // namespace

TEST_F(LineGeneratorsTest, StripsThroughKnownPointsDrawTheirComputedPictures) {
    // A white strip fading to clear along its length (ramp mode 1) through
    // pixel centres: 16 pixels along a row, then 16 down a diagonal.
    const f32 corners[3][2] = {{16.5f, 24.5f}, {32.5f, 24.5f}, {48.5f, 40.5f}};
    // Vertex alphas: 255, 255 + ((0 - 255) x 128 >> 8) = 127, 0.
    const f32 alphas[3] = {255.0f, 127.0f, 0.0f};
    for (const u32 type : {3u, 4u}) {
        StripLineKind kind = whiteLineKind();
        kind.points = 3, kind.rampMode = 1;
        kind.colorA2 = kind.colorB2 = 0x00FFFFFFu;
        play(type, kind);
        if (HasFatalFailure()) return;
        std::vector<KxVector3> points;
        for (const auto& c : corners) points.push_back(atPixel(c[0], c[1]));
        setHistory(points);
        const std::vector<u8> picture = drawFrame();
        const std::string what = "type " + std::to_string(type);
        nParticleTest::keepPicture(picture, "strip_line_" + std::to_string(type) + ".png");
        u32 lit = 0;
        for (u32 y = 0; y < 64; ++y) {
            for (u32 x = 0; x < 64; ++x) {
                const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
                f32 best = 1e9f, alpha = 0.0f;
                for (u32 k = 0; k < 2; ++k) {
                    f32 t = 0.0f;
                    const f32 d = segmentDistance(cx, cy, corners[k], corners[k + 1], t);
                    if (d < best) best = d, alpha = alphas[k] + (alphas[k + 1] - alphas[k]) * t;
                }
                bool corner = false;
                for (const auto& c : corners) corner = corner || (cx == c[0] && cy == c[1]);
                const int got = picture[(size_t(y) * 64 + x) * 4];
                if (best < 1e-3f && !corner) {
                    // On the strip: its colour over the background 64.
                    EXPECT_NEAR(got, 64.0f + 191.0f * alpha / 255.0f, 3.0f) << what << " at " << x << ", " << y;
                    ++lit;
                } else if (best > 1.5f) {
                    EXPECT_NEAR(got, 64, 1) << what << " off the strip at " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(lit, 30u) << what;
    }
}

TEST_F(LineGeneratorsTest, ATexturedStripShowsItsPatternCellsTexelsAlongItsLength) {
    // 4 x 8 texels, each row one colour, so that u and its filtering play no
    // part; the first and last rows alike, so that neither does the wrap or
    // clamp at the cell's edge on the texture's.
    constexpr u32 kRows = 8;
    const u32 rows[kRows] = {0xFF2040C0u, 0xFF40C020u, 0xFFC02040u, 0xFF80FFFFu,
                             0xFFFF80FFu, 0xFFFFFF80u, 0xFF606060u, 0xFF2040C0u};
    u32 texels[kRows * 4];
    for (u32 i = 0; i < kRows * 4; ++i) texels[i] = rows[i / 4];
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, 4, kRows, texels));
    // The 2 x 2 grid: cell c spans u from c % 2 / 2 and v from c / 2 / 2, half the texture.
    std::vector<uint8_t> gridBytes = nEffectFixture::gridAnim2x2();
    rEffectAnim* grid = kxNew<rEffectAnim>();
    ASSERT_TRUE(nParticleTest::loadBytes(*grid, gridBytes));
    mpTexture = &texture, mpPatternImage = grid;
    // A white strip through pixel centres along row 32: x 16.5, 32.5, 48.5.
    const f32 xs[3] = {16.5f, 32.5f, 48.5f};
    struct Case {
        u32 cell, flags;
        f32 v[3];  // at the three points: V0, V0 + (V1 - V0) / 3, V1, or flipped
    };
    const Case cases[] = {
        {0, 0, {0.0f, 0.5f / 3.0f, 0.5f}},
        {2, 0, {0.5f, 0.5f + 0.5f / 3.0f, 1.0f}},
        {2, 1u << 27, {1.0f, 1.0f - 0.5f / 3.0f, 0.5f}},
    };
    StripLineKind kind = whiteLineKind();
    kind.points = 3;
    for (const Case& c : cases) {
        play(3, kind);
        if (HasFatalFailure()) break;
        cStripLineRecord& p = particle();
        // The flips of the render-state word, as the pattern's flags set them.
        billboardDrawFlags(p) |= c.flags;
        // Held on the case's cell of the whole-grid pattern.
        p.mPattern.mPattern = 0, p.mPattern.mFlags = 0;
        p.mPatternFrame[0] = p.mPatternFrame[1] = f32(c.cell);
        setHistory({atPixel(xs[0], 32.5f), atPixel(xs[1], 32.5f), atPixel(xs[2], 32.5f)});
        const std::vector<u8> picture = drawFrame();
        const std::string what = "cell " + std::to_string(c.cell) + " flags " + std::to_string(c.flags);
        nParticleTest::keepPicture(picture, "strip_line_cell" + std::to_string(c.cell) + "_flip" +
                                                std::to_string(c.flags >> 27) + ".png");
        for (u32 x = 17; x < 48; ++x) {
            if (x == 32) continue;
            // v along the segment, then the texture's linear filter between rows.
            const u32 k = x < 32 ? 0 : 1;
            const f32 t = (f32(x) + 0.5f - xs[k]) / (xs[k + 1] - xs[k]);
            const f32 row = (c.v[k] + (c.v[k + 1] - c.v[k]) * t) * f32(kRows) - 0.5f;
            const f32 below = std::floor(row), f = row - below;
            const u32 r0 = u32(s32(below) + s32(kRows)) % kRows, r1 = (r0 + 1) % kRows;
            for (u32 ch = 0; ch < 3; ++ch) {
                const f32 expected = f32(rows[r0] >> (8 * ch) & 0xFF) * (1.0f - f) + f32(rows[r1] >> (8 * ch) & 0xFF) * f;
                EXPECT_NEAR(picture[(size_t(32) * 64 + x) * 4 + ch], expected, 3.0f)
                    << what << " at x " << x << " channel " << ch;
            }
        }
        for (u32 x = 0; x < 64; x += 7) EXPECT_NEAR(picture[(size_t(28) * 64 + x) * 4], 64, 1) << what << " off the strip";
    }
    release();
    mpTexture = mpPatternImage = nullptr;
    kxDelete(grid);
}

namespace {

class LineSampleTest : public EffectPictureFixture {};

}  // namespace

TEST_F(LineSampleTest, EverySampleEntryDrawsItsStreaks) {
    std::FILE* file = std::fopen("nativeDX11x64/effect/sample/line_kinds.efl", "rb");
    ASSERT_NE(file, nullptr) << "no sample data: build kx_data";
    std::vector<uint8_t> bytes(1u << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    struct Case {
        const char* name;
        u32 type;
        u32 strongest, weakest;  // channels of the entry's colour (0 red, 2 blue)
    };
    const Case cases[] = {{"rain", 3, 0, 0}, {"threads", 13, 2, 0}, {"sparks", 4, 0, 2}, {"tethers", 14, 1, 0}};
    for (u32 e = 0; e < 4; ++e) {
        const Case& c = cases[e];
        rEffectList* list = kxNew<rEffectList>();
        ASSERT_TRUE(nParticleTest::loadBytes(*list, bytes));
        ASSERT_EQ(list->getListNum(), 4u);
        for (u32 i = 0; i < 4; ++i) {
            const_cast<rEffectList::EntryState*>(list->getEntryState(i))->mBindFlags = 0;
            // One entry at a time: the others out of every group.
            if (i != e) std::memset(const_cast<u8*>(list->getCommonBlock(i).data()), 0, 4);
        }
        uEffect* effect = addUnit<uEffect>();
        effect->startWithList(list, -1, -1);
        ASSERT_EQ(effect->getGeneratorNum(), 1u) << c.name;
        auto* g = static_cast<cParticleGeneratorLineBase*>(effect->getGeneratorList());
        EXPECT_EQ(g->getTypeCode(), c.type) << c.name;
        g->mUnitDrawMode = 0xFF;
        // The streaks lengthen as the particles move off and their paths fill.
        u32 updates = 0, lit[2] = {}, coloured = 0;
        const u32 at[2] = {3, 12};
        for (u32 k = 0; k < 2; ++k) {
            while (updates < at[k]) effect->update(), ++updates;
            const std::vector<u8> picture = drawFrame();
            nParticleTest::keepPicture(picture, std::string("line_sample_") + c.name + std::to_string(at[k]) + ".png");
            for (u32 i = 0; i < 64 * 64; ++i) {
                const u8* p = &picture[i * 4];
                if (std::max({p[0], p[1], p[2]}) < 100) continue;
                ++lit[k];
                if (k == 1 && p[c.strongest] >= p[c.weakest]) ++coloured;
            }
        }
        EXPECT_GE(lit[1], 3u) << c.name << ": streaks drawn";
        EXPECT_GT(lit[1], lit[0]) << c.name << ": and lengthening";
        EXPECT_GE(coloured * 2, lit[1]) << c.name << ": in the entry's colour";
        effect->setEffectList(nullptr);
        mUnits.clear();
        kxDelete(list);
    }
}
