#pragma once
// KxVirtualAllocator: a general heap over a reserved address range that
// commits memory in 64 KiB granules as blocks need it, up to a commit limit,
// and decommits the granules that lie wholly inside free space.
//
// Every block, live or free, starts with a 64-byte header. Free blocks never
// touch each other: each lies between two live blocks (or an end of the
// range), and the live blocks know the free blocks beside them. Free blocks
// are filed in 16 buckets by their free units f (bucket k: 2^(k-1) < f <= 2^k,
// the last bucket also taking everything larger), between sentinel nodes.
//
// mTotalSize is the commit limit; mUsedSize counts the live blocks' units and
// 64 bytes for the header of every free block.
#include "core/memory/KxAllocator.h"
#include "platform/types.h"

class KxVirtualAllocator : public KxAllocator {
    KX_DECLARE_CLASS(KxVirtualAllocator)

public:
    static constexpr u64 GRANULE_BYTES = 64 * 1024;
    static constexpr u32 HEADER_BYTES = 64;
    static constexpr u32 BUCKET_COUNT = 16;
    static constexpr u32 SENTINEL_COUNT = BUCKET_COUNT + 2;
    static constexpr u32 DEFAULT_RESERVE_BYTES = 512 * 1024 * 1024;
    // Limits and reservations are kept in 32 bits, in whole granules.
    static constexpr u64 MAX_RANGE_BYTES = 0xFFFF0000;

    struct BlockHeader {
        BlockHeader* mpLivePrev;  // live: the live blocks around it; free: the live blocks around it
        BlockHeader* mpLiveNext;
        BlockHeader* mpLinkA;  // live: the free block just before it; free: the previous node of its bucket
        BlockHeader* mpLinkB;  // live: the free block just after it; free: the next node of its bucket
        u64 mUnits;            // 16-byte units, header included
        u64 mFreeUnits;        // free: units - 4; live: leftover units (fewer than 5) kept with it
        u64 mReserved;
        BlockHeader* mpSelf;   // live: the header itself; null once freed
    };
    static_assert(sizeof(BlockHeader) == HEADER_BYTES);

    KxVirtualAllocator() = default;
    // Releases the reservation when the allocator made it, and the commit bitmap.
    ~KxVirtualAllocator() override;

    // Reserves 512 MiB and commits at most `commitLimit` bytes (rounded up to
    // a granule) of it.
    void init(const char* name, u16 type, u64 commitLimit, u16 attributes) override;
    // Blocks are aligned as asked (any power of two); tag and info are not
    // kept. Null when nothing fits or the commit limit would be passed.
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override;
    // Null, and pointers that are not live blocks of this allocator, are ignored.
    void free(void* block) override;
    // The bytes usable from the pointer to the end of the block; 0 for null.
    u64 sizeOf(const void* block) override;

    // Manages the caller's reserved range (not owned; its whole granules), or
    // a reservation of its own when `range` is null. Memory kind 0,
    // attributes KX_ALLOC_LOCK_PARALLEL.
    virtual void initWithBuffer(const char* name, u16 ignored, u64 commitLimit, u32 reserveSize, void* range);
    // A reservation of `reserveSize` bytes; attributes KX_ALLOC_LOCK_PARALLEL.
    virtual void initReserve(const char* name, u16 type, u64 commitLimit, u32 reserveSize);

    bool hasRange() const { return mpBase != nullptr; }
    const void* getBase() const { return mpBase; }
    const BlockHeader* getLowestLiveBlock() const { return mpLowestLive; }
    u32 getCommitLimit() const { return mCommitLimit; }
    u32 getReserveSize() const { return mReserveSize; }
    u32 getGranuleLimit() const { return mGranuleLimit; }
    u32 getCommittedGranules() const { return mCommittedGranules; }
    bool isGranuleCommitted(u32 granule) const;

private:
    void setUp(const char* name, u16 type, u64 commitLimit, u64 reserveSize, void* range, u16 attributes);
    void release();
    BlockHeader* findFit(u64 units, u64 alignment, u64& gap);
    void makeLive(BlockHeader* block, u64 bytes);
    bool commit(const char* address, u64 bytes);
    void decommitInside(const char* start, const char* end);
    void putInBucket(BlockHeader* block);
    void takeFromBucket(BlockHeader* block);
    bool holds(const void* block) const;
    u64 granuleOf(const char* address) const;
    void setGranule(u64 granule, bool committed);

    char* mpBase = nullptr;
    BlockHeader* mpLowestLive = nullptr;
    BlockHeader mSentinels[SENTINEL_COUNT] = {};
    u32 mReserved = 0;
    u32* mpCommitBitmap = nullptr;  // bit g % 32 of word g / 32: granule g is committed
    u32 mCommitLimit = 0;
    u32 mReserveSize = 0;
    u32 mGranuleLimit = 0;
    u32 mCommittedGranules = 0;
};
