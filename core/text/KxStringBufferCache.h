#pragma once
// KxStringBufferCache: every thread's short stack of freed small string
// blocks, in front of the string allocator, so that building and dropping
// short strings rarely goes to the heap and its lock.
//
// Blocks are parked only for an allocator that tells the bytes its used size
// counts for each block (KxAllocator::countsBlockSizes); for it a short
// buffer is asked at the size of its class, so any block of the class fits any
// text of the class and sizeOf stays the size asked. A cache holds blocks of
// one allocator, the one kxStringAllocator named when it last served, and
// hands a block out only while kxStringAllocator still names it. Every parked
// block goes back through that allocator: when the stack of its class is full,
// when the cache next serves another allocator, when its thread ends, and when
// the allocator is retired or releases its region (kxStringBlocksFlush).
//
// Statistics: each cache counts the bytes it holds parked, as its allocator
// counts them, in a counter only its own thread changes; the caches are on a
// list under one lock, and the allocator's getUsedSize subtracts the parked
// bytes of every cache that holds its blocks (kxStringBlocksParked).
#include "platform/types.h"

class KxAllocator;

// Size classes: class k (1 to CLASS_COUNT) holds texts of up to 16 k
// characters, in blocks asked at 16 k + 12 bytes.
inline constexpr u32 KX_STRING_CACHE_CLASS_COUNT = 6;
inline constexpr u32 KX_STRING_CACHE_DEPTH = 32;  // blocks parked per class and thread

// A block for a buffer of `length` characters (at least length + 12 bytes,
// alignment 16) from kxStringAllocator, a parked one when the calling thread
// has one of its class; null when the allocator has no memory.
void* kxStringBlockTake(u32 length);
// Gives back a block of kxStringAllocator that held `length` characters:
// parked in the calling thread's cache when there is room, otherwise freed.
void kxStringBlockGive(void* block, u32 length);

// Frees through `allocator` every block any cache holds parked for it; the
// caller makes sure no other thread builds or drops strings of it meanwhile.
void kxStringBlocksFlush(KxAllocator* allocator);
// The bytes, as `allocator` counts them, of its blocks parked in all caches.
u64 kxStringBlocksParked(const KxAllocator* allocator);
