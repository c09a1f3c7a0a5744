#include "physics/collision/nCollisionHitBufferPool.h"

#include <cstring>

#include "core/memory/KxAllocator.h"
#include "physics/collision/cCollisionHitBuffer.h"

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
    mpRuns[0] = Run{BLOCK_COUNT, 0, 0};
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

s32 cHitBufferPool::blockOf(const void* block) const {
    if (mpBase == nullptr || block == nullptr) return -1;
    const u8* p = static_cast<const u8*>(block);
    if (p < mpBase || p >= mpBase + mTotalSize) return -1;
    const u32 index = u32(p - mpBase) / mBlockSize;
    return index < mBlockCount ? s32(index) : -1;
}

void* cHitBufferPool::take(u32 start, u32 need, u32 bytes) {
    Run& run = mpRuns[start];
    if (run.mLength > need) mpRuns[start + need] = Run{run.mLength - need, 0, 0};
    run = Run{need, 1, u16(need * mBlockSize - bytes)};
    mLastRun = start;
    return mpBase + u64{start} * mBlockSize;
}

void* cHitBufferPool::alloc(u32 bytes) {
    if (mpBase == nullptr) return nullptr;
    const u32 need = bytes / mBlockSize + 1;
    if (need > mBlockCount) return nullptr;
    mLock.enter();
    void* result = nullptr;
    u32 stretch = 0;
    for (u32 d = 0; d < mBlockCount;) {
        const Run run = mpRuns[d];
        // A zero length would never move the walk on.
        if (run.mLength == 0 || d + run.mLength > mBlockCount) break;
        if (run.mInUse != 0) {
            d += run.mLength;
            stretch = d;
        } else if (run.mLength >= need) {
            result = take(d, need, bytes);
            break;
        } else if (d == stretch) {
            d += run.mLength;
        } else {
            mpRuns[stretch].mLength += run.mLength;
            if (mpRuns[stretch].mLength >= need) {
                result = take(stretch, need, bytes);
                break;
            }
            d = stretch + mpRuns[stretch].mLength;
        }
    }
    mLock.leave();
    return result;
}

void cHitBufferPool::mergeForward(u32 start) {
    Run& run = mpRuns[start];
    const u32 next = start + run.mLength;
    if (next < mBlockCount && mpRuns[next].mInUse == 0 && mpRuns[next].mLength != 0) {
        run.mLength += mpRuns[next].mLength;
    }
}

void cHitBufferPool::free(void* block) {
    const s32 index = blockOf(block);
    if (index < 0) return;
    mLock.enter();
    Run& run = mpRuns[index];
    if (run.mInUse != 0) {
        run.mInUse = 0;
        run.mSpare = 0;
        mergeForward(u32(index));
    }
    mLock.leave();
}

bool cHitBufferPool::grow(cCollisionHitBuffer* buffer, u32 used, u32 extra) {
    if (buffer == nullptr || mpBase == nullptr) return false;
    const u32 bytes = used + extra;
    if (buffer->mpData == nullptr) {
        buffer->mpData = alloc(bytes);
        return buffer->mpData != nullptr;
    }
    const s32 index = blockOf(buffer->mpData);
    if (index < 0) return false;
    mLock.enter();
    Run& run = mpRuns[index];
    bool grown = false;
    if (run.mSpare > extra) {
        run.mSpare = u16(run.mSpare - extra);
        grown = true;
    } else if (void* moved = alloc(bytes)) {
        const u32 start = u32(blockOf(moved));
        if (start == u32(index) + run.mLength) {
            const u32 blocks = run.mLength + mpRuns[start].mLength;
            const u32 need = bytes / mBlockSize + 1;
            run = Run{need, 1, u16(need * mBlockSize - bytes)};
            mpRuns[index + need] = Run{blocks - need, 0, 0};
            mergeForward(u32(index) + need);
            mLastRun = u32(index);
        } else {
            std::memcpy(moved, buffer->mpData, used);
            free(buffer->mpData);
            buffer->mpData = moved;
        }
        grown = true;
    }
    mLock.leave();
    return grown;
}

}  // namespace nCollision
