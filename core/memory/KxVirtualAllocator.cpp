#include "core/memory/KxVirtualAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/memory/KxAllocatorRegion.h"
#include "core/object/KxDefineClass.h"
#include "core/memory/KxSystemMemory.h"
#include "platform/os/Memory.h"

KX_DEFINE_CLASS(KxVirtualAllocator, KxAllocator, 0);

namespace {

using VirtualBlockHeader = KxVirtualAllocator::BlockHeader;

constexpr u64 kVirtualUnit = 16;
constexpr u64 kHeaderUnits = KxVirtualAllocator::HEADER_BYTES / kVirtualUnit;
constexpr u64 kGranule = KxVirtualAllocator::GRANULE_BYTES;
constexpr u32 kLastBucket = KxVirtualAllocator::BUCKET_COUNT - 1;
constexpr u32 kChainEnd = KxVirtualAllocator::SENTINEL_COUNT - 1;
// A rest of fewer units than this stays with the block it was cut from.
constexpr u64 kSmallestFreeUnits = kHeaderUnits + 1;

char* virtualBytesOf(VirtualBlockHeader* header) { return reinterpret_cast<char*>(header); }

VirtualBlockHeader* headerAt(char* address) { return reinterpret_cast<VirtualBlockHeader*>(address); }

// The smallest k with 2^k >= units, at most the last bucket.
u32 bucketFor(u64 units) {
    const u32 k = units <= 1 ? 0 : static_cast<u32>(std::bit_width(units - 1));
    return std::min(k, kLastBucket);
}

VirtualBlockHeader* endOf(VirtualBlockHeader* header) { return headerAt(virtualBytesOf(header) + header->mUnits * kVirtualUnit); }

}  // namespace

KxVirtualAllocator::~KxVirtualAllocator() { release(); }

void KxVirtualAllocator::init(const char* name, u16 type, u64 commitLimit, u16 attributes) {
    setUp(name, type, commitLimit, DEFAULT_RESERVE_BYTES, nullptr, attributes);
}

void KxVirtualAllocator::initWithBuffer(const char* name, u16, u64 commitLimit, u32 reserveSize, void* range) {
    setUp(name, 0, commitLimit, reserveSize, range, KX_ALLOC_LOCK_PARALLEL);
}

void KxVirtualAllocator::initReserve(const char* name, u16 type, u64 commitLimit, u32 reserveSize) {
    setUp(name, type, commitLimit, reserveSize, nullptr, KX_ALLOC_LOCK_PARALLEL);
}

void KxVirtualAllocator::setUp(const char* name, u16 type, u64 commitLimit, u64 reserveSize, void* range,
                               u16 attributes) {
    release();
    KxAllocator::init(name, type, commitLimit, attributes);
    mCommitLimit = static_cast<u32>(std::min(kxAlignUp(commitLimit, kGranule), MAX_RANGE_BYTES));
    mGranuleLimit = static_cast<u32>(mCommitLimit / kGranule);
    mTotalSize = mCommitLimit;
    mCommittedGranules = 0;
    mpLowestLive = nullptr;
    mReserved = 0;
    u64 reserve = std::min(kxAlignUp(reserveSize, kGranule), MAX_RANGE_BYTES);
    char* base = static_cast<char*>(range);
    if (range != nullptr) {
        // Only whole granules of the caller's range, so that granules are whole pages.
        mOwnsMemory = false;
        reserve = std::min<u64>(reserveSize, MAX_RANGE_BYTES);
        kxTrimBuffer(base, reserve, kGranule);
    } else if (type < KX_MEMORY_KIND_COUNT && reserve != 0) {
        base = static_cast<char*>(nOs::reserveMemory(reserve));
    }
    if (base == nullptr || reserve == 0) {
        return;
    }
    mpBase = base;
    mReserveSize = static_cast<u32>(reserve);
    const u64 granules = reserve / kGranule;
    mpCommitBitmap = static_cast<u32*>(kxSystemMemoryAlloc(0, (granules + 31) / 32 * sizeof(u32)));
    std::memset(mSentinels, 0, sizeof(mSentinels));
    for (u32 index = 0; index < kChainEnd; ++index) {
        mSentinels[index].mpLinkB = &mSentinels[index + 1];
        mSentinels[index + 1].mpLinkA = &mSentinels[index];
    }
    if (mpCommitBitmap == nullptr || !commit(base, kGranule)) {
        release();
        return;
    }
    VirtualBlockHeader* first = headerAt(base);
    *first = VirtualBlockHeader{};
    first->mUnits = reserve / kVirtualUnit;
    first->mFreeUnits = first->mUnits - kHeaderUnits;
    putInBucket(first);
    mUsedSize = HEADER_BYTES;
    mMaxUsedSize = HEADER_BYTES;
}

