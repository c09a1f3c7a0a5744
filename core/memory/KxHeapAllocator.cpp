#include "core/memory/KxHeapAllocator.h"

#include <bit>
#include <cstring>
#include <functional>

#include "core/memory/KxAllocatorRegion.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/memory/KxSystemMemory.h"

KX_DEFINE_CLASS(KxHeapAllocator, KxAllocator, 0);

namespace {

using BlockHeader = KxHeapAllocator::BlockHeader;

constexpr u64 kUnit = 16;
constexpr u64 kRegionHeaderUnits = 3;
// Classes up to this one keep no address order: nodes join at the class's end.
constexpr u32 kUnorderedClasses = 4;
// The header is placed at an alignment of at least this.
constexpr u64 kHeaderAlignment = alignof(BlockHeader);

char* bytesOf(BlockHeader* header) { return reinterpret_cast<char*>(header); }

// Where the slot of `header` ends and its free units begin.
char* slotEnd(BlockHeader* header) { return bytesOf(header) - header->mLeadGap + header->mUnits * kUnit; }

}  // namespace

KxHeapAllocator::~KxHeapAllocator() { releaseRegion(); }

void KxHeapAllocator::init(const char* name, u16 type, u64 size, u16 attributes) {
    setUp(name, type, size, attributes, nullptr);
}

void KxHeapAllocator::initWithBuffer(const char* name, u16 type, u64 size, void* buffer) {
    setUp(name, type, size, KX_ALLOC_LOCK_PARALLEL, buffer);
}

void KxHeapAllocator::setUp(const char* name, u16 type, u64 size, u16 attributes, void* buffer) {
    releaseRegion();
    KxAllocator::init(name, type, size, attributes);
    mRealSize = 0;
    mBreakNo = 0;
    mTotalSize = size;
    char* region = static_cast<char*>(buffer);
    u64 bytes = size;
    if (buffer != nullptr) {
        mOwnsMemory = false;
        kxTrimBuffer(region, bytes, kUnit);
    } else {
        region = static_cast<char*>(kxSystemMemoryAlloc(mType, size));
    }
    std::memset(mSentinels, 0, sizeof(mSentinels));
    for (u32 index = 0; index + 1 < SENTINEL_COUNT; ++index) {
        linkAfter(&mSentinels[index], &mSentinels[index + 1]);
    }
    if (region == nullptr || bytes < HEADER_BYTES + kUnit) {
        if (region != nullptr && mOwnsMemory) {
            kxSystemMemoryFree(mType, region);
        }
        return;
    }
    mpRegion = region;
    mRegionBytes = bytes;
    auto* header = reinterpret_cast<BlockHeader*>(region);
    *header = BlockHeader{};
    header->mUnits = kRegionHeaderUnits;
    header->mFreeUnits = (bytes - HEADER_BYTES) / kUnit;
    // Wherever its size puts it, the region header starts in the last class.
    linkAfter(&mSentinels[CLASS_COUNT - 1], header);
}

void KxHeapAllocator::releaseRegion() {
    if (mpRegion != nullptr && mOwnsMemory) {
        kxSystemMemoryFree(mType, mpRegion);
    }
    mpRegion = nullptr;
    mRegionBytes = 0;
}

u32 KxHeapAllocator::classOf(u64 units) {
    return units < 65536 ? static_cast<u32>(std::bit_width(units) - 1) : CLASS_COUNT - 1;
}

void KxHeapAllocator::linkAfter(BlockHeader* position, BlockHeader* node) {
    node->mpListPrev = position;
    node->mpListNext = position->mpListNext;
    if (node->mpListNext != nullptr) {
        node->mpListNext->mpListPrev = node;
    }
    position->mpListNext = node;
}

void KxHeapAllocator::removeFree(BlockHeader* node) {
    if (node->mpListPrev == nullptr) {
        return;
    }
    node->mpListPrev->mpListNext = node->mpListNext;
    if (node->mpListNext != nullptr) {
        node->mpListNext->mpListPrev = node->mpListPrev;
    }
    node->mpListPrev = nullptr;
    node->mpListNext = nullptr;
}

