#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleInfinite.h"
#include "fx/support/GpuParticleDevice.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleNode.h"
#include "fx/particle/effectRandomTables.h"
#include "render/device/cDraw.h"

namespace {

struct NodeTestDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using NodeOwned = std::unique_ptr<T, NodeTestDeleter>;

constexpr u32 kCurves = 352;
using Key = std::array<f32, 4>;
using Keys = std::array<Key, 4>;

f32 tableR(u32 i) { return effectRandomTables.mFloat[i & cEffectRandomTables::MASK]; }

// The Bernstein form, independent of the node's power-basis evaluation.
f32 bezier(const Keys& k, int c, f32 t) {
    const f32 s = 1.0f - t;
    return s * s * s * k[0][c] + 3 * s * s * t * k[1][c] + 3 * s * t * t * k[2][c] + t * t * t * k[3][c];
}

struct NodeSpec {
    u16 capacity = 4;
    u32 commonFlags = 1u << 2;  // full capacity
    u16 period = 40;
    u16 cycles = 1;
    u8 volume = 0;
    f32 size = 0.0f;
    Keys centre{}, extent{}, colour{}, shape{};
};

Keys constantKeys(Key k) { return {k, k, k, k}; }

class cParticleNodeTest : public ::testing::Test {
protected:
    template <class Node = cParticleNode>
    Node& bind(const NodeSpec& spec, u32 particleVolume = 2, u8 fade = 0) {
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 25;
        entry.aux = u8(fade << 4);
        entry.common = nEffectFixture::commonBlock(spec.capacity, 1);
        entry.common->u32(8, spec.commonFlags).u32(16, 7);  // seed 7
        nEffectFixture::Block type(632);
        type.f32(40, spec.size).u16(612, spec.period).u16(610, spec.cycles).u8(617, spec.volume).f32(92, 3.0f);
        const Keys* curves[4] = {&spec.centre, &spec.extent, &spec.colour, &spec.shape};
        for (u32 c = 0; c < 4; ++c)
            for (u32 k = 0; k < 4; ++k)
                for (u32 i = 0; i < 4; ++i) type.f32(kCurves + (c * 4 + k) * 16 + i * 4, (*curves[c])[k][i]);
        entry.typeBlock = type;
        entry.auxBlock = nEffectFixture::Block(48);
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        mpList.reset(kxNew<rEffectList>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpList->load(stream));
        mpEffect->setParticleVolume(particleVolume);
        mpEffect->setEffectList(mpList.get());
        auto& state = const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0));
        state.mBindFlags &= ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
        auto* node = kxNew<Node>();
        mpNode.reset(node);
        EXPECT_TRUE(node->bindListEntry(mpEffect.get(), 0, 0));
        mBuffer.assign(node->mBufferSize / 16 + 1, {});
        node->setParticleBuffer(mBuffer.data());
        mJoint.mWorld = KxMatrix44::identity();
        mJoint.mWorld.m[3][0] = 10.0f;
        node->mpJoint = &mJoint;
        node->initRandomSeed();
        node->start();
        node->resetRandom();
        EXPECT_TRUE(node->setupKindData());
        return *node;
    }
    const sGpuParticle::cThreadSlot& slot() const { return mpNode->mpGpuContext->getSlot(mDraw.mThreadIndex); }

    std::unique_ptr<GpuParticleDevice> mpDevice = std::make_unique<GpuParticleDevice>();
    NodeOwned<sEffect> mpSystem{kxNew<sEffect>()};
    NodeOwned<uEffect> mpEffect{kxNew<uEffect>()};
    NodeOwned<rEffectList> mpList;
    NodeOwned<cParticleNode> mpNode;
    std::vector<KxVector4> mBuffer;
    std::vector<uint8_t> mBytes;
    cEffectJoint mJoint;
    cDraw mDraw;

    void TearDown() override {
        mpNode.reset();
        mpEffect->setEffectList(nullptr);
    }
};

