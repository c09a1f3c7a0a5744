#pragma once
// KxHeapAllocator: a general heap over one committed region. Blocks follow
// each other in address order; the space after a block that nobody uses yet
// is its "free units", and every header with free units sits on one free list
// ordered by size class (floor(log2) of the free units, 16 from 65,536 up),
// sentinel nodes marking where each class starts. An allocation takes the
// first node of its class or above with room and carves the block out of that
// node's free units; a free gives the block's slot and free units back to the
// header before it.
#include "core/memory/KxAllocator.h"
#include "platform/types.h"

class KxHeapAllocator : public KxAllocator {
    KX_DECLARE_CLASS(KxHeapAllocator)

public:
    static constexpr u32 HEADER_BYTES = 56;
    static constexpr u32 CLASS_COUNT = 17;
    static constexpr u32 SENTINEL_COUNT = CLASS_COUNT + 1;
    // Lead gap and slack are 16-bit; larger alignments are refused.
    static constexpr u32 MAX_ALIGNMENT = 32768;

    // Placed immediately before every block handed out; the region header
    // has the same shape and starts the region.
    struct BlockHeader {
        BlockHeader* mpPrev;  // neighbours in address order
        BlockHeader* mpNext;
        BlockHeader* mpListPrev;  // free list; null when not on it
        BlockHeader* mpListNext;
        u64 mUnits;      // the block's slot: lead gap, header and data, in 16 bytes
        u64 mFreeUnits;  // unused units that follow the slot
        u16 mLeadGap;    // bytes from the slot's start to the header
        u16 mSlack;      // units * 16 minus the size asked for
        u32 mCounter;    // region header only: shown as "CalledNo"
    };
    static_assert(sizeof(BlockHeader) == HEADER_BYTES);

    KxHeapAllocator() = default;
    // Releases the region when the allocator obtained it.
    ~KxHeapAllocator() override;

    void buildPropertyList(KxPropertyList& list) override;

    // A region of `size` bytes of memory kind `type`. A region the system
    // refuses, or one too small for its header, leaves the allocator without
    // memory: every allocation answers null.
    void init(const char* name, u16 type, u64 size, u16 attributes) override;
    // Tag and info are not kept.
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override;
    // Null, and pointers outside the region, are ignored.
    void free(void* block) override;
    // Exactly the size asked for; 0 for null.
    u64 sizeOf(const void* block) override;

    // Manages the caller's buffer (not owned; its whole 16-byte units), or a
    // region of its own when `buffer` is null. Attributes become
    // KX_ALLOC_LOCK_PARALLEL.
    virtual void initWithBuffer(const char* name, u16 type, u64 size, void* buffer);

    bool hasRegion() const { return mpRegion != nullptr; }
    const BlockHeader* getRegionHeader() const { return reinterpret_cast<const BlockHeader*>(mpRegion); }
    u64 getRealSize() const { return mRealSize; }
    u32 getBreakNo() const { return mBreakNo; }

private:
    void setUp(const char* name, u16 type, u64 size, u16 attributes, void* buffer);
    void releaseRegion();
    static u32 classOf(u64 units);
    void insertFree(BlockHeader* node);
    static void removeFree(BlockHeader* node);
    static void linkAfter(BlockHeader* position, BlockHeader* node);
    bool holds(const void* block) const;
    // The counter shown as "CalledNo": the region header's, or (without a
    // region) the first sentinel's, which is never counted either.
    u32* calledNo();

    char* mpRegion = nullptr;
    u64 mRegionBytes = 0;
    BlockHeader mSentinels[SENTINEL_COUNT] = {};
    u64 mRealSize = 0;
    u32 mBreakNo = 0;
};
