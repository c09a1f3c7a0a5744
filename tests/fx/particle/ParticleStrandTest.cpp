#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleStrandState.h"
#include "fx/particle/cParticleGenerator.h"

// A generator kind that draws nothing, for the chain setup.
class cChainTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cChainTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cChainTestKind, cParticleGenerator, 0);

namespace {

struct ChainDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

constexpr u32 kChainBlockStart = 16;
constexpr u32 kChainPoints = 5;
// First direction +Y (axis type 2), second +X (axis type 0).
constexpr u32 kChainAxesYX = 0x0002;

struct ChainCase {
    const char* what;
    f32 length;
    f32 bend;
    u32 flags;  // parameter flags
    u32 mode;
    f32 velocityBase;
    // Expected.
    f32 segment;
    bool twoDirections;
    u32 draws;
    u32 settlingSteps = 0;
};

class ParticleChainTest : public ::testing::Test {
protected:
    void SetUp() override { mpGenerator.reset(kxNew<cChainTestKind>()); }
    // A parameter block with fixed values (ranges 0) and the chain record.
    cParticleStrandState& setup(const ChainCase& c, const KxVector3& anchor) {
        mBody.assign(kChainBlockStart + 144, 0);
        put(0, c.flags | c.settlingSteps << 16);
        put(4, kChainAxesYX);
        putF(8, c.length);
        putF(16, c.velocityBase);
        putF(24, c.bend);
        putF(32, 2.0f);   // weight
        putF(40, 0.5f);   // damping
        putF(48, 0.25f);  // stiffness
        // Room for a multi-strand chain of two strands after its table.
        mRecord.assign(cParticleStrandTable::STRANDS_AT / 16 + 2 * (2 * kChainPoints + 1), KxVector4{9, 9, 9, 9});
        cParticleStrandState& chain = *reinterpret_cast<cParticleStrandState*>(mRecord.data());
        chain.mStrandFlags = c.mode << 12 | kChainPoints << 16;
        std::memset(chain.mCurveTimes, 0, sizeof(chain.mCurveTimes));
        mpGenerator->mRandomCounter = mpGenerator->mRandomCounter2 = 100;
        const cEffectBlock block(mBody.data(), u32(mBody.size()), kChainBlockStart);
        mpGenerator->setupStrand(&chain, block, anchor, {0.0f, 0.0f, 1.0f, 0.0f}, 0, recordBytes());
        return chain;
    }
    // One chain step on the fixture's block.
    u32 step(cParticleStrandState& chain, const KxVector3& anchor) {
        const cEffectBlock block(mBody.data(), u32(mBody.size()), kChainBlockStart);
        return mpGenerator->stepStrand(&chain, block, anchor, {0.0f, 0.0f, 1.0f, 0.0f}, 0, recordBytes());
    }
    u32 recordBytes() const { return u32(mRecord.size() * sizeof(KxVector4)); }
    void put(u32 at, u32 v) { std::memcpy(mBody.data() + kChainBlockStart + at, &v, 4); }
    void putF(u32 at, f32 v) { std::memcpy(mBody.data() + kChainBlockStart + at, &v, 4); }

