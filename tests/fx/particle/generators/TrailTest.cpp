// Generated lists of one trail entry (a still particle at the origin)
// played by an effect unit: binding, set-up and start, the history frame
// by frame, the recording states and their end, and reading the history
// back between two updates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/cParticleGeneratorTrail.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/primitive/cPrim.h"

namespace {

using nEffectFixture::TrailKind;

TrailKind whiteTrail(u16 history = 3, u16 interval = 4) {
    TrailKind kind;
    kind.history = history;
    kind.interval = interval;
    kind.common.colorA = kind.common.colorB = 0xFFFFFFFFu;
    return kind;
}

// Recording kept on by a long recording time.
TrailKind timedTrail(u16 history = 3, u16 interval = 4) {
    TrailKind kind = whiteTrail(history, interval);
    kind.trailBits = TRAIL_WORD_TIMING;
    kind.ages = {{{0, 0}, {1000, 0}, {0, 0}, {0, 0}}};
    return kind;
}

class TrailTest : public ParticleEntryFixture<cParticleGeneratorTrail> {
protected:
    void play(const TrailKind& kind, bool births = true, bool bound = true, cResource* anim = nullptr) {
        loadEntry(nParticleTest::stillEntry(26, nEffectFixture::trailKindBlock(kind)));
        if (HasFatalFailure()) return;
        entryState().mpResource[rEffectList::SLOT_ANIMATION] = anim;
        startUnit(bound);
        if (!bound || !births || HasFatalFailure()) return;
        bearOne();
    }
    cTrailRecord& particle() {
        return *static_cast<cTrailRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    }
    // The particle at (x, 0, 0) in its current copy at `age`, stepped.
    bool stepAt(u32 age, f32 x) {
        cTrailRecord& p = particle();
        p.mAge = age;
        p.mPos[cParticleGeneratorTrail::currentOf(p)] = {x, 0.0f, 0.0f, 0.0f};
        return mpGenerator->stepHistory(p);
    }
    // A full history of samples at `xs` (along x) with the particle at the
    // last one, both copies alike, read back at the current copy.
    void layHistory(const std::vector<f32>& xs) {
        cTrailRecord& p = particle();
        const f32 head = xs.back();
        p.mPos[0] = p.mPos[1] = {head, 0.0f, 0.0f, 0.0f};
        p.mLastSampleAge = u16(xs.size() * p.mInterval);
        for (u32 k = 0; k < xs.size(); ++k) {
            p.samples()[k] = {xs[k], 0.0f, 0.0f, 0.0f};
            p.relative(0)[k] = p.relative(1)[k] = {xs[k] - head, 0.0f, 0.0f, 0.0f};
        }
        mpGenerator->mSubFrame = 1.0f;
        mpGenerator->mSubFrame256 = 256;
    }
    void drawThreeSampleStrip(bool faded);
    struct Strip {
        nPrim::TagEntry tag;
        std::vector<cTrailVertex> v;
    };
    std::vector<Strip> capture() {
        std::vector<Strip> out;
        captureTags([&](const cPrim&, const nPrim::TagEntry& tag) {
            Strip strip;
            strip.tag = tag;
            strip.v.resize(tag.mVertexCount);
            std::memcpy(strip.v.data(), tag.mpVertices, strip.v.size() * sizeof(cTrailVertex));
            out.push_back(strip);
        });
        return out;
    }
};

}  // namespace

