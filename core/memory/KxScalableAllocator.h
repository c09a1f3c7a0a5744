#pragma once
// KxScalableAllocator: the allocator of which the application's heaps are
// made. It manages one contiguous region, counted in units of 16 bytes. The
// region is cut into pages, each owned by one of up to eight managers; every
// block is carved out of a page of one manager. Each manager has its own lock,
// so threads that allocate through different managers do not wait for each
// other; only taking a page from the region or giving an empty page back goes
// through the region-wide chunk lock (always taken after a manager's lock).
//
// Blocks are found first-fit in a manager's free list, pages best-fit in the
// size-ordered chunk list. Freed blocks merge with free neighbours, and a page
// whose last block is freed goes back to the region, unless its manager keeps
// it for its next page: a manager whose only block comes and goes (a short
// temporary, scratch memory each frame) would otherwise take and give back a
// page under the chunk lock for every block. A kept page is still a page of
// its manager (kind 2, no live blocks, on none of its lists). A request that
// finds no chunk for a page takes every kept page back into the region and
// tries again, so what the region can serve is what it would be had those
// pages gone back at once. Kept pages hold no blocks, so the statistics below
// count them as free.
//
// A thread starts every request at its own manager (its thread slot, spread
// over the managers), so threads that allocate at once rarely meet on a lock
// or a cache line; when that manager cannot serve, the managers are tried
// from the first in order.
//
// Statistics: mTotalSize is the region size; mUsedSize counts the blocks handed
// out, headers included, and mMaxUsedSize is its high-water mark. The count is
// kept per manager (its bytes in use) and summed when read, so getUsedSize,
// not the mUsedSize field, gives it. Each manager also holds a share of the
// high-water mark (its bytes counted, never below its bytes in use), and the
// shares never add up to more than mMaxUsedSize, so the total never passes
// the mark. String blocks parked in the threads' caches (KxStringBufferCache)
// stay handed out here; getUsedSize takes them off, and the mark, which rose
// while they were in use, stays valid for them, though a rise while blocks
// are parked counts them too. Only a manager that outgrows its share goes to the allocator-wide
// statistics lock; the mark rises only when the shares, cut back to their
// bytes in use, leave no room, and then to the new total exactly. A manager
// whose lock is held at that moment keeps its share uncut (its lock is only
// tried, never waited for), so under that race the mark may rise above the
// total by that manager's unused share.
#include "core/memory/KxAllocator.h"
#include "platform/os/Lock.h"
#include "platform/types.h"

class KxScalableAllocator : public KxAllocator {
    KX_DECLARE_CLASS(KxScalableAllocator)

public:
    static constexpr u32 UNIT_BYTES = 16;
    static constexpr u32 HEADER_UNITS = 5;
    static constexpr u32 HEADER_BYTES = HEADER_UNITS * UNIT_BYTES;
    static constexpr u32 MAX_MANAGERS = 8;
    static constexpr u32 SIZE_CLASS_COUNT = 9;
    static constexpr u32 DEFAULT_SIZE_CLASS = 6;
    // Sizes kept in a header's size word (31 bits of units).
    static constexpr u64 MAX_REGION_UNITS = 0x7FFFFFFF;
    // Empty pages a manager keeps. One covers the case that needs it, a
    // manager whose only block is freed and another then asked for: the new
    // block finds the page without the chunk lock. More would hold memory
    // away from the other managers after bursts that empty many pages, and
    // those are rare enough to go through the region.
    static constexpr u32 KEPT_PAGES_PER_MANAGER = 1;

    // Kinds in bits 0 and 1 of a header's flag word.
    static constexpr u32 KIND_PAGE_TAIL = 0;  // the free rest at the end of a page
    static constexpr u32 KIND_BLOCK = 1;      // a block, or a free chunk of the region
    static constexpr u32 KIND_PAGE = 2;       // a chunk handed to a manager

