#pragma once
// nCollision::cHitBufferPool: the collision manager's pool of fixed blocks
// from which queries buffer their hits. Its memory and run table are taken
// once, when the manager is built; the block operations come with the hit
// buffers. A pool whose memory could not be taken stays empty, and every
// block request of it fails.
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

class KxAllocator;

namespace nCollision {

class cHitBufferPool {
public:
    static constexpr u32 BLOCK_SIZE = 1152;
    static constexpr u32 BLOCK_COUNT = 113;

    // One entry of the run table: a run of blocks, free or handed out.
    struct Run {
        u32 mFirst = 0;
        u32 mCount = 0;
    };

    cHitBufferPool() = default;
    ~cHitBufferPool();
    cHitBufferPool(const cHitBufferPool&) = delete;
    cHitBufferPool& operator=(const cHitBufferPool&) = delete;

    // Takes and clears the blocks and the run table (one entry more than
    // blocks); the first run holds every block, free. False, the pool left
    // empty, when either cannot be had.
    bool create(KxAllocator* allocator);
    // Returns both to the allocator that gave them.
    void destroy();

    bool isEmpty() const { return mpBase == nullptr; }
    u8* getBase() const { return mpBase; }
    u32 getTotalSize() const { return mTotalSize; }
    u32 getBlockSize() const { return mBlockSize; }
    u32 getBlockCount() const { return mBlockCount; }
    const Run* getRuns() const { return mpRuns; }
    u32 getLastRun() const { return mLastRun; }
    nOs::CriticalSection& getLock() { return mLock; }

private:
    nOs::CriticalSection mLock;
    u8* mpBase = nullptr;
    u32 mTotalSize = 0;
    Run* mpRuns = nullptr;
    KxAllocator* mpAllocator = nullptr;
    u32 mBlockSize = 0;
    u32 mBlockCount = 0;
    u32 mLastRun = 0;
};

}  // namespace nCollision
