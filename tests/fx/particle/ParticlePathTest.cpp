#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleStrandState.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cParticleOrientedPath.h"
#include "fx/particle/effectRandomTables.h"

// A generator kind that draws nothing, for the particle paths.
class cPathTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cPathTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cPathTestKind, cParticleGenerator, 0);

namespace {

struct PathDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using PathOwned = std::unique_ptr<T, PathDeleter>;

constexpr u32 kPathPointsMax = 5;

class ParticlePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpGenerator.reset(kxNew<cPathTestKind>());
        mpGenerator->mCapacity = 2;
        // Room for the largest state tested: a chain of five points.
        ASSERT_TRUE(mpGenerator->computeBufferLayout(sizeof(cParticlePathNode), 64 * kPathPointsMax + 144,
                                                     cParticleGenerator::NODE_FORM_PATH));
        mBuffer.assign(mpGenerator->mBufferSize / 16 + 1, {});
        mpGenerator->setParticleBuffer(mBuffer.data());
        mpGenerator->mpEffect = mpEffect.get();
        mBlock.assign(16 + 176, 0);
    }
    cParticlePathNode& node(u32 type, u32 n, const KxVector3& at) {
        auto* p = static_cast<cParticlePathNode*>(mpGenerator->takeFreeNode());
        p->mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_IN_USE;
        p->mPos[0] = p->mPos[1] = at;
        p->mPath = type | n << 8;
        std::memset(mpGenerator->getMotionRecord(p->mIndex), 0, mpGenerator->mMotionBytes);
        return *p;
    }
    KxVector3* currentList(cParticlePathNode& n) const {
        return mpGenerator->pathList(&n, (n.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0);
    }
    cEffectBlock block() const { return cEffectBlock(mBlock.data(), u32(mBlock.size()), 16); }
    void putF(u32 at, f32 v) { std::memcpy(mBlock.data() + 16 + at, &v, 4); }
    void putU32(u32 at, u32 v) { std::memcpy(mBlock.data() + 16 + at, &v, 4); }
    void putU16(u32 at, u16 v) { std::memcpy(mBlock.data() + 16 + at, &v, 2); }
    // An oriented-point path (type 5) of sub-type `sub`.
    cParticlePathNode& orientedNode(u32 sub, u32 n, const KxVector3& at) {
        cParticlePathNode& p = node(5, n, at);
        p.mPath |= sub << 28;
        return p;
    }
    template <class State>
    State& orientedState(cParticlePathNode& n) const {
        return *reinterpret_cast<State*>(mpGenerator->pathList(&n, 0));
    }
    // Moves the particle to `at` as a move step does: slots swap, the current written.
    static void moveTo(cParticlePathNode& n, const KxVector3& at) {
        n.mFlags ^= cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_PREVIOUS_SLOT;
        n.current() = at;
    }

    PathOwned<cPathTestKind> mpGenerator;
    PathOwned<uEffect> mpEffect{kxNew<uEffect>()};
    std::vector<KxVector4> mBuffer;
    std::vector<u8> mBlock;
};

TEST_F(ParticlePathTest, ATetherPullsItsMiddlePointsTowardTheAnchorBySquaredWeights) {
    struct Case {
        u32 n;
        std::vector<f32> pull;  // share of the way to the anchor per point
    };
    // The anchor is the joint's origin; the particle moves to x = 4.
    putF(0, 100.0f);  // snap length
    for (const Case& c : {Case{5, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}}, Case{2, {0.0f, 1.0f}}}) {
        cParticlePathNode& n = node(2, c.n, {0, 0, 0, 0});
        mpGenerator->initParticlePath(&n, block(), nullptr);
        moveTo(n, {4, 0, 0, 0});
        ASSERT_EQ(mpGenerator->updateParticlePath(&n, block()), 1u);
        // History: the new position first, the birth position after it; the
        // points are relative to the particle at x = 4.
        const KxVector3* points = currentList(n);
        for (u32 k = 0; k < c.n; ++k) {
            const f32 history = k == 0 ? 4.0f : 0.0f;
            const f32 expected = k == 0 ? 0.0f : history + (0.0f - history) * c.pull[k] - 4.0f;
            EXPECT_NEAR(points[k].x, expected, 1e-6f) << "n " << c.n << " point " << k;
        }
        EXPECT_NEAR(points[c.n - 1].x, -4.0f, 1e-6f) << "the last point is the anchor";
        mpGenerator->freeParticle(&n);
    }
}

