#include "core/memory/KxBlockAllocator.h"

#include <cstring>

#include "core/memory/KxAllocatorRegion.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/memory/KxSystemMemory.h"

KX_DEFINE_CLASS(KxBlockAllocator, KxAllocator, 0);

namespace {

constexpr u64 kStackEntryBytes = sizeof(char*);

}  // namespace

KxBlockAllocator::~KxBlockAllocator() { releaseRegion(); }

void KxBlockAllocator::init(const char* name, u16 type, u64 size, u16 attributes) {
    setUp(name, type, size, DEFAULT_BLOCK_SIZE, nullptr, attributes);
}

void KxBlockAllocator::initBlocks(const char* name, u16 type, u64 size, u32 blockSize, void* buffer,
                                  u16 attributes) {
    setUp(name, type, size, blockSize, buffer, attributes | KX_ALLOC_LOCK_PARALLEL);
}

void KxBlockAllocator::setUp(const char* name, u16 type, u64 size, u32 blockSize, void* buffer, u16 attributes) {
    releaseRegion();
    KxAllocator::init(name, type, size, attributes);
    mBlockSize = blockSize;
    mBlockNum = 0;
    mEmptyPt = 0;
    mpFreeStack = nullptr;
    char* region = static_cast<char*>(buffer);
    u64 bytes = size;
    if (buffer != nullptr) {
        mOwnsMemory = false;
        kxTrimBuffer(region, bytes, 16);
    } else if (blockSize != 0) {
        region = static_cast<char*>(kxSystemMemoryAlloc(mType, size));
    }
    mpRegion = region;
    if (region == nullptr || blockSize == 0) {
        return;
    }
    // The stack of pointers follows the blocks, on a boundary of its own.
    const u64 usable = (bytes - (bytes / blockSize) * kStackEntryBytes) & ~(kStackEntryBytes - 1);
    mTotalSize = usable;
    mBlockNum = usable / blockSize;
    mpFreeStack = reinterpret_cast<char**>(region + usable);
    mEmptyPt = mBlockNum;
    for (u64 index = 0; index < mBlockNum; ++index) {
        mpFreeStack[index] = region + index * blockSize;
    }
}

void KxBlockAllocator::releaseRegion() {
    if (mpRegion != nullptr && mOwnsMemory) {
        kxSystemMemoryFree(mType, mpRegion);
    }
    mpRegion = nullptr;
}

void* KxBlockAllocator::allocEx(u64 size, u32, u32, u32) {
    char* block = nullptr;
    {
        ScopedLock lock(*this);
        if (size <= mBlockSize && mEmptyPt != 0) {
            block = mpFreeStack[--mEmptyPt];
            mUsedSize += mBlockSize;
        }
    }
    if (block != nullptr && (mAttr & KX_ALLOC_ZERO_FILL) != 0) {
        std::memset(block, 0, size);
    }
    return block;
}

bool KxBlockAllocator::isBlock(const void* block) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    const uintptr_t start = reinterpret_cast<uintptr_t>(mpRegion);
    return at >= start && at - start < mBlockNum * mBlockSize && (at - start) % mBlockSize == 0;
}

void KxBlockAllocator::free(void* block) {
    if (block == nullptr || mBlockNum == 0) {
        return;
    }
    ScopedLock lock(*this);
    if (!isBlock(block) || mEmptyPt == mBlockNum) {
        return;
    }
    mpFreeStack[mEmptyPt++] = static_cast<char*>(block);
    mUsedSize -= mBlockSize;
}

u64 KxBlockAllocator::sizeOf(const void*) { return mBlockSize; }

void KxBlockAllocator::buildPropertyList(KxPropertyList& list) {
    KxAllocator::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBlockNum", KX_PROP_TYPE_U64, &mBlockNum, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mBlockSize", KX_PROP_TYPE_U64, &mBlockSize, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mEmptyPt", KX_PROP_TYPE_U64, &mEmptyPt, KX_PROP_READONLY));
}
