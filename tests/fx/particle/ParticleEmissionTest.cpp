#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "app/unit/uCoord.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/support/LineStripFixture.h"
#include "fx/support/StripTestModel.h"
#include "fx/particle/cParticleSpawnInfo.h"
#include "fx/particle/effectRandomTables.h"
#include "render/device/cDraw.h"

// A generator kind with the rotation node, the base birth and no drawing.
class cEmissionTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cEmissionTestKind)

public:
    void draw(cDraw&) override {}
    // Tests of the birth read the records as born: the move of the birth
    // frame is held back while this is set.
    bool updateParticles() override {
        if (!mHoldsBirths) return cParticleGenerator::updateParticles();
        mLiveCount = 0;
        for (cParticleNodeBase* node = getLiveHead(); node != nullptr; node = node->mpNext) ++mLiveCount;
        return mLiveCount != 0;
    }
    bool mHoldsBirths = false;
};
KX_DEFINE_CLASS(cEmissionTestKind, cParticleGenerator, 0);

// An owner that records the custom births and the generator hooks it is called for.
class uBirthRecordingEffect : public uEffect {
    KX_DECLARE_CLASS(uBirthRecordingEffect)

public:
    using uBaseEffect::setParentModel;
    struct CustomBirth {
        cParticleGenerator* generator;
        cParticleNodeBase* node;
        cParticleMotionRecord* record;
        f32 fade;
    };
    void customInitHook(cParticleGenerator* generator, cParticleNodeBase* node, cParticleMotionRecord* record,
                        const cParticleSpawnInfo*, f32 fade) override {
        mCustomBirths.push_back({generator, node, record, fade});
    }
    void generatorFrameHook(cParticleGenerator*) override { ++mFrameHooks; }
    void generatorTransformHook(cParticleGenerator* generator) override {
        ++mTransformHooks;
        mUniformScaleSeen = generator->mUniformScale;
    }
    std::vector<CustomBirth> mCustomBirths;
    u32 mFrameHooks = 0;
    u32 mTransformHooks = 0;
    f32 mUniformScaleSeen = 0.0f;
};
KX_DEFINE_CLASS(uBirthRecordingEffect, uEffect, 0);

// The parent unit the strip tests hang the effect on.
class uEmissionTestParent : public uCoord {
    KX_DECLARE_CLASS(uEmissionTestParent)
};
KX_DEFINE_CLASS(uEmissionTestParent, uCoord, 0);

namespace {

struct EmissionDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using EmissionOwned = std::unique_ptr<T, EmissionDeleter>;

u32 tableInteger(u32 counter) { return effectRandomTables.mInteger[counter & cEffectRandomTables::MASK]; }
f32 tableFloat(u32 counter) { return effectRandomTables.mFloat[counter & cEffectRandomTables::MASK]; }

// The entry the tests play: its common fields, modes and motion block.
struct EmissionEntry {
    u16 capacity = 100;
    u16 perFrame = 1;
    u16 cycles = 0;
    u16 window = 60;
    u16 windowRange = 0;
    u16 pause = 0;
    f32 windowGrowth = 0.0f;
    u16 loopDelay = 0;
    u32 paramFlags = 0;
    u32 shapeWord = 0;  // common +120: shape type, direction mode, serial bit
    u8 interpolation = 0;
    u8 aux = 0;  // emission mode in bits 0-3
    u8 motion = 1;
    s32 seed = 77;
    f32 directionBlend = 0.0f;  // common +128
    u32 stripWord = 0;          // common +124: surface, pick flags, part
    u16 slots = 0;              // common +160
    std::optional<nEffectFixture::Block> motionBlock;
    std::optional<nEffectFixture::Block> typeBlock;
};

class ParticleEmissionTest : public ::testing::Test {
protected:
    nEffectFixture::Block commonOf(const EmissionEntry& e) {
        nEffectFixture::Block common = nEffectFixture::commonBlock(e.capacity, e.perFrame);
        common.u32(8, e.paramFlags).u16(76, e.cycles).u16(80, e.window).u16(82, e.windowRange).u16(84, e.pause);
        common.f32(88, e.windowGrowth).u16(172, e.loopDelay).u32(120, e.shapeWord).u8(123, e.interpolation);
        // The strip samplers scale by the three start rates: 1 each.
        common.f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f).u32(124, e.stripWord).u16(160, e.slots);
        return common.u8(15, 1).s32(16, e.seed).f32(128, e.directionBlend);
    }
    void loadList(const EmissionEntry& e, u32 volume) {
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 10;
        entry.aux = e.aux;
        entry.motion = e.motion;
        entry.common = commonOf(e);
        entry.typeBlock = e.typeBlock ? *e.typeBlock : nEffectFixture::Block(80);
        entry.motionBlock = e.motionBlock ? *e.motionBlock : nEffectFixture::motionBlock();
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        mpEffect->setEffectList(nullptr);
        mpList = EmissionOwned<rEffectList>{kxNew<rEffectList>()};
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        mpEffect->setParticleVolume(volume);
    }
    // A generator set up as the owning effect does: bind, buffer, seed,
    // start, reset, kind data.
    cEmissionTestKind* makeGenerator(std::vector<KxVector4>& buffer) {
        cEmissionTestKind* g = kxNew<cEmissionTestKind>();
        EXPECT_TRUE(g->bindListEntry(mpEffect.get(), 0, 0));
        EXPECT_TRUE(g->computeBufferLayout(sizeof(cParticleRotationNode), 0));
        buffer.assign(g->mBufferSize / 16 + 1, {});
        g->setParticleBuffer(buffer.data());
        g->mpJoint = &mJoint;
        g->initRandomSeed();
        g->start();
        g->resetRandom();
        EXPECT_TRUE(g->setupKindData());
        return g;
    }
    cEmissionTestKind& play(const EmissionEntry& e, u32 volume = 2) {
        mpGenerator.reset();
        loadList(e, volume);
        mpGenerator = EmissionOwned<cEmissionTestKind>{makeGenerator(mBuffer)};
        return *mpGenerator;
    }
    // A strip of one part of four vertices along x at 0, 1, 2 and 3.
    static EmissionOwned<rEffectStrip> makeLineStrip() {
        EmissionOwned<rEffectStrip> strip{kxNew<rEffectStrip>()};
        EXPECT_TRUE(loadLineStrip(*strip));
        return strip;
    }
    rEffectList::EntryState& entryState() { return const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0)); }
    // Plays a strip-path entry with `strip` standing in for the path it names.
    cEmissionTestKind& playOnPath(const EmissionEntry& e, rEffectStrip* strip) {
        mpGenerator.reset();
        loadList(e, 2);
        entryState().mBindFlags &= ~rEffectList::MISSING_STRIP;
        entryState().mpResource[rEffectList::SLOT_PATH_STRIP] = strip;
        mpGenerator = EmissionOwned<cEmissionTestKind>{makeGenerator(mBuffer)};
        return *mpGenerator;
    }
    // Particles born in each of `frames` emit steps.
    std::vector<u32> bornPerFrame(cEmissionTestKind& g, u32 frames) {
        std::vector<u32> counts;
        for (u32 i = 0; i < frames; ++i) {
            const u32 before = g.mEmitCount;
            g.emitStep();
            counts.push_back(g.mEmitCount - before);
        }
        return counts;
    }
    std::vector<cParticleNodeBase*> live(const cEmissionTestKind& g) {
        std::vector<cParticleNodeBase*> nodes;
        for (cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) nodes.push_back(n);
        return nodes;
    }
    // The primary counter just before the first particle of a one-particle
    // counted step: the cycle count, window and rate draws come first.
    u32 firstBirthCounter(const EmissionEntry& e) const { return u32(e.seed) + 3; }
    void TearDown() override {
        mpGenerator.reset();
        if (mpList != nullptr) {
            entryState().mpResource[rEffectList::SLOT_PATH_STRIP] = nullptr;
            entryState().mpResource[rEffectList::SLOT_EMIT_STRIP] = nullptr;
        }
        mpEffect->setEffectList(nullptr);
    }

    EmissionOwned<sEffect> mpSystem{kxNew<sEffect>()};
    EmissionOwned<uBirthRecordingEffect> mpEffect{kxNew<uBirthRecordingEffect>()};
    EmissionOwned<rEffectList> mpList;
    EmissionOwned<cEmissionTestKind> mpGenerator;
    cEffectJoint mJoint;
    std::vector<uint8_t> mBytes;
    std::vector<KxVector4> mBuffer;
};

