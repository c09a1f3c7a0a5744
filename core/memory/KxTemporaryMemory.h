#pragma once
// Working buffers from the TEMPORARY allocator slot, where streams and the binary
// reader and writer take their memory.
#include "platform/types.h"

// Null when the slot's allocator refuses (or after the allocators are torn down).
void* kxTemporaryAlloc(u64 size, u32 alignment);
// Null does nothing.
void kxTemporaryFree(void* pBlock);
