#include "physics/support/HeapCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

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
// Set on the one thread whose allocations count alone (beginThisThread).
thread_local bool tCountHeap = false;
std::atomic<uint64_t> gHeapAllocations{0};

void countHeapAllocation() {
    if (tCountHeap || gCountHeap.load(std::memory_order_relaxed))
        gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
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

namespace nHeapCount {

void begin() {
    gHeapAllocations.store(0, std::memory_order_relaxed);
    gCountHeap.store(true, std::memory_order_relaxed);
}

void beginThisThread() {
    gHeapAllocations.store(0, std::memory_order_relaxed);
    tCountHeap = true;
}

uint64_t end() {
    tCountHeap = false;
    gCountHeap.store(false, std::memory_order_relaxed);
    return gHeapAllocations.load(std::memory_order_relaxed);
}

}  // namespace nHeapCount
