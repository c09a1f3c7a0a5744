#include "physics/chain/nChainImage.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxStreamRead.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"

namespace nChain {

namespace {
std::atomic<u32> gChangeStamp{0};
}  // namespace

u32 nextChangeStamp() { return gChangeStamp.fetch_add(1) + 1; }

void rebindResource(cResource*& held, cResource* next) {
    sResource* manager = sResource::getInstance();
    if (next != nullptr && manager != nullptr) manager->addRef(next);
    if (held != nullptr && manager != nullptr) manager->release(held);
    held = next;
}

bool cImage::take(const u8* bytes, u32 size) {
    KxAllocator* allocator = kxAllocatorOf(mpOwner);
    u8* block = allocator != nullptr ? static_cast<u8*>(allocator->alloc(size, 16)) : nullptr;
    if (block == nullptr) return false;
    std::memcpy(block, bytes, size);
    mpData = block;
    mSize = size;
    return true;
}

void cImage::release() {
    if (mpData != nullptr) kxAllocatorOf(mpOwner)->free(mpData);
    mpData = nullptr;
    mSize = mCount = 0;
}

bool cImage::load(KxStream& stream, u32 magic, u32 version) {
    release();
    std::vector<u8> bytes;
    if (!kxReadToEnd(stream, SIZE_LIMIT, bytes) || bytes.size() < HEADER_SIZE ||
        !take(bytes.data(), u32(bytes.size()))) {
        release();
        return false;
    }
    u32 header[4] = {};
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
