#include "core/memory/KxExHeapAllocator.h"

#include <cstring>
#include <new>

#include "core/memory/KxAllocatorRegion.h"
#include "core/object/KxDefineClass.h"
#include "core/memory/KxSystemMemory.h"

KX_DEFINE_CLASS(KxExHeapAllocator, KxAllocator, 0);

namespace {

using Header = KxExHeapAllocator::BlockHeader;
using Row = KxExHeapAllocator::Row;

constexpr u64 kHeader = KxExHeapAllocator::HEADER_BYTES;
constexpr u32 kInfoMask = 0x3FFF;
constexpr u32 kFreeBit = 0x4000;
constexpr u32 kLowEndBit = 0x8000;
constexpr u32 kFreeFlags = kFreeBit | kLowEndBit;
constexpr u32 kLabelShift = 16;
constexpr u32 kGapShift = 40;
constexpr u64 kSizeMask = KxExHeapAllocator::MAX_BLOCK_BYTES;
constexpr u64 kSizeStep = 4;
// Gaps are kept in 24 bits, so alignments stop below 2^24.
constexpr u64 kMaxAlignment = u64{1} << 23;

Header load(const char* at) {
    Header header;
    std::memcpy(&header, at, sizeof(header));
    return header;
}

void store(char* at, const Header& header) { std::memcpy(at, &header, sizeof(header)); }

template <class Change>
void update(char* at, Change change) {
    Header header = load(at);
    change(header);
    store(at, header);
}

u64 sizeOfHeader(const Header& header) { return header.mSizeAndGap & kSizeMask; }
u64 gapOf(const Header& header) { return header.mSizeAndGap >> kGapShift; }
u64 packSize(u64 size, u64 gap) { return size | gap << kGapShift; }
bool isFree(const char* at) { return at != nullptr && (load(at).mFlagWord & kFreeBit) != 0; }
char* addressOf(u64 value) { return reinterpret_cast<char*>(value); }
u64 valueOf(const char* address) { return reinterpret_cast<u64>(address); }

// One-sided relinking: the neighbour (or the row's end marker) is pointed at `block`.
void pointLowerTo(Row& row, char* lower, char* block) {
    if (lower != nullptr) {
        update(lower, [&](Header& header) { header.mpNextBlock = block; });
    } else {
        row.mpFirstBlock = block;
    }
}

void pointUpperTo(Row& row, char* upper, char* block) {
    if (upper != nullptr) {
        update(upper, [&](Header& header) { header.mpPrevBlock = block; });
    } else {
        row.mpLastBlock = block;
    }
}

void pointPrevFreeTo(Row& row, char* previous, char* block) {
    if (previous != nullptr) {
        update(previous, [&](Header& header) { header.mpLink2 = block; });
    } else {
        row.mpFreeHead = block;
    }
}

void pointNextFreeTo(Row& row, char* next, char* block) {
    if (next != nullptr) {
        update(next, [&](Header& header) { header.mpLink1 = block; });
    } else {
        row.mpFreeTail = block;
    }
}

// A free block at `at` over `freeBytes` of space after its header.
Header freeHeader(char* at, u64 freeBytes, u16 group, u16 row) {
    Header header{};
    header.mData = valueOf(at + kHeader);
    header.mSizeAndGap = packSize(freeBytes, 0);
    header.mFlagWord = kFreeFlags;
    header.mGroup = group;
    header.mRow = row;
    return header;
}

}  // namespace

// --- Set-up ------------------------------------------------------------------

KxExHeapAllocator::~KxExHeapAllocator() { releaseAll(); }

void KxExHeapAllocator::releaseAll() {
    if (mpRegion == nullptr) {
        return;
    }
    {
        ScopedLock lock(*this);
        for (u32 group = 0; group < mRowGroupCount && releaseGroup(group); ++group) {
        }
    }
    kxSystemMemoryFree(mType, mpRegion);
    mpRegion = nullptr;
}

