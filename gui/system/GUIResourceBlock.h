#pragma once
// Data blocks of the GUI resources: 16-byte aligned, from the allocator of
// the class that owns them.
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDTI.h"

namespace nGUI {

inline void* allocClassBlock(const KxDTI& owner, u64 size) {
    if (size == 0 || size > 0xFFFFFFFFu) return nullptr;
    KxAllocator* allocator = kxAllocatorOf(&owner);
    return allocator != nullptr ? allocator->allocTagged(static_cast<u32>(size), 16, owner.getId()) : nullptr;
}

inline void freeClassBlock(const KxDTI& owner, void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&owner)) allocator->free(block);
}

}  // namespace nGUI
