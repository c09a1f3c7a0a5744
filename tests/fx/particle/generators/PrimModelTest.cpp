// Generated lists of one primitive-model entry (a still particle at the
// origin, no fade unless asked) played on the headless device: the start
// and birth values, the vertex bytes of the quads the draw tags (computed
// from the sine table and the ramps), and the captured frames compared with
// pictures computed from the meshes' corners, world (x, y, 0) on pixel
// (32 + 16 x, 32 - 16 y).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/math/KxSinTable.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/particle/generators/PrimModelMesh.h"
#include "fx/particle/generators/cParticleGeneratorPrimModel.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/support/PrimitivePictureTest.h"
#include "fx/particle/generators/PrimModelTestSupport.h"
#include "sampledata/EffectSamples.h"

namespace nPrimModelTest {

TEST_F(PrimModelTest, StartPicksTheDrawTypeAxisWordColourPairAndScratch) {
    struct Case {
        const char* name;
        bool fade;
        u32 flags;
        u8 projection;
        u32 drawType;
        u32 scratch;
    };
    const Case cases[] = {
        {"plain", false, 0, 0, 6, 224},
        {"faded", true, 0, 0, 31, 224},
        // Any view-angle fade bit adds the facing block: 224 + 64.
        {"view fade", false, 1u << 28, 0, 6, 288},
        {"projected sphere", false, 3, 1, 6, 5 * 48 + 96},
        {"plain sphere", false, 3, 0, 6, 224},
        {"gradient", false, 1u << 16 | 2u << 8 | 3u << 12, 0, 6, 224},
    };
    for (const Case& c : cases) {
        PrimModelKind kind = ring(0.5f, 1.0f, 16, 2, 7);
        kind.fade = c.fade;
        kind.flags = c.flags == 0 ? 6u << 12 : c.flags;
        kind.projection = c.projection;
        kind.colorA2 = 0x11223344u;
        play(kind);
        if (HasFatalFailure()) return;
        auto& g = *mpGenerator;
        EXPECT_EQ(g.getDTI(), &cParticleGeneratorPrimModel::DTI) << c.name;
        EXPECT_EQ(g.mDrawType, c.drawType) << c.name;
        EXPECT_EQ(g.scratchBytes(), c.scratch) << c.name;
        EXPECT_GE(mpEffect->getRequiredTempBuffer(), c.scratch) << c.name;
        EXPECT_EQ(g.getPrimitiveKind(), kind.flags & 0xFu) << c.name;
        const bool gradient = (kind.flags >> 16 & 0xFu) != 0;
        EXPECT_EQ(g.mColorA2 == 0x11223344u, gradient) << c.name;
        EXPECT_EQ(particle().mGradientMode, kind.flags >> 16 & 0xFu) << c.name;
        if (gradient) {
            // Rotation order and direction axis into the axis word.
            EXPECT_EQ(g.mFlags2 >> 16 & 0xFu, 2u);
            EXPECT_EQ(g.mFlags2 >> 24 & 0xFu, 3u);
            EXPECT_NE(g.mNodeFlagTemplate & cParticleGenerator::NODE_DIRECTION_AXIS, 0u);
        } else {
            // Without a gradient colour B is colour A after the fade.
            EXPECT_EQ(particle().mColors[0][1], particle().mColors[0][0]) << c.name;
        }
    }
}

TEST_F(PrimModelTest, ShapeValuesDrawOneRandomValueForALifeCurveAndTwoOtherwise) {
    struct Case {
        const char* name;
        bool curve;
        bool once;
        s32 draws;  // random values shape value 0 takes
    };
    const Case cases[] = {{"range", false, false, 2}, {"life curve", true, false, 1}, {"birth curve", true, true, 2}};
    u32 counter[3] = {};
    for (u32 i = 0; i < 3; ++i) {
        PrimModelKind kind = ring(0.5f, 1.0f, 16, 0, 15);
        if (cases[i].curve) {
            const u32 header = cases[i].once ? 1u << 31 : 0u;
            kind.shapeCurves[0] = nEffectFixture::curveBlock(header, {nEffectFixture::floatKey(0, 0.75f, 0.0f)});
        }
        play(kind);
        if (HasFatalFailure()) return;
        counter[i] = mpGenerator->mRandomCounter2;
        const cPrimModelRecord& p = particle();
        const bool lifeCurve = cases[i].curve && !cases[i].once;
        EXPECT_EQ((p.mMode & PRIM_MODE_SHAPE_CURVE) != 0, lifeCurve) << cases[i].name;
        EXPECT_FLOAT_EQ(p.mShape[0][0], cases[i].curve ? 0.75f : 0.5f) << cases[i].name;
    }
    EXPECT_EQ(s32(counter[1] - counter[0]), cases[1].draws - cases[0].draws);
    EXPECT_EQ(s32(counter[2] - counter[0]), cases[2].draws - cases[0].draws);
}

TEST_F(PrimModelTest, TheMirrorFlagNegatesOnlyTheScaleVectorsX) {
    PrimModelKind kind = ring(0.5f, 1.0f, 16, 0, 15);
    kind.scale = {2.0f, 0.0f, 3.0f, 0.0f, 4.0f, 0.0f};
    kind.scaleSpeed = {0.5f, 0.0f, 0.25f, 0.0f, 0.125f, 0.0f};
    // A mirrored joint's generator gives every new particle the flag.
    play(kind, 0, true, nullptr, 0, cParticleGenerator::NODE_MIRRORED);
    if (HasFatalFailure()) return;
    const cPrimModelRecord& p = particle();
    const u32 q = billboardPreviousSlot(p), c = billboardCurrentSlot(p);
    EXPECT_FLOAT_EQ(p.mScaleSpeed.x, -0.5f);
    EXPECT_FLOAT_EQ(p.mScaleSpeed.y, 0.25f);
    EXPECT_FLOAT_EQ(p.mScaleSpeed.z, 0.125f);
    // Birth put (-2, 3, 4) in both slots; the update stepped the current one.
    EXPECT_FLOAT_EQ(p.mScale[q].x + p.mScale[c].x, -4.5f);
    EXPECT_FLOAT_EQ(p.mScale[q].y + p.mScale[c].y, 6.25f);
}

TEST_F(PrimModelTest, AnOffsetPastTheListRefusesTheEntry) {
    for (const u32 at : {u32(PRIM_KIND_UV_SCROLL), u32(PRIM_KIND_COLOR_CURVE_B), u32(PRIM_KIND_ROTATION_CURVE),
                         u32(PRIM_KIND_SCALE_CURVE)}) {
        play(ring(0.5f, 1.0f, 16, 0, 15), 0, false, nullptr, at);
    }
    // The 16-bit shape curve offsets.
    PrimModelKind kind = ring(0.5f, 1.0f, 16, 0, 15);
    nEffectFixture::Entry entry;
    for (u32 n = 0; n < 4; ++n) {
        nEffectFixture::Block block = nEffectFixture::primModelKindBlock(kind);
        block.u16(PRIM_KIND_SHAPE_CURVES + 2 * n, 0xFFF0);
        entry.type = 6, entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        entry.typeBlock = block;
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock();
        loadEntry(entry);
        if (HasFatalFailure()) return;
        startUnit(false, "shape curve " + std::to_string(n));
    }
}

TEST_F(PrimModelTest, RingVerticesAreTheTablePointsWithTheirRampAndStamp) {
    constexpr s32 S = 8;
    PrimModelKind kind = ring(0.5f, 1.0f, S, 0, S - 1);
    kind.bands = 2, kind.lastBand = 1;
    kind.flags |= 1u << 16;  // mode 1: A at the first ring to B at the second
    kind.common.colorA = kind.common.colorB = 0xFF0000FFu;
    kind.colorA2 = kind.colorB2 = 0x00FF0000u;
    play(kind);
    if (HasFatalFailure()) return;
    const std::vector<Quad> quads = capture();
    ASSERT_EQ(quads.size(), size_t(S * 2));
    // A + ((t (B - A)) >> 8) per byte at t = 0, 128, 256.
    const u32 edge[3] = {0xFF0000FFu, primGradientColor(0xFF0000FFu, 0x00FF0000u, 128), 0x00FF0000u};
    EXPECT_EQ(edge[1], 0x7F7F007Fu);
    for (s32 i = 0; i < S; ++i) {
        for (s32 j = 0; j < 2; ++j) {
            const Quad& q = quads[size_t(i * 2 + j)];
            const std::string what = "segment " + std::to_string(i) + " band " + std::to_string(j);
            const f32 e0 = f32(j) * 0.5f, e1 = f32(j + 1) * 0.5f;
            const KxVector3 p0 = ringPoint(i, 0, S, 0.5f), p1 = ringPoint(i + 1, 0, S, 0.5f);
            const KxVector3 q0 = ringPoint(i, 0, S, 1.0f), q1 = ringPoint(i + 1, 0, S, 1.0f);
            expectAt(q.v[0], primLerpPoint(p0, q0, e0), what + " c0");
            expectAt(q.v[1], primLerpPoint(p1, q1, e0), what + " c1");
            expectAt(q.v[2], primLerpPoint(p0, q0, e1), what + " c2");
            expectAt(q.v[3], primLerpPoint(p1, q1, e1), what + " c3");
            for (u32 k = 0; k < 4; ++k) {
                EXPECT_EQ(q.v[k].mColor, edge[j + (k >> 1)]) << what << " " << k;
                EXPECT_EQ(q.v[k].mKindValue, 0x8000u);
                EXPECT_EQ(q.v[k].mU, 0);
                EXPECT_EQ(q.v[k].mV, 0);
                EXPECT_EQ(q.v[k].mPattern, -128);
            }
            EXPECT_EQ(q.tag.mStateWord & 0x1Fu, 3u);
            EXPECT_EQ(q.tag.mStateWord >> 16 & 0x3FFu, 0u);
            EXPECT_NE(q.tag.mStateWord >> 32 & kPolygonVertexLayout, 0u);
            EXPECT_EQ(q.tag.mVertexCount, 4u);
            EXPECT_EQ(q.tag.mIndexCount, 6u);
        }
    }
    // The seam closes: the last segment ends on point 0 exactly.
    EXPECT_EQ(std::memcmp(quads.back().v[3].mPosition, quads[1].v[2].mPosition, 12), 0);
}

TEST_F(PrimModelTest, RangesSoftEdgesAndBadCountsChooseWhatIsDrawn) {
    struct Case {
        const char* name;
        u16 segments, first, last, bands, firstBand, lastBand;
        bool soft;
        size_t quads;
        // Per quad (in order) the corners whose alpha is 0, bits c0..c3,
        // and whether the quad is written in the turned order.
        std::vector<std::pair<u32, bool>> faded;
    };
    const Case cases[] = {
        {"first past last", 8, 5, 4, 1, 0, 0, false, 0, {}},
        {"band range empty", 8, 0, 7, 2, 1, 0, false, 0, {}},
        {"no segments", 0, 0, 0, 1, 0, 0, false, 0, {}},
        {"no bands", 8, 0, 7, 0, 0, 0, false, 0, {}},
        {"past the segments", 8, 0, 8, 1, 0, 0, false, 0, {}},
        {"past the bands", 8, 0, 7, 2, 0, 2, false, 0, {}},
        // A full turn has no open arc: only the first band edge fades, the
        // corner quads (the first and the last) turned.
        {"full turn", 4, 0, 3, 1, 0, 0, true, 4, {{0b0011, true}, {0b0011, false}, {0b0011, false}, {0b0011, true}}},
        // One segment of the middle band: of the segment edges only the start
        // fades (c0, c2), of the band edges the first ring's side (c0, c1);
        // the quad is both corner quads, so it is turned.
        {"one segment", 8, 3, 3, 3, 1, 1, true, 1, {{0b0111, true}}},
        {"one segment hard", 8, 3, 3, 3, 1, 1, false, 1, {{0, false}}},
    };
    for (const Case& c : cases) {
        PrimModelKind kind = ring(0.5f, 1.0f, c.segments, c.first, c.last);
        kind.bands = c.bands, kind.firstBand = c.firstBand, kind.lastBand = c.lastBand;
        play(kind, c.soft ? kSoftEdges : 0);
        if (HasFatalFailure()) return;
        const std::vector<Quad> quads = capture();
        ASSERT_EQ(quads.size(), c.quads) << c.name;
        for (size_t i = 0; i < c.faded.size(); ++i) {
            // The turned order writes c1 c3 c0 c2.
            static constexpr u32 kTurned[4] = {1, 3, 0, 2};
            const bool turned = c.faded[i].second;
            for (u32 k = 0; k < 4; ++k) {
                const u32 corner = turned ? kTurned[k] : k;
                EXPECT_EQ(alphaOf(quads[i].v[k]), (c.faded[i].first >> corner & 1u) != 0 ? 0u : 255u)
                    << c.name << " quad " << i << " vertex " << k;
            }
            // The turned quad starts on the segment's end at the first band edge.
            const s32 segment = c.first + s32(i) / std::max<s32>(1, c.lastBand - c.firstBand + 1);
            const KxVector3 start = primLerpPoint(ringPoint(segment - c.first + (turned ? 1 : 0), c.first, c.segments, 0.5f),
                                                  ringPoint(segment - c.first + (turned ? 1 : 0), c.first, c.segments, 1.0f),
                                                  f32(c.firstBand) / f32(c.bands));
            expectAt(quads[i].v[0], start, std::string(c.name) + " first vertex");
        }
    }
}

TEST_F(PrimModelTest, TheViewAngleFadeFollowsTheNormalAndStepsAtItsAngle) {
    struct Case {
        const char* name;
        f32 r1, r2, h1, h2;
        f32 angle;  // start = end: a hard step
        u32 bits;
        // The expected facing cosine of a point (view at 0, 0, 2).
        f32 (*cosine)(const KxVector3& p);
    };
    const Case cases[] = {
        // A tube: radial normals, |c| = 1 / |v| for a unit radius.
        {"tube", 1.0f, 1.0f, -0.5f, 0.5f, 1.2f, 1u << 28,
         [](const KxVector3& p) { return 1.0f / std::sqrt(1.0f + (2.0f - p.z) * (2.0f - p.z)); }},
        // A flat ring: axial normals, c = 2 / |v|.
        {"flat ring", 0.5f, 1.0f, 0.0f, 0.0f, 0.4f, 1u << 28,
         [](const KxVector3& p) { return 2.0f / std::sqrt(p.x * p.x + p.y * p.y + 4.0f); }},
        // The first ring on the view position: c = 0, the angle pi/2.
        {"on the view", 0.0f, 1.0f, 2.0f, 2.0f, 1.5f, 1u << 28,
         [](const KxVector3& p) { return p.z == 2.0f && p.x == 0.0f && p.y == 0.0f ? 0.0f : 2.0f; }},
        // Inverted.
        {"inverted", 0.5f, 1.0f, 0.0f, 0.0f, 0.4f, 1u << 28 | 1u << 30,
         [](const KxVector3& p) { return 2.0f / std::sqrt(p.x * p.x + p.y * p.y + 4.0f); }},
    };
    for (const Case& c : cases) {
        PrimModelKind kind = ring(c.r1, c.r2, 8, 0, 7);
        kind.flags |= c.bits;
        kind.shape[2] = {c.h1, 0.0f}, kind.shape[3] = {c.h2, 0.0f};
        kind.angleFade = {c.angle, c.angle};
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<Quad> quads = capture();
        ASSERT_EQ(quads.size(), 8u) << c.name;
        for (const Quad& q : quads) {
            for (const cPrimModelVertex& v : q.v) {
                const KxVector3 p{v.mPosition[0], v.mPosition[1], v.mPosition[2], 0.0f};
                const f32 cosine = c.cosine(p);
                if (cosine > 1.0f) continue;  // the second ring of the view case
                const f32 a = std::acos(cosine);
                if (std::fabs(a - c.angle) < 1e-4f) continue;
                bool on = a <= c.angle;
                if ((c.bits & 1u << 30) != 0) on = !on;
                EXPECT_EQ(alphaOf(v), on ? 255u : 0u) << c.name << " at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
}

TEST_F(PrimModelTest, ASortKeyOfItsOwnDepthKeysEachQuadByItsFirstVertex) {
    // Axis X: the ring's points spread in depth.
    for (const bool own : {true, false}) {
        PrimModelKind kind = ring(0.5f, 1.0f, 8, 0, 7);
        kind.flags = 0u << 4 | 6u << 12;
        play(kind, own ? kOwnDepth : 0);
        if (HasFatalFailure()) return;
        const std::vector<Quad> quads = capture();
        ASSERT_EQ(quads.size(), 8u);
        const cPrimKeys keys(*mPrimitive->getContext(0));
        u32 distinct = 0;
        for (const Quad& q : quads) {
            const u32 depth = q.tag.mSortKey >> 12 & 0x7FFFu;
            distinct += depth != (quads[0].tag.mSortKey >> 12 & 0x7FFFu) ? 1 : 0;
            if (own) {
                const KxVector3 p{q.v[0].mPosition[0], q.v[0].mPosition[1], q.v[0].mPosition[2], 0.0f};
                EXPECT_EQ(s32(depth), std::min(keys.depthKey(p), 32766));
            }
        }
        EXPECT_EQ(distinct > 0, own);
    }
}

TEST_F(PrimModelTest, TheDrawStateBlendsBetweenTheSlots) {
    play(ring(0.5f, 1.0f, 8, 0, 7));
    if (HasFatalFailure()) return;
    cPrimModelRecord& p = particle();
    const u32 q = billboardPreviousSlot(p), c = billboardCurrentSlot(p);
    p.mColors[q][0] = 0x10203040u, p.mColors[c][0] = 0xF0E0D0C0u;
    p.mColors[q][1] = 0x00000000u, p.mColors[c][1] = 0x80FF00FFu;
    p.mFactor88[q] = 0x100, p.mFactor88[c] = 0x300;
    struct Case {
        s32 ix, fade;
        u32 a, b;
        s32 factor;
        bool drawn;
    };
    const Case cases[] = {
        {0, 256, 0x10203040u, 0x00000000u, 0x100, true},
        {256, 256, 0xF0E0D0C0u, 0x80FF00FFu, 0x300, true},
        // Half way, the alphas then halved by the fade.
        {128, 128, 0x40808080u, 0x207F007Fu, 0x200, true},
        // Both alphas 0 skip the particle.
        {0, 0, 0, 0, 0, false},
    };
    for (const Case& k : cases) {
        PrimDrawState state{};
        ASSERT_EQ(mpGenerator->lerpParticleState(p, state, 0.5f, k.ix, k.fade), k.drawn) << k.ix;
        if (!k.drawn) continue;
        EXPECT_EQ(state.mColorA, k.a) << k.ix;
        EXPECT_EQ(state.mColorB, k.b) << k.ix;
        EXPECT_EQ(state.mFactor, k.factor) << k.ix;
    }
}

TEST_F(PrimModelTest, SheetsSpanTheirColumnsAboutTheCentre) {
    struct Case {
        u16 segments, first, last;
        f32 x0, x1;
        size_t quads;
    };
    // Width 2: an even count spans -1..1, an odd one shifts half a column.
    const Case cases[] = {{4, 0, 3, -1.0f, 1.0f, 4}, {3, 0, 2, -2.0f / 3.0f, 4.0f / 3.0f, 3}, {4, 2, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        PrimModelKind kind;
        kind.flags = PRIM_SHEET | 1u << 4 | 6u << 12;  // axis mode 1: (width, position, 0)
        kind.segments = c.segments, kind.firstSegment = c.first, kind.lastSegment = c.last;
        kind.shape[0] = kind.shape[1] = {2.0f, 0.0f};
        kind.shape[2] = {-0.5f, 0.0f}, kind.shape[3] = {0.5f, 0.0f};
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<Quad> quads = capture();
        ASSERT_EQ(quads.size(), c.quads) << c.segments;
        if (quads.empty()) continue;
        f32 lo = 1e9f, hi = -1e9f;
        for (const Quad& q : quads) {
            for (const cPrimModelVertex& v : q.v) {
                lo = std::min(lo, v.mPosition[0]), hi = std::max(hi, v.mPosition[0]);
                EXPECT_TRUE(v.mPosition[1] == -0.5f || v.mPosition[1] == 0.5f);
            }
            EXPECT_EQ(q.tag.mIndexCount, 6u);
        }
        EXPECT_NEAR(lo, c.x0, 1e-6f) << c.segments;
        EXPECT_NEAR(hi, c.x1, 1e-6f) << c.segments;
    }
    // A primitive kind past 5 draws nothing.
    PrimModelKind kind = ring(0.5f, 1.0f, 8, 0, 7);
    kind.flags = (kind.flags & ~0xFu) | 7u;
    play(kind);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(capture().empty());
}

TEST_F(PrimModelTest, TexturedSheetsRepeatTheRectangleFromTheAbsoluteColumn) {
    struct Case {
        const char* name;
        u16 first, repeat, bandRepeat;
        u32 renderFlags;
        // Per column the u of its start and end corners in 4.12.
        std::vector<std::pair<s16, s16>> u;
        u32 type, indices;
    };
    const Case cases[] = {
        {"whole", 0, 0, 0, 0, {{0, 4096}, {0, 4096}, {0, 4096}, {0, 4096}}, 3, 4},
        {"halves", 0, 1, 0, 0, {{0, 2048}, {2048, 4096}, {0, 2048}, {2048, 4096}}, 3, 4},
        {"from column 1", 1, 1, 0, 0, {{2048, 4096}, {0, 2048}, {2048, 4096}}, 3, 4},
        {"patches", 0, 0, 1, 1u << 11 | 1u << 27, {{0, 4096}, {0, 4096}, {0, 4096}, {0, 4096}}, 19, 6},
    };
    for (const Case& c : cases) {
        PrimModelKind kind;
        kind.flags = PRIM_TEXTURED_SHEET | 1u << 4 | 6u << 12;
        kind.segments = 4, kind.firstSegment = c.first, kind.lastSegment = 3;
        kind.segmentRepeat = c.repeat, kind.bandRepeat = c.bandRepeat;
        kind.bands = 2, kind.lastBand = c.bandRepeat != 0 ? 1 : 0;
        kind.shape[0] = kind.shape[1] = {2.0f, 0.0f};
        kind.shape[2] = {-0.5f, 0.0f}, kind.shape[3] = {0.5f, 0.0f};
        play(kind);
        if (HasFatalFailure()) return;
        for (cParticleNodeBase* n = mpGenerator->getLiveHead(); n != nullptr; n = n->mpNext) {
            billboardGeneratorFlags(*n) |= c.renderFlags;
        }
        const std::vector<Quad> quads = capture();
        const size_t bands = kind.lastBand + 1u;
        ASSERT_EQ(quads.size(), c.u.size() * bands) << c.name;
        for (size_t i = 0; i < quads.size(); ++i) {
            const Quad& q = quads[i];
            const auto [u0, u1] = c.u[i / bands];
            EXPECT_EQ(q.v[0].mU, u0) << c.name << " quad " << i;
            EXPECT_EQ(q.v[1].mU, u1) << c.name << " quad " << i;
            EXPECT_EQ(q.v[2].mU, u0) << c.name << " quad " << i;
            EXPECT_EQ(q.v[3].mU, u1) << c.name << " quad " << i;
            // The band repeat halves v by the band; without it v spans 0..1.
            const s16 v0 = c.bandRepeat != 0 && (i % bands) == 1 ? 2048 : 0;
            const s16 v1 = c.bandRepeat != 0 && (i % bands) == 0 ? 2048 : 4096;
            EXPECT_EQ(q.v[0].mV, v0) << c.name << " quad " << i;
            EXPECT_EQ(q.v[3].mV, v1) << c.name << " quad " << i;
            EXPECT_EQ(q.tag.mStateWord & 0x1Fu, c.type) << c.name;
            EXPECT_EQ(q.tag.mIndexCount, c.indices) << c.name;
        }
    }
}

TEST_F(PrimModelTest, ALitTexturedSheetCarriesItsPlaneNormalAndWidthAxis) {
    // Axis mode 1: the sheet spans x by y, its normal z; lit by render-flag bit 7.
    for (const bool lit : {false, true}) {
        PrimModelKind kind;
        kind.flags = PRIM_TEXTURED_SHEET | 1u << 4 | 6u << 12;
        kind.segments = 2, kind.lastSegment = 1;
        kind.shape[0] = kind.shape[1] = {1.0f, 0.0f};
        kind.shape[2] = {-0.5f, 0.0f}, kind.shape[3] = {0.5f, 0.0f};
        play(kind);
        if (HasFatalFailure()) return;
        if (lit) {
            for (cParticleNodeBase* n = mpGenerator->getLiveHead(); n != nullptr; n = n->mpNext) {
                billboardGeneratorFlags(*n) |= 1u << 7;
            }
        }
        const std::vector<Quad> quads = capture();
        ASSERT_EQ(quads.size(), 2u);
        const s8 normal[3] = {0, 0, s8(lit ? 127 : 0)}, tangent[3] = {s8(lit ? 127 : 0), 0, 0};
        for (const Quad& q : quads) {
            for (const cPrimModelVertex& v : q.v) {
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_EQ(v.mNormal[k], normal[k]) << (lit ? "lit" : "unlit") << " normal " << k;
                    EXPECT_EQ(v.mTangent[k], tangent[k]) << (lit ? "lit" : "unlit") << " tangent " << k;
                }
                EXPECT_EQ(v.mHandedness, lit ? 1u : 0u);
            }
        }
    }
}

TEST_F(PrimModelTest, DiscsArcsAndRampsCoverTheirComputedPictures) {
    constexpr s32 S = 32;
    struct Case {
        const char* name;
        u16 last, bands;
        bool ramp;
    };
    const Case cases[] = {{"disc", S - 1, 1, false}, {"half_arc", S / 2 - 1, 1, false}, {"ramp", S - 1, 2, true}};
    for (const Case& c : cases) {
        PrimModelKind kind = ring(0.0f, 1.0f, S, 0, c.last);
        kind.bands = c.bands, kind.lastBand = u16(c.bands - 1);
        if (c.ramp) {
            kind.flags |= 1u << 16;
            kind.colorA2 = kind.colorB2 = 0x00FFFFFFu;
        }
        play(kind);
        if (HasFatalFailure()) return;
        const std::vector<u8> picture = drawFrame();
        nParticleTest::keepPicture(picture, std::string("primmodel_") + c.name + ".png");
        Picture expected;
        const f32 alphas[3] = {255.0f, c.ramp ? 127.0f : 255.0f, 0.0f};
        for (s32 i = 0; i <= c.last; ++i) {
            for (s32 j = 0; j < c.bands; ++j) {
                const f32 e0 = f32(j) / f32(c.bands), e1 = f32(j + 1) / f32(c.bands);
                const KxVector3 o{0, 0, 0, 0};
                const KxVector3 p0 = ringPoint(i, 0, S, 1.0f), p1 = ringPoint(i + 1, 0, S, 1.0f);
                const KxVector3 corners[4] = {primLerpPoint(o, p0, e0), primLerpPoint(o, p1, e0),
                                              primLerpPoint(o, p0, e1), primLerpPoint(o, p1, e1)};
                const f32 a[4] = {alphas[j], alphas[j], alphas[j + 1], alphas[j + 1]};
                expected.quad(corners, a);
            }
        }
        expected.expectNear(picture, c.name);
    }
}

TEST_F(PrimModelTest, ATexturedSheetShowsTheQuadrantTexture) {
    const u32 texels[4] = {0xFF3264C8, 0xFF64C832, 0xFFC83264, 0xFFDCDCDC};
    rTexture texture;
    ASSERT_TRUE(PrimitivePictureTest::loadTexture(texture, texels));
    PrimModelKind kind;
    // Axis mode 1, one column of an odd count: x = width 0..1, y = edge
    // positions 0.5 (v 0) .. -0.5 (v 1).
    kind.flags = PRIM_TEXTURED_SHEET | 1u << 4 | 6u << 12;
    kind.segments = 1, kind.lastSegment = 0;
    kind.shape[0] = kind.shape[1] = {1.0f, 0.0f};
    kind.shape[2] = {0.5f, 0.0f}, kind.shape[3] = {-0.5f, 0.0f};
    play(kind, 0, true, &texture);
    if (HasFatalFailure()) return;
    const std::vector<u8> picture = drawFrame();
    nParticleTest::keepPicture(picture, "primmodel_textured_sheet.png");
    release();
    // U 0..1 across x 32..48, V 0..1 down y 24..40.
    const u32 at[4][2] = {{36, 28}, {44, 28}, {36, 36}, {44, 36}};
    for (u32 q = 0; q < 4; ++q) {
        for (u32 k = 0; k < 3; ++k) {
            const int got = picture[(size_t(at[q][1]) * kSize + at[q][0]) * 4 + k];
            EXPECT_NEAR(got, int(texels[q] >> (8 * k) & 0xFF), 3) << "quadrant " << q << " channel " << k;
        }
    }
}

namespace {

class PrimModelSampleTest : public EffectPictureFixture {};

// The farthest lit pixel right of the centre on the middle row: the ring's
// outer edge in pixels from x 32.
u32 outerRadius(const std::vector<u8>& picture) {
    u32 radius = 0;
    for (u32 x = 32; x < 64; ++x) {
        const u8* p = &picture[(size_t(31) * 64 + x) * 4];
        if (p[0] > 100 || p[2] > 100) radius = x - 32 + 1;
    }
    return radius;
}

}  // namespace

TEST_F(PrimModelSampleTest, TheSampleRingGrowsInTheCapturedFrames) {
    std::FILE* file = std::fopen("nativeDX11x64/effect/sample/prim_model_kinds.efl", "rb");
    ASSERT_NE(file, nullptr) << "no sample data: build kx_data";
    std::vector<uint8_t> bytes(1u << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    rEffectList* list = kxNew<rEffectList>();
    ASSERT_TRUE(nParticleTest::loadBytes(*list, bytes));
    ASSERT_EQ(list->getListNum(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        const_cast<rEffectList::EntryState*>(list->getEntryState(i))->mBindFlags = 0;
        // The ring alone (the disc and the sheet out of every group): the
        // picture fixture's primitive store holds a few hundred quads.
        if (i != 0) std::memset(const_cast<u8*>(list->getCommonBlock(i).data()), 0, 4);
    }
    uEffect* effect = addUnit<uEffect>();
    effect->startWithList(list, -1, -1);
    ASSERT_EQ(effect->getGeneratorNum(), 1u);
    auto* g = static_cast<cParticleGeneratorPrimModel*>(effect->getGeneratorList());
    EXPECT_EQ(g->getDTI(), &cParticleGeneratorPrimModel::DTI);
    // Drawn in every pass of the picture.
    g->mUnitDrawMode = 0xFF;
    u32 updates = 0, radius[2] = {};
    const u32 at[2] = {4, 12};
    for (u32 k = 0; k < 2; ++k) {
        while (updates < at[k]) effect->update(), ++updates;
        const std::vector<u8> picture = drawFrame();
        nParticleTest::keepPicture(picture, "primmodel_sample_" + std::to_string(at[k]) + ".png");
        radius[k] = outerRadius(picture);
        // The oldest ring's outer radius at the draw instant.
        f32 outer = 0.0f;
        for (const cParticleNodeBase* n = g->getLiveHead(); n != nullptr; n = n->mpNext) {
            const auto& p = *static_cast<const cPrimModelRecord*>(n);
            const u32 q = billboardPreviousSlot(p), c = billboardCurrentSlot(p);
            outer = std::max(outer, p.mShape[q][1] + (p.mShape[c][1] - p.mShape[q][1]) * g->mSubFrame);
        }
        EXPECT_NEAR(f32(radius[k]), 16.0f * outer, 1.5f) << "after " << at[k] << " updates";
    }
    // Eight updates later the oldest ring has grown by about 8 x 16 x the
    // growth pixels (3.8), less a pixel of rounding at each end.
    EXPECT_GE(radius[1], radius[0] + 2);
    effect->setEffectList(nullptr);
    kxDelete(list);
}

}  // namespace nPrimModelTest
