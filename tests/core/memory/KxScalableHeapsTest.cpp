#include "core/memory/KxScalableHeaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/support/FreshProcess.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/memory/KxScalableAllocator.h"

namespace {

constexpr u64 kMiB = 1024 * 1024;

u64 residentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    unsigned long long total = 0;
    unsigned long long resident = 0;
    if (file != nullptr) {
        if (std::fscanf(file, "%llu %llu", &total, &resident) != 2) {
            resident = 0;
        }
        std::fclose(file);
    }
    return resident * 4096;
}

struct Expected {
    u32 slot;
    const char* name;
    u16 kind;
    u64 size;
    u32 sizeClass;
    u32 managers;
};

const Expected kHeaps[] = {
    {1, "Global", 0, 16 * kMiB, 6, 8},        {5, "Temp", 0, 256 * kMiB, 6, 8},
    {10, "Resource", 0, 256 * kMiB, 6, 8},    {11, "System", 4, 96 * kMiB, 0, 1},
    {12, "Unit", 4, 64 * kMiB, 6, 8},         {13, "Area", 3, 1 * kMiB, 6, 8},
    {3, "Array/String", 3, 64 * kMiB, 6, 8},  {4, "Collision", 3, 4 * kMiB, 0, 8},
    {15, "Physics", 3, 16 * kMiB, 6, 8},      {22, "ScriptAnalyze", 2, 16 * kMiB, 6, 8},
};

bool heapMatches(const Expected& expected) {
    KxAllocator* allocator = kxAllocatorSlots[expected.slot];
    if (allocator == nullptr || allocator->getDTI() != &KxScalableAllocator::DTI) {
        return false;
    }
    auto* heap = static_cast<KxScalableAllocator*>(allocator);
    return std::strcmp(heap->getName(), expected.name) == 0 && heap->getType() == expected.kind &&
           heap->getTotalSize() == expected.size && heap->getAttr() == 0x0006 &&
           heap->getSizeClass() == expected.sizeClass && heap->getManagerCount() == expected.managers &&
           heap->ownsMemory() && heap->getUsedSize() == 0;
}

bool slotsShare(std::initializer_list<u32> slots) {
    for (u32 slot : slots) {
        if (kxAllocatorSlots[slot] != kxAllocatorSlots[*slots.begin()]) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(KxScalableHeaps, TheTableListsTheTenHeapsInOrder) {
    ASSERT_EQ(std::size(kHeaps), KX_SCALABLE_HEAP_COUNT);
    for (u32 index = 0; index < KX_SCALABLE_HEAP_COUNT; ++index) {
        const KxScalableHeapSetting& setting = kxScalableHeapSettings[index];
        EXPECT_EQ(setting.mSlot, kHeaps[index].slot);
        EXPECT_STREQ(setting.mName, kHeaps[index].name);
        EXPECT_EQ(setting.mMemoryKind, kHeaps[index].kind);
        EXPECT_EQ(setting.mSize, kHeaps[index].size);
        EXPECT_EQ(setting.mSizeClass, kHeaps[index].sizeClass);
        EXPECT_EQ(setting.mManagerCount, kHeaps[index].managers);
    }
}

TEST(KxScalableHeaps, AreInstalledWithTheirAliasesAndCommittedLazily) {
    inFreshProcess([] {
        const u64 residentBefore = residentBytes();
        const u64 defaultUsedBefore = kxStaticDefaultAllocator.getUsedSize();
        if (!createScalableHeaps()) {
            return false;
        }
        // About 789 MiB of regions, of which only the touched pages are backed.
        const bool lazy = residentBytes() < residentBefore + 32 * kMiB;
        bool matches = true;
        for (const Expected& expected : kHeaps) {
            matches = matches && heapMatches(expected);
        }
        const bool aliased = slotsShare({2, 3}) && slotsShare({8, 10, 14}) && slotsShare({11, 16}) &&
                             slotsShare({12, 17, 18, 19});
        bool othersDefault = true;
        for (u32 slot : {0u, 6u, 7u, 9u, 20u, 21u, 23u, 40u, 63u}) {
            othersDefault = othersDefault && kxAllocatorSlots[slot] == &kxStaticDefaultAllocator;
        }
        // The heap objects themselves came from the KxScalableAllocator class's slot 0.
        const bool objectsFromDefault = kxStaticDefaultAllocator.getUsedSize() ==
                                        defaultUsedBefore + KX_SCALABLE_HEAP_COUNT * sizeof(KxScalableAllocator);
        bool serves = true;
        for (const Expected& expected : kHeaps) {
            KxAllocator* heap = kxAllocatorSlots[expected.slot];
            void* block = heap->alloc(1000, 16);
            serves = serves && block != nullptr && heap->getUsedSize() > 0;
            heap->free(block);
        }
        return lazy && matches && aliased && othersDefault && objectsFromDefault && serves;
    });
}

TEST(KxScalableHeaps, ReportsAHeapThatGetsNoMemory) {
    inFreshProcess([] {
        // Slot 0 refuses: not even the first heap object can be had.
        struct Refusing : KxDefaultAllocator {
            void* allocEx(u64, u32, u32, u32) override { return nullptr; }
        };
        static Refusing refusing;
        kxAllocatorSlots[KX_SLOT_DEFAULT] = &refusing;
        const bool refused = !createScalableHeaps();
        kxAllocatorSlots[KX_SLOT_DEFAULT] = &kxStaticDefaultAllocator;
        return refused && kxAllocatorSlots[KX_SLOT_GLOBAL] == &kxStaticDefaultAllocator;
    });
}
