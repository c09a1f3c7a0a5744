#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/support/RecordingAllocator.h"
#include "fx/gpuparticle/cGpuLineContext.h"
#include "fx/gpuparticle/cGpuParticleContext.h"
#include "fx/gpuparticle/cGpuStripContext.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/particle/cParticleManager.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "render/device/cDraw.h"

// A manager kind that holds a GPU context and nothing else.
class cContextHoldingManager : public cParticleManager {
    KX_DECLARE_CLASS(cContextHoldingManager)

public:
    void updateTransform() override {}
    void translate(const KxVector3&) override {}
    bool emitStep() override { return false; }
    void refreshParticles() override {}
    void postUpdate() override {}
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cContextHoldingManager, cParticleManager, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

TEST(sGpuParticleContextTest, ContextsAreCountedAndDestroyedOnceWhateverTheOrder) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    cGpuParticleContext* first = gpu->createContext(16);
    cGpuParticleContext* second = gpu->createContext(32);
    cGpuParticleContext* third = gpu->createContext(8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second->getCapacity(), 32u);
    EXPECT_EQ(gpu->getContextNum(), 3u);
    gpu->destroyContext(second);  // the middle of the list
    gpu->destroyContext(second);  // no longer in the list
    gpu->destroyContext(nullptr);
    EXPECT_EQ(gpu->getContextNum(), 2u);
    gpu->destroyContext(third);  // the head
    gpu->destroyContext(first);
    EXPECT_EQ(gpu->getContextNum(), 0u);
    gpu->destroyContext(first);
    EXPECT_EQ(gpu->getContextNum(), 0u);
}

TEST(sGpuParticleContextTest, AManagerReleasesItsContextAndOutlivesTheSystem) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    Owned<cContextHoldingManager> manager{kxNew<cContextHoldingManager>()};
    manager->mpGpuContext = gpu->createContext(4);
    gpu->createContext(4);
    manager.reset();
    EXPECT_EQ(gpu->getContextNum(), 1u);
    // A manager whose system went first finds no system and touches nothing.
    Owned<cContextHoldingManager> late{kxNew<cContextHoldingManager>()};
    late->mpGpuContext = gpu->createContext(4);
    gpu.reset();
    late.reset();
}

TEST(sGpuParticleContextTest, ASimulatedContextRefusesEverySeedOnceItsVertexDataFailed) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    cGpuParticleSimContext* context = gpu->createSimContext(4);
    ASSERT_NE(context, nullptr);
    cGpuParticleSimContext::Seed seed{};
    seed.mSize = 8;
    {
        cRecordingAllocator refusing;
        refusing.mRefuse = true;
        cSlotOverride slot(sGpuParticle::DTI.getAllocatorSlot(), &refusing);
        EXPECT_EQ(context->addSeed(seed, 0), cGpuParticleSimContext::SEED_REFUSED);
    }
    EXPECT_TRUE(context->mFailed);
    EXPECT_NE(context->addSeed(seed, 1), cGpuParticleSimContext::SEED_OK);
    EXPECT_EQ(context->getSeedNum(), 0u);
}

TEST(sGpuParticleContextTest, SeedFieldsOutsideTheirRangeArePackedWithoutOverflow) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    cGpuParticleSimContext* context = gpu->createSimContext(2);
    ASSERT_NE(context, nullptr);
    cGpuParticleSimContext::Seed seed{};
    seed.mSize = 8;
    seed.mX = std::numeric_limits<f32>::quiet_NaN();
    seed.mY = 5.0f;
    seed.mAngle = std::numeric_limits<f32>::infinity();
    ASSERT_EQ(context->addSeed(seed, 0), cGpuParticleSimContext::SEED_OK);
    EXPECT_EQ(context->getSeeds()[0].mPos[0], 0);
    EXPECT_EQ(context->getSeeds()[0].mPos[1], 32767);
    EXPECT_EQ(context->getSeeds()[0].mAngle, 0u);
}

}  // namespace

