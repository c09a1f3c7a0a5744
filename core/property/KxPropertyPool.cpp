#include "core/property/KxPropertyPool.h"

#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxStartupOrder.h"
#include "platform/os/CriticalSection.h"

namespace {

struct Block {
    KxProperty* mpEntries;
    u16 mHandedOut;
    u16 mCapacity;
    Block* mpNewer;
    Block* mpOlder;
};

// Allocated blocks: the header, then the entries, 16-byte aligned.
constexpr u64 kBlockHeaderSize = (sizeof(Block) + 15) & ~u64{15};

static_assert(KX_PROPERTY_POOL_STATIC_ENTRIES <= 0xFFFF && KX_PROPERTY_POOL_BLOCK_ENTRIES <= 0xFFFF,
              "block counts are 16-bit");

// Entries are constructed by the lists when they copy a descriptor in.
alignas(KxProperty) constinit unsigned char gStaticStorage[KX_PROPERTY_POOL_STATIC_ENTRIES * sizeof(KxProperty)] = {};
constinit Block gStaticBlock = {};
constinit Block* gCurrent = nullptr;
constinit KxProperty* gFreeHead = nullptr;
constinit bool gClosed = false;
KX_STARTUP_LOCKS nOs::CriticalSection gLock;

class PoolHold {
public:
    PoolHold() { gLock.enter(); }
    ~PoolHold() { gLock.leave(); }
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;
};

Block* newBlock() {
    KxAllocator* allocator = kxAllocatorOf(&KxPropertyList::DTI);
    if (allocator == nullptr) {
        return nullptr;
    }
    void* memory = allocator->alloc(kBlockHeaderSize + KX_PROPERTY_POOL_BLOCK_ENTRIES * sizeof(KxProperty), 16);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* entries = reinterpret_cast<KxProperty*>(static_cast<unsigned char*>(memory) + kBlockHeaderSize);
    return ::new (memory) Block{entries, 0, KX_PROPERTY_POOL_BLOCK_ENTRIES, nullptr, nullptr};
}

// The block to hand out from: the static one on the first take, a new one
// when the current is full; null when none can be had.
Block* blockWithRoom() {
    if (gCurrent == nullptr) {
        gStaticBlock = Block{reinterpret_cast<KxProperty*>(gStaticStorage), 0,
                             KX_PROPERTY_POOL_STATIC_ENTRIES, nullptr, nullptr};
        gCurrent = &gStaticBlock;
    }
    if (gCurrent->mHandedOut < gCurrent->mCapacity) {
        return gCurrent;
    }
    Block* block = newBlock();
    if (block == nullptr) {
        return nullptr;
    }
    block->mpOlder = gCurrent;
    gCurrent->mpNewer = block;
    gCurrent = block;
    return block;
}

}  // namespace

KxProperty* kxPropertyPoolTake() {
    PoolHold hold;
    if (gClosed) {
        return nullptr;
    }
    // The free chain runs through mPrev, with mNext as its back link.
    if (KxProperty* entry = gFreeHead) {
        gFreeHead = entry->mPrev;
        if (gFreeHead != nullptr) {
            gFreeHead->mNext = nullptr;
        }
        return entry;
    }
    Block* block = blockWithRoom();
    if (block == nullptr) {
        return nullptr;
    }
    return &block->mpEntries[block->mHandedOut++];
}

void kxPropertyPoolRelease(KxProperty* last) {
    PoolHold hold;
    if (gClosed) {
        return;
    }
    for (KxProperty* entry = last; entry != nullptr;) {
        KxProperty* previous = entry->mPrev;
        entry->mNext = nullptr;
        entry->mPrev = gFreeHead;
        if (gFreeHead != nullptr) {
            gFreeHead->mNext = entry;
        }
        gFreeHead = entry;
        entry = previous;
    }
}

void kxPropertyPoolShutdown() {
    PoolHold hold;
    KxAllocator* allocator = kxAllocatorOf(&KxPropertyList::DTI);
    for (Block* block = gCurrent; block != nullptr && block != &gStaticBlock;) {
        Block* older = block->mpOlder;
        if (allocator != nullptr) {
            allocator->free(block);
        }
        block = older;
    }
    gCurrent = nullptr;
    gFreeHead = nullptr;
    gClosed = true;
}
