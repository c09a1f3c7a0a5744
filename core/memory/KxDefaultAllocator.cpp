#include "core/memory/KxDefaultAllocator.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/system/KxStartupOrder.h"

KX_DEFINE_CLASS(KxDefaultAllocator, KxAllocator, 0);

KX_STARTUP_ALLOCATOR KxDefaultAllocator kxStaticDefaultAllocator;

namespace {

// Before every block: the address malloc returned, then the size asked for.
struct DefaultBlockHeader {
    void* mpRaw;
    u64 mSize;
};

// Header room and rounding slack beyond the alignment itself.
constexpr u64 kOverhead = 20;

DefaultBlockHeader* headerOf(const void* block) {
    return reinterpret_cast<DefaultBlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          sizeof(DefaultBlockHeader));
}

}  // namespace

KxDefaultAllocator::KxDefaultAllocator() {
    kxAllocatorRegister(this);
    setName("Default");
    mType = 0;
    mAttr = KX_ALLOC_DEFAULT | KX_ALLOC_LOCK_PARALLEL | KX_ALLOC_LOCK_ALWAYS;
    mOwnsMemory = true;
}

void* KxDefaultAllocator::allocEx(u64 size, u32 alignment, u32, u32) {
    if (!std::has_single_bit(alignment)) {
        return nullptr;
    }
    // At least the header's own alignment, so it is stored in place.
    const u64 align = alignment < alignof(DefaultBlockHeader) ? alignof(DefaultBlockHeader) : alignment;
    if (size > UINT64_MAX - align - kOverhead) {
        return nullptr;
    }
    ScopedLock lock(*this);
    void* raw = std::malloc(size + align + kOverhead);
    if (raw == nullptr) {
        return nullptr;
    }
    // The first multiple of the alignment at or below raw + align + 16: at
    // least 16 bytes past raw, and size bytes still end inside the block.
    const uintptr_t address = (reinterpret_cast<uintptr_t>(raw) + align + sizeof(DefaultBlockHeader)) & ~(align - 1);
    void* block = reinterpret_cast<void*>(address);
    *headerOf(block) = DefaultBlockHeader{raw, size};
    mUsedSize += size;
    mTotalSize += size;
    return block;
}

void KxDefaultAllocator::free(void* block) {
    if (block == nullptr) {
        return;
    }
    const DefaultBlockHeader header = *headerOf(block);
    ScopedLock lock(*this);
    mUsedSize -= header.mSize;
    mTotalSize -= header.mSize;
    std::free(header.mpRaw);
}

u64 KxDefaultAllocator::sizeOf(const void* block) { return block != nullptr ? headerOf(block)->mSize : 0; }