void KxExHeapAllocator::init(const char* name, u16 type, u64 size, u16 attributes) {
    releaseAll();
    KxAllocator::init(name, type, size, attributes);
    mRegionBytes = 0;
    mDefaultRow = Row{};
    mpRowGroups = nullptr;
    mRowGroupCount = 0;
    mCurrentGroup = DEFAULT_ROW_GROUP;
    mCurrentRow = 0;
    mLabel = 0;
    mSerialCounter = 0;
    if (size < 2 * kHeader || size - kHeader > MAX_BLOCK_BYTES) {
        return;
    }
    mpRegion = static_cast<char*>(kxSystemMemoryAlloc(mType, size));
    if (mpRegion == nullptr) {
        return;
    }
    mRegionBytes = size;
    mTotalSize = size;
    store(mpRegion, freeHeader(mpRegion, size - kHeader, DEFAULT_ROW_GROUP, 0));
    mDefaultRow.mpFreeHead = mpRegion;
    mDefaultRow.mpFreeTail = mpRegion;
    mDefaultRow.mpFirstBlock = mpRegion;
    mDefaultRow.mpLastBlock = mpRegion;
}

Row* KxExHeapAllocator::rowFor(u32 group, u32 row) {
    if (group == DEFAULT_ROW_GROUP) {
        return &mDefaultRow;
    }
    if (group >= mRowGroupCount || mpRowGroups[group].mpRows == nullptr || row >= mpRowGroups[group].mRowCount) {
        return nullptr;
    }
    return &mpRowGroups[group].mpRows[row];
}

const Row* KxExHeapAllocator::getRow(u32 group, u32 row) const {
    return const_cast<KxExHeapAllocator*>(this)->rowFor(group, row);
}

bool KxExHeapAllocator::holds(const void* address) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    const uintptr_t start = reinterpret_cast<uintptr_t>(mpRegion);
    return mpRegion != nullptr && at >= start + kHeader && at - start <= mRegionBytes;
}

// --- Row groups --------------------------------------------------------------

bool KxExHeapAllocator::setRowGroupCount(u32 count) {
    ScopedLock lock(*this);
    if (mpRowGroups != nullptr || count == 0 || count >= DEFAULT_ROW_GROUP) {
        return false;
    }
    void* table = takeLow(mDefaultRow, u64{count} * sizeof(RowGroup), alignof(RowGroup), 0, 0);
    if (table == nullptr) {
        return false;
    }
    std::memset(table, 0, u64{count} * sizeof(RowGroup));
    mpRowGroups = static_cast<RowGroup*>(table);
    mRowGroupCount = count;
    return true;
}

bool KxExHeapAllocator::createRowGroup(u32 group, u32 rowCount, u64 rowBytes) {
    ScopedLock lock(*this);
    if (group >= mRowGroupCount || mpRowGroups[group].mpRows != nullptr || rowCount == 0 || rowCount > 0xFFFF ||
        rowBytes == 0 || rowBytes > MAX_BLOCK_BYTES) {
        return false;
    }
    const u64 rowSpace = kHeader + kxAlignUp(rowBytes, 16);
    const u64 recordBytes = u64{rowCount} * sizeof(Row);
    if (rowSpace > (MAX_BLOCK_BYTES - recordBytes) / rowCount) {
        return false;
    }
    char* block = static_cast<char*>(takeLow(mDefaultRow, recordBytes + rowCount * rowSpace, 16, 0, 0));
    if (block == nullptr) {
        return false;
    }
    Row* rows = reinterpret_cast<Row*>(block);
    for (u32 index = 0; index < rowCount; ++index) {
        char* space = block + recordBytes + index * rowSpace;
        store(space, freeHeader(space, rowSpace - kHeader, static_cast<u16>(group), static_cast<u16>(index)));
        Row* row = new (&rows[index]) Row{};
        row->mpFreeHead = row->mpFreeTail = row->mpFirstBlock = row->mpLastBlock = space;
    }
    mpRowGroups[group].mpRows = rows;
    mpRowGroups[group].mRowCount = rowCount;
    return true;
}

bool KxExHeapAllocator::selectRow(u32 group, u32 row) {
    ScopedLock lock(*this);
    if (rowFor(group, row) == nullptr) {
        return false;
    }
    mCurrentGroup = group;
    mCurrentRow = group == DEFAULT_ROW_GROUP ? 0 : row;
    return true;
}