namespace {

constexpr u32 kGpuDrawThreads = 3;

// `work` on kGpuDrawThreads threads at once, each with a draw context of its
// own thread index.
template <class Work>
void runGpuDrawThreads(Work&& work) {
    std::vector<std::thread> threads;
    for (u32 t = 0; t < kGpuDrawThreads; ++t) {
        threads.emplace_back([&work, t] {
            cDraw draw;
            draw.mThreadIndex = t;
            work(draw, t);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

// Drawing threads push into their own slots of one stream context while
// others create and destroy contexts of the same system.
TEST(sGpuParticleContextThreadTest, DrawingThreadsKeepToTheirSlots) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    cGpuParticleContext* shared = gpu->createContext(64);
    ASSERT_NE(shared, nullptr);
    runGpuDrawThreads([&](cDraw& draw, u32 t) {
        u8 record[cGpuParticleContext::RECORD_BYTES] = {};
        record[0] = u8(t + 1);
        EXPECT_EQ(shared->begin(draw), 0u);
        for (u32 i = 0; i < 64; ++i) EXPECT_EQ(shared->push(draw, record), 0u);
        EXPECT_EQ(shared->push(draw, record), 1u);  // full
        shared->draw(draw, 17, 64, 0, 0);
        for (int i = 0; i < 20; ++i) gpu->destroyContext(gpu->createContext(8));
    });
    for (u32 t = 0; t < kGpuDrawThreads; ++t) {
        const cGpuParticleContext::Slot& slot = shared->getSlot(t);
        EXPECT_EQ(slot.mRecordNum, 64u);
        EXPECT_EQ(slot.mpRecords[63 * cGpuParticleContext::RECORD_BYTES], u8(t + 1));
        EXPECT_EQ(slot.mLastDraw.mCount, 64u);
    }
    EXPECT_EQ(gpu->getContextNum(), 1u);
}

// Drawing threads fill their own records of one strip context, each with
// the space it mapped, while others create and destroy strip contexts.
TEST(sGpuParticleContextThreadTest, RibbonFillsKeepToTheirDrawContextsRecords) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    cGpuStripContext* shared = gpu->createStripContext(40);
    ASSERT_NE(shared, nullptr);
    runGpuDrawThreads([&](cDraw& draw, u32 t) {
        cGpuRibbonPoint points[4]{};
        for (u32 i = 0; i < 4; ++i) points[i].mPosition[0] = f32(i), points[i].mColor = t + 1;
        EXPECT_EQ(shared->beginFill(draw), 0u);
        for (u32 r = 0; r < 10; ++r) EXPECT_EQ(appendGpuRibbon(*shared, draw, points, 4, 0), 0u);
        EXPECT_EQ(appendGpuRibbon(*shared, draw, points, 4, 0), 4u);  // 80 vertices used
        const u32 states[2] = {t, 0};
        EXPECT_EQ(shared->submit(draw, 2, 10, states, 32767), 0u);
        for (int i = 0; i < 20; ++i) gpu->destroyContext(gpu->createStripContext(8));
    });
    for (u32 t = 0; t < kGpuDrawThreads; ++t) {
        EXPECT_EQ(shared->getFillRecord(t).mVerticesUsed, 80u);
        EXPECT_EQ(shared->getFillRecord(t).mIndicesUsed, 90u);
        EXPECT_EQ(reinterpret_cast<const cGpuRibbonVertex*>(shared->getVertices(t))[79].mColor, t + 1);
        EXPECT_EQ(shared->getLastSubmit(t).mRibbonCount, 10u);
    }
    EXPECT_EQ(gpu->getContextNum(), 1u);
}

// Drawing threads reserve and fill their own segment areas of one line
// context while others create and destroy line contexts.
TEST(sGpuParticleContextThreadTest, SegmentRecordsKeepToTheirDrawContextsAreas) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    cGpuLineContext* shared = gpu->createLineContext(16);
    ASSERT_NE(shared, nullptr);
    runGpuDrawThreads([&](cDraw& draw, u32 t) {
        EXPECT_EQ(shared->reserve(draw), cGpuLineContext::RESERVE_OK);
        for (u32 i = 0; i < 16; ++i) {
            u8* record = shared->nextRecord(draw);
            ASSERT_NE(record, nullptr);
            record[0] = u8(t + 1), record[1] = u8(i);
        }
        EXPECT_EQ(shared->nextRecord(draw), nullptr);  // full
        const u64 state = t;
        shared->drawSegments(draw, 17, 20, &state, 0);
        for (int i = 0; i < 20; ++i) gpu->destroyContext(gpu->createLineContext(8));
    });
    for (u32 t = 0; t < kGpuDrawThreads; ++t) {
        const cGpuLineContext::SegmentArea& area = shared->getArea(t);
        EXPECT_EQ(area.mCount, 16u);
        EXPECT_EQ(area.mpRecords[15 * cGpuLineContext::SEGMENT_BYTES], u8(t + 1));
        EXPECT_EQ(area.mpRecords[15 * cGpuLineContext::SEGMENT_BYTES + 1], 15u);
        EXPECT_EQ(area.mLastDraw.mDrawn, 16u);
        EXPECT_EQ(area.mLastDraw.mStateWord, t);
    }
    EXPECT_EQ(gpu->getContextNum(), 1u);
}

}  // namespace