    // Starts every page, block and free chunk.
    struct BlockHeader {
        u64 mReserved;
        BlockHeader* mpPage;  // a block's page; null for pages and chunks
        u32 mLiveBlocks;      // a page's blocks that are handed out
        BlockHeader* mpListFront;  // neighbours on the list the header is on
        BlockHeader* mpListBack;
        BlockHeader* mpNext;  // neighbours in address order at the same level
        BlockHeader* mpPrev;
        u32 mSizeWord;  // units << 1 | handed out (or is a page)
        u32 mFlagWord;  // kind | manager number 1-8 << 2 | registry index << 26
        u64 mRequestedSize;
        u64 mBackOffset;  // with alignment 16, the distance from the header to the block

        u32 units() const { return mSizeWord >> 1; }
        bool isHandedOut() const { return (mSizeWord & 1) != 0; }
        u32 kind() const { return mFlagWord & 3; }
        u32 managerNumber() const { return (mFlagWord >> 2) & 0x1F; }
        u32 registryIndex() const { return mFlagWord >> 26; }
    };
    static_assert(sizeof(BlockHeader) == HEADER_BYTES);

    struct BlockList {
        BlockHeader* mpFront = nullptr;
        BlockHeader* mpBack = nullptr;
        u32 mCount = 0;
        u32 mUnits = 0;  // of all members

        void pushFront(BlockHeader* header);
        void pushBack(BlockHeader* header);
        void insertBefore(BlockHeader* member, BlockHeader* header);
        void remove(BlockHeader* header);
    };

    // The name comes first and is read rarely: it keeps the working fields of
    // neighbouring managers off each other's cache lines.
    struct Manager {
        char mName[64] = {};
        BlockList mLive;  // handed out, newest at the back
        BlockList mFree;  // free blocks and page tails of this manager's pages
        u32 mNumber = 0;  // 1 to 8
        u64 mBytesInUse = 0;
        // This manager's share of mMaxUsedSize, at least mBytesInUse; changed
        // under this manager's lock and the statistics lock.
        u64 mBytesCounted = 0;
        mutable nOs::Lock mLock;
        // Empty pages kept for this manager's next page, null where none;
        // under the manager's lock like its lists.
        BlockHeader* mpKeptPages[KEPT_PAGES_PER_MANAGER] = {};
    };

    KxScalableAllocator() = default;
    // Releases the region when the allocator obtained it; blocks still handed
    // out are lost with it.
    ~KxScalableAllocator() override;

    // Eight managers, size class 6, a region of its own.
    void init(const char* name, u16 type, u64 size, u16 attributes) override;
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override;
    // Null, and pointers outside the region, are ignored.
    void free(void* block) override;
    // The size asked for; 0 for null. Takes no lock.
    u64 sizeOf(const void* block) override;
    // A block's units, header included, in bytes. Takes no lock.
    u64 usedSizeOf(const void* block) override;
    bool countsBlockSizes() const override { return true; }

    // Manages the caller's buffer (memory kind 0, not owned). Only the whole
    // 16-byte units inside the buffer are used.
    virtual void initWithBuffer(const char* name, void* buffer, u64 size, u16 attributes, u32 sizeClass,
                                u32 managerCount);
    // Obtains a region of `size` bytes (rounded up to 16) of memory kind `type`.
    // Size 0, or a region the system refuses, leaves the allocator without
    // memory: every allocation answers null. Manager counts are kept within
    // 1 to 8 and size classes within 0 to 8.
    virtual void initManaged(const char* name, u16 type, u64 size, u16 attributes, u32 sizeClass,
                             u32 managerCount);
    // Tries manager `manager` (0-based) first, then every manager from 0.
    virtual void* allocInManager(u64 size, u32 manager, u32 alignment, u32 tag, u32 info);

    // Units of 16 bytes per page step of a size class.
    static u64 pageGranularityOf(u32 sizeClass);
    static const BlockHeader* headerOf(const void* block);

