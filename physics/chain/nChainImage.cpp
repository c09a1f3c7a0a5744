#include "physics/chain/nChainImage.h"

#include <atomic>
#include <cstring>

#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"

namespace nChain {

namespace {
constexpr u32 CHUNK = 4096;
std::atomic<u32> gChangeStamp{0};
}  // namespace

u32 nextChangeStamp() { return gChangeStamp.fetch_add(1) + 1; }

bool cImage::grow(u32 capacity) {
    KxAllocator* allocator = kxAllocatorOf(mpOwner);
    u8* block = allocator != nullptr ? static_cast<u8*>(allocator->alloc(capacity, 16)) : nullptr;
    if (block == nullptr) return false;
    if (mSize != 0) std::memcpy(block, mpData, mSize);
    if (mpData != nullptr) allocator->free(mpData);
    mpData = block;
    mCapacity = capacity;
    return true;
}

void cImage::release() {
    if (mpData != nullptr) kxAllocatorOf(mpOwner)->free(mpData);
    mpData = nullptr;
    mSize = mCapacity = mCount = 0;
}

bool cImage::load(KxStream& stream, u32 magic, u32 version) {
    release();
    for (;;) {
        if (mSize == mCapacity) {
            if (mCapacity >= SIZE_LIMIT || !grow(mCapacity == 0 ? CHUNK : mCapacity * 2)) {
                release();
                return false;
            }
        }
        const u32 got = stream.read(mpData + mSize, mCapacity - mSize);
        if (got == 0) break;
        mSize += got;
    }
    u32 header[4] = {};
    if (mSize < HEADER_SIZE) {
        release();
        return false;
    }
    std::memcpy(header, mpData, HEADER_SIZE);
    if (header[0] != magic || header[1] != version) {
        release();
        return false;
    }
    mCount = header[2];
    return true;
}

bool cImage::loadValid(KxStream& stream, u32 magic, u32 version, bool (*valid)(const cImage& image)) {
    if (load(stream, magic, version) && valid(*this)) return true;
    release();
    return false;
}

}  // namespace nChain
