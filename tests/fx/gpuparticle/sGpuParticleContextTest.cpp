#include <gtest/gtest.h>

#include <memory>

#include "core/object/KxDefineClass.h"
#include "fx/gpuparticle/cGpuParticleContext.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/particle/cParticleManager.h"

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