TEST_F(TrailTest, BindAndSetUpSizeTheRecordAndTheDrawMemory) {
    struct Case {
        const char* name;
        u16 history;
        u8 s, a;
        bool scroll, bound;
        u32 stride, temp;
    };
    const Case cases[] = {
        {"n 8, s 2, a 2", 8, 2, 2, false, true, 240 + 48 * 8, 1664},
        {"n 8, plain", 8, 0, 0, false, true, 240 + 48 * 8, 512},
        {"n 3 with a scroll block", 3, 0, 1, true, true, 240 + 48 * 3 + 32, 256},
        {"n 1: no room for the head", 1, 0, 0, false, false, 0, 0},
        {"n 0", 0, 0, 0, false, false, 0, 0},
        {"a record past the base's stride", 1400, 0, 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        TrailKind kind = whiteTrail(c.history);
        kind.subdivisions = c.s, kind.splitPoints = c.a;
        if (c.scroll) kind.uvScroll = nEffectFixture::Block(64);
        play(kind, false, c.bound);
        if (HasFatalFailure()) return;
        if (!c.bound) continue;
        EXPECT_TRUE(mpGenerator->isKindOf(&cParticleGeneratorTrail::DTI)) << c.name;
        EXPECT_EQ(mpGenerator->mNodeStride, c.stride) << c.name;
        EXPECT_EQ(mpEffect->getRequiredTempBuffer(), c.temp) << c.name;
        EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorTrail::DRAW_PLAIN) << c.name;
    }

    // A slice smaller than the draw memory fails the set-up, and the owner flags it.
    mpSystem->mTempBuffSize = 1663;
    TrailKind kind = whiteTrail(8);
    kind.subdivisions = 2, kind.splitPoints = 2;
    play(kind, false, false);
    mpSystem->mTempBuffSize = sEffect::TEMP_SLICE_BYTES;
    if (HasFatalFailure()) return;
    EXPECT_NE(mpEffect->mMode & uEffect::MODE_TEMP_BUFFER, 0u);

    kind = whiteTrail();
    kind.fade = true;
    kind.common.fade = nEffectFixture::billboardFadeBlock(0, {0, 0, 1000, 1000}, {0, 0}, 0);
    play(kind, false);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorTrail::DRAW_FADED);
}

TEST_F(TrailTest, ANewParticleStartsItsHistoryAtItsPosition) {
    TrailKind kind = timedTrail(4, 0);  // interval 0 samples every frame
    kind.width = {2.0f, 0.0f};
    kind.texScale = {3.0f, 0.0f};  // no texture: the scale stays as drawn
    kind.driftSpeed = 0.5f;
    play(kind);
    if (HasFatalFailure()) return;
    const cTrailRecord& p = particle();
    EXPECT_EQ(p.historyLength(), 4u);
    EXPECT_EQ(p.mInterval, 1u);
    EXPECT_TRUE(p.recording());
    EXPECT_NE(p.mHistoryWord & cTrailRecord::HISTORY_TIMING, 0u);
    EXPECT_EQ(p.mRecordEnd, 1000u);
    EXPECT_EQ(p.mGrowthStart, cTrailRecord::AGE_NEVER) << "no growth rate";
    EXPECT_EQ(p.mWidth, 2.0f);
    EXPECT_EQ(p.mTexScale, 3.0f);
    EXPECT_FLOAT_EQ(p.mSize[0], 2.0f);
    EXPECT_FLOAT_EQ(p.mSize[1], 2.0f);
    // Born at age 0 and stepped at age 1 (interval 1: a sample): S[1], the
    // newest fixed sample, took the birth drift, perpendicular to +Z; the
    // new drift lies across the way from it to the particle.
    ASSERT_EQ(p.mAge, 1u);
    ASSERT_EQ(mpGenerator->validPoints(p), 3u);
    const KxVector3 at = p.mPos[cParticleGeneratorTrail::currentOf(p)];
    const KxVector3 birthDrift = p.samples()[1] - p.samples()[0];
    const u32 j = mpGenerator->mRandomSeed + p.mIndex;
    EXPECT_EQ(birthDrift.z, 0.0f);
    EXPECT_NEAR(birthDrift.length(), 0.5f * effectRandomTables.mFloat[j & 0xFFF], 1e-6f);
    EXPECT_NEAR(p.mDrift.dot(at - p.samples()[1]), 0.0f, 1e-6f);
    EXPECT_GT(p.mDrift.length(), 0.0f);
    for (u32 k : {0u, 2u, 3u}) EXPECT_EQ(p.samples()[k].x, at.x) << "the start point and the head " << k;
}