bool KxExHeapAllocator::releaseGroup(u32 group) {
    if (group >= mRowGroupCount) {
        return false;
    }
    ScopedLock lock(*this);
    if (mCurrentGroup != DEFAULT_ROW_GROUP) {
        return false;
    }
    RowGroup& entry = mpRowGroups[group];
    if (entry.mpRows == nullptr) {
        return true;
    }
    for (u32 index = 0; index < entry.mRowCount; ++index) {
        if (entry.mpRows[index].mpLiveTail != nullptr) {
            return false;
        }
    }
    void* rows = entry.mpRows;
    entry = RowGroup{};
    free(rows);
    return true;
}

// --- Allocation --------------------------------------------------------------

void KxExHeapAllocator::addUsed(Row& row, u64 bytes) {
    row.mUsed += bytes;
    row.mHighestUsed = row.mUsed > row.mHighestUsed ? row.mUsed : row.mHighestUsed;
    if (&row == &mDefaultRow) {
        mUsedSize += bytes;
        mMaxUsedSize = mUsedSize > mMaxUsedSize ? mUsedSize : mMaxUsedSize;
    }
}

void KxExHeapAllocator::subtractUsed(Row& row, u64 bytes) {
    row.mUsed -= bytes;
    if (&row == &mDefaultRow) {
        mUsedSize -= bytes;
    }
}

// A live header cut from the free block `from`, made the row's newest block.
Header KxExHeapAllocator::newLiveHeader(Row& row, const Header& from, u64 data, u32 flags, u32 tag) {
    Header header{};
    header.mData = data;
    header.mFlagWord = flags | mLabel << kLabelShift;
    header.mGroup = from.mGroup;
    header.mRow = from.mRow;
    header.mTag = tag;
    header.mSerial = mSerialCounter++;
    header.mpLink2 = row.mpLiveTail;
    char* at = addressOf(data) - kHeader;
    if (row.mpLiveTail != nullptr) {
        update(row.mpLiveTail, [&](Header& newest) { newest.mpLink1 = at; });
    }
    row.mpLiveTail = at;
    return header;
}

void* KxExHeapAllocator::allocEx(u64 size, u32 alignment, u32 tag, u32 info) {
    ScopedLock lock(*this);
    Row* row = selectedRow();
    return row != nullptr ? takeLow(*row, size, alignment, tag, info) : nullptr;
}

void* KxExHeapAllocator::allocTopEx(u64 size, u32 alignment, u32 tag, u32 info) {
    ScopedLock lock(*this);
    Row* row = selectedRow();
    return row != nullptr ? takeTop(*row, size, alignment, tag, info) : nullptr;
}

void* KxExHeapAllocator::takeLow(Row& row, u64 size, u32 alignment, u32 tag, u32 info) {
    if (!kxIsAlignment(alignment) || alignment > kMaxAlignment || size > MAX_BLOCK_BYTES) {
        return nullptr;
    }
    const u64 s = size < kSizeStep ? kSizeStep : kxAlignUp(size, kSizeStep);
    char* at = row.mpFreeHead;
    Header free{};
    u64 gap = 0;
    for (; at != nullptr; at = free.mpLink2) {
        free = load(at);
        gap = kxAlignGap(addressOf(free.mData), alignment);
        const u64 bytes = sizeOfHeader(free);
        if (bytes > gap && bytes - gap >= s) {
            break;
        }
    }
    if (at == nullptr) {
        return nullptr;
    }
    const u64 freeBytes = sizeOfHeader(free);
    const u64 data = free.mData + gap;
    char* block = addressOf(data) - kHeader;
    Header header = newLiveHeader(row, free, data, (info & kInfoMask) | kLowEndBit, tag);
    header.mpPrevBlock = free.mpPrevBlock;
    pointLowerTo(row, free.mpPrevBlock, block);
    const u64 rest = freeBytes - gap - s;
    if (rest >= 2 * kHeader) {
        // The rest stays free right after the data and takes the old block's place.
        char* after = addressOf(data + s);
        Header remaining = freeHeader(after, rest - kHeader, free.mGroup, free.mRow);
        remaining.mpLink1 = free.mpLink1;
        remaining.mpLink2 = free.mpLink2;
        remaining.mpPrevBlock = block;
        remaining.mpNextBlock = free.mpNextBlock;
        pointPrevFreeTo(row, free.mpLink1, after);
        pointNextFreeTo(row, free.mpLink2, after);
        pointUpperTo(row, free.mpNextBlock, after);
        store(after, remaining);
        header.mSizeAndGap = packSize(s, gap);
        header.mpNextBlock = after;
        addUsed(row, gap + s + kHeader);
    } else {
        pointPrevFreeTo(row, free.mpLink1, free.mpLink2);
        pointNextFreeTo(row, free.mpLink2, free.mpLink1);
        pointUpperTo(row, free.mpNextBlock, block);
        header.mSizeAndGap = packSize(freeBytes - gap, gap);
        header.mpNextBlock = free.mpNextBlock;
        addUsed(row, freeBytes);
    }
    store(block, header);
    return addressOf(data);
}

