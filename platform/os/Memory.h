#pragma once
// Page-backed memory: committed regions and reserved address space.
//
// Every region starts on an allocation-granularity boundary and is tracked
// with its size, so releasing needs only the base pointer. Failures return
// null or false and set lastError().
#include "platform/types.h"

namespace nOs {

// Fresh, zero-filled, read-write memory of at least `bytes` (rounded up to
// whole pages). Backed lazily: untouched pages cost nothing.
void* allocateMemory(u64 bytes);

// Address space of at least `bytes` with nothing committed: any access faults
// until commitMemory makes a range usable.
void* reserveMemory(u64 bytes);

// Makes the pages covering [address, address + bytes) read-write. The range
// must lie inside one region from reserveMemory or allocateMemory. Pages
// that were never committed, or were decommitted, read zero.
bool commitMemory(void* address, u64 bytes);

// Gives the pages covering the range back to the system and makes them
// inaccessible; their contents are lost and read zero after the next commit.
bool decommitMemory(void* address, u64 bytes);

// Releases a whole region from allocateMemory or reserveMemory by its base.
// Null, or any other pointer, is refused.
bool releaseMemory(void* base);

u32 pageSize();
// Alignment of every region's base: 64 KiB, as on Windows.
u32 allocationGranularity();

}  // namespace nOs
