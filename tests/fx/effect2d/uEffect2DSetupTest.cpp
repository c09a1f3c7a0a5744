// The 2D effect unit's set-up over generated effects: which entries play,
// the emitter storage, the failure bits, seeds, restart, and spawns checked
// against values computed from the records and the shared random tables
// read through the emitter's counter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "render/primitive/sPrimitive.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/support/EffectFileFixture.h"
#include "fx/effect2d/Effect2DUnitTest.h"
#include "render/objects/DrawTexture.h"

// Records what the custom particle hook is handed and changes a key.
class uEffect2DHookProbe : public uEffect2D {
    KX_DECLARE_CLASS(uEffect2DHookProbe)
public:
    void customParticle(cEffect2DEmitter& emitter, cEffect2DParticle& particle, const cEffect2DHookKeys& keys) override {
        (void)emitter;
        mpParticle = &particle, mKeys = keys, mPassWord0 = *keys.mpPassWords[0];
        ++mCalls;
        keys.mpFactorKeys[1] = 1234;
    }
    cEffect2DParticle* mpParticle = nullptr;
    cEffect2DHookKeys mKeys;
    u64 mPassWord0 = 0;
    u32 mCalls = 0;
};
KX_DEFINE_CLASS(uEffect2DHookProbe, uEffect2D, 0);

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
using Effect2DSetupTest = Effect2DUnitTest;

