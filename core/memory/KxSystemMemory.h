#pragma once
// The system-memory operations through which allocators obtain their regions.
// Both run under kxAllocatorRegistryLock.
#include "platform/types.h"

// Fresh, zero-filled, read-write memory of `size` bytes for memory kinds 0 to
// 6 (all served alike); null for any other kind or when the system refuses.
void* kxSystemMemoryAlloc(u32 kind, u64 size);

// Releases a whole region from kxSystemMemoryAlloc; any other kind than 0 to 6
// does nothing, and so does null.
void kxSystemMemoryFree(u32 kind, void* region);
