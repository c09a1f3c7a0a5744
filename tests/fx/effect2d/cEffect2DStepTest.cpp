// The 2D emitter's step over generated effects: the lifetime's spawn counts,
// the fades step by step, the motions, trails and the pass block's range,
// each checked against values computed from the records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/uEffect.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/Effect2DSpawnWord.h"
#include "fx/effect2d/Effect2DUnitTest.h"

namespace {

using nEffect2DTest::Block;
using nEffect2DTest::E2DEmitter;
using nEffect2DTest::E2DEntry;
using nEffect2DTest::E2DFile;
using nEffect2DTest::E2DParticle;
using nEffect2DTest::Effect2DUnitTest;
using nEffect2DTest::entryOf;
using nEffect2DTest::floatAt;
using nEffect2DTest::sprite;
using nEffect2DTest::strip;
using nEffectFixture::colorKey;
using nEffectFixture::curveBlock;
using nEffectFixture::floatKey;
using Effect2DStepTest = Effect2DUnitTest;

// Particles spawned by each of `steps` steps.
std::vector<u32> spawnCounts(cEffect2DEmitter& e, u32 steps) {
    std::vector<u32> counts;
    for (u32 s = 0; s < steps; ++s) {
        const u32 before = e.mSpawnedNum;
        e.step();
        counts.push_back(e.mSpawnedNum - before);
    }
    return counts;
}

// The life factor of the emitter's first live particle after each step,
// -1 once none is left.
std::vector<f32> lifeFactors(cEffect2DEmitter& e, u32 steps) {
    std::vector<f32> out;
    for (u32 s = 0; s < steps; ++s) {
        e.step();
        out.push_back(e.mpLiveHead != nullptr ? e.mpLiveHead->mLifeFactor : -1.0f);
    }
    return out;
}

void expectFactors(const std::vector<f32>& got, const std::vector<f32>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << ", step " << i + 1;
}

TEST_F(Effect2DStepTest, LifetimesSpawnByDelayCyclesAndIntervals) {
    struct Case {
        const char* what;
        u8 type;
        u16 delay, perStep, duration, interval, cycles;
        u32 capacity;
        std::vector<u32> counts;
        bool finished;
    };
    const Case cases[] = {
        {"delay 2, 3 a step for 2, interval 1, 2 cycles", 1, 2, 3, 2, 1, 2, 64, {0, 0, 3, 3, 0, 3, 3, 0}, true},
        {"a single shot", 0, 0, 5, 4, 0, 3, 64, {1, 0, 0}, true},
        {"a single shot after its delay", 0, 2, 5, 4, 0, 3, 64, {0, 0, 1, 0}, true},
        {"endless cycles without an interval", 1, 0, 2, 1, 0, 0, 64, std::vector<u32>(12, 2), false},
        {"a full pool spawns fewer", 1, 0, 3, 1, 0, 0, 4, {3, 1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        E2DEmitter emitter;
        emitter.capacity = c.capacity, emitter.delay = {c.delay, 0}, emitter.perStep = {c.perStep, 0};
        emitter.duration = {c.duration, 0}, emitter.interval = {c.interval, 0}, emitter.cycles = {c.cycles, 0};
        E2DEntry entry = entryOf(emitter, strip(2, 0));
        entry.emitterType = c.type;
        E2DFile file;
        file.entries = {entry};
        cEffect2DEmitter& e = *play(effectOf(file)).getEmitter(0);
        EXPECT_EQ(spawnCounts(e, u32(c.counts.size())), c.counts) << c.what;
        EXPECT_EQ((e.mFlags & cEffect2DEmitter::FINISHED) != 0, c.finished) << c.what;
    }
}

TEST_F(Effect2DStepTest, AFinishedEmitterEndsWithItsLastParticle) {
    E2DEntry entry = entryOf({}, strip(2, 0));
    entry.emitterType = 0;
    entry.fadeType = 1;
    entry.fade = Block(16).u16(4, 3);  // hold 3 (its birth step counts), no fade-out
    E2DFile file;
    file.entries = {entry};
    cEffect2DEmitter& e = *play(effectOf(file)).getEmitter(0);
    EXPECT_TRUE(e.step()) << "born and held";
    EXPECT_TRUE(e.step()) << "the hold's last step";
    EXPECT_FALSE(e.step()) << "the hold ends without a fade-out: nothing left";
    EXPECT_EQ(e.mFlags & cEffect2DEmitter::ACTIVE_BITS, 0);
    EXPECT_EQ(e.mpLiveHead, nullptr);
    EXPECT_NE(e.mpFreeHead, nullptr) << "the particle went back to the pool";
}

TEST_F(Effect2DStepTest, FadesStepThroughTheirPhases) {
    struct Case {
        const char* what;
        u8 type;
        Block fade;
        std::vector<f32> factors;
    };
    const Case cases[] = {
        // Born in phase 1 at 1/3 and stepped at once: 2/3, then the hold of
        // 2, the fade-out of 2, dead.
        {"in 2, hold 2, out 2", 1, Block(16).u16(0, 2).u16(4, 2).u16(8, 2), {2.0f / 3, 1, 1, 1, 0.5f, -1}},
        {"no fade-in, no hold: straight to the fade-out", 2, Block(16).u16(8, 3), {2.0f / 3, 1.0f / 3, -1}},
        {"a start delay of 2 before a fade-in of 1", 5, Block(20).u16(0, 1).u16(4, 1).u16(8, 1).u16(16, 2),
         {0, 0.5f, 1, 1, -1}},
        // Four keys over a life of 4: 0 -> 1 at a half, 1 -> 0 at the end.
        {"four keys over the life", 7, Block(48).f32(4, 0.5f).f32(8, 1.0f).f32(20, 1.0f).u16(32, 4),
         {0.5f, 1, 0.5f, -1}},
        {"a fade curve type without its curve", 3, Block(8).u16(0, 4), {-1}},
        {"a fade curve at 0 at its end", 4, Block(8).u16(0, 4).link32(4, curveBlock(0, {floatKey(0, 1, 0), floatKey(2, 0, 0)})),
         {0.5f, -1}},
    };
    for (const Case& c : cases) {
        E2DEntry entry = entryOf({}, strip(2, 0));
        entry.emitterType = 0;
        entry.fadeType = c.type;
        entry.fade = c.fade;
        E2DFile file;
        file.entries = {entry};
        cEffect2DEmitter& e = *play(effectOf(file)).getEmitter(0);
        expectFactors(lifeFactors(e, u32(c.factors.size())), c.factors, c.what);
    }
}

TEST_F(Effect2DStepTest, KeepHoldHoldsUntilReleasedThenFadesOut) {
    E2DEntry held = entryOf({}, strip(2, 0));
    held.emitterType = 0;
    held.fadeType = 1;
    held.fade = Block(16).u16(0, 1).u16(8, 3).u32(12, 1);  // in 1, no hold, out 3, keep-hold
    E2DEntry curve = held;
    curve.fadeType = 3;
    curve.fade = Block(8).u16(0, 2).link32(4, curveBlock(0, {floatKey(0, 0.5f, 0), floatKey(100, 0.5f, 0)}));
    E2DFile file;
    file.entries = {held, curve};
    uEffect2D& unit = play(effectOf(file));
    cEffect2DEmitter& envelope = *unit.getEmitter(0);
    cEffect2DEmitter& released = *unit.getEmitter(1);
    expectFactors(lifeFactors(envelope, 6), std::vector<f32>(6, 1.0f), "held by the envelope");
    expectFactors(lifeFactors(released, 6), std::vector<f32>(6, 0.5f), "held on the curve");
    unit.keepHoldOff();
    expectFactors(lifeFactors(envelope, 4), {1, 2.0f / 3, 1.0f / 3, -1}, "faded out over 3 steps");
    expectFactors(lifeFactors(released, 3), {0.5f, 0.25f, -1}, "the curve scaled by the release of 2");
}

TEST_F(Effect2DStepTest, MotionsMoveByTheirRecords) {
    E2DEntry follow = entryOf({}, strip(2, 0));
    follow.emitterType = 0;
    follow.motionType = 0;
    follow.motion = Block(16);
    E2DEntry decaying = follow;
    decaying.motionType = 2;
    // Angle 0, speed 4, gravity (0, 1), decay 0.5.
    decaying.motion = Block(56).f32(8, 4.0f).f32(24, 1.0f).f32(48, 0.5f);
    E2DEntry hooked = follow;
    hooked.motionType = 3;  // the owner's hooks, which by default follow the emitter too
    E2DFile file;
    file.entries = {follow, decaying, hooked};
    uEffect2D& unit = play(effectOf(file), [](uEffect2D& u) { u.mScreenPos = {10.0f, 20.0f}; });
    cEffect2DEmitter& b = *unit.getEmitter(1);
    for (u32 i : {0u, 2u}) {
        cEffect2DEmitter& a = *unit.getEmitter(i);
        unit.mScreenPos = {10.0f, 20.0f};
        a.refreshPosition();
        a.step();
        unit.mScreenPos = {30.0f, 5.0f};
        a.refreshPosition();
        a.step();
        const cEffect2DParticle& p = *a.mpLiveHead;
        EXPECT_EQ(p.mPos[p.current()][0], 30.0f) << "follows the emitter, motion type " << u32(a.mMotionType);
        EXPECT_EQ(p.mPos[p.current()][1], 5.0f);
        EXPECT_EQ(p.mPos[p.previous()][0], 10.0f) << "the previous key is the last step's";
    }
    // Each step moves by velocity + gathered gravity, the velocity halving
    // and the gravity gathering after the move: x 4, 2, 1; y 0, 1, 2.
    const f32 xs[3] = {14.0f, 16.0f, 17.0f}, ys[3] = {20.0f, 21.0f, 23.0f};
    for (u32 s = 0; s < 3; ++s) {
        b.step();
        const cEffect2DParticle& q = *b.mpLiveHead;
        EXPECT_NEAR(q.mPos[q.current()][0], xs[s], 1e-4f) << "step " << s + 1;
        EXPECT_NEAR(q.mPos[q.current()][1], ys[s], 1e-4f) << "step " << s + 1;
        EXPECT_NE(q.mFlags & cEffect2DParticle::HAS_DIRECTION, 0u);
    }
}

// Motion type 2 over several steps, with and without decay and gravity: the
// place and the kept direction follow velocity + gathered gravity each step
// (a steady velocity keeps the direction its first step normalised).
TEST_F(Effect2DStepTest, DecayingMotionsKeepTheirDirectionStepByStep) {
    struct Case {
        f32 decay, gravityX, gravityY;
    };
    const Case cases[] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f}, {1.0f, -0.5f, 0.0f}, {0.5f, 0.0f, 0.0f}};
    const f32 angle = 0.5f, speed = 3.0f;
    for (const Case& c : cases) {
        E2DEntry entry = entryOf({}, strip(2, 0));
        entry.emitterType = 0;
        entry.motionType = 2;
        entry.motion = Block(56).f32(0, angle).f32(8, speed).f32(16, c.gravityX).f32(24, c.gravityY).f32(48, c.decay);
        E2DFile file;
        file.entries = {entry};
        uEffect2D& unit = play(effectOf(file), [](uEffect2D& u) { u.mScreenPos = {10.0f, 20.0f}; });
        cEffect2DEmitter& e = *unit.getEmitter(0);
        f32 vx = speed * std::cos(angle), vy = speed * std::sin(angle), gx = 0.0f, gy = 0.0f, x = 10.0f, y = 20.0f;
        for (u32 s = 1; s <= 4; ++s) {
            e.step();
            const f32 ux = vx + gx, uy = vy + gy, length = std::sqrt(ux * ux + uy * uy);
            x += ux, y += uy;
            vx *= c.decay, vy *= c.decay, gx += c.gravityX, gy += c.gravityY;
            ASSERT_NE(e.mpLiveHead, nullptr);
            const cEffect2DParticle& p = *e.mpLiveHead;
            const KxVector2 d = e.direction(p);
            // The spawn turns by the sine table: within its step of the exact angle.
            EXPECT_NEAR(p.mPos[p.current()][0], x, 2e-3f) << "decay " << c.decay << ", gravity " << c.gravityX << ", " << c.gravityY << ", step " << s;
            EXPECT_NEAR(p.mPos[p.current()][1], y, 2e-3f) << "step " << s;
            EXPECT_NEAR(d.x, ux / length, 5e-4f) << "step " << s;
            EXPECT_NEAR(d.y, uy / length, 5e-4f) << "step " << s;
        }
    }
}

TEST_F(Effect2DStepTest, VelocitiesTakeAccelerationGravityAndTheAngleCurve) {
    E2DEntry pushed = entryOf({}, strip(2, 0));
    pushed.emitterType = 0;
    pushed.motionType = 1;
    // Speed 2 along x, acceleration 1 along it, gravity 1 down.
    pushed.motion = Block(56).f32(nE2D::MO_SPEED, 2.0f).f32(nE2D::MO_GRAVITY_Y, 1.0f).f32(nE2D::MO_ACCEL, 1.0f);
    E2DEntry turned = pushed;
    // Speed 2, the angle turning from 0 to a quarter turn over two steps of age.
    const f32 quarter = 1.57079633f;
    turned.motion = Block(56).f32(nE2D::MO_SPEED, 2.0f).link32(nE2D::MO_ANGLE_CURVE,
                                                                curveBlock(0, {floatKey(0, 0, 0), floatKey(2, quarter, 0)}));
    E2DFile file;
    file.entries = {pushed, turned};
    uEffect2D& unit = play(effectOf(file));
    // Each step moves by the velocity it started with, then the velocity
    // changes: (2, 0), (3, 1), (4, 2); and (2, 0), 2 at an eighth turn, (0, 2).
    const f32 r = 1.41421356f;
    const f32 want[2][3][2] = {{{2, 0}, {5, 1}, {9, 3}}, {{2, 0}, {2 + r, r}, {2 + r, 2 + r}}};
    for (u32 i = 0; i < 2; ++i) {
        cEffect2DEmitter& e = *unit.getEmitter(i);
        for (u32 s = 0; s < 3; ++s) {
            e.step();
            const cEffect2DParticle& p = *e.mpLiveHead;
            EXPECT_NEAR(p.mPos[p.current()][0], want[i][s][0], 1e-4f) << "entry " << i << ", step " << s + 1;
            EXPECT_NEAR(p.mPos[p.current()][1], want[i][s][1], 1e-4f) << "entry " << i << ", step " << s + 1;
        }
    }
}

TEST_F(Effect2DStepTest, TrailsKeepTheirLastPositionsRelativeToTheHead) {
    E2DEntry trail = entryOf({}, strip(3, 0));
    trail.emitterType = 0;
    trail.motionType = 1;
    trail.motion = Block(56).f32(8, 2.0f);  // speed 2 along x
    E2DFile file;
    file.entries = {trail};
    cEffect2DEmitter& e = *play(effectOf(file)).getEmitter(0);
    for (u32 s = 0; s < 3; ++s) e.step();
    cEffect2DParticle& p = *e.mpLiveHead;
    EXPECT_NEAR(p.mPos[p.current()][0], 6.0f, 1e-5f);
    const KxVector2* points = e.points(p, p.current());
    const f32 want[3] = {0.0f, -2.0f, -4.0f};
    for (u32 i = 0; i < 3; ++i) EXPECT_NEAR(points[i].x, want[i], 1e-5f) << i;
}

TEST_F(Effect2DStepTest, SpritesGrowTurnAndFadeTheirColourEachStep) {
    E2DParticle particle = sprite();
    particle.colorA = {0x80FFFFFF, 0x80FFFFFF};
    particle.modeWord = 0x10;  // colour A without a draw
    particle.size = {10, 0, 20, 0};
    particle.scaleRate = {0.5f, 0.0f};
    E2DEntry grows = entryOf({}, particle);
    grows.emitterType = 0;
    // Width rate 2, angular speed 0.5 halving each step, scale decay 1.
    grows.particle->f32(nE2D::K0_WIDTH_RATE, 2.0f).f32(nE2D::K0_SPIN, 0.5f).f32(nE2D::K0_SPIN_DECAY, 0.5f);
    grows.particle->f32(nE2D::PA_SCALE_DECAY, 1.0f);
    grows.fadeType = 1;
    grows.fade = Block(16).u16(0, 4);  // fade in over 4 steps
    E2DEntry shrinks = entryOf({}, particle);
    shrinks.emitterType = 0;
    shrinks.particle->f32(nE2D::K0_WIDTH_RATE, -6.0f);
    E2DFile file;
    file.entries = {grows, shrinks};
    uEffect2D& unit = play(effectOf(file));
    ASSERT_TRUE(unit.isPlaying()) << std::hex << unit.mFlags;
    cEffect2DEmitter& e = *unit.getEmitter(0);
    const f32 widths[3] = {12, 14, 16}, scales[3] = {1.5f, 2.0f, 2.5f}, turns[3] = {0.5f, 0.75f, 0.875f};
    const f32 lives[3] = {0.4f, 0.6f, 0.8f};
    for (u32 s = 0; s < 3; ++s) {
        e.step();
        const auto& p = static_cast<const cEffect2DSprite&>(*e.mpLiveHead);
        const u32 c = p.current();
        EXPECT_FLOAT_EQ(p.mScaleX[c], widths[s] * scales[s]) << "step " << s + 1;
        EXPECT_FLOAT_EQ(p.mScaleY[c], 20.0f * scales[s]);
        EXPECT_FLOAT_EQ(p.mRotation[c], turns[s]);
        EXPECT_FLOAT_EQ(p.mLifeFactor, lives[s]);
        EXPECT_EQ(p.mColor[c] >> 24, u32(0x80 * effect2DFixed8(lives[s]) >> 8)) << "faded from the colour at birth";
        EXPECT_EQ(p.mColor[c] & 0xFFFFFF, 0xFFFFFFu);
    }
    cEffect2DEmitter& shrinking = *unit.getEmitter(1);
    EXPECT_TRUE(shrinking.step()) << "10 - 6 = 4";
    EXPECT_FALSE(shrinking.step()) << "4 - 6: no width left, and the shot is over";
}

// Curves evaluated again every step read each particle's own draws: with
// curves that hold still in time every particle keeps its birth values,
// which differ from particle to particle, while others are born after it.
TEST_F(Effect2DStepTest, CurvesEvaluatedEveryStepKeepEachParticlesOwnDraws) {
    E2DParticle particle = sprite();
    particle.factorCurve = curveBlock(0, {floatKey(0, 10, 20), floatKey(100, 10, 20)});
    particle.scaleCurve = curveBlock(0, {floatKey(0, 1, 2), floatKey(100, 1, 2)});
    particle.colorCurve = curveBlock(0, {colorKey(0, 0xFF000000, 0x00FFFFFF), colorKey(100, 0xFF000000, 0x00FFFFFF)});
    E2DEmitter emitter;
    emitter.capacity = 8, emitter.perStep = {2, 0}, emitter.duration = {1000, 0};
    E2DEntry entry = entryOf(emitter, particle);
    E2DFile file;
    file.entries = {entry};
    cEffect2DEmitter& e = *play(effectOf(file)).getEmitter(0);
    struct Born {
        s32 factor;
        f32 scale;
        u32 color;
    };
    const auto values = [](const cEffect2DParticle& node) {
        const auto& p = static_cast<const cEffect2DSprite&>(node);
        return Born{p.mFactor[p.current()], p.mScale, p.mColor[p.current()]};
    };
    std::vector<Born> born(8);
    std::vector<u32> bornAt(8, 0);
    u32 checked = 0;
    for (u32 s = 1; s <= 8; ++s) {
        e.step();
        for (const cEffect2DParticle* p = e.mpLiveHead; p != nullptr; p = p->mpNext) {
            ASSERT_NE(p->mSpawnWord & (nE2DSpawn::SW_FACTOR_CURVE | nE2DSpawn::SW_SCALE_CURVE | nE2DSpawn::SW_COLOR0_CURVE), 0u);
            const Born now = values(*p);
            if (p->mAge == 1) {
                born[p->mSlot] = now, bornAt[p->mSlot] = s;
                continue;
            }
            const Born& then = born[p->mSlot];
            EXPECT_EQ(now.factor, then.factor) << "slot " << p->mSlot << " born at step " << bornAt[p->mSlot] << ", step " << s;
            EXPECT_FLOAT_EQ(now.scale, then.scale) << "slot " << p->mSlot;
            EXPECT_EQ(now.color, then.color) << "slot " << p->mSlot;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2u * (1 + 2 + 3) + 8u * 4) << "two born a step for four steps, every one checked after its birth";
    u32 distinct = 0;
    for (u32 i = 1; i < 8; ++i) distinct += born[i].factor != born[0].factor && born[i].scale != born[0].scale ? 1 : 0;
    EXPECT_GE(distinct, 6u) << "the draws differ between particles";
}

// Sprites of motion type 2 without a fade or the owner's hook take the
// steady walk, which skips what cannot change: each steps as the same
// sprite with the (empty) hook does through the general walk, whether it
// holds still, spins (with steps that leave its angle as it was) or grows.
TEST_F(Effect2DStepTest, SteadySpritesStepAsTheGeneralWalkDoes) {
    E2DParticle still = sprite();
    still.size = {6, 0, 3, 0};
    E2DParticle spins = still, grows = still;
    E2DFile file;
    for (const E2DParticle* particle : {&still, &spins, &grows}) {
        for (u32 hook : {0u, 0x100u}) {
            E2DParticle hooked = *particle;
            hooked.modeWord = hook;
            E2DEntry entry = entryOf({}, hooked);
            entry.emitterType = 0;
            entry.motionType = 2;
            entry.motion = Block(56).f32(0, 0.5f).f32(8, 2.0f).f32(48, 1.0f);  // angle, speed, no decay
            // A spin too small to turn 4096 until it has doubled twice.
            if (particle == &spins)
                entry.particle->f32(nE2D::K0_ROTATION, 4096.0f).f32(nE2D::K0_SPIN, 1e-4f).f32(nE2D::K0_SPIN_DECAY, 2.0f);
            if (particle == &grows) entry.particle->f32(nE2D::K0_WIDTH_RATE, 1.5f);
            file.entries.push_back(entry);
        }
    }
    uEffect2D& unit = play(effectOf(file));
    ASSERT_EQ(unit.mGeneratorNum, 6u);
    for (u32 s = 1; s <= 6; ++s) {
        for (u32 i = 0; i < 6; i += 2) {
            cEffect2DEmitter& steady = *unit.getEmitter(i);
            cEffect2DEmitter& general = *unit.getEmitter(i + 1);
            steady.step(), general.step();
            ASSERT_NE(steady.mpLiveHead, nullptr);
            ASSERT_NE(general.mpLiveHead, nullptr);
            const auto& a = static_cast<const cEffect2DSprite&>(*steady.mpLiveHead);
            const auto& b = static_cast<const cEffect2DSprite&>(*general.mpLiveHead);
            EXPECT_EQ(a.mFlags & ~cEffect2DParticle::BODY_STILL, b.mFlags) << "entry " << i << ", step " << s;
            // Everything after the flags: age, positions, factors, pattern, sizes, turns, colours.
            EXPECT_EQ(std::memcmp(a.bytes() + 24, b.bytes() + 24, sizeof(cEffect2DSprite) - 24), 0) << "entry " << i << ", step " << s;
        }
    }
    const auto& moved = static_cast<const cEffect2DSprite&>(*unit.getEmitter(0)->mpLiveHead);
    EXPECT_NE(moved.mPos[0][0], moved.mPos[1][0]) << "still sprites go on moving";
    const auto& turned = static_cast<const cEffect2DSprite&>(*unit.getEmitter(2)->mpLiveHead);
    EXPECT_NE(turned.mRotation[0], turned.mRotation[1]) << "a spin still turns on its sixth step";
    const auto& grown = static_cast<const cEffect2DSprite&>(*unit.getEmitter(4)->mpLiveHead);
    EXPECT_FLOAT_EQ(grown.mScaleX[grown.current()], 6.0f + 6 * 1.5f);
}

TEST_F(Effect2DStepTest, PlacedStripsSpreadAndShortenByTheirRates) {
    E2DParticle spread = strip(3, 0, 1);
    spread.strip.f32(nE2D::ST_SPREAD_X, 4.0f).f32(nE2D::ST_SPREAD_X_RATE, 1.0f);
    E2DParticle line = strip(3, 0, 2);
    line.strip.f32(nE2D::ST_LINE_LENGTH, 10.0f).f32(nE2D::ST_LINE_LENGTH_RATE, -4.0f);
    E2DEntry entries[2] = {entryOf({}, spread), entryOf({}, line)};
    for (E2DEntry& entry : entries) entry.emitterType = 0;
    E2DFile file;
    file.entries = {entries[0], entries[1]};
    uEffect2D& unit = play(effectOf(file));
    cEffect2DEmitter& a = *unit.getEmitter(0);
    cEffect2DEmitter& b = *unit.getEmitter(1);
    // Spread 4 + 1 a step over -1..1; length 10 - 4 a step from the head.
    const f32 spreadX[2][3] = {{-5, 0, 5}, {-6, 0, 6}}, lineX[2][3] = {{0, 3, 6}, {0, 1, 2}};
    for (u32 s = 0; s < 2; ++s) {
        a.step(), b.step();
        cEffect2DParticle& p = *a.mpLiveHead;
        cEffect2DParticle& q = *b.mpLiveHead;
        for (u32 i = 0; i < 3; ++i) {
            EXPECT_NEAR(a.points(p, p.current())[i].x, spreadX[s][i], 1e-5f) << "step " << s + 1 << ", point " << i;
            EXPECT_NEAR(b.points(q, q.current())[i].x, lineX[s][i], 1e-5f) << "step " << s + 1 << ", point " << i;
        }
    }
    EXPECT_FALSE(b.step()) << "a length of 2 - 4 ends the line";
    EXPECT_TRUE(a.step());
}

// Model particles step their frame, scale and rotation; the model is a
// stand-in that only the frame look-up sees.
TEST(Effect2DModelStep, FramesLoopOrEndAndScaleAndRotationAdvance) {
    sEffect* effects = kxNew<sEffect>();
    uEffect::sModelServices.findFrameIndex = [](const cResource*, u32 frame) { return frame * 10 + 1; };
    E2DParticle particle;
    particle.kind = 4;
    particle.modelPath = "mdl\\stand";
    E2DEntry looped = entryOf({}, particle);
    looped.emitterType = 0;
    // Animated and looping at 1.5 frames a step over frames 0-3; scale x
    // 1 + 0.5 a step; rotation x 0.25 a step.
    looped.particle->u16(nE2D::K4_FRAME_FLAGS, 0x3).f32(nE2D::K4_FRAME_SPEED, 1.5f).f32(nE2D::K4_FRAME_BOUND, 3.0f);
    looped.particle->f32(nE2D::K4_SCALE, 1.0f).f32(nE2D::K4_SCALE_RATE, 0.5f);
    looped.particle->u16(nE2D::K4_FLAGS, 0x20).f32(nE2D::K4_SPIN, 0.25f).f32(nE2D::K4_SPIN_DECAY, 1.0f);
    E2DEntry ending = looped;
    ending.particle->u16(nE2D::K4_FRAME_FLAGS, 0x9).f32(nE2D::K4_FRAME_SPEED, 2.0f);  // dies at the end
    E2DFile file;
    file.entries = {looped, ending};
    std::vector<uint8_t> bytes = nEffectFixture::writeE2D(file);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rEffect2D* effect = kxNew<rEffect2D>();
    ASSERT_TRUE(effect->load(stream));
    int stand = 0;
    for (u32 n = 0; n < 2; ++n) {
        auto* state = const_cast<E2DEntryState*>(effect->getEntryState(n));
        state->mFlags = 0, state->mpResource = reinterpret_cast<cResource*>(&stand);
    }
    uEffect2D* unit = kxNew<uEffect2D>();
    unit->setEffect2D(effect);
    ASSERT_TRUE(unit->isPlaying()) << std::hex << unit->mFlags;
    cEffect2DEmitter& e = *unit->getEmitter(0);
    // The birth step keeps frame 0; then 1.5, 3, and 4.5 wraps to 0.5.
    const f32 frames[4] = {0.0f, 1.5f, 3.0f, 0.5f};
    for (u32 s = 0; s < 4; ++s) {
        e.step();
        const auto& p = static_cast<const cEffect2DModel&>(*e.mpLiveHead);
        EXPECT_FLOAT_EQ(p.mFrame, frames[s]) << "step " << s + 1;
        EXPECT_EQ(p.mFrameIndex, s32(frames[s]) * 10 + 1);
        EXPECT_FLOAT_EQ(p.mScale[p.current()][0], 1.0f + 0.5f * f32(s + 1));
        EXPECT_FLOAT_EQ(p.mRotation[p.current()][0], 0.25f * f32(s + 1));
    }
    cEffect2DEmitter& once = *unit->getEmitter(1);
    EXPECT_TRUE(once.step());
    EXPECT_TRUE(once.step()) << "frame 2";
    EXPECT_FALSE(once.step()) << "frame 4 is past the last: the particle ends";
    kxDelete(unit);
    for (u32 n = 0; n < 2; ++n) const_cast<E2DEntryState*>(effect->getEntryState(n))->mpResource = nullptr;
    kxDelete(effect);
    uEffect::sModelServices = cEffectModelServices{};
    kxDelete(effects);
}

TEST_F(Effect2DStepTest, PassRangesStayOrderedWithinZeroToOne) {
    struct Case {
        f32 base, range;  // at blend 0 the base, at blend 1 base + range
        f32 start, end;
    };
    const Case cases[] = {{-0.5f, 2.5f, 0.0f, 1.0f}, {0.8f, -0.5f, 0.8f, 0.8f}, {0.25f, 0.5f, 0.25f, 0.75f}};
    for (const Case& c : cases) {
        E2DParticle particle = strip(2, 0);
        particle.passBlock = Block(32).u32(0, 1);
        particle.passCurve = curveBlock(0, {floatKey(0, c.base, c.range), floatKey(10, c.base, c.range)});
        E2DEntry entry = entryOf({}, particle);
        E2DFile file;
        file.entries = {entry};
        cEffect2DEmitter& e = *play(effectOf(file)).getEmitter(0);
        e.step();
        const cEffectBlock& record = e.mRecord[1];
        const u8* block = record.data() + record.u16At(nE2D::PA_PASS_BLOCK);
        EXPECT_EQ(effect2DLoadRange(block + nE2D::PP_RANGE_START), c.start) << c.base;
        EXPECT_EQ(effect2DLoadRange(block + nE2D::PP_RANGE_END), c.end) << c.base;
    }
}

}  // namespace