TEST_F(Effect2DSetupTest, SizesOneEmitterAndPoolPerPlayableEntry) {
    E2DEmitter three;
    three.capacity = 3;
    E2DEmitter otherGroup = three;
    otherGroup.group = 0x2;
    E2DEmitter otherMaterial = three;
    otherMaterial.material = 0x4;
    E2DFile file;
    file.entries = {entryOf(three, strip(5, 2)), entryOf(otherGroup, strip(5, 2)), entryOf(otherMaterial, strip(5, 2)),
                    entryOf(three, strip(4, 0))};
    rEffect2D* effect = effectOf(file);
    uEffect2D& unit = play(effect, [](uEffect2D& u) { u.mGroupFlag = 0x1, u.mMaterialFlag = 0x3; });
    ASSERT_TRUE(unit.isPlaying());
    EXPECT_EQ(unit.mFlags & uEffect2D::FAILURES, 0u);
    EXPECT_EQ(unit.mGeneratorNum, 2u) << "the other group's and material's entries get no emitter";
    EXPECT_EQ(unit.getEmitter(0)->mEntryNo, 0u);
    EXPECT_EQ(unit.getEmitter(1)->mEntryNo, 3u);
    EXPECT_EQ(unit.getEmitter(1)->mIndex, 1);
    // The strip of 5 points and 2 subdivisions needs the larger scratch.
    EXPECT_EQ(unit.mTempBuffSize, 992u);
    const u32 emitterBytes = (sizeof(cEffect2DEmitter) + 63) & ~63u;
    const u32 size5 = effect2DRecordLayout(3, 2u << 4 | 5u << 8, false, 0, 4).mSize;
    const u32 size4 = effect2DRecordLayout(3, 4u << 8, false, 0, 4).mSize;
    // Each pool: its records, from the next multiple of 8 a pass word a slot
    // for each pass, pass by pass, then a curve keep and a still step a
    // slot, rounded up to a cache line; the emitters and every pool start
    // on one.
    const auto passAt3 = [](u32 size) { return (3 * size + 7) & ~7u; };
    const auto poolOf3 = [&](u32 size) { return u32(passAt3(size) + 3 * (24 + sizeof(cEffect2DCurveKeep) + 8) + 63) & ~63u; };
    EXPECT_EQ(unit.mGeneratorBuffSize, 2 * emitterBytes + poolOf3(size5) + poolOf3(size4));
    EXPECT_EQ(unit.getEmitter(1)->mpStorage - unit.getEmitter(0)->mpStorage, s64(poolOf3(size5)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(unit.getEmitter(0)->mpStorage) % 64, 0u);
    for (u32 pass = 0; pass < 3; ++pass)
        EXPECT_EQ(reinterpret_cast<u8*>(unit.getEmitter(0)->mpPassWords[pass]) - unit.getEmitter(0)->mpStorage,
                  s64(passAt3(size5) + pass * 3 * 8));
    EXPECT_EQ(reinterpret_cast<u8*>(unit.getEmitter(0)->mpCurveKeeps) - unit.getEmitter(0)->mpStorage, s64(passAt3(size5) + 3 * 24));
    EXPECT_EQ(reinterpret_cast<u8*>(unit.getEmitter(0)->mpStillSteps) - unit.getEmitter(0)->mpStorage,
              s64(passAt3(size5) + 3 * (24 + sizeof(cEffect2DCurveKeep))));

    E2DFile four;
    four.entries = {entryOf(three, strip(4, 0))};
    EXPECT_EQ(play(effectOf(four)).mTempBuffSize, 288u);

    E2DFile filtered;
    filtered.entries = {entryOf(otherGroup, strip(5, 2))};
    uEffect2D& none = play(effectOf(filtered), [](uEffect2D& u) { u.mGroupFlag = 0x1; });
    EXPECT_FALSE(none.isPlaying());
    EXPECT_EQ(none.mFlags & uEffect2D::FAILURES, uEffect2D::NO_ENTRY);
    EXPECT_EQ(none.mGeneratorBuffSize, 0u);
}

TEST_F(Effect2DSetupTest, RefusedEntriesAndCapacitiesLeaveNoStorage) {
    E2DEmitter big;
    big.capacity = 65536;
    E2DParticle noPattern = sprite();
    noPattern.patternPath = "";
    E2DEntry kind5 = entryOf({}, strip(2, 0));
    kind5.kind = 5;
    const struct {
        const char* what;
        E2DEntry entry;
        u16 flag;
    } cases[] = {
        {"no pattern table", entryOf({}, noPattern), uEffect2D::BIND_FAILED},
        {"capacity past the pool's counts", entryOf(big, strip(2, 0)), uEffect2D::ALLOC_FAILED},
        {"particle kind 5", kind5, uEffect2D::NO_ENTRY},
    };
    for (const auto& c : cases) {
        E2DFile file;
        file.entries = {entryOf({}, strip(2, 0)), c.entry};
        uEffect2D& unit = play(effectOf(file));
        EXPECT_FALSE(unit.isPlaying()) << c.what;
        EXPECT_EQ(unit.mFlags & uEffect2D::FAILURES, c.flag) << c.what;
        EXPECT_EQ(unit.mGeneratorBuffSize, 0u) << c.what;
        EXPECT_EQ(unit.getEmitter(0), nullptr) << c.what;
    }
    // Capacities 0 and 1: no records, or one with null links.
    for (u32 capacity : {0u, 1u}) {
        E2DEmitter small;
        small.capacity = capacity;
        E2DFile file;
        file.entries = {entryOf(small, strip(2, 0))};
        uEffect2D& unit = play(effectOf(file));
        ASSERT_TRUE(unit.isPlaying()) << capacity;
        cEffect2DEmitter& emitter = *unit.getEmitter(0);
        cEffect2DParticle* p = emitter.takeParticle();
        EXPECT_EQ(p != nullptr, capacity == 1);
        if (p != nullptr) {
            EXPECT_EQ(p->mpNext, nullptr);
        }
        EXPECT_EQ(emitter.takeParticle(), nullptr);
    }
    uEffect2D& unbound = play(nullptr);
    EXPECT_EQ(unbound.mFlags & uEffect2D::NO_ENTRY, uEffect2D::NO_ENTRY);
}

TEST_F(Effect2DSetupTest, SeedsRepeatAndComeFromTheGeneratorWhenNegative) {
    E2DEmitter line;
    line.shapeKind = 1, line.shape = {100, 0, 40, 0};
    line.offset = {5, 6};
    E2DFile file;
    file.entries = {entryOf(line, strip(2, 0))};
    rEffect2D* fixed = effectOf(file);
    const auto at = [](uEffect2D& u) { u.mScreenPos = {100, 200}; };
    uEffect2D& a = play(fixed, at);
    uEffect2D& b = play(fixed, at);
    EXPECT_EQ(a.getEmitter(0)->mRandom, 7u);
    const cEffect2DParticle& pa = spawned(*a.getEmitter(0), 0);
    const cEffect2DParticle& pb = spawned(*b.getEmitter(0), 0);
    EXPECT_EQ(pa.mPos[0][0], pb.mPos[0][0]);
    EXPECT_EQ(pa.mPos[0][1], pb.mPos[0][1]);
    // u and the cross-line value: two draws after the seed.
    EXPECT_FLOAT_EQ(pa.mPos[0][0], 105.0f + (2.0f * floatAt(8) - 1.0f) * 100.0f);
    EXPECT_FLOAT_EQ(pa.mPos[0][1], 206.0f + (2.0f * floatAt(9) - 1.0f) * 40.0f);

    line.seed = -1;
    file.entries = {entryOf(line, strip(2, 0))};
    rEffect2D* fresh = effectOf(file);
    mpEffects->setEventRandomSeed(1234);
    const auto event = [](uEffect2D& u) { u.mFlags |= uEffect2D::EVENT; };
    uEffect2D& c = play(fresh, event);
    uEffect2D& d = play(fresh, event);
    mpEffects->setEventRandomSeed(1234);
    const u32 first = mpEffects->nextEventRandom() & 0xFFF;
    const u32 second = mpEffects->nextEventRandom() & 0xFFF;
    EXPECT_EQ(c.getEmitter(0)->mSeed, first);
    EXPECT_EQ(d.getEmitter(0)->mSeed, second);
}

TEST_F(Effect2DSetupTest, EvenDivisionsPlaceLinesAndRings) {
    E2DEmitter line;
    line.shapeKind = 1, line.divisions = 4, line.shape = {100, 0, 0, 0};
    E2DEmitter ring;
    ring.shapeKind = 3, ring.divisions = 4, ring.shape = {10, 0, 10, 0}, ring.direction = 1;
    E2DEmitter widest = line;
    widest.divisions = 0xFFFFFFFF;  // g + 1 places would wrap to none
    E2DFile file;
    file.entries = {entryOf(line, strip(2, 0)), entryOf(ring, strip(2, 0)), entryOf(widest, strip(2, 0))};
    uEffect2D& unit = play(effectOf(file));
    ASSERT_TRUE(unit.isPlaying());
    const f32 xs[6] = {-100, -50, 0, 50, 100, -100};
    for (u32 n = 0; n < 6; ++n) {
        cEffect2DEmitter& e = *unit.getEmitter(0);
        cEffect2DParticle& p = spawned(e, n);
        EXPECT_FLOAT_EQ(p.mPos[0][0], xs[n]) << n;
        EXPECT_FLOAT_EQ(p.mPos[1][0], xs[n]) << "both keys";
        e.freeParticle(&p);
    }
    const f32 ring4[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    for (u32 n = 0; n < 4; ++n) {
        cEffect2DEmitter& e = *unit.getEmitter(1);
        cEffect2DParticle& p = spawned(e, n);
        EXPECT_NEAR(p.mPos[0][0], ring4[n][0], 1e-4f) << n;
        EXPECT_NEAR(p.mPos[0][1], ring4[n][1], 1e-4f) << n;
        EXPECT_NE(p.mFlags & cEffect2DParticle::HAS_DIRECTION, 0u);
        e.freeParticle(&p);
    }
    EXPECT_FLOAT_EQ(spawned(*unit.getEmitter(2), 3).mPos[0][0], (2.0f * 3.0f / 4294967295.0f - 1.0f) * 100.0f);
}

TEST_F(Effect2DSetupTest, SpritesDrawTheirValuesInOrderAndFade) {
    E2DParticle particle = sprite();
    particle.factor = {256, 100};
    particle.colorA = {0x80FF8040, 0x00000000};
    particle.modeWord = 0x10;  // colour A without a draw
    particle.scale = {1, 2};
    particle.size = {10, 4, 20, 0};
    E2DEntry entry = entryOf({}, particle);
    entry.fadeType = 1;
    entry.fade = Block(16).u16(0, 4);  // fade in over 4 steps, no hold
    E2DFile file;
    file.entries = {entry};
    uEffect2D& unit = play(effectOf(file));
    ASSERT_TRUE(unit.isPlaying()) << std::hex << unit.mFlags;
    cEffect2DEmitter& e = *unit.getEmitter(0);
    auto& p = static_cast<cEffect2DSprite&>(spawned(e, 0));
    // Seed 7: fade in, hold and fade out (8-10), pattern and start frame
    // (11, 12), factor 13, scale 14, scale rate 15, width 16.
    EXPECT_FLOAT_EQ(p.mLifeFactor, 1.0f / 5.0f);
    EXPECT_EQ(p.mFactor[0], s32((256.0f + floatAt(13) * 100.0f) * 256.0f));
    EXPECT_EQ(p.mColor[0], (0x80FF8040u & 0x00FFFFFF) | u32(0x80 * s32(0.2f * 256.0f) >> 8) << 24) << "alpha faded";
    const f32 scale = 1.0f + floatAt(14) * 2.0f;
    EXPECT_FLOAT_EQ(p.mScale, scale);
    EXPECT_FLOAT_EQ(p.mWidth, 10.0f + floatAt(16) * 4.0f);
    EXPECT_FLOAT_EQ(p.mScaleX[0], p.mWidth * scale);
    EXPECT_FLOAT_EQ(p.mScaleY[1], 20.0f * scale);
    EXPECT_EQ(p.mSpawnWord, 0u) << "no rates, no curves";
    EXPECT_EQ(e.passWord(p, 0) >> 32, u64(0x0)) << "pass flag bit 0 set: no 0x40";

    // A restart frees the particles and repeats the draws.
    unit.restart();
    EXPECT_EQ(e.mpLiveHead, nullptr);
    EXPECT_EQ(e.mRandom, 7u);
    auto& again = static_cast<cEffect2DSprite&>(spawned(e, 0));
    EXPECT_EQ(again.mFactor[0], p.mFactor[0]);
}

TEST_F(Effect2DSetupTest, TheSampleScreenEffectPlaysItsGlowAndSparks) {
    writeData("efx\\grid.ean", nEffectFixture::gridAnim2x2());
    writeData("efx\\screen.e2d", nEffectFixture::screenEffect2D("tex\\white", "efx\\grid"));
    auto* effect = static_cast<rEffect2D*>(mpManager->getResource(&rEffect2D::DTI, "efx\\screen", sResource::OPTION_SYNC));
    ASSERT_NE(effect, nullptr);
    mEffects.push_back(effect);
    uEffect2D& unit = play(effect, [](uEffect2D& u) { u.mScreenPos = {640, 360}; });
    ASSERT_TRUE(unit.isPlaying()) << std::hex << unit.mFlags;
    EXPECT_EQ(unit.mGeneratorNum, 2u);
    EXPECT_EQ(unit.mDrawPriority, 100u);
    EXPECT_EQ(unit.mBaseFps, 30.0f);
    // Drawn by the main pass in the screen pass, on viewport 0.
    EXPECT_NE(unit.getDrawMode() & 1u, 0u);
    EXPECT_EQ(unit.mDrawPass, sPrimitive::SCREEN_KIND);
    EXPECT_NE(unit.getDrawView() & 1u, 0u);
    cEffect2DEmitter& sparks = *unit.getEmitter(1);
    for (u32 n = 0; n < 12; ++n) {
        const cEffect2DParticle& p = spawned(sparks, n);
        // On the ring of radius 24, flying outwards.
        EXPECT_NEAR(std::hypot(p.mPos[0][0] - 640.0f, p.mPos[0][1] - 360.0f), 24.0f, 1e-3f) << n;
        EXPECT_NE(p.mFlags & cEffect2DParticle::HAS_DIRECTION, 0u);
        const u32 pattern = static_cast<const cEffect2DSprite&>(p).mPatternState >> 16;
        EXPECT_TRUE(pattern >= 1 && pattern <= 4) << "the grid's single cells, not " << pattern;
    }
    EXPECT_EQ(sparks.takeParticle(), nullptr) << "twelve records";
}

TEST_F(Effect2DSetupTest, StartsTakePassStatesCurvesAndTheDrawSetting) {
    E2DEmitter curved;
    curved.countCurve = nEffectFixture::curveBlock(0, {nEffectFixture::intKey(0, 1, 2)});
    curved.shapeCurve = nEffectFixture::curveBlock(0, {nEffectFixture::vector2Key(0, {1, 0, 1, 0})});
    E2DParticle particle = strip(2, 0);
    particle.passes = {{{0x10, 0x7FF}, {0x47, 3}, {0x21, 5}}};
    particle.passBlock = Block(32).u32(0, 1);
    E2DFile file;
    file.setting.u8(0, 6).u8(1, 2).u32(8, 0xFF102030).u8(29, 77);
    file.entries = {entryOf(curved, particle)};
    uEffect2D& screen = play(effectOf(file));
    ASSERT_TRUE(screen.isPlaying());
    EXPECT_EQ(screen.getPassNum(), 1u);
    EXPECT_EQ(screen.getDrawMode(), 6u);
    EXPECT_EQ(screen.mDrawPass, 19u) << "pass choice 2";
    EXPECT_EQ(screen.mRTBaseMapColor, 0xFF102030u);
    EXPECT_EQ(screen.mRTMaskMapAlpha, 77u);
    const cEffect2DEmitter& e = *screen.getEmitter(0);
    EXPECT_EQ(e.mPassState[0], 0x40u | 0x200001u);
    EXPECT_EQ(e.mPassState[1], 0u) << "one pass on screen";
    EXPECT_EQ(e.mFlags & (cEffect2DEmitter::COUNT_CURVE | cEffect2DEmitter::SHAPE_CURVE), 0x30u);
    // Start delay, shape angle, then the count curve's random.
    EXPECT_EQ(e.mCountRandom, effectRandomTables.mInteger[(7 + 3) & 0xFFF]);
    EXPECT_EQ(e.mRandom, 7u) << "the cycle starts again from the seed";

    file.targets[0] = "tex\\target";
    uEffect2D& targets = play(effectOf(file));
    ASSERT_TRUE(targets.isPlaying());
    EXPECT_TRUE(targets.isRenderTargetMode());
    EXPECT_EQ(targets.getPassNum(), 3u);
    EXPECT_EQ(targets.getDrawMode(), 1u);
    EXPECT_EQ(targets.mDrawPass, 0u);
    const cEffect2DEmitter& t = *targets.getEmitter(0);
    EXPECT_EQ(t.mPassState[0], 0x48u) << "bit 3 forced, no 0x200001 off screen";
    EXPECT_EQ(t.mPassState[1], 0xFu);
    EXPECT_EQ(t.mPassState[2], 0x8u | 0x20000000u);
    cEffect2DParticle& p = spawned(*targets.getEmitter(0), 0);
    EXPECT_EQ(targets.getEmitter(0)->passWord(p, 0), u64(0x48) << 32 | 0x7FFu << 5);
    EXPECT_EQ(targets.getEmitter(0)->passWord(p, 2), u64(0x20000008) << 32 | 5u << 5);
    // Colour targets of the resource targets' size; no depth without models.
    ASSERT_NE(targets.getColorTarget(0), nullptr);
    EXPECT_EQ(targets.getColorTarget(0)->getWidth(), 16u);
    EXPECT_EQ(targets.getColorTarget(0)->getHeight(), 4u);
    EXPECT_EQ(targets.getColorTarget(3), nullptr) << "no second target";
    EXPECT_EQ(targets.getDepthTarget(0), nullptr);

    // A second target gets its drawing surface; a model entry the depth
    // surfaces (made before the entries bind; this one has no model).
    file.targets[1] = "tex\\target";
    E2DParticle model;
    model.kind = 4;
    file.entries.push_back(entryOf({}, model));
    uEffect2D& models = play(effectOf(file));
    EXPECT_EQ(models.mFlags & uEffect2D::FAILURES, uEffect2D::BIND_FAILED);
    EXPECT_NE(models.getColorTarget(1), nullptr);
    EXPECT_NE(models.getColorTarget(3), nullptr);
    EXPECT_NE(models.getDepthTarget(0), nullptr);
    EXPECT_NE(models.getDepthTarget(1), nullptr);
    EXPECT_EQ(models.getDepthTarget(3), nullptr);
    EXPECT_STREQ(models.getName(), ("setup" + std::to_string(mEffects.size() - 1)).c_str());
}

TEST_F(Effect2DSetupTest, MotionBlocksKeepDirectionAndVelocity) {
    E2DEmitter ring;
    ring.shapeKind = 3, ring.divisions = 4, ring.shape = {10, 0, 10, 0}, ring.direction = 2;  // inwards
    ring.blend = {0.5f, 0.0f};
    E2DEntry fixed = entryOf(ring, strip(2, 0));
    fixed.motionType = 0;
    fixed.motion = Block(16);
    E2DEntry moving = entryOf(ring, strip(2, 0));
    moving.motionType = 2;
    moving.motion = Block(56).f32(0, 0.0f).f32(8, 4.0f).f32(48, 0.75f);
    E2DFile file;
    file.entries = {fixed, moving};
    uEffect2D& unit = play(effectOf(file));
    ASSERT_TRUE(unit.isPlaying());
    for (u32 i = 0; i < 2; ++i) {
        cEffect2DEmitter& e = *unit.getEmitter(i);
        cEffect2DParticle& p = spawned(e, 1);  // at 90 degrees: offset (0, 10)
        const f32* block = reinterpret_cast<const f32*>(p.bytes() + e.mMotionAt);
        if (i == 0) {
            EXPECT_NEAR(block[0], 0.0f, 1e-5f);
            EXPECT_NEAR(block[1], -1.0f, 1e-5f) << "inwards";
            EXPECT_NEAR(block[3], 10.0f, 1e-4f) << "the offset";
        } else {
            // Angle 0 pulled half way to the direction (0, -1): (0.5, -0.5).
            EXPECT_NEAR(block[0], 0.5f, 1e-5f);
            EXPECT_NEAR(block[1], -0.5f, 1e-5f);
            EXPECT_NEAR(block[2], 2.0f, 1e-5f) << "speed 4 along it";
            EXPECT_NEAR(block[4], 0.75f, 1e-6f) << "the decay";
        }
    }
}

TEST_F(Effect2DSetupTest, PropertiesFollowTheirModesAndEventsReachTheEmitters) {
    E2DEntry held = entryOf({}, strip(2, 0));
    held.fadeType = 1;
    held.fade = Block(16).u32(12, 1);  // keep holding until released
    E2DFile file;
    file.entries = {held};
    rEffect2D* effect = effectOf(file);
    uEffect2D& unit = play(effect);
    ASSERT_TRUE(unit.isPlaying());
    KxPropertyList list;
    unit.buildPropertyList(list);
    const auto set = [&](const char* name, u32 value) { list.findByName(name)->setU32(value); };
    set("mTimer", 9);
    EXPECT_EQ(unit.mTimer, 0u) << "written from outside only in timer-control mode";
    unit.mFlags |= uEffect2D::TIMER_CONTROL;
    set("mTimer", 9);
    EXPECT_EQ(unit.mTimer, 9u);
    set("mLifeFrame", 40);
    EXPECT_EQ(unit.mRemainingLife, 40u);
    set("mKillNo", 0x12345);
    set("mEndType", 2);
    EXPECT_EQ(unit.mStateWord & 0xFFFF, 0x2345u);
    EXPECT_EQ(unit.mStateWord >> 20 & 0xF, 2u);
    EXPECT_TRUE(unit.isPlaying()) << "the state word's other bits stay";
    EXPECT_EQ(list.findByName("mGeneratorNum")->getU32(), 1u);

    cEffect2DEmitter& e = *unit.getEmitter(0);
    EXPECT_NE(e.mStateFlags & cEffect2DEmitter::KEEP_HOLD, 0);
    unit.keepHoldOff();
    EXPECT_EQ(e.mStateFlags & cEffect2DEmitter::KEEP_HOLD, 0);
    unit.finish();
    EXPECT_NE(e.mFlags & cEffect2DEmitter::FINISHED, 0);
    unit.restart();
    EXPECT_EQ(e.mFlags & cEffect2DEmitter::FINISHED, 0) << "a restart plays again";
    EXPECT_NE(e.mStateFlags & cEffect2DEmitter::KEEP_HOLD, 0);

    unit.mGroupFlag = 1;
    unit.clear();
    EXPECT_FALSE(unit.isPlaying());
    EXPECT_EQ(unit.getEffect2D(), nullptr);
    EXPECT_EQ(unit.mGeneratorNum, 0u);
    EXPECT_EQ(unit.mGroupFlag, 0xFFFFFFFFu);
    EXPECT_STREQ(unit.getName(), "uEffect2D");
}

TEST_F(Effect2DSetupTest, StripsStartTheirPointsByMode) {
    E2DParticle line = strip(5, 0, 2);
    line.scale = {2.0f, 0.0f};
    line.strip.f32(16, 10.0f);  // length
    line.colorA = {0x11223344, 0x11223344};
    line.colorB = {0x55667788, 0x55667788};
    line.stripWord |= 1u << 16;  // second colour from pair B
    E2DEmitter at;
    at.offset = {30, 40};
    E2DFile file;
    file.entries = {entryOf(at, line), entryOf(at, strip(3, 0, 0))};
    uEffect2D& unit = play(effectOf(file));
    ASSERT_TRUE(unit.isPlaying());
    cEffect2DEmitter& e0 = *unit.getEmitter(0);
    auto& p = static_cast<cEffect2DStrip&>(spawned(e0, 0));
    EXPECT_EQ(p.mStripMode, 2u);
    EXPECT_EQ(p.mPointNum, 5u);
    EXPECT_EQ(p.mColor[0][0], 0x11223344u);
    EXPECT_EQ(p.mColor[1][1], 0x55667788u);
    for (u32 slot = 0; slot < 2; ++slot) {
        const KxVector2* points = e0.points(p, slot);
        for (u32 i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(points[i].x, 5.0f * f32(i)) << "along the axis, relative to the particle";
            EXPECT_EQ(points[i].y, 0.0f);
        }
    }
    cEffect2DEmitter& e1 = *unit.getEmitter(1);
    auto& trail = static_cast<cEffect2DStrip&>(spawned(e1, 0));
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(e1.points(trail, 1)[i].x, 30.0f) << "a trail starts at the spawn position";
        EXPECT_EQ(e1.points(trail, 0)[i].y, 40.0f);
    }
}

TEST_F(Effect2DSetupTest, StripBlocksTakeTheirCurves) {
    using nEffectFixture::curveBlock;
    using nEffectFixture::floatKey;
    // Mode 1: the spread from its 2D curve, the angle from its curve.
    E2DParticle spread = strip(3, 0, 1);
    spread.scale = {1.0f, 0.0f};
    spread.stripCurves[0] = curveBlock(0, {nEffectFixture::vector2Key(0, {10, 4, 2, 6})});
    spread.stripCurves[1] = curveBlock(0, {floatKey(0, 0.5f, 9.0f)});
    spread.strip.f32(40, 0.25f);  // angular speed
    // Mode 2: the length from its curve, the angular speed with a random sign.
    E2DParticle line = strip(3, 0, 2);
    line.scale = {1.0f, 0.0f};
    line.stripCurves[1] = curveBlock(0x80000000u, {floatKey(0, 10.0f, 5.0f)});  // read once
    line.strip.f32(8, 0.25f).u32(36, 1);
    E2DFile file;
    file.entries = {entryOf({}, spread), entryOf({}, line)};
    uEffect2D& unit = play(effectOf(file));
    ASSERT_TRUE(unit.isPlaying()) << std::hex << unit.mFlags;

    cEffect2DEmitter& e0 = *unit.getEmitter(0);
    auto& p = static_cast<cEffect2DStrip&>(spawned(e0, 0));
    // The spread's two blends, then the angular speed, are the last draws;
    // the angle curve is read at blend 0 (no draw).
    const u32 r = e0.mRandom;
    const f32 sx = 10.0f + floatAt(r - 2) * 4.0f, sy = 2.0f + floatAt(r - 1) * 6.0f;
    const f32* v = e0.stripValues(p);
    EXPECT_FLOAT_EQ(v[0], sx);
    EXPECT_FLOAT_EQ(v[2], sy);
    EXPECT_EQ(v[1], 0.0f) << "a curve replaces the rates";
    EXPECT_FLOAT_EQ(v[4], 0.5f);
    EXPECT_FLOAT_EQ(v[5], 0.25f);
    EXPECT_EQ(p.mSpawnWord & 0xF00F0u, 0x60040u) << std::hex << p.mSpawnWord;
    for (u32 i = 0; i < 3; ++i) {
        const f32 x = (f32(i) - 1.0f) * sx;
        EXPECT_NEAR(e0.points(p, 0)[i].x, x * std::cos(0.5f), 1e-4f) << i;
        EXPECT_NEAR(e0.points(p, 1)[i].y, x * std::sin(0.5f), 1e-4f) << i;
    }

    cEffect2DEmitter& e1 = *unit.getEmitter(1);
    auto& q = static_cast<cEffect2DStrip&>(spawned(e1, 0));
    const f32* w = e1.stripValues(q);
    EXPECT_FLOAT_EQ(w[0], 10.0f) << "the length curve at blend 0";
    EXPECT_EQ(w[1], 0.0f);
    EXPECT_FLOAT_EQ(w[3], (effectRandomTables.mInteger[e1.mRandom & 0xFFF] & 1) != 0 ? -0.25f : 0.25f);
    EXPECT_EQ(q.mSpawnWord & 0xF00F0u, 0x40u) << "a curve read once sets no bit";
    EXPECT_FLOAT_EQ(e1.points(q, 0)[2].x, 10.0f);
}

TEST_F(Effect2DSetupTest, TheCustomHookGetsTheKindsKeys) {
    E2DParticle hooked = sprite();
    hooked.modeWord = 0x10 | 0x100;  // hook nibble
    E2DParticle line = strip(3, 0, 0);
    line.modeWord = 0x100;
    E2DParticle widths = strip(3, 0, 0);
    widths.kind = 1;
    widths.modeWord = 0x100;
    widths.textures = hooked.textures, widths.patternPath = hooked.patternPath;
    E2DParticle plain = sprite();
    E2DFile file;
    file.entries = {entryOf({}, hooked), entryOf({}, line), entryOf({}, widths), entryOf({}, plain)};
    rEffect2D* effect = effectOf(file);
    auto* unit = kxNew<uEffect2DHookProbe>();
    mUnits.push_back(unit);
    unit->setEffect2D(effect);
    ASSERT_TRUE(unit->isPlaying()) << std::hex << unit->mFlags;

    auto& sprite = static_cast<cEffect2DSprite&>(spawned(*unit->getEmitter(0), 0));
    ASSERT_EQ(unit->mpParticle, &sprite);
    EXPECT_EQ(unit->mKeys.mpSizeKeys, sprite.mScaleX);
    EXPECT_EQ(unit->mKeys.mpSize2Keys, sprite.mScaleY);
    EXPECT_EQ(unit->mKeys.mpColorKeys[0], nullptr);
    for (u32 pass = 0; pass < 3; ++pass) EXPECT_EQ(unit->mKeys.mpPassWords[pass], &unit->getEmitter(0)->passWord(sprite, pass));
    EXPECT_EQ(unit->mPassWord0, unit->getEmitter(0)->passWord(sprite, 0)) << "the pass words are written before the hook";
    EXPECT_EQ(sprite.mFactor[1], 1234) << "the hook's change stays";

    auto& strip = static_cast<cEffect2DStrip&>(spawned(*unit->getEmitter(1), 0));
    EXPECT_EQ(unit->mKeys.mpSizeKeys, nullptr);
    EXPECT_EQ(unit->mKeys.mpColorKeys[0], strip.mColor[0]);
    EXPECT_EQ(unit->mKeys.mpColorKeys[1], strip.mColor[1]);
    EXPECT_EQ(unit->mKeys.mColorNum, 2u);
    EXPECT_EQ(strip.mFactor[1], 1234);

    auto& sized = static_cast<cEffect2DStrip&>(spawned(*unit->getEmitter(2), 0));
    EXPECT_EQ(unit->mKeys.mpSizeKeys, sized.mWidth);
    EXPECT_EQ(unit->mKeys.mpSize2Keys, sized.mWidth2);

    spawned(*unit->getEmitter(3), 0);
    EXPECT_EQ(unit->mCalls, 3u) << "no hook without the nibble";
}

}  // namespace