TEST_F(ParticlePathTest, ATrailShiftsOncePerUpdateATetherEveryStepAndATetherSnapsPastItsLength) {
    struct Case {
        const char* what;
        u32 type;
        u16 stepIndex;
        f32 snap;
        f32 history1;  // history[1] after the step
    };
    const Case cases[] = {
        {"trail on the first frame step", 0, 0, 0.0f, 1.0f},
        {"trail on a later frame step keeps its history", 0, 1, 0.0f, 0.0f},
        {"tether on a later frame step", 2, 1, 100.0f, 1.0f},
    };
    for (const Case& c : cases) {
        putF(0, c.snap);
        cParticlePathNode& n = node(c.type, 3, {0, 0, 0, 0});
        mpGenerator->initParticlePath(&n, block(), nullptr);
        mpEffect->mStepIndex = 0;
        moveTo(n, {1, 0, 0, 0});
        mpGenerator->updateParticlePath(&n, block());
        mpEffect->mStepIndex = c.stepIndex;
        moveTo(n, {2, 0, 0, 0});
        mpGenerator->updateParticlePath(&n, block());
        EXPECT_FLOAT_EQ(mpGenerator->pathList(&n, 2)[1].x, c.history1) << c.what;
        mpGenerator->freeParticle(&n);
    }
    mpEffect->mStepIndex = 0;
    // Snapping: from a reach of 3 past a snap length of 2 the strand trails freely.
    struct Snap {
        f32 snap;
        bool snaps;
    };
    for (const Snap s : {Snap{2.0f, true}, Snap{0.0f, false}, Snap{-1.0f, false}}) {
        putF(0, s.snap);
        cParticlePathNode& n = node(2, 3, {0, 0, 0, 0});
        mpGenerator->initParticlePath(&n, block(), nullptr);
        moveTo(n, {3, 0, 0, 0});
        mpGenerator->updateParticlePath(&n, block());
        moveTo(n, {6, 0, 0, 0});
        mpGenerator->updateParticlePath(&n, block());
        // History (6, 3, 0): snapped, point 1 trails freely at 3 - 6; still
        // attached, it is pulled a quarter of the way to the anchor at 0.
        const f32 middle = currentList(n)[1].x;
        EXPECT_NEAR(middle, s.snaps ? -3.0f : 2.25f - 6.0f, 1e-5f) << s.snap;
        mpGenerator->freeParticle(&n);
    }
}