void KxVirtualAllocator::release() {
    if (mpBase != nullptr && mOwnsMemory) {
        nOs::releaseMemory(mpBase);
    }
    kxSystemMemoryFree(0, mpCommitBitmap);
    mpBase = nullptr;
    mpCommitBitmap = nullptr;
    mReserveSize = 0;
    mCommittedGranules = 0;
}

// --- Granules ----------------------------------------------------------------

u64 KxVirtualAllocator::granuleOf(const char* address) const {
    return static_cast<u64>(address - mpBase) / kGranule;
}

bool KxVirtualAllocator::isGranuleCommitted(u32 granule) const {
    return mpCommitBitmap != nullptr && granule < mReserveSize / kGranule &&
           (mpCommitBitmap[granule / 32] >> (granule % 32) & 1) != 0;
}

void KxVirtualAllocator::setGranule(u64 granule, bool committed) {
    const u32 bit = 1u << (granule % 32);
    mpCommitBitmap[granule / 32] = committed ? mpCommitBitmap[granule / 32] | bit : mpCommitBitmap[granule / 32] & ~bit;
}

// Commits the granules covering [address, address + bytes) in one call,
// unless that would pass the granule limit.
bool KxVirtualAllocator::commit(const char* address, u64 bytes) {
    const u64 first = granuleOf(address);
    const u64 last = granuleOf(address + bytes - 1);
    u32 missing = 0;
    for (u64 granule = first; granule <= last; ++granule) {
        missing += isGranuleCommitted(static_cast<u32>(granule)) ? 0 : 1;
    }
    if (missing == 0) {
        return true;
    }
    if (mCommittedGranules + missing > mGranuleLimit ||
        !nOs::commitMemory(mpBase + first * kGranule, (last - first + 1) * kGranule)) {
        return false;
    }
    for (u64 granule = first; granule <= last; ++granule) {
        setGranule(granule, true);
    }
    mCommittedGranules += missing;
    return true;
}

// Decommits the granules after the one that holds the free block's body
// start and before the one that holds its end (where the next header is).
void KxVirtualAllocator::decommitInside(const char* start, const char* end) {
    const u64 first = granuleOf(start + HEADER_BYTES) + 1;
    const u64 stop = granuleOf(end);
    u32 committed = 0;
    for (u64 granule = first; granule < stop; ++granule) {
        committed += isGranuleCommitted(static_cast<u32>(granule)) ? 1 : 0;
    }
    if (committed == 0 || !nOs::decommitMemory(mpBase + first * kGranule, (stop - first) * kGranule)) {
        return;
    }
    for (u64 granule = first; granule < stop; ++granule) {
        setGranule(granule, false);
    }
    mCommittedGranules -= committed;
}

// --- Buckets -----------------------------------------------------------------

void KxVirtualAllocator::putInBucket(VirtualBlockHeader* block) {
    VirtualBlockHeader* sentinel = &mSentinels[bucketFor(block->mFreeUnits)];
    block->mpLinkA = sentinel;
    block->mpLinkB = sentinel->mpLinkB;
    sentinel->mpLinkB->mpLinkA = block;
    sentinel->mpLinkB = block;
    mUsedSize += HEADER_BYTES;
}

void KxVirtualAllocator::takeFromBucket(VirtualBlockHeader* block) {
    block->mpLinkA->mpLinkB = block->mpLinkB;
    block->mpLinkB->mpLinkA = block->mpLinkA;
    block->mpLinkA = nullptr;
    block->mpLinkB = nullptr;
    mUsedSize -= HEADER_BYTES;
}

// --- Allocation --------------------------------------------------------------

VirtualBlockHeader* KxVirtualAllocator::findFit(u64 units, u64 alignment, u64& gap) {
    for (VirtualBlockHeader* node = mSentinels[bucketFor(units)].mpLinkB; node != &mSentinels[kChainEnd];
         node = node->mpLinkB) {
        if (node->mUnits == 0) {
            continue;  // a sentinel
        }
        gap = kxAlignGap(virtualBytesOf(node) + HEADER_BYTES, alignment);
        if (node->mFreeUnits >= units + gap / kVirtualUnit) {
            return node;
        }
    }
    return nullptr;
}

void* KxVirtualAllocator::allocEx(u64 size, u32 alignment, u32, u32) {
    if (mpBase == nullptr || !kxIsAlignment(alignment) || size > mReserveSize) {
        return nullptr;
    }
    const u64 bytes = size == 0 ? 1 : size;
    char* data = nullptr;
    {
        ScopedLock lock(*this);
        const u64 units = (kxAlignUp(bytes, alignment) + kVirtualUnit - 1) / kVirtualUnit;
        u64 gap = 0;
        VirtualBlockHeader* block = findFit(units, alignment, gap);
        if (block == nullptr) {
            return nullptr;
        }
        data = virtualBytesOf(block) + HEADER_BYTES + gap;
        const u64 taken = static_cast<u64>(data + units * kVirtualUnit - virtualBytesOf(block));
        const bool roomForRest = block->mUnits * kVirtualUnit - taken >= kSmallestFreeUnits * kVirtualUnit;
        if (!commit(virtualBytesOf(block), roomForRest ? taken + HEADER_BYTES : taken)) {
            return nullptr;
        }
        makeLive(block, taken);
        // The header is found through the u64 just before the data.
        reinterpret_cast<VirtualBlockHeader**>(data)[-1] = block;
    }
    if ((mAttr & KX_ALLOC_ZERO_FILL) != 0) {
        std::memset(data, 0, bytes);
    }
    return data;
}

