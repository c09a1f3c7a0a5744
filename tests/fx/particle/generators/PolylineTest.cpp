// Generated lists of one polyline entry played by an effect unit: the class
// the factory makes, the draw type start picks, the kind data and scratch
// prepareKindData reserves, the widths' end rules and the chain step; then
// the ribbon preparation and the vertex bytes of given ribbons against the
// layouts, and the GPU strip context's vertices and indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <cstring>
#include <memory>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/support/GpuParticleDevice.h"
#include "fx/particle/ParticleChainKernels.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleChainData.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/particle/generators/cParticleGeneratorPolyline.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/device/cDraw.h"

namespace {

struct PolylineCase {
    u32 type = 1;
    u8 variant = 0;
    nEffectFixture::PolylineKind kind;
    bool fade = false, gpu = false, pattern = false;
    bool bound = true;
};

nEffectFixture::PolylineKind whiteKind() {
    nEffectFixture::PolylineKind kind;
    kind.common.colorA = kind.common.colorB = 0xFFFFFFFFu;
    kind.width = {0.5f, 0.0f};
    return kind;
}

// A white entry of the list type and class variant, with or without a
// pattern table, fade and GPU mode.
PolylineCase whiteCase(u32 type, u8 variant, bool pattern, bool fade, bool gpu) {
    PolylineCase c;
    c.type = type;
    c.variant = variant;
    c.pattern = pattern;
    c.fade = fade;
    c.gpu = gpu;
    c.kind = whiteKind();
    return c;
}

// A list-type-12 entry of n points on a straight chain (mode 3).
PolylineCase straightChain(u8 points) {
    PolylineCase chain;
    chain.type = 12;
    chain.kind = whiteKind();
    chain.kind.pathType = 5;
    chain.kind.points = points;
    chain.kind.modes = 3u << 8;
    return chain;
}

class PolylineTest : public ParticleEntryFixture<cParticleGeneratorPolyline> {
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
    // One particle of the case's kind, born by the first update (none when
    // `births` is false: the generator is only set up).
    void play(const PolylineCase& c, bool births = true) {
        nEffectFixture::PolylineKind kind = c.kind;
        kind.common.flags = c.fade ? 1u : 0u;
        if (c.fade) kind.common.fade = nEffectFixture::billboardFadeBlock(0, {0, 0, 1000, 1000}, {0, 0}, 0);
        kind.common.modeWord = c.gpu ? 1u << 4 : 0u;
        nEffectFixture::Entry entry;
        entry.type = u8(c.type);
        entry.motion = u8(1 | c.variant);
        entry.common = nParticleTest::stillCommonBlock(8);
        entry.typeBlock = nEffectFixture::polylineKindBlock(kind);
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        if (c.pattern) {
            mAnimBytes = nEffectFixture::gridAnim2x2();
            ASSERT_TRUE(nParticleTest::loadBytes(*mpAnim, mAnimBytes));
            entryState().mpResource[rEffectList::SLOT_ANIMATION] = mpAnim.get();
        }
        startUnit(c.bound);
        if (!c.bound || !births || HasFatalFailure()) return;
        bearOne();
    }
    cPolylineRecord& record() { return *static_cast<cPolylineRecord*>(mpGenerator->getLiveHead()); }