TEST_F(ParticlePathTest, AChainPathLaysItsPointsAtBirthAndStatesThatDoNotFitAreLeftAlone) {
    putF(8, 4.0f);  // chain length
    cParticlePathNode& n = node(3, 5, {0, 0, 0, 0});
    mpGenerator->getMotionRecord(n.mIndex)->mDirection = {0, 0, 2, 0};
    mBlock[16 + 6] = 2;  // root ramp
    mpGenerator->initParticlePath(&n, block(), nullptr);
    const auto* chain = reinterpret_cast<const cParticleStrandState*>(mpGenerator->pathList(&n, 2));
    EXPECT_EQ(chain->getPointCount(), 5u);
    EXPECT_EQ(chain->getKeepRamp(), 2u);
    EXPECT_EQ(chain->getForm(), 0u);
    EXPECT_FLOAT_EQ(chain->mLength, 4.0f);
    // The first direction is +X (axis type 0, angle ranges 0): one unit a point.
    for (u32 list = 0; list < 2; ++list) EXPECT_FLOAT_EQ(mpGenerator->pathList(&n, list)[4].x, 4.0f) << list;
    // The particle moves one unit along +Y: the root follows and the next
    // point, pulled back to a segment from it, trails behind at 45 degrees.
    moveTo(n, {0, 1, 0, 0});
    EXPECT_EQ(mpGenerator->updateParticlePath(&n, block()), 1u);
    const f32 half = std::sqrt(0.5f);
    EXPECT_NEAR(currentList(n)[1].x, half, 1e-5f);
    EXPECT_NEAR(currentList(n)[1].y, -half, 1e-5f);
    EXPECT_EQ(currentList(n)[0].y, 0.0f) << "relative to the root";
    const u32 previous = (n.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    EXPECT_FLOAT_EQ(mpGenerator->pathList(&n, previous)[1].x, 1.0f) << "the previous slot keeps its points";
    EXPECT_FLOAT_EQ(chain->mPreviousAnchor.y, 1.0f);
    mpGenerator->freeParticle(&n);
    // Six points of a chain need more than the node holds: nothing is written.
    cParticlePathNode& big = node(3, kPathPointsMax + 1, {0, 0, 0, 0});
    EXPECT_FALSE(mpGenerator->pathFits(&big));
    KxVector3* lists = mpGenerator->pathList(&big, 0);
    lists[0].x = 7.0f;
    mpGenerator->initParticlePath(&big, block(), nullptr);
    EXPECT_EQ(mpGenerator->updateParticlePath(&big, block()), 1u);
    EXPECT_EQ(lists[0].x, 7.0f);
}

TEST_F(ParticlePathTest, ASpinningPointLaysARowAlongItsAxisAndEndsWhenItsValueRunsOut) {
    mpGenerator->mFlags2 = 2u << 20;  // path axis +Y, rotation order 0
    putF(56, 2.0f);    // value base
    putF(64, -0.75f);  // value rate base
    putF(72, 1.0f);    // value rate decay
    cParticlePathNode& n = node(4, 3, {5, 0, 0, 0});
    n.mGrowth[0] = n.mGrowth[1] = 1.0f;
    mpGenerator->initParticlePath(&n, block(), nullptr);
    struct Step {
        u8 answer;
        f32 value;
    };
    // 2, then 1.25 and 0.5; the update that reaches -0.25 ends the particle.
    const Step steps[] = {{1, 1.25f}, {1, 0.5f}, {0, -0.25f}};
    EXPECT_NEAR(currentList(n)[2].y, 2.0f, 1e-6f) << "birth: the last point the value away";
    for (const Step& s : steps) {
        moveTo(n, {5, 0, 0, 0});
        EXPECT_EQ(mpGenerator->updateParticlePath(&n, block()), s.answer) << s.value;
        if (s.answer == 0) break;
        const KxVector3* points = currentList(n);
        EXPECT_EQ(points[0].y, 0.0f) << "the first point stays on the particle";
        EXPECT_NEAR(points[1].y, s.value / 2.0f, 1e-6f) << s.value;
        EXPECT_NEAR(points[2].y, s.value, 1e-6f) << s.value;
        EXPECT_NEAR(points[2].x, 0.0f, 1e-6f) << s.value;
    }
}

TEST_F(ParticlePathTest, ARigidShapeScalesItsTemplatePointsByItsGrowingScale) {
    // Scale (2, 3, 4) growing by (1, 0, 0) a step; template +X and +Y.
    putF(0, 2.0f), putF(8, 3.0f), putF(16, 4.0f), putF(24, 1.0f);
    putF(112, 1.0f), putF(128 + 4, 1.0f);
    cParticlePathNode& n = node(1, 2, {0, 0, 0, 0});
    n.mGrowth[0] = n.mGrowth[1] = 0.5f;
    mpGenerator->initParticlePath(&n, block(), nullptr);
    struct Expect {
        f32 x0, y1;
    };
    // Points: template times growth times scale, at birth and after two steps.
    const Expect expected[] = {{1.0f, 1.5f}, {1.5f, 1.5f}, {2.0f, 1.5f}};
    for (u32 step = 0; step < 3; ++step) {
        if (step != 0) {
            moveTo(n, {0, 0, 0, 0});
            EXPECT_EQ(mpGenerator->updateParticlePath(&n, block()), 1u);
        }
        const KxVector3* points = currentList(n);
        EXPECT_NEAR(points[0].x, expected[step].x0, 1e-6f) << step;
        EXPECT_NEAR(points[1].y, expected[step].y1, 1e-6f) << step;
        EXPECT_NEAR(points[1].x, 0.0f, 1e-6f) << step;
    }
}

TEST_F(ParticlePathTest, ASpinningOffsetJittersItsInnerPointsEasedAndLimited) {
    struct Case {
        const char* what;
        u32 n;
        u32 flags;  // path block +120
        f32 offsetX;
        std::vector<f32> shares;  // each inner point's share of its raw draw
    };
    const Case cases[] = {
        {"plain", 5, 0, 1.0f, {1.0f, 1.0f, 1.0f}},
        {"eased along the strand", 5, 1u << 8, 1.0f, {0.5f, 1.0f, 0.5f}},
        {"an amplitude past the spacing is cut to it", 5, 1u << 9, 10.0f, {1.0f, 1.0f, 1.0f}},
        {"two points draw nothing", 2, 0, 1.0f, {}},
    };
    for (const Case& c : cases) {
        mBlock.assign(16 + 176, 0);
        putF(56, 4.0f);  // value: a spacing of 4 / (n - 1)
        putF(112, 1.0f / 3.0f), putF(116, 2.0f / 3.0f);  // the straight ease
        std::memcpy(mBlock.data() + 16 + 120, &c.flags, 4);
        putF(128, c.offsetX), putF(136, 1.0f), putF(144, 1.0f);  // offset base per axis
        putF(80, 1.0f), putF(88, 1.0f), putF(96, 1.0f);         // the three values
        putF(104, 0.0f);
        mpGenerator->mRandomCounter = 200;
        cParticlePathNode& n = node(6, c.n, {0, 0, 0, 0});
        n.mGrowth[0] = n.mGrowth[1] = 1.0f;
        mpGenerator->initParticlePath(&n, block(), nullptr);
        const KxVector3* jitter = mpGenerator->pathList(&n, 2);
        EXPECT_EQ(jitter[0].x, 0.0f) << c.what;
        EXPECT_EQ(jitter[c.n - 1].y, 0.0f) << c.what;
        // The seed started at the primary counter and made three draws per inner point.
        const u32 spacing = 4 / (c.n - 1);
        // The amplitude (offset x, 1, 1) keeps its direction when cut to the spacing.
        const f32 length = std::sqrt(c.offsetX * c.offsetX + 2.0f);
        const f32 scaleX = c.flags == 1u << 9 ? c.offsetX * f32(spacing) / length : c.offsetX;
        for (u32 k = 1; k + 1 < c.n; ++k) {
            const f32 raw = effectRandomTables.mFloat[(200 + 3 * (k - 1) + 1) & 0xFFF] - 0.5f;
            EXPECT_NEAR(jitter[k].x, raw * scaleX * c.shares[k - 1], 1e-5f) << c.what << " point " << k;
        }
        if (c.n == 2) {
            const u32* seed = reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(mpGenerator->pathList(&n, 3)) + 120);
            EXPECT_EQ(*seed, 200u) << "no draw: the seed is unchanged";
        }
        mpGenerator->freeParticle(&n);
    }
}