// Turns the free `block` into a live one of `bytes`, leaving the rest as a
// free block of its own when it can hold one.
void KxVirtualAllocator::makeLive(VirtualBlockHeader* block, u64 bytes) {
    block->mpSelf = block;
    if (mpLowestLive == nullptr || std::less<>()(block, mpLowestLive)) {
        mpLowestLive = block;
    }
    if (block->mpLivePrev != nullptr) {
        block->mpLivePrev->mpLiveNext = block;
        block->mpLivePrev->mpLinkB = nullptr;
    }
    if (block->mpLiveNext != nullptr) {
        block->mpLiveNext->mpLivePrev = block;
        block->mpLiveNext->mpLinkA = nullptr;
    }
    takeFromBucket(block);
    const u64 rest = block->mUnits - bytes / kVirtualUnit;
    block->mUnits = bytes / kVirtualUnit;
    if (rest >= kSmallestFreeUnits) {
        VirtualBlockHeader* after = headerAt(virtualBytesOf(block) + bytes);
        *after = VirtualBlockHeader{};
        after->mpLivePrev = block;
        after->mpLiveNext = block->mpLiveNext;
        after->mUnits = rest;
        after->mFreeUnits = rest - kHeaderUnits;
        putInBucket(after);
        block->mpLinkB = after;
        if (block->mpLiveNext != nullptr) {
            block->mpLiveNext->mpLinkA = after;
        }
        block->mFreeUnits = 0;
        mUsedSize += block->mUnits * kVirtualUnit;
    } else {
        block->mFreeUnits = rest;
        block->mpLinkB = nullptr;
        mUsedSize += (block->mUnits + rest) * kVirtualUnit;
    }
}

// --- Free --------------------------------------------------------------------

bool KxVirtualAllocator::holds(const void* block) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    const uintptr_t base = reinterpret_cast<uintptr_t>(mpBase);
    return mpBase != nullptr && at >= base + HEADER_BYTES && at - base < mReserveSize;
}

void KxVirtualAllocator::free(void* block) {
    if (block == nullptr || !holds(block)) {
        return;
    }
    ScopedLock lock(*this);
    VirtualBlockHeader* header = reinterpret_cast<VirtualBlockHeader**>(block)[-1];
    if (!holds(header + 1) || header->mpSelf != header) {
        return;
    }
    header->mpSelf = nullptr;
    if (header->mpLivePrev != nullptr) {
        header->mpLivePrev->mpLiveNext = header->mpLiveNext;
    }
    if (header->mpLiveNext != nullptr) {
        header->mpLiveNext->mpLivePrev = header->mpLivePrev;
    }
    if (mpLowestLive == header) {
        mpLowestLive = header->mpLiveNext;
    }
    VirtualBlockHeader* start = header;
    VirtualBlockHeader* end = headerAt(virtualBytesOf(header) + (header->mUnits + header->mFreeUnits) * kVirtualUnit);
    mUsedSize -= (header->mUnits + header->mFreeUnits) * kVirtualUnit;
    if (VirtualBlockHeader* after = header->mpLinkB) {
        takeFromBucket(after);
        end = endOf(after);
    }
    if (VirtualBlockHeader* before = header->mpLinkA) {
        takeFromBucket(before);
        before->mpLiveNext = header->mpLiveNext;
        start = before;
    }
    if (start->mpLivePrev != nullptr) {
        start->mpLivePrev->mpLinkB = start;
    }
    if (start->mpLiveNext != nullptr) {
        start->mpLiveNext->mpLinkA = start;
    }
    start->mUnits = static_cast<u64>(virtualBytesOf(end) - virtualBytesOf(start)) / kVirtualUnit;
    start->mFreeUnits = start->mUnits - kHeaderUnits;
    decommitInside(virtualBytesOf(start), virtualBytesOf(end));
    putInBucket(start);
}

u64 KxVirtualAllocator::sizeOf(const void* block) {
    if (block == nullptr) {
        return 0;
    }
    ScopedLock lock(*this);
    VirtualBlockHeader* header = reinterpret_cast<VirtualBlockHeader* const*>(block)[-1];
    return static_cast<u64>(virtualBytesOf(endOf(header)) - static_cast<const char*>(block));
}
