#pragma once
// nCollision::cHitBufferPool (sCollision::cHitBlockPool): the collision
// manager's pool of fixed blocks from which queries buffer their hits. Its
// memory and run table are taken once, when the manager is built. Runs are
// split when handed out, merged forward when freed and lazily while later
// requests walk the table. A pool whose memory could not be taken stays
// empty, and every block request of it fails without touching it.
//
// A run of k blocks holds fewer than k x 1,152 bytes: a request of n bytes
// takes n / 1,152 + 1 blocks, and growing in place needs spare bytes beyond
// the extra ones, so a buffer of exactly 1,152 bytes has a second block.
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

class KxAllocator;
class cCollisionHitBuffer;

namespace nCollision {

class cHitBufferPool {
public:
    static constexpr u32 BLOCK_SIZE = 1152;
    static constexpr u32 BLOCK_COUNT = 113;

    // The run-table entry of the block a run starts at; entries of blocks
    // inside a run are stale and never read.
    struct Run {
        u32 mLength = 0;
        u16 mInUse = 0;
        // For a run in use: the bytes at its end the request did not need.
        u16 mSpare = 0;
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

    // A run of n / 1,152 + 1 blocks; null when no free stretch is long enough.
    void* alloc(u32 bytes);
    // Frees the run starting at the block (null does nothing) and merges it
    // with a free run after it.
    void free(void* block);
    // Room for `extra` more bytes after `used` in the buffer's run: in the
    // run's spare bytes, by extending it over the run taken right after it,
    // or by moving it. False when the buffer is null, its block is not the
    // pool's or no room can be had.
    bool grow(cCollisionHitBuffer* buffer, u32 used, u32 extra);

    bool isEmpty() const { return mpBase == nullptr; }
    u8* getBase() const { return mpBase; }
    u32 getTotalSize() const { return mTotalSize; }
    u32 getBlockSize() const { return mBlockSize; }
    u32 getBlockCount() const { return mBlockCount; }
    const Run* getRuns() const { return mpRuns; }
    u32 getLastRun() const { return mLastRun; }
    // The block index of an address; -1 when it is not a block of the pool.
    s32 blockOf(const void* block) const;
    nOs::CriticalSection& getLock() { return mLock; }

private:
    void* take(u32 start, u32 need, u32 bytes);
    // Merges the free run at `start` with the free run after it.
    void mergeForward(u32 start);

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
