#pragma once
// The application's heaps and string heap, set up once for the whole
// benchmark run (before any string exists), as the application sets them up:
// every benchmark that wants engine allocation calls this first.
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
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