TEST_F(ParticlePathTest, AnOrientedPointAsksForItsTrackerAtBirthAndOnAChainReset) {
    struct Case {
        u32 sub;
        bool reset;
        bool flagAfterUpdate;
    };
    const Case cases[] = {{3, false, false}, {3, true, true}, {1, false, false}, {9, true, true}, {0, false, false}};
    mBlock.assign(16 + 200, 0);
    for (const Case& c : cases) {
        cParticlePathNode& n = orientedNode(c.sub, 2, {0, 0, 0, 0});
        mpGenerator->initParticlePath(&n, block(), nullptr);
        // The request lies in the mode word; bit 13 of the flags belongs to the rotation kinds.
        EXPECT_NE(n.mMode & cParticleGenerator::NODE_CHAIN_RESET, 0u) << c.sub;
        EXPECT_EQ(n.mFlags & 1u << 13, 0u) << c.sub;
        n.mMode &= ~cParticleGenerator::NODE_CHAIN_RESET;
        if (c.reset) mpEffect->mMode |= uBaseEffect::MODE_CHAIN_RESET;
        EXPECT_EQ(mpGenerator->updateParticlePath(&n, block()), 1u);
        EXPECT_EQ((n.mMode & cParticleGenerator::NODE_CHAIN_RESET) != 0, c.flagAfterUpdate)
            << c.sub << " reset " << c.reset;
        mpEffect->mMode &= ~uBaseEffect::MODE_CHAIN_RESET;
        mpGenerator->freeParticle(&n);
    }
}

TEST_F(ParticlePathTest, AnOrientedShapePointComesFromTheEmissionShape) {
    // A box along X (type 1) of half size 3 with two steps: serial 0 sits at -3.
    mBlock.assign(16 + 200, 0);
    putF(0, 3.0f);
    putU32(24, 1);
    putU16(28, 2);
    cParticlePathNode& n = orientedNode(3, 2, {0, 0, 0, 0});
    n.mSerial = 0;
    mpGenerator->initParticlePath(&n, block(), nullptr);
    EXPECT_FLOAT_EQ(orientedState<KxVector3>(n).x, -3.0f);
    EXPECT_FLOAT_EQ(orientedState<KxVector3>(n).y, 0.0f);
}