TEST_F(ParticleEmissionTest, TheEmissionStatesGiveTheCountsOfEachFrame) {
    struct Case {
        const char* name;
        u16 perFrame, cycles, window, pause, loopDelay;
        u32 paramFlags;
        u8 aux;
        u16 startDelay;
        f32 waitCoef;
        std::vector<u32> counts;
        bool finished;  // the end bits after the last frame
        u32 frames;     // counted frames: the delays of state 1 are not
    };
    const Case cases[] = {
        {"two cycles of 3 + 2", 2, 2, 3, 2, 0, 0, 0, 0, 1.0f, {2, 2, 2, 0, 0, 2, 2, 2, 0, 0, 0, 0}, true, 12},
        {"endless, no pause, no gap", 1, 0, 2, 0, 0, 0, 0, 0, 1.0f, {1, 1, 1, 1, 1, 1, 1, 1}, false, 8},
        {"one cycle", 1, 1, 2, 0, 0, 0, 0, 0, 1.0f, {1, 1, 0, 0}, true, 4},
        {"start delay 3 at coefficient 1.9", 1, 0, 60, 0, 0, 0, 0, 3, 1.9f, {0, 0, 0, 1, 1}, false, 2},
        {"start delay 3 at coefficient 2", 1, 0, 60, 0, 0, 0, 0, 3, 2.0f, {0, 0, 0, 0, 0, 0, 1}, false, 1},
        {"a coefficient past 16 bits delays nothing", 1, 0, 60, 0, 0, 0, 0, 3, 1e9f, {1, 1}, false, 2},
        {"looped: re-delay 2 after each cycle", 1, 1, 1, 0, 2, 2, 0, 0, 1.0f, {1, 0, 0, 0, 1, 0, 0, 0, 1}, false, 5},
        {"single mode", 5, 0, 60, 0, 0, 0, 1, 0, 1.0f, {1, 0, 0, 0}, true, 4},
        {"single mode, looped", 5, 0, 60, 0, 1, 2, 1, 0, 1.0f, {1, 0, 0, 1, 0, 0, 1}, false, 5},
    };
    for (const Case& c : cases) {
        EmissionEntry e;
        e.perFrame = c.perFrame;
        e.cycles = c.cycles;
        e.window = c.window;
        e.pause = c.pause;
        e.loopDelay = c.loopDelay;
        e.paramFlags = c.paramFlags;
        e.aux = c.aux;
        mJoint.mStartDelay = c.startDelay;
        mpEffect->mWaitFrameCoef = c.waitCoef;
        cEmissionTestKind& g = play(e);
        EXPECT_EQ(bornPerFrame(g, u32(c.counts.size())), c.counts) << c.name;
        const bool finished = (g.mState & cParticleManager::STATE_FINISHING) != 0;
        EXPECT_EQ(finished, c.finished) << c.name;
        EXPECT_EQ(g.mFrame, c.frames) << c.name;
    }
    mJoint.mStartDelay = 0;
}

TEST_F(ParticleEmissionTest, CountedEmissionOfTwoCyclesBirthsTwelveParticles) {
    EmissionEntry e;
    e.perFrame = 2;
    e.cycles = 2;
    e.window = 3;
    e.pause = 2;
    cEmissionTestKind& g = play(e);
    bornPerFrame(g, 20);
    EXPECT_EQ(g.getLiveCount(), 12u);
    EXPECT_EQ(g.mEmitStepCount, 6u);
    EXPECT_EQ(g.mEmitState, 5u);
}

TEST_F(ParticleEmissionTest, AFinishedGeneratorWithoutParticlesEnds) {
    EmissionEntry e;
    e.perFrame = 0;
    e.cycles = 1;
    e.window = 1;
    cEmissionTestKind& g = play(e);
    EXPECT_FALSE(g.emitStep());
    EXPECT_EQ(g.mState & 0x7u, 0u);
    // With particles alive it keeps running after finishing.
    e.perFrame = 1;
    cEmissionTestKind& h = play(e);
    EXPECT_TRUE(h.emitStep());
    EXPECT_NE(h.mState & cParticleManager::STATE_FINISHING, 0u);
    EXPECT_TRUE(h.emitStep());
}

TEST_F(ParticleEmissionTest, DetailThinningKeepsAQuarterOrAHalfAndCarriesTheRest) {
    struct Case {
        u32 volume;
        u16 perFrame;
        u32 paramFlags;
        std::vector<u32> counts;
    };
    const Case cases[] = {
        {0, 3, 0, {1, 1, 1, 1}},
        {0, 2, 0, {1, 0, 1, 0}},
        {0, 1, 0, {1, 0, 0, 1, 0, 0}},
        {0, 6, 0, {1, 3, 1, 3}},
        {0, 0, 0, {0, 0}},
        {1, 1, 0, {1, 0, 1, 0}},
        {1, 3, 0, {1, 2, 1, 2}},
        {2, 3, 0, {3, 3}},
        {0, 6, 1u << 2, {6, 6}},  // the full-rate bit
    };
    for (const Case& c : cases) {
        EmissionEntry e;
        e.perFrame = c.perFrame;
        e.paramFlags = c.paramFlags;
        cEmissionTestKind& g = play(e, c.volume);
        EXPECT_EQ(bornPerFrame(g, u32(c.counts.size())), c.counts) << c.perFrame << " at level " << c.volume;
    }
}