TEST_F(TrailTest, TheHistoryFillsCreepsAndDropsFrameByFrame) {
    play(timedTrail(3, 4));
    if (HasFatalFailure()) return;
    cTrailRecord& p = particle();
    p.mPos[0] = p.mPos[1] = {};
    mpGenerator->resetHistory(p);
    p.mConsumed = 0.0f;
    p.mDriftSpeed = 0.0f;
    p.mDrift = {};
    struct Frame {
        u32 v;
        f32 s[3];
        f32 consumed;
    };
    // The particle at x = age. The tail creeps 1/4, 1/3 and 1/2 of the way
    // to S[1] at ages 9-11, and the oldest sample drops out at 8 and 12.
    const Frame frames[13] = {
        {2, {0, 0}, 0},        {2, {0, 1}, 0},     {2, {0, 2}, 0},     {2, {0, 3}, 0},     {3, {0, 3, 4}, 0},
        {3, {0, 3, 5}, 0},     {3, {0, 3, 6}, 0},  {3, {0, 3, 7}, 0},  {3, {3, 7, 8}, 3},  {3, {4, 7, 9}, 4},
        {3, {5, 7, 10}, 5},    {3, {6, 7, 11}, 6}, {3, {7, 11, 12}, 7},
    };
    for (u32 age = 0; age < 13; ++age) {
        ASSERT_TRUE(stepAt(age, f32(age)));
        const Frame& f = frames[age];
        ASSERT_EQ(mpGenerator->validPoints(p), f.v) << "age " << age;
        for (u32 k = 0; k < f.v; ++k) {
            EXPECT_FLOAT_EQ(p.samples()[k].x, f.s[k]) << "age " << age << " S[" << k << "]";
            // The relative points of the current copy follow the samples.
            EXPECT_FLOAT_EQ(p.relative(cParticleGeneratorTrail::currentOf(p))[k].x, f.s[k] - f32(age));
        }
        EXPECT_FLOAT_EQ(p.mConsumed, f.consumed) << "age " << age;
        EXPECT_EQ(p.mLastSampleAge, age);
    }
}

TEST_F(TrailTest, RecordingStopsAndTheTrailAgesToItsEnd) {
    // Without timing and the hold off, recording ends after the first
    // update and the base alone ends the particle.
    play(whiteTrail(3, 4));
    if (HasFatalFailure()) return;
    mpEffect->keepHoldOff();
    mpEffect->update();
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    EXPECT_FALSE(particle().recording());
    const u16 last = particle().mLastSampleAge;
    for (u32 k = 0; k < 40; ++k) mpEffect->update();
    ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    EXPECT_EQ(particle().mLastSampleAge, last);
    EXPECT_EQ(mpGenerator->validPoints(particle()), 2u) << "the start point and the head";

    // The release flag stops it at once too, even with the hold on.
    play(whiteTrail(3, 4));
    if (HasFatalFailure()) return;
    particle().mFlags |= 1u << 1;
    EXPECT_TRUE(stepAt(particle().mAge + 1, 0.0f));
    EXPECT_FALSE(particle().recording());

    // With timing: recording until age R = 2, the end E - R = 3 frames after
    // the last sample.
    TrailKind kind = whiteTrail(3, 1);
    kind.trailBits = TRAIL_WORD_TIMING;
    kind.ages = {{{0, 0}, {2, 0}, {1, 0}, {2, 0}}};
    play(kind);
    if (HasFatalFailure()) return;
    mpEffect->keepHoldOff();
    cTrailRecord& p = particle();
    EXPECT_EQ(p.mFadeStart, 3u);
    EXPECT_EQ(p.mEndAge, 5u);
    u32 age = 0;
    for (; age < 3; ++age) ASSERT_TRUE(stepAt(age, 0.0f)) << age;
    EXPECT_FALSE(p.recording());
    EXPECT_EQ(p.mLastSampleAge, 2u);
    for (; age <= 5; ++age) EXPECT_TRUE(stepAt(age, 0.0f)) << age;
    EXPECT_FALSE(stepAt(6, 0.0f)) << "6 - 2 > 3";
    EXPECT_NE(p.mFlags & 1u, 0u) << "the ended bit";
}

TEST_F(TrailTest, TranslateMovesSamplesAndParticleButNotTheRelativePoints) {
    play(timedTrail(3, 1));
    if (HasFatalFailure()) return;
    cTrailRecord& p = particle();
    for (u32 age = 0; age < 3; ++age) ASSERT_TRUE(stepAt(age, f32(age)));
    std::vector<KxVector3> relative[2], samples;
    for (u32 k = 0; k < 3; ++k) {
        relative[0].push_back(p.relative(0)[k]), relative[1].push_back(p.relative(1)[k]);
        samples.push_back(p.samples()[k]);
    }
    const KxVector3 position[2] = {p.mPos[0], p.mPos[1]};
    mpGenerator->translate({0.0f, 5.0f, -2.0f, 0.0f});
    for (u32 s = 0; s < 2; ++s) {
        EXPECT_EQ(p.mPos[s].y, position[s].y + 5.0f);
        EXPECT_EQ(p.mPos[s].z, position[s].z - 2.0f);
    }
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(p.samples()[k].y, samples[k].y + 5.0f) << k;
        EXPECT_EQ(p.samples()[k].z, samples[k].z - 2.0f) << k;
        for (u32 h = 0; h < 2; ++h) {
            EXPECT_EQ(p.relative(h)[k].x, relative[h][k].x);
            EXPECT_EQ(p.relative(h)[k].y, relative[h][k].y);
        }
    }
}

