#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleChain.h"
#include "fx/particle/cParticleGenerator.h"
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
        ASSERT_TRUE(mpGenerator->computeBufferLayout(sizeof(cParticlePathNode), 64 * kPathPointsMax + 144));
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
    const auto* chain = reinterpret_cast<const cParticleChain*>(mpGenerator->pathList(&n, 2));
    EXPECT_EQ(chain->getPointCount(), 5u);
    EXPECT_EQ(chain->getRootRamp(), 2u);
    EXPECT_EQ(chain->getMode(), 0u);
    EXPECT_FLOAT_EQ(chain->mLength, 4.0f);
    // The first direction is +X (axis type 0, angle ranges 0): one unit a point.
    for (u32 list = 0; list < 2; ++list) EXPECT_FLOAT_EQ(mpGenerator->pathList(&n, list)[4].x, 4.0f) << list;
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

}  // namespace
