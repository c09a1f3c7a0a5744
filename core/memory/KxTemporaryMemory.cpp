#include "core/memory/KxTemporaryMemory.h"

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"

void* kxTemporaryAlloc(u64 size, u32 alignment)
{
    KxAllocator* pAllocator = kxAllocatorSlots[KX_SLOT_TEMPORARY];
    return pAllocator != nullptr ? pAllocator->alloc(size, alignment) : nullptr;
}

void kxTemporaryFree(void* pBlock)
{
    KxAllocator* pAllocator = kxAllocatorSlots[KX_SLOT_TEMPORARY];
    if (pBlock != nullptr && pAllocator != nullptr)
        pAllocator->free(pBlock);
}