TEST_F(TrailTest, ReadingBackInterpolatesBothCopiesByTheSubFrame) {
    play(timedTrail(3, 1));
    if (HasFatalFailure()) return;
    cTrailRecord& p = particle();
    const u32 c = cParticleGeneratorTrail::currentOf(p), q = cParticleGeneratorTrail::previousOf(p);
    p.mLastSampleAge = 4;  // v = 3
    p.mPos[q] = {0, 0, 0, 0}, p.mPos[c] = {2, 0, 0, 0};
    for (u32 k = 0; k < 3; ++k) {
        p.relative(q)[k] = {-f32(k), 0, 0, 0};
        p.relative(c)[k] = {0, f32(k), 0, 0};
    }
    mpGenerator->mSubFrame = 0.25f;
    struct Case {
        u32 s;
        u32 rawAt;
    };
    for (const Case& sc : {Case{0, 3 * 64}, Case{2, (3 + 2 * 2) * 64}}) {
        std::vector<u8> area(2048, 0xEE);
        EXPECT_EQ(mpGenerator->gatherPoints(p, area.data()), 3u);
        const KxVector3* raw = mpGenerator->interpolateHistory(p, area.data(), sc.s);
        EXPECT_EQ(reinterpret_cast<const u8*>(raw) - area.data(), std::ptrdiff_t(sc.rawAt)) << sc.s;
        for (u32 k = 0; k < 3; ++k) {
            // From (-k, 0) to (2, k) a quarter of the way.
            const f32 x = -f32(k) + (2.0f + f32(k)) * 0.25f, y = f32(k) * 0.25f;
            f32 strip[4];
            std::memcpy(strip, area.data() + 64 * k, sizeof(strip));
            EXPECT_FLOAT_EQ(raw[k].x, x) << k;
            EXPECT_FLOAT_EQ(raw[k].y, y) << k;
            EXPECT_EQ(raw[k].w, 0.0f);
            EXPECT_FLOAT_EQ(strip[0], x) << k;
            EXPECT_FLOAT_EQ(strip[1], y) << k;
            u32 colour;
            std::memcpy(&colour, &strip[3], 4);
            EXPECT_EQ(colour, 0xEEEEEEEEu) << "the strip point's colour is left alone";
        }
    }
}

TEST(TrailHistory, AgeWindowOfTheDrawnPoints) {
    struct Case {
        u32 last, interval, n, m, s;
        u16 offset, span;
    };
    const Case cases[] = {
        {10, 4, 3, 3, 0, 0, 6},  // the full history drawn
        {10, 4, 3, 2, 0, 2, 4},  // one point cut: the newest drawn is 2 frames old
        {3, 4, 3, 2, 0, 0, 3},   // in the first interval
        {4, 4, 3, 3, 1, 1, 3},   // subdivided: 5 points, 3 drawn
        {4, 4, 3, 9, 1, 0, 4},   // more drawn than there are
    };
    for (const Case& c : cases) {
        const cTrailAgeWindow w = trailAgeWindow(c.last, c.interval, c.n, c.m, c.s);
        EXPECT_EQ(w.mOffset, c.offset) << c.last << " " << c.m << " " << c.s;
        EXPECT_EQ(w.mSpan, c.span) << c.last << " " << c.m << " " << c.s;
    }
}

TEST(TrailHistory, DriftIsPerpendicularToTheDirection) {
    const f32 speed = 2.0f;
    for (u32 j : {0u, 17u, 4095u}) {
        const f32 c = speed * effectRandomTables.mFloat[j & 0xFFF];
        const f32 e = 2.0f * effectRandomTables.mFloat[(j + 1) & 0xFFF] - 1.0f;
        for (const KxVector3& d : {KxVector3{0, 0, 1, 0}, KxVector3{1, 0, 0, 0}, KxVector3{0.6f, 0.8f, 0, 0}}) {
            const KxVector3 drift = trailDrift(d, speed, j);
            EXPECT_NEAR(drift.dot(d), 0.0f, 1e-5f) << j;
            EXPECT_EQ(drift.w, 0.0f);
            // |(h, e, 0) x d| = c times the sine between them.
            const KxVector3 axis{std::sqrt(1.0f - e * e), e, 0.0f, 0.0f};
            EXPECT_NEAR(drift.length(), c * axis.cross(d).length(), 1e-5f) << j;
        }
    }
}