TEST_F(ParticleEmissionTest, WindowsGrowOrShrinkPerCycleUntilClamped) {
    struct Case {
        f32 growth;
        std::vector<u32> windows;
    };
    const Case cases[] = {
        {2.0f, {10, 12, 14, 15, 15}},
        {-2.0f, {15, 13, 11, 10, 10}},
        // Growths from the data that no window can hold clamp.
        {1e30f, {10, 15, 15, 15, 15}},
        {std::numeric_limits<f32>::quiet_NaN(), {10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        EmissionEntry e;
        e.window = 10;
        e.windowRange = 5;
        e.windowGrowth = c.growth;
        e.pause = 1;
        cEmissionTestKind& g = play(e);
        // One particle per window frame, one empty frame between windows.
        std::vector<u32> windows;
        u32 run = 0;
        for (u32 born : bornPerFrame(g, 80)) {
            if (born != 0) {
                ++run;
            } else if (run != 0) {
                windows.push_back(run);
                run = 0;
            }
        }
        windows.resize(5);
        EXPECT_EQ(windows, c.windows) << c.growth;
    }
}

TEST_F(ParticleEmissionTest, ParticlesOfOneStepAreSpreadBackAlongTheJointsMotion) {
    EmissionEntry e;
    e.perFrame = 4;
    e.interpolation = 1;  // back towards the joint's previous position
    cEmissionTestKind& g = play(e);
    mJoint.mWorld.m[3][0] = 4.0f;
    mJoint.mPrevPos = {0.0f, 0.0f, 0.0f, 0.0f};
    g.emitStep();
    const std::vector<cParticleNodeBase*> nodes = live(g);
    ASSERT_EQ(nodes.size(), 4u);
    // Sub-frame fractions 0, 0.25, 0.5 and 0.75 of the way back.
    const f32 expected[4] = {4.0f, 3.0f, 2.0f, 1.0f};
    for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(nodes[i]->current().x, expected[i]) << i;
    // Without interpolation every particle starts on the joint.
    e.interpolation = 0;
    cEmissionTestKind& h = play(e);
    h.emitStep();
    for (cParticleNodeBase* n : live(h)) EXPECT_FLOAT_EQ(n->current().x, 4.0f);
    mJoint.mWorld = KxMatrix44::identity();
}

TEST_F(ParticleEmissionTest, SerialsCountParticlesOrStepsAndAFullPoolSkipsNone) {
    struct Case {
        u16 capacity;
        u32 serialByStep;
        std::vector<u16> serials;
    };
    const Case cases[] = {
        {10, 0, {0, 1, 2, 3, 4, 5}},
        {10, 1u << 16, {0, 0, 0, 1, 1, 1}},
        {4, 0, {0, 1, 2, 3}},  // the second step finds one free node
    };
    for (const Case& c : cases) {
        EmissionEntry e;
        e.capacity = c.capacity;
        e.perFrame = 3;
        e.shapeWord = c.serialByStep;
        cEmissionTestKind& g = play(e);
        g.emitStep();
        g.emitStep();
        std::vector<u16> serials;
        for (const cParticleNodeBase* n : live(g)) serials.push_back(n->mSerial);
        EXPECT_EQ(serials, c.serials) << c.capacity << "/" << c.serialByStep;
        EXPECT_EQ(g.mEmitStepCount, 2u);
    }
}

TEST_F(ParticleEmissionTest, NewNodesStartFromTheirBirthWords) {
    EmissionEntry e;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    motion.u8(0, 0x10);  // bit 9 of the node flag template
    e.motionBlock = motion;
    cEmissionTestKind& g = play(e);
    mJoint.mFlags |= cEffectJoint::FLAG_MIRRORED;
    g.start();
    mJoint.mFlags &= ~cEffectJoint::FLAG_MIRRORED;
    g.getFreeHead()->mFlags |= 0x00FF0000u | cParticleNodeBase::FLAG_EMITTED | cParticleNodeBase::FLAG_CURRENT_SLOT;
    g.emitStep();
    const cParticleNodeBase* n = g.getLiveHead();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->mMode, cParticleGenerator::NODE_MIRRORED);
    EXPECT_EQ(n->mFlags & 0x00FF0000u, 0u);
    EXPECT_EQ(n->mFlags & cParticleNodeBase::FLAG_EMITTED, 0u);
    EXPECT_NE(n->mFlags & cParticleNodeBase::FLAG_IN_USE, 0u);
    EXPECT_NE(n->mFlags & 1u << 9, 0u);
    EXPECT_EQ(n->mAge, 1u);  // aged by the move of its own step
}

TEST_F(ParticleEmissionTest, BounceCountsKeepTheirLowByteAndOnlyBouncersDrawRestitution) {
    // The seed whose first birth draw gives 250 + 8 with a range of 10.
    EmissionEntry e;
    for (e.seed = 0; tableInteger(firstBirthCounter(e) + 1) % 11 != 8; ++e.seed) {
    }
    struct Case {
        u16 base, range;
        u8 bounces;
        bool restitution;
    };
    const Case cases[] = {{250, 10, 2, true}, {0, 0, 0, false}, {3, 0, 3, true}};
    for (const Case& c : cases) {
        nEffectFixture::Block collision = nEffectFixture::collisionBlock("", "");
        collision.u8(2, 4).f32(8, 0.5f).f32(16, 0.25f).f32(20, 0.5f).u16(24, c.base).u16(26, c.range);
        nEffectFixture::Block motion = nEffectFixture::motionBlock();
        motion.link(6, collision).f32(8, 1.0f).f32(12, 2.0f);
        e.motionBlock = motion;
        cEmissionTestKind& g = play(e);
        g.emitStep();
        const cParticleMotionRecord& r = *g.getMotionRecord(g.getLiveHead()->mIndex);
        const u32 counter = firstBirthCounter(e);
        EXPECT_EQ(r.mBounces, c.bounces) << c.base;
        EXPECT_EQ(r.mSkipFrames, 3u);  // the drawn 4, one used by the collision of its own step
        EXPECT_FLOAT_EQ(r.mRadius, 0.5f);
        EXPECT_EQ(r.mLife & 0x3u, 0x1u);  // moving, with collision
        EXPECT_FLOAT_EQ(r.mRestitution, c.restitution ? 0.25f + 0.5f * tableFloat(counter + 2) : 0.0f) << c.base;
        // The restitution draw shifts every later draw of the particle.
        const u32 forceDraw = counter + (c.restitution ? 3 : 2);
        EXPECT_FLOAT_EQ(r.mForceScale, 1.0f + 2.0f * tableFloat(forceDraw)) << c.base;
    }
}

TEST_F(ParticleEmissionTest, TheSimpleBallisticKindDrawsItsValuesInOrder) {
    EmissionEntry e;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    motion.u32(0, 1u << 24);  // simple variant; gravity scaled by the joint
    motion.f32(40, 2.0f).f32(44, 3.0f).f32(64, 0.5f).f32(68, 0.25f).f32(48, -1.0f).f32(52, 4.0f);
    e.motionBlock = motion;
    mJoint.mWorldScale = {1.0f, 2.0f, 1.0f, 0.0f};
    cEmissionTestKind& g = play(e);
    EXPECT_EQ(g.getMotionKind(), 9u);
    EXPECT_EQ(g.getDeclaredMotionKind(), 1u);
    g.mHoldsBirths = true;
    g.emitStep();
    const cParticleMotionRecord& r = *g.getMotionRecord(g.getLiveHead()->mIndex);
    // Draws: force scale, the three angles, speed, damping, gravity.
    const u32 c = firstBirthCounter(e);
    const f32 speed = 2.0f + 3.0f * tableFloat(c + 5);
    const f32 damping = 0.5f + 0.25f * tableFloat(c + 6);
    const f32 gravity = (-1.0f + 4.0f * tableFloat(c + 7)) * 2.0f;
    EXPECT_FLOAT_EQ(r.mSpeed, speed);
    EXPECT_FLOAT_EQ(r.mDamping, damping);
    EXPECT_FLOAT_EQ(r.mGravity, gravity);
    EXPECT_FLOAT_EQ(r.mFallSpeed, 0.0f);
    // Zero angles on axis +X: along X, the acceleration the damping.
    EXPECT_FLOAT_EQ(r.mVelocity.x, speed);
    EXPECT_FLOAT_EQ(r.mFourth.x, damping);
    EXPECT_FLOAT_EQ(r.mVelocity.y, 0.0f);
    EXPECT_EQ(g.getLiveHead()->mFlags & 0x180u, 0x180u);
    EXPECT_EQ(r.mMotionFlags, 0u);
    mJoint.mWorldScale = {1.0f, 1.0f, 1.0f, 0.0f};
}

TEST_F(ParticleEmissionTest, TheOwnersGravityCoefficientScalesTheDrawnGravity) {
    struct Case {
        const char* name;
        u8 kind;
        u32 motionWord;  // bit 24: the simple variant
    };
    const Case cases[] = {{"ballistic", 2, 0}, {"simple ballistic", 1, 1u << 24}, {"simple orbit", 8, 1u << 24}};
    for (const Case& c : cases) {
        f32 gravity[2] = {};
        for (u32 run = 0; run < 2; ++run) {
            EmissionEntry e;
            e.motion = c.kind;
            nEffectFixture::Block motion = nEffectFixture::motionBlock();
            motion.u32(0, c.motionWord).f32(48, -1.0f).f32(52, 4.0f);
            e.motionBlock = motion;
            mpEffect->mGravityCoef = run == 0 ? 1.0f : 2.0f;
            cEmissionTestKind& g = play(e);
            g.emitStep();
            gravity[run] = g.getMotionRecord(g.getLiveHead()->mIndex)->mGravity;
        }
        EXPECT_NE(gravity[0], 0.0f) << c.name;
        EXPECT_FLOAT_EQ(gravity[1], 2.0f * gravity[0]) << c.name;
    }
    mpEffect->mGravityCoef = 1.0f;
}

TEST_F(ParticleEmissionTest, TheCustomKindHandsEveryBirthToTheOwnersHook) {
    EmissionEntry e;
    e.motion = 7;
    e.perFrame = 3;
    cEmissionTestKind& g = play(e);
    g.emitStep();
    const std::vector<cParticleNodeBase*> born = live(g);
    ASSERT_EQ(born.size(), 3u);
    ASSERT_EQ(mpEffect->mCustomBirths.size(), 3u);
    for (const uBirthRecordingEffect::CustomBirth& b : mpEffect->mCustomBirths) {
        EXPECT_EQ(b.generator, &g);
        EXPECT_NE(std::find(born.begin(), born.end(), b.node), born.end());
        EXPECT_EQ(b.record, g.getMotionRecord(b.node->mIndex));
        EXPECT_FLOAT_EQ(b.fade, 1.0f);  // the fade value is drawn after the motion
    }
    EXPECT_NE(mpEffect->mCustomBirths[0].node, mpEffect->mCustomBirths[1].node);
    EXPECT_NE(mpEffect->mCustomBirths[1].node, mpEffect->mCustomBirths[2].node);
    // Other kinds never reach the hook.
    e.motion = 2;
    mpEffect->mCustomBirths.clear();
    play(e).emitStep();
    EXPECT_TRUE(mpEffect->mCustomBirths.empty());
}

TEST_F(ParticleEmissionTest, TheOwnersParticleScalesSizeTheFrameParticlesAreBornIn) {
    struct Case {
        const char* name;
        f32 particleScale;
        KxVector3 particle3D;
        KxVector3 jointScale;
        u32 jointKind;  // bits 20-23: a scale mode that keeps the joint's scale out
        f32 uniform;
        KxVector3 axis;
    };
    const Case cases[] = {
        {"neutral", 1.0f, {1, 1, 1, 0}, {1, 1, 1, 0}, 0, 1.0f, {1, 1, 1, 0}},
        {"uniform and per axis", 2.0f, {1, 2, 3, 0}, {1, 1, 1, 0}, 0, 2.0f, {2, 4, 6, 0}},
        {"times the joint's scale", 2.0f, {1, 1, 1, 0}, {1, 3, 1, 0}, 0, 6.0f, {2, 6, 2, 0}},
        {"a joint scale mode keeps only the owner's", 2.0f, {1, 1, 1, 0}, {1, 3, 1, 0}, 1u << 20, 2.0f, {2, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        mpEffect->mParticleScale = c.particleScale;
        mpEffect->mParticle3DScale = c.particle3D;
        mJoint.mWorldScale = c.jointScale;
        mJoint.mMaxScale = std::max({c.jointScale.x, c.jointScale.y, c.jointScale.z});
        mJoint.mKind = c.jointKind;
        mJoint.mWorld = KxMatrix44::identity();
        EmissionEntry e;
        cEmissionTestKind& g = play(e);
        mpEffect->mTransformHooks = 0;
        g.emitStep();
        EXPECT_FLOAT_EQ(g.mUniformScale, c.uniform) << c.name;
        EXPECT_FLOAT_EQ(g.mAxisScale.x, c.axis.x) << c.name;
        EXPECT_FLOAT_EQ(g.mAxisScale.y, c.axis.y) << c.name;
        EXPECT_FLOAT_EQ(g.mAxisScale.z, c.axis.z) << c.name;
        EXPECT_FLOAT_EQ(g.mMatrix.m[1][1], c.axis.y) << c.name;
        // The transform hook runs once per step, after the scale is set.
        EXPECT_EQ(mpEffect->mTransformHooks, 1u) << c.name;
        EXPECT_FLOAT_EQ(mpEffect->mUniformScaleSeen, c.uniform) << c.name;
    }
    mpEffect->mParticleScale = 1.0f;
    mpEffect->mParticle3DScale = {1.0f, 1.0f, 1.0f, 0.0f};
    mJoint.mWorldScale = {1.0f, 1.0f, 1.0f, 0.0f};
    mJoint.mMaxScale = 1.0f;
    mJoint.mKind = 0;
}

TEST_F(ParticleEmissionTest, FramePreparationCallsTheOwnersFrameHook) {
    EmissionEntry e;
    cEmissionTestKind& g = play(e);
    mpEffect->mFrameHooks = 0;
    g.prepareFrame();
    EXPECT_EQ(mpEffect->mFrameHooks, 1u);
    EXPECT_NE(g.mState & cParticleManager::STATE_PREPARED, 0u);
}

TEST_F(ParticleEmissionTest, OrbitFlipsTakeTheirSignsFromOneIntegerDraw) {
    // Draws before the sign: force scale, 3 angles, 3 of speed, damping and
    // gravity, then ten orbit values. Seeds whose sign draw has bits 0-2 of
    // 1 and of 6 tell the three flips apart.
    constexpr u32 kSignDraw = 18;
    for (u32 bits : {1u, 6u}) {
        for (u32 flips : {0u, 7u}) {
            EmissionEntry e;
            for (e.seed = 0; (tableInteger(firstBirthCounter(e) + kSignDraw) & 7u) != bits; ++e.seed) {
            }
            nEffectFixture::Block motion = nEffectFixture::motionBlock();
            motion.f32(104, 1.0f).f32(112, 1.0f).f32(120, 1.0f).f32(144, 5.0f).f32(152, 2.0f).f32(176, 3.0f);
            motion.u32(164, flips);
            e.motionBlock = motion;
            e.motion = 8;
            cEmissionTestKind& g = play(e);
            g.mHoldsBirths = true;
            g.emitStep();
            const cParticleNodeBase* n = g.getLiveHead();
            const cParticleMotionRecord& r = *g.getMotionRecord(n->mIndex);
            const u32 flipped = flips & bits;
            const f32 spin = (flipped & 1u) != 0 ? -1.0f : 1.0f;
            EXPECT_FLOAT_EQ(r.mTail.x, spin) << bits << "/" << flips;
            EXPECT_FLOAT_EQ(r.mTail.z, spin) << bits << "/" << flips;
            EXPECT_FLOAT_EQ(r.mOrbitRadiusSpeed, (flipped & 2u) != 0 ? -2.0f : 2.0f) << bits << "/" << flips;
            EXPECT_FLOAT_EQ(r.mOrbitAngleSpeed, (flipped & 4u) != 0 ? -3.0f : 3.0f) << bits << "/" << flips;
            EXPECT_FLOAT_EQ(r.mOrbitRadius, 5.0f);
            EXPECT_FLOAT_EQ(r.mFourth.x, n->mPos[0].x);  // the base position
        }
    }
}

TEST_F(ParticleEmissionTest, GuidedKindsDrawTheirCountdownAndMarkANonZeroTarget) {
    struct Case {
        u8 kind;
        f32 targetBase;
        u32 ease;  // kind 3's ease word (+64)
        u16 motionFlags;
        u16 easeSteps;
    };
    const Case cases[] = {
        {6, 0.0f, 0, 0x1, 0},
        {6, 0.5f, 0, 0x3, 0},
        {4, 1.0f, 0, 0x3, 0},
        {3, 0.0f, 0, 0x1, 0},
        {3, 0.0f, 1u << 11, 0x801, 5},   // eased forward
        {3, 0.5f, 1u << 12, 0x1003, 5},  // eased backward
    };
    for (const Case& c : cases) {
        EmissionEntry e;
        nEffectFixture::Block motion(272);
        motion.f32(16, c.targetBase).u16(68, 10).u16(70, 4).f32(112, 6.0f).f32(116, 1.0f).u8(120, 2);
        motion.u32(64, c.ease).u16(264, 5).u16(266, 3);
        e.motionBlock = motion;
        e.motion = c.kind;
        cEmissionTestKind& g = c.kind == 3 ? playOnPath(e, nullptr) : play(e);
        g.mHoldsBirths = true;
        g.emitStep();
        cParticleMotionRecord& r = *g.getMotionRecord(g.getLiveHead()->mIndex);
        EXPECT_EQ(r.mMotionFlags, c.motionFlags) << int(c.kind) << " " << c.targetBase;
        // The kind data's four factors come first; kind 4's chain set-up
        // follows on the first kind-data step, before the births (length,
        // its velocity, weight, damping, stiffness, bend and three angles of
        // the one direction); then the force scale, speed, damping,
        // distance, the ease draw, three target values and the countdown.
        const u32 chainSetupDraws = c.kind == 4 ? 9 : 0;
        const u32 counter = firstBirthCounter(e) + 4 + chainSetupDraws;
        const u32 eased = c.ease != 0 ? 1 : 0;
        EXPECT_FLOAT_EQ(r.mDistance[0], 6.0f + tableFloat(counter + 4));
        EXPECT_FLOAT_EQ(r.mDistance[1], r.mDistance[0]);
        EXPECT_EQ(r.mCountdown, 10u + tableInteger(counter + 8 + eased) % 5u) << int(c.kind);
        if (c.kind != 3) continue;
        // Without a path the length is 0: the start distance lies past it.
        const u16 steps = eased != 0 ? u16(5 + u32(3.0f * tableFloat(counter + 5))) : 0;
        EXPECT_EQ(r.getEaseSteps(), steps);
        EXPECT_EQ(r.getEaseStep(), 0u);
        EXPECT_FLOAT_EQ(r.pathParam()[1], 0.0f);
    }
}

TEST_F(ParticleEmissionTest, KindDataIsSizedByKindAndItsFactorsDrawn) {
    struct Case {
        u8 kind;
        u8 chainPoints;
        u32 typeWord0;
        u32 bytes;
        bool fadeBlock;
    };
    const Case cases[] = {
        {6, 0, 0, 32, false},
        {4, 3, 0, 32 + 144 + 3 * 48, false},
        {6, 0, 1u << 22, 48 + 32, true},
        {1, 0, 0, 0, false},
        // Three segments of two samples, rounded up to eight floats.
        {3, 0, 0, 32 + 8 * 4, false},
    };
    EmissionOwned<rEffectStrip> path = makeLineStrip();
    for (const Case& c : cases) {
        EmissionEntry e;
        nEffectFixture::Block motion(272);
        motion.f32(80, 1.0f).f32(84, 1.0f).f32(88, 2.0f).f32(96, 3.0f).f32(104, 0.5f).u8(120, c.chainPoints);
        motion.u32(124, 2);  // subdivisions of the path
        e.motionBlock = motion;
        e.motion = c.kind;
        nEffectFixture::Block type(80);
        e.typeBlock = type.u32(0, c.typeWord0);
        cEmissionTestKind& g = c.kind == 3 ? playOnPath(e, path.get()) : play(e);
        EXPECT_EQ(g.mOwnBufferSize, c.bytes) << int(c.kind);
        EXPECT_EQ(g.mpFadeBlock != nullptr, c.fadeBlock) << int(c.kind);
        if (c.bytes == 0) {
            EXPECT_EQ(g.mpKindData, nullptr);
            continue;
        }
        ASSERT_NE(g.mpKindData, nullptr);
        EXPECT_EQ(g.mpKindData, g.mpOwnBuffer + (c.fadeBlock ? 48 : 0));
        // Drawn from the primary counter as the reset left it: x, y, z, overall.
        const f32* header = reinterpret_cast<const f32*>(g.mpKindData);
        const u32 seed = u32(e.seed);
        EXPECT_FLOAT_EQ(header[4], 1.0f + tableFloat(seed + 1));
        EXPECT_FLOAT_EQ(header[7], 0.5f);
        EXPECT_FLOAT_EQ(header[0], 0.5f * header[4]);
        EXPECT_FLOAT_EQ(header[1], 1.0f);
        EXPECT_FLOAT_EQ(header[2], 1.5f);
    }
}

TEST_F(ParticleEmissionTest, TheCurveOffsetKindNeedsItsShapeCurve) {
    EmissionEntry e;
    e.motion = 5;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    e.motionBlock = motion.link32(112, nEffectFixture::curveBlock(0, {nEffectFixture::vectorKey(0, {})}));
    cEmissionTestKind& g = play(e);
    EXPECT_EQ(g.mOwnBufferSize, 32u);
    // An entry without the curve offset is refused before anything is allocated.
    g.mMotionParam = cEffectBlock();
    EXPECT_FALSE(g.prepareKindData(0));
}

TEST_F(ParticleEmissionTest, AGroupCounterTakesTheBirthDrawsOffThePrimaryCounter) {
    // Kind 0 with direction mode 3 (the effect's direction): the blend
    // factor scales the direction and marks the kept placement.
    EmissionEntry e;
    e.motion = 0;
    e.shapeWord = 3u << 8;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    e.motionBlock = motion.f32(8, 1.0f).f32(12, 1.0f);
    e.directionBlend = 0.5f;
    cEmissionTestKind& g = play(e);
    mpEffect->mDir = {0.0f, 1.0f, 0.0f, 0.0f};
    cParticleNodeBase* node = g.takeFreeNode();
    ASSERT_NE(node, nullptr);
    u16 group = 40;
    cParticleSpawnInfo spawn;
    spawn.mpGroupCounter = &group;
    spawn.mPlacement.mElement = 7;
    const u32 primary = g.mRandomCounter;
    ASSERT_TRUE(g.initParticle(node, &spawn));
    EXPECT_EQ(g.mRandomCounter, primary);
    EXPECT_EQ(group, 42u);  // force scale, blend
    cParticleMotionRecord& r = *g.getMotionRecord(node->mIndex);
    EXPECT_FLOAT_EQ(r.mForceScale, 1.0f + tableFloat(41));
    // A blend range of 0 still takes its draw.
    EXPECT_FLOAT_EQ(r.mDirection.y, 0.5f);
    EXPECT_NE(node->mFlags & 0x80u, 0u);
    EXPECT_EQ(r.getLocalPlacement().mElement, 7u);
    EXPECT_NE(r.getLocalPlacement().mWord & 1u << 24, 0u);
    EXPECT_FLOAT_EQ(spawn.mFadeValue, 1.0f);
}

TEST_F(ParticleEmissionTest, StripPlacementPicksElementsByThePickFlags) {
    EmissionOwned<rEffectStrip> strip = makeLineStrip();
    constexpr u32 kSerialOrder = 1u << 8;
    constexpr u32 kReverseOrder = 2u << 8;
    constexpr u32 kClosed = 8u << 8;
    constexpr u32 kCentred = 16u << 8;
    struct Case {
        const char* name;
        u32 stripWord;
        u16 slots;
        std::vector<f32> x;
    };
    const Case cases[] = {
        {"vertices in serial order", 0 | kSerialOrder, 0, {0, 1, 2, 3, 0}},
        {"vertices in reverse order", 0 | kReverseOrder, 0, {3, 2, 1, 0}},
        {"segment centres", 1 | kSerialOrder | kCentred, 0, {0.5f, 1.5f, 2.5f, 0.5f}},
        {"segment centres, closed", 1 | kSerialOrder | kCentred | kClosed, 0, {0.5f, 1.5f, 2.5f, 1.5f}},
        {"three slots spread", 1 | kSerialOrder, 3, {0, 1.5f, 3}},
        {"a part the strip lacks", 0 | kSerialOrder | 5u << 16, 0, {0, 0}},
        {"surface types past 4", 5 | kSerialOrder, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        EmissionEntry e;
        e.stripWord = c.stripWord;
        e.slots = c.slots;
        e.perFrame = u16(c.x.size());
        e.motion = 0;  // keeps the node flags of the position step
        loadList(e, 2);
        entryState().mpResource[rEffectList::SLOT_EMIT_STRIP] = strip.get();
        mpGenerator = EmissionOwned<cEmissionTestKind>{makeGenerator(mBuffer)};
        mpGenerator->emitStep();
        std::vector<f32> x;
        for (cParticleNodeBase* n : live(*mpGenerator)) x.push_back(n->current().x);
        EXPECT_EQ(x, c.x) << c.name;
        // The strip's normal is the direction, in strip space (not placed in the world).
        const cParticleNodeBase* first = mpGenerator->getLiveHead();
        EXPECT_NE(first->mFlags & 0x80u, 0u) << c.name;
        EXPECT_EQ(first->mFlags & 0x100u, 0u) << c.name;
        mpGenerator.reset();
        entryState().mpResource[rEffectList::SLOT_EMIT_STRIP] = nullptr;
    }
}

TEST_F(ParticleEmissionTest, StripBirthsOnTheParentModelStandOnItsWorldPoints) {
    EmissionOwned<rEffectStrip> strip = makeLineStrip();
    EmissionOwned<uEmissionTestParent> parent{kxNew<uEmissionTestParent>()};
    parent->setBeFlag(cUnit::BE_ALIVE);
    StripTestModel model;
    StripModelLoan loan(&model);
    constexpr u32 kSerialOrder = 1u << 8;
    constexpr u32 kOnModel = 64u << 8;
    struct Case {
        u32 stripWord;
        bool parentModel;
        f32 xScale, y;  // vertex i stands at (xScale * i, y, 0)
    };
    // The on-model pick needs a model parent; the joint (the identity) is not applied again.
    const Case cases[] = {{kSerialOrder | kOnModel, true, 2.0f, 10.0f},
                          {kSerialOrder | kOnModel, false, 1.0f, 0.0f},
                          {kSerialOrder, true, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        mpEffect->setParent(parent.get(), -1);
        mpEffect->setParentModel(c.parentModel);
        EmissionEntry e;
        e.stripWord = c.stripWord;
        e.perFrame = 4;
        e.motion = 0;
        loadList(e, 2);
        entryState().mpResource[rEffectList::SLOT_EMIT_STRIP] = strip.get();
        mpGenerator = EmissionOwned<cEmissionTestKind>{makeGenerator(mBuffer)};
        mJoint.mWorld.m[3][2] = 5.0f;  // a strip-space point is lifted to z = 5
        mpGenerator->emitStep();
        f32 i = 0.0f;
        for (cParticleNodeBase* n : live(*mpGenerator)) {
            EXPECT_FLOAT_EQ(n->current().x, c.xScale * i) << c.parentModel;
            EXPECT_FLOAT_EQ(n->current().y, c.y) << c.parentModel;
            EXPECT_FLOAT_EQ(n->current().z, c.parentModel && (c.stripWord & kOnModel) != 0 ? 0.0f : 5.0f);
            ++i;
        }
        EXPECT_EQ(i, 4.0f);
        mJoint.mWorld.m[3][2] = 0.0f;
        mpGenerator.reset();
        entryState().mpResource[rEffectList::SLOT_EMIT_STRIP] = nullptr;
    }
    mpEffect->setParent(nullptr, -1);
    mpEffect->setParentModel(false);
}

TEST_F(ParticleEmissionTest, BirthsReadTheJointAndOwnerOfTheirOwnFrame) {
    // Simple ballistic particles of gravity 0.5 scaled by the owner's
    // coefficient and the joint's y scale, born where the joint stands.
    EmissionEntry e;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    e.motionBlock = motion.u32(0, 1u << 24).f32(48, 0.5f);
    cEmissionTestKind& g = play(e);
    struct Frame {
        f32 jointX, scaleY, coef;
        f32 gravity;
    };
    const Frame frames[] = {{0.0f, 1.0f, 1.0f, 0.5f}, {5.0f, 2.0f, 3.0f, 3.0f}, {-2.0f, 1.0f, 0.5f, 0.25f}};
    for (const Frame& f : frames) {
        mJoint.mWorld.m[3][0] = f.jointX;
        mJoint.mWorldScale.y = f.scaleY;
        mpEffect->mGravityCoef = f.coef;
        g.emitStep();
        cParticleNodeBase* newest = g.getLiveTail();
        ASSERT_NE(newest, nullptr);
        EXPECT_FLOAT_EQ(newest->current().x, f.jointX);
        EXPECT_FLOAT_EQ(g.getMotionRecord(newest->mIndex)->mGravity, f.gravity) << f.jointX;
    }
    // The first particle keeps what its own frame gave it.
    EXPECT_FLOAT_EQ(g.getMotionRecord(g.getLiveHead()->mIndex)->mGravity, 0.5f);
    // A birth outside the emission step reads the values standing then.
    mpEffect->mGravityCoef = 4.0f;
    mJoint.mWorldScale.y = 2.0f;
    cParticleNodeBase* node = g.takeFreeNode();
    ASSERT_NE(node, nullptr);
    cParticleSpawnInfo spawn;
    ASSERT_TRUE(g.initParticle(node, &spawn));
    EXPECT_FLOAT_EQ(g.getMotionRecord(node->mIndex)->mGravity, 4.0f);
    mJoint.mWorld.m[3][0] = 0.0f;
    mJoint.mWorldScale.y = 1.0f;
    mpEffect->mGravityCoef = 1.0f;
}

TEST_F(ParticleEmissionTest, CurveFactorsAreDrawnXFirstForDirectionsAndZFirstForRotations) {
    // A curve whose value is its three factors.
    const nEffectFixture::CurveKey identity = nEffectFixture::vectorKey(0, {0, 1, 0, 1, 0, 1});
    for (u32 once : {0u, 1u << 31}) {
        EmissionEntry e;
        e.motion = 2;
        nEffectFixture::Block motion = nEffectFixture::motionBlock();
        e.motionBlock = motion.link(56, nEffectFixture::curveBlock(once, {identity}));
        nEffectFixture::Block type(80);
        e.typeBlock = type.link(70, nEffectFixture::curveBlock(once, {identity}));
        cEmissionTestKind& g = play(e);
        g.emitStep();
        const cParticleMotionRecord& r = *g.getMotionRecord(g.getLiveHead()->mIndex);
        // After the force scale draw: x, y, z.
        const u32 c = firstBirthCounter(e);
        for (u32 i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r.mCurveFactors[i], tableFloat(c + 2 + i)) << i;
        EXPECT_EQ(r.mMotionFlags & 0xF0u, once != 0 ? 0u : 0x10u);
        auto* node = static_cast<cParticleRotationNode*>(g.getNode(5));
        node->mMode = 0;
        const u32 c2 = g.mRandomCounter2;
        const f32 ranges[6] = {};
        g.initParticleRotation(node, ranges, ranges, g.mDrawParam.u16At(70));
        // The first of the three draws is the z factor.
        EXPECT_FLOAT_EQ(node->mRotation[0].x, tableFloat(c2 + 3));
        EXPECT_FLOAT_EQ(node->mRotation[0].z, tableFloat(c2 + 1));
        const bool perLife = once == 0;
        EXPECT_EQ((node->mMode & cParticleGenerator::NODE_ROTATION_CURVE) != 0, perLife);
        EXPECT_FLOAT_EQ(node->mAngularSpeed[0], perLife ? tableFloat(c2 + 3) : 0.0f);
    }
}

TEST_F(ParticleEmissionTest, RotationIsDrawnFromTheSecondCounterAndMirrored) {
    struct Case {
        u8 rotationFlags;
        bool mirrored;
    };
    const Case cases[] = {{0x00, false}, {0x80, false}, {0x80, true}, {0x00, true}, {0x88, false}};
    const f32 angleRanges[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    const f32 speedRanges[6] = {1.0f, 1.0f, 2.0f, 1.0f, 3.0f, 1.0f};
    for (const Case& c : cases) {
        EmissionEntry e;
        nEffectFixture::Block type(80);
        e.typeBlock = type.u8(27, c.rotationFlags);
        cEmissionTestKind& g = play(e);
        g.mNodeInitWord = c.mirrored ? cParticleGenerator::NODE_MIRRORED : 0;
        auto* node = static_cast<cParticleRotationNode*>(g.getNode(0));
        const u32 counter = g.mRandomCounter2;
        g.initParticleRotation(node, angleRanges, speedRanges, 0);
        const f32 mirror = c.mirrored ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(node->mRotation[0].x, 0.1f + 0.2f * tableFloat(counter + 1));
        f32 y = 0.3f + 0.4f * tableFloat(counter + 2);
        const bool spins = (c.rotationFlags & 0x80) != 0;
        if ((c.rotationFlags & 0x08) != 0 && (tableInteger(counter + 4 + (spins ? 3 : 0)) & 1u) != 0) {
            y += 3.1415927f;
        }
        EXPECT_FLOAT_EQ(node->mRotation[0].y, mirror * y);
        EXPECT_FLOAT_EQ(node->mRotation[1].z, mirror * (0.5f + 0.6f * tableFloat(counter + 3)));
        if (spins) {
            EXPECT_FLOAT_EQ(node->mAngularSpeed[0], 1.0f + tableFloat(counter + 4));
            EXPECT_FLOAT_EQ(node->mAngularSpeed[1], mirror * (2.0f + tableFloat(counter + 5)));
            EXPECT_NE(node->mMode & cParticleGenerator::NODE_SPIN, 0u);
        } else {
            EXPECT_EQ(node->mAngularSpeed[1], 0.0f);  // no spin: nothing to mirror
        }
    }
}

TEST_F(ParticleEmissionTest, GrowthHasAFloorAndMarksANonZeroRate) {
    struct Case {
        f32 base, range, rateBase, floor;
        bool rateBit;
    };
    const Case cases[] = {{0.5f, 0.0f, 0.0f, 0.0f, false}, {0.5f, 0.0f, 0.1f, 2.0f, true}};
    for (const Case& c : cases) {
        EmissionEntry e;
        nEffectFixture::Block type(80);
        e.typeBlock = type.f32(40, c.base).f32(44, c.range).f32(48, c.rateBase);
        cEmissionTestKind& g = play(e);
        cParticleNodeBase* node = g.getNode(0);
        node->mMode = 0;
        const u32 counter = g.mRandomCounter2;
        const f32 value = g.initParticleGrowth(node, c.floor);
        EXPECT_FLOAT_EQ(value, std::max(c.base, c.floor));
        EXPECT_FLOAT_EQ(node->mGrowth[1], value);
        EXPECT_FLOAT_EQ(node->mGrowthRate, c.rateBase);
        EXPECT_EQ((node->mMode & cParticleGenerator::NODE_GROWTH_RATE) != 0, c.rateBit);
        EXPECT_EQ(g.mRandomCounter2, counter + 2);
    }
}

TEST_F(ParticleEmissionTest, VectorPairsDrawValueThenRate) {
    EmissionEntry e;
    cEmissionTestKind& g = play(e);
    const f32 values[6] = {1.0f, 1.0f, 2.0f, 1.0f, 3.0f, 1.0f};
    const f32 rates[6] = {0.0f, 2.0f, 0.0f, 2.0f, 0.0f, 2.0f};
    KxVector3 value;
    KxVector3 rate;
    const u32 c = g.mRandomCounter2;
    g.initVectorPair(g.getNode(0), value, rate, values, rates, 0);
    EXPECT_FLOAT_EQ(value.z, 3.0f + tableFloat(c + 3));
    EXPECT_FLOAT_EQ(rate.x, 2.0f * tableFloat(c + 4));
    EXPECT_FLOAT_EQ(rate.z, 2.0f * tableFloat(c + 6));
    EXPECT_EQ(g.mRandomCounter2, c + 6);
}

TEST_F(ParticleEmissionTest, TheSameSeedRepeatsTheParticlesAndARestartReplaysThem) {
    EmissionEntry e;
    e.perFrame = 3;
    e.windowRange = 0;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    motion.f32(20, 1.0f).f32(28, 1.0f).f32(36, 1.0f).f32(44, 2.0f).f32(52, 1.0f).f32(68, 1.0f).f32(12, 1.0f);
    e.motionBlock = motion;
    e.interpolation = 1;
    e.shapeWord = 1u << 8;  // direction mode 1
    mJoint.mWorld.m[3][1] = 2.0f;
    cEmissionTestKind& first = play(e);
    std::vector<KxVector4> secondBuffer;
    EmissionOwned<cEmissionTestKind> second{makeGenerator(secondBuffer)};
    auto snapshot = [](cEmissionTestKind& g) {
        std::vector<u8> bytes;
        for (cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
            const auto* record = reinterpret_cast<const u8*>(g.getMotionRecord(n->mIndex));
            bytes.insert(bytes.end(), record, record + g.mMotionBytes);
            const auto* position = reinterpret_cast<const u8*>(n->mPos);
            bytes.insert(bytes.end(), position, position + sizeof(n->mPos));
            const u8* fade = g.getFadeItem(n->mIndex);
            bytes.insert(bytes.end(), fade, fade + g.mFadeItemBytes);
        }
        return bytes;
    };
    for (int i = 0; i < 5; ++i) {
        first.emitStep();
        second->emitStep();
    }
    const std::vector<u8> played = snapshot(first);
    EXPECT_EQ(first.getLiveCount(), 15u);
    EXPECT_EQ(played, snapshot(*second));
    first.restart();
    EXPECT_EQ(first.getLiveHead(), nullptr);
    for (int i = 0; i < 5; ++i) first.emitStep();
    EXPECT_EQ(snapshot(first), played);
    mJoint.mWorld = KxMatrix44::identity();
}

TEST_F(ParticleEmissionTest, StartDrawsItsScalesAndTakesTheCommonSettings) {
    EmissionEntry e;
    e.shapeWord = 2u | 3u << 8 | 1u << 16;  // shape 2, direction mode 3, serials by step
    cEmissionTestKind& g = play(e);
    const u32 seed = u32(e.seed);
    g.mRandomCounter = seed;
    g.start();
    EXPECT_FLOAT_EQ(g.mRandomScale, 1.0f);  // common +64 = 1, range 0: the draw is still taken
    EXPECT_EQ(g.mRandomCounter, seed + 4);
    EXPECT_EQ(g.mShapeType, 2u);
    EXPECT_EQ(g.mDirectionMode, 3u);
    EXPECT_NE(g.mFlags4 & cParticleGenerator::FLAGS4_SERIAL_BY_STEP, 0u);
    EXPECT_EQ(g.mColorA1, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(g.mStretchRate, 0.01f);
    EXPECT_EQ(g.mEmitState, 0u);
}

TEST_F(ParticleEmissionTest, AGeneratorWithoutParticlesIsNotVisible) {
    EmissionEntry e;
    cEmissionTestKind& g = play(e);
    cDraw draw;
    draw.setPassMask(0xFF);
    g.mUnitDrawMode = 0xFF;
    EXPECT_FALSE(g.isVisible(draw));
    g.emitStep();
    EXPECT_TRUE(g.isVisible(draw));
}

}  // namespace

TEST_F(ParticleEmissionTest, TheCombinedBirthGivesTheParticleOfTheGeneralBirth) {
    // Simple kinds born at the joint row: the emission step takes the
    // combined birth, a birth outside the step the general one; from the
    // same counter both give the same node, record and fade item.
    struct Case {
        u8 motion;
        f32 pitch;
        u32 mirrored;
    };
    const Case cases[] = {{1, 0.0f, 0}, {2, 0.0f, 0}, {1, 0.5f, 0}, {1, 0.0f, cParticleGenerator::NODE_MIRRORED}};
    for (const Case& c : cases) {
        EmissionEntry e;
        e.motion = c.motion;
        e.aux = 1u << 4;
        nEffectFixture::Block motion = nEffectFixture::motionBlock();
        e.motionBlock = motion.u32(0, 1u << 24).f32(24, c.pitch).f32(40, 2.0f).f32(44, 1.0f).f32(48, 0.5f);
        mJoint.mWorld.m[3][0] = 3.0f;
        cEmissionTestKind& g = play(e);
        g.mNodeInitWord = c.mirrored;
        g.mHoldsBirths = true;
        g.emitStep();
        const cParticleNodeBase& combined = *g.getLiveHead();
        cParticleNodeBase* general = g.takeFreeNode();
        ASSERT_NE(general, nullptr);
        general->mFlags = combined.mFlags & ~0xFFFFu;
        general->mMode = combined.mMode;
        const u32 after = g.mRandomCounter;
        g.mRandomCounter = firstBirthCounter(e);
        cParticleSpawnInfo spawn;
        ASSERT_TRUE(g.initParticle(general, &spawn));
        EXPECT_EQ(g.mRandomCounter, after) << int(c.motion) << " " << c.pitch;
        EXPECT_EQ(general->mFlags, combined.mFlags);
        EXPECT_EQ(std::memcmp(general->mPos, combined.mPos, sizeof(combined.mPos)), 0);
        EXPECT_EQ(std::memcmp(g.getMotionRecord(general->mIndex), g.getMotionRecord(combined.mIndex), g.mMotionBytes), 0);
        EXPECT_EQ(std::memcmp(g.getFadeItem(general->mIndex), g.getFadeItem(combined.mIndex), g.mFadeItemBytes), 0);
    }
    mJoint.mWorld.m[3][0] = 0.0f;
}
