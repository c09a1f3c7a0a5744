#include "core/memory/KxSystemMemory.h"

#include "core/memory/KxAllocator.h"
#include "platform/os/Memory.h"

namespace {

bool isServedKind(u32 kind) { return kind < KX_MEMORY_KIND_COUNT; }

}  // namespace

void* kxSystemMemoryAlloc(u32 kind, u64 size) {
    if (!isServedKind(kind)) {
        return nullptr;
    }
    kxAllocatorRegistryLock.enter();
    void* region = nOs::allocateMemory(size);
    kxAllocatorRegistryLock.leave();
    return region;
}

void kxSystemMemoryFree(u32 kind, void* region) {
    if (!isServedKind(kind) || region == nullptr) {
        return;
    }
    kxAllocatorRegistryLock.enter();
    nOs::releaseMemory(region);
    kxAllocatorRegistryLock.leave();
}
