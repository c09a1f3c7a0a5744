#pragma once
// The application's heaps and string heap, set up once for the whole
// benchmark run (before any string exists), as the application sets them up:
// every benchmark that wants engine allocation calls this first.
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/object/KxDTI.h"
#include "core/text/KxString.h"
#include "registry/KxCoreStartup.h"

inline void kxBenchSetUpHeaps() {
    static const bool done = [] {
        setupAllocatorCategories();
        kxSortClassTree();
        for (KxAllocator* allocator : {kxStringAllocator, kxAllocatorSlots[KX_SLOT_TEMPORARY]}) {
            allocator->setAttr(allocator->getAttr() | KX_ALLOC_LOCK_ALWAYS);
        }
        return true;
    }();
    (void)done;
}

// Counts the blocks taken through it and hands them out from the static
// default allocator: put in a slot, it shows what a loop allocates there.
class KxBenchCountingAllocator : public KxAllocator {
public:
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        ++mAllocs;
        return kxStaticDefaultAllocator.allocEx(size, alignment, tag, info);
    }
    void free(void* block) override { kxStaticDefaultAllocator.free(block); }
    u64 sizeOf(const void* block) override { return kxStaticDefaultAllocator.sizeOf(block); }
    u64 mAllocs = 0;
};