void* KxExHeapAllocator::takeTop(Row& row, u64 size, u32 alignment, u32 tag, u32 info) {
    if (!kxIsAlignment(alignment) || alignment > kMaxAlignment || size > MAX_BLOCK_BYTES) {
        return nullptr;
    }
    const u64 s = size < kSizeStep ? kSizeStep : kxAlignUp(size, kSizeStep);
    char* at = row.mpFreeTail;
    Header free{};
    u64 gap = 0;
    for (; at != nullptr; at = free.mpLink1) {
        free = load(at);
        const u64 bytes = sizeOfHeader(free);
        if (bytes < s) {
            continue;
        }
        gap = (free.mData + bytes - s) % alignment;
        if (bytes > gap && bytes - gap >= s) {
            break;
        }
    }
    if (at == nullptr) {
        return nullptr;
    }
    const u64 freeBytes = sizeOfHeader(free);
    const u64 data = free.mData + freeBytes - s - gap;
    char* block = addressOf(data) - kHeader;
    Header header = newLiveHeader(row, free, data, info & kInfoMask, tag);
    const u64 rest = freeBytes - gap - s;
    if (rest >= 2 * kHeader) {
        // The free block stays below and shrinks; the new block follows it.
        header.mSizeAndGap = packSize(gap + s, 0);
        header.mpPrevBlock = at;
        header.mpNextBlock = free.mpNextBlock;
        pointUpperTo(row, free.mpNextBlock, block);
        free.mSizeAndGap = packSize(rest - kHeader, 0);
        free.mpNextBlock = block;
        store(at, free);
        addUsed(row, kHeader + gap + s);
    } else {
        header.mSizeAndGap = packSize(gap + s, rest);
        header.mpPrevBlock = free.mpPrevBlock;
        header.mpNextBlock = free.mpNextBlock;
        pointPrevFreeTo(row, free.mpLink1, free.mpLink2);
        pointNextFreeTo(row, free.mpLink2, free.mpLink1);
        pointLowerTo(row, free.mpPrevBlock, block);
        pointUpperTo(row, free.mpNextBlock, block);
        addUsed(row, freeBytes);
    }
    store(block, header);
    return addressOf(data);
}

// --- Free --------------------------------------------------------------------

u64 KxExHeapAllocator::sizeOf(const void* block) {
    if (block == nullptr) {
        return 0;
    }
    ScopedLock lock(*this);
    return sizeOfHeader(load(static_cast<const char*>(block) - kHeader));
}

bool KxExHeapAllocator::recordOf(const void* block, BlockRecord& record) {
    ScopedLock lock(*this);
    if (block == nullptr || !holds(block)) {
        return false;
    }
    const Header header = load(static_cast<const char*>(block) - kHeader);
    if ((header.mFlagWord & kFreeBit) != 0 || header.mData != valueOf(static_cast<const char*>(block))) {
        return false;
    }
    record = BlockRecord{header.mTag,    header.mFlagWord & kInfoMask, static_cast<u16>(header.mFlagWord >> kLabelShift),
                         header.mSerial, header.mGroup,                header.mRow,
                         (header.mFlagWord & kLowEndBit) != 0};
    return true;
}

