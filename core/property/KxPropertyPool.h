#pragma once
// The process-wide pool of descriptor entries behind every KxPropertyList: a
// static first block of 8,192 entries, further blocks of 1,024 from the
// allocator of KxPropertyList's class, and chains of released entries that are
// used first (last released, first taken): each thread's own short chain,
// which needs no lock, then the shared one. One lock guards everything else.
// Entries never return to a block; blocks are freed only by
// kxPropertyPoolShutdown, which runs after every other thread has ended.
#include "core/property/KxProperty.h"
#include "platform/types.h"

inline constexpr u32 KX_PROPERTY_POOL_STATIC_ENTRIES = 8192;
inline constexpr u32 KX_PROPERTY_POOL_BLOCK_ENTRIES = 1024;

// One entry with undefined contents; null when a new block is needed and the
// allocator has none, or after kxPropertyPoolShutdown.
KxProperty* kxPropertyPoolTake();

// Returns the entries of a list, walking from its newest entry `last` back
// along mPrev: to the thread's own chain while it has room, else to the
// shared one under one hold of the lock. Afterwards the list's first entry
// is the next one this thread takes. Does nothing after kxPropertyPoolShutdown.
void kxPropertyPoolRelease(KxProperty* last);
// The same for a list whose length is known (its entry count along mPrev
// from `last`), without walking it to count.
void kxPropertyPoolRelease(KxProperty* last, u32 length);

// Frees every allocated block, newest first, and closes the pool: from then on
// takes answer null and releases leave the entries alone. Called once at the
// end of the run.
void kxPropertyPoolShutdown();
