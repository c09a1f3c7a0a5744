// A physics step takes every temporary from its arena: counted heap
// allocations stay at zero through 600 steps of a box stack, and a step
// whose pairs overflow the pair capacity still lists every body that
// touched the static world.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsSceneRunner.h"
#include "physics/rigid/nPhysicsSystem.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KX_HEAP_COUNT_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_HEAP_COUNT_HOOKS 1
#endif

namespace {

std::atomic<bool> gCountHeap{false};
std::atomic<u64> gHeapAllocations{0};

void countHeapAllocation() {
    if (gCountHeap.load(std::memory_order_relaxed)) gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#ifdef KX_HEAP_COUNT_HOOKS
// The sanitizers own the allocator; they tell every allocation to a hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
const int gHeapHooks = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t) { countHeapAllocation(); }, [](const volatile void*) {});
}  // namespace
#else
namespace {
void* countedAllocation(std::size_t size, std::size_t alignment) {
    countHeapAllocation();
    if (size == 0) size = 1;
    void* block = alignment > alignof(std::max_align_t)
                      ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                      : std::malloc(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* countedNothrow(std::size_t size, std::size_t alignment) noexcept {
    try {
        return countedAllocation(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size, 0); }
void* operator new[](std::size_t size) { return countedAllocation(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) { return countedAllocation(size, std::size_t(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return countedAllocation(size, std::size_t(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedNothrow(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedNothrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedNothrow(size, std::size_t(alignment));
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
#endif

TEST(nPhysicsStepAllocation, SixHundredStepsOfABoxStackAllocateNothing) {
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsSceneRunner scene(machine.mProcessors, {}, &floor);
        for (u32 i = 0; i < 10; ++i) scene.addBox({0.0f, 49.9f + f32(i) * 99.9f, 0.0f, 0.0f}, 50.0f, 10.0f);
        scene.frame();
        // The collision manager's walk stacks grow to their depth on a
        // thread's first queries; steps run on this thread from here.
        for (u32 step = 0; step < 60; ++step) scene.system().advance(1.0f / 60.0f);
        gHeapAllocations = 0;
        gCountHeap = true;
        for (u32 step = 0; step < 600; ++step) scene.system().advance(1.0f / 60.0f);
        gCountHeap = false;
        EXPECT_EQ(gHeapAllocations.load(), 0u) << machine.mThreads;
        EXPECT_EQ(scene.system().stepsRun(), 661u);
    }
}

TEST(nPhysicsStepAllocation, PairsPastTheCapacityAreCutAndTheStaticListStaysWhole) {
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    nPhysics::System::InitParam param;
    param.mPairMax = 16;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsSceneRunner scene(machine.mProcessors, param, &floor);
        // A heap of overlapping spheres on the floor: far more pairs than 16.
        for (u32 i = 0; i < 24; ++i) scene.addSphere({f32(i % 6) * 15.0f, 19.0f, f32(i / 6) * 15.0f, 0.0f}, 20.0f, 5.0f);
        scene.frames(2);
        nPhysics::System& system = scene.system();
        EXPECT_EQ(system.persistentPairNum(), 16u) << machine.mThreads;
        EXPECT_GT(system.lostPairNum(), 0u);
        EXPECT_EQ(system.staticPairNum(), 24u) << machine.mThreads;
        std::vector<u32> listed(system.staticPairs(), system.staticPairs() + system.staticPairNum());
        std::sort(listed.begin(), listed.end());
        for (u32 i = 0; i < scene.bodies().size(); ++i) EXPECT_EQ(listed[i], scene.bodies()[i]->mHandle);
    }
}
