#pragma once
// KxAllocator: the abstract allocator, and the registry of live allocators.
//
// Every allocator serialises itself through its own lock, as its attributes
// say (KX_ALLOC_LOCK_ALWAYS, or KX_ALLOC_LOCK_PARALLEL while
// kxAllocatorParallelFlag is set). The registry lock guards the registry and
// the system-memory calls; no allocator holds its own lock while it takes the
// registry lock, so the two are never nested.
#include <atomic>

#include "core/object/KxObject.h"
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

// Attribute bits of KxAllocator::mAttr.
inline constexpr u16 KX_ALLOC_LOCK_ALWAYS = 0x0002;    // lock around every operation
inline constexpr u16 KX_ALLOC_LOCK_PARALLEL = 0x0004;  // lock while parallel jobs run
inline constexpr u16 KX_ALLOC_DEFAULT = 0x0040;        // marks the default allocator
inline constexpr u16 KX_ALLOC_ZERO_FILL = 0x0080;      // clear every block before handing it out
inline constexpr u16 KX_ALLOC_WIDE_SLACK = 0x0400;     // scalable allocator: 8 bytes of slack, not 4

// Memory kinds 0..6 are served by the system-memory operations; others get nothing.
inline constexpr u16 KX_MEMORY_KIND_COUNT = 7;

inline constexpr u32 KX_ALLOCATOR_REGISTRY_SIZE = 64;
inline constexpr u32 KX_ALLOCATOR_UNREGISTERED = 0xFFFFFFFF;

class KxAllocator : public KxObject {
    KX_DECLARE_CLASS(KxAllocator)

public:
    static constexpr u32 NAME_CAPACITY = 32;  // the name keeps at most 31 characters

    KxAllocator() = default;
    // Unregisters the allocator.
    ~KxAllocator() override;

    KxAllocator(const KxAllocator&) = delete;
    KxAllocator& operator=(const KxAllocator&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // Registers the allocator (once), takes the name, memory kind and
    // attributes and clears the statistics. The base does not use `size`;
    // subclasses call this first and then set up their own state.
    virtual void init(const char* name, u16 type, u64 size, u16 attributes);

    // A block of `size` bytes at a power-of-two `alignment`, or null. The tag
    // and the info value are recorded only by allocators that keep them.
    virtual void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) = 0;
    void* allocTagged(u64 size, u32 alignment, u32 tag) { return allocEx(size, alignment, tag, 0); }
    void* alloc(u64 size, u32 alignment) { return allocEx(size, alignment, 0, 0); }

    // Allocation from the top end of the region; null unless the allocator has one.
    virtual void* allocTopEx(u64 size, u32 alignment, u32 tag, u32 info);
    void* allocTopTagged(u64 size, u32 alignment, u32 tag) { return allocTopEx(size, alignment, tag, 0); }
    void* allocTop(u64 size, u32 alignment) { return allocTopEx(size, alignment, 0, 0); }

    // Null does nothing.
    virtual void free(void* block) = 0;
    // The size asked for when `block` was allocated; 0 for null.
    virtual u64 sizeOf(const void* block) = 0;

    const char* getName() const { return mName; }
    u16 getType() const { return mType; }
    u16 getAttr() const { return mAttr; }
    // Attributes may change at any time; each operation reads them when it runs.
    void setAttr(u16 attributes) { mAttr = attributes; }
    // The bytes in use: those handed out (handedOutSize) less, for an
    // allocator that tells block sizes, the bytes of its blocks that the
    // threads' string caches hold parked. Exact whenever no other thread
    // allocates, frees or parks; a passing view otherwise.
    u64 getUsedSize() const;
    // Whether usedSizeOf tells, for each block handed out, the bytes the used
    // size counts for it; only then may callers park its blocks for reuse.
    virtual bool countsBlockSizes() const { return false; }
    // The bytes the used size counts for a block handed out, header included;
    // 0 unless countsBlockSizes.
    virtual u64 usedSizeOf(const void*) { return 0; }
    // Read as an atomic: the scalable allocator raises it while other threads read.
    u64 getMaxUsedSize() const {
        return std::atomic_ref<u64>(const_cast<u64&>(mMaxUsedSize)).load(std::memory_order_relaxed);
    }
    u64 getTotalSize() const { return mTotalSize; }
    bool ownsMemory() const { return mOwnsMemory; }
    u32 getCreatorThread() const { return mCreatorThread; }
    u32 getRegistryIndex() const { return mRegistryIndex; }

    // Whether an operation starting now takes the allocator's lock.
    bool locksNow() const;

protected:
    // Takes the allocator's lock for one operation when its attributes ask for
    // it; the decision is made once, on entry.
    class ScopedLock {
    public:
        explicit ScopedLock(KxAllocator& allocator);
        ~ScopedLock();
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        nOs::CriticalSection* mpLock;
    };

    // Copies the name, cut to NAME_CAPACITY - 1 characters.
    void setName(const char* name);

    // The bytes handed out: mUsedSize, or for an allocator that keeps its
    // count elsewhere (the scalable allocator, per manager) that count.
    virtual u64 handedOutSize() const { return mUsedSize; }

    // True for an allocator that does not keep mUsedSize in its field but
    // counts it elsewhere and overrides handedOutSize: its "mUsedSize"
    // property then reads getUsedSize.
    virtual bool countsUsedSizeApart() const { return false; }

    u64 mUsedSize = 0;     // bytes handed out, as each allocator counts them
    u64 mMaxUsedSize = 0;  // high-water mark of mUsedSize, where kept
    u64 mTotalSize = 0;    // bytes under management, as each allocator counts them
    bool mOwnsMemory = false;  // the destructor releases the region only when set
    char mNameBuffer[NAME_CAPACITY] = {};
    char* mName = mNameBuffer;
    u16 mType = 0;  // memory kind of the allocator's regions
    u16 mAttr = 0;
    u32 mCreatorThread = 0;  // the thread that ran init
    nOs::CriticalSection mLock;

private:
    friend bool kxAllocatorRegister(KxAllocator* allocator);
    friend void kxAllocatorUnregister(KxAllocator* allocator);

    // Property accessors ("Total", "Used", "Avail", "Map").
    u64 getAvailSize() const { return mTotalSize - getUsedSize(); }
    u32 getMap() const { return static_cast<u32>(getUsedSize()); }
    void setMap(u32) {}

    u32 mRegistryIndex = KX_ALLOCATOR_UNREGISTERED;
};

// The live allocators. Entry 0 belongs to the first allocator registered, the
// static default allocator, and is never reused or cleared.
extern KxAllocator* kxAllocatorRegistry[KX_ALLOCATOR_REGISTRY_SIZE];
extern u32 kxAllocatorRegistryCount;
extern nOs::CriticalSection kxAllocatorRegistryLock;

// Enters the allocator in the first free entry from 1 up (or at the end) and
// stores the index in it. False, with the index KX_ALLOCATOR_UNREGISTERED,
// when all entries are taken.
bool kxAllocatorRegister(KxAllocator* allocator);
// Clears the first entry from 1 up that holds the allocator; none: nothing.
void kxAllocatorUnregister(KxAllocator* allocator);

// Set by the main system while its parallel jobs run on several workers;
// allocators with KX_ALLOC_LOCK_PARALLEL lock while it is set.
extern std::atomic<bool> kxAllocatorParallelFlag;