TEST_F(cParticleNodeTest, CapacityFollowsTheDetailLevelAndNeverFallsToZero) {
    struct Case {
        u16 capacity;
        u32 flags;
        u32 level;
        u16 expected;
    };
    const Case cases[] = {{0, 1u << 2, 2, 1}, {3, 0, 0, 1},  {16, 0, 0, 5},
                          {16, 0, 1, 9},      {16, 0, 2, 16}, {16, 1u << 2, 0, 16}};
    for (const Case& c : cases) {
        NodeSpec spec;
        spec.capacity = c.capacity;
        spec.commonFlags = c.flags;
        cParticleNode& node = bind(spec, c.level);
        EXPECT_EQ(node.getCapacity(), c.expected) << c.capacity << " at " << c.level;
        EXPECT_EQ(node.getLiveCount(), c.expected);
    }
    // One pseudo-particle of 128 bytes and its fade item, rounded to 16.
    EXPECT_EQ(bind(NodeSpec{}, 2, 0).mBufferSize, 144u);
    EXPECT_EQ(bind(NodeSpec{}, 2, 7).mBufferSize, 176u);
}

TEST_F(cParticleNodeTest, StartTakesRateCyclesAndPhaseFromTheTypeBlock) {
    NodeSpec spec;
    spec.period = 0;
    spec.cycles = 3;
    cParticleNode& node = bind(spec);
    EXPECT_EQ(node.mRate, 1.0f);  // no division by a zero period
    EXPECT_EQ(node.mCycleLeft, 2u);
    EXPECT_EQ(node.mNodeMode & cParticleNode::NODE_ENDLESS, 0u);
    EXPECT_EQ(node.mPhase, -1.0f);
    spec.period = 40;
    spec.cycles = 0;
    cParticleNode& endless = bind(spec);
    EXPECT_FLOAT_EQ(endless.mRate, 0.05f);
    EXPECT_NE(endless.mNodeMode & cParticleNode::NODE_ENDLESS, 0u);
    // A finished endless node plays out one more cycle.
    endless.finish(false);
    EXPECT_EQ(endless.mNodeMode & cParticleNode::NODE_ENDLESS, 0u);
    EXPECT_EQ(endless.mCycleNum, 2u);
    EXPECT_EQ(endless.mCycleLeft, 1u);
    EXPECT_EQ(endless.mEmitState, 5u);
}

TEST_F(cParticleNodeTest, PushedRecordsMatchTheCurvesAtTheParticlesPhases) {
    NodeSpec spec;
    spec.cycles = 0;  // endless: every particle is drawn
    spec.centre = {Key{0, 0, 0, 0}, Key{3, 0, 0, 0}, Key{6, 3, 0, 0}, Key{9, 6, 3, 0}};
    spec.extent = constantKeys({1, 2, 0.5f, 0});
    spec.colour = {Key{255, 0, 0, 255}, Key{200, 40, 0, 255}, Key{100, 80, 20, 255}, Key{0, 120, 40, 255}};
    spec.shape = {Key{1, 0, 0, 0}, Key{2, 1, 0, 0}, Key{3, 2, 0, 0}, Key{4, 3, 0, 0}};
    cParticleNode& node = bind(spec);
    ASSERT_TRUE(node.emitStep());
    mpEffect->mDeltaTimeRate = 25.0f;  // from -1 to 0.25 into the cycle
    node.postUpdate();
    EXPECT_FLOAT_EQ(node.mPhase, 0.25f);
    ASSERT_EQ(node.mEmitState, 3u);
    node.draw(mDraw);
    ASSERT_EQ(slot().mDrawn, 4u);
    EXPECT_EQ(slot().mState, 0u) << "drawn";
    const u32 s = node.mRandomSeed;
    for (u32 r = 0; r < 4; ++r) {
        const u32 n = 4 - r;  // written from the last particle down
        f32 d = tableR(s + n) + node.mPhase;
        const f32 t = d - std::trunc(d);
        const u8* record = slot().mpStagingVertices + r * 32;
        f32 position[3];
        u32 words[4];
        std::memcpy(position, record, 12);
        std::memcpy(words, record + 12, 16);
        const f32 expected[3] = {bezier(spec.centre, 0, t) + (2 * tableR(s + 2 * n) - 1) * 1.0f + 10.0f,
                                 bezier(spec.centre, 1, t) + (2 * tableR(s + 2 * n + 2) - 1) * 2.0f,
                                 bezier(spec.centre, 2, t) + (2 * tableR(s + 2 * n + 4) - 1) * 0.5f};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(position[c], expected[c], 1e-4f) << "particle " << n;
        const u32 red = u32(bezier(spec.colour, 0, t)), green = u32(bezier(spec.colour, 1, t));
        EXPECT_NEAR(f32(words[0] & 0xFF), f32(red), 1.0f);
        EXPECT_NEAR(f32(words[0] >> 8 & 0xFF), f32(green), 1.0f);
        EXPECT_EQ(words[0] >> 24, 255u);
        EXPECT_NEAR(f32(words[1] & 0xFFFF), std::trunc(256.0f * bezier(spec.shape, 0, t)), 1.0f);
        EXPECT_EQ(words[1] >> 16, 0u);  // no pattern animation
        EXPECT_NEAR(f32(words[2] >> 16), std::trunc(bezier(spec.shape, 1, t) * 651.8986f), 1.0f);
        EXPECT_EQ(words[3], sGpuParticle::cContext::RECORD_STAMP);
    }
    // A second draw in the same frame (another view) draws them again.
    node.draw(mDraw);
    EXPECT_EQ(slot().mDrawn, 8u);
}

