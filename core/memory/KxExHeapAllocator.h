#pragma once
// KxExHeapAllocator: blocks in memory rows, with bookkeeping per row. Every
// block's header records the caller's tag and info value, a label, a serial
// number and the row it belongs to; each row counts its used and highest-used
// bytes. Blocks come from the low end of a row (first fit in address order)
// or from its high end, so long-lived and short-lived data grow towards each
// other.
//
// The allocator's region is its default row. Row groups are carved out of the
// default row: setRowGroupCount makes the table of groups, createRowGroup one
// group of equal rows (the row records and the rows' memory in one block), and
// releaseGroup gives a group whose rows hold nothing back. Allocation works
// in the selected row; a block is always freed into the row recorded in its
// header. mUsedSize and mMaxUsedSize count the default row only.
//
// Headers sit immediately before the data at any 4-byte boundary (sizes are
// rounded to multiples of 4), so they are read and written as byte images.
#include "core/memory/KxAllocator.h"
#include "platform/types.h"

class KxExHeapAllocator : public KxAllocator {
    KX_DECLARE_CLASS(KxExHeapAllocator)

public:
    static constexpr u64 HEADER_BYTES = 80;
    static constexpr u16 DEFAULT_ROW_GROUP = 0xFFFF;  // as a group index: the default row
    static constexpr u64 MAX_BLOCK_BYTES = (u64{1} << 40) - 1;

    struct Row {
        char* mpLiveTail = nullptr;   // the newest live block
        char* mpFreeHead = nullptr;   // the free block with the lowest address
        char* mpFreeTail = nullptr;   // and the highest
        char* mpFirstBlock = nullptr;
        char* mpLastBlock = nullptr;
        u64 mReserved = 0;
        u64 mUsed = 0;
        u64 mHighestUsed = 0;
    };

    struct BlockHeader {
        char* mpLink1;      // live: the next newer live block; free: the previous free block
        char* mpLink2;      // live: the next older live block; free: the next free block
        char* mpPrevBlock;  // neighbours in address order, live or free
        char* mpNextBlock;
        u64 mData;          // the data address (free: the start of the free space)
        u64 mSizeAndGap;    // bits 0-39 size (free: free bytes), 40-63 gap before the header
        u32 mFlagWord;      // bits 0-13 info, 14 free, 15 low end or free, 16-31 label
        u16 mGroup;
        u16 mRow;
        u32 mTag;
        u32 mSerial;
        u32 mReserved;
    };
    static_assert(sizeof(BlockHeader) <= HEADER_BYTES);

    // What a live block's header records.
    struct BlockRecord {
        u32 mTag;
        u32 mInfo;
        u16 mLabel;
        u32 mSerial;
        u16 mGroup;
        u16 mRow;
        bool mLowEnd;
    };

    KxExHeapAllocator() = default;
    // Releases the row groups from the first up, stopping at one that cannot
    // be released, then the region.
    ~KxExHeapAllocator() override;

    // Names the allocator and, when `size` leaves room for a block, obtains
    // a region of `size` bytes of memory kind `type` as the default row.
    void init(const char* name, u16 type, u64 size, u16 attributes) override;
    // Low end of the selected row; a request under 4 bytes is treated as 4.
    // Alignments above 8 MiB are refused (the gap is kept in 24 bits).
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override;
    // High end of the selected row.
    void* allocTopEx(u64 size, u32 alignment, u32 tag, u32 info) override;
    // Null, pointers outside the region and blocks already free are ignored.
    void free(void* block) override;
    // The size in the block's header; 0 for null.
    u64 sizeOf(const void* block) override;

    // Makes the table of `count` empty row groups from the default row, once.
    bool setRowGroupCount(u32 count);
    // Fills the empty group `group` with `rowCount` rows of `rowBytes` free
    // bytes each, taken from the default row in one block.
    bool createRowGroup(u32 group, u32 rowCount, u64 rowBytes);
    // Selects where allocations go: DEFAULT_ROW_GROUP (any row) for the
    // default row, else an existing row of a group.
    bool selectRow(u32 group, u32 row);
    // Stamped into every new block's header.
    void setLabel(u16 label) { mLabel = label; }
    // True when group `group` is released (its rows hold no live block) or
    // was already; false while any group is selected.
    bool releaseGroup(u32 group);

    // False (nothing written) for null, foreign pointers and free blocks.
    bool recordOf(const void* block, BlockRecord& record);
    // The default row for DEFAULT_ROW_GROUP; null when there is no such row.
    const Row* getRow(u32 group, u32 row) const;
    bool hasRegion() const { return mpRegion != nullptr; }
    u32 getRowGroupCount() const { return mRowGroupCount; }
    u32 getCurrentGroup() const { return mCurrentGroup; }
    u32 getCurrentRow() const { return mCurrentRow; }
    u32 getSerialCounter() const { return mSerialCounter; }

private:
    // The 32-byte entry of one row group.
    struct RowGroup {
        Row* mpRows;
        u32 mRowCount;
        u8 mUnused[20];
    };
    static_assert(sizeof(RowGroup) == 32);

    void releaseAll();
    Row* rowFor(u32 group, u32 row);
    Row* selectedRow() { return rowFor(mCurrentGroup, mCurrentRow); }
    bool holds(const void* address) const;
    void* takeLow(Row& row, u64 size, u32 alignment, u32 tag, u32 info);
    void* takeTop(Row& row, u64 size, u32 alignment, u32 tag, u32 info);
    BlockHeader newLiveHeader(Row& row, const BlockHeader& from, u64 data, u32 flags, u32 tag);
    void addUsed(Row& row, u64 bytes);
    void subtractUsed(Row& row, u64 bytes);
    void insertFreeByAddress(Row& row, char* at, BlockHeader& header);

    char* mpRegion = nullptr;
    u64 mRegionBytes = 0;
    Row mDefaultRow;
    RowGroup* mpRowGroups = nullptr;
    u32 mRowGroupCount = 0;
    u32 mCurrentGroup = DEFAULT_ROW_GROUP;
    u32 mCurrentRow = 0;
    u32 mLabel = 0;
    u32 mSerialCounter = 0;
};