TEST_F(TrailTest, TheDrawTagsOneStripOfVertexPairsPerParticle) {
    // The faded draw (type 37) with a fade that keeps everything near draws the same.
    for (const bool faded : {false, true}) {
        SCOPED_TRACE(faded ? "faded" : "plain");
        drawThreeSampleStrip(faded);
        if (HasFatalFailure()) return;
    }
}

void TrailTest::drawThreeSampleStrip(bool faded) {
    TrailKind kind = whiteTrail(3, 1);
    kind.vertexWord = 5;
    kind.width = {0.5f, 0.0f};
    kind.fade = faded;
    if (faded) kind.common.fade = nEffectFixture::billboardFadeBlock(0, {0, 0, 1000, 1000}, {0, 0}, 0);
    play(kind);
    if (HasFatalFailure()) return;
    ASSERT_EQ(mpGenerator->mDrawType, faded ? cParticleGeneratorTrail::DRAW_FADED : cParticleGeneratorTrail::DRAW_PLAIN);
    cTrailRecord& p = particle();
    p.mPos[0] = p.mPos[1] = {};
    mpGenerator->resetHistory(p);
    p.mDrift = {};
    p.mDriftSpeed = 0.0f;
    for (u32 age = 0; age < 3; ++age) ASSERT_TRUE(stepAt(age, f32(age) * 0.5f));
    p.mPos[0] = p.mPos[1] = {1.0f, 0.0f, 0.0f, 0.0f};
    mpGenerator->mSubFrame = 1.0f;
    mpGenerator->mSubFrame256 = 256;
    const std::vector<Strip> strips = capture();
    ASSERT_EQ(strips.size(), 1u);
    const Strip& s = strips[0];
    EXPECT_EQ(s.tag.mVertexCount, 6u);
    EXPECT_EQ(s.tag.mIndexCount, 8u);
    EXPECT_EQ(s.tag.mStateWord & 0x1F, 2u) << "the strip topology";
    // Samples at 0, 0.5 and the head at 1; only the middle keeps alpha, a quarter.
    const f32 x[3] = {0.0f, 0.5f, 1.0f};
    const u32 alpha[3] = {0, 63, 0};
    for (u32 k = 0; k < 3; ++k) {
        for (u32 e = 0; e < 2; ++e) {
            const cTrailVertex& v = s.v[2 * k + e];
            EXPECT_FLOAT_EQ(v.mPosition[0], x[k]) << k;
            EXPECT_EQ(v.mColor >> 24, alpha[k]) << k;
            EXPECT_EQ(v.mWord, 32773u);
            EXPECT_EQ(v.mSide, e == 0 ? -8 : 8) << k;
            EXPECT_EQ(v.mTangent[0], 127) << k;
        }
        // U by distance over the width: 1 texture per 0.5 units.
        EXPECT_EQ(s.v[2 * k].mU, trailEncodeTexCoord(x[k] * 2.0f)) << k;
        EXPECT_EQ(s.v[2 * k].mV, trailEncodeTexCoord(1.0f)) << "edge A: the bottom";
        EXPECT_EQ(s.v[2 * k + 1].mV, trailEncodeTexCoord(0.0f)) << "edge B: the top";
    }

    // A particle without alpha draws nothing.
    p.mColor[0] = p.mColor[1] = 0x00FFFFFFu;
    EXPECT_TRUE(capture().empty());
}

