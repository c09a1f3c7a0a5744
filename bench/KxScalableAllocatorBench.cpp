// Alloc/free of mixed sizes from 16 to 4,096 bytes (a quarter of them below
// 64 bytes): the "Unit" heap as start-up creates it, against the C runtime's
// malloc, in the same run, on 1, 2, 4 and 8 threads sharing the one heap.
//
// Two patterns: "Pairs" frees each block right after allocating it; "Window"
// keeps the last 256 blocks of each thread alive and frees the oldest before
// each allocation, so free space is fragmented as in real use. Compare the
// items per second of the two allocators at the same pattern and thread count
// (bench/summarise.py prints the ratios from a --benchmark_format=json run).
//
// The run starts a thread before any benchmark: the C runtime's malloc skips
// its locking while a process has only ever had one thread, and the engine
// never runs like that.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/memory/KxAllocatorSlots.h"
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

// The ten heaps as start-up makes them (kept: threads use them until exit).
// A heap in use holds long-lived blocks in all its pages; one block in each
// manager keeps the pages of this run from emptying, as they would in use.
KxScalableAllocator* unitHeap() {
    static KxScalableAllocator* const heap = [] {
        if (!createScalableHeaps()) {
            std::abort();
        }
        auto* unit = static_cast<KxScalableAllocator*>(kxAllocatorSlots[KX_SLOT_UNIT]);
        for (u32 manager = 0; manager < unit->getManagerCount(); ++manager) {
            unit->allocInManager(16, manager, 16, 0, 0);
        }
        return unit;
    }();
    return heap;
}

// A heap made like "Unit" with nothing else in it: every block of the Pairs
// pattern opens a page and its free empties the page, which its manager keeps
// for the next block.
KxScalableAllocator* emptyHeap() {
    static KxScalableAllocator* const heap = [] {
        KxScalableAllocator* made = kxNew<KxScalableAllocator>();
        for (const KxScalableHeapSetting& setting : kxScalableHeapSettings) {
            if (setting.mSlot == KX_SLOT_UNIT) {
                made->initManaged("Empty", setting.mMemoryKind, setting.mSize, KX_SCALABLE_HEAP_ATTRIBUTES,
                                  setting.mSizeClass, setting.mManagerCount);
            }
        }
        return made;
    }();
    return heap;
}

// A heap made like "Unit" for each run of a benchmark and dropped after it:
// the Pairs pattern on it measures the heap as a program's first use finds
// it, with no earlier run leaving anything behind.
KxScalableAllocator* gFreshHeap = nullptr;

KxScalableAllocator* freshHeap() { return gFreshHeap; }

void makeFreshHeap(const benchmark::State&) {
    gFreshHeap = kxNew<KxScalableAllocator>();
    for (const KxScalableHeapSetting& setting : kxScalableHeapSettings) {
        if (setting.mSlot == KX_SLOT_UNIT) {
            gFreshHeap->initManaged("Fresh", setting.mMemoryKind, setting.mSize, KX_SCALABLE_HEAP_ATTRIBUTES,
                                    setting.mSizeClass, setting.mManagerCount);
        }
    }
}

void dropFreshHeap(const benchmark::State&) {
    kxDelete(gFreshHeap);
    gFreshHeap = nullptr;
}

// Each thread makes sure of the heap before it measures, then reaches it
// through a plain pointer.
template <KxScalableAllocator* (*make)()>
struct ScalableHeap {
    static inline std::atomic<KxScalableAllocator*> heap{nullptr};
    static void prepare() { heap.store(make(), std::memory_order_relaxed); }
    static KxScalableAllocator* get() { return heap.load(std::memory_order_relaxed); }
    static void* alloc(u64 size) { return get()->alloc(size, 16); }
    static void free(void* block) { get()->free(block); }
};

// Sizes from 16 to 4,096 bytes, a quarter below 64; the same sequence for both
// allocators.
std::array<u32, kSizeCount> mixedSizes(int thread) {
    std::mt19937 random(static_cast<u32>(thread) * 2654435761u + 1);
    std::uniform_int_distribution<u32> small(16, 63);
    std::uniform_int_distribution<u32> large(64, 4096);
    std::array<u32, kSizeCount> sizes{};
    for (u32& entry : sizes) {
        entry = random() % 4 == 0 ? small(random) : large(random);
    }
    return sizes;
}

template <class Heap>
void prepareHeap() {
    if constexpr (requires { Heap::prepare(); }) {
        Heap::prepare();
    }
}

template <class Heap>
void pairs(benchmark::State& state) {
    prepareHeap<Heap>();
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
    prepareHeap<Heap>();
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
void BM_Pairs_Unit(benchmark::State& state) { pairs<ScalableHeap<unitHeap>>(state); }
void BM_Window_Malloc(benchmark::State& state) { window<MallocHeap>(state); }
void BM_Window_Unit(benchmark::State& state) { window<ScalableHeap<unitHeap>>(state); }
void BM_PairsOnEmptyHeap_Unit(benchmark::State& state) { pairs<ScalableHeap<emptyHeap>>(state); }
void BM_PairsOnFreshHeap_Unit(benchmark::State& state) { pairs<ScalableHeap<freshHeap>>(state); }

}  // namespace

// Items per second count the operations of all threads together.
BENCHMARK(BM_Pairs_Malloc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_Pairs_Unit)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_Window_Malloc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_Window_Unit)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_PairsOnEmptyHeap_Unit)->Threads(1)->Threads(8)->UseRealTime();
// Compare with BM_Pairs_Malloc at the same thread count.
BENCHMARK(BM_PairsOnFreshHeap_Unit)
    ->Setup(makeFreshHeap)
    ->Teardown(dropFreshHeap)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
