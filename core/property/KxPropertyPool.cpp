#include "core/property/KxPropertyPool.h"

#include <atomic>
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
constinit std::atomic<bool> gClosed{false};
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

// Pushes one entry onto the front of the chain at `head` (through mPrev,
// with mNext as its back link).
void pushEntry(KxProperty*& head, KxProperty* entry) {
    entry->mNext = nullptr;
    entry->mPrev = head;
    if (head != nullptr) {
        head->mNext = entry;
    }
    head = entry;
}

KxProperty* popEntry(KxProperty*& head) {
    KxProperty* entry = head;
    head = entry->mPrev;
    if (head != nullptr) {
        head->mNext = nullptr;
    }
    return entry;
}

// Released entries that the releasing thread takes again first, without
// the lock: a list built and dropped for each object then never waits.
// Held to kThreadEntries; the rest goes to the shared chain, and so does
// everything the thread holds when it ends.
constexpr u32 kThreadEntries = 256;

struct ThreadEntries {
    KxProperty* mpHead = nullptr;
    u32 mCount = 0;
    // Set when the thread's objects are destroyed at its end (or at the exit
    // of the process); lists dropped after that use the shared chain.
    bool mEnded = false;
    ~ThreadEntries() {
        PoolHold hold;
        while (mpHead != nullptr && !gClosed.load(std::memory_order_relaxed)) {
            pushEntry(gFreeHead, popEntry(mpHead));
        }
        mpHead = nullptr;
        mCount = 0;
        mEnded = true;
    }
};

thread_local ThreadEntries tEntries;

}  // namespace

KxProperty* kxPropertyPoolTake() {
    if (gClosed.load(std::memory_order_acquire)) {
        return nullptr;
    }
    ThreadEntries& own = tEntries;
    if (own.mpHead != nullptr) {
        --own.mCount;
        return popEntry(own.mpHead);
    }
    PoolHold hold;
    if (gClosed.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    // The free chain runs through mPrev, with mNext as its back link.
    if (gFreeHead != nullptr) {
        return popEntry(gFreeHead);
    }
    Block* block = blockWithRoom();
    if (block == nullptr) {
        return nullptr;
    }
    return &block->mpEntries[block->mHandedOut++];
}

void kxPropertyPoolRelease(KxProperty* last) {
    // Counted only as far as the decision below needs.
    u32 length = 0;
    for (KxProperty* counted = last; counted != nullptr && length <= kThreadEntries; counted = counted->mPrev) {
        ++length;
    }
    kxPropertyPoolRelease(last, length);
}

void kxPropertyPoolRelease(KxProperty* last, u32 length) {
    if (last == nullptr || gClosed.load(std::memory_order_acquire)) {
        return;
    }
    // The list's first entry goes on last, so it is the next one taken.
    ThreadEntries& own = tEntries;
    KxProperty* entry = last;
    if (!own.mEnded && own.mCount + length <= kThreadEntries) {
        for (; entry != nullptr; ++own.mCount) {
            KxProperty* previous = entry->mPrev;
            pushEntry(own.mpHead, entry);
            entry = previous;
        }
        return;
    }
    PoolHold hold;
    if (gClosed.load(std::memory_order_relaxed)) {
        return;
    }
    while (entry != nullptr) {
        KxProperty* previous = entry->mPrev;
        pushEntry(gFreeHead, entry);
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
    gClosed.store(true, std::memory_order_release);
    // Entries that threads still hold lie in the freed blocks; they are
    // never handed out again (every take and release checks the closure).
    tEntries.mpHead = nullptr;
    tEntries.mCount = 0;
}