    bool hasRegion() const { return mpRegion != nullptr; }
    const void* getRegion() const { return mpRegion; }
    u64 getConfiguredSize() const { return mConfiguredSize; }
    u32 getManagerCount() const { return mManagerCount; }
    u32 getSizeClass() const { return mSizeClass; }
    u64 getPageGranularity() const { return mPageGranularity; }
    u32 getSlack() const { return mSlack; }
    // Reading these while other threads allocate gives a passing view only.
    const Manager& getManager(u32 index) const { return mManagers[index]; }
    // The region's free chunks; the pages the managers keep are not on it
    // (getKeptPageUnits gives them).
    const BlockList& getChunkList() const { return mChunkList; }
    // Units of the empty pages the managers keep: free, but off the chunk
    // list. Takes each manager's lock in turn.
    u64 getKeptPageUnits() const;

protected:
    bool countsUsedSizeApart() const override { return true; }
    // The managers' bytes in use, summed under the statistics lock: never more
    // than mMaxUsedSize, and exact whenever no other thread allocates or frees.
    // Blocks parked by the string caches are among them (getUsedSize takes
    // them off).
    u64 handedOutSize() const override;

private:
    void setUp(const char* name, u16 type, u64 size, u16 attributes, u32 sizeClass, u32 managerCount);
    void attachRegion(char* region, u64 bytes);
    void releaseRegion();
    static bool regionFits(u64 bytes);

    // Units of block and header for a request, or 0 when it can never fit.
    u64 requestUnits(u64 size, u32 alignment) const;
    // The calling thread's manager.
    u32 firstManager() const;
    void* allocTrying(u32 first, u64 size, u32 alignment);
    void* allocTakingBack(Manager& manager, u64 size, u32 alignment, u64 units, bool& tookBack);
    void* allocFromManager(Manager& manager, u64 size, u32 alignment, u64 units);
    BlockHeader* takeBlock(Manager& manager, u64 units);
    BlockHeader* takeFreeMember(Manager& manager, u64 units);
    BlockHeader* startPage(Manager& manager, u64 units);
    BlockHeader* handOut(Manager& manager, BlockHeader* block);
    void releaseBlock(Manager& manager, BlockHeader* block);

    BlockHeader* takePage(Manager& manager, u64 minimumUnits, u64 wantedUnits);
    BlockHeader* takeKeptPage(Manager& manager, u64 minimumUnits, u64 wantedUnits);
    bool servesWhole(const BlockHeader* page, u64 minimumUnits, u64 wantedUnits) const;
    void retirePage(Manager& manager, BlockHeader* page);
    bool keepPage(Manager& manager, BlockHeader* page);
    static u32 keptPageCount(const Manager& manager);
    // With no lock held.
    bool takeBackKeptPages();
    // Under the chunk lock.
    BlockHeader* bestFitChunk(u64 wantedUnits);
    void splitChunk(BlockHeader* chunk, u64 units);
    bool giveBackKeptPages(Manager& manager);  // and the manager's lock
    void returnPage(BlockHeader* page);
    void mergeIntoRegion(BlockHeader* page);
    void insertChunk(BlockHeader* chunk);
    BlockHeader* writeHeader(char* at, u64 units, u32 kind, u32 managerNumber);

    // Under the manager's lock.
    void countIn(Manager& manager, u64 bytes);
    void countOut(Manager& manager, u64 bytes);
    void growCount(Manager& manager, u64 bytesInUse);
    void cutCountsBack(Manager& holder);
    bool locksManagers() const;

    // Set by the initialisers, then only read.
    char* mpRegion = nullptr;
    char* mpRegionEnd = nullptr;
    bool mOwnsRegion = false;
    u64 mConfiguredSize = 0;
    u64 mRegionUnits = 0;
    u32 mManagerCount = 0;
    u32 mSizeClass = 0;
    u64 mPageGranularity = 0;
    u32 mSlack = 0;  // bytes added to every request

    // The groups below are written by different threads; the spacing (and
    // each manager's name) keeps each on cache lines of its own, whatever the
    // object's alignment.
    [[maybe_unused]] char mSpacing0[64] = {};
    BlockList mChunkList;  // free chunks, ascending in size from front to back
    nOs::Lock mChunkLock;
    [[maybe_unused]] char mSpacing1[64] = {};
    mutable nOs::Lock mStatisticsLock;  // guards mCountedBytes and the rises of mMaxUsedSize
    u64 mCountedBytes = 0;              // the managers' bytes counted together
    Manager mManagers[MAX_MANAGERS];    // each begins with its name, read rarely
};
