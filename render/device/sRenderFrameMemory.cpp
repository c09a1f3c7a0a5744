// Frame memory: the two command buffers chosen by parity and the mapped
// slots of the vertex and index rings, handed out by one atomic add each
// and emptied as a whole once per frame.
#include <atomic>

#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"

void* sRender::bumpAllocate(s32& pointer, u32 capacity, u8* base, u32 request, u32 unit) {
    if (base == nullptr || request >= capacity) return nullptr;
    std::atomic_ref<s32> bump(pointer);
    // A region that already failed stays failed without moving the pointer
    // further, so it cannot wrap however often it is asked.
    if (u32(bump.load(std::memory_order_relaxed)) >= capacity) return nullptr;
    const u32 old = u32(bump.fetch_add(s32(request), std::memory_order_relaxed));
    if (u64(old) + request >= capacity) return nullptr;
    return base + u64(old) * unit;
}

void* sRender::allocCommandMemory(u32 bytes) {
    return bumpAllocate(mDrawBufferPt, mDrawBufferSize, mpCommandBuffers[mParity & 1], bytes, 1);
}

void* sRender::allocVertexMemory(u32 bytes) {
    return bumpAllocate(mTempVertexBufPt, mTempVertexBufSize, static_cast<u8*>(mpMappedVertices), bytes, 1);
}

u16* sRender::allocIndexMemory(u32 count) {
    return static_cast<u16*>(
        bumpAllocate(mTempIndexBufPt, mTempIndexBufSize, static_cast<u8*>(mpMappedIndices), count, sizeof(u16)));
}

bool sRender::isFrameCommandMemory(const void* pointer) const {
    const u8* at = static_cast<const u8*>(pointer);
    const u32 shown = mCommandBytesShown.load();
    for (const u8* buffer : mpCommandBuffers) {
        if (buffer != nullptr && at >= buffer && at < buffer + shown) return true;
    }
    return false;
}

void sRender::registerCacheMemory(const void* begin, u32 bytes) {
    if (begin == nullptr || bytes == 0) return;
    std::lock_guard<std::mutex> guard(mCacheRangeLock);
    mCacheRanges.push_back(CacheRange{static_cast<const u8*>(begin), bytes});
    mCacheRangeCount.store(u32(mCacheRanges.size()), std::memory_order_release);
}

void sRender::unregisterCacheMemory(const void* begin) {
    std::lock_guard<std::mutex> guard(mCacheRangeLock);
    for (size_t i = 0; i < mCacheRanges.size(); ++i) {
        if (mCacheRanges[i].mpBegin != begin) continue;
        mCacheRanges[i] = mCacheRanges.back();
        mCacheRanges.pop_back();
        break;
    }
    mCacheRangeCount.store(u32(mCacheRanges.size()), std::memory_order_release);
}

bool sRender::isCacheMemory(const void* pointer) const {
    if (mCacheRangeCount.load(std::memory_order_acquire) == 0) return false;
    const u8* at = static_cast<const u8*>(pointer);
    std::lock_guard<std::mutex> guard(mCacheRangeLock);
    for (const CacheRange& range : mCacheRanges) {
        if (at >= range.mpBegin && at < range.mpBegin + range.mBytes) return true;
    }
    return false;
}

// A region smaller than the reserve keeps all of it for the late branches.
void sRender::openFrameReserve() {
    u32* capacities[3] = {&mTempVertexBufSize, &mTempIndexBufSize, &mDrawBufferSize};
    for (u32 i = 0; i < 3; ++i) {
        mReserveTaken[i] = *capacities[i] < FRAME_RESERVE ? *capacities[i] : FRAME_RESERVE;
        *capacities[i] -= mReserveTaken[i];
    }
    mCommandBytesShown.store(mDrawBufferSize);
    mTempVertexBufPt = 0;
    mTempIndexBufPt = 0;
    mDrawBufferPt = 0;
}

void sRender::closeFrameReserve() {
    auto clamp = [](s32& pointer, u32 capacity) {
        if (u32(pointer) > capacity) pointer = s32(capacity);
    };
    clamp(mTempVertexBufPt, mTempVertexBufSize);
    clamp(mTempIndexBufPt, mTempIndexBufSize);
    clamp(mDrawBufferPt, mDrawBufferSize);
    mTempVertexBufSize += mReserveTaken[0];
    mTempIndexBufSize += mReserveTaken[1];
    mDrawBufferSize += mReserveTaken[2];
    mCommandBytesShown.store(mDrawBufferSize);
    mReserveTaken[0] = mReserveTaken[1] = mReserveTaken[2] = 0;
}

void sRender::lockRings() {
    const u32 slot = mFrameCount % RING_SLOTS;
    mpMappedVertices = mpTempVertexBuffers[slot] != nullptr ? mpTempVertexBuffers[slot]->lock(3) : nullptr;
    mpMappedIndices = mpTempIndexBuffers[slot] != nullptr ? mpTempIndexBuffers[slot]->lock(3) : nullptr;
}

void sRender::unlockRings() {
    const u32 slot = mFrameCount % RING_SLOTS;
    if (mpMappedVertices != nullptr) mpTempVertexBuffers[slot]->unlock();
    if (mpMappedIndices != nullptr) mpTempIndexBuffers[slot]->unlock();
    mpMappedVertices = nullptr;
    mpMappedIndices = nullptr;
}