TEST_F(ParticlePathTest, AnOrientedFrameTurnsThePathAxisOntoTheParticlesDirection) {
    struct Case {
        const char* what;
        bool hasDirection;
        u32 directionMode;  // +80 bits 8-11
        KxVector3 expected;
    };
    // The path axis is +X (axis type 0); the particle heads along +Z.
    const Case cases[] = {
        {"from the particle", true, 0, {0, 0, 1, 0}},
        {"direction mode 6 never takes the particle's", true, 6, {1, 0, 0, 0}},
        {"a particle without a direction", false, 0, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        mBlock.assign(16 + 200, 0);
        putU32(80, c.directionMode << 8 | 5u << 12);
        putF(88, 7.0f);  // value base
        cParticlePathNode& n = orientedNode(1, 2, {0, 0, 0, 0});
        if (c.hasDirection) n.mFlags |= cParticleNodeBase::FLAG_HAS_DIRECTION;
        mpGenerator->getMotionRecord(n.mIndex)->mDirection = {0, 0, 2, 0};
        mpGenerator->initParticlePath(&n, block(), nullptr);
        const auto& state = orientedState<cOrientedFrameState>(n);
        for (u32 slot = 0; slot < 2; ++slot) {
            EXPECT_NEAR(state.mDirection[slot].x, c.expected.x, 1e-5f) << c.what;
            EXPECT_NEAR(state.mDirection[slot].z, c.expected.z, 1e-5f) << c.what;
        }
        EXPECT_EQ(state.mModeNibble, 5u) << c.what;
        EXPECT_FLOAT_EQ(state.mValue, 7.0f) << c.what;
        // The angles turn the axis onto the direction.
        KxVector3 turned;
        effectRotateAxis(turned, state.mAngles, 0, 0);
        EXPECT_NEAR(turned.z, c.expected.z, 1e-5f) << c.what;
        if (c.hasDirection && c.directionMode == 0) {
            // A new heading reaches the current slot only.
            mpGenerator->getMotionRecord(n.mIndex)->mDirection = {0, 1, 0, 0};
            moveTo(n, {0, 0, 0, 0});
            mpGenerator->updateParticlePath(&n, block());
            EXPECT_NEAR(state.mDirection[1 - (n.mFlags >> 24 & 1u)].z, 1.0f, 1e-5f) << c.what;
            EXPECT_NEAR(state.mDirection[n.mFlags >> 24 & 1u].y, 1.0f, 1e-5f) << c.what;
        }
        mpGenerator->freeParticle(&n);
    }
}

TEST_F(ParticlePathTest, ADriftingFrameCountsDownAndDriftsItsOffsetByItsRate) {
    mBlock.assign(16 + 200, 0);
    putU16(136, 2);                                  // countdown base, range 0
    putF(144, 1.0f), putF(152, 2.0f), putF(160, 3.0f);  // offset base per axis
    putF(168, 0.5f);                                 // rate x
    cParticlePathNode& n = orientedNode(2, 2, {0, 0, 0, 0});
    mpGenerator->mRandomCounter = 77;
    mpGenerator->initParticlePath(&n, block(), nullptr);
    auto& state = orientedState<cOrientedDriftState>(n);
    // The seed is the primary counter after the frame's shape point drew once.
    EXPECT_EQ(state.mSeed, 78u);
    EXPECT_EQ(state.mCountdown, 2u);
    EXPECT_EQ(state.mFlags & 1u, 1u);
    state.mFlags = 0;
    const u32 countdowns[] = {1, 0, 2};
    for (u32 step = 0; step < 3; ++step) {
        moveTo(n, {0, 0, 0, 0});
        mpGenerator->updateParticlePath(&n, block());
        EXPECT_EQ(state.mCountdown, countdowns[step]) << step;
        EXPECT_FLOAT_EQ(state.mOffset[n.mFlags >> 24 & 1u].x, 1.0f + 0.5f * f32(step + 1)) << step;
        EXPECT_FLOAT_EQ(state.mOffset[n.mFlags >> 24 & 1u].z, 3.0f) << step;
    }
    EXPECT_EQ(state.mFlags & 1u, 1u) << "the run-out countdown is drawn again";
}

TEST_F(ParticlePathTest, AStrandsLengthGrowsFollowsItsDistanceAndItsCountSwitchesADirectionOff) {
    struct Case {
        const char* what;
        u32 n;
        u32 modes;             // +188
        u16 count;             // count base
        KxVector3 movedTo;     // the particle after the birth at (3, 0, 4)
        f32 lengthAtBirth;
        std::vector<f32> lengths;  // after each update
        std::vector<u16> live;     // strand direction bits after each update
    };
    const u16 both = cOrientedStrandState::FIRST_LIVE | cOrientedStrandState::SECOND_LIVE;
    const u16 second = cOrientedStrandState::SECOND_LIVE;
    const u16 first = cOrientedStrandState::FIRST_LIVE;
    // Length 4 growing by 1 a step with decay 0.5; distance offset 1, smoothing 1 / (1 + 1).
    const Case cases[] = {
        {"a growing length", 3, 0, 0, {3, 0, 4, 0}, 4.0f, {5.0f, 5.5f}, {both, both}},
        {"the count switches the first direction off", 3, 1u << 16, 1, {3, 0, 4, 0}, 4.0f, {5.0f, 5.5f},
         {both, second}},
        {"a zero count switches the second off at birth", 3, 1u << 17, 0, {3, 0, 4, 0}, 4.0f, {5.0f, 5.5f},
         {first, first}},
        {"distance: a big change is smoothed", 5, 1u << 18, 0, {0, 0, 10, 0}, 6.0f, {8.5f, 11.0f}, {both, both}},
        {"distance: a small change is taken whole", 3, 1u << 18, 0, {0, 0, 10, 0}, 6.0f, {11.0f, 11.0f},
         {both, both}},
    };
    for (const Case& c : cases) {
        mBlock.assign(16 + 200, 0);
        putF(8, 4.0f), putF(16, 1.0f), putF(128, 0.5f);
        putU16(144, c.count);
        putU16(148, 1);     // smoothing base
        putF(152, 1.0f);    // distance offset
        putU32(188, c.modes);
        putU32(4, 2u << 8);  // the second direction along +Y
        cParticlePathNode& n = orientedNode(0, c.n, {3, 0, 4, 0});
        mpGenerator->initParticlePath(&n, block(), nullptr);
        auto& state = orientedState<cOrientedStrandState>(n);
        EXPECT_FLOAT_EQ(state.mLength[0], c.lengthAtBirth) << c.what;
        EXPECT_FLOAT_EQ(state.mLength[1], c.lengthAtBirth) << c.what;
        EXPECT_NEAR(state.mFirst[0].x, 1.0f, 1e-6f) << "the first direction on the path axis: " << c.what;
        EXPECT_NEAR(state.mSecond[1].y, 1.0f, 1e-6f) << "the second on its own axis: " << c.what;
        for (u32 step = 0; step < c.lengths.size(); ++step) {
            moveTo(n, c.movedTo);
            mpGenerator->updateParticlePath(&n, block());
            EXPECT_FLOAT_EQ(state.mLength[n.mFlags >> 24 & 1u], c.lengths[step]) << c.what << " step " << step;
            EXPECT_EQ(state.mStrandFlags & both, c.live[step]) << c.what << " step " << step;
        }
        mpGenerator->freeParticle(&n);
    }
}

TEST_F(ParticlePathTest, ABoundPathCountWhoseStateDoesNotFitTheExtraAreaIsRefused) {
    struct Case {
        u32 type, n, sub;
        bool bound;
    };
    // The extra area holds 464 bytes: a chain of five points.
    const Case cases[] = {
        {3, 5, 0, true},  {3, 6, 0, false},  {0, 9, 0, true},   {0, 10, 0, false}, {6, 2, 0, true},
        {6, 7, 0, false}, {5, 1, 0, true},   {5, 200, 2, true}, {1, 0, 0, false},  {9, 9, 0, true},
        {9, 10, 0, false},
    };
    for (const Case& c : cases) {
        mpGenerator->mPathWord = 0x77u;
        const u32 word = c.type | c.n << 8 | c.sub << 28;
        EXPECT_EQ(mpGenerator->bindParticlePath(word), c.bound) << c.type << " with " << c.n;
        EXPECT_EQ(mpGenerator->mPathWord, c.bound ? word : 0x77u) << c.type << " with " << c.n;
    }
    // Nodes laid out without the path members bind no path.
    ASSERT_TRUE(mpGenerator->computeBufferLayout(sizeof(cParticlePathNode), 64 * kPathPointsMax + 144));
    EXPECT_FALSE(mpGenerator->bindParticlePath(0 | 2u << 8));
}

}  // namespace