TEST_F(cParticleNodeTest, ViewFactorsAlphaAndPatternBoundsLimitWhatIsWritten) {
    NodeSpec spec;
    spec.capacity = 8;
    spec.cycles = 0;
    spec.colour = constantKeys({255, 255, 255, 255});
    spec.shape = constantKeys({1, 0, -1.5f, 0});
    cParticleNode& node = bind(spec);
    ASSERT_TRUE(node.emitStep());
    mpEffect->mDeltaTimeRate = 30.0f;  // phase 0.5: every particle's d lies in [0.5, 1.5)
    node.postUpdate();
    node.mWriterKind = 2;  // pattern writers
    node.mViewFactor[3] = 0.5f;
    mDraw.setViewportNumber(3);
    node.draw(mDraw);
    ASSERT_EQ(slot().mDrawn, 4u);  // particles 1 .. trunc(8 x 0.5)
    u32 word;
    std::memcpy(&word, slot().mpStagingVertices + 16, 4);
    EXPECT_EQ(word >> 16, 0u);  // -1.5 gives pattern 0
    mpDevice->nextFrame();
    node.mShapeCurve = {{{1, 0, 9, 0}, {1, 0, 9, 0}, {1, 0, 9, 0}, {1, 0, 9, 0}}};
    node.draw(mDraw);
    std::memcpy(&word, slot().mpStagingVertices + 16, 4);
    EXPECT_EQ(word >> 16, 3u);  // clamped to the highest pattern
    // Views past the table draw nothing.
    mpDevice->nextFrame();
    mDraw.setViewportNumber(9);
    node.draw(mDraw);
    EXPECT_EQ(slot().mpStagingVertices, nullptr) << "never begun";
    // With every alpha 0 the context is never begun.
    mDraw.setViewportNumber(0);
    node.mColorCurve = {};
    node.draw(mDraw);
    EXPECT_EQ(slot().mpStagingVertices, nullptr);
    EXPECT_EQ(slot().mDrawn, 0u);
}

