// Alloc/free of mixed sizes from 16 to 4,096 bytes: a scalable heap set up as
// the application's heaps are, against the C runtime's malloc, in the same
// run, on 1 and on 8 threads sharing one heap.
//
// Two patterns: "Pairs" frees each block right after allocating it; "Window"
// keeps the last 256 blocks of each thread alive and frees the oldest before
// each allocation, so free space is fragmented as in real use. Compare the
// items per second of the two allocators at the same pattern and thread count.
//
// The run starts a thread before any benchmark: the C runtime's malloc skips
// its locking while a process has only ever had one thread, and the engine
// never runs like that.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/memory/KxScalableAllocator.h"
#include "core/memory/KxScalableHeaps.h"

namespace {

constexpr u32 kSizeCount = 4096;  // a power of two
constexpr u32 kWindow = 256;

[[maybe_unused]] const bool kMultiThreaded = [] {
    std::thread([] {}).join();
    return true;
}();

struct MallocHeap {
    static void* alloc(u64 size) { return std::malloc(size); }
    static void free(void* block) { std::free(block); }
};

// A heap in use holds long-lived blocks in all its pages; one block in each
// manager keeps the pages of this run from emptying, as they would in use.
KxScalableAllocator* makeHeap(bool inUse) {
    KxScalableAllocator* heap = kxNew<KxScalableAllocator>();  // kept: threads use it until exit
    heap->initManaged("Bench", 0, 256 * 1024 * 1024, KX_SCALABLE_HEAP_ATTRIBUTES, 6, 8);
    for (u32 manager = 0; inUse && manager < heap->getManagerCount(); ++manager) {
        heap->allocInManager(16, manager, 16, 0, 0);
    }
    return heap;
}

KxScalableAllocator* const kHeapInUse = makeHeap(true);
KxScalableAllocator* const kEmptyHeap = makeHeap(false);

template <KxScalableAllocator* const& heap>
struct ScalableHeap {
    static void* alloc(u64 size) { return heap->alloc(size, 16); }
    static void free(void* block) { heap->free(block); }
};

// Sizes from 16 to 4,096 bytes, the same sequence for both allocators.
std::array<u32, kSizeCount> mixedSizes(int thread) {
    std::mt19937 random(static_cast<u32>(thread) * 2654435761u + 1);
    std::uniform_int_distribution<u32> size(16, 4096);
    std::array<u32, kSizeCount> sizes{};
    for (u32& entry : sizes) {
        entry = size(random);
    }
    return sizes;
}

template <class Heap>
void pairs(benchmark::State& state) {
    const std::array<u32, kSizeCount> sizes = mixedSizes(state.thread_index());
    u32 next = 0;
    for (auto _ : state) {
        auto* block = static_cast<char*>(Heap::alloc(sizes[next++ & (kSizeCount - 1)]));
        block[0] = 1;
        benchmark::DoNotOptimize(block);
        Heap::free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Heap>
void window(benchmark::State& state) {
    const std::array<u32, kSizeCount> sizes = mixedSizes(state.thread_index());
    std::array<char*, kWindow> live{};
    u32 next = 0;
    for (auto _ : state) {
        char*& slot = live[next % kWindow];
        Heap::free(slot);
        slot = static_cast<char*>(Heap::alloc(sizes[next++ & (kSizeCount - 1)]));
        slot[0] = 1;
        benchmark::DoNotOptimize(slot);
    }
    for (char* block : live) {
        Heap::free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Pairs_Malloc(benchmark::State& state) { pairs<MallocHeap>(state); }
void BM_Pairs_Scalable(benchmark::State& state) { pairs<ScalableHeap<kHeapInUse>>(state); }
void BM_Window_Malloc(benchmark::State& state) { window<MallocHeap>(state); }
void BM_Window_Scalable(benchmark::State& state) { window<ScalableHeap<kHeapInUse>>(state); }
// Nothing else lives in the heap: every block opens a page and its free gives the page back.
void BM_PairsOnEmptyHeap_Scalable(benchmark::State& state) { pairs<ScalableHeap<kEmptyHeap>>(state); }

}  // namespace

BENCHMARK(BM_Pairs_Malloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Pairs_Scalable)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_PairsOnEmptyHeap_Scalable)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Window_Malloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Window_Scalable)->Threads(1)->Threads(8)->UseRealTime();
