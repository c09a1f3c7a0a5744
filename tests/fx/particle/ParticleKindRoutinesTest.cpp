#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/unit/cUnit.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/device/cDraw.h"
#include "render/support/DrawContextFixture.h"
#include "render/primitive/cPrim.h"

// A generator kind with no drawing of its own.
class cKindRoutinesTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cKindRoutinesTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cKindRoutinesTestKind, cParticleGenerator, 0);

class uKindRoutinesTestUnit : public cUnit {
    KX_DECLARE_CLASS(uKindRoutinesTestUnit)
};
KX_DEFINE_CLASS(uKindRoutinesTestUnit, cUnit, 0);

namespace {

struct KindRoutinesDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

cParticleFadeParams distanceWindow(u32 extraFlags = 0) {
    cParticleFadeParams p{};
    p.mFlags = cParticleFadeParams::DISTANCE_WINDOW | extraFlags;
    p.mNearStart = 10.0f;
    p.mNearFull = 20.0f;
    p.mFarFull = 100.0f;
    p.mFarEnd = 200.0f;
    return p;
}

cParticleFadeParams angleWindow(u32 extraFlags = 0) {
    cParticleFadeParams p{};
    p.mFlags = cParticleFadeParams::ANGLE_WINDOW | extraFlags;
    p.mFullAngle = 0.5f;
    p.mZeroAngle = 1.5f;
    return p;
}

}  // namespace

TEST(ParticleKindRoutinesTest, FadeFactorWeighsTheDistanceWindow) {
    struct Case {
        bool windowOn;
        u32 flags;
        f32 floor;
        f32 distance;
        s32 alpha;
        s32 expected;
    };
    const Case cases[] = {
        {false, 0, 0.0f, 15.0f, 200, 200},                         // no window: unchanged
        {true, 0, 0.0f, 10.0f, 255, 0},                            // at near start
        {true, 0, 0.0f, 20.0f, 255, 255},                          // at near full
        {true, 0, 0.0f, 15.0f, 255, 127},                          // half up the near ramp
        {true, 0, 0.0f, 100.0f, 255, 255},                         // at far full
        {true, 0, 0.0f, 150.0f, 255, 127},                         // half down the far ramp
        {true, 0, 0.0f, 200.0f, 255, 0},                           // at far end
        {true, 0, 0.25f, 5.0f, 200, 200 * 64 >> 8},                // outside: the floor alone
        {true, cParticleFadeParams::NO_NEAR_RAMP, 0.0f, 15.0f, 255, 0},
        {true, cParticleFadeParams::NO_FAR_RAMP, 0.0f, 150.0f, 255, 0},
        {true, 0, 0.0f, NAN, 255, 0},
        {true, 0, NAN, 15.0f, 255, 0},   // a floor that is no number: weight 0, no undefined conversion
        {true, 0, 1e12f, 15.0f, 255, 0},  // past 32 bits likewise
    };
    for (const Case& c : cases) {
        cParticleFadeParams p = c.windowOn ? distanceWindow(c.flags) : cParticleFadeParams{};
        p.mFloor = c.floor;
        EXPECT_EQ(particleFadeFactor(p, c.distance, {0, 0, 1, 0}, {0, 0, 1, 0}, c.alpha), c.expected)
            << c.distance << " flags " << c.flags;
    }
}

TEST(ParticleKindRoutinesTest, FadeFactorWeighsTheAngleWindow) {
    const KxVector3 towardView{0.0f, 0.0f, 1.0f, 0.0f};
    const f32 full = 0.5f;
    struct Case {
        u32 flags;
        KxVector3 direction;
        s32 expected;
    };
    const Case cases[] = {
        {0, {0, 0, 5, 0}, 255},                                       // facing, any length
        {0, {std::sin(full), 0, std::cos(full), 0}, 255},              // at the full-weight angle
        {0, {std::sin(1.0f), 0, std::cos(1.0f), 0}, 127},              // half-way
        {0, {0, 0, -1, 0}, 0},                                         // from behind
        {0, {0, 0, 0, 0}, 0},                                          // zero length: dot 0, 90 degrees
        {cParticleFadeParams::TWO_SIDED, {0, 0, -1, 0}, 255},          // behind counts as front
        {cParticleFadeParams::TWO_SIDED | cParticleFadeParams::TWO_SIDED_MIN, {0, 0, -1, 0}, 0},
    };
    for (const Case& c : cases) {
        const s32 got = particleFadeFactor(angleWindow(c.flags), 0.0f, towardView, c.direction, 255);
        EXPECT_NEAR(got, c.expected, 1) << c.direction.x << " " << c.direction.z << " flags " << c.flags;
    }
    // Both windows multiply.
    cParticleFadeParams both = distanceWindow(cParticleFadeParams::ANGLE_WINDOW);
    both.mFullAngle = 0.5f;
    both.mZeroAngle = 1.5f;
    EXPECT_NEAR(particleFadeFactor(both, 15.0f, towardView, {std::sin(1.0f), 0, std::cos(1.0f), 0}, 255), 63, 1);
}

