// The polyline chain kernels on hand-made strip point sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/math/KxEaseCurve.h"
#include "fx/particle/ParticleChainKernels.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleChainData.h"
#include "fx/particle/effectRandomTables.h"

namespace {

// A set of n points with room for its second vectors.
struct ChainFixture {
    std::vector<KxVector4> storage;
    cParticlePointSet set;
    cParticleChainData chain{};

    ChainFixture(u32 mode, u32 n) : storage(2 * n + 1, KxVector4{}) {
        particleStripSetInit(&set, storage.data(), mode, n);
    }
    KxVector3 p(u32 i) const { return {storage[i].x, storage[i].y, storage[i].z, 0.0f}; }
    KxVector3 v(u32 i) const { return p(set.mCount + i); }
    void dynamic(f32 length, u8 flags, const KxVector3& force = {}) {
        cParticleChainDynamic& d = chain.mDynamic;
        d.mChainLength[0] = d.mChainLength[1] = length;
        d.mChainFlags = flags;
        d.mChainForceA[0] = d.mChainForceA[1] = force;
        d.mChainForceB[0] = d.mChainForceB[1] = force;
        d.mForceScale = 1.0f;
        d.mVelocityKeep = 0.9f;
        d.mCorrection = 0.5f;
    }
};

constexpr u8 kFar = cParticleChainDynamic::FAR_END_HELD;
constexpr u8 kBoth = cParticleChainDynamic::FAR_END_HELD | cParticleChainDynamic::BOTH_ENDS_HELD;

void expectNear(const KxVector3& a, const KxVector3& b, f32 tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(particleChainStep, TwoPointsHangAtTheRestDistanceFromTheHeldHeadWhateverTheirVelocity) {
    const KxVector3 head{1, 2, 3, 0}, anchor{9, 9, 9, 0};
    const KxVector3 velocities[] = {{}, {50, 0, 0, 0}, {-3, 7, 1, 0}, {0, 0, -60, 0}};
    for (const KxVector3& velocity : velocities) {
        ChainFixture f(0, 2);
        f.dynamic(4.0f, 0, {0, -1, 0, 0});
        f.storage[1] = {5, 2, 3, 0};
        f.storage[3] = {velocity.x, velocity.y, velocity.z, 0};
        particleChainStep(&f.set, f.chain, head, anchor, 0.5f, 1, 1.0f, 1.0f);
        expectNear(f.p(0), head, 0.0f, "the head is held");
        EXPECT_NEAR((f.p(1) - head).length(), 2.0f, 2e-5f) << velocity.x;
    }
    // Both ends held: the points are the ends and nothing else moves.
    ChainFixture f(0, 2);
    f.dynamic(4.0f, kBoth, {0, -1, 0, 0});
    particleChainStep(&f.set, f.chain, head, anchor, 1.0f, 0, 0.5f, 1.0f);
    expectNear(f.p(0), head, 0.0f, "P[0] = H");
    expectNear(f.p(1), anchor, 0.0f, "P[1] = A");
}

TEST(particleChainStep, EverySweptSegmentStaysAtItsRestDistanceAndHeldEndsAreExact) {
    struct Case {
        u8 flags;
        bool wind;
    };
    const Case cases[] = {{0, false}, {kFar, false}, {kBoth, false}, {0, true}, {kFar, true}, {kBoth, true}};
    const u32 n = 8;
    const f32 length = 7.0f, scale = 1.5f;
    const f32 rest = length * scale / f32(n - 1);
    for (const Case& c : cases) {
        ChainFixture f(0, n);
        f.dynamic(length, c.flags, {0.1f, -0.4f, 0.05f, 0});
        f.chain.mDynamic.mWindScale = 0.7f;
        f.chain.mDynamic.mWindFalloff = 0.1f;
        f.chain.mDynamic.mSettleSteps = 3;
        KxVector3 head{0, 10, 0, 0};
        const KxVector3 anchor{6, 9, 1, 0};
        const KxVector3 wind{0.3f, 0, 0.2f, 0};
        if (c.wind) particleChainResetSettleWind(&f.set, f.chain, head, anchor, scale, 0, 1.0f, wind);
        else particleChainResetSettle(&f.set, f.chain, head, anchor, scale, 0, 1.0f);
        for (u32 step = 0; step < 60; ++step) {
            head = head + KxVector3{0.05f, 0.02f * f32(step % 5), 0, 0};
            if (c.wind) particleChainStepWind(&f.set, f.chain, head, anchor, scale, step & 1, 0.5f, 1.2f, wind);
            else particleChainStep(&f.set, f.chain, head, anchor, scale, step & 1, 0.5f, 1.2f);
            const bool farHeld = (c.flags & kFar) != 0, both = c.flags == kBoth;
            if (!farHeld || both) expectNear(f.p(0), head, 0.0f, "held head");
            if (farHeld) expectNear(f.p(n - 1), anchor, 0.0f, "held far end");
            // The last sweep leaves each point at the rest distance from the
            // one it was swept against; with both ends held that is toward
            // the far end, up to point N - 2.
            for (u32 j = 1; j < n; ++j) {
                if (both && j == n - 1) continue;
                const f32 d = (f.p(j) - f.p(j - 1)).length();
                EXPECT_LT(std::fabs(d - rest) / rest, 1e-5f) << int(c.flags) << " wind " << c.wind << " step "
                                                             << step << " segment " << j;
            }
        }
    }
}

TEST(particleChainStepWind, WindWeightFallsOffFromTheFreeEndAndIsNotClamped) {
    // Five points held at the head, fall-off 0.5: the free end takes the
    // full wind, the next half, the middle none, the one beside the head -0.5.
    const f32 expected[5] = {0.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    for (u32 j = 1; j < 5; ++j) EXPECT_FLOAT_EQ(particleChainWindWeight(j, 5, false, 0.5f), expected[j]) << j;
    // Toward the head (far end held) m counts from point 0.
    EXPECT_FLOAT_EQ(particleChainWindWeight(0, 5, true, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(particleChainWindWeight(3, 5, true, 0.5f), -0.5f);
    // In a step: a chain lying along X with no forces and no velocity; a
    // wind along +Y pushes the point beside the head to -Y and the free end up.
    ChainFixture f(0, 5);
    f.dynamic(4.0f, 0);
    f.chain.mDynamic.mWindScale = 1.0f;
    f.chain.mDynamic.mWindFalloff = 0.5f;
    f.chain.mDynamic.mCorrection = 0.0f;
    for (u32 i = 0; i < 5; ++i) f.storage[i] = {f32(i), 0, 0, 0};
    particleChainStepWind(&f.set, f.chain, {0, 0, 0, 0}, {}, 1.0f, 0, 1.0f, 1.0f, {0, 0.2f, 0, 0});
    EXPECT_LT(f.p(1).y, 0.0f);
    EXPECT_GT(f.p(4).y - f.p(3).y, 0.0f);
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(f.v(i).y, 0.0f) << "the wind does not enter the velocity: " << i;
}

TEST(particleChainStep, ManyWindStepsStayFiniteAndTwoRunsAreBitIdentical) {
    const auto run = [](std::vector<KxVector4>& out) {
        ChainFixture f(0, 12);
        f.dynamic(5.0f, 0, {0, -2.0f, 0, 0});
        f.chain.mDynamic.mWindScale = 3.0f;
        f.chain.mDynamic.mWindFalloff = 0.3f;
        f.chain.mDynamic.mVelocityKeep = 1.0f;
        f.chain.mDynamic.mCorrection = 1.0f;
        f.chain.mDynamic.mSettleSteps = 10;
        const KxVector3 wind{5.0f, 0, -2.0f, 0};
        particleChainResetSettleWind(&f.set, f.chain, {}, {}, 1.0f, 1, 0.25f, wind);
        for (u32 step = 0; step < 1000; ++step) {
            const KxVector3 head{std::sin(f32(step) * 0.1f), 0, 0, 0};
            particleChainStepWind(&f.set, f.chain, head, {}, 1.0f, step & 1, 0.25f, 1.5f, wind);
        }
        out = f.storage;
    };
    std::vector<KxVector4> a, b;
    run(a);
    run(b);
    for (const KxVector4& p : a) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(KxVector4)), 0);
}

TEST(particleChainReset, LaysTheEndsByTheHeldFlagsAndTheInnerPointsOnTheLine) {
    struct Case {
        u8 flags;
        KxVector3 first, last;  // with H = 0, A = (10, 0, 0), forces A (0, -2) and B (0, 3), length 4
        KxVector3 innerVelocity;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}, {0, -4, 0, 0}, {0, -2, 0, 0}},
        {kFar, {10, 4, 0, 0}, {10, 0, 0, 0}, {0, 3, 0, 0}},
        {kBoth, {0, 0, 0, 0}, {10, 0, 0, 0}, {0, 0.5f, 0, 0}},  // F_A + (F_B - F_A) x 1/2
    };
    for (const Case& c : cases) {
        ChainFixture f(0, 3);
        f.dynamic(2.0f, c.flags);
        f.chain.mDynamic.mChainForceA[1] = {0, -2, 0, 0};
        f.chain.mDynamic.mChainForceB[1] = {0, 3, 0, 0};
        f.chain.mDynamic.mSettleSteps = 0;
        particleChainResetSettle(&f.set, f.chain, {}, {10, 0, 0, 0}, 2.0f, 1, 1.0f);
        expectNear(f.p(0), c.first, 1e-6f, "first");
        expectNear(f.p(2), c.last, 1e-6f, "last");
        expectNear(f.p(1), (c.first + c.last) * 0.5f, 1e-6f, "the straight layout stands with no settling step");
        expectNear(f.v(1), c.innerVelocity, 1e-6f, "inner velocity");
    }
}

TEST(particleChainBend, HermiteHalvesSineBumpAndDistanceScale) {
    const KxVector3 head{0, 0, 0, 0}, anchor{8, 0, 0, 0};
    // Shape 0 with no bend: evenly from H to A.
    ChainFixture even(1, 5);
    particleChainBend(&even.set, {}, even.chain, head, anchor, 1.0f, 0, 1.0f);
    for (u32 i = 0; i < 5; ++i) expectNear(even.p(i), {2.0f * f32(i), 0, 0, 0}, 1e-5f, "even");
    // A sine bump on three points: the midpoint displaced by B x T.
    struct Case {
        u32 flags;
        f32 scale;
        f32 y;  // of P[1]: B = (0, 1, 0) (blended), amount 0.5
    };
    const Case cases[] = {{0, 2.0f, 1.0f}, {1u << 16, 2.0f, 4.0f}};
    for (const Case& c : cases) {
        ChainFixture f(1, 3);
        f.chain.mBent.mBend[0] = {0, 0, 0, 0};
        f.chain.mBent.mBend[1] = {0, 2, 0, 0};
        f.chain.mBent.mBendAmount = 0.5f;
        f.chain.mBent.mBendShape = 1;
        particleChainBend(&f.set, {c.flags, nullptr}, f.chain, head, anchor, c.scale, 1, 0.5f);
        expectNear(f.p(1), {4, c.y, 0, 0}, 1e-5f, "bump");
        expectNear(f.p(0), head, 0.0f, "head");
        expectNear(f.p(2), anchor, 0.0f, "anchor");
    }
    // Shape 0 with a bend: the midpoint of an odd chain is M.
    ChainFixture bent(1, 5);
    bent.chain.mBent.mBend[0] = bent.chain.mBent.mBend[1] = {0, 0, 1, 0};
    bent.chain.mBent.mBendAmount = 3.0f;
    particleChainBend(&bent.set, {}, bent.chain, head, anchor, 1.0f, 0, 1.0f);
    expectNear(bent.p(2), {4, 0, 3, 0}, 1e-5f, "midpoint M");
}

TEST(particleChainNoise, OffsetsTurnWithTheChainAndStayUntilTheNextRegeneration) {
    ChainFixture f(2, 3);
    f.chain.mBent.mNoiseFlags = cParticleChainBent::NOISE_REGENERATE;
    f.chain.mBent.mNoiseAmp[0] = f.chain.mBent.mNoiseAmp[1] = {1, 1, 1, 0};
    f.chain.mBent.mNoiseScale[0] = f.chain.mBent.mNoiseScale[1] = f.chain.mBent.mNoiseScale[2] = 1.0f;
    f.chain.mBent.mNoiseCounter = 41;
    u32 counter = 41;
    const f32 r1 = effectRandomFloat(counter) - 0.5f, r2 = effectRandomFloat(counter) - 0.5f,
              r3 = effectRandomFloat(counter) - 0.5f;
    // Pointing along -Z: half a turn about Y.
    particleChainNoise(&f.set, {}, f.chain, {}, {0, 0, -4, 0}, 1.0f, 0, 1.0f);
    expectNear(f.p(1), {-r1, r2, -2.0f - r3, 0}, 1e-6f, "(x, y, z) -> (-x, y, -z)");
    EXPECT_EQ(f.chain.mBent.mNoiseFlags, 0u);
    EXPECT_EQ(f.chain.mBent.mNoiseCounter, 44u);
    // The next frame rides the same offsets on the new line.
    particleChainNoise(&f.set, {}, f.chain, {2, 0, 0, 0}, {2, 0, -4, 0}, 1.0f, 0, 1.0f);
    expectNear(f.p(1), {2.0f - r1, r2, -2.0f - r3, 0}, 1e-6f, "kept offsets");
    // Along +Z nothing turns; the amplitude is limited to the mean segment.
    ChainFixture g(2, 3);
    g.chain.mBent.mNoiseFlags = cParticleChainBent::NOISE_REGENERATE;
    g.chain.mBent.mNoiseAmp[0] = g.chain.mBent.mNoiseAmp[1] = {100, 0, 0, 0};
    g.chain.mBent.mNoiseScale[0] = 1.0f;
    g.chain.mBent.mNoiseCounter = 41;
    particleChainNoise(&g.set, {1u << 25, nullptr}, g.chain, {}, {0, 0, 4, 0}, 1.0f, 0, 1.0f);
    expectNear(g.p(1), {2.0f * r1, 0, 2.0f, 0}, 1e-5f, "amplitude 2, the mean segment");
    // With the envelope, a weight of 1 in the middle.
    ChainFixture h(2, 3);
    h.chain = g.chain;
    h.chain.mBent.mNoiseFlags = cParticleChainBent::NOISE_REGENERATE;
    h.chain.mBent.mNoiseCounter = 41;
    h.chain.mBent.mNoiseAmp[0] = h.chain.mBent.mNoiseAmp[1] = {1, 0, 0, 0};
    const KxEaseCurve envelope{1.0f / 3.0f, 2.0f / 3.0f};
    particleChainNoise(&h.set, {1u << 24, &envelope}, h.chain, {}, {0, 0, 4, 0}, 1.0f, 0, 1.0f);
    expectNear(h.p(1), {r1, 0, 2.0f, 0}, 1e-5f, "envelope");
    // Two points only clear the request.
    ChainFixture two(2, 2);
    two.chain.mBent.mNoiseFlags = cParticleChainBent::NOISE_REGENERATE;
    two.chain.mBent.mNoiseCounter = 7;
    particleChainNoise(&two.set, {}, two.chain, {}, {1, 0, 0, 0}, 1.0f, 0, 1.0f);
    EXPECT_EQ(two.chain.mBent.mNoiseFlags, 0u);
    EXPECT_EQ(two.chain.mBent.mNoiseCounter, 7u);
}

TEST(particleChainLine, OnePointEndsAtTheAnchorAndNoStorageIsLeftAlone) {
    ChainFixture f(3, 1);
    particleChainLine(&f.set, {1, 1, 1, 0}, {5, 6, 7, 0});
    expectNear(f.p(0), {5, 6, 7, 0}, 0.0f, "A");
    cParticlePointSet empty;
    particleChainLine(&empty, {}, {1, 0, 0, 0});
    particleChainStep(&empty, f.chain, {}, {}, 1.0f, 0, 1.0f, 1.0f);
    particleChainBend(&empty, {}, f.chain, {}, {}, 1.0f, 0, 1.0f);
    particleChainLine(nullptr, {}, {});
}

}  // namespace
