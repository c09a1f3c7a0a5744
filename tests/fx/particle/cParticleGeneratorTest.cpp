#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/device/cDraw.h"

// A generator kind with the rotation node and no drawing.
class cGeneratorTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cGeneratorTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cGeneratorTestKind, cParticleGenerator, 0);

// A unit that particles drive.
class uSynchroTestUnit : public cUnit {
    KX_DECLARE_CLASS(uSynchroTestUnit)
};
KX_DEFINE_CLASS(uSynchroTestUnit, cUnit, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

struct EntryShape {
    u16 capacity = 100;
    u16 perFrame = 2;
    u16 perFrameRange = 2;
    u32 commonFlags = 0;
    u8 type = 10;
    u8 aux = 0;     // fade mode in bits 4-7
    u8 motion = 1;  // declared motion kind
    u32 typeWord0 = 0;
    u32 typeBytes = 80;
};

class cParticleGeneratorTest : public ::testing::Test {
protected:
    // Binds a generator to the list's one entry, played at particle volume `volume`.
    cGeneratorTestKind& bind(const EntryShape& shape, u32 volume = 2) {
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = shape.type;
        entry.aux = shape.aux;
        entry.motion = shape.motion;
        nEffectFixture::Block common = nEffectFixture::commonBlock(shape.capacity, shape.perFrame);
        common.u32(8, shape.commonFlags).u16(74, shape.perFrameRange);
        entry.common = common;
        nEffectFixture::Block type(shape.typeBytes);
        entry.typeBlock = type.u32(0, shape.typeWord0);
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        mpEffect->setEffectList(nullptr);
        mpList = Owned<rEffectList>{kxNew<rEffectList>()};
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        mpEffect->setParticleVolume(volume);
        mpGenerator = Owned<cGeneratorTestKind>{kxNew<cGeneratorTestKind>()};
        EXPECT_TRUE(mpGenerator->bindListEntry(mpEffect.get(), 0, 0));
        return *mpGenerator;
    }
    // Lays out and hands over a buffer for rotation nodes.
    cGeneratorTestKind& withBuffer(const EntryShape& shape) {
        cGeneratorTestKind& g = bind(shape);
        EXPECT_TRUE(g.computeBufferLayout(sizeof(cParticleRotationNode), 0));
        mBuffer.assign(g.mBufferSize / 16 + 1, {});
        g.setParticleBuffer(mBuffer.data());
        return g;
    }
    void TearDown() override {
        mpGenerator.reset();
        mpEffect->setEffectList(nullptr);
    }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<uEffect> mpEffect{kxNew<uEffect>()};
    Owned<rEffectList> mpList;
    Owned<cGeneratorTestKind> mpGenerator;
    std::vector<uint8_t> mBytes;
    std::vector<KxVector4> mBuffer;
};

TEST_F(cParticleGeneratorTest, CapacityIsThinnedAtReducedParticleVolume) {
    struct Case {
        u16 perFrame, range;
        u32 flags, volume;
        u16 capacity;
    };
    const Case cases[] = {
        {2, 2, 0, 0, 31},  {2, 2, 0, 1, 56}, {2, 2, 0, 2, 100}, {2, 2, 1u << 2, 0, 100},
        {2, 1, 0, 0, 100}, {1, 1, 0, 1, 56}, {1, 0, 0, 1, 100},
    };
    for (const Case& c : cases) {
        EntryShape shape;
        shape.perFrame = c.perFrame;
        shape.perFrameRange = c.range;
        shape.commonFlags = c.flags;
        EXPECT_EQ(bind(shape, c.volume).getCapacity(), c.capacity) << c.perFrame << "+" << c.range << " at " << c.volume;
    }
}

TEST_F(cParticleGeneratorTest, TheKindFlagsCarryTypeFadeModeAndBothMotionKinds) {
    EntryShape shape;
    shape.type = 10;
    shape.aux = 0x53;
    shape.motion = 8;
    const cGeneratorTestKind& g = bind(shape);
    EXPECT_EQ(g.mKindFlags & 0x00FFFFFFu, 10u | 3u << 8 | 5u << 12 | 8u << 16 | 8u << 20);
}

// Every birth writes the common motion members, so a declared kind that
// has no motion record is refused instead of overrunning the buffer.
TEST_F(cParticleGeneratorTest, DeclaredMotionKindsWithoutARecordAreRefused) {
    EntryShape shape;
    for (u32 kind : {9u, 12u, 15u}) {
        shape.motion = kind;
        EXPECT_FALSE(bind(shape, 0).computeBufferLayout(208, 0)) << kind;
    }
    shape.motion = 8;
    EXPECT_TRUE(bind(shape, 0).computeBufferLayout(208, 0));
}

TEST_F(cParticleGeneratorTest, TheBufferLayoutPlacesTheParallelBlocks) {
    EntryShape shape;
    cGeneratorTestKind& g = bind(shape, 0);
    ASSERT_EQ(g.getCapacity(), 31u);
    ASSERT_TRUE(g.computeBufferLayout(208, 0));
    EXPECT_EQ(g.mNodeStride, 208u);
    EXPECT_EQ(g.mMotionOffset, 6448u);
    EXPECT_EQ(g.mFadeItemOffset, 9920u);
    EXPECT_EQ(g.mBufferSize, 10048u);
    EXPECT_EQ(g.mExtra48Offset, 0u);
    ASSERT_TRUE(g.computeBufferLayout(200, 1));
    EXPECT_EQ(g.mNodeBytes, 208u);
    EXPECT_EQ(g.mNodeStride, 224u);
    // Fade modes 1-6 give 16-byte items, 7 and 8 48 bytes; the 48-byte block needs both type bits.
    shape.aux = 0x70;
    shape.type = 9;
    shape.typeBytes = 1024;
    shape.typeWord0 = 0x840000;
    cGeneratorTestKind& wide = bind(shape, 2);
    ASSERT_TRUE(wide.computeBufferLayout(208, 0));
    EXPECT_EQ(wide.mFadeItemBytes, 48u);
    EXPECT_EQ(wide.mExtra48Offset, wide.mFadeItemOffset + 4800u);
    EXPECT_EQ(wide.mBufferSize, wide.mExtra48Offset + 4800u);
    shape.typeWord0 = 0x040000;
    ASSERT_TRUE(bind(shape, 2).computeBufferLayout(208, 0));
    EXPECT_EQ(mpGenerator->mExtra48Bytes, 0u);
    // Type 10 has no 48-byte items whatever its bits.
    shape.type = 10;
    shape.typeWord0 = 0x840000;
    ASSERT_TRUE(bind(shape, 2).computeBufferLayout(208, 0));
    EXPECT_EQ(mpGenerator->mExtra48Bytes, 0u);
}

TEST_F(cParticleGeneratorTest, LayoutsThatLeaveTheirFieldsAreRefusedAndChangeNothing) {
    EntryShape shape;
    shape.capacity = 0xFFFF;
    shape.commonFlags = 1u << 2;
    cGeneratorTestKind& g = bind(shape);
    ASSERT_TRUE(g.computeBufferLayout(16, 0));
    const u32 size = g.mBufferSize;
    EXPECT_FALSE(g.computeBufferLayout(0, 64));        // no node
    EXPECT_FALSE(g.computeBufferLayout(0xFFF8, 0));    // the node size leaves 16 bits
    EXPECT_FALSE(g.computeBufferLayout(0x8000, 0x8000));  // so does the stride
    EXPECT_FALSE(g.computeBufferLayout(0xFF00, 0));    // 65,535 nodes pass the buffer limit
    EXPECT_EQ(g.mBufferSize, size);
    EXPECT_EQ(g.mNodeStride, 16u);
}

TEST_F(cParticleGeneratorTest, FreedNodesGoToTheFreeListTailAndEmissionTakesTheHead) {
    EntryShape shape;
    shape.capacity = 3;
    cGeneratorTestKind& g = withBuffer(shape);
    ASSERT_EQ(g.getFreeHead(), g.getNode(0));
    EXPECT_EQ(g.getFreeTail(), g.getNode(2));
    EXPECT_EQ(g.getNode(2)->mIndex, 2u);
    cParticleNodeBase* only = g.takeFreeNode();
    EXPECT_EQ(g.freeParticle(only), nullptr);
    EXPECT_EQ(g.getLiveHead(), nullptr);
    EXPECT_EQ(g.getLiveTail(), nullptr);
    EXPECT_EQ(g.getFreeTail(), only);
    EXPECT_EQ(g.getFreeHead(), g.getNode(1));  // oldest freed reused first
    // Every node live: freeing one into the empty free list makes it head and tail.
    cParticleNodeBase* a = g.takeFreeNode();
    cParticleNodeBase* b = g.takeFreeNode();
    cParticleNodeBase* c = g.takeFreeNode();
    ASSERT_EQ(g.getFreeHead(), nullptr);
    EXPECT_EQ(g.freeParticle(b), c);
    EXPECT_EQ(g.getFreeHead(), b);
    EXPECT_EQ(g.getFreeTail(), b);
    EXPECT_EQ(a->mpNext, c);
    EXPECT_EQ(c->mpPrev, a);
    g.freeAllParticles();
    EXPECT_EQ(g.getLiveHead(), nullptr);
    EXPECT_EQ(g.getFreeTail(), c);
}

TEST_F(cParticleGeneratorTest, FreeingReleasesTheSynchronisedUnitsThatStillLiveAndDropsEveryReference) {
    EntryShape shape;
    shape.capacity = 2;
    cGeneratorTestKind& g = withBuffer(shape);
    Owned<uSynchroTestUnit> alive{kxNew<uSynchroTestUnit>()};
    Owned<uSynchroTestUnit> deleting{kxNew<uSynchroTestUnit>()};
    alive->setBeFlag(cUnit::BE_ALIVE);
    deleting->setBeFlag(cUnit::BE_DELETING);
    cParticleNodeBase* first = g.takeFreeNode();
    cParticleNodeBase* second = g.takeFreeNode();
    first->mpSynchroUnit = alive.get();
    second->mpSynchroUnit = deleting.get();
    g.freeAllParticles();
    EXPECT_EQ(alive->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(first->mpSynchroUnit, nullptr);
    EXPECT_EQ(second->mpSynchroUnit, nullptr);
    EXPECT_EQ(deleting->getBeFlag(), cUnit::BE_DELETING);
    EXPECT_EQ(first->mFlags & cParticleNodeBase::FLAG_IN_USE, 0u);
}

TEST_F(cParticleGeneratorTest, TranslateMovesTheFrameAndTheKindsPositions) {
    EntryShape shape;
    shape.capacity = 2;
    shape.motion = 8;
    cGeneratorTestKind& g = withBuffer(shape);
    cParticleNodeBase* node = g.takeFreeNode();
    node->mPos[0] = {1, 1, 1, 0};
    node->mPos[1] = {2, 2, 2, 0};
    g.getMotionRecord(node->mIndex)->mFourth = {5, 0, 0, 0};
    g.getMotionRecord(node->mIndex)->mVelocity = {7, 0, 0, 0};
    g.translate({10, 0, 0, 0});
    EXPECT_FLOAT_EQ(g.mMatrix.m[3][0], 10.0f);
    // Kind 8 moves the orbit's base position, not its offset or the slots.
    EXPECT_FLOAT_EQ(g.getMotionRecord(node->mIndex)->mFourth.x, 15.0f);
    EXPECT_FLOAT_EQ(g.getMotionRecord(node->mIndex)->mVelocity.x, 7.0f);
    EXPECT_FLOAT_EQ(node->mPos[0].x, 1.0f);
    g.translateParticles({0, 3, 0, 0});
    EXPECT_FLOAT_EQ(node->mPos[0].y, 4.0f);
    EXPECT_FLOAT_EQ(node->mPos[1].y, 5.0f);
}

TEST_F(cParticleGeneratorTest, StripTranslationMovesEachPathTypesHistory) {
    EntryShape shape;
    shape.capacity = 1;
    cGeneratorTestKind& g = bind(shape);
    const u32 n = 2;
    ASSERT_TRUE(g.computeBufferLayout(sizeof(cParticlePathNode), cParticleGenerator::calcExtraBufferSize(n, 3, 0)));
    mBuffer.assign(g.mBufferSize / 16 + 1, {});
    g.setParticleBuffer(mBuffer.data());
    auto* node = static_cast<cParticlePathNode*>(g.takeFreeNode());
    auto* extra = reinterpret_cast<KxVector4*>(reinterpret_cast<u8*>(node) + g.mNodeBytes);
    // Path type 3: the chain's last anchor 32 n + 128 bytes into the extra area.
    node->mPath = 3u | n << 8;
    g.translateStripParticles({1, 0, 0, 0});
    EXPECT_FLOAT_EQ(extra[(32 * n + 128) / 16].x, 1.0f);
    EXPECT_FLOAT_EQ(node->mPos[1].x, 1.0f);
    // Path types 0 and 2: the n points after 32 n bytes.
    node->mPath = 2u | n << 8;
    g.translateStripParticles({0, 2, 0, 0});
    EXPECT_FLOAT_EQ(extra[(32 * n) / 16].y, 2.0f);
    EXPECT_FLOAT_EQ(extra[(32 * n) / 16 + 1].y, 2.0f);
    EXPECT_FLOAT_EQ(extra[(32 * n) / 16 + 2].y, 0.0f);
    // Path type 5: the node's point set.
    KxVector4 points[2] = {};
    cParticlePointSet tracker;
    tracker.mCount = 2;
    tracker.mpPoints = points;
    g.mpStripTrackers = &tracker;
    node->mPath = 5u | n << 8;
    g.translateStripParticles({0, 0, 3, 0});
    EXPECT_FLOAT_EQ(points[1].z, 3.0f);
    g.mpStripTrackers = nullptr;
}

TEST_F(cParticleGeneratorTest, ExtraAreaSizesFollowThePathType) {
    struct Case {
        u32 n, type, sub, bytes;
    };
    const Case cases[] = {{0, 5, 0, 0},   {0, 1, 0, 0},   {4, 1, 0, 224}, {4, 2, 0, 240}, {4, 3, 0, 400},
                          {4, 4, 0, 192}, {4, 5, 0, 192}, {4, 5, 1, 96},  {4, 5, 2, 176}, {4, 5, 3, 16},
                          {4, 5, 4, 0},   {4, 6, 0, 336}, {4, 0, 0, 192}, {4, 9, 0, 192}};
    for (const Case& c : cases) {
        EXPECT_EQ(cParticleGenerator::calcExtraBufferSize(c.n, c.type, c.sub), c.bytes) << c.type << "/" << c.sub;
    }
    const u32 motion[] = {64, 112, 96, 144, 112, 144, 128, 64, 160, 0, 0};
    for (u32 kind = 0; kind < 11; ++kind) EXPECT_EQ(particleMotionRecordBytes(kind), motion[kind]) << kind;
}

TEST_F(cParticleGeneratorTest, DistanceThinningMeasuresTheJointAndTypeSixNeverThins) {
    EntryShape shape;
    cGeneratorTestKind& g = bind(shape);
    cEffectJoint joint;
    joint.mWorld.m[3][0] = 5000.0f;
    g.mpJoint = &joint;
    const cDraw draw;
    const f32* view = draw.getViewMatrix();
    ASSERT_FLOAT_EQ(view[12], 0.0f);
    g.mFlags2 = 0u << 8;
    EXPECT_EQ(g.getLodLevel(draw), mpSystem->getLodLevel(0, 5000.0f));
    EXPECT_NE(g.getLodLevel(draw), 0u);
    g.mFlags2 = 6u << 8;
    EXPECT_EQ(g.getLodLevel(draw), 0u);
    g.mpJoint = nullptr;
}

TEST_F(cParticleGeneratorTest, FinishingLoopsOrStopsByTheCommonFlags) {
    EntryShape shape;
    shape.commonFlags = 0x3;  // fade out at finish, loop
    cGeneratorTestKind& g = bind(shape);
    g.start();
    g.finish(false);
    EXPECT_EQ(g.mEmitState, 6u);
    EXPECT_NE(g.mState & cParticleManager::STATE_FADE_OUT_NOW, 0u);
    EXPECT_EQ(g.mState & cParticleManager::STATE_FINISHING, 0u);
    g.finish(true);
    EXPECT_EQ(g.mEmitState, 5u);
    EXPECT_NE(g.mState & cParticleManager::STATE_FINISHING, 0u);
}

TEST_F(cParticleGeneratorTest, TheDestructorFreesLiveParticlesWhenAskedSoTheirUnitsGo) {
    EntryShape shape;
    shape.capacity = 1;
    cGeneratorTestKind& g = withBuffer(shape);
    Owned<uSynchroTestUnit> unit{kxNew<uSynchroTestUnit>()};
    unit->setBeFlag(cUnit::BE_ALIVE);
    g.takeFreeNode()->mpSynchroUnit = unit.get();
    g.mFlags3 |= cParticleGenerator::FLAGS3_FREE_ON_DESTROY;
    mpGenerator.reset();
    EXPECT_EQ(unit->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
}

}  // namespace