TEST(ParticleKindRoutinesTest, ColourFadeFollowsTheFadeMode) {
    std::unique_ptr<cKindRoutinesTestKind, KindRoutinesDeleter> g{kxNew<cKindRoutinesTestKind>()};
    struct Case {
        u32 mode;
        u32 expected;
    };
    const Case cases[] = {{0, 0x80402010u}, {9, 0x80402010u}, {3, 0x40402010u}, {7, 0x40402010u},
                          {4, 0x80201008u}, {8, 0x80201008u}};
    for (const Case& c : cases) {
        g->mKindFlags = (g->mKindFlags & ~0xF000u) | c.mode << 12;
        u32 rgba = 0x80402010u;
        EXPECT_EQ(g->applyFadeToColor(rgba, 0.5f), c.expected) << c.mode;
        EXPECT_EQ(rgba, c.expected) << c.mode;
    }
}

TEST(ParticleKindRoutinesTest, FadeDirectionBlendsThePreviousAndCurrentSlots) {
    std::unique_ptr<cKindRoutinesTestKind, KindRoutinesDeleter> g{kxNew<cKindRoutinesTestKind>()};
    for (f32 f : {0.0f, 0.5f, 1.0f}) {
        const KxVector4 d = g->getFadeDirection(f);
        EXPECT_EQ(d.x, 0.0f);
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_EQ(d.z, 1.0f);
        EXPECT_EQ(d.w, 0.0f);
    }
    alignas(16) f32 block[12] = {0, 0, 0, 0, 2, 0, 0, 7, 0, 4, 0, 7};
    g->mpFadeBlock = reinterpret_cast<u8*>(block);
    g->mFlags3 &= ~cParticleGenerator::FLAGS3_CURRENT_FRAME;  // slot 1 current, slot 2 previous
    KxVector4 d = g->getFadeDirection(0.25f);
    EXPECT_FLOAT_EQ(d.x, 0.5f);
    EXPECT_FLOAT_EQ(d.y, 3.0f);
    EXPECT_EQ(d.w, 0.0f);
    g->mFlags3 |= cParticleGenerator::FLAGS3_CURRENT_FRAME;
    d = g->getFadeDirection(0.25f);
    EXPECT_FLOAT_EQ(d.x, 1.5f);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    g->mpFadeBlock = nullptr;
    // A particle's own block blends the same way by its slot bit.
    cParticleFadeDirection own{};
    own.mWorld[0] = {2, 0, 0, 7};
    own.mWorld[1] = {0, 4, 0, 7};
    d = particleBlendFadeDirection(own, 1, 0.25f);
    EXPECT_FLOAT_EQ(d.x, 1.5f);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    EXPECT_EQ(d.w, 0.0f);
}