    struct Deleter {
        void operator()(KxObject* object) const { kxDelete(object); }
    };
    sGpuParticle* mpGpu = nullptr;
    std::vector<uint8_t> mAnimBytes;
    std::unique_ptr<rEffectAnim, Deleter> mpAnim{kxNew<rEffectAnim>()};
};

TEST_F(PolylineTest, TheFactoryAndStartPickTheClassAndTheDrawType) {
    struct Case {
        u32 type;
        u8 variant;
        bool pattern, fade, gpu;
        const KxDTI* dti;
        u32 drawType;
    };
    const KxDTI* full = &cParticleGeneratorPolyline::DTI;
    const KxDTI* lite = &cParticleGeneratorLitePolyline::DTI;
    const Case cases[] = {
        {1, 0, true, false, false, full, POLYLINE_DRAW_CELL},
        {1, 0, true, false, true, full, POLYLINE_DRAW_GPU},
        {1, 0, true, true, false, full, POLYLINE_DRAW_CELL_FADED},
        {1, 0, true, true, true, full, POLYLINE_DRAW_GPU_FADED},
        // Without a pattern table the GPU bit is ignored.
        {1, 0, false, false, true, full, POLYLINE_DRAW_RUN},
        {1, 0, false, true, true, full, POLYLINE_DRAW_RUN_FADED},
        {12, 0, true, false, false, full, POLYLINE_DRAW_CHAIN_CELL},
        {12, 0, true, true, true, full, POLYLINE_DRAW_CHAIN_CELL_FADED},
        {12, 0, false, false, false, full, POLYLINE_DRAW_CHAIN_RUN},
        {12, 0, false, true, false, full, POLYLINE_DRAW_CHAIN_RUN_FADED},
        {1, 16, true, true, true, lite, POLYLINE_DRAW_CELL},
        {1, 32, false, false, false, lite, POLYLINE_DRAW_RUN},
    };
    for (const Case& c : cases) {
        PolylineCase polyline = whiteCase(c.type, c.variant, c.pattern, c.fade, c.gpu);
        if (c.type == 12) polyline.kind.pathType = 5, polyline.kind.modes = 3u << 8;
        play(polyline, false);
        if (HasFatalFailure()) return;
        EXPECT_EQ(mpGenerator->getDTI(), c.dti) << c.type << " " << int(c.variant);
        EXPECT_EQ(u32(mpGenerator->mDrawType), c.drawType) << c.type << " pattern " << c.pattern << " fade " << c.fade
                                                           << " gpu " << c.gpu;
        // GPU mode owns a strip context whatever the draw type.
        const bool context = c.gpu && c.dti == full;
        EXPECT_EQ(mpGenerator->getStripContext() != nullptr, context) << c.type;
    }
}

TEST_F(PolylineTest, KindDataHoldsAStripSetPerSlotAndTheScratchWhatTheBuildersWrite) {
    struct Case {
        u32 type;
        u8 variant;
        u8 points, subdivisions, chain;
        bool gpu;
        u32 temp;    // the owner's temporary buffer
        u32 strips;  // strip point bytes, 0: no sets
    };
    const Case cases[] = {
        {1, 0, 5, 3, 4, false, 17 * 64 + 5 * 16, 0},
        {1, 0, 5, 3, 4, true, 17 * 32 + 5 * 16, 0},
        // The light-weight class reserves what its shared builders write.
        {1, 16, 5, 3, 4, false, 1168, 0},
        {12, 0, 10, 0, 0, false, 640, (10 * 32 + 24) * 8},
        {12, 0, 3, 0, 3, false, 192, (3 * 16 + 24) * 8},
        {12, 0, 0, 0, 0, false, 0, 0},
        {12, 0, 10, 0, 4, false, 640, 0},
    };
    for (const Case& c : cases) {
        PolylineCase polyline = whiteCase(c.type, c.variant, c.gpu, false, c.gpu);
        polyline.kind.points = c.points;
        polyline.kind.pathType = c.type == 12 ? 5 : 0;
        polyline.kind.modes = u32(c.chain) << 8 | u32(c.subdivisions) << 12;
        play(polyline, false);
        if (HasFatalFailure()) return;
        EXPECT_EQ(mpEffect->getRequiredTempBuffer(), c.temp) << int(c.points) << " " << int(c.subdivisions);
        EXPECT_EQ(mpGenerator->scratchBytes(), c.temp);
        EXPECT_EQ(mpGenerator->getCapacity(), 8u);
        EXPECT_EQ(mpGenerator->mpStripTrackers != nullptr, c.strips != 0) << int(c.points) << " chain " << int(c.chain);
        if (c.strips == 0) continue;
        EXPECT_EQ(mpGenerator->stripPointSetBytes(c.chain, c.points), c.strips);
        const u8* own = mpGenerator->mpOwnBuffer;
        const u8* end = own + mpGenerator->mOwnBufferSize;
        for (u32 i = 0; i < 8; ++i) {
            const cParticlePointSet& set = mpGenerator->mpStripTrackers[i];
            EXPECT_EQ(set.mType, c.chain);
            EXPECT_EQ(set.mCount, c.points);
            const auto* first = reinterpret_cast<const u8*>(set.mpPoints);
            EXPECT_TRUE(first >= own && first + particleStripPointBytes(c.chain, c.points) <= end) << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
        }
    }
}

TEST_F(PolylineTest, AWidthRateEndsTheParticleAndAWidthCurveNeverDoes) {
    PolylineCase rate;
    rate.kind = whiteKind();
    rate.kind.width = {2.5f, 0.0f};
    rate.kind.widthRate = {-1.0f, 0.0f};
    play(rate);
    if (HasFatalFailure()) return;
    // Born at 2.5; each update takes one off, the third ends it.
    std::vector<f32> widths;
    for (u32 update = 0; update < 4 && mpGenerator->getLiveHead() != nullptr; ++update) {
        widths.push_back(record().mWidthValue);
        mpEffect->update();
    }
    ASSERT_GE(widths.size(), 2u);
    const f32 born = widths[0] == 2.5f ? 0.0f : 1.0f;  // the birth update may already have stepped
    EXPECT_FLOAT_EQ(widths[0], 2.5f - born);
    EXPECT_FLOAT_EQ(widths.back(), 0.5f);
    EXPECT_EQ(mpGenerator->getLiveHead(), nullptr);
    EXPECT_EQ(widths.size(), born == 0.0f ? 3u : 2u);

    // A per-update curve falling to 0 keeps the particle at width 0.
    PolylineCase curve;
    curve.kind = whiteKind();
    curve.kind.widthCurve = nEffectFixture::curveBlock(
        0, {nEffectFixture::floatKey(0, 1.0f, 0.0f), nEffectFixture::floatKey(2, 0.0f, 0.0f)});
    play(curve);
    if (HasFatalFailure()) return;
    for (u32 update = 0; update < 6; ++update) mpEffect->update();
    ASSERT_NE(mpGenerator->getLiveHead(), nullptr);
    EXPECT_EQ(record().mWidthValue, 0.0f);
    EXPECT_NE(record().mMode & POLYLINE_MODE_WIDTH_CURVE, 0u);
}

TEST_F(PolylineTest, TheChainStepRebuildsEverySetFromTheParticleToItsAnchor) {
    play(straightChain(5));
    if (HasFatalFailure()) return;
    cPolylineRecord& p = record();
    EXPECT_EQ(p.getChainMode(), 3u);
    auto* data = reinterpret_cast<cParticleChainData*>(reinterpret_cast<u8*>(&p) + mpGenerator->mNodeBytes);
    data->mChainAnchor = {4, 0, 0, 0};
    p.mPos[0] = p.mPos[1] = {0, 2, 0, 0};
    mpGenerator->postUpdate();
    const cParticlePointSet& set = mpGenerator->mpStripTrackers[p.mIndex];
    const KxVector3 origin{mpGenerator->mMatrix.m[3][0], mpGenerator->mMatrix.m[3][1], mpGenerator->mMatrix.m[3][2], 0};
    for (u32 i = 0; i < 5; ++i) {
        const f32 f = f32(i) / 4.0f;
        EXPECT_NEAR(set.mpPoints[i].x, (origin.x + 4.0f) * f, 1e-5f) << i;
        EXPECT_NEAR(set.mpPoints[i].y, 2.0f + (origin.y - 2.0f) * f, 1e-5f) << i;
    }
    // A list-type-1 generator has no chain step.
    PolylineCase trail;
    trail.kind = whiteKind();
    trail.kind.modes = 3u << 8;
    play(trail);
    if (HasFatalFailure()) return;
    mpGenerator->postUpdate();
    EXPECT_EQ(mpGenerator->mpStripTrackers != nullptr, true) << "its sets are laid out, but never stepped";
}

f32 distance3(const KxVector4& a, const KxVector4& b) {
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// The path code of path type 5 writes the chain parameters of the list at
// birth and every update; the chain step must read them where it wrote them.
TEST_F(PolylineTest, ASimulatedChainStepsWithTheParametersOfTheList) {
    struct Case {
        u8 held;         // fixture: 0 both ends, 1 the head alone, 2 the far end alone
        u8 holdFlags;    // chain flags bits 7 and 6 after birth
        bool headFixed, farFixed;
    };
    const Case cases[] = {{0, 0xC0, true, true}, {1, 0x40, true, false}, {2, 0x80, false, true}};
    for (const Case& c : cases) {
        PolylineCase rope = straightChain(5);
        rope.kind.modes = 0;
        rope.kind.pathFlags = 1u << 4;  // the wind acts on the chain
        nEffectFixture::PolylineKind::Chain& chain = rope.kind.chain;
        chain.length = 2.0f, chain.settleSteps = 3, chain.forceScale = 0.25f, chain.velocityKeep = 0.5f;
        chain.correction = 0.75f, chain.windScale = 0.3f, chain.windFalloff = 0.2f, chain.held = c.held;
        play(rope);
        if (HasFatalFailure()) return;
        cPolylineRecord& p = record();
        const auto& data = *reinterpret_cast<const cParticleChainData*>(reinterpret_cast<u8*>(&p) + mpGenerator->mNodeBytes);
        const cParticleChainDynamic& d = data.mDynamic;
        for (u32 slot = 0; slot < 2; ++slot) EXPECT_FLOAT_EQ(d.mChainLength[slot], 2.0f) << slot;
        EXPECT_EQ(d.mSettleSteps, 3u);
        EXPECT_FLOAT_EQ(d.mForceScale, 0.25f);
        EXPECT_FLOAT_EQ(d.mVelocityKeep, 0.5f);
        EXPECT_FLOAT_EQ(d.mCorrection, 0.75f);
        EXPECT_FLOAT_EQ(d.mWindScale, 0.3f);
        EXPECT_FLOAT_EQ(d.mWindFalloff, 0.2f);
        EXPECT_EQ(d.mChainFlags & 0xC0u, c.holdFlags) << int(c.held);
        // The birth's reset request sits in the mode word and the first step took it.
        EXPECT_EQ(p.mMode & cParticleGenerator::NODE_CHAIN_RESET, 0u) << int(c.held);
        EXPECT_EQ(p.mFlags & 1u << 13, 0u) << int(c.held);

        // A requested reset and a step from a moved head: held ends exact,
        // every segment at the rest distance.
        p.mPos[0] = p.mPos[1] = {0, 2, 0, 0};
        p.mMode |= cParticleGenerator::NODE_CHAIN_RESET;
        mpGenerator->postUpdate();
        EXPECT_EQ(p.mMode & cParticleGenerator::NODE_CHAIN_RESET, 0u) << "the step clears the request";
        const cParticlePointSet& set = mpGenerator->mpStripTrackers[p.mIndex];
        const KxMatrix44& m = mpGenerator->mMatrix;
        const KxVector4 anchor{m.m[3][0], m.m[3][1], m.m[3][2], 0};
        const KxVector4 head{0, 2, 0, 0};
        if (c.headFixed) EXPECT_EQ(distance3(set.mpPoints[0], head), 0.0f) << int(c.held);
        if (c.farFixed) EXPECT_EQ(distance3(set.mpPoints[4], anchor), 0.0f) << int(c.held);
        const f32 rest = 2.0f * mpGenerator->mUniformScale / 4.0f;
        // With both ends held the last segment takes what the sweeps leave.
        const u32 checked = c.headFixed && c.farFixed ? 3 : 4;
        for (u32 i = 0; i < checked; ++i) {
            const u32 a = c.farFixed && !c.headFixed ? 3 - i : i;
            const f32 length = distance3(set.mpPoints[a + 1], set.mpPoints[a]);
            EXPECT_LT(std::abs(length - rest) / rest, 1e-5f) << int(c.held) << " segment " << a;
        }
    }
}

TEST_F(PolylineTest, ANoisyChainTakesItsBendAndNoiseFromTheList) {
    PolylineCase noisy = straightChain(5);
    noisy.kind.modes = 2u << 8;
    nEffectFixture::PolylineKind::Chain& chain = noisy.kind.chain;
    chain.bendShape = 1, chain.bendAmount = 0.5f, chain.noiseCountdown = 5;
    chain.noiseAmp = {0.1f, 0.2f, 0.3f};
    chain.noiseScale = {2.0f, 3.0f, 4.0f};
    play(noisy);
    if (HasFatalFailure()) return;
    cPolylineRecord& p = record();
    auto& data = *reinterpret_cast<cParticleChainData*>(reinterpret_cast<u8*>(&p) + mpGenerator->mNodeBytes);
    cParticleChainBent& b = data.mBent;
    EXPECT_EQ(b.mBendShape, 1u);
    EXPECT_FLOAT_EQ(b.mBendAmount, 0.5f);
    for (u32 axis = 0; axis < 3; ++axis) {
        for (u32 slot = 0; slot < 2; ++slot) EXPECT_FLOAT_EQ((&b.mNoiseAmp[slot].x)[axis], chain.noiseAmp[axis]) << axis;
        EXPECT_FLOAT_EQ(b.mNoiseScale[axis], chain.noiseScale[axis]) << axis;
    }
    EXPECT_EQ(b.mNoiseFlags & cParticleChainBent::NOISE_REGENERATE, 0u) << "the birth's redraw was taken";

    // A redraw takes three draws per inner point through the chain's own
    // counter and keeps each offset within half the amplitude.
    b.mNoiseFlags |= cParticleChainBent::NOISE_REGENERATE;
    const u32 counter = b.mNoiseCounter;
    mpGenerator->postUpdate();
    EXPECT_EQ(b.mNoiseCounter, counter + 9u);
    EXPECT_EQ(b.mNoiseFlags & cParticleChainBent::NOISE_REGENERATE, 0u);
    const f32 s = mpGenerator->mUniformScale;
    const KxVector3 amplitude{0.2f * s, 0.6f * s, 1.2f * s, 0};
    const cParticlePointSet& set = mpGenerator->mpStripTrackers[p.mIndex];
    f32 largest = 0.0f;
    for (u32 i = 1; i < 4; ++i) {
        const f32 length = distance3(set.mpPoints[5 + i], {});
        EXPECT_LE(length, 0.5f * amplitude.length() + 1e-5f) << i;
        largest = std::max(largest, length);
    }
    EXPECT_GT(largest, 0.0f);
}

// ---- Ribbon preparation and vertex bytes ----

TEST_F(PolylineTest, RunCoordinatesStartAtTheWrappedScrollAndHoldAt255) {
    PolylineCase run;
    run.kind = whiteKind();
    run.kind.points = 4;
    run.kind.texLength = {1.0f, 0.0f};
    run.kind.uvScroll = nEffectFixture::Block(64);
    play(run);
    if (HasFatalFailure()) return;
    cPolylineRecord& p = record();
    ASSERT_NE(p.mUvScrollOffset, 0u);
    p.mWidth[0] = p.mWidth[1] = 0.5f;
    p.mTexLength = 1.0f;
    p.mDrawColor[0][0] = p.mDrawColor[1][0] = 0xFF0000FFu;
    struct Case {
        f32 u, v;
        bool scroll;
        f32 u0, v0;
    };
    const Case cases[] = {{-1.5f, 0.0f, true, 0.5f, 1.0f},
                          {1.5f, 0.25f, true, 0.5f, 1.25f},
                          {-0.25f, -0.5f, true, 0.75f, 1.5f},
                          {0.0f, 0.0f, false, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        const u16 offset = p.mUvScrollOffset;
        const f32 state[4] = {c.u, c.v, c.u, c.v};
        std::memcpy(reinterpret_cast<u8*>(&p) + offset, state, sizeof(state));
        if (!c.scroll) p.mUvScrollOffset = 0;
        cRibbonPoint points[4]{};
        for (u32 i = 0; i < 4; ++i) points[i].mPosition[0] = 100.0f * f32(i);
        ASSERT_TRUE(mpGenerator->prepareRunRibbon(p, reinterpret_cast<u8*>(points), 256, 4));
        p.mUvScrollOffset = offset;
        EXPECT_FLOAT_EQ(points[0].mU, c.u0) << c.u;
        EXPECT_FLOAT_EQ(points[0].mV, c.v0) << c.u;
        // 100 units at width 0.5: 200 a segment, held at 255 from the
        // first point that would pass it.
        EXPECT_FLOAT_EQ(points[1].mU, c.u0 + 200.0f);
        EXPECT_EQ(points[2].mU, 255.0f);
        EXPECT_EQ(points[3].mU, 255.0f);
        EXPECT_EQ(points[3].mColor, 0xFF0000FFu);
        EXPECT_EQ(points[3].mWidth, 0.5f);
    }
}

TEST_F(PolylineTest, GradientsSpreadTheSecondColourAndWidthByTheScaledMiddle) {
    PolylineCase gradient;
    gradient.kind = whiteKind();
    gradient.kind.points = 10;
    gradient.kind.colorMid = 5;
    gradient.kind.modes = 2u | 1u << 4 | 4u << 8;
    play(gradient);
    if (HasFatalFailure()) return;
    cPolylineRecord& p = record();
    for (u32 s = 0; s < 2; ++s) {
        p.mDrawColor[s][0] = 0xFF000000u;
        p.mDrawColor[s][1] = 0xFF0000FFu;
        p.mWidth[s] = 1.0f;
        p.mWidth2[s] = 3.0f;
    }
    // Mode 2 with N = 10, middle 5 and 28 drawn points: the peak at 15.
    std::vector<cRibbonPoint> points(28);
    u64 cell = 0;
    ASSERT_TRUE(mpGenerator->prepareCellRibbon(p, reinterpret_cast<u8*>(points.data()), cell, 256, 28));
    EXPECT_EQ(points[15].mColor & 0xFFu, 255u);
    EXPECT_EQ(points[0].mColor & 0xFFu, 0u);
    EXPECT_EQ(points[27].mColor & 0xFFu, 0u) << "the last point has weight 0";
    EXPECT_EQ(points[14].mColor & 0xFFu, u32(s32(256.0f * 14.0f / 15.0f) * 255 >> 8));
    // Width mode 1 rises to the second width at the last point.
    EXPECT_FLOAT_EQ(points[0].mWidth, 1.0f);
    EXPECT_FLOAT_EQ(points[27].mWidth, 3.0f);
    // The all-points form takes the middle as stored.
    std::vector<cRibbonPoint> all(10);
    ASSERT_TRUE(mpGenerator->prepareCellRibbonAllPoints(p, reinterpret_cast<u8*>(all.data()), cell, 256));
    EXPECT_EQ(all[5].mColor & 0xFFu, 255u);
    // Transparent first colour: skipped only with both alphas 0 under a gradient.
    p.mDrawColor[0][0] = p.mDrawColor[1][0] = 0x00FFFFFFu;
    EXPECT_TRUE(mpGenerator->prepareCellRibbon(p, reinterpret_cast<u8*>(points.data()), cell, 256, 28));
    p.mGradientChain &= 0xF0;
    EXPECT_FALSE(mpGenerator->prepareCellRibbon(p, reinterpret_cast<u8*>(points.data()), cell, 256, 28));
    // A gradient with fewer than two points per particle takes the first
    // colour and width.
    p.mDrawColor[0][0] = p.mDrawColor[1][0] = 0xFF000000u;
    p.mGradientChain |= 2u;
    p.mPointCount = 1;
    ASSERT_TRUE(mpGenerator->prepareCellRibbon(p, reinterpret_cast<u8*>(points.data()), cell, 256, 3));
    EXPECT_EQ(points[2].mColor, 0xFF000000u);
    EXPECT_FLOAT_EQ(points[2].mWidth, 1.0f);
}

TEST(PolylineRibbons, CellVertexBytesFollowTheLayout) {
    cRibbonPoint points[3]{};
    const f32 xs[3][3] = {{0, 0, 0}, {3, 4, 0}, {6, 4, 0}};
    for (u32 i = 0; i < 3; ++i) {
        std::memcpy(points[i].mPosition, xs[i], sizeof(xs[i]));
        points[i].mColor = 0x80402010u + i;
        points[i].mWidth = 0.75f;
        points[i].mFactor = u16(0x100 + i);
    }
    cRibbonVertex v[6];
    std::memset(v, 0xCD, sizeof(v));
    polylineWriteCellRibbon(v, points, 3, polylinePackCell(16, 0, 32, 64), 0, -5, 3);
    for (u32 i = 0; i < 3; ++i) {
        for (u32 k = 0; k < 2; ++k) {
            const cRibbonVertex& x = v[2 * i + k];
            EXPECT_EQ(std::memcmp(x.mPosition, xs[i], 12), 0);
            EXPECT_EQ(x.mColor, 0x80402010u + i);
            EXPECT_EQ(x.mU, k == 0 ? 16 : 48);
            EXPECT_EQ(x.mV, s16(32 * i));
            EXPECT_EQ(x.mKindValue, u16(32763));
            EXPECT_EQ(x.mFactor, 0x100 + i);
            EXPECT_EQ(x.mSide, k == 0 ? -12 : 12);
            EXPECT_EQ(x.mReserved, 0u);
            EXPECT_EQ(x.mPattern, -125);
        }
    }
    // Directions: (3, 4) / 5 at the first point, the sum of both segments
    // (6, 4) normalised in the middle, (1, 0) at the last.
    const s8 first[3] = {s8(0.6f * 127.5f), s8(0.8f * 127.5f), 0};
    const f32 m = std::sqrt(52.0f);
    const s8 middle[3] = {s8(6.0f / m * 127.5f), s8(4.0f / m * 127.5f), 0};
    const s8 last[3] = {127, 0, 0};
    EXPECT_EQ(std::memcmp(v[0].mDirection, first, 3), 0);
    EXPECT_EQ(std::memcmp(v[3].mDirection, middle, 3), 0);
    EXPECT_EQ(std::memcmp(v[5].mDirection, last, 3), 0);
    // Mirrored across the ribbon (bit 26): 47 and 15.
    polylineWriteCellRibbon(v, points, 3, polylinePackCell(16, 0, 32, 64), 1u << 26, 0, 0);
    EXPECT_EQ(v[0].mU, 47);
    EXPECT_EQ(v[1].mU, 15);
    // Axes exchanged on two points of cell (16, 0, 32, 64): vertex 0 runs U
    // 47 to 16 at V 0, vertex 1 U 48 to 17 at V 64.
    polylineWriteCellRibbon(v, points, 2, polylinePackCell(16, 0, 32, 64), 1u << 28, 0, 0);
    EXPECT_EQ(v[0].mU, 47);
    EXPECT_EQ(v[2].mU, 16);
    EXPECT_EQ(v[0].mV, 0);
    EXPECT_EQ(v[2].mV, 0);
    EXPECT_EQ(v[1].mU, 48);
    EXPECT_EQ(v[3].mU, 17);
    EXPECT_EQ(v[1].mV, 64);
    // One point: two vertices with no direction.
    polylineWriteCellRibbon(v, points, 1, polylinePackCell(16, 0, 32, 64), 0, 0, 0);
    const s8 none[3] = {0, 0, 0};
    EXPECT_EQ(std::memcmp(v[0].mDirection, none, 3), 0);
    EXPECT_EQ(std::memcmp(v[1].mDirection, none, 3), 0);
    EXPECT_EQ(v[0].mSide, -12);
}

TEST(PolylineRibbons, RunVertexBytesEncodeTheCoordinatesAndTheirMirrors) {
    cRibbonPoint points[2]{};
    points[1].mPosition[0] = 1.0f;
    points[0].mU = 0.5f, points[1].mU = 2.0f;
    points[0].mV = points[1].mV = 1.25f;
    points[0].mWidth = points[1].mWidth = 1.0f;
    EXPECT_EQ(s16(polylineRunEncode(0.0f)), -32767);
    EXPECT_EQ(polylineRunEncode(255.0f), u16(0x8001 + 255 * 256));
    struct Case {
        u32 flags;
        u16 u0[2], v0[2], u1[2], v1[2];  // vertex 0 and 1 of points 0 and 1
    };
    const u16 e05 = polylineRunEncode(0.5f), e2 = polylineRunEncode(2.0f), ev = polylineRunEncode(1.25f),
              e0 = polylineRunEncode(0.0f);
    const Case cases[] = {
        {0, {e05, e2}, {ev, ev}, {e05, e2}, {e0, e0}},
        {1u << 27, {e2, e05}, {ev, ev}, {e2, e05}, {e0, e0}},
        {1u << 26, {e05, e2}, {e0, e0}, {e05, e2}, {ev, ev}},
        {1u << 28, {e0, e0}, {e05, e2}, {ev, ev}, {e05, e2}},
    };
    for (const Case& c : cases) {
        cRibbonVertex v[4];
        polylineWriteRunRibbon(v, points, 2, c.flags, 0, 128);
        for (u32 i = 0; i < 2; ++i) {
            EXPECT_EQ(u16(v[2 * i].mU), c.u0[i]) << c.flags << " " << i;
            EXPECT_EQ(u16(v[2 * i].mV), c.v0[i]) << c.flags << " " << i;
            EXPECT_EQ(u16(v[2 * i + 1].mU), c.u1[i]) << c.flags << " " << i;
            EXPECT_EQ(u16(v[2 * i + 1].mV), c.v1[i]) << c.flags << " " << i;
        }
        EXPECT_EQ(v[0].mPattern, 0);
        EXPECT_EQ(v[0].mSide, -16);
        EXPECT_EQ(v[1].mSide, 16);
    }
}

TEST(PolylineRibbons, TheGpuStripContextKeepsTheComputedVerticesAndIndices) {
    GpuParticleDevice device;
    sGpuParticle& gpu = device.gpu();
    sGpuParticle::cPolylineContext* context = gpu.createPolylineContext(5);
    ASSERT_NE(context, nullptr);
    cDraw draw;
    draw.mThreadIndex = 2;
    const u32 none[2] = {};
    EXPECT_EQ(context->draw(draw, 3, 0, none, 0), 1u) << "nothing begun";
    ASSERT_EQ(context->begin(draw), 0u);
    EXPECT_NE(context->begin(draw), 0u) << "once a draw";
    const sGpuParticle::cPolylineContext::cStripCounter& r = context->getCounters(2);
    EXPECT_EQ(r.mVertexCapacity, 10u);
    EXPECT_EQ(r.mIndexCapacity, 522u);
    cGpuRibbonPoint points[3]{};
    for (u32 i = 0; i < 3; ++i) {
        points[i].mPosition[0] = f32(i);
        points[i].mColor = 0xFF00FF00u;
        points[i].mFactor = 0x1234;
        points[i].mWidth = 2.75f;
    }
    const u64 cell = polylinePackCell(16, 8, 32, 64);
    EXPECT_EQ(appendGpuRibbon(*context, draw, points, 3, cell), u32(RIBBON_APPENDED));
    EXPECT_EQ(appendGpuRibbon(*context, draw, points, 2, cell), u32(RIBBON_APPENDED));
    EXPECT_EQ(appendGpuRibbon(*context, draw, points, 1, cell), u32(RIBBON_NO_VERTEX_SPACE));
    EXPECT_EQ(r.mVertexCount, 10u);
    EXPECT_EQ(r.mIndexCount, 7u + 5u);
    const u16 indices[12] = {0, 1, 2, 3, 4, 5, 0xFFFF, 6, 7, 8, 9, 0xFFFF};
    EXPECT_EQ(std::memcmp(context->getSlot(2).mpStagingIndices, indices, sizeof(indices)), 0);
    const auto* v = reinterpret_cast<const cGpuRibbonVertex*>(context->getSlot(2).mpStagingVertices);
    for (u32 i = 0; i < 3; ++i) {
        for (u32 k = 0; k < 2; ++k) {
            const cGpuRibbonVertex& x = v[2 * i + k];
            EXPECT_EQ(x.mPosition[0], f32(i));
            EXPECT_EQ(x.mColor, 0xFF00FF00u);
            EXPECT_EQ(x.mFactor, 0x1234);
            EXPECT_EQ(x.mWidth, 2);
            EXPECT_EQ(x.mU, k == 0 ? 16 : 48);
            EXPECT_EQ(x.mV, 8 + 32 * i);
            EXPECT_EQ(x.mDirection[0], 127);
            EXPECT_EQ(x.mSide, k == 0 ? -16.0f : 16.0f);
        }
    }
    const u32 states[2] = {5, 6};
    EXPECT_EQ(context->draw(draw, 3, 99, states, 32767), 0u);
    EXPECT_EQ(context->getSlot(2).mDrawn, 2u);
    EXPECT_EQ(r.mIndexCount, 0u) << "the draw clears its thread's counters";
    device.nextFrame();
    ASSERT_EQ(context->begin(draw), 0u);
    gpu.releaseContext(context);
}

TEST_F(PolylineTest, AGpuDrawWhoseAppendsAllFailDrawsNothing) {
    PolylineCase gpu;
    gpu.kind = whiteKind();
    gpu.kind.points = 4;
    gpu.pattern = gpu.gpu = true;
    play(gpu);
    if (HasFatalFailure()) return;
    sGpuParticle::cPolylineContext* context = mpGenerator->getStripContext();
    ASSERT_NE(context, nullptr);
    cDraw draw;
    draw.mThreadIndex = 1;
    std::vector<u8> scratch(mpGenerator->scratchBytes());
    // A context with room for one point: the four-point ribbon does not fit,
    // and a slot with nothing written draws nothing.
    sGpuParticle::cContext* own = mpGenerator->mpGpuContext;
    sGpuParticle::cPolylineContext* small = mpGpu->createPolylineContext(1);
    ASSERT_NE(small, nullptr);
    mpGenerator->mpGpuContext = small;
    mpGenerator->drawGpuRibbons(draw, 256, scratch.data(), scratch.size());
    EXPECT_EQ(small->getSlot(1).mState, 1u) << "begun, then refused to draw";
    EXPECT_EQ(small->getSlot(1).mDrawn, 0u);
    EXPECT_EQ(small->getCounters(1).mIndexCount, 0u);
    mpGenerator->mpGpuContext = own;
    mpGpu->releaseContext(small);
    // A draw that fits appends 2n + 1 indices for the ribbon: 8 + 1 indices
    // for 1 ribbon drawn.
    mpGenerator->drawGpuRibbons(draw, 256, scratch.data(), scratch.size());
    EXPECT_EQ(context->getSlot(1).mDrawn, 1u);
    EXPECT_EQ(context->getSlot(1).mpStagingIndices[2 * 8], 0xFFu);
    // The cell of a frame inside the pattern grid (32 x 32 cells of 64 x 64
    // texels); a pattern past the table skips the ribbon.
    cPolylineRecord& p = record();
    u64 cell = 0;
    ASSERT_TRUE(mpGenerator->prepareGpuRibbon(p, scratch.data(), cell, 256, 4));
    EXPECT_EQ(u16(cell >> 32), 32u);
    EXPECT_EQ(u16(cell >> 48), 32u);
    p.mPattern.mPattern = 999;
    EXPECT_FALSE(mpGenerator->prepareGpuRibbon(p, scratch.data(), cell, 256, 4));
}

// ---- Pictures ----

// World (x, y, 0) lands on pixel (32 + 16 x, 32 - 16 y); a ribbon of width
// w along x spans w on either side of its points across the view.
TEST_F(PolylineTest, AStraightTrailAndAStraightChainDrawTheirComputedBands) {
    // A trail of 4 history points from x = -1 to 1 at y = 0, width 0.25.
    PolylineCase trail;
    trail.kind = whiteKind();
    trail.kind.points = 4;
    trail.kind.width = {0.25f, 0.0f};
    play(trail);
    if (HasFatalFailure()) return;
    {
        cPolylineRecord& p = record();
        p.mPos[0] = p.mPos[1] = {0, 0, 0, 0};
        p.mWidth[0] = p.mWidth[1] = 0.25f;
        auto* history = reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(&p) + mpGenerator->mNodeBytes);
        for (u32 s = 0; s < 2; ++s) {
            for (u32 k = 0; k < 4; ++k) history[s * 4 + k] = {-1.0f + f32(k) * (2.0f / 3.0f), 0, 0, 0};
        }
    }
    const std::vector<u8> trailPicture = drawFrame();
    nParticleTest::keepPicture(trailPicture, "polyline_trail.png");
    nParticleTest::expectPictureNear(trailPicture, nParticleTest::rectPicture(16, 48, 28, 36), "trail");

    // A straight chain (mode 3) of 5 points from the particle at x = -1.5
    // to its anchor at x = 0.5, width 0.125, 0.5 above the axis.
    play(straightChain(5));
    if (HasFatalFailure()) return;
    {
        cPolylineRecord& p = record();
        p.mPos[0] = p.mPos[1] = {-1.5f, 0.5f, 0, 0};
        p.mWidth[0] = p.mWidth[1] = 0.125f;
        auto* data = reinterpret_cast<cParticleChainData*>(reinterpret_cast<u8*>(&p) + mpGenerator->mNodeBytes);
        const KxMatrix44& m = mpGenerator->mMatrix;
        data->mChainAnchor = {0.5f - m.m[3][0], 0.5f - m.m[3][1], -m.m[3][2], 0};
        mpGenerator->postUpdate();
    }
    const std::vector<u8> chainPicture = drawFrame();
    nParticleTest::keepPicture(chainPicture, "polyline_chain.png");
    nParticleTest::expectPictureNear(chainPicture, nParticleTest::rectPicture(8, 40, 22, 26), "chain");
}

}  // namespace
