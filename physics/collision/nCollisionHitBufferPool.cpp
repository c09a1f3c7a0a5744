#include "physics/collision/nCollisionHitBufferPool.h"

#include <cstring>

#include "core/memory/KxAllocator.h"

namespace nCollision {

cHitBufferPool::~cHitBufferPool() { destroy(); }

bool cHitBufferPool::create(KxAllocator* allocator) {
    destroy();
    if (allocator == nullptr) return false;
    const u32 total = BLOCK_SIZE * BLOCK_COUNT;
    void* base = allocator->alloc(total, 16);
    if (base == nullptr) return false;
    void* runs = allocator->alloc(sizeof(Run) * (BLOCK_COUNT + 1), 16);
    if (runs == nullptr) {
        allocator->free(base);
        return false;
    }
    std::memset(base, 0, total);
    std::memset(runs, 0, sizeof(Run) * (BLOCK_COUNT + 1));
    mpBase = static_cast<u8*>(base);
    mpRuns = static_cast<Run*>(runs);
    mpAllocator = allocator;
    mBlockSize = BLOCK_SIZE;
    mBlockCount = BLOCK_COUNT;
    mTotalSize = total;
    mpRuns[0] = Run{0, BLOCK_COUNT};
    mLastRun = 0;
    return true;
}

void cHitBufferPool::destroy() {
    if (mpAllocator != nullptr) {
        mpAllocator->free(mpBase);
        mpAllocator->free(mpRuns);
    }
    mpBase = nullptr;
    mpRuns = nullptr;
    mpAllocator = nullptr;
    mTotalSize = 0;
    mBlockSize = 0;
    mBlockCount = 0;
    mLastRun = 0;
}

}  // namespace nCollision