TEST(ParticleKindRoutinesTest, PatternFrameForDrawBlendsOrSnaps) {
    constexpr u16 kAdvance = 1u << 0, kLoop = 1u << 1, kBack = 1u << 2, kNoBlend = 1u << 13, kAlways = 1u << 15;
    struct Case {
        u16 flags;
        f32 a, b, f;
        u32 expected;
    };
    const Case cases[] = {
        {kAdvance | kLoop, 3.6f, 0.2f, 0.7f, 0},  // across the wrap: snaps to the end frame
        {kAdvance | kLoop, 1.2f, 1.8f, 0.5f, 2},  // blends to 1.5, rounds up
        {kAdvance | kLoop, 1.0f, 1.8f, 0.5f, 1},  // 1.4 stays
        {kAdvance | kLoop, 3.6f, 3.9f, 0.5f, 0},  // last frame rounds up to 0 when looping
        {kAdvance, 3.6f, 3.9f, 0.5f, 3},          // and stays on the last frame when not
        {kAdvance, 3.6f, 0.2f, 0.3f, 3},          // snaps to the start frame; 3.6 stays on the last
        {kAdvance, 6.0f, 7.0f, 0.5f, 3},          // past the last frame: the last
        {kAdvance, -2.0f, -1.0f, 0.5f, 3},        // negative counts as past it
        {kAdvance | kBack, 2.6f, 1.4f, 0.5f, 2},  // backward frames blend
        {kAdvance | kAlways, 3.0f, 1.0f, 0.5f, 2},
        {0, 2.9f, 0.0f, 0.5f, 2},                 // not advancing: the start truncated
        {kAdvance | kNoBlend, 2.9f, 3.5f, 0.9f, 2},
        {0, 9.0f, 0.0f, 0.5f, 9},       // not advancing: unclamped, the caller checks the frame
        {0, NAN, 0.0f, 0.5f, 0},
        {kAdvance, 1e20f, 1e21f, 0.5f, 1},  // past 32 bits: frame 0, rounded on to 1
    };
    cParticlePatternState s;
    s.mFrameCount = 4;
    s.mLastFrame = 3;
    for (const Case& c : cases) {
        s.mFlags = c.flags;
        EXPECT_EQ(particlePatternFrameForDraw(s, c.a, c.b, c.f), c.expected) << c.a << " " << c.b << " " << c.f;
    }
}

namespace {

// A node with room for a kind's pattern fields after the common members.
struct alignas(16) cKindRoutinesPatternNode : cParticleNodeBase {
    u8 mKindBytes[64];
};

// An animation image of `patterns` pattern records, pattern 0 with `frames` frames.
struct KindRoutinesAnim {
    std::vector<u8> bytes;
    rEffectAnim anim;
    KindRoutinesAnim(u16 frames, u32 frameRecords) : bytes(32 + frameRecords * rEffectAnim::FRAME_BYTES) {
        const u32 at = 32;
        std::memcpy(bytes.data(), &at, 4);
        std::memcpy(bytes.data() + 4, &frames, 2);
        anim.mpData = bytes.data();
        anim.mDataSize = u32(bytes.size());
    }
    ~KindRoutinesAnim() {
        anim.mpData = nullptr;
        anim.mDataSize = 0;
    }
};

}  // namespace

TEST(ParticleKindRoutinesTest, StorePatternKeepsTheStepInsideTheFrameCount) {
    const cParticlePatternFields fields{128, {144, 148}, 152};
    struct Case {
        u16 frames;
        u32 frameRecords;
        u32 pattern;
        f32 step;
        u16 expectedCount;
        f32 expectedStep;
    };
    const Case cases[] = {
        {4, 4, 0, 5.5f, 4, 1.5f},  {4, 4, 0, -5.5f, 4, -1.5f},
        {4, 4, 0x10000, 2.5f, 4, 2.5f},  // only the low 16 bits of the index
        {0, 0, 0, 5.5f, 1, 0.5f},        // no frames: one frame
        {4, 2, 0, 5.5f, 1, 0.5f},        // frames past the image: one frame
        {4, 4, 5, 5.5f, 1, 0.5f},        // a pattern past the image: one frame
    };
    for (const Case& c : cases) {
        KindRoutinesAnim image(c.frames, c.frameRecords);
        cKindRoutinesPatternNode node{};
        cParticlePatternRequest setup;
        setup.mFlags = 0x8003;
        setup.mPattern = c.pattern;
        setup.mStartFrame = 2.0f;
        setup.mRate = c.step;
        setup.mCurveRandom = 0.75f;
        EXPECT_FALSE(particleStorePattern(&node, &image.anim, setup, fields));
        cParticlePatternState s;
        std::memcpy(&s, node.mKindBytes, sizeof(s));
        EXPECT_EQ(s.mFrameCount, c.expectedCount) << c.step;
        EXPECT_EQ(s.mLastFrame, c.expectedCount - 1);
        EXPECT_EQ(s.mFlags, 0x8003);
        EXPECT_EQ(s.mPattern, u16(c.pattern));
        EXPECT_FLOAT_EQ(s.mRate, c.expectedStep) << c.step;
        EXPECT_EQ(s.mFrame, 2.0f);
        f32 tail[3];
        std::memcpy(tail, node.mKindBytes + 16, sizeof(tail));
        EXPECT_EQ(tail[0], 2.0f);
        EXPECT_EQ(tail[1], 2.0f);
        EXPECT_EQ(tail[2], 0.75f);
        EXPECT_NE(node.mFlags & cParticleNodeBase::FLAG_EMITTED, 0u);
    }
}