TEST_F(TrailTest, TheFourGathersSmoothAndTrimTheStrip) {
    play(whiteTrail(5, 1));
    if (HasFatalFailure()) return;
    // Still at the start, moving, still at the head.
    layHistory({0, 0, 1, 2, 2});
    const cTrailRecord& p = particle();
    ASSERT_EQ(mpGenerator->validPoints(p), 5u);
    std::vector<u8> area(4096);
    const auto xAt = [&](u32 k) {
        f32 x;
        std::memcpy(&x, area.data() + 64 * k, 4);
        return x;
    };
    EXPECT_EQ(mpGenerator->gatherPoints(p, area.data()), 5u);
    // The stationary start stays; the strip ends at the first still point after the run.
    EXPECT_EQ(mpGenerator->gatherTrimmedPoints(p, area.data()), 4u);
    EXPECT_EQ(xAt(0), 0.0f);
    EXPECT_EQ(xAt(3), 2.0f);
    // Smoothed: s points into every segment, through the samples.
    EXPECT_EQ(mpGenerator->gatherSmoothPoints(p, area.data(), 2), 5u + 2u * 4u);
    EXPECT_FLOAT_EQ(xAt(0), 0.0f);
    EXPECT_FLOAT_EQ(xAt(12), 2.0f);
    EXPECT_EQ(mpGenerator->gatherTrimmedSmoothPoints(p, area.data(), 2), 4u + 2u * 3u);
    EXPECT_FLOAT_EQ(xAt(9), 2.0f);

    // A history that never moved has no run: nothing to draw when trimmed.
    layHistory({1, 1, 1, 1, 1});
    EXPECT_EQ(mpGenerator->gatherTrimmedPoints(p, area.data()), 0u);
    EXPECT_EQ(mpGenerator->gatherTrimmedSmoothPoints(p, area.data(), 2), 0u);

    // The draw takes the trimmed instance from the entry's trim bit.
    layHistory({0, 0, 1, 2, 2});
    mpGenerator->mDrawFlags |= 1u << 17;
    const std::vector<Strip> strips = capture();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].tag.mVertexCount, 8u);
    EXPECT_EQ(strips[0].tag.mIndexCount, 10u);
}

TEST_F(TrailTest, ThePatternCellOfTheTextureSetGivesTheRectangle) {
    std::vector<uint8_t> bytes = nEffectFixture::gridAnim2x2();
    rEffectAnim anim;
    ASSERT_TRUE(nParticleTest::loadBytes(anim, bytes));
    play(whiteTrail(3, 1), true, true, &anim);
    if (HasFatalFailure()) return;
    cTrailRecord& p = particle();
    struct Case {
        const char* name;
        u16 pattern;
        f32 previous, current, f;
        f32 want[4];  // left, top, right, bottom
    };
    const Case cases[] = {
        {"running, past the middle of frame 2: frame 3", 0, 2.0f, 3.0f, 0.6f, {0.5f, 0.5f, 1.0f, 1.0f}},
        {"a frame the pattern lacks: its first", 2, 3.0f, 3.0f, 0.0f, {0.5f, 0.0f, 1.0f, 0.5f}},
        {"a pattern the set lacks: the whole texture", 9, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        p.mPattern.mFlags = cParticlePatternState::RUNNING;
        p.mPattern.mPattern = c.pattern;
        p.mPattern.mFrameCount = 4;
        p.mPattern.mLastFrame = 3;
        p.mPatternFrame[cParticleGeneratorTrail::previousOf(p)] = c.previous;
        p.mPatternFrame[cParticleGeneratorTrail::currentOf(p)] = c.current;
        mpGenerator->mSubFrame = c.f;
        f32 rect[4];
        mpGenerator->getPatternCell(p, rect);
        for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rect[i], c.want[i]) << c.name << " " << i;
    }
    entryState().mpResource[rEffectList::SLOT_ANIMATION] = nullptr;
}

TEST_F(TrailTest, TextureCoordinatesKeepTheLengthTheTailGaveUp) {
    TrailKind kind = whiteTrail(3, 1);
    kind.width = {2.0f, 0.0f};
    kind.texScale = {4.0f, 0.0f};
    play(kind);
    if (HasFatalFailure()) return;
    layHistory({0, 1, 3});
    cTrailRecord& p = particle();
    std::vector<cTrailStripPoint> points(3);
    ASSERT_EQ(mpGenerator->gatherPoints(p, reinterpret_cast<u8*>(points.data())), 3u);
    const f32 rect[4] = {0.25f, 0.0f, 0.75f, 1.0f};  // half the texture wide
    struct Case {
        f32 consumed;
        f32 u[3];
    };
    // du = 0.5 x 4 / 2 = 1 per unit; 1.25 units given up shift the texture
    // by 1.25 from the rectangle's left 0.25, wrapped at the first point.
    for (const Case& c : {Case{0.0f, {0.25f, 1.25f, 3.25f}}, Case{1.25f, {0.5f, 1.5f, 3.5f}}}) {
        p.mConsumed = c.consumed;
        mpGenerator->fillStripTexCoords(p, points.data(), rect, 3);
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(points[k].mU, c.u[k]) << c.consumed << " " << k;
            EXPECT_EQ(points[k].mV, 1.0f) << "edge A: the bottom";
        }
    }
}