// Files a new free block at its address among the row's free blocks,
// searching from both ends of the list at once.
void KxExHeapAllocator::insertFreeByAddress(Row& row, char* at, Header& header) {
    char* low = row.mpFreeHead;
    char* high = row.mpFreeTail;
    char* before = nullptr;  // the free block that will follow it
    char* after = nullptr;   // and precede it
    while (low != nullptr) {
        if (low > at) {
            before = low;
            after = load(low).mpLink1;
            break;
        }
        if (high < at) {
            after = high;
            before = load(high).mpLink2;
            break;
        }
        low = load(low).mpLink2;
        high = load(high).mpLink1;
    }
    header.mpLink1 = after;
    header.mpLink2 = before;
    pointPrevFreeTo(row, after, at);
    pointNextFreeTo(row, before, at);
}

void KxExHeapAllocator::free(void* block) {
    if (block == nullptr) {
        return;
    }
    ScopedLock lock(*this);
    char* at = static_cast<char*>(block) - kHeader;
    if (!holds(block)) {
        return;
    }
    const Header header = load(at);
    Row* owner = rowFor(header.mGroup, header.mRow);
    if (owner == nullptr || (header.mFlagWord & kFreeBit) != 0 || header.mData != valueOf(static_cast<char*>(block))) {
        return;
    }
    Row& row = *owner;
    if (header.mpLink1 != nullptr) {
        update(header.mpLink1, [&](Header& newer) { newer.mpLink2 = header.mpLink2; });
    } else {
        row.mpLiveTail = header.mpLink2;
    }
    if (header.mpLink2 != nullptr) {
        update(header.mpLink2, [&](Header& older) { older.mpLink1 = header.mpLink1; });
    }
    const u64 gap = gapOf(header);
    const u64 size = sizeOfHeader(header);
    char* lower = header.mpPrevBlock;
    char* upper = header.mpNextBlock;
    if (isFree(lower)) {
        Header merged = load(lower);
        u64 bytes = sizeOfHeader(merged) + gap + kHeader + size;
        if (isFree(upper)) {
            const Header above = load(upper);
            bytes += sizeOfHeader(above) + kHeader;
            merged.mpNextBlock = above.mpNextBlock;
            merged.mpLink2 = above.mpLink2;
            pointUpperTo(row, above.mpNextBlock, lower);
            pointNextFreeTo(row, above.mpLink2, lower);
            subtractUsed(row, size + 2 * kHeader + gap);
        } else {
            merged.mpNextBlock = upper;
            pointUpperTo(row, upper, lower);
            subtractUsed(row, gap + kHeader + size);
        }
        merged.mSizeAndGap = packSize(bytes, 0);
        store(lower, merged);
        return;
    }
    char* start = at - gap;
    if (isFree(upper)) {
        const Header above = load(upper);
        Header merged = freeHeader(start, gap + kHeader + size + sizeOfHeader(above), header.mGroup, header.mRow);
        merged.mpPrevBlock = lower;
        merged.mpNextBlock = above.mpNextBlock;
        merged.mpLink1 = above.mpLink1;
        merged.mpLink2 = above.mpLink2;
        pointLowerTo(row, lower, start);
        pointUpperTo(row, above.mpNextBlock, start);
        pointPrevFreeTo(row, above.mpLink1, start);
        pointNextFreeTo(row, above.mpLink2, start);
        store(start, merged);
        subtractUsed(row, gap + kHeader + size);
        return;
    }
    Header freed = freeHeader(start, size + gap, header.mGroup, header.mRow);
    freed.mpPrevBlock = lower;
    freed.mpNextBlock = upper;
    pointLowerTo(row, lower, start);
    pointUpperTo(row, upper, start);
    insertFreeByAddress(row, start, freed);
    store(start, freed);
    subtractUsed(row, gap + size);
}