    std::unique_ptr<cChainTestKind, ChainDeleter> mpGenerator;
    std::unique_ptr<uEffect, ChainDeleter> mpEffect{kxNew<uEffect>()};
    std::vector<u8> mBody;
    std::vector<KxVector4> mRecord;
};

TEST_F(ParticleChainTest, SetupDrawsTheChainAndLaysItsPointsFromTheAnchor) {
    // Draws: length, velocity (not elastic), weight, damping, stiffness,
    // bend, three first-direction angles, three second ones when the bend
    // asks for a second direction.
    const ChainCase cases[] = {
        {"one direction with bend 0", 4.0f, 0.0f, 0, 0, 0.0f, 1.0f, false, 9},
        {"two directions", 4.0f, 0.5f, 0, 0, 0.0f, 1.0f, true, 12},
        {"a negative length is 0 with its segment and current length", -3.0f, 0.0f, 0, 0, 0.0f, 0.0f, false, 9},
        {"elastic: no velocity drawn", 4.0f, 0.0f, 1u << 6, 0, 0.5f, 1.0f, false, 8},
        {"a growing length", 4.0f, 0.0f, 0, 0, 0.5f, 1.0f, false, 9},
        {"joint space copies the points into both buffers", 4.0f, 0.0f, 0, 1, 0.0f, 1.0f, false, 9},
        {"strands keep the last anchor", 4.0f, 0.0f, 0, 2, 0.0f, 1.0f, false, 9},
        {"settling steps keep the segments", 4.0f, 0.0f, 0, 0, 0.0f, 1.0f, false, 9, 3},
    };
    const KxVector3 anchor{1.0f, 2.0f, 3.0f, 0.0f};
    for (const ChainCase& c : cases) {
        cParticleStrandState& chain = setup(c, anchor);
        const u32 counter = c.mode == cParticleStrandState::FORM_GENERATOR ? mpGenerator->mRandomCounter
                                                                  : mpGenerator->mRandomCounter2;
        EXPECT_EQ(counter, 100 + c.draws) << c.what;
        EXPECT_FLOAT_EQ(chain.mLength, c.length > 0.0f ? c.length : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(chain.mInitialLength, chain.mLength) << c.what;
        EXPECT_FLOAT_EQ(chain.mCurrentLength, 4.0f * c.segment) << c.what;
        EXPECT_FLOAT_EQ(chain.mForce, 2.0f) << c.what;
        EXPECT_FLOAT_EQ(chain.mStiffness, 0.25f) << c.what;
        const bool elastic = (c.flags & 1u << 6) != 0;
        EXPECT_EQ((chain.mStrandFlags & cParticleStrandState::ELASTIC) != 0, elastic) << c.what;
        EXPECT_FLOAT_EQ(chain.mLengthRate, elastic ? 0.0f : c.velocityBase) << c.what;
        EXPECT_EQ((chain.mStrandFlags & cParticleStrandState::LENGTH_RATE) != 0, !elastic && c.velocityBase != 0.0f) << c.what;
        EXPECT_EQ((chain.mStrandFlags & cParticleStrandState::TWO_DIRECTIONS) != 0, c.twoDirections) << c.what;
        EXPECT_NEAR(chain.mForceA.y, 1.0f, 1e-6f) << "the first direction is +Y: " << c.what;
        if (c.mode == cParticleStrandState::FORM_CLOTH) {
            EXPECT_EQ(chain.mPreviousAnchor.x, 9.0f) << c.what;
            continue;
        }
        EXPECT_EQ(chain.mPreviousAnchor.x, anchor.x) << c.what;
        EXPECT_EQ(chain.mPreviousAnchor.z, anchor.z) << c.what;
        for (u32 i = 0; i < kChainPoints; ++i) {
            // The force along +Y pulls the settled points' velocities along the chain.
            if (c.settlingSteps == 0 || i == 0) {
                EXPECT_EQ(chain.velocities()[i].y, 0.0f) << c.what;
            }
            else EXPECT_GT(chain.velocities()[i].y, 0.0f) << c.what;
            const KxVector3& p = chain.points(0)[i];
            if (!c.twoDirections) {
                // One direction: the points lie along +Y a segment apart.
                EXPECT_NEAR(p.x, 0.0f, 1e-6f) << c.what << " point " << i;
                EXPECT_NEAR(p.y, c.segment * f32(i), 1e-5f) << c.what << " point " << i;
            }
            if (c.mode == cParticleStrandState::FORM_GENERATOR) {
                EXPECT_EQ(chain.points(1)[i].y, p.y) << c.what;
            }
        }
        if (c.twoDirections) {
            // Segment j (point j to j + 1) is (1 - j/4) u + (j/4) w at bias
            // 0.5, not renormalised: along +Y first, then turning to +X.
            const KxVector3* p = chain.points(0);
            const f32 along[4][2] = {{0.0f, 1.0f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}};
            for (u32 j = 0; j < 4; ++j) {
                EXPECT_NEAR(p[j + 1].x - p[j].x, along[j][0], 1e-5f) << c.what << " segment " << j;
                EXPECT_NEAR(p[j + 1].y - p[j].y, along[j][1], 1e-5f) << c.what << " segment " << j;
            }
        }
    }
}

TEST(particleStrandBlendWeights, RunFromTheFirstForceAtTheRootToTheSecondByTheBend) {
    struct Case {
        u32 j;
        f32 bend;
        f32 first, second;
    };
    // Five points: u = j / 4.
    const Case cases[] = {{3, 0.0f, 1.0f, 0.0f},  {1, 1.0f, 0.0f, 1.0f},   {2, 0.5f, 0.5f, 0.5f},
                          {4, 0.5f, 0.0f, 1.0f},  {4, 0.25f, 0.5f, 0.5f},  {0, 0.75f, 0.5f, 0.5f},
                          {2, 0.25f, 0.75f, 0.25f}};
    for (const Case& c : cases) {
        f32 a = -1.0f, b = -1.0f;
        particleStrandBlendWeights(c.j, 5, c.bend, a, b);
        EXPECT_FLOAT_EQ(a, c.first) << c.j << " at bend " << c.bend;
        EXPECT_FLOAT_EQ(b, c.second) << c.j << " at bend " << c.bend;
    }
}

// A straight chain along +X, one unit apart, with the given values.
struct ChainKernelFixture {
    std::vector<KxVector4> record;
    cParticleStrandState& chain;
    explicit ChainKernelFixture(u32 n, f32 damping, u32 ramp)
        : record(cParticleStrandState::recordBytes(n, 1) / 16, KxVector4{}),
          chain(*reinterpret_cast<cParticleStrandState*>(record.data())) {
        chain.mStrandFlags = ramp << 24 | n << 16;
        chain.mKeep = damping;
        for (u32 i = 0; i < n; ++i) chain.points(0)[i] = {f32(i), 0.0f, 0.0f, 0.0f};
    }
};

TEST(particleStrandStep, DampsTheOldVelocityRampedFromTheRootAndPushesWithTheWindTowardTheTip) {
    struct Case {
        const char* what;
        u32 ramp;
        f32 windFactor, windFalloff;
        f32 v1z, v2z, v1x, v2x;  // velocities of points 1 and 2 after the step
    };
    // Damping 0.5, old velocities (0, 0, 1), no force, no stiffness.
    const Case cases[] = {
        {"no ramp", 0, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f},
        {"ramp 2: point 1 keeps 1/4 of the damping", 2, 0.0f, 0.0f, 0.875f, 0.5f, 0.0f, 0.0f},
        {"ramp 3", 3, 0.0f, 0.0f, 1.0f / 9.0f * 0.5f + 8.0f / 9.0f, 4.0f / 9.0f * 0.5f + 5.0f / 9.0f, 0.0f, 0.0f},
        {"the wind pushes the positions, not the velocities", 0, 2.0f, 0.25f, 0.5f, 0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ChainKernelFixture f(3, 0.5f, c.ramp);
        f.chain.mPushStrength = c.windFactor;
        f.chain.mPushFalloff = c.windFalloff;
        for (u32 i = 0; i < 3; ++i) f.chain.velocities()[i] = {0.0f, 0.0f, 1.0f, 0.0f};
        const KxVector3 none{};
        if (c.windFactor != 0.0f) {
            particleStrandStepPush(f.chain, f.chain.points(0), f.chain.velocities(), none, 1.0f,
                                          KxVector4{1.0f, 0.0f, 0.0f, 0.0f});
        } else {
            particleStrandStep(f.chain, f.chain.points(0), f.chain.velocities(), none, 1.0f);
        }
        const KxVector3* v = f.chain.velocities();
        EXPECT_FLOAT_EQ(v[1].z, c.v1z) << c.what;
        EXPECT_FLOAT_EQ(v[2].z, c.v2z) << c.what;
        EXPECT_FLOAT_EQ(v[1].x, c.v1x) << c.what;
        EXPECT_FLOAT_EQ(v[2].x, c.v2x) << c.what;
        EXPECT_EQ(f.chain.points(0)[0].x, 0.0f) << "the root never moves: " << c.what;
    }
}

TEST(particleStrandStepBlend, PullsEveryPointBackToTheSegmentLengthAndSumsTheCurrentLength) {
    struct Case {
        const char* what;
        u32 n;
        KxVector3 force1, force2;
        f32 bend;
        f32 segment;
        f32 currentLength;
    };
    const Case cases[] = {
        {"a sideways force swings the points round the root", 4, {0, -1, 0, 0}, {0, -1, 0, 0}, 0.0f, 1.0f, 3.0f},
        {"a shorter segment shortens the chain", 4, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f, 0.5f, 1.5f},
        {"two forces blended", 3, {0, -1, 0, 0}, {0, 0, 2, 0}, 0.5f, 1.0f, 2.0f},
        {"one point has no segment", 1, {0, -1, 0, 0}, {0, -1, 0, 0}, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ChainKernelFixture f(c.n, 0.0f, 0);
        f.chain.mBias = c.bend;
        f.chain.mCurrentLength = 99.0f;
        KxVector3* p = f.chain.points(0);
        particleStrandStepBlend(f.chain, p, f.chain.velocities(), c.force1, c.force2, c.segment);
        EXPECT_NEAR(f.chain.mCurrentLength, c.currentLength, 1e-5f) << c.what;
        EXPECT_EQ(p[0].x, 0.0f) << c.what;
        for (u32 j = 1; j < c.n; ++j) {
            EXPECT_NEAR((p[j] - p[j - 1]).length(), c.segment, 1e-5f) << c.what << " segment " << j;
            EXPECT_EQ(p[j].w, 0.0f) << c.what;
        }
        if (c.n > 1 && c.force1.y < 0.0f) {
            EXPECT_LT(p[1].y, 0.0f) << "the force moved the points: " << c.what;
        }
    }
}

TEST_F(ParticleChainTest, TheChainStepFollowsTheAnchorAndKeepsTheLengthByItsRule) {
    struct Case {
        const char* what;
        u32 flags;          // parameter flags at setup
        f32 velocityBase;   // the length velocity drawn at setup
        f32 moved;          // the anchor's movement along +X before the step
        f32 length, velocity;
    };
    // Rest length 4; elastic pull 0.1, maximum stretch 1.5; velocity decay 0.5.
    const Case cases[] = {
        {"elastic, pulled out by the movement", 1u << 6, 0.0f, 1.0f, 4.6f, 0.6f},
        {"elastic, never below the rest length", 1u << 6, 0.0f, 0.0f, 4.0f, 0.0f},
        {"elastic, never past the maximum stretch", 1u << 6, 0.0f, 3.0f, 6.0f, 0.0f},
        {"growing by its decaying velocity", 0, 0.5f, 1.0f, 4.5f, 0.25f},
        {"shrinking stops at 0", 0, -5.0f, 0.0f, 0.0f, -2.5f},
        {"a fixed length", 0, 0.0f, 2.0f, 4.0f, 0.0f},
    };
    const KxVector3 anchor{1.0f, 2.0f, 3.0f, 0.0f};
    for (const Case& c : cases) {
        ChainCase chainCase{c.what, 4.0f, 0.0f, c.flags, 0, c.velocityBase, 1.0f, false, 9};
        cParticleStrandState& chain = setup(chainCase, anchor);
        putF(120, 1.5f);
        putF(124, 0.1f);
        putF(128, 0.5f);
        const KxVector3 moved = anchor + KxVector3{c.moved, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(step(chain, moved), kChainPoints) << c.what;
        EXPECT_NEAR(chain.mLength, c.length, 1e-5f) << c.what;
        EXPECT_NEAR(chain.mLengthRate, c.velocity, 1e-5f) << c.what;
        EXPECT_EQ(chain.mPreviousAnchor.x, moved.x) << c.what;
        const KxVector3* p = chain.points(0);
        EXPECT_EQ(p[0].x, 0.0f) << "the points end relative to the root: " << c.what;
        for (u32 j = 1; j < kChainPoints; ++j) {
            EXPECT_NEAR((p[j] - p[j - 1]).length(), c.length / 4.0f, 1e-5f) << "segment " << j << ": " << c.what;
        }
        // The root's movement along +X leaves the rest of the chain behind.
        EXPECT_LE(p[1].x, 0.0f) << c.what;
        EXPECT_NEAR(chain.mCurrentLength, c.length, 1e-4f) << c.what;
    }
}

TEST_F(ParticleChainTest, AChainResetSetsTheChainUpAgainBeforeTheStep) {
    const ChainCase c{"reset", 4.0f, 0.0f, 0, 0, 0.5f, 1.0f, false, 9};
    for (bool reset : {false, true}) {
        cParticleStrandState& chain = setup(c, {});
        if (reset) mpEffect->mMode |= uBaseEffect::MODE_CHAIN_RESET;
        else mpEffect->mMode &= ~uBaseEffect::MODE_CHAIN_RESET;
        mpGenerator->mpEffect = mpEffect.get();
        const u32 before = mpGenerator->mRandomCounter2;
        step(chain, {});
        EXPECT_EQ(mpGenerator->mRandomCounter2, before + (reset ? 9u : 0u));
        // Set up again, the length starts from 4 before the step grows it.
        EXPECT_FLOAT_EQ(chain.mLength, 4.5f) << reset;
        mpGenerator->mpEffect = nullptr;
    }
}

TEST_F(ParticleChainTest, StrandsAreLaidAndSteppedEachWithTheWindBowedAcrossThem) {
    struct Case {
        const char* what;
        u8 flutter;
        std::vector<f32> windX;  // the bowed wind on each strand's positions
    };
    // Three strands; with the flutter the middle one is bowed out of the wind.
    const Case cases[] = {{"no flutter: no wind", 0, {0.0f, 0.0f, 0.0f}},
                          {"flutter with bow 1", 1, {1.0f, 0.0f, 1.0f}}};
    for (const Case& c : cases) {
        mRecord.assign(cParticleStrandTable::STRANDS_AT / 16 + 3 * (2 * kChainPoints + 1), KxVector4{});
        cParticleStrandState& chain = *reinterpret_cast<cParticleStrandState*>(mRecord.data());
        chain.mStrandFlags = cParticleStrandState::FORM_CLOTH << 12 | kChainPoints << 16;
        cParticleStrandTable& table = cParticleStrandTable::of(chain);
        table.mStrandCount = 3;
        table.mStrandStride = u16(32 * kChainPoints + 16);
        table.mInvStrandSpan = 0.5f;
        table.mBow = 1.0f;
        table.mFlutter = c.flutter;
        mBody.assign(kChainBlockStart + 144, 0);
        put(4, kChainAxesYX);
        putF(8, 4.0f);
        const cEffectBlock block(mBody.data(), u32(mBody.size()), kChainBlockStart);
        mpGenerator->setupStrand(&chain, block, {}, {}, 0, recordBytes());
        for (u32 s = 0; s < 3; ++s) {
            const KxVector3* p = cParticleStrandTable::strandPoints(chain, s);
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(p[kChainPoints - 1].y, 4.0f, 1e-5f) << "strand " << s << " laid along +Y: " << c.what;
        }
        mpGenerator->mWindVector = {1.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(step(chain, {}), 3u) << c.what;
        for (u32 s = 0; s < 3; ++s) {
            EXPECT_EQ(cParticleStrandTable::strandPoints(chain, s)[1].x > 1e-6f, c.windX[s] != 0.0f)
                << "strand " << s << ": " << c.what;
            EXPECT_EQ(cParticleStrandTable::strandVelocities(chain, s)[1].x, 0.0f) << c.what;
            EXPECT_EQ(cParticleStrandTable::strandPoints(chain, s)[0].y, 0.0f) << c.what;
        }
        mpGenerator->mWindVector = {};
    }
    // A stride too short for the strand's points lays and steps nothing.
    cParticleStrandState& chain = *reinterpret_cast<cParticleStrandState*>(mRecord.data());
    cParticleStrandTable::of(chain).mStrandStride = u16(32 * kChainPoints);
    EXPECT_EQ(cParticleStrandTable::strandVelocities(chain, 0), nullptr);
    EXPECT_EQ(step(chain, {}), 0u);
}

TEST_F(ParticleChainTest, StrandsPastTheRecordAreNeitherLaidNorStepped) {
    for (u32 room : {2u, 3u}) {
        // The table names three strands; the record has room for `room`.
        mRecord.assign(cParticleStrandTable::STRANDS_AT / 16 + room * (2 * kChainPoints + 1), KxVector4{});
        cParticleStrandState& chain = *reinterpret_cast<cParticleStrandState*>(mRecord.data());
        chain.mStrandFlags = cParticleStrandState::FORM_CLOTH << 12 | kChainPoints << 16;
        cParticleStrandTable& table = cParticleStrandTable::of(chain);
        table.mStrandCount = 3;
        table.mStrandStride = u16(32 * kChainPoints + 16);
        mBody.assign(kChainBlockStart + 144, 0);
        put(4, kChainAxesYX);
        putF(8, 4.0f);
        const cEffectBlock block(mBody.data(), u32(mBody.size()), kChainBlockStart);
        mpGenerator->setupStrand(&chain, block, {}, {}, 0, recordBytes());
        const f32 tip = cParticleStrandTable::strandPoints(chain, 0)[kChainPoints - 1].y;
        EXPECT_NEAR(tip, room == 3 ? 4.0f : 0.0f, 1e-5f) << room;
        EXPECT_EQ(step(chain, {}), room == 3 ? 3u : 0u) << room;
    }
}

}  // namespace

namespace {

TEST_F(ParticleChainTest, TessellationInsertsCubicPointsAndKeepsTheInputPoints) {
    const KxVector3 line[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    struct Element {
        f32 xyz[3];
        u32 attributes[5];
    };
    std::vector<Element> out(13, Element{{-1, -1, -1}, {7, 7, 7, 7, 7}});
    ASSERT_EQ(mpGenerator->tessellateSpline32(out.data(), line, 4, 3), 13u);
    // A straight evenly spaced line stays one: element k at x = k / 4.
    for (u32 k = 0; k < 13; ++k) {
        EXPECT_NEAR(out[k].xyz[0], f32(k) / 4.0f, 1e-5f) << k;
        EXPECT_EQ(out[k].attributes[0], 7u) << "attributes untouched";
    }
    EXPECT_EQ(out[4].xyz[0], 1.0f) << "element 4 is P[1] itself";
    EXPECT_EQ(out[12].xyz[0], 3.0f) << "element 12 is P[3] itself";
    // A bent list passes through its points and between them on the cubic.
    const KxVector3 bent[4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 0}};
    std::vector<KxVector4> wide(4 * 7);
    ASSERT_EQ(mpGenerator->tessellateSpline(wide.data(), bent, 4, 1), 7u);
    for (u32 k = 0; k < 4; ++k) EXPECT_EQ(wide[4 * 2 * k].y, bent[k].y) << k;
    // Middle segment: the cubic through (0, 0), (1, 1), (2, 0), (3, 1) at u = 1.5.
    EXPECT_NEAR(wide[4 * 3].y, 0.5f, 1e-5f);
    EXPECT_NEAR(wide[4 * 3].x, 1.5f, 1e-5f);
    // r = 0 and short lists pass the points through.
    std::vector<KxVector4> same(8);
    EXPECT_EQ(mpGenerator->tessellateSpline(same.data(), line, 2, 3), 2u);
    EXPECT_EQ(same[4].x, 1.0f);
}

TEST_F(ParticleChainTest, TheTrailCutFindsTheFirstRunOfLongStepsScaledByTheSquareOfTheScale) {
    struct Case {
        const char* what;
        f32 scale;
        std::vector<f32> xs;
        bool found;
        u32 first, last;
    };
    // At scale 1 a step is long past sqrt(0.1) = 0.316; at scale 2 past 0.632.
    const Case cases[] = {
        {"all short", 1.0f, {0, 0.3f, 0.6f, 0.9f}, false, 3, 0},
        {"all long", 1.0f, {0, 1, 2, 3}, true, 0, 3},
        {"a long run in the middle", 1.0f, {0, 0.1f, 1, 2, 2.1f, 2.2f}, true, 1, 3},
        {"long to the end", 1.0f, {0, 0.1f, 1, 2}, true, 1, 3},
        {"twice the scale needs twice the step", 2.0f, {0, 0.5f, 1.0f, 1.7f}, true, 2, 3},
    };
    for (const Case& c : cases) {
        mpGenerator->mUniformScale = c.scale;
        std::vector<KxVector4> points16;
        std::vector<KxVector4> points64;
        for (f32 x : c.xs) {
            points16.push_back({x, 0, 0, 0});
            for (u32 k = 0; k < 4; ++k) points64.push_back({k == 0 ? x : 5.0f, 0, 0, 0});
        }
        const u32 m = u32(c.xs.size()) - 1;
        u32 out[2] = {99, 99};
        EXPECT_EQ(mpGenerator->findTrailCut16(points16.data(), m, out), c.found) << c.what;
        EXPECT_EQ(out[0], c.first) << c.what;
        EXPECT_EQ(out[1], c.last) << c.what;
        u32 wide[2] = {99, 99};
        EXPECT_EQ(mpGenerator->findTrailCut(points64.data(), m, wide), c.found) << "64-byte points: " << c.what;
        EXPECT_EQ(wide[1], c.last) << c.what;
    }
}

TEST_F(ParticleChainTest, AWindyClothStaysAtItsRestLengthsFiniteAndRepeatable) {
    // Three strands under two forces, the wind push and the flutter, their
    // anchors swinging every step; the driver runs the kernels and takes the
    // first point off every strand.
    auto run = [this](std::vector<KxVector4>& record) {
        record.assign(cParticleStrandTable::clothBytes(3, kChainPoints) / 16, KxVector4{});
        cParticleStrandState& cloth = *reinterpret_cast<cParticleStrandState*>(record.data());
        cloth.mStrandFlags = cParticleStrandState::FORM_CLOTH << 12 | kChainPoints << 16;
        cParticleStrandTable& table = cParticleStrandTable::of(cloth);
        table.mStrandCount = 3;
        table.mStrandStride = u16(32 * kChainPoints + 16);
        table.mInvStrandSpan = 0.5f;
        table.mBow = 0.5f;
        table.mFlutter = 1;
        mBody.assign(kChainBlockStart + 144, 0);
        put(0, 1u << 4 | 4u << 16);
        put(4, kChainAxesYX);
        putF(8, 4.0f);
        putF(24, 0.3f);   // bias
        putF(32, 0.2f);   // force
        putF(40, 0.9f);   // keep
        putF(48, 0.5f);   // stiffness
        putF(104, 0.3f);  // push strength
        putF(112, 0.4f);  // push falloff
        mpGenerator->mRandomCounter2 = 7;
        mpGenerator->mWindVector = {0.7f, 0.0f, 0.2f, 0.0f};
        const cEffectBlock block(mBody.data(), u32(mBody.size()), kChainBlockStart);
        const u32 bytes = u32(record.size() * sizeof(KxVector4));
        mpGenerator->setupStrand(&cloth, block, {}, {}, 0, bytes);
        const f32 rest = 1.0f;
        for (u32 step = 0; step < 1000; ++step) {
            const f32 swing = std::sin(f32(step) * 0.05f) * 0.3f;
            const cParticleClothFrame frame{{-1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0.2f, 0}};
            particleClothMoveAnchors(cloth, {swing, 0.1f * swing, 0, 0}, frame, false);
            ASSERT_EQ(mpGenerator->stepStrand(&cloth, block, {}, {}, 0, bytes), 3u);
            for (u32 s = 0; s < 3; ++s) {
                const KxVector3* p = cParticleStrandTable::strandPoints(cloth, s);
                ASSERT_EQ(p[0].x, 0.0f);
                ASSERT_EQ(p[0].y, 0.0f);
                ASSERT_EQ(p[0].z, 0.0f);
                for (u32 j = 1; j < kChainPoints; ++j) {
                    const f32 d = (p[j] - p[j - 1]).length();
                    ASSERT_TRUE(std::isfinite(d)) << "step " << step;
                    if (d > 1e-8f) ASSERT_LT(std::fabs(d - rest) / rest, 1e-5f) << "step " << step << " strand " << s;
                }
            }
        }
        mpGenerator->mWindVector = {};
    };
    std::vector<KxVector4> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(KxVector4)), 0);
}

}  // namespace
