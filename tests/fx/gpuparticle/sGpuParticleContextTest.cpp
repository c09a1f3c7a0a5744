#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/object/KxDefineClass.h"
#include "fx/gpuparticle/cGpuParticleContext.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/particle/cParticleManager.h"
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

}  // namespace

TEST(sGpuParticleContextTest, ListsAreBegunFilledAndSubmittedOncePerDrawContextAndFrame) {
    Owned<sGpuParticle> gpu{kxNew<sGpuParticle>()};
    cGpuParticleContext* context = gpu->createContext(2);
    ASSERT_NE(context, nullptr);
    cDraw draw, other;
    u8 record[32];
    for (u32 i = 0; i < 32; ++i) record[i] = u8(i);
    const u32 words[2] = {0x1A0, 0x800};

    EXPECT_NE(context->addParticle(draw, record), 0u);  // not begun
    EXPECT_NE(context->submit(draw, 3, 1, words, 10), 0u);
    ASSERT_EQ(context->beginFill(draw), 0u);
    EXPECT_NE(context->beginFill(draw), 0u);  // once per frame
    EXPECT_EQ(context->addParticle(draw, record), 0u);
    EXPECT_EQ(context->addParticle(draw, record), 0u);
    EXPECT_EQ(context->addParticle(draw, record), 1u);  // full: dropped
    EXPECT_EQ(context->setupDraw(draw, record, words, 1, 2, 3), 0u);
    EXPECT_NE(context->submit(draw, 3, 0, words, 10), 0u);
    EXPECT_NE(context->submit(draw, 3, 5, words, -1), 0u);
    EXPECT_EQ(context->submit(draw, 3, 5, words, 10), 0u);

    const cGpuParticleContext::List* list = context->findList(draw);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mHeld, 2u);
    u32 marker;
    std::memcpy(&marker, list->mpRecords + 32 + 24, 4);
    EXPECT_EQ(marker, cGpuParticleContext::RECORD_MARKER);
    EXPECT_EQ(list->mpRecords[32 + 23], 23);
    EXPECT_EQ(list->mpRecords[32 + 28], 28);
    EXPECT_EQ(list->mSubmit.mCount, 2u);  // no more than the list holds
    EXPECT_EQ(list->mSubmit.mKind, 3u);
    EXPECT_EQ(list->mSubmit.mStateWords[1], 0x800u);
    EXPECT_EQ(list->mParams.mPattern[2], 3);

    // Another draw context has a list of its own.
    EXPECT_EQ(context->findList(other), nullptr);
    EXPECT_EQ(context->beginFill(other), 0u);
    EXPECT_EQ(context->findList(other)->mHeld, 0u);

    // The frame start resets every list.
    gpu->beginFrame();
    EXPECT_EQ(context->findList(draw), nullptr);
    EXPECT_EQ(context->beginFill(draw), 0u);
    EXPECT_EQ(context->findList(draw)->mHeld, 0u);
}