TEST(ParticleKindRoutinesTest, StorePatternWithoutAnImageByKind) {
    cParticlePatternRequest setup;
    setup.mFlags = 0x0003;
    setup.mPattern = 7;
    setup.mStartFrame = 2.0f;
    setup.mRate = 5.5f;
    setup.mCurveRandom = 0.75f;
    struct Case {
        cParticlePatternFields::Absent absent;
        bool cleared;
        u16 flags;
        u16 pattern;
        f32 frame, step, random;
    };
    const Case cases[] = {
        {cParticlePatternFields::ABSENT_ONE_FRAME, false, 0x0003, 7, 2.0f, 0.5f, 0.75f},
        {cParticlePatternFields::ABSENT_CLEAR, true, 0x0003, 0, 0.0f, 0.0f, 0.0f},
        {cParticlePatternFields::ABSENT_CLEAR_ALL, true, 0, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        cParticlePatternFields fields{128, {144, 148}, 152, 156, 4, c.absent, 160};
        cKindRoutinesPatternNode node{};
        std::memset(node.mKindBytes, 0xAB, sizeof(node.mKindBytes));
        node.mFlags = cParticleNodeBase::FLAG_EMITTED;
        EXPECT_EQ(particleStorePattern(&node, nullptr, setup, fields, 9), c.cleared);
        cParticlePatternState s;
        std::memcpy(&s, node.mKindBytes, sizeof(s));
        EXPECT_EQ(s.mFlags, c.flags);
        EXPECT_EQ(s.mPattern, c.pattern);
        EXPECT_EQ(s.mFrameCount, 1);
        EXPECT_EQ(s.mLastFrame, 0);
        EXPECT_EQ(s.mFrame, c.frame);
        EXPECT_FLOAT_EQ(s.mRate, c.step);
        f32 random;
        std::memcpy(&random, node.mKindBytes + 24, 4);
        EXPECT_EQ(random, c.random);
        u32 zeroed;
        std::memcpy(&zeroed, node.mKindBytes + 28, 4);
        EXPECT_EQ(zeroed, 0u);
        EXPECT_EQ(node.mKindBytes[32], c.cleared ? 0 : 9);
        EXPECT_EQ((node.mFlags & cParticleNodeBase::FLAG_EMITTED) == 0, c.cleared);
    }
}

TEST(ParticleKindRoutinesTest, UnitReleaseAndCheckByUnitState) {
    struct Case {
        u32 state;
        bool alive;
        u32 stateAfterRelease;
    };
    const Case cases[] = {
        {cUnit::BE_NEW, true, cUnit::BE_DELETE_REQUESTED},
        {cUnit::BE_ALIVE, true, cUnit::BE_DELETE_REQUESTED},
        {cUnit::BE_DELETING, false, cUnit::BE_DELETING},
        {cUnit::BE_DELETE_REQUESTED, false, cUnit::BE_DELETE_REQUESTED},
    };
    for (const Case& c : cases) {
        std::unique_ptr<uKindRoutinesTestUnit, KindRoutinesDeleter> unit{kxNew<uKindRoutinesTestUnit>()};
        unit->setBeFlag(c.state);
        cParticleNodeBase node{};
        node.mpSynchroUnit = unit.get();
        EXPECT_EQ(particleCheckSynchroUnit(&node), c.alive) << c.state;
        EXPECT_EQ(node.mpSynchroUnit, c.alive ? unit.get() : nullptr) << c.state;
        // A dropped unit is not asked again.
        EXPECT_EQ(particleCheckSynchroUnit(&node), c.alive);

        node.mpSynchroUnit = unit.get();
        node.mFlags = cParticleNodeBase::FLAG_IN_USE | 1u;
        particleReleaseSynchroUnit(&node);
        EXPECT_EQ(node.mFlags, 1u);
        // Even a unit no longer alive is dropped, so a freed record never
        // keeps a reference past the unit's deletion.
        EXPECT_EQ(node.mpSynchroUnit, nullptr) << c.state;
        EXPECT_EQ(unit->getBeFlag(), c.stateAfterRelease) << c.state;
    }
    cParticleNodeBase empty{};
    EXPECT_FALSE(particleCheckSynchroUnit(&empty));
    particleReleaseSynchroUnit(&empty);
    EXPECT_EQ(empty.mpSynchroUnit, nullptr);
}

TEST(ParticleKindRoutinesTest, TrailSpanByCounts) {
    struct Case {
        cParticleTrailCounts trail;
        u32 drawn, subdivision;
        u16 first, count;
    };
    const Case cases[] = {
        // e = 11, g = 0, h = 100, m = 12: s = 12 * 100 / 12 = 100 -> (100, 0).
        {{100, 10, 20}, 0, 0, 100, 0},
        // s = (12 - 6) * 100 / 12 = 50 -> (50, 50).
        {{100, 10, 20}, 6, 0, 50, 50},
        // g = 11 - 5 + 1 = 7, h = 30, m = 2 * 4 + 1 = 9, s = (9 - 3) * 30 / 9 = 20 -> (20, 10).
        {{100, 10, 5}, 3, 1, 20, 10},
        // drawn past m: s wraps past h and becomes 0 -> (0, h).
        {{100, 10, 20}, 13, 0, 0, 100},
        {{100, 0, 20}, 3, 1, 0, 0},  // interval 0
    };
    for (const Case& c : cases) {
        const cParticleTrailSpanPair got = particleTrailSpan(c.trail, c.drawn, c.subdivision);
        EXPECT_EQ(got.mFirst, c.first) << c.trail.mPointTotal << "/" << c.trail.mInterval << " a " << c.drawn;
        EXPECT_EQ(got.mCount, c.count) << c.trail.mPointTotal << "/" << c.trail.mInterval << " a " << c.drawn;
    }
}

TEST(ParticleKindRoutinesTest, PointSetMoveAndBlockCopy) {
    KxVector4 points[2] = {{1, 2, 3, 9}, {4, 5, 6, 9}};
    cParticlePointSet set;
    set.mCount = 2;
    set.mpPoints = points;
    particlePointSetMove(&set, {1, 1, 1, 5});
    EXPECT_EQ(points[1].x, 5.0f);
    EXPECT_EQ(points[0].z, 4.0f);
    EXPECT_EQ(points[0].w, 9.0f);
    particlePointSetMove(nullptr, {1, 1, 1, 0});

    u8 source[16], destination[16];
    for (u32 i = 0; i < 16; ++i) source[i] = u8(i + 1);
    std::memset(destination, 0, sizeof(destination));
    particleCopyBlock(destination, source, 0);
    EXPECT_EQ(destination[8], 0);
    particleCopyBlock(destination, source, 12);
    EXPECT_EQ(destination[7], 0);  // the table pointer stays
    EXPECT_EQ(destination[8], 9);
    EXPECT_EQ(destination[11], 12);
    EXPECT_EQ(destination[12], 0);
}

using ParticleKindDepthTest = DrawContextTest;

TEST_F(ParticleKindDepthTest, ProjectDepthReportsPointsOutsideTheDepthRange) {
    // An identity camera: depth is z over w = 1.
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    mDraw.setCamera(identity, identity, {0, 0, 64, 64}, 1.0f);
    std::unique_ptr<cPrim, KindRoutinesDeleter> prim{cPrim::create()};
    ASSERT_NE(prim, nullptr);
    prim->setDrawContext(mDraw);
    ASSERT_EQ(mDraw.getViewProjectionMatrix()[15], 1.0f);
    struct Case {
        f32 z;
        bool outside;
    };
    const Case cases[] = {{0.0f, false}, {1.0f, false}, {0.5f, false}, {-0.01f, true}, {1.01f, true}, {NAN, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(cParticleGenerator::projectDepth(*prim, {0.3f, -2.0f, c.z, 0.0f}), c.outside) << c.z;
    }
}