TEST_F(cParticleNodeTest, AOneCycleNodeShowsEachParticleWithinItsLifeAndThenFinishes) {
    NodeSpec spec;
    spec.capacity = 6;
    spec.period = 20;  // rate 0.1 per frame
    spec.colour = constantKeys({255, 255, 255, 255});
    cParticleNode& node = bind(spec);
    const u32 s = node.mRandomSeed;
    u32 frames = 0, shown = 0;
    bool running = true;
    while (running && frames < 100) {
        running = node.emitStep();
        node.postUpdate();
        mpDevice->nextFrame();
        node.draw(mDraw);
        u32 visible = 0;
        for (u32 n = 1; n <= 6; ++n) {
            const f32 d = tableR(s + n) + node.mPhase;
            visible += d >= 0.0f && d < 1.0f ? 1 : 0;
        }
        if (node.getLiveCount() != 0) {
            EXPECT_EQ(slot().mDrawn, visible) << "frame " << frames;
        }
        shown += slot().mDrawn;
        ++frames;
    }
    EXPECT_FALSE(running);
    EXPECT_GT(shown, 6u);
    EXPECT_GT(frames, 10u);
    EXPECT_LT(frames, 40u);
    EXPECT_EQ(node.getLiveCount(), 0u);
}

TEST_F(cParticleNodeTest, WithoutAGpuSystemTheSetUpFailsTheOwner) {
    NodeSpec spec;
    cParticleNode& node = bind(spec);
    sGpuParticle::getInstance()->releaseContext(node.mpGpuContext);
    node.mpGpuContext = nullptr;
    mpDevice->release();
    EXPECT_FALSE(node.setupKindData());
    EXPECT_NE(mpEffect->mMode & cParticleNode::OWNER_MODE_NO_CONTEXT, 0u);
}

TEST_F(cParticleNodeTest, AnInfiniteNodeSeedsOnceIgnoresItsCyclesAndWrapsTheDeviceTime) {
    NodeSpec spec;
    spec.capacity = 5;
    spec.cycles = 1;
    spec.extent = constantKeys({2, 4, 6, 0});
    spec.size = 1.0f;
    auto& node = bind<cParticleNodeInfinite>(spec);
    sGpuParticle::cInfiniteContext* context = node.getSimContext();
    ASSERT_NE(context, nullptr);
    EXPECT_NE(node.mNodeMode & cParticleNode::NODE_ENDLESS, 0u);
    node.mCellSize = 8;  // no texture: the test gives the cell
    mpEffect->mDeltaTimeRate = 10000.0f;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(node.emitStep()) << i;
        node.postUpdate();
        EXPECT_GE(context->mScalars[1], 0.0f);
        EXPECT_LE(context->mScalars[1], context->mScalars[0]);
    }
    EXPECT_EQ(context->mScalars[0], cParticleNodeInfinite::SEED_WRAP_TIME);
    EXPECT_EQ(context->mExtents[2][1], 2.0f);  // halved
    EXPECT_EQ(context->mWorld[12], 10.0f);
    ASSERT_EQ(context->getParticleNum(), 5u);
    const u8* copy = context->getBuffers().mpCpuCopy;
    ASSERT_NE(copy, nullptr) << "uploaded at the first draw";
    const u32 s = node.mRandomSeed;
    for (u32 i = 0; i < 5; ++i) {
        const u8* packed = copy + i * 32;
        s16 x, half[2];
        u32 colour;
        u16 start;
        std::memcpy(&x, packed, 2);
        std::memcpy(half, packed + 12, 4);
        std::memcpy(&colour, packed + 8, 4);
        std::memcpy(&start, packed + 18, 2);
        EXPECT_EQ(x, s16(std::trunc((2 * tableR(s + 2 * i) - 1) * 32767.5f)));
        EXPECT_EQ(half[0], 4);
        EXPECT_EQ(half[1], 4);
        EXPECT_EQ(colour, 0xFFFFFFFFu);
        EXPECT_EQ(start, u16(std::trunc(tableR(s + i) * 40.0f)));
    }
    // Finishing from outside is the only end.
    node.finish(false);
    bool running = true;
    for (int i = 0; i < 200 && running; ++i) {
        running = node.emitStep();
        node.postUpdate();
    }
    EXPECT_FALSE(running);
}

}  // namespace
