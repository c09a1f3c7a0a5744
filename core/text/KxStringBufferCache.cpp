#include "core/text/KxStringBufferCache.h"

#include <atomic>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/text/KxString.h"
#include "platform/os/Lock.h"

namespace {

constexpr u32 kClassCount = KX_STRING_CACHE_CLASS_COUNT;
constexpr u32 kDepth = KX_STRING_CACHE_DEPTH;
constexpr u32 kBlockAlignment = 16;
constexpr u64 kBufferOverhead = 12;  // count, length and NUL
constexpr u32 kClassCharacters = 16;

enum class CacheState : u8 { FRESH, LISTED, CLOSED };

// One thread's cache. The owner changes it without a lock; the fields other
// threads read (and that kxStringBlocksFlush clears under gCacheLock) are
// atomics, used relaxed: they cost plain loads and stores.
struct Cache {
    std::atomic<KxAllocator*> mpAllocator{nullptr};  // whose blocks are parked
    std::atomic<u64> mParkedBytes{0};                // as mpAllocator counts them
    std::atomic<u32> mCounts[kClassCount] = {};
    std::atomic<void*> mBlocks[kClassCount][kDepth] = {};
    bool mParks = false;  // mpAllocator tells block sizes and the cache is listed
    CacheState mState = CacheState::FRESH;
    Cache* mpNext = nullptr;  // the list, under gCacheLock
    Cache* mpPrev = nullptr;
};

// Trivially destructible and constant-initialised: the lock and the list stay
// usable for threads that end during or after the static destruction.
constinit nOs::Lock gCacheLock;
constinit Cache* gCaches = nullptr;
constinit thread_local Cache tCache;

class Hold {
public:
    Hold() { gCacheLock.enter(); }
    ~Hold() { gCacheLock.leave(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// 1 to kClassCount for a length that has a class; 0 otherwise.
u32 classOf(u32 length) {
    return length <= kClassCount * kClassCharacters ? (length + kClassCharacters - 1) / kClassCharacters : 0;
}

u64 classBytes(u32 k) { return u64{k} * kClassCharacters + kBufferOverhead; }

// A parked block keeps the bytes its allocator counts for it in its first word.
u64 parkedBytesOf(void* block) {
    u64 bytes;
    std::memcpy(&bytes, block, sizeof(bytes));
    return bytes;
}

// Under gCacheLock: frees every parked block through the cache's allocator.
// The parked count goes first, so that a reader never subtracts a block the
// allocator no longer counts.
void dropBlocks(Cache& cache) {
    KxAllocator* allocator = cache.mpAllocator.load(std::memory_order_relaxed);
    cache.mParkedBytes.store(0, std::memory_order_relaxed);
    for (u32 k = 0; k < kClassCount; ++k) {
        const u32 count = cache.mCounts[k].load(std::memory_order_relaxed);
        cache.mCounts[k].store(0, std::memory_order_relaxed);
        for (u32 i = 0; i < count; ++i) {
            allocator->free(cache.mBlocks[k][i].load(std::memory_order_relaxed));
        }
    }
}

void unlink(Cache& cache) {
    (cache.mpPrev != nullptr ? cache.mpPrev->mpNext : gCaches) = cache.mpNext;
    if (cache.mpNext != nullptr) {
        cache.mpNext->mpPrev = cache.mpPrev;
    }
    cache.mpNext = cache.mpPrev = nullptr;
}

// Frees the thread's parked blocks and takes its cache off the list when the
// thread ends; later strings of the thread go straight to the allocator.
struct CacheCloser {
    ~CacheCloser() {
        Hold hold;
        dropBlocks(tCache);
        unlink(tCache);
        tCache.mpAllocator.store(nullptr, std::memory_order_relaxed);
        tCache.mParks = false;
        tCache.mState = CacheState::CLOSED;
    }
};

// The cache is to serve `allocator`: the blocks of the one it served go back,
// and a fresh cache joins the list.
void serve(Cache& cache, KxAllocator* allocator) {
    Hold hold;
    if (cache.mpAllocator.load(std::memory_order_relaxed) != nullptr) {
        dropBlocks(cache);
    }
    if (cache.mState == CacheState::FRESH) {
        static thread_local CacheCloser closer;  // closes the cache when the thread ends
        (void)closer;
        cache.mpNext = gCaches;
        if (gCaches != nullptr) {
            gCaches->mpPrev = &cache;
        }
        gCaches = &cache;
        cache.mState = CacheState::LISTED;
    }
    cache.mpAllocator.store(allocator, std::memory_order_relaxed);
    cache.mParks = cache.mState == CacheState::LISTED && allocator->countsBlockSizes();
}

}  // namespace

void* kxStringBlockTake(u32 length) {
    KxAllocator* allocator = kxStringAllocator;
    Cache& cache = tCache;
    if (cache.mpAllocator.load(std::memory_order_relaxed) != allocator) {
        serve(cache, allocator);
    }
    const u32 k = classOf(length);
    if (k == 0 || !cache.mParks) {
        return allocator->alloc(length + kBufferOverhead, kBlockAlignment);
    }
    std::atomic<u32>& count = cache.mCounts[k - 1];
    const u32 parked = count.load(std::memory_order_relaxed);
    if (parked == 0) {
        return allocator->alloc(classBytes(k), kBlockAlignment);
    }
    void* block = cache.mBlocks[k - 1][parked - 1].load(std::memory_order_relaxed);
    count.store(parked - 1, std::memory_order_relaxed);
    cache.mParkedBytes.store(cache.mParkedBytes.load(std::memory_order_relaxed) - parkedBytesOf(block),
                             std::memory_order_relaxed);
    return block;
}

void kxStringBlockGive(void* block, u32 length) {
    KxAllocator* allocator = kxStringAllocator;
    Cache& cache = tCache;
    const u32 k = classOf(length);
    if (k != 0 && cache.mParks && cache.mpAllocator.load(std::memory_order_relaxed) == allocator) {
        std::atomic<u32>& count = cache.mCounts[k - 1];
        const u32 parked = count.load(std::memory_order_relaxed);
        if (parked < kDepth) {
            const u64 bytes = allocator->usedSizeOf(block);
            std::memcpy(block, &bytes, sizeof(bytes));
            cache.mBlocks[k - 1][parked].store(block, std::memory_order_relaxed);
            cache.mParkedBytes.store(cache.mParkedBytes.load(std::memory_order_relaxed) + bytes,
                                     std::memory_order_relaxed);
            count.store(parked + 1, std::memory_order_relaxed);
            return;
        }
    }
    allocator->free(block);
}

void kxStringBlocksFlush(KxAllocator* allocator) {
    Hold hold;
    for (Cache* cache = gCaches; cache != nullptr; cache = cache->mpNext) {
        if (cache->mpAllocator.load(std::memory_order_relaxed) == allocator) {
            dropBlocks(*cache);
            cache->mpAllocator.store(nullptr, std::memory_order_relaxed);
        }
    }
}

u64 kxStringBlocksParked(const KxAllocator* allocator) {
    Hold hold;
    u64 parked = 0;
    for (const Cache* cache = gCaches; cache != nullptr; cache = cache->mpNext) {
        if (cache->mpAllocator.load(std::memory_order_relaxed) == allocator) {
            parked += cache->mParkedBytes.load(std::memory_order_relaxed);
        }
    }
    return parked;
}
