#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/support/RecordingAllocator.h"
#include "fx/gpuparticle/sGpuParticleInfinite.h"
#include "fx/support/GpuParticleDevice.h"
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
    sGpuParticle::cContext* first = gpu->createContext(16);
    sGpuParticle::cContext* second = gpu->createContext(32);
    sGpuParticle::cContext* third = gpu->createContext(8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second->getCapacity(), 32u);
    EXPECT_EQ(gpu->mContextCount, 3u);
    gpu->releaseContext(second);  // the middle of the list
    gpu->releaseContext(second);  // no longer in the list
    gpu->releaseContext(nullptr);
    EXPECT_EQ(gpu->mContextCount, 2u);
    gpu->releaseContext(third);  // the tail
    gpu->releaseContext(first);
    EXPECT_EQ(gpu->mContextCount, 0u);
    gpu->releaseContext(first);
    EXPECT_EQ(gpu->mContextCount, 0u);
}

TEST(sGpuParticleContextTest, AManagerReleasesItsContextAndOutlivesTheSystem) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    Owned<cContextHoldingManager> manager{kxNew<cContextHoldingManager>()};
    manager->mpGpuContext = gpu->createContext(4);
    gpu->createContext(4);
    manager.reset();
    EXPECT_EQ(gpu->mContextCount, 1u);
    // A manager whose system went first finds no system and touches nothing.
    Owned<cContextHoldingManager> late{kxNew<cContextHoldingManager>()};
    late->mpGpuContext = gpu->createContext(4);
    gpu.reset();
    late.reset();
}

TEST(sGpuParticleContextTest, AnInfiniteContextRefusesItsParticlesWhileNoCopyCanBeHad) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    sGpuParticle::cInfiniteContext* context = gpu->createInfiniteContext(4);
    ASSERT_NE(context, nullptr);
    sGpuParticle::cInfiniteContext::cSource source{};
    source.mSize = 8;
    {
        cRecordingAllocator refusing;
        refusing.mRefuse = true;
        cSlotOverride slot(KX_SLOT_TEMPORARY, &refusing);
        EXPECT_EQ(context->addParticle(source), 1u);
        EXPECT_EQ(context->getSlot(0).mState, 2u);
        EXPECT_EQ(context->addParticle(source), 1u) << "tried again, refused again";
    }
    EXPECT_EQ(context->getParticleNum(), 0u);
    EXPECT_EQ(context->addParticle(source), 0u) << "memory again";
    EXPECT_EQ(context->getParticleNum(), 1u);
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

// Drawing threads fill their own records of one polyline context, each with
// the space it reserved, while others create and release polyline contexts.
TEST(sGpuParticleContextThreadTest, RibbonFillsKeepToTheirDrawContextsRecords) {
    GpuParticleDevice device;
    sGpuParticle& gpu = device.gpu();
    sGpuParticle::cPolylineContext* shared = gpu.createPolylineContext(40);
    ASSERT_NE(shared, nullptr);
    runGpuDrawThreads([&](cDraw& draw, u32 t) {
        cGpuRibbonPoint points[4]{};
        for (u32 i = 0; i < 4; ++i) points[i].mPosition[0] = f32(i), points[i].mColor = t + 1;
        EXPECT_EQ(shared->begin(draw), 0u);
        for (u32 r = 0; r < 10; ++r) EXPECT_EQ(appendGpuRibbon(*shared, draw, points, 4, 0), 0u);
        EXPECT_EQ(appendGpuRibbon(*shared, draw, points, 4, 0), 4u);  // 80 vertices used
        EXPECT_EQ(shared->getCounters(t).mVertexCount, 80u);
        EXPECT_EQ(shared->getCounters(t).mIndexCount, 90u);
        const u32 states[2] = {t, 0};
        EXPECT_EQ(shared->draw(draw, 2, 10, states, 32767), 0u);
        for (int i = 0; i < 20; ++i) gpu.releaseContext(gpu.createPolylineContext(8));
    });
    for (u32 t = 0; t < kGpuDrawThreads; ++t) {
        EXPECT_EQ(reinterpret_cast<const cGpuRibbonVertex*>(shared->getSlot(t).mpStagingVertices)[79].mColor, t + 1);
        EXPECT_EQ(shared->getSlot(t).mDrawn, 10u);
    }
    EXPECT_EQ(gpu.mContextCount, 1u);
}

// Drawing threads reserve and fill their own particles of one line context
// while others create and release line contexts.
TEST(sGpuParticleContextThreadTest, SegmentRecordsKeepToTheirDrawContextsAreas) {
    GpuParticleDevice device;
    sGpuParticle& gpu = device.gpu();
    sGpuParticle::cLineContext* shared = gpu.createLineContext(16);
    ASSERT_NE(shared, nullptr);
    runGpuDrawThreads([&](cDraw& draw, u32 t) {
        EXPECT_EQ(shared->begin(draw), 0u);
        for (u32 i = 0; i < 16; ++i) {
            u8* record = shared->nextParticle(draw);
            ASSERT_NE(record, nullptr);
            record[0] = u8(t + 1), record[1] = u8(i);
        }
        EXPECT_EQ(shared->nextParticle(draw), nullptr);  // full
        const u32 flags[2] = {t << 5, 0};
        EXPECT_EQ(shared->draw(draw, 17, 20, flags, 0), 0u);
        for (int i = 0; i < 20; ++i) gpu.releaseContext(gpu.createLineContext(8));
    });
    for (u32 t = 0; t < kGpuDrawThreads; ++t) {
        const sGpuParticle::cThreadSlot& slot = shared->getSlot(t);
        EXPECT_EQ(slot.mDrawn, 16u);
        EXPECT_EQ(slot.mpStagingVertices[15 * sGpuParticle::cLineContext::PARTICLE_BYTES], u8(t + 1));
        EXPECT_EQ(slot.mpStagingVertices[15 * sGpuParticle::cLineContext::PARTICLE_BYTES + 1], 15u);
    }
}

}  // namespace