// Larger classes stay in ascending address order; small ones take the node at
// their end.
void KxHeapAllocator::insertFree(BlockHeader* node) {
    const u32 k = classOf(node->mFreeUnits);
    BlockHeader* classEnd = &mSentinels[k + 1];
    if (k <= kUnorderedClasses) {
        linkAfter(classEnd->mpListPrev, node);
        return;
    }
    BlockHeader* position = &mSentinels[k];
    while (position->mpListNext != classEnd && std::less<>()(position->mpListNext, node)) {
        position = position->mpListNext;
    }
    linkAfter(position, node);
}

bool KxHeapAllocator::holds(const void* block) const {
    const char* at = static_cast<const char*>(block);
    return mpRegion != nullptr && std::less_equal<>()(mpRegion + 2 * HEADER_BYTES, at) &&
           std::less<>()(at, mpRegion + mRegionBytes);
}

void* KxHeapAllocator::allocEx(u64 size, u32 alignment, u32, u32) {
    if (mpRegion == nullptr || !kxIsAlignment(alignment) || alignment > MAX_ALIGNMENT || size > mRegionBytes) {
        return nullptr;
    }
    const u64 align = alignment < kHeaderAlignment ? kHeaderAlignment : alignment;
    char* block = nullptr;
    {
        ScopedLock lock(*this);
        const u64 units = (size + align + 71) / kUnit;
        BlockHeader* node = mSentinels[classOf(units)].mpListNext;
        while (node != &mSentinels[CLASS_COUNT] && node->mFreeUnits < units) {
            node = node->mpListNext;
        }
        if (node == &mSentinels[CLASS_COUNT]) {
            return nullptr;
        }
        char* end = slotEnd(node);
        block = kxAlignUp(end + HEADER_BYTES, align);
        auto* header = reinterpret_cast<BlockHeader*>(block - HEADER_BYTES);
        *header = BlockHeader{};
        header->mpPrev = node;
        header->mpNext = node->mpNext;
        if (header->mpNext != nullptr) {
            header->mpNext->mpPrev = header;
        }
        header->mUnits = units;
        header->mLeadGap = static_cast<u16>(bytesOf(header) - end);
        header->mFreeUnits = node->mFreeUnits - units;
        header->mSlack = static_cast<u16>(units * kUnit - size);
        node->mpNext = header;
        node->mFreeUnits = 0;
        removeFree(node);
        if (header->mFreeUnits != 0) {
            insertFree(header);
        }
        mUsedSize += units * kUnit;
    }
    if ((mAttr & KX_ALLOC_ZERO_FILL) != 0) {
        std::memset(block, 0, size);
    }
    return block;
}

void KxHeapAllocator::free(void* block) {
    if (block == nullptr || !holds(block)) {
        return;
    }
    auto* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - HEADER_BYTES);
    ScopedLock lock(*this);
    mUsedSize -= header->mUnits * kUnit;
    BlockHeader* previous = header->mpPrev;
    previous->mFreeUnits += header->mUnits + header->mFreeUnits;
    previous->mpNext = header->mpNext;
    if (previous->mpNext != nullptr) {
        previous->mpNext->mpPrev = previous;
    }
    removeFree(header);
    removeFree(previous);
    insertFree(previous);
}

u64 KxHeapAllocator::sizeOf(const void* block) {
    if (block == nullptr) {
        return 0;
    }
    const auto* header = reinterpret_cast<const BlockHeader*>(static_cast<const char*>(block) - HEADER_BYTES);
    ScopedLock lock(*this);
    return header->mUnits * kUnit - header->mSlack;
}

u32* KxHeapAllocator::calledNo() {
    return mpRegion != nullptr ? &reinterpret_cast<BlockHeader*>(mpRegion)->mCounter : &mSentinels[0].mCounter;
}

void KxHeapAllocator::buildPropertyList(KxPropertyList& list) {
    KxAllocator::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRealSize", KX_PROP_TYPE_U64, &mRealSize, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mBreakNo", KX_PROP_TYPE_U32, &mBreakNo));
    list.add(KxProperty::field(this, "CalledNo", KX_PROP_TYPE_U32, calledNo(), KX_PROP_READONLY));
}
