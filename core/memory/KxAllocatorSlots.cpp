#include "core/memory/KxAllocatorSlots.h"

#include <cstdio>

#include "core/memory/KxDefaultAllocator.h"
#include "core/text/KxString.h"

constinit std::array<KxAllocator*, KX_ALLOCATOR_SLOT_COUNT> kxAllocatorSlots = [] {
    std::array<KxAllocator*, KX_ALLOCATOR_SLOT_COUNT> slots{};
    slots.fill(&kxStaticDefaultAllocator);
    return slots;
}();

constinit char kxAllocatorSlotNames[KX_ALLOCATOR_SLOT_COUNT][KX_ALLOCATOR_SLOT_NAME_SIZE] = {
    "DEFAULT", "GLOBAL", "STRING", "ARRAY", "COLLISION", "TEMPORARY", "DEVELOP", "UI", "COLLADA", "UNDEFINED",
};
constinit u32 kxAllocatorSlotNameCount = 10;

void kxAllocatorCategoryName(u32 slot, const char* name) {
    if (slot >= KX_ALLOCATOR_SLOT_COUNT) {
        return;
    }
    std::snprintf(kxAllocatorSlotNames[slot], KX_ALLOCATOR_SLOT_NAME_SIZE, "%s", name != nullptr ? name : "");
}

void* kxGlobalAlloc(u64 size) {
    KxAllocator* allocator = kxAllocatorSlots[KX_SLOT_GLOBAL];
    return allocator != nullptr ? allocator->alloc(size, 16) : nullptr;
}

void kxGlobalFree(void* block) { kxAllocatorSlots[KX_SLOT_GLOBAL]->free(block); }

void kxGlobalFreeChecked(void* block) {
    if (KxAllocator* allocator = kxAllocatorSlots[KX_SLOT_GLOBAL]) {
        allocator->free(block);
    }
}

void kxAllocatorShutdown() {
    kxStringAllocatorShutdown();
    for (u32 slot = 1; slot < KX_ALLOCATOR_SLOT_COUNT; ++slot) {
        kxAllocatorSlots[slot] = nullptr;
    }
    // Each deletion clears its own entry; the count is read afresh every time.
    for (u32 index = 1; index < kxAllocatorRegistryCount; ++index) {
        if (KxAllocator* allocator = kxAllocatorRegistry[index]) {
            kxDelete(allocator, KX_DELETE_FREE);
        }
    }
    kxAllocatorRegistryCount = 0;
}
